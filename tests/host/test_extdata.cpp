// External data: the statuses of each refusal, slot values kept in the model file as base64
// (checked with Python's base64 module), values read as copies, malformed "extdata" refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "helpers.h"
#include "host/extdata.h"
#include "host/session.h"
#include "test_support/command.h"

namespace {

using Bytes = std::vector<unsigned char>;

// True when any logged warning contains the given text anywhere, so a test can match a fragment of
// a longer message.
bool HasWarning(const std::string& part) {
  for (const auto& w : host::WarningLog())
    if (w.find(part) != std::string::npos) return true;
  return false;
}

// Unlike HasWarning, a call-log line must equal the given text exactly, so the expected line has
// to spell out every logged field.
bool Logged(const std::string& line) {
  for (const auto& c : host::CallLog())
    if (c == line) return true;
  return false;
}

// Builds a slot handle from a class and an id alone, leaving the name zeroed; this works only with
// KIT_EXTDATA_KEY_BY_ID, which Read always passes.
ProExtdataSlot Slot(ProExtdataClass cls, int id) {
  ProExtdataSlot s{};
  s.cls = cls;
  s.id = id;
  return s;
}

// Reads a slot by id into a byte vector and frees the returned buffer at once, so callers never
// keep host memory; out is cleared first and the read's status is returned unchanged.
ProExtdataErr Read(ProExtdataSlot s, int* type, Bytes* out) {
  int size = 0;
  void* data = nullptr;
  ProExtdataErr err = ProExtdataSlotRead(&s, KIT_EXTDATA_KEY_BY_ID, type, &size, &data);
  out->clear();
  // Only a buffer the read actually returned is copied and freed; a read that leaves data null
  // adds nothing to out.
  if (data) {
    out->assign(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    EXPECT_EQ(ProExtdataFree(&data), PROEXTDATA_TK_NO_ERROR);
  }
  return err;
}

// Copies the listed names out and then frees the array, so the caller's pointer must not be used
// afterwards.
std::vector<std::wstring> Names(KitName* names) {
  std::vector<std::wstring> out;
  int n = 0;
  ProArraySizeGet(names, &n);
  for (int i = 0; i < n; ++i) out.push_back(names[i]);
  // ProArrayFree takes the address of a ProArray, so the KitName pointer is first stored in one.
  ProArray a = names;
  ProArrayFree(&a);
  return out;
}

// Writes two lowercase digits per byte, high nibble first, matching Python's bytes.hex() so
// strings compare directly with the script output; {0x00, 0xfe} gives "00fe".
std::string Hex(const Bytes& b) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : b) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

TEST(Extdata, EachRefusalHasItsStatus) {
  ProMdl d = host::NewModel("XD", KIT_MDL_DRAWING);
  ASSERT_TRUE(d);
  // A null model is refused by both Init and LoadAll with the same status as an unknown class.
  EXPECT_EQ(ProExtdataInit(nullptr), PROEXTDATA_TK_INVALID_OBJ_OR_CLASS);
  EXPECT_EQ(ProExtdataLoadAll(nullptr), PROEXTDATA_TK_INVALID_OBJ_OR_CLASS);
  EXPECT_EQ(ProExtdataInit(d), PROEXTDATA_TK_NO_ERROR);

  ProExtdataClass cls{}, again{};
  ASSERT_EQ(ProExtdataClassRegister(d, L"APP", &cls), PROEXTDATA_TK_NO_ERROR);
  // A second registration of the same name is refused, and the out class is left as it was.
  EXPECT_EQ(ProExtdataClassRegister(d, L"APP", &again), PROEXTDATA_TK_CLASS_OR_SLOT_EXISTS);
  EXPECT_EQ(again.model, nullptr);  // not filled
  // 32 characters is over the class-name limit; slot names hit the same limit further down.
  EXPECT_EQ(ProExtdataClassRegister(d, std::wstring(32, L'C').c_str(), &again), PROEXTDATA_TK_NAMES_TOO_LONG);
  ProExtdataClass unknown{d, L"NONE"};
  int* ids = nullptr;
  // A class handle built by hand for a name never registered is refused both by listing and by
  // unregistering.
  EXPECT_EQ(ProExtdataSlotIdsList(&unknown, &ids), PROEXTDATA_TK_INVALID_OBJ_OR_CLASS);
  EXPECT_EQ(ProExtdataClassUnregister(&unknown), PROEXTDATA_TK_INVALID_OBJ_OR_CLASS);

  ProExtdataSlot named{}, s{};
  // A slot name starting with a digit, or an empty one, is invalid; valid names must be unique in
  // their class.
  EXPECT_EQ(ProExtdataSlotCreate(&cls, L"9lives", &s), PROEXTDATA_TK_INVALID_SLOT_NAME);
  EXPECT_EQ(ProExtdataSlotCreate(&cls, L"", &s), PROEXTDATA_TK_INVALID_SLOT_NAME);
  EXPECT_EQ(ProExtdataSlotCreate(&cls, std::wstring(32, L's').c_str(), &s), PROEXTDATA_TK_NAMES_TOO_LONG);
  ASSERT_EQ(ProExtdataSlotCreate(&cls, L"data", &named), PROEXTDATA_TK_NO_ERROR);
  EXPECT_EQ(ProExtdataSlotCreate(&cls, L"data", &s), PROEXTDATA_TK_CLASS_OR_SLOT_EXISTS);
  // A null name is allowed: the slot takes the next id, 2 after "data" took 1, and its name is
  // that id as text.
  ASSERT_EQ(ProExtdataSlotCreate(&cls, nullptr, &s), PROEXTDATA_TK_NO_ERROR);
  EXPECT_EQ(named.id, 1);
  EXPECT_EQ(s.id, 2);
  EXPECT_EQ(std::wstring(s.name), L"2");

  int type = 0;
  Bytes value;
  // A slot that was created but never written reports EMPTY_SLOT rather than not-found.
  EXPECT_EQ(Read(s, &type, &value), PROEXTDATA_TK_EMPTY_SLOT);
  void* data = nullptr;
  int size = 0;
  // Any key flag other than KIT_EXTDATA_KEY_BY_ID is refused before the slot is looked up.
  EXPECT_EQ(ProExtdataSlotRead(&s, 4098, &type, &size, &data), PROEXTDATA_TK_BAD_KEY_BY_FLAG);
  Bytes big(KIT_EXTDATA_MAX_BYTES + 1, 7);
  // Type 5 is not accepted, and a stream (type 4) needs a positive size and non-null data; each of
  // these gives BAD_DATA_ARGS, and only an oversized stream has a status of its own.
  EXPECT_EQ(ProExtdataSlotWrite(&s, KIT_EXTDATA_KEY_BY_ID, 5, 4, big.data()), PROEXTDATA_TK_BAD_DATA_ARGS);
  EXPECT_EQ(ProExtdataSlotWrite(&s, KIT_EXTDATA_KEY_BY_ID, 4, 0, big.data()), PROEXTDATA_TK_BAD_DATA_ARGS);
  EXPECT_EQ(ProExtdataSlotWrite(&s, KIT_EXTDATA_KEY_BY_ID, 4, 4, nullptr), PROEXTDATA_TK_BAD_DATA_ARGS);
  EXPECT_EQ(ProExtdataSlotWrite(&s, KIT_EXTDATA_KEY_BY_ID, 4, KIT_EXTDATA_MAX_BYTES + 1, big.data()),
            PROEXTDATA_TK_STREAM_TOO_LARGE);
  // Exactly KIT_EXTDATA_MAX_BYTES is accepted, so the limit is inclusive and the read below
  // returns that many bytes.
  EXPECT_EQ(ProExtdataSlotWrite(&s, KIT_EXTDATA_KEY_BY_ID, 4, KIT_EXTDATA_MAX_BYTES, big.data()),
            PROEXTDATA_TK_NO_ERROR);
  EXPECT_EQ(Read(s, &type, &value), PROEXTDATA_TK_NO_ERROR);
  EXPECT_EQ(value.size(), static_cast<size_t>(KIT_EXTDATA_MAX_BYTES));
  EXPECT_EQ(ProExtdataSlotDelete(&s, KIT_EXTDATA_KEY_BY_ID), PROEXTDATA_TK_NO_ERROR);
  // A deleted slot is gone rather than emptied: reading it and deleting it again both report
  // SLOT_NOT_FOUND.
  EXPECT_EQ(Read(s, &type, &value), PROEXTDATA_TK_SLOT_NOT_FOUND);
  EXPECT_EQ(ProExtdataSlotDelete(&s, KIT_EXTDATA_KEY_BY_ID), PROEXTDATA_TK_SLOT_NOT_FOUND);

  // Ids are never reused in session, and a model holds at most 10,000 slots.
  ASSERT_EQ(ProExtdataSlotCreate(&cls, nullptr, &s), PROEXTDATA_TK_NO_ERROR);
  // Id 2 was deleted, but the counter has moved on, so the new slot takes 3.
  EXPECT_EQ(s.id, 3);
  ProExtdataClass other{};
  ASSERT_EQ(ProExtdataClassRegister(d, L"OTHER", &other), PROEXTDATA_TK_NO_ERROR);
  // APP now holds two live slots (ids 1 and 3), and this loop adds KIT_EXTDATA_MAX_SLOTS - 2 to
  // OTHER, so the model is at the cap. The next create fails even though it is for APP, so the cap
  // counts the slots of all classes together.
  for (int i = 2; i < KIT_EXTDATA_MAX_SLOTS; ++i) ASSERT_EQ(ProExtdataSlotCreate(&other, nullptr, &s), 0) << i;
  EXPECT_EQ(ProExtdataSlotCreate(&cls, nullptr, &s), PROEXTDATA_TK_MAX_SLOTS_IN_MODEL);

  // Unregistering takes the slots with the class.
  ASSERT_EQ(ProExtdataClassUnregister(&other), PROEXTDATA_TK_NO_ERROR);
  // With OTHER's slots gone, the model is back under the cap.
  EXPECT_EQ(ProExtdataSlotCreate(&cls, nullptr, &s), PROEXTDATA_TK_NO_ERROR);
  KitName* names = nullptr;
  ASSERT_EQ(ProExtdataClassNamesList(d, &names), PROEXTDATA_TK_NO_ERROR);
  // Only APP is listed once OTHER is unregistered.
  EXPECT_EQ(Names(names), std::vector<std::wstring>{L"APP"});
}

TEST(Extdata, SlotsSurviveASaveAndALoadAsBase64) {
  const fs::path dir = ScratchDir();
  ProMdl d = host::NewModel("XD", KIT_MDL_DRAWING);
  ASSERT_TRUE(d);
  ProExtdataClass store{}, app{};
  ASSERT_EQ(ProExtdataClassRegister(d, L"PMI_INFO", &store), 0);
  ASSERT_EQ(ProExtdataClassRegister(d, L"APP", &app), 0);
  // Streams of 768, 1 and 2 bytes: every byte value, and both paddings.
  std::vector<Bytes> streams = {Bytes(768), Bytes{0xff}, Bytes{0x00, 0xfe}};
  // Byte i holds i mod 256, so each value appears three times; 768 is a multiple of 3 and encodes
  // without padding, while 1 byte encodes with "==" and 2 bytes with "=".
  for (int i = 0; i < 768; ++i) streams[0][i] = static_cast<unsigned char>(i);
  for (auto& bytes : streams) {
    ProExtdataSlot s{};
    // The unnamed PMI_INFO slots get ids 1, 2 and 3 in stream order, which the expected output
    // relies on.
    ASSERT_EQ(ProExtdataSlotCreate(&store, nullptr, &s), 0);
    ASSERT_EQ(ProExtdataSlotWrite(&s, KIT_EXTDATA_KEY_BY_ID, 4, static_cast<int>(bytes.size()), bytes.data()), 0);
  }
  ProExtdataSlot a1{}, a2{}, a3{}, later{};
  int number = -5;
  double real = 2.5;
  ASSERT_EQ(ProExtdataSlotCreate(&app, L"count", &a1), 0);
  // Types 1 and 2 are written with size 0. The stored size comes from the value's type, so the
  // saved data is 4 bytes for the int and 8 for the double.
  ASSERT_EQ(ProExtdataSlotWrite(&a1, KIT_EXTDATA_KEY_BY_ID, 1, 0, &number), 0);
  ASSERT_EQ(ProExtdataSlotCreate(&app, L"ratio", &a2), 0);
  ASSERT_EQ(ProExtdataSlotWrite(&a2, KIT_EXTDATA_KEY_BY_ID, 2, 0, &real), 0);
  ASSERT_EQ(ProExtdataSlotCreate(&app, L"label", &a3), 0);
  // Type 3 takes a wide string, also with size 0; the cast only drops const to fit the void*
  // parameter.
  ASSERT_EQ(ProExtdataSlotWrite(&a3, KIT_EXTDATA_KEY_BY_ID, 3, 0, const_cast<wchar_t*>(L"焊缝")), 0);
  // "later" is created but never written, so it is saved with neither type nor data.
  ASSERT_EQ(ProExtdataSlotCreate(&app, L"later", &later), 0);
  // The call log records the model, class, slot id and stream size.
  EXPECT_TRUE(Logged("ProExtdataSlotWrite XD PMI_INFO 1 768"));

  const fs::path file = dir / "XD.drw";
  std::string error;
  ASSERT_TRUE(host::SaveModel(d, file.string(), &error)) << error;

  // Python decodes each slot's data.
  auto py = test_support::RunCommand(
      "python3 -c 'import json,base64,sys\n"
      "for c in json.load(open(sys.argv[1]))[\"extdata\"]:\n"
      "  for s in c[\"slots\"]:\n"
      "    print(c[\"class\"], s[\"id\"], s[\"name\"], s.get(\"type\", \"-\"), "
      "base64.b64decode(s[\"data\"], validate=True).hex() if \"data\" in s else \"-\")' " +
      test_support::ShellQuote(file.string()));
  // For each slot the script prints class, id, name, type and the decoded bytes as hex, with "-"
  // where a field is absent. validate=True makes any character outside the base64 alphabet an
  // error, so a nonzero exit means the saved data is not strict base64.
  ASSERT_EQ(py.exit_code, 0) << py.output;
  // -5 as a 32-bit little-endian two's-complement int.
  const Bytes minus5{0xfb, 0xff, 0xff, 0xff};
  Bytes two_and_a_half(8);
  // The expected bytes come from the host's own representation of 2.5 rather than from a
  // written-out constant.
  std::memcpy(two_and_a_half.data(), &real, 8);
  EXPECT_EQ(py.output, "PMI_INFO 1 1 4 " + Hex(streams[0]) + "\nPMI_INFO 2 2 4 ff\nPMI_INFO 3 3 4 00fe\n" +
                           "APP 1 count 1 " + Hex(minus5) + "\nAPP 2 ratio 2 " + Hex(two_and_a_half) +
                           "\nAPP 3 label 3 " + "0a7100001d7f000000000000" + "\nAPP 4 later - -\n");

  // A new session reads the same slots; a new slot takes the next id; a second save is the same file.
  host::ResetSession();
  // The reset drops the model from memory, so everything below comes from the file alone.
  d = host::OpenModel(file.string(), &error);
  ASSERT_TRUE(d) << error;
  KitName* names = nullptr;
  ASSERT_EQ(ProExtdataClassNamesList(d, &names), 0);
  // Classes come back in the order in which they were registered and saved.
  EXPECT_EQ(Names(names), (std::vector<std::wstring>{L"PMI_INFO", L"APP"}));
  ProExtdataClass loaded{d, L"PMI_INFO"};
  for (int id = 1; id <= 3; ++id) {
    int type = 0;
    Bytes value;
    ASSERT_EQ(Read(Slot(loaded, id), &type, &value), 0);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(value, streams[id - 1]);
  }
  ProExtdataClass loaded_app{d, L"APP"};
  int type = 0;
  Bytes value;
  // The slot that was never written is still present after the reload, only empty.
  EXPECT_EQ(Read(Slot(loaded_app, 4), &type, &value), PROEXTDATA_TK_EMPTY_SLOT);
  ASSERT_EQ(Read(Slot(loaded_app, 3), &type, &value), 0);
  EXPECT_EQ(type, 3);
  // Reading the bytes as a wide string relies on the stored value ending in a null wide character.
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(value.data())), L"焊缝");
  ASSERT_TRUE(host::SaveModel(d, (dir / "again.drw").string(), &error)) << error;
  // Saving the loaded model gives the same bytes as the first save.
  EXPECT_EQ(ReadFile(dir / "again.drw"), ReadFile(file));
  ProExtdataSlot next{};
  ASSERT_EQ(ProExtdataSlotCreate(&loaded, nullptr, &next), 0);
  // The id counter continues past the three loaded PMI_INFO slots, so the new one gets 4.
  EXPECT_EQ(next.id, 4);
}

TEST(Extdata, ValuesReadAreCopiesFreedOnce) {
  ProMdl p = host::NewModel("BRACKET", KIT_MDL_PART);
  ProExtdataClass cls{};
  ProExtdataSlot s{};
  ASSERT_EQ(ProExtdataClassRegister(p, L"APP", &cls), 0);
  ASSERT_EQ(ProExtdataSlotCreate(&cls, nullptr, &s), 0);
  unsigned char bytes[3] = {1, 2, 3};
  ASSERT_EQ(ProExtdataSlotWrite(&s, KIT_EXTDATA_KEY_BY_ID, 4, 3, bytes), 0);
  // Changing the caller's buffer after the write does not reach the slot.
  bytes[0] = 9;  // the slot keeps its own copy
  int type = 0, size = 0;
  void* data = nullptr;
  ASSERT_EQ(ProExtdataSlotRead(&s, KIT_EXTDATA_KEY_BY_ID, &type, &size, &data), 0);
  ASSERT_EQ(size, 3);
  EXPECT_EQ(static_cast<unsigned char*>(data)[0], 1);
  // Writing into the returned buffer does not change the slot either, as the fresh read below
  // still gives 1, 2, 3.
  static_cast<unsigned char*>(data)[1] = 9;  // so does the model
  Bytes again;
  ASSERT_EQ(Read(s, &type, &again), 0);
  EXPECT_EQ(again, (Bytes{1, 2, 3}));

  void* copy = data;
  // A successful free also sets the caller's pointer to null.
  ASSERT_EQ(ProExtdataFree(&data), 0);
  EXPECT_EQ(data, nullptr);
  // The alias still holds the freed address; the host recognizes it as already freed and refuses
  // it with a warning instead of freeing it twice.
  EXPECT_EQ(ProExtdataFree(&copy), PROEXTDATA_TK_BAD_DATA_ARGS);
  EXPECT_TRUE(HasWarning("ProExtdataFree: freed handle"));
  void* foreign = bytes;
  // A pointer the host never handed out, here the test's own array, is refused the same way but
  // logged as foreign.
  EXPECT_EQ(ProExtdataFree(&foreign), PROEXTDATA_TK_BAD_DATA_ARGS);
  EXPECT_TRUE(HasWarning("ProExtdataFree: foreign handle"));
}

TEST(Extdata, MalformedExtdataRefusesTheModel) {
  const fs::path dir = ScratchDir();
  // Each case is spliced in as the value of "extdata" after this header, and a closing brace is
  // appended.
  const std::string head = R"({"format": "host-model", "version": 1, "type": "part", "name": "P", "extdata": )";
  const char* const cases[] = {
      "5",
      R"([{"slots": []}])",
      R"([{"class": "A"}, {"class": "A"}])",
      R"([{"class": "A", "slots": [{"id": 0}]}])",
      R"([{"class": "A", "slots": [{"id": 1}, {"id": 1, "name": "x"}]}])",
      R"([{"class": "A", "slots": [{"id": 1, "type": 7, "data": ""}]}])",
      R"([{"class": "A", "slots": [{"id": 1, "type": 4, "data": "abc"}]}])",
      R"([{"class": "A", "slots": [{"id": 1, "type": 4, "data": "QR=="}]}])",
      R"([{"class": "A", "slots": [{"id": 1, "type": 4}]}])",
  };
  // The cases in order: not an array, an entry without "class", a class given twice, id 0, an id
  // given twice, an unknown type, two data strings that are refused, and a stream with no data.
  for (const char* extdata : cases) {
    WriteFile(dir / "P.prt", head + extdata + "}\n");
    std::string error;
    // Each refusal must name the "extdata" field in its error and must leave no model P in the
    // session.
    EXPECT_FALSE(host::OpenModel((dir / "P.prt").string(), &error)) << extdata;
    EXPECT_NE(error.find("\"extdata\""), std::string::npos) << error;
    EXPECT_FALSE(host::FindModel("P"));
  }
  // A lone slot with id 4 is accepted, so ids need not start at 1, and "QQ==" reads back as the
  // single byte 'A'.
  WriteFile(dir / "P.prt", head + R"([{"class": "A", "slots": [{"id": 4, "type": 4, "data": "QQ=="}]}]})" + "\n");
  std::string error;
  ProMdl p = host::OpenModel((dir / "P.prt").string(), &error);
  ASSERT_TRUE(p) << error;
  ProExtdataClass cls{p, L"A"};
  int type = 0;
  Bytes value;
  ASSERT_EQ(Read(Slot(cls, 4), &type, &value), 0);
  EXPECT_EQ(value, Bytes{'A'});
}

}  // namespace
