// The PMI_INFO store of a drawing: the input is the slot values of the drawing's class PMI_INFO,
// in slot order, each a 32-bit little-endian length and then that many bytes (fewer where the input
// ends). The store is loaded as notification 18 loads it: only whole records of the last value,
// with ids as keys and texts ended within their fields. Saving it again keeps other classes.
#include <cstring>
#include <string>
#include <vector>

#include "afx/cstring.h"
#include "extdata/mervo_ext.h"
#include "fuzz_support.h"
#include "host/drawing_session.h"
#include "host/extdata.h"
#include "host/session.h"
#include "symbols/pmi_info.h"
#include "test_support/length_prefixed.h"

using Bytes = std::vector<unsigned char>;

// The add-in folder the binding asks for: the scratch folder, which holds no Orsel.
CString GetTextFolder() { return CString((fuzz::ScratchDir() + "/").c_str()); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  host::ResetSession();
  const std::vector<Bytes> values = test_support::LengthPrefixedValues(data, size);
  ProMdl d = host::NewModel("FUZZ", KIT_MDL_DRAWING);
  FUZZ_CHECK(d != nullptr);
  ProExtdataClass cls{};
  FUZZ_CHECK(ProExtdataClassRegister(d, L"PMI_INFO", &cls) == 0);
  for (const Bytes& v : values) {
    ProExtdataSlot s{};
    if (ProExtdataSlotCreate(&cls, nullptr, &s) != 0) break;
    if (!v.empty())
      ProExtdataSlotWrite(&s, KIT_EXTDATA_KEY_BY_ID, 4, static_cast<int>(v.size()),
                          const_cast<unsigned char*>(v.data()));
  }
  ProExtdataClass other{};
  FUZZ_CHECK(ProExtdataClassRegister(d, L"OTHER_APP", &other) == 0);

  FUZZ_CHECK(NotifyLoadPmiInfo(d) == 0);
  std::size_t payload = 0;
  for (const Bytes& v : values)
    if (v.size() >= 24 && std::memcmp(v.data(), "\4\0\0\0PMI_INFO\0", 13) == 0) payload = v.size() - 24;
  const std::size_t room = payload < 12 ? 0 : payload - 12;
  FUZZ_CHECK(g_hf_map(d).size() * hf_record::kStoredSize + g_xwgc_map(d).size() * xwgc_record::kStoredSize <= room);
  for (const auto& [id, r] : g_hf_map(d)) {
    FUZZ_CHECK(r.id == id);
    FUZZ_CHECK(r.weibu_text[199] == 0);
    for (const hf_layer& layer : r.layers) {
      FUZZ_CHECK(layer.up_left_text[199] == 0);
      FUZZ_CHECK(layer.jiaocuo_down_text[199] == 0);
    }
  }
  for (const auto& [id, r] : g_xwgc_map(d)) FUZZ_CHECK(r.id == id);

  // Saved again (the records' symbols are gone, so the store empties); the other class stays.
  host::Activate(d);
  SavePmiInfo();
  ProExtdataClass again{};
  FUZZ_CHECK(ProExtdataClassRegister(d, L"OTHER_APP", &again) != 0);
  return 0;
}
