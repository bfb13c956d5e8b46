// The PMI_INFO store: the weld records (and the tolerance records a drawing already holds) of
// each drawing, keyed by the id of the placed symbol instance, kept inside the drawing as the
// external-data class "PMI_INFO".
//
// Stored form: one slot of the class, behind the 24-byte slot header (extdata/mervo_ext.h);
// the payload, little-endian:
//   bytes 0-3   version, 1
//   bytes 4-7   nHf: number of weld records
//   bytes 8-11  nXwgc: number of tolerance records
//   then nHf weld records of 12,368 bytes and nXwgc tolerance records of 44,824 bytes, each
//   kind in ascending order of id.
// The slot layer stores at most 524,288 payload bytes: 42 weld records when there is no
// tolerance record.
//
// The records are kept per drawing: notification 18 loads the store of the drawing it is given,
// and the weld dialog stores into, and saves, the current drawing's records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "host/kit.h"
#include "symbols/weld_record.h"

// A tolerance record, carried whole and never interpreted but for its id.
struct xwgc_record {
  unsigned char bytes[44820];
  std::int32_t id;  // 44820

  // Every byte 0, then in each of the 20 blocks of 2,220 bytes from byte 416: bytes 0-7 and
  // 208-215 of the block all ones.
  xwgc_record();

  static constexpr std::size_t kStoredSize = 44824;
};
static_assert(sizeof(xwgc_record) == xwgc_record::kStoredSize);

using hf_map = std::map<std::int32_t, hf_record>;
using xwgc_map = std::map<std::int32_t, xwgc_record>;

constexpr std::uint32_t kPmiInfoVersion = 1;

// ---- the weld dialog's side ----------------------------------------------------------------------
// Stores a copy of the record, its id set to id, in the current drawing's weld records.
// False (nothing stored) when the current model is not a drawing.
bool StoreWeldRecord(std::int32_t id, const hf_record& record);
// Removes the current drawing's weld record of that id (the symbol was replaced); false when none.
bool EraseWeldRecord(std::int32_t id);
// The current drawing's weld record of that id, without inserting one. False when none.
bool FindWeldRecord(std::int32_t id, hf_record* out);
// Writes the current drawing's records into its PMI_INFO store. Records whose symbol instance
// no longer exists are dropped first. 0 on success; otherwise the old store stays as it was:
// the status of ProMdlCurrentGet when no model is current, KIT_E_NOT_VALID when it is not a
// drawing, KIT_E_GENERAL when the records exceed the store (the message area says so) or the
// model refused the write.
int SavePmiInfo();

// ---- loading -------------------------------------------------------------------------------------
// Replaces the drawing's records with those of its PMI_INFO store. Stored bytes are outside
// input: only whole records are taken, weld records are mended (hf_record::FromStored), and a
// store of another version, or shorter than its counts, loads nothing more.
void LoadPmiInfo(ProMdl drawing);
// The callback of notification 18: loads the store of the model given when it is a drawing.
// Always 0.
int NotifyLoadPmiInfo(ProMdl model);

// ---- the records of a drawing ----------------------------------------------------------------------
// The drawing's weld and tolerance records by id (empty maps made on first use).
hf_map& g_hf_map(ProMdl drawing);
xwgc_map& g_xwgc_map(ProMdl drawing);

// The process's records, in the add-in's ordered holder: emptied when built and when destroyed.
class PmiInfoLifetime {
 public:
  PmiInfoLifetime();
  ~PmiInfoLifetime();
  PmiInfoLifetime(const PmiInfoLifetime&) = delete;
  PmiInfoLifetime& operator=(const PmiInfoLifetime&) = delete;
};
