// Model and .sym files with fields of the wrong type, files cut short, and saves that repeat.
#include <gtest/gtest.h>

#include "helpers.h"
#include "host/drawing.h"
#include "host/drawing_session.h"
#include "host/session.h"
#include "test_support/command.h"
#include "test_support/unprivileged.h"

namespace {

// Model files kept in the fuzz corpus, read as test input.
const fs::path kCorpus = fs::path(SUITE_SOURCE_DIR) / "fuzz" / "corpus" / "model";
// The header every inline case starts with; it is 35 bytes long and not a complete JSON object on
// its own.
const std::string kHead = R"({"format":"host-model","version":1,)";

// Joins all warnings one per line, so a single find searches the whole log.
std::string Warnings() {
  std::string all;
  for (const auto& line : host::WarningLog()) all += line + "\n";
  return all;
}

// A .sym folder in Windows form, as the tools name it.
std::wstring WindowsFolder(const fs::path& dir) {
  // Widens the path character by character, turning each '/' into '\' and ending with one.
  std::wstring folder;
  for (char c : dir.string() + "/") folder += c == '/' ? L'\\' : wchar_t(c);
  return folder;
}

TEST(ModelFields, WrongTypesRefuseTheFileNamingTheField) {
  fs::path dir = ScratchDir();
  std::string error;
  // A good model is opened first, so the test can check that refused files leave it untouched.
  ProMdl kept = host::OpenModel(std::string(TEST_FIXTURE_DIR) + "/fixtures/models/PUMP.drw", &error);
  ASSERT_TRUE(kept) << error;
  struct Case {
    std::string text;
    const char* why;
  };
  // Each case pairs file text with a fragment the error must contain. The fragment names the
  // element by kind and id, then the field, with nested objects as further "field": parts; when
  // the id itself is bad, the element is called "a dimension" or "a table".
  const Case cases[] = {
      {ReadFile(kCorpus / "model_format_is_number.prt"), "\"format\" is not a text"},
      {ReadFile(kCorpus / "model_dim_decimals_string.drw"), "dimension 60: \"decimals\" is not an integer"},
      {ReadFile(kCorpus / "model_curve_type_string.drw"), "entity 30: \"curve\": \"type\" is not an integer"},
      {kHead + R"("type":"drawing","name":"BAD","sheets":[{}],"current_sheet":"one"})",
       "\"current_sheet\" is not an integer"},
      {kHead + R"("type":"drawing","name":"BAD","sheets":[{}],"next_id":4294967297})", "\"next_id\" is not an integer"},
      {kHead + R"("type":"drawing","name":"BAD","sheets":[{"views":[{"id":2,"name":"F","outline":[0,0,"1",1]}]}]})",
       "sheet 1: view 2: \"outline\" is not a number"},
      {kHead + R"("type":"drawing","name":"BAD","sheets":[{}],"entities":[{"id":9,"view":5,)"
               R"("curve":{"type":2,"end1":[0,0],"end2":[1,0]}}]})",
       "entity 9: \"view\" is not a text"},
      {kHead + R"("type":"drawing","name":"BAD","sheets":[{}],"notes":[{"id":8,"attach":{"type":1,"at":[0,0]},)"
               R"("lines":[[{"text":"A","height":"3.5"}]]}]})",
       "note 8: \"lines\": \"height\" is not a number"},
      {kHead + R"("type":"drawing","name":"BAD","sheets":[{}],"notes":[{"id":8,"attach":{"type":1,"at":[0,0]},)"
               R"("bom":{"table":"66","path":[1]}}]})",
       "note 8: \"bom\": \"table\" is not an integer"},
      {kHead + R"("type":"part","name":"BAD","common_name":7})", "\"common_name\" is not a text"},
      {kHead + R"("type":"part","name":"BAD","features":[{"id":3,"status":"active"}]})",
       "feature 3: \"status\" is not an integer"},
      {kHead + R"("type":"assembly","name":"BAD","features":[{"id":3,"model":"X.prt","hidden":1}]})",
       "feature 3: \"hidden\" is not true or false"},
      {kHead + R"("type":"assembly","name":"BAD","skeleton":"3"})", "\"skeleton\" is not an integer"},
      {kHead + R"("type":"part","name":"BAD","edges":[{"id":4,"curve":{"type":"2"}}]})",
       "edge 4: \"curve\": \"type\" is not an integer"},
      {kHead + R"("type":"part","name":"BAD","surfaces":[{"id":5,"kind":"plane","origin":[0,0,"z"]}]})",
       "surface 5: \"origin\" is not a number"},
      {kHead + R"("type":"part","name":"BAD","parameters":[{"name":"P","type":50,"value":1,"locked":"no"}]})",
       "parameter P: \"locked\" is not true or false"},
      {kHead + R"("type":"part","name":"BAD","relations":["A = 1", 2]})", "a line of \"relations\" is not a text"},
      {kHead + R"("type":"part","name":"BAD","dimensions":[{"id":6,"display":"0"}]})",
       "dimension 6: \"display\" is not an integer"},
      // A field the file must have: missing, or of the wrong type, each told as what it is.
      {kHead + R"("type":"part"})", "missing \"name\""},
      {kHead + R"("type":"part","name":5})", "\"name\" is not a text"},
      {kHead + R"("type":"part","name":["BAD"]})", "\"name\" is not a text"},
      {kHead + R"("name":"BAD"})", "missing \"type\""},
      {kHead + R"("type":true,"name":"BAD"})", "\"type\" is not \"drawing\", \"part\", \"assembly\" or an integer"},
      {R"({"version":1,"type":"part","name":"BAD"})", "missing \"format\""},
      {R"({"format":"host-model","type":"part","name":"BAD"})", "missing \"version\""},
      {R"({"format":"host-model","version":"1","type":"part","name":"BAD"})", "unsupported \"version\" \"1\""},
      {R"({"format":"host-model","version":"12345678901234567890123456789012345)"
       "\xc3\xa9\xc3\xa9"
       R"(","type":"part","name":"BAD"})",
       "unsupported \"version\" \"12345678901234567890123456789012345..."},
      {kHead + R"("type":"part","name":"BAD","dimensions":[{"id":"6"}]})", "a dimension: \"id\" is not an integer"},
      {kHead + R"("type":"drawing","name":"BAD","sheets":[{}],"tables":[{"id":"7"}]})",
       "a table: \"id\" is not an integer"},
      {kHead + R"("type":"drawing","name":"BAD","sheets":[{}],"tables":[{"id":7,"sheet":"1"}]})",
       "table 7: \"sheet\" is not an integer"},
      {kHead + R"("type":"part","name":"BAD","extdata":[{"class":5}]})", "\"extdata\": \"class\" is not a text"},
      {kHead + R"("type":"part","name":"BAD","extdata":[{"slots":[]}]})", "\"extdata\": missing \"class\""},
      {kHead + R"("type":"part","name":"BAD","extdata":[{"class":"A","slots":[{"id":"1"}]}]})",
       "\"extdata\": \"id\" is not an integer"},
      {kHead + R"("type":"part","name":"BAD","extdata":[{"class":"A","slots":[{"id":1,"name":2}]}]})",
       "\"extdata\": \"name\" is not a text"},
      {kHead + R"("type":"part","name":"BAD","extdata":[{"class":"A","slots":[{"id":1,"type":4,"data":7}]}]})",
       "\"extdata\": \"data\" is not a text"},
      {kHead + R"("type":"part","name":"BAD","extdata":[{"class":"A","slots":[{"id":1,"type":4}]}]})",
       "\"extdata\": missing \"data\""},
  };
  // Every case reuses the file name BAD.drw, so the error prefix is the same each time.
  for (const auto& c : cases) {
    const fs::path file = dir / "BAD.drw";
    WriteFile(file, c.text);
    EXPECT_EQ(host::OpenModel(file.string(), &error), nullptr) << c.text;
    // rfind from position 0 matches only at the start, so this checks that the error begins with
    // the file path and a colon.
    EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
  // The session goes on with the model it had.
  EXPECT_EQ(host::FindModel("BAD"), nullptr);
  // The model opened before the failures is still the same handle and can still be saved.
  EXPECT_EQ(host::FindModel("PUMP"), kept);
  EXPECT_TRUE(host::SaveModel(kept, (dir / "after.drw").string(), &error)) << error;
}

TEST(ModelFields, SymFilesOfTheWrongTypeAreRefusedWithTheFieldAndTheFile) {
  fs::path dir = ScratchDir();
  // The first two files are valid JSON with a field of the wrong type; cut.sym stops inside the
  // entities array after its 29th byte, which is its whole length.
  WriteFile(dir / "height.sym", R"({"height_type":"1"})");
  WriteFile(dir / "curve.sym", R"({"entities":[{"curve":{"type":"line","end1":[0,0],"end2":[1,0]}}]})");
  WriteFile(dir / "cut.sym", R"({"height_type":1,"entities":[)");
  ProMdl d = host::NewModel("SYMS", KIT_MDL_DRAWING);
  ASSERT_TRUE(d);
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"height", "height.sym: \"height_type\" is not an integer"},
      {L"curve", "curve.sym: entity: \"curve\": \"type\" is not an integer"},
      {L"cut", "cut.sym: not a JSON model file: it ends early, after byte 29"},
  };
  for (const auto& [name, why] : cases) {
    ProDtlsymdef def{};
    // Each retrieve fails with KIT_E_GENERAL, and the reason goes to the warning log with the .sym
    // file name in front.
    EXPECT_EQ(ProDrawingDtlsymdefRetrieve(d, WindowsFolder(dir).c_str(), name, -1, PRO_B_FALSE, &def), KIT_E_GENERAL);
    EXPECT_NE(Warnings().find(why), std::string::npos) << Warnings();
  }
  // No definition is added for any refused file.
  EXPECT_TRUE(host::Definitions(d).empty());
}

TEST(ModelFields, AScriptCatchesTheErrorAndGoesOn) {
  fs::path dir = ScratchDir();
  fs::copy_file(std::string(TEST_FIXTURE_DIR) + "/fixtures/models/PUMP.drw", dir / "PUMP.drw");
  fs::copy_file(kCorpus / "model_format_is_number.prt", dir / "bad.prt");
  // pcall catches the error raised by host.open; the script prints it and goes on to save the
  // first model.
  WriteFile(dir / "s.lua", R"(
local pump = host.open("PUMP.drw")
local ok, err = pcall(host.open, "bad.prt")
assert(not ok)
print(err)
host.save(pump, "after.drw")
)");
  // Stderr is captured as well, so the printed error can be found in the output.
  auto r = test_support::RunCommand(std::string(HOST_RUN) + " " + (dir / "s.lua").string(),
                                    test_support::Streams::kStdoutAndStderr);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("bad.prt: \"format\" is not a text"), std::string::npos) << r.output;
  // after.drw shows that the script ran past the failed open.
  EXPECT_TRUE(fs::exists(dir / "after.drw"));
}

TEST(ModelFields, AFileCutShortOrMalformedSaysWhere) {
  fs::path dir = ScratchDir();
  // FRAME.drw cut at 1000 bytes gives an early end at exactly that byte.
  const std::string frame = ReadFile(kCorpus / "FRAME.drw");
  // Byte positions count from the start of the input: kHead is 35 bytes, the x in {"format": x} is
  // byte 12, and in the trailing-text case the object closes at byte 60 and the stray 7 is byte
  // 62.
  const std::pair<std::string, std::string> cases[] = {
      {kHead, "not a JSON model file: it ends early, after byte 35"},
      {frame.substr(0, 1000), "not a JSON model file: it ends early, after byte 1000"},
      {"", "not a JSON model file: it ends early, after byte 0"},
      {R"({"format": x})", "not a JSON model file: error at byte 12 (syntax error while parsing value"},
      {kHead + R"("type":"part","name":"A"} 7)", "not a JSON model file: error at byte 62 ("},
      {"[1, 2]", "not a JSON model file: the file holds no object"},
      {R"({"a":1e999})", "not a JSON model file: number overflow parsing '1e999'"},
  };
  for (const auto& [text, why] : cases) {
    WriteFile(dir / "M.drw", text);
    std::string error;
    EXPECT_EQ(host::OpenModel((dir / "M.drw").string(), &error), nullptr);
    // The reason must follow the file path and a colon.
    EXPECT_NE(error.find((dir / "M.drw").string() + ": " + why), std::string::npos) << error;
  }
}

// A model file that cannot be read is refused with the system's reason: one the user may not read
// (as a user without privileges, for root reads any file), one that is not there, a folder.
TEST(ModelFields, AFileThatCannotBeReadSaysWhy) {
  // The folder has to be reachable from the unprivileged run below.
  const fs::path dir = test_support::MakeSharedTempDir("model_fields");
  ASSERT_FALSE(dir.empty());
  const fs::path model = dir / "PRIVATE.drw";
  fs::copy_file(std::string(TEST_FIXTURE_DIR) + "/fixtures/models/PUMP.drw", model);
  // With no permission bits at all, opening fails for a user without privileges.
  fs::permissions(model, fs::perms::none);
  // A folder with a model's name opens but cannot be read, so it gets "cannot read" rather than
  // "cannot open".
  fs::create_directory(dir / "FOLDER.drw");
  // The lambda's messages come back as one string, so only text crosses back from the unprivileged
  // run.
  const std::string told = test_support::RunUnprivileged([&] {
    std::string said;
    for (const char* name : {"PRIVATE.drw", "MISSING.drw", "FOLDER.drw"}) {
      std::string error;
      said += (host::OpenModel((dir / name).string(), &error) ? "opened" : error) + "\n";
    }
    return said;
  });
  // The folder is removed before the check, so a failing comparison does not leave it behind.
  fs::remove_all(dir);
  // The system's reason is appended in parentheses after "cannot open" or "cannot read".
  EXPECT_EQ(told, (dir / "PRIVATE.drw").string() + ": cannot open model file (Permission denied)\n" +
                      (dir / "MISSING.drw").string() + ": cannot open model file (No such file or directory)\n" +
                      (dir / "FOLDER.drw").string() + ": cannot read model file (Is a directory)\n");
}

TEST(ModelFields, OpenSaveOpenSaveGivesTheSameContent) {
  fs::path dir = ScratchDir();
  // line, attach, def and sheet are pieces reused to build the cases below.
  const std::string line = R"("curve":{"type":2,"end1":[0,0],"end2":[9,0]})";
  const std::string attach = R"("attach":{"type":1,"view":"","at":[5,5]})";
  const std::string def =
      R"("definitions":[{"id":20,"name":"d","file":"","ref_height":null,"entities":[{"id":21,)" + line + R"(}]}])";
  const std::string sheet = R"("sheets":[{"number":1,"name":null,"size":7,"width":null,"units":"mm","views":[]}])";
  // Each case sets optional fields to null or empty, which a save may write differently from how
  // they were read.
  const std::string cases[] = {
      ReadFile(kCorpus / "model_entity_view_empty_resave_differs.drw"),
      kHead + R"("type":"drawing","name":"D",)" + sheet + R"(,"entities":[{"id":3,"view":null,)" + line + "}]}",
      kHead + R"("type":"drawing","name":"D",)" + sheet + R"(,"entities":[{"id":3,"sheet":null,)" + line + "}]}",
      kHead + R"("type":"drawing","name":"D",)" + sheet + R"(,"notes":[{"id":4,)" + attach +
          R"(,"lines":[[{"text":"A","height":-1,"width":0,"font":null}]],"bom":null}]})",
      kHead + R"("type":"drawing","name":"D",)" + sheet + "," + def + R"(,"symbols":[{"id":5,"def":20,)" + attach +
          R"(,"scaled_height":null,"elbow":{},"vartexts":[]}]})",
      kHead + R"("type":"drawing","name":"D","current_sheet":null,)" + sheet +
          R"(,"dimensions":[{"id":6,"decimals":null,"display":null,"text":null,"shown":null}]})",
      kHead + R"("type":"drawing","name":"D",)" + sheet +
          R"(,"tables":[{"id":7,"sheet":null,"at":[1,1],"region":{"records":null,"sort":null,"fixed":null}}]})",
  };
  // The input is not compared with the first save, since a save may rewrite it; the first and
  // second saves must match, showing that the saved form is stable.
  for (const auto& text : cases) {
    // The reset before each open leaves no model of the same name from the previous case.
    host::ResetSession();
    WriteFile(dir / "in.drw", text);
    std::string error;
    ProMdl m = host::OpenModel((dir / "in.drw").string(), &error);
    ASSERT_TRUE(m) << error << "\n" << text;
    ASSERT_TRUE(host::SaveModel(m, (dir / "once.drw").string(), &error)) << error;
    // A second reset makes the next open read once.drw from disk.
    host::ResetSession();
    m = host::OpenModel((dir / "once.drw").string(), &error);
    ASSERT_TRUE(m) << error << "\n" << ReadFile(dir / "once.drw");
    ASSERT_TRUE(host::SaveModel(m, (dir / "twice.drw").string(), &error)) << error;
    EXPECT_EQ(ReadFile(dir / "once.drw"), ReadFile(dir / "twice.drw")) << text;
  }
  // The entity with an empty view stands on its sheet's background.
  host::ResetSession();
  std::string error;
  // The first corpus case is opened once more to check what its save writes.
  ProMdl m = host::OpenModel((kCorpus / "model_entity_view_empty_resave_differs.drw").string(), &error);
  ASSERT_TRUE(m) << error;
  ASSERT_TRUE(host::SaveModel(m, (dir / "once.drw").string(), &error)) << error;
  EXPECT_NE(ReadFile(dir / "once.drw").find("\"view\": \"background\""), std::string::npos);
}

}  // namespace
