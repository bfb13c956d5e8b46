// The host's side of relation functions: registration, relation lines, argument checks and the
// parameters the results go to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/relation_eval.h"
#include "host/session.h"

namespace {

// What the last call of a test function saw.
struct Seen {
  ProMdl mdl = nullptr;
  std::string name;
  std::vector<KitParamvalue> args;
  int calls = 0;
};
Seen g_seen;
ProError g_status = PRO_TK_NO_ERROR;
KitParamvalue g_result{};

ProError Record(void* relset, ProMdl mdl, char* name, KitParamvalue* args, void*, KitParamvalue* result) {
  EXPECT_NE(relset, nullptr);
  g_seen.mdl = mdl;
  g_seen.name = name;
  int n = 0;
  ProArraySizeGet(args, &n);
  g_seen.args.assign(args, args + n);
  ++g_seen.calls;
  *result = g_result;
  return g_status;
}

ProError Refuse(void*, ProMdl, char*, KitParamvalue*, void*) { return KIT_E_BAD_INPUTS; }

KitRelfuncArg* Descriptors(std::vector<int> types) {
  ProArray a = nullptr;
  ProArrayAlloc(static_cast<int>(types.size()), sizeof(KitRelfuncArg), 1, &a);
  auto* d = static_cast<KitRelfuncArg*>(a);
  for (size_t i = 0; i < types.size(); ++i) d[i] = {types[i], 0};
  return d;
}

class HostRelations : public ::testing::Test {
 protected:
  void SetUp() override {
    host::ResetSession();
    addin_ = host::RegisterAddin("tools", ".");
    g_seen = Seen();
    g_status = PRO_TK_NO_ERROR;
    g_result = host::DoubleValue(1.5);
    ASSERT_EQ(ProRelationFunctionRegister(
                  "probe", Descriptors({KIT_PARAM_STRING, KIT_PARAM_DOUBLE, KIT_PARAM_INTEGER, KIT_PARAM_BOOLEAN}),
                  Record, nullptr, nullptr, PRO_B_FALSE, nullptr),
              PRO_TK_NO_ERROR);
    mdl_ = host::NewModel("BRACKET", KIT_MDL_PART);
  }
  void TearDown() override { host::ResetSession(); }

  int addin_ = 0;
  ProMdl mdl_ = nullptr;
};

TEST_F(HostRelations, ALineCallsWithItsArgumentsAndStoresTheResult) {
  KitParamvalue p{};
  ASSERT_TRUE(host::StringValue(u8"长", &p));
  host::SetParameterValue(mdl_, "NAME", p);
  host::SetParameterValue(mdl_, "FLAG", host::BooleanValue(true));
  host::SetParameterValue(mdl_, "R", host::IntegerValue(9));  // replaced, type and all
  host::SetRelations(mdl_, {"R = probe(NAME, 3, -4, FLAG)"});
  auto outcomes = host::EvaluateRelations(mdl_);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].ok) << outcomes[0].error;
  EXPECT_EQ(g_seen.mdl, mdl_);
  EXPECT_EQ(g_seen.name, "probe");
  ASSERT_EQ(g_seen.args.size(), 4u);
  EXPECT_EQ(host::StringOf(g_seen.args[0]), u8"长");
  EXPECT_EQ(g_seen.args[1].type, KIT_PARAM_DOUBLE);  // an integer passes for a double
  EXPECT_EQ(g_seen.args[1].v.d, 3.0);
  EXPECT_EQ(g_seen.args[2].type, KIT_PARAM_INTEGER);
  EXPECT_EQ(g_seen.args[2].v.i, -4);
  EXPECT_EQ(g_seen.args[3].v.b, 1);
  KitParamvalue r{};
  ASSERT_TRUE(host::ParameterValue(mdl_, "R", &r));
  EXPECT_EQ(r.type, KIT_PARAM_DOUBLE);
  EXPECT_EQ(r.v.d, 1.5);

  // A plain call writes no parameter; a new name is created with the result's type.
  g_result = host::BooleanValue(false);
  host::SetRelations(mdl_, {"probe(\"a\", 2.5e1, 0, NO)", "NEW = probe(\"b\", .5, 1, yes)"});
  for (const auto& o : host::EvaluateRelations(mdl_)) EXPECT_TRUE(o.ok) << o.line << ": " << o.error;
  EXPECT_EQ(g_seen.args[1].v.d, 0.5);
  ASSERT_TRUE(host::ParameterValue(mdl_, "NEW", &r));
  EXPECT_EQ(r.type, KIT_PARAM_BOOLEAN);
  EXPECT_EQ(g_seen.calls, 3);
}

TEST_F(HostRelations, BadLinesAreLoggedAndSkipped) {
  const std::vector<std::string> lines = {
      "R = probe(\"a\", 1, 2)",                                   // too few arguments
      "R = probe(\"a\", 1, 2.5, TRUE)",                           // a double for an integer
      "R = probe(1, 1, 2, TRUE)",                                 // a number for a string
      "R = probe(\"a\", 1, 2, MISSING)",                          // no such parameter
      "R = nothing(\"a\")",                                       // no such function
      "R = probe(\"a\", 1, 2, TRUE",                              // unbalanced
      "R probe(\"a\", 1, 2, TRUE)",                               // no '='
      "R = probe(\"" + std::string(81, 'x') + "\", 1, 2, TRUE)",  // longer than one line
  };
  host::SetRelations(mdl_, lines);
  auto outcomes = host::EvaluateRelations(mdl_);
  ASSERT_EQ(outcomes.size(), lines.size());
  for (const auto& o : outcomes) EXPECT_FALSE(o.ok) << o.line;
  EXPECT_EQ(g_seen.calls, 0);
  EXPECT_EQ(host::WarningLog().size(), lines.size());
  KitParamvalue r{};
  EXPECT_FALSE(host::ParameterValue(mdl_, "R", &r));

  // A function that fails, or that gives no result, writes nothing.
  g_status = KIT_E_GENERAL;
  host::SetRelations(mdl_, {"R = probe(\"a\", 1, 2, TRUE)"});
  EXPECT_FALSE(host::EvaluateRelations(mdl_)[0].ok);
  g_status = PRO_TK_NO_ERROR;
  g_result = KitParamvalue{};
  EXPECT_FALSE(host::EvaluateRelations(mdl_)[0].ok);
  EXPECT_FALSE(host::ParameterValue(mdl_, "R", &r));
}

TEST_F(HostRelations, RegistrationRules) {
  KitRelfuncArg* again = Descriptors({KIT_PARAM_STRING});
  EXPECT_EQ(ProRelationFunctionRegister("probe", again, Record, nullptr, nullptr, PRO_B_FALSE, nullptr), KIT_E_FOUND);
  EXPECT_EQ(ProRelationFunctionRegister("nameless", nullptr, nullptr, nullptr, nullptr, PRO_B_FALSE, nullptr),
            KIT_E_BAD_INPUTS);
  // The host took the descriptor arrays over: they are no longer the caller's to free.
  ProArray a = again;
  EXPECT_EQ(ProArrayFree(&a), KIT_E_BAD_INPUTS);

  // With user checks, the check function decides and the host tests no types.
  EXPECT_EQ(ProRelationFunctionRegister("checked", Descriptors({KIT_PARAM_STRING}), Record, nullptr, Refuse, PRO_B_TRUE,
                                        nullptr),
            PRO_TK_NO_ERROR);
  host::SetRelations(mdl_, {"R = checked(1)"});
  auto o = host::EvaluateRelations(mdl_);
  EXPECT_FALSE(o[0].ok);
  EXPECT_NE(o[0].error.find("refused"), std::string::npos) << o[0].error;
  EXPECT_EQ(g_seen.calls, 0);

  EXPECT_EQ(host::RelationFunctionNames(), (std::vector<std::string>{"probe", "checked"}));
  host::UnloadAddin(addin_);
  EXPECT_TRUE(host::RelationFunctionNames().empty());
}

}  // namespace
