/*
 * Keeps byte values inside a model through three object levels. A model object lists its classes
 * and builds a class object for each. Each class object registers or adopts its class, then reads
 * every slot; each existing slot copies its value and parses the 24-byte header, and a head slot
 * also parses the 272-byte head. After all slots are read and sorted into body and other slots,
 * the class joins each head's body payloads. Every object keeps its own status from the last host
 * call and traces it.
 */
#include "extdata/mervo_ext.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

#include "win/debug.h"

namespace {

const char kPmiInfo[] = "PMI_INFO";
const char kHugeHead[] = "HUGE_DATA_HEAD";
const char kHugeBody[] = "HUGE_DATA_BODY";

void Trace(const CString& text) { OutputDebugStringA(text); }

CString Narrow(const wchar_t* wide) {
  // Two bytes per character of a 32-character name, plus a terminator.
  char text[2 * 32 + 1];
  // A failed conversion gives an empty name, which LoadClasses then skips.
  if (KitWideToString(text, wide, sizeof text) != PRO_TK_NO_ERROR) return CString();
  return CString(text);
}

// The host frees through a local copy of the pointer, so the caller's pointer is not cleared.
bool FreeKitArray(void* array) {
  ProArray a = array;
  return ProArrayFree(&a) == PRO_TK_NO_ERROR;
}

int KitArraySize(void* array) {
  int n = 0;
  // A null array, a failed size call or a negative size all read as 0, so callers' loops do not
  // run.
  if (!array || ProArraySizeGet(array, &n) != PRO_TK_NO_ERROR || n < 0) return 0;
  return n;
}

}  // namespace

const char* ExtdataStatusName(int status) {
  static const char* const kNames[] = {
      "PROEXTDATA_TK_NO_ERROR",          "PROEXTDATA_TK_INVALID_OBJ_OR_CLASS", "PROEXTDATA_TK_CLASS_OR_SLOT_EXISTS",
      "PROEXTDATA_TK_NAMES_TOO_LONG",    "PROEXTDATA_TK_SLOT_NOT_FOUND",       "PROEXTDATA_TK_BAD_KEY_BY_FLAG",
      "PROEXTDATA_TK_INVALID_OBJ_TYPE",  "PROEXTDATA_TK_EMPTY_SLOT",           "PROEXTDATA_TK_BAD_DATA_ARGS",
      "PROEXTDATA_TK_STREAM_TOO_LARGE",  "PROEXTDATA_TK_INVALID_SLOT_NAME",    "PROEXTDATA_TK_ERROR",
      "PROEXTDATA_TK_MAX_SLOTS_IN_MODEL"};
  // Statuses from 0 to -12 index the table by negation: -4 gives kNames[4],
  // "PROEXTDATA_TK_SLOT_NOT_FOUND".
  return status <= 0 && status >= -12 ? kNames[-status] : "unknow";
}

// ---- Mervo_ext_solt ------------------------------------------------------------------------------

Mervo_ext_solt::Mervo_ext_solt(const ProExtdataClass& cls, int id, Mervo_ext_class* owner) : m_owner(owner) {
  m_handle.cls = cls;
  m_handle.id = id;
  // The slot name field holds the decimal id (7 gives L"7"); an int id needs at most 11
  // characters, so wcsncpy pads the rest of the 32 with zeros.
  std::wstring name = std::to_wstring(id);
  std::wcsncpy(m_handle.name, name.c_str(), 32);
  int type = 0, size = 0;
  void* data = nullptr;
  // The bytes are copied only when the read succeeded with a positive size, but any returned
  // buffer is freed.
  SetStatus(ProExtdataSlotRead(&m_handle, KIT_EXTDATA_KEY_BY_ID, &type, &size, &data));
  if (!data) return;
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (m_ok && size > 0) m_data_format.assign(bytes, bytes + size);
  ProExtdataFree(&data);
  // A value shorter than the header, or whose name does not end within it, is not one of ours.
  if (m_data_format.size() < static_cast<size_t>(kSlotHeaderSize)) return;
  const unsigned char* name_field = m_data_format.data() + 4;
  // The name must end within its 20 bytes, so at most 19 characters; otherwise the data type stays
  // 0 and the name stays empty.
  const void* end = std::memchr(name_field, 0, kSlotNameSize);
  if (!end) return;
  m_data_type = ReadStoredU32(m_data_format.data());
  m_data_name = reinterpret_cast<const char*>(name_field);
  // The head is parsed only when the value holds the header plus all 272 head bytes.
  if (m_data_name == kHugeHead && m_data_format.size() >= static_cast<size_t>(kSlotHeaderSize) + kHugeHeadSize) {
    std::memcpy(&m_huge_head, m_data_format.data() + kSlotHeaderSize, kHugeHeadSize);
    // The two counts are decoded little-endian over the memcpy, so the host's byte order does not
    // matter; the reserved bytes come from the memcpy.
    m_huge_head._size_of_data = ReadStoredU32(m_data_format.data() + kSlotHeaderSize);
    m_huge_head._n_of_ids = static_cast<std::int32_t>(ReadStoredU32(m_data_format.data() + kSlotHeaderSize + 4));
    m_has_huge_head = true;
  }
}

Mervo_ext_solt::Mervo_ext_solt(const ProExtdataClass& cls, Mervo_ext_class* owner) : m_owner(owner) {
  ProExtdataClass handle = cls;
  // The host takes a non-const class, hence the local copy; the slot is created without a name and
  // its data name stays empty until a value is written.
  SetStatus(ProExtdataSlotCreate(&handle, nullptr, &m_handle));
}

Mervo_ext_solt::~Mervo_ext_solt() = default;

void Mervo_ext_solt::SetStatus(ProExtdataErr err) {
  m_ok = err == PROEXTDATA_TK_NO_ERROR;
  m_status = ExtdataStatusName(err);
  Trace(m_status);
}

// A 30-byte value gives length 6 and a pointer to byte 24; a 10-byte value gives null and 0.
// length must not be null.
const unsigned char* Mervo_ext_solt::GetPayload(int* length) const {
  if (m_data_format.size() < static_cast<size_t>(kSlotHeaderSize)) {
    *length = 0;
    return nullptr;
  }
  *length = static_cast<int>(m_data_format.size()) - kSlotHeaderSize;
  return m_data_format.data() + kSlotHeaderSize;
}

// A negative length counts as 0. The buffer starts zero-filled, so the bytes after "PMI_INFO" stay
// zero. A length of 100 gives 124 bytes: type in 0-3, name in 4-11, zeros in 12-23, payload in
// 24-123.
std::vector<unsigned char> Mervo_ext_solt::FormatData(std::uint32_t data_type, int length, const void* bytes) {
  if (length < 0) length = 0;
  std::vector<unsigned char> out(static_cast<size_t>(length) + kSlotHeaderSize, 0);
  WriteStoredU32(out.data(), data_type);
  std::memcpy(out.data() + 4, kPmiInfo, sizeof kPmiInfo - 1);
  if (length > 0) std::memcpy(out.data() + kSlotHeaderSize, bytes, length);
  // The data name changes here, before any write is tried.
  m_data_name = kPmiInfo;
  CString trace;
  trace.Format("format data length %d", length + kSlotHeaderSize);
  Trace(trace);
  return out;
}

// The stored value is not touched; only the data type is updated. A total of 30 gives length 6.
const unsigned char* Mervo_ext_solt::UnFormatData(int total, const unsigned char* value, int* length) {
  *length = 0;
  if (!value || total < kSlotHeaderSize) return nullptr;
  m_data_type = ReadStoredU32(value);
  *length = total - kSlotHeaderSize;
  return value + kSlotHeaderSize;
}

const unsigned char* Mervo_ext_solt::SetValue_void(const void* bytes, int length) {
  // Negative lengths are refused with the same trace. A length of 524,288 is accepted as a
  // 524,312-byte value; 524,289 is refused.
  if (length < 0 || length > kMaxSlotPayload) {
    Trace("data length too long");
    return nullptr;
  }
  std::vector<unsigned char> value = FormatData(kStreamDataType, length, bytes);
  if (!WriteSoltData(value.data(), static_cast<int>(value.size()))) return nullptr;
  // The old value goes only now that the new one is in the model.
  m_data_format = std::move(value);
  m_data_type = kStreamDataType;
  // The pointer is into the kept value and stays valid until the value is replaced or the slot is
  // destroyed.
  return m_data_format.data();
}

bool Mervo_ext_solt::WriteSoltData(const unsigned char* buffer, int total) {
  // The host takes a non-const buffer; the slot is addressed by id.
  SetStatus(ProExtdataSlotWrite(&m_handle, KIT_EXTDATA_KEY_BY_ID, KIT_EXTDATA_STREAM, total,
                                const_cast<unsigned char*>(buffer)));
  return m_ok;
}

bool Mervo_ext_solt::Delete() {
  SetStatus(ProExtdataSlotDelete(&m_handle, KIT_EXTDATA_KEY_BY_ID));
  return m_ok;
}

bool Mervo_ext_solt::ReadHugeBody(const std::vector<std::unique_ptr<Mervo_ext_solt>>& bodies) {
  m_phuge_data.clear();
  // The result is cleared first, so any refusal leaves it empty. A negative count or a stated
  // length over 64 MiB is refused before anything is allocated.
  if (!m_has_huge_head || m_huge_head._n_of_ids < 0 || m_huge_head._size_of_data > kMaxHugeValue) return false;
  // The ids follow the head: the value must hold all of them.
  const std::uint64_t n = static_cast<std::uint64_t>(m_huge_head._n_of_ids);
  // The product is computed in 64 bits, so a huge count cannot overflow. With 3 ids the value
  // needs 24 + 272 + 12 = 308 bytes.
  if (m_data_format.size() < kSlotHeaderSize + kHugeHeadSize + 4 * n) return false;
  const unsigned char* ids = m_data_format.data() + kSlotHeaderSize + kHugeHeadSize;
  std::unordered_map<std::int32_t, std::uint64_t> listed;  // id -> times listed
  // An id listed twice is counted twice, so that body's payload is taken twice.
  for (std::uint64_t k = 0; k < n; ++k) ++listed[static_cast<std::int32_t>(ReadStoredU32(ids + 4 * k))];
  // Each body's payload once per listing of its id, in the order of the bodies.
  std::vector<std::pair<const unsigned char*, int>> pieces;
  std::uint64_t total = 0;
  for (const auto& body : bodies) {
    // Only stream slots named "HUGE_DATA_BODY" and listed by the head take part.
    if (body->GetDataType() != kStreamDataType || body->GetDataName() != kHugeBody) continue;
    auto it = listed.find(body->GetSoltId());
    if (it == listed.end()) continue;
    int length = 0;
    const unsigned char* piece = body->GetPayload(&length);
    // Pieces follow the order of the bodies vector, not the order of the ids in the head.
    for (std::uint64_t k = 0; k < it->second; ++k) {
      pieces.emplace_back(piece, length);
      total += length;
      // The running total is checked at every append, so the copy below never writes past the
      // allocated length.
      if (total > m_huge_head._size_of_data) return false;  // more than the head says
    }
  }
  // Every listing must have found a body: if the head lists ids 5 and 9 but only slot 5 exists,
  // there is one piece and the join fails.
  if (pieces.size() != n) return false;
  // The buffer has the stated length and starts zero-filled: with a stated length of 100 and
  // pieces of 40 and 50 bytes, bytes 90-99 stay zero.
  m_phuge_data.assign(m_huge_head._size_of_data, 0);
  std::uint64_t at = 0;
  for (const auto& [piece, length] : pieces) {
    if (length > 0) std::memcpy(m_phuge_data.data() + at, piece, length);
    at += length;
  }
  return true;
}

// ---- Mervo_ext_class -----------------------------------------------------------------------------

Mervo_ext_class::Mervo_ext_class(ProMdl model, const CString& name) : m_name(name) {
  KitName wide = {0};
  if (m_name.IsEmpty()) {
    // With an empty name the model's name is registered, while m_name stays empty.
    ProMdlNameGet(model, wide);
  } else if (KitStringToWide(wide, m_name, 32) != PRO_TK_NO_ERROR) {
    // A name over 31 characters: registering the cut name would address another class.
    SetStatus(PROEXTDATA_TK_NAMES_TOO_LONG);
    return;
  }
  ProExtdataErr err = ProExtdataClassRegister(model, wide, &m_handle);
  SetStatus(err);
  // An existing class returns an error status, but it is adopted: the handle is filled by hand so
  // later calls address that class, and m_status keeps the existing-class status.
  if (err == PROEXTDATA_TK_CLASS_OR_SLOT_EXISTS) {
    m_handle.model = model;
    std::wmemcpy(m_handle.name, wide, 32);
    m_ok = true;
  }
  if (!m_ok) return;
  // The slots are read before the heads are joined, because joining needs the body slots sorted
  // into m_bodies. A failed join does not change m_ok.
  m_ok = InitSolts();
  if (m_ok) ReadHugeHead();
}

Mervo_ext_class::~Mervo_ext_class() { FreeVector(); }

void Mervo_ext_class::SetStatus(ProExtdataErr err) {
  m_ok = err == PROEXTDATA_TK_NO_ERROR;
  m_status = ExtdataStatusName(err);
  Trace(m_status);
}

bool Mervo_ext_class::InitSolts() {
  int* ids = nullptr;
  KitName* names = nullptr;
  ProExtdataErr ids_err = ProExtdataSlotIdsList(&m_handle, &ids);
  ProExtdataErr names_err = ProExtdataSlotNamesList(&m_handle, &names);
  // m_status reflects only the names listing; a failed ids listing shows only in the answer. The
  // names are not used otherwise, since slots are addressed by id.
  SetStatus(names_err);
  bool listed = ids_err == PROEXTDATA_TK_NO_ERROR && names_err == PROEXTDATA_TK_NO_ERROR && ids;
  if (listed) {
    int n = KitArraySize(ids);
    for (int i = 0; i < n; ++i) {
      CString trace;
      trace.Format("slot id %d", ids[i]);
      Trace(trace);
      auto slot = std::make_unique<Mervo_ext_solt>(m_handle, ids[i], this);
      // The sort uses the data name read from the slot, so a slot that failed to read has an empty
      // name and goes to SoltsVector.
      if (slot->GetDataName() == kHugeBody)
        m_bodies.push_back(std::move(slot));
      else
        SoltsVector.push_back(std::move(slot));
    }
  }
  // Both arrays are freed whether or not the listing succeeded.
  if (ids) FreeKitArray(ids);
  if (names) FreeKitArray(names);
  return listed;
}

Mervo_ext_solt* Mervo_ext_class::AddSolt() {
  // The slot is appended even when its creation failed; its IsOk tells.
  SoltsVector.push_back(std::make_unique<Mervo_ext_solt>(m_handle, this));
  return SoltsVector.back().get();
}

void Mervo_ext_class::DeleteAllSolts() {
  // Slots leave the vector whatever Delete answers; the body slots stay in the model and in
  // m_bodies.
  for (auto& slot : SoltsVector) slot->Delete();
  SoltsVector.clear();
}

// keep is matched by address; a null keep deletes every slot of both vectors.
void Mervo_ext_class::DeleteSoltsExcept(const Mervo_ext_solt* keep) {
  for (auto* v : {&SoltsVector, &m_bodies})
    for (auto it = v->begin(); it != v->end();) {
      if (it->get() == keep) {
        ++it;
        continue;
      }
      (*it)->Delete();
      // The entry is erased whatever Delete answered.
      it = v->erase(it);
    }
}

bool Mervo_ext_class::Unregister() {
  // Only the trace records the status; m_status is not updated, and the slot objects remain.
  ProExtdataErr err = ProExtdataClassUnregister(&m_handle);
  Trace(ExtdataStatusName(err));
  return err == PROEXTDATA_TK_NO_ERROR;
}

void Mervo_ext_class::FreeVector() {
  SoltsVector.clear();
  m_bodies.clear();
}

bool Mervo_ext_class::ReadHugeHead() {
  for (auto& slot : SoltsVector) {
    // Only stream slots named "HUGE_DATA_HEAD" are joined; the first failure stops the loop, and
    // heads joined before it keep their data.
    if (slot->GetDataType() != kStreamDataType || slot->GetDataName() != kHugeHead) continue;
    if (!slot->ReadHugeBody(m_bodies)) {
      Trace("fail read head");
      return false;
    }
  }
  return true;
}

// ---- Mervo_ext_mdl -------------------------------------------------------------------------------

bool Mervo_ext_mdl::LoadClasses() {
  // Old class objects are destroyed first, so pointers from FindClass or GetPmiInfoClass taken
  // earlier no longer hold.
  FreeClasses();
  ProExtdataInit(m_model);
  ProExtdataLoadAll(m_model);
  KitName* names = nullptr;
  ProExtdataErr err = ProExtdataClassNamesList(m_model, &names);
  // Success needs both a good status and a non-null list.
  m_ok = err == PROEXTDATA_TK_NO_ERROR && names;
  m_status = ExtdataStatusName(err);
  Trace(m_status);
  if (!m_ok) return false;
  int n = KitArraySize(names);
  for (int i = 0; i < n; ++i) {
    // A name without a narrow form cannot be addressed again (an empty one would name the
    // model's own class): it is left alone.
    CString name = Narrow(names[i]);
    // Each class constructor registers or adopts its class and reads all its slots.
    if (!name.IsEmpty()) m_classes.push_back(std::make_unique<Mervo_ext_class>(m_model, name));
  }
  FreeKitArray(names);
  return true;
}

// Compares the name given at construction with CString equality.
Mervo_ext_class* Mervo_ext_mdl::FindClass(const char* name) {
  for (auto& c : m_classes)
    if (c->GetExtClassName() == name) return c.get();
  return nullptr;
}

Mervo_ext_class* Mervo_ext_mdl::GetPmiInfoClass() {
  if (Mervo_ext_class* c = FindClass(kPmiInfo)) return c;
  // The new class is appended even when its construction failed; its IsOk tells.
  m_classes.push_back(std::make_unique<Mervo_ext_class>(m_model, CString(kPmiInfo)));
  return m_classes.back().get();
}

void Mervo_ext_mdl::UnregisterAllClasses() {
  for (auto& c : m_classes) {
    // The statuses of the deletes and of the unregister are not used; body slots are not deleted
    // one by one before the class is unregistered.
    c->DeleteAllSolts();
    c->Unregister();
  }
  m_classes.clear();
}

// Only the objects are destroyed; the model's stored data is left as it is.
void Mervo_ext_mdl::FreeClasses() { m_classes.clear(); }
