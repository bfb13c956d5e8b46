// External-data slots: a thin object layer over the host's external-data calls that keeps a
// block of bytes inside a model, in a named class of numbered slots.
//
// Every value this layer writes carries a 24-byte slot header in front of the caller's bytes
// (little-endian; a stored format, it lives in the user's drawings):
//   bytes 0-3   data type, 4 (stream)
//   bytes 4-23  data name: NUL-terminated text of at most 19 characters ("PMI_INFO"); the bytes
//               after its NUL are zero
//   bytes 24-   the payload, unchanged
// A value may also be spread over slots of one class (read only): a "HUGE_DATA_HEAD" slot whose
// payload is the 272-byte head (total length, number of bodies) followed by the slot ids of the
// bodies, and "HUGE_DATA_BODY" slots whose payloads, joined, make the value.
//
// Slots are always addressed by id. Stored values are outside input: a value shorter than the
// header, or whose name is not ended within the header, has no data name and no data type.
// No operation throws or shows anything; each keeps its last status and traces through the
// debugger output.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "afx/afx.h"
#include "host/extdata.h"

constexpr int kSlotHeaderSize = 24;
constexpr int kSlotNameSize = 20;         // header bytes 4-23
constexpr int kMaxSlotPayload = 0x80000;  // 524,288 bytes, the header not counted
constexpr std::uint32_t kStreamDataType = 4;
constexpr int kHugeHeadSize = 272;
// The largest joined value the reader allocates.
constexpr std::uint32_t kMaxHugeValue = 64u * 1024 * 1024;

// The head of a value spread over several slots.
struct huge_data_head {
  std::uint32_t _size_of_data;  // length of the whole value
  std::int32_t _n_of_ids;       // number of body slots, whose ids follow the head
  unsigned char reserved[264];
};
static_assert(sizeof(huge_data_head) == kHugeHeadSize);

// Little-endian 32-bit fields of stored values.
inline std::uint32_t ReadStoredU32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
inline void WriteStoredU32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// "PROEXTDATA_TK_NO_ERROR" ... "PROEXTDATA_TK_MAX_SLOTS_IN_MODEL" for 0 to -12, else "unknow".
const char* ExtdataStatusName(int status);

class Mervo_ext_class;

// One slot and its value.
class Mervo_ext_solt {
 public:
  // An existing slot of the class: its value is read (header, name and a copy of the value).
  Mervo_ext_solt(const ProExtdataClass& cls, int id, Mervo_ext_class* owner);
  // A new, unnamed slot created in the class.
  Mervo_ext_solt(const ProExtdataClass& cls, Mervo_ext_class* owner);
  virtual ~Mervo_ext_solt();
  Mervo_ext_solt(const Mervo_ext_solt&) = delete;
  Mervo_ext_solt& operator=(const Mervo_ext_solt&) = delete;

  bool IsOk() const { return m_ok; }
  CString GetStatus() const { return m_status; }
  CString GetDataName() const { return m_data_name; }
  std::uint32_t GetDataType() const { return m_data_type; }
  int GetSoltId() const { return m_handle.id; }
  Mervo_ext_class* GetOwner() const { return m_owner; }

  // The whole stored value (header and payload), as read or last written.
  const std::vector<unsigned char>& GetValue() const { return m_data_format; }
  // The payload of the stored value (after the header); null and 0 when the value is shorter
  // than the header.
  const unsigned char* GetPayload(int* length) const;

  // Header and bytes in one new buffer (length + 24 bytes); the data name becomes "PMI_INFO".
  std::vector<unsigned char> FormatData(std::uint32_t data_type, int length, const void* bytes);
  // The payload of a stored value of total bytes, and its length; null and 0 when the value is
  // shorter than the header. The data type is taken from the header.
  const unsigned char* UnFormatData(int total, const unsigned char* value, int* length);
  // Stores bytes behind the header (data type 4). Refused above kMaxSlotPayload bytes ("data
  // length too long"). The value kept changes only when the write succeeded. The stored value on
  // success, null on failure.
  const unsigned char* SetValue_void(const void* bytes, int length);
  bool WriteSoltData(const unsigned char* buffer, int total);
  // Removes the slot from the model.
  bool Delete();

  // A "HUGE_DATA_HEAD" slot whose value holds the whole head.
  bool IsHugeHead() const { return m_has_huge_head; }
  const huge_data_head& GetHugeHead() const { return m_huge_head; }
  // The joined large value of a head slot (after ReadHugeBody).
  const std::vector<unsigned char>& GetHugeData() const { return m_phuge_data; }
  // Joins the payloads of the body slots listed by this head slot, in the order of bodies.
  // True when every listed id matched; the value never grows past its stated length.
  bool ReadHugeBody(const std::vector<std::unique_ptr<Mervo_ext_solt>>& bodies);

 private:
  void SetStatus(ProExtdataErr err);

  bool m_ok = false;
  CString m_status;
  CString m_data_name;
  std::vector<unsigned char> m_data_format;
  std::uint32_t m_data_type = 0;
  ProExtdataSlot m_handle{};
  Mervo_ext_class* m_owner = nullptr;
  bool m_has_huge_head = false;
  huge_data_head m_huge_head{};
  std::vector<unsigned char> m_phuge_data;
};

// One external-data class of a model and its slots.
class Mervo_ext_class {
 public:
  // Registers the class (an empty name: the model's name); a class that exists already is
  // taken as it is. Then its slots are read, and the large values joined.
  Mervo_ext_class(ProMdl model, const CString& name);
  ~Mervo_ext_class();
  Mervo_ext_class(const Mervo_ext_class&) = delete;
  Mervo_ext_class& operator=(const Mervo_ext_class&) = delete;

  bool IsOk() const { return m_ok; }
  CString GetStatus() const { return m_status; }
  CString GetExtClassName() const { return m_name; }
  const ProExtdataClass& GetHandle() const { return m_handle; }

  // Reads every slot; true when both listings (ids and names) succeeded.
  bool InitSolts();
  // A new empty slot, appended to SoltsVector.
  Mervo_ext_solt* AddSolt();
  // Deletes every slot of SoltsVector from the model (body slots stay).
  void DeleteAllSolts();
  // Deletes every slot of the class from the model (both vectors) but keep.
  void DeleteSoltsExcept(const Mervo_ext_solt* keep);
  // Removes the class and its slots from the model.
  bool Unregister();
  // Destroys the slot objects; the model is not touched.
  void FreeVector();
  // Joins the large values of the head slots; false ("fail read head") at the first that fails.
  bool ReadHugeHead();

  // Slots whose data name is not "HUGE_DATA_BODY", in listing order.
  std::vector<std::unique_ptr<Mervo_ext_solt>> SoltsVector;
  // Slots whose data name is "HUGE_DATA_BODY", in listing order.
  std::vector<std::unique_ptr<Mervo_ext_solt>> m_bodies;

 private:
  void SetStatus(ProExtdataErr err);

  CString m_name;
  ProExtdataClass m_handle{};
  bool m_ok = false;
  CString m_status;
};

// The external-data classes of one model.
class Mervo_ext_mdl {
 public:
  explicit Mervo_ext_mdl(ProMdl model) : m_model(model) {}
  ~Mervo_ext_mdl() { FreeClasses(); }
  Mervo_ext_mdl(const Mervo_ext_mdl&) = delete;
  Mervo_ext_mdl& operator=(const Mervo_ext_mdl&) = delete;

  bool IsOk() const { return m_ok; }
  CString GetStatus() const { return m_status; }

  // Lists the model's classes and reads each; true when the listing succeeded.
  bool LoadClasses();
  // The first class of that name (exact), or null.
  Mervo_ext_class* FindClass(const char* name);
  // The class "PMI_INFO", registered and appended when the model has none.
  Mervo_ext_class* GetPmiInfoClass();
  // Unregisters every class of the model (each after deleting its slots).
  void UnregisterAllClasses();
  // Destroys the class objects; the model is not touched.
  void FreeClasses();

  const std::vector<std::unique_ptr<Mervo_ext_class>>& Classes() const { return m_classes; }

 private:
  ProMdl m_model;
  std::vector<std::unique_ptr<Mervo_ext_class>> m_classes;
  CString m_status;
  bool m_ok = false;
};
