// The PMI_INFO store in a host session, this program acting as the add-in: records stored for
// placed symbols, saved into the drawing and read back by notification 18 in a new session;
// records kept per drawing; the size limit; other applications' classes; the stored form read
// by Python (json, base64, struct); hostile stored values, among them the inputs of
// fuzz/corpus/pmi.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "builder_fixture.h"
#include "extdata/mervo_ext.h"
#include "symbols/pmi_info.h"
#include "test_support/command.h"
#include "test_support/files.h"
#include "test_support/length_prefixed.h"

namespace symtest {
namespace {

using Bytes = std::vector<unsigned char>;
using json = nlohmann::json;

const char kLimitMessage[] = "焊接符号信息未保存：一张工程图最多保存42个焊接符号";

void RegisterNotification18() {
  ASSERT_EQ(ProNotificationSet(18, reinterpret_cast<ProFunction>(&NotifyLoadPmiInfo)), PRO_TK_NO_ERROR);
}

class PmiStore : public BuilderSession {
 protected:
  void SetUp() override {
    BuilderSession::SetUp();
    RegisterNotification18();
  }

  // A new process: the session and the records go, the add-in starts again.
  void Restart() {
    host::ResetSession();
    PmiInfoLifetime unload_and_load;
    ASSERT_GE(host::RegisterAddin("symbols_tests", dir_.string()), 1);
    RegisterNotification18();
  }

  ProMdl Open(const fs::path& file) {
    std::string error;
    ProMdl mdl = host::OpenModel(file.string(), &error);
    EXPECT_TRUE(mdl) << error;
    return mdl;
  }

  fs::path Save(ProMdl mdl, const std::string& file) {
    std::string error;
    EXPECT_TRUE(host::SaveModel(mdl, (dir_ / file).string(), &error)) << error;
    return dir_ / file;
  }

  // The store of a saved model as Python reads it; its records are dumped into dir_/records.
  json ReadStore(const fs::path& file) {
    fs::create_directories(dir_ / "records");
    auto r = test_support::RunCommand("python3 " + test_support::ShellQuote(TEST_FIXTURE_DIR "/read_pmi_store.py") +
                                      " " + test_support::ShellQuote(file.string()) + " " +
                                      test_support::ShellQuote((dir_ / "records").string()));
    EXPECT_EQ(r.exit_code, 0) << r.output;
    return json::parse(r.output, nullptr, false);
  }

  std::string DumpedRecord(const char* kind, int id) {
    return test_support::ReadFile(dir_ / "records" / (std::string(kind) + "_" + std::to_string(id) + ".bin"));
  }

  // The stored value (header and payload) of the model's store, as the slot layer reads it.
  Bytes StoredValue(ProMdl mdl, size_t* slots = nullptr) {
    Mervo_ext_mdl ext(mdl);
    ext.LoadClasses();
    Mervo_ext_class* cls = ext.FindClass("PMI_INFO");
    if (slots) *slots = cls ? cls->SoltsVector.size() + cls->m_bodies.size() : 0;
    return cls && !cls->SoltsVector.empty() ? cls->SoltsVector.back()->GetValue() : Bytes();
  }

  PmiInfoLifetime records_;
};

// A record with something in most parts of it.
hf_record Sample(int seed) {
  hf_record r;
  r.weibu = 2;
  SetRecordText(r.weibu_text, "尾部 tail");
  r.xuxian = 1;
  r.layers[0].up_base_sym = 3 + seed % 5;
  r.layers[0].down_addition_sym = 2;
  SetRecordText(r.layers[0].up_up_text2, "K5");
  SetRecordText(r.layers[1].down_right_text2, "100×3");
  SetRecordText(r.layers[2].jiaocuo_up_text, "(Z)");
  r.layers[1].up_offset = 0.25f;
  r.scale = 1.5 + seed;
  r.angle = 30;
  r.leader_side = 1;
  return r;
}

std::string Image(const void* record, size_t size) { return std::string(static_cast<const char*>(record), size); }

void ExpectSame(const hf_record& a, const hf_record& b) { EXPECT_EQ(Image(&a, sizeof a), Image(&b, sizeof b)); }

TEST_F(PmiStore, WeldRecordComesBackByteIdenticalInANewSession) {
  const int id = PlaceTestSymbolAt(50, 60, 1.0);
  ASSERT_NE(id, 0);
  hf_record record = Sample(1);
  ASSERT_TRUE(StoreWeldRecord(id, record));
  record.id = id;
  ASSERT_EQ(SavePmiInfo(), PRO_TK_NO_ERROR);
  const fs::path file = Save(drawing_, "SYMBOLS.drw");

  json store = ReadStore(file);
  EXPECT_EQ(store["classes"], json::array({"PMI_INFO"}));
  EXPECT_EQ(store["slots"], 1);
  EXPECT_EQ(store["header_ok"], true);
  EXPECT_EQ(store["version"], 1);
  EXPECT_EQ(store["n_hf"], 1);
  EXPECT_EQ(store["n_xwgc"], 0);
  EXPECT_EQ(store["length_ok"], true);
  EXPECT_EQ(store["hf_ids"], json::array({id}));
  EXPECT_EQ(DumpedRecord("hf", id), Image(&record, sizeof record));

  Restart();
  ProMdl reopened = Open(file);
  hf_record back;
  EXPECT_FALSE(FindWeldRecord(id, &back));  // not current yet
  ASSERT_TRUE(host::Activate(reopened));    // notification 18
  ASSERT_TRUE(FindWeldRecord(id, &back));
  ExpectSame(back, record);
  ProModelitem item;
  EXPECT_EQ(ProModelitemInit(reopened, id, KIT_TYPE_SYMBOL_INSTANCE, &item), PRO_TK_NO_ERROR);
}

TEST_F(PmiStore, RecordsOfTwoDrawingsStayApart) {
  // B is a copy of A under another name, so the same ids come up in both.
  std::string text = test_support::ReadFile(fs::path(TEST_FIXTURE_DIR) / "fixtures" / "SYMBOLS.drw");
  text.replace(text.find("\"SYMBOLS\""), 9, "\"SYMBOLS_B\"");
  test_support::WriteFile(dir_ / "SYMBOLS_B.drw", text);
  const ProMdl a = drawing_;
  const ProMdl b = Open(dir_ / "SYMBOLS_B.drw");

  const int id = PlaceTestSymbolAt(50, 60, 1.0);
  const hf_record record_a = Sample(1), record_b = Sample(2);
  ASSERT_TRUE(StoreWeldRecord(id, record_a));
  ASSERT_EQ(SavePmiInfo(), PRO_TK_NO_ERROR);

  ASSERT_TRUE(host::Activate(b));
  drawing_ = b;
  ASSERT_EQ(PlaceTestSymbolAt(50, 60, 1.0), id);
  hf_record found;
  EXPECT_FALSE(FindWeldRecord(id, &found));
  ASSERT_TRUE(StoreWeldRecord(id, record_b));
  ASSERT_EQ(SavePmiInfo(), PRO_TK_NO_ERROR);

  // Notification 18 for A while B is current loads A's store into A's records only.
  g_hf_map(a).clear();
  host::FireModel(18, a);
  ASSERT_TRUE(FindWeldRecord(id, &found));
  EXPECT_EQ(found.scale, record_b.scale);
  ASSERT_EQ(g_hf_map(a).size(), 1u);
  EXPECT_EQ(g_hf_map(a).begin()->second.scale, record_a.scale);

  ASSERT_TRUE(host::Activate(a));
  ASSERT_EQ(SavePmiInfo(), PRO_TK_NO_ERROR);
  for (const auto& [mdl, record, file] :
       {std::make_tuple(a, record_a, "A.drw"), std::make_tuple(b, record_b, "B.drw")}) {
    json store = ReadStore(Save(mdl, file));
    EXPECT_EQ(store["hf_ids"], json::array({id})) << file;
    hf_record expected = record;
    expected.id = id;
    EXPECT_EQ(DumpedRecord("hf", id), Image(&expected, sizeof expected)) << file;
  }
}

TEST_F(PmiStore, OverTheLimitTheOldStoreStaysAndTheUserIsTold) {
  ProExtdataClass other{};
  ASSERT_EQ(ProExtdataClassRegister(drawing_, L"OTHER_APP", &other), 0);
  ProExtdataSlot slot{};
  ASSERT_EQ(ProExtdataSlotCreate(&other, L"settings", &slot), 0);
  char foreign[] = "someone else's";
  ASSERT_EQ(ProExtdataSlotWrite(&slot, KIT_EXTDATA_KEY_BY_ID, 4, sizeof foreign, foreign), 0);

  std::vector<int> ids;
  for (int i = 0; i < 43; ++i) {
    ids.push_back(PlaceTestSymbolAt(10 + 5 * i, 60, 1.0));
    ASSERT_NE(ids.back(), 0);
  }
  for (int i = 0; i < 42; ++i) ASSERT_TRUE(StoreWeldRecord(ids[i], Sample(i)));
  ASSERT_EQ(SavePmiInfo(), PRO_TK_NO_ERROR);
  const Bytes stored = StoredValue(drawing_);
  EXPECT_EQ(stored.size(), 24u + 519468u);

  ASSERT_TRUE(StoreWeldRecord(ids[42], Sample(42)));
  EXPECT_NE(SavePmiInfo(), PRO_TK_NO_ERROR);
  EXPECT_TRUE(Shown(kLimitMessage));
  size_t slots = 0;
  EXPECT_EQ(StoredValue(drawing_, &slots), stored);
  EXPECT_EQ(slots, 1u);
  EXPECT_EQ(g_hf_map(drawing_).size(), 43u);

  // With one symbol gone, its record goes at the next save and the rest fits.
  ProDtlsyminst gone{KIT_TYPE_SYMBOL_INSTANCE, ids[7], drawing_};
  ASSERT_EQ(ProDtlsyminstDelete(&gone), PRO_TK_NO_ERROR);
  ASSERT_EQ(SavePmiInfo(), PRO_TK_NO_ERROR);
  json store = ReadStore(Save(drawing_, "FULL.drw"));
  EXPECT_EQ(store["n_hf"], 42);
  EXPECT_EQ(store["slots"], 1);
  EXPECT_EQ(std::count(store["hf_ids"].begin(), store["hf_ids"].end(), ids[7]), 0);
  EXPECT_EQ(store["classes"], json::array({"OTHER_APP", "PMI_INFO"}));
  EXPECT_EQ(store["foreign"]["OTHER_APP"], json::array({"c29tZW9uZSBlbHNlJ3MA"}));
}

TEST_F(PmiStore, SavesTouchOnlyTheirOwnClassAndKeepIdOrder) {
  ProExtdataClass other{}, mine{};
  ASSERT_EQ(ProExtdataClassRegister(drawing_, L"OTHER_APP", &other), 0);
  ProExtdataSlot slot{};
  ASSERT_EQ(ProExtdataSlotCreate(&other, nullptr, &slot), 0);
  int value = 77;
  ASSERT_EQ(ProExtdataSlotWrite(&slot, KIT_EXTDATA_KEY_BY_ID, 1, 0, &value), 0);
  // An older store of several slots, a large-value body among them.
  ASSERT_EQ(ProExtdataClassRegister(drawing_, L"PMI_INFO", &mine), 0);
  for (const char* name : {"HUGE_DATA_BODY", "PMI_INFO", "PMI_INFO"}) {
    Bytes v(36, 0);
    v[0] = 4;
    std::memcpy(v.data() + 4, name, std::strlen(name));
    v[24] = 1;  // version 1, no records
    ASSERT_EQ(ProExtdataSlotCreate(&mine, nullptr, &slot), 0);
    ASSERT_EQ(ProExtdataSlotWrite(&slot, KIT_EXTDATA_KEY_BY_ID, 4, 36, v.data()), 0);
  }

  // Nothing stored: a 12-byte payload.
  ASSERT_EQ(SavePmiInfo(), PRO_TK_NO_ERROR);
  json store = ReadStore(Save(drawing_, "EMPTY.drw"));
  EXPECT_EQ(store["slots"], 1);
  EXPECT_EQ(store["value_length"], 36);
  EXPECT_EQ(store["n_hf"], 0);
  EXPECT_EQ(store["foreign"]["OTHER_APP"], json::array({"TQAAAA=="}));

  // Stored out of order, written in ascending id; a tolerance record rides along untouched
  // although no symbol has its id.
  std::vector<int> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(PlaceTestSymbolAt(20 + 30 * i, 60, 1.0));
  for (int i : {2, 0, 1}) ASSERT_TRUE(StoreWeldRecord(ids[i], Sample(i)));
  xwgc_record& tolerance = g_xwgc_map(drawing_)[9000];
  tolerance.id = 9000;
  tolerance.bytes[0] = 0x7e;
  tolerance.bytes[44819] = 0x81;
  ASSERT_EQ(SavePmiInfo(), PRO_TK_NO_ERROR);
  const Bytes first = StoredValue(drawing_);
  store = ReadStore(Save(drawing_, "THREE.drw"));
  EXPECT_EQ(store["hf_ids"], json(ids));
  EXPECT_EQ(store["xwgc_ids"], json::array({9000}));
  EXPECT_EQ(store["length_ok"], true);
  EXPECT_EQ(DumpedRecord("xwgc", 9000), Image(&tolerance, sizeof tolerance));
  EXPECT_EQ(store["foreign"]["OTHER_APP"], json::array({"TQAAAA=="}));

  // Loaded and saved again: the same bytes.
  LoadPmiInfo(drawing_);
  EXPECT_EQ(g_hf_map(drawing_).size(), 3u);
  ASSERT_EQ(SavePmiInfo(), PRO_TK_NO_ERROR);
  EXPECT_EQ(StoredValue(drawing_), first);

  // Notification 18 for a part reads nothing and changes nothing.
  ProMdl part = host::NewModel("BRACKET", KIT_MDL_PART);
  EXPECT_EQ(NotifyLoadPmiInfo(part), 0);
  EXPECT_EQ(g_hf_map(drawing_).size(), 3u);
  for (const auto& line : host::CallLog()) EXPECT_EQ(line.find("ProExtdataLoadAll BRACKET"), std::string::npos);
}

TEST_F(PmiStore, ADefaultToleranceRecordHasItsBlocks) {
  const xwgc_record r;
  const unsigned char* p = r.bytes;
  size_t ones = 0;
  for (size_t i = 0; i < sizeof r.bytes; ++i) ones += p[i] == 0xff;
  EXPECT_EQ(ones, 20u * 16u);
  for (size_t k = 0; k < 20; ++k) {
    const unsigned char* block = p + 416 + 2220 * k;
    EXPECT_EQ(Bytes(block, block + 10), (Bytes{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0, 0})) << k;
    EXPECT_EQ(Bytes(block + 207, block + 220), (Bytes{0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0}));
  }
  EXPECT_EQ(r.id, 0);
}

// ---- hostile stored values ---------------------------------------------------------------------

// An input: the slot values of the class PMI_INFO.
std::vector<Bytes> SlotValues(const std::string& input) {
  return test_support::LengthPrefixedValues(input.data(), input.size());
}

// Writes the values into a new drawing's PMI_INFO class and loads its store.
ProMdl LoadHostile(const std::string& name, const std::vector<Bytes>& values) {
  ProMdl d = host::NewModel(name, KIT_MDL_DRAWING);
  ProExtdataClass cls{};
  EXPECT_EQ(ProExtdataClassRegister(d, L"PMI_INFO", &cls), 0);
  for (const Bytes& v : values) {
    ProExtdataSlot s{};
    EXPECT_EQ(ProExtdataSlotCreate(&cls, nullptr, &s), 0);
    if (!v.empty()) {
      EXPECT_EQ(ProExtdataSlotWrite(&s, KIT_EXTDATA_KEY_BY_ID, 4, static_cast<int>(v.size()),
                                    const_cast<unsigned char*>(v.data())),
                0);
    }
  }
  g_hf_map(d)[1];  // what was there before goes
  g_xwgc_map(d)[1];
  EXPECT_EQ(NotifyLoadPmiInfo(d), 0);
  return d;
}

// What holds for the records of any stored value: keys are the records' ids, texts end within
// their fields, and no more whole records than the last store value holds.
void ExpectSound(ProMdl d, const std::vector<Bytes>& values) {
  size_t payload = 0;
  for (const Bytes& v : values)
    if (v.size() >= 24 && std::memcmp(v.data(), "\4\0\0\0PMI_INFO\0", 13) == 0) payload = v.size() - 24;
  const size_t room = payload < 12 ? 0 : payload - 12;
  EXPECT_LE(g_hf_map(d).size() * hf_record::kStoredSize + g_xwgc_map(d).size() * xwgc_record::kStoredSize, room);
  for (const auto& [id, r] : g_hf_map(d)) {
    EXPECT_EQ(r.id, id);
    EXPECT_EQ(r.weibu_text[199], 0);
    for (const hf_layer& layer : r.layers) {
      EXPECT_EQ(layer.up_left_text[199], 0);
      EXPECT_EQ(layer.jiaocuo_down_text[199], 0);
      EXPECT_TRUE(layer.up_base_sym == -1 || (layer.up_base_sym >= 1 && layer.up_base_sym <= 22));
    }
  }
  for (const auto& [id, r] : g_xwgc_map(d)) EXPECT_EQ(r.id, id);
}

TEST_F(PmiStore, HostileStoredValuesLoadOnlyWholeRecords) {
  // name -> weld and tolerance records loaded
  const std::map<std::string, std::pair<size_t, size_t>> expected = {
      {"header_short.bin", {0, 0}},          {"name_not_ended.bin", {0, 0}},
      {"payload_under_12.bin", {0, 0}},      {"version_2.bin", {0, 0}},
      {"counts_beyond_payload.bin", {1, 0}}, {"weld_cut_short.bin", {1, 0}},
      {"tolerance_cut_short.bin", {1, 1}},   {"weld_texts_not_ended.bin", {1, 0}},
      {"huge_ids_past_end.bin", {1, 0}},     {"huge_bodies_over_size.bin", {1, 0}},
  };
  const fs::path corpus = fs::path(SUITE_SOURCE_DIR) / "fuzz" / "corpus" / "pmi";
  size_t replayed = 0, known = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".bin") continue;
    SCOPED_TRACE(name);
    const std::vector<Bytes> values = SlotValues(test_support::ReadFile(entry.path()));
    ProMdl d = LoadHostile("CORPUS" + std::to_string(++replayed), values);
    ExpectSound(d, values);
    auto it = expected.find(name);
    if (it == expected.end()) continue;
    ++known;
    EXPECT_EQ(g_hf_map(d).size(), it->second.first);
    EXPECT_EQ(g_xwgc_map(d).size(), it->second.second);
    if (it->second.first) {
      EXPECT_EQ(g_hf_map(d).count(7), 1u);
    }
  }
  EXPECT_EQ(known, expected.size());

  // Every cut of a good two-record store: the whole records before the cut, nothing wrong.
  hf_record one = Sample(1), two = Sample(2);
  one.id = 11;
  two.id = 12;
  Bytes good = {4, 0, 0, 0, 'P', 'M', 'I', '_', 'I', 'N', 'F', 'O', 0, 0, 0, 0, 0, 0,
                0, 0, 0, 0, 0,   0,   1,   0,   0,   0,   2,   0,   0, 0, 0, 0, 0, 0};
  for (const hf_record* r : {&one, &two}) {
    const std::string image = Image(r, sizeof *r);
    good.insert(good.end(), image.begin(), image.end());
  }
  for (size_t cut : {size_t(0), size_t(3), size_t(23), size_t(24), size_t(35), size_t(36),
                     36 + hf_record::kStoredSize - 1, 36 + hf_record::kStoredSize, good.size() - 1, good.size()}) {
    SCOPED_TRACE(cut);
    const std::vector<Bytes> values = {Bytes(good.begin(), good.begin() + cut)};
    ProMdl d = LoadHostile("CUT" + std::to_string(cut), values);
    ExpectSound(d, values);
    const size_t whole = cut < 36 ? 0 : (cut - 36) / hf_record::kStoredSize;
    EXPECT_EQ(g_hf_map(d).size(), whole);
    if (whole == 2) ExpectSame(g_hf_map(d).at(12), two);
  }
}

}  // namespace
}  // namespace symtest
