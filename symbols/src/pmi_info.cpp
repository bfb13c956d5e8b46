/*
 * Keeps, for each drawing model, a map of weld records and a map of tolerance records by symbol
 * id, in one static map that PmiInfoLifetime clears when made and when destroyed. LoadPmiInfo
 * fills a drawing's maps from the stream slot of its "PMI_INFO" external data class;
 * StoreWeldRecord, EraseWeldRecord and FindWeldRecord act on the current drawing's maps;
 * SavePmiInfo drops weld records whose symbol instance is gone and writes both maps back as one
 * payload. The payload is three 32-bit words (version, weld count, tolerance count), then the weld
 * records, then the tolerance records, each as its memory image.
 */
#include "symbols/pmi_info.h"

#include <cstring>
#include <vector>

#include "binding/text_prompt.h"
#include "extdata/mervo_ext.h"
#include "win/debug.h"

namespace {

// The three 32-bit words: version, weld count, tolerance count.
constexpr size_t kPayloadHead = 12;
// Used only by xwgc_record's constructor: block k starts at kBlockStart + k * kBlockSize within
// its bytes.
constexpr size_t kBlockStart = 416, kBlockSize = 2220, kBlocks = 20;

struct pmi_records {
  hf_map weld;
  xwgc_map tolerance;
};

// The records of every drawing, by model.
std::map<ProMdl, pmi_records>& Records() {
  // An entry made by operator[] here stays until PmiInfoLifetime clears the map.
  static std::map<ProMdl, pmi_records> records;
  return records;
}

void AppendU32(std::vector<unsigned char>* out, std::uint32_t v) {
  out->resize(out->size() + 4);
  WriteStoredU32(out->data() + out->size() - 4, v);
}

template <typename Record>
void AppendRecord(std::vector<unsigned char>* out, const Record& r) {
  // Copied byte for byte, so the stored form is the record's memory layout; for hf_record that
  // layout is fixed by the static_asserts of weld_record.h.
  const auto* p = reinterpret_cast<const unsigned char*>(&r);
  out->insert(out->end(), p, p + sizeof r);
}

ProMdl CurrentDrawing() {
  ProMdl mdl = nullptr;
  ProMdlType type = 0;
  if (ProMdlCurrentGet(&mdl) != PRO_TK_NO_ERROR || !mdl) return nullptr;
  if (ProMdlTypeGet(mdl, &type) != PRO_TK_NO_ERROR || type != KIT_MDL_DRAWING) return nullptr;
  return mdl;
}

// Weld records whose symbol instance is gone from the drawing.
void DropOrphans(ProMdl drawing, hf_map* weld) {
  // erase hands back the next iterator, which keeps the loop valid while it removes entries.
  for (auto it = weld->begin(); it != weld->end();) {
    ProModelitem item;
    // A symbol id that ProModelitemInit cannot resolve in this drawing is taken as a deleted
    // instance.
    if (ProModelitemInit(drawing, it->first, KIT_TYPE_SYMBOL_INSTANCE, &item) != PRO_TK_NO_ERROR)
      it = weld->erase(it);
    else
      ++it;
  }
}

std::vector<unsigned char> BuildPayload(const pmi_records& r) {
  std::vector<unsigned char> out;
  // Reserved to the exact size the three words and both record lists take.
  out.reserve(kPayloadHead + r.weld.size() * hf_record::kStoredSize + r.tolerance.size() * xwgc_record::kStoredSize);
  AppendU32(&out, kPmiInfoVersion);
  AppendU32(&out, static_cast<std::uint32_t>(r.weld.size()));
  AppendU32(&out, static_cast<std::uint32_t>(r.tolerance.size()));
  for (const auto& [id, record] : r.weld) AppendRecord(&out, record);
  for (const auto& [id, record] : r.tolerance) AppendRecord(&out, record);
  return out;
}

// Takes the whole records a stored payload holds, up to its counts.
void ParsePayload(const unsigned char* p, size_t length, pmi_records* r) {
  // A wrong version or a payload shorter than its head adds nothing; LoadPmiInfo has already
  // emptied the maps.
  if (!p || length < kPayloadHead || ReadStoredU32(p) != kPmiInfoVersion) return;
  const std::uint64_t n_weld = ReadStoredU32(p + 4), n_tolerance = ReadStoredU32(p + 8);
  size_t at = kPayloadHead;
  std::uint64_t i = 0;
  // at never passes length, so length - at cannot wrap; reading stops at the count or when less
  // than a whole record is left. Example: 12 + 2 * 12368 + 100 bytes with a weld count of 3 reads
  // two records, and i stays at 2.
  for (; i < n_weld && length - at >= hf_record::kStoredSize; ++i, at += hf_record::kStoredSize) {
    hf_record record;
    // The size given is exactly kStoredSize, so FromStored takes the record and mends it.
    hf_record::FromStored(p + at, hf_record::kStoredSize, &record);
    // Keyed by the id stored in the record, so of two records with one id the later one stays.
    r->weld[record.id] = record;
  }
  if (i < n_weld) return;  // the weld records are cut short: where the others begin is unknown
  for (i = 0; i < n_tolerance && length - at >= xwgc_record::kStoredSize; ++i, at += xwgc_record::kStoredSize) {
    xwgc_record record;
    // Tolerance records are taken as they are stored, with no mending.
    std::memcpy(&record, p + at, xwgc_record::kStoredSize);
    r->tolerance[record.id] = record;
  }
}

}  // namespace

// Starts all zero, then in each of the kBlocks blocks sets the first 8 bytes and the 8 bytes at
// offset 208 to 0xff.
xwgc_record::xwgc_record() : bytes{}, id(0) {
  for (size_t k = 0; k < kBlocks; ++k) {
    unsigned char* block = bytes + kBlockStart + k * kBlockSize;
    std::memset(block, 0xff, 8);
    std::memset(block + 208, 0xff, 8);
  }
}

// operator[] makes empty maps for a model not seen yet.
hf_map& g_hf_map(ProMdl drawing) { return Records()[drawing].weld; }
xwgc_map& g_xwgc_map(ProMdl drawing) { return Records()[drawing].tolerance; }

PmiInfoLifetime::PmiInfoLifetime() { Records().clear(); }
PmiInfoLifetime::~PmiInfoLifetime() { Records().clear(); }

bool StoreWeldRecord(std::int32_t id, const hf_record& record) {
  ProMdl drawing = CurrentDrawing();
  if (!drawing) return false;
  // A new id gets a default record first; id is written after the copy so the key and the record's
  // field agree.
  hf_record& stored = g_hf_map(drawing)[id];
  stored = record;
  stored.id = id;
  return true;
}

// Uses find, so a drawing with no entry gets none made; false when the drawing or the id is not
// known.
bool EraseWeldRecord(std::int32_t id) {
  ProMdl drawing = CurrentDrawing();
  if (!drawing) return false;
  auto found = Records().find(drawing);
  return found != Records().end() && found->second.weld.erase(id) > 0;
}

// *out is written only when true is returned.
bool FindWeldRecord(std::int32_t id, hf_record* out) {
  ProMdl drawing = CurrentDrawing();
  if (!drawing) return false;
  auto found = Records().find(drawing);
  if (found == Records().end()) return false;
  auto it = found->second.weld.find(id);
  if (it == found->second.weld.end()) return false;
  *out = it->second;
  return true;
}

int SavePmiInfo() {
  ProMdl mdl = nullptr;
  ProError err = ProMdlCurrentGet(&mdl);
  // A call that succeeds but gives no model is reported as KIT_E_NOT_FOUND.
  if (err != PRO_TK_NO_ERROR || !mdl) return err != PRO_TK_NO_ERROR ? err : KIT_E_NOT_FOUND;
  ProMdlType type = 0;
  if (ProMdlTypeGet(mdl, &type) != PRO_TK_NO_ERROR || type != KIT_MDL_DRAWING) return KIT_E_NOT_VALID;

  pmi_records& records = Records()[mdl];
  // Orphans go before the payload is built, so deleted symbols are neither saved nor kept in
  // memory.
  DropOrphans(mdl, &records.weld);
  std::vector<unsigned char> payload = BuildPayload(records);
  // Checked before the store is touched, so that a refused save leaves the old store whole.
  if (payload.size() > static_cast<size_t>(kMaxSlotPayload)) {
    OutputDebugStringA("data length too long");
    DisplayUserMessage("焊接符号信息未保存：一张工程图最多保存42个焊接符号");
    return KIT_E_GENERAL;
  }

  ProExtdataInit(mdl);
  Mervo_ext_mdl ext(mdl);
  ext.LoadClasses();
  // Only this store's class is touched; the new value is written before the old slots go.
  Mervo_ext_class* cls = ext.GetPmiInfoClass();
  if (!cls->IsOk()) return KIT_E_GENERAL;
  Mervo_ext_solt* slot = cls->AddSolt();
  if (!slot->IsOk() || !slot->SetValue_void(payload.data(), static_cast<int>(payload.size()))) {
    // The new slot is removed on failure, so the old slots, which are not yet touched, still hold
    // the last saved payload.
    if (slot->IsOk()) slot->Delete();
    return KIT_E_GENERAL;
  }
  cls->DeleteSoltsExcept(slot);
  return PRO_TK_NO_ERROR;
}

void LoadPmiInfo(ProMdl drawing) {
  if (!drawing) return;
  // Emptied before any read, so every failed step below leaves this drawing with no records rather
  // than stale ones.
  pmi_records& records = Records()[drawing];
  records = pmi_records();
  if (ProExtdataInit(drawing) != PROEXTDATA_TK_NO_ERROR) return;
  Mervo_ext_mdl ext(drawing);
  if (!ext.LoadClasses()) return;
  Mervo_ext_class* cls = ext.FindClass("PMI_INFO");
  if (!cls) return;
  Mervo_ext_solt* store = nullptr;
  // Where several slots match, the last one in the vector is used.
  for (auto& slot : cls->SoltsVector)
    if (slot->GetDataName() == "PMI_INFO" && slot->GetDataType() == kStreamDataType) store = slot.get();
  if (!store) return;
  int length = 0;
  const unsigned char* payload =
      store->UnFormatData(static_cast<int>(store->GetValue().size()), store->GetValue().data(), &length);
  // A null payload from UnFormatData is turned away by ParsePayload.
  ParsePayload(payload, static_cast<size_t>(length), &records);
}

int NotifyLoadPmiInfo(ProMdl model) {
  ProMdlType type = 0;
  // Only drawings are loaded; 0 is returned in every case.
  if (model && ProMdlTypeGet(model, &type) == PRO_TK_NO_ERROR && type == KIT_MDL_DRAWING) LoadPmiInfo(model);
  return 0;
}
