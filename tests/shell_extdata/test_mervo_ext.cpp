// The slot layer in a host session: the 24-byte header before the payload (against a hand-made
// image), the payload limit, writes that fail, stored values that are not the layer's own, and
// large values joined from their bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "extdata/mervo_ext.h"
#include "host/session.h"
#include "win/debug.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Each test works on a new drawing model named XD.
class SlotLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = host::NewModel("XD", KIT_MDL_DRAWING);
    ASSERT_TRUE(model_);
  }

  // Registers a class directly with the host, bypassing the layer.
  ProExtdataClass Register(const wchar_t* name) {
    ProExtdataClass cls{};
    EXPECT_EQ(ProExtdataClassRegister(model_, name, &cls), 0);
    return cls;
  }
  // Writes a raw value into a new slot of the class; its id.
  int WriteRaw(ProExtdataClass cls, const Bytes& value) {
    // Writes the bytes as given, with type 4 keyed by id, so the test controls the exact stored
    // image.
    ProExtdataSlot s{};
    EXPECT_EQ(ProExtdataSlotCreate(&cls, nullptr, &s), 0);
    EXPECT_EQ(ProExtdataSlotWrite(&s, KIT_EXTDATA_KEY_BY_ID, 4, static_cast<int>(value.size()),
                                  const_cast<unsigned char*>(value.data())),
              0);
    return s.id;
  }
  // Copies the stored bytes and frees the host's buffer. A failed read gives an empty vector.
  Bytes ReadRaw(ProExtdataClass cls, int id) {
    ProExtdataSlot s{};
    s.cls = cls;
    s.id = id;
    int type = 0, size = 0;
    void* data = nullptr;
    Bytes out;
    if (ProExtdataSlotRead(&s, KIT_EXTDATA_KEY_BY_ID, &type, &size, &data) == 0) {
      out.assign(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
      ProExtdataFree(&data);
    }
    return out;
  }
  // The class's slot ids, or an empty vector when the listing fails.
  std::vector<int> SlotIds(ProExtdataClass cls) {
    int* ids = nullptr;
    std::vector<int> out;
    if (ProExtdataSlotIdsList(&cls, &ids) != 0) return out;
    int n = 0;
    ProArraySizeGet(ids, &n);
    out.assign(ids, ids + n);
    ProArray a = ids;
    ProArrayFree(&a);
    return out;
  }

  ProMdl model_ = nullptr;
};

// A 24-byte header: the type in the first 4 bytes, then the name zero-padded to 20 bytes. A
// 20-byte name fills the field and leaves no terminator.
Bytes Header(const char* name, std::uint32_t type = 4) {
  Bytes h(24, 0);
  std::memcpy(h.data(), &type, 4);
  std::memcpy(h.data() + 4, name, std::min<size_t>(std::strlen(name), 20));
  return h;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The bytes without a terminator.
Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }

// A large-value head: total length, listed ids, and the count it claims.
Bytes HugeHead(std::uint32_t size, const std::vector<int>& ids, std::int32_t n) {
  // A 272-byte block with the size at offset 0 and the claimed count at offset 4. The listed ids
  // are appended after the block, and the HUGE_DATA_HEAD header goes in front.
  Bytes head(272, 0);
  std::memcpy(head.data(), &size, 4);
  std::memcpy(head.data() + 4, &n, 4);
  for (int id : ids) {
    unsigned char b[4];
    std::memcpy(b, &id, 4);
    head.insert(head.end(), b, b + 4);
  }
  return Header("HUGE_DATA_HEAD") + head;
}

// Exact match against the recorded debug traces.
bool Traced(const std::string& text) {
  for (const auto& t : win::DebugTraces())
    if (t == text) return true;
  return false;
}

TEST_F(SlotLayer, ValueIsTheHeaderThenThePayload) {
  const Bytes payload = {'a', 'b', 0, 'x', 0xff};
  {
    Mervo_ext_mdl ext(model_);
    ASSERT_TRUE(ext.LoadClasses());
    // A new model has no classes, and GetPmiInfoClass registers PMI_INFO when it is missing.
    EXPECT_TRUE(ext.Classes().empty());
    Mervo_ext_class* cls = ext.GetPmiInfoClass();
    ASSERT_TRUE(cls->IsOk());
    Mervo_ext_solt* slot = cls->AddSolt();
    ASSERT_TRUE(slot->IsOk());
    ASSERT_NE(slot->SetValue_void(payload.data(), static_cast<int>(payload.size())), nullptr);
  }
  const Bytes expected = {4, 0, 0, 0, 'P', 'M', 'I', '_', 'I', 'N', 'F', 'O', 0,   0,   0,
                          0, 0, 0, 0, 0,   0,   0,   0,   0,   'a', 'b', 0,   'x', 0xff};
  // The first slot of the class has id 1, and its stored value is the 24-byte header followed by
  // the payload, zeros and 0xff included.
  EXPECT_EQ(ReadRaw(ProExtdataClass{model_, L"PMI_INFO"}, 1), expected);

  Mervo_ext_mdl again(model_);
  ASSERT_TRUE(again.LoadClasses());
  Mervo_ext_class* cls = again.FindClass("PMI_INFO");
  ASSERT_TRUE(cls && cls->IsOk());
  ASSERT_EQ(cls->SoltsVector.size(), 1u);
  Mervo_ext_solt& slot = *cls->SoltsVector[0];
  EXPECT_EQ(slot.GetDataName(), "PMI_INFO");
  EXPECT_EQ(slot.GetDataType(), 4u);
  int length = 0;
  // UnFormatData skips the header and gives back the payload and its length.
  const unsigned char* p = slot.UnFormatData(static_cast<int>(slot.GetValue().size()), slot.GetValue().data(), &length);
  EXPECT_EQ(Bytes(p, p + length), payload);
  // On a model that already has PMI_INFO, GetPmiInfoClass returns the loaded class rather than a
  // new one.
  EXPECT_EQ(again.GetPmiInfoClass(), cls);
}

TEST_F(SlotLayer, PayloadLimitAndFailedWritesKeepTheOldValue) {
  Mervo_ext_mdl ext(model_);
  ext.LoadClasses();
  Mervo_ext_class* cls = ext.GetPmiInfoClass();
  Mervo_ext_solt* slot = cls->AddSolt();
  const ProExtdataClass handle{model_, L"PMI_INFO"};
  Bytes full(kMaxSlotPayload, 0x5a);
  ASSERT_NE(slot->SetValue_void(full.data(), kMaxSlotPayload), nullptr);
  const Bytes stored = ReadRaw(handle, slot->GetSoltId());
  // 524312 bytes stored is the 24-byte header plus the 524288-byte payload limit.
  EXPECT_EQ(stored.size(), 524312u);

  Bytes over(kMaxSlotPayload + 1, 0x33);
  // One byte over the limit is refused and traced, and both the stored value and the cached value
  // stay as they were.
  EXPECT_EQ(slot->SetValue_void(over.data(), kMaxSlotPayload + 1), nullptr);
  EXPECT_TRUE(Traced("data length too long"));
  EXPECT_EQ(ReadRaw(handle, slot->GetSoltId()), stored);
  EXPECT_EQ(slot->GetValue(), stored);

  // The slot gone behind the layer's back: the write fails and the value kept is the old one.
  ProExtdataSlot raw{};
  raw.cls = handle;
  raw.id = slot->GetSoltId();
  // The slot is deleted directly through the host.
  ASSERT_EQ(ProExtdataSlotDelete(&raw, KIT_EXTDATA_KEY_BY_ID), 0);
  EXPECT_EQ(slot->SetValue_void("new", 3), nullptr);
  // The status records the host's error name, and the cached value is not replaced.
  EXPECT_EQ(slot->GetStatus(), "PROEXTDATA_TK_SLOT_NOT_FOUND");
  EXPECT_EQ(slot->GetValue(), stored);
}

TEST_F(SlotLayer, StoredValuesNotOfThisLayerHaveNoNameAndBodiesAreNeverDeleted) {
  ProExtdataClass handle = Register(L"PMI_INFO");
  // Only 7 bytes, shorter than a header.
  const int short_id = WriteRaw(handle, Bytes{4, 0, 0, 0, 'P', 'M', 'I'});
  const int unended_id = WriteRaw(handle, Header("PMI_INFOPMI_INFOPMI_") + Text("payload"));
  const int body_id = WriteRaw(handle, Header("HUGE_DATA_BODY") + Text("piece"));
  const int good_id = WriteRaw(handle, Header("PMI_INFO") + Text("ok"));
  ProExtdataSlot empty{};
  ASSERT_EQ(ProExtdataSlotCreate(&handle, nullptr, &empty), 0);  // never written

  Mervo_ext_class cls(model_, "PMI_INFO");
  ASSERT_TRUE(cls.IsOk());
  // Four slots are listed: the short one, the unterminated one, the good one and the unwritten
  // one. The HUGE_DATA_BODY slot is kept apart in m_bodies.
  ASSERT_EQ(cls.SoltsVector.size(), 4u);
  ASSERT_EQ(cls.m_bodies.size(), 1u);
  EXPECT_EQ(cls.m_bodies[0]->GetSoltId(), body_id);
  for (const auto& slot : cls.SoltsVector) {
    const bool good = slot->GetSoltId() == good_id;
    // Only the well-formed slot gets a name and a type. The others read as "" and 0.
    EXPECT_EQ(slot->GetDataName(), good ? "PMI_INFO" : "") << slot->GetSoltId();
    EXPECT_EQ(slot->GetDataType(), good ? 4u : 0u) << slot->GetSoltId();
    int length = -1;
    const unsigned char* p =
        slot->UnFormatData(static_cast<int>(slot->GetValue().size()), slot->GetValue().data(), &length);
    // A value shorter than a header gives a null payload and a length of 0.
    if (slot->GetSoltId() == short_id || slot->GetSoltId() == empty.id) {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(length, 0);
    }
  }
  EXPECT_EQ(cls.SoltsVector[1]->GetSoltId(), unended_id);
  // The unwritten slot comes last and carries the host's empty-slot status.
  EXPECT_EQ(cls.SoltsVector.back()->GetStatus(), "PROEXTDATA_TK_EMPTY_SLOT");

  // Deletes every listed slot but leaves the body, so only body_id remains.
  cls.DeleteAllSolts();
  EXPECT_EQ(SlotIds(handle), std::vector<int>{body_id});
}

TEST_F(SlotLayer, LargeValuesJoinTheirBodiesWithinTheirLength) {
  struct Case {
    const wchar_t* cls;
    std::uint32_t size;
    std::vector<int> ids;  // as listed in the head
    std::int32_t n;        // as the head claims
    bool joined;
  };
  // Bodies get slot ids 1 and 2, the head 3, an ordinary slot 4.
  const Case cases[] = {
      {L"JOINED", 5, {2, 1}, 2, true},                  // pieces follow the bodies' order
      {L"TWICE", 8, {1, 1}, 2, true},                   // a body listed twice is taken twice
      {L"MISSING", 5, {1, 7}, 2, false},                // an id without a body
      {L"TOO_SHORT", 4, {1, 2}, 2, false},              // the bodies hold more than the head says
      {L"IDS_PAST_END", 5, {1, 2}, 0x7fffffff, false},  // more ids claimed than the value holds
      {L"NEGATIVE", 5, {1, 2}, -1, false},
      {L"HUGE", 0xffffffffu, {1, 2}, 2, false},  // over the size the reader allocates
  };
  for (const Case& c : cases) {
    ProExtdataClass handle = Register(c.cls);
    WriteRaw(handle, Header("HUGE_DATA_BODY") + Text("abc"));
    WriteRaw(handle, Header("HUGE_DATA_BODY") + Text("de"));
    WriteRaw(handle, HugeHead(c.size, c.ids, c.n));
    WriteRaw(handle, Header("PMI_INFO") + Text("store"));
    // Clears earlier traces so the "fail read head" check below concerns this class only.
    win::ClearDebugTraces();

    char name[32];
    // The class constructor takes a narrow name, so the wide name is converted.
    KitWideToString(name, c.cls, sizeof name);
    Mervo_ext_class cls(model_, name);
    SCOPED_TRACE(name);
    ASSERT_TRUE(cls.IsOk());
    // The head and the ordinary slot are listed, while the two bodies go to m_bodies.
    ASSERT_EQ(cls.SoltsVector.size(), 2u);
    ASSERT_EQ(cls.m_bodies.size(), 2u);
    const Mervo_ext_solt& head = *cls.SoltsVector[0];
    EXPECT_TRUE(head.IsHugeHead());
    EXPECT_EQ(Traced("fail read head"), !c.joined);
    if (c.joined) {
      // TWICE yields "abc" twice, 6 bytes, then zeros up to the head's size of 8.
      const std::string expected = c.size == 5 ? std::string("abcde") : std::string("abcabc\0\0", 8);
      EXPECT_EQ(std::string(head.GetHugeData().begin(), head.GetHugeData().end()), expected);
    } else {
      EXPECT_TRUE(head.GetHugeData().empty());
    }
    EXPECT_EQ(cls.SoltsVector[1]->GetDataName(), "PMI_INFO");
  }
}

TEST_F(SlotLayer, ClassesExistingOrNotAndTheirStatusNames) {
  ProExtdataClass app = Register(L"APP");
  WriteRaw(app, Header("PMI_INFO") + Text("x"));
  Mervo_ext_class existing(model_, "APP");
  EXPECT_TRUE(existing.IsOk());
  EXPECT_EQ(existing.SoltsVector.size(), 1u);

  // An empty name makes the class take the model's name, XD.
  Mervo_ext_class named_after_model(model_, "");
  EXPECT_TRUE(named_after_model.IsOk());
  EXPECT_EQ(named_after_model.GetHandle().name, std::wstring(L"XD"));

  // 32 characters is refused with the host's too-long status.
  Mervo_ext_class too_long(model_, CString('N', 32));
  EXPECT_FALSE(too_long.IsOk());
  EXPECT_EQ(too_long.GetStatus(), "PROEXTDATA_TK_NAMES_TOO_LONG");

  Mervo_ext_mdl ext(model_);
  ASSERT_TRUE(ext.LoadClasses());
  // APP and XD exist. The too-long class was never registered.
  EXPECT_EQ(ext.Classes().size(), 2u);
  ext.UnregisterAllClasses();
  KitName* names = nullptr;
  // After unregistering, the host lists no class names for the model.
  ASSERT_EQ(ProExtdataClassNamesList(model_, &names), 0);
  int n = -1;
  ProArraySizeGet(names, &n);
  EXPECT_EQ(n, 0);
  ProArray a = names;
  ProArrayFree(&a);

  EXPECT_STREQ(ExtdataStatusName(0), "PROEXTDATA_TK_NO_ERROR");
  EXPECT_STREQ(ExtdataStatusName(-7), "PROEXTDATA_TK_EMPTY_SLOT");
  EXPECT_STREQ(ExtdataStatusName(-12), "PROEXTDATA_TK_MAX_SLOTS_IN_MODEL");
  // Codes outside 0 to -12 map to "unknow".
  EXPECT_STREQ(ExtdataStatusName(-13), "unknow");
  EXPECT_STREQ(ExtdataStatusName(1), "unknow");
}

}  // namespace
