/*
 * Builds, copies and repairs the weld record that the dialog edits, the settings file holds and
 * the preset file stores as raw bytes. A new record is zeroed and then given its defaults, each
 * layer through hf_layer::Init. Up and Down give one view of a layer's upper or lower fields as
 * pointers, so the same code can read, write, clear and mend both sides. FromStored copies a
 * record's stored bytes and then Mend pulls choices, texts and symbol numbers back into the ranges
 * the dialog takes; both file readers end with Mend.
 */
#include "symbols/weld_record.h"

#include <cstring>
#include <type_traits>

#include "settings/settings_numbers.h"
#include "symbols/gbk_text.h"

// Records are copied with memcpy, compared with memcmp and written as their memory image, so a
// member that is not trivially copyable stops the build here.
static_assert(std::is_trivially_copyable_v<hf_record>, "records are copied as bytes");

namespace {

// A base symbol outside 1..22, for example 0 or 23, becomes -1, which means none.
constexpr std::int32_t kBaseSymMin = 1, kBaseSymMax = 22;
// An auxiliary symbol outside 1..5 becomes 0, unless it is -1, which is kept.
constexpr std::int32_t kAdditionSymMin = 1, kAdditionSymMax = 5;
constexpr std::int32_t kSanmianMax = 4;  // decorations 101..104

// Every record text field is taken to have the size of weibu_text; MendText writes its terminator
// at the last byte of that size.
constexpr std::size_t kTextField = sizeof(hf_record::weibu_text);

// The text heights (scale x 3.5) and angles the dialog takes: its exchange's ranges, the text
// height shown with two decimals and so at least 0.01.
constexpr NumberRange kTextHeightRange{0.01, 1e9};
constexpr NumberRange kAngleRange{-1, 361};

// Ends a field at its last byte so that a field read from a file without a terminator is still a C
// string; earlier bytes are left as they are.
void MendText(char* field) { field[kTextField - 1] = '\0'; }

void MendSide(hf_layer_side side) {
  if (*side.base_sym < kBaseSymMin || *side.base_sym > kBaseSymMax) *side.base_sym = -1;
  // -1 and 0 both mean none; keep -1 as the files write it.
  if (*side.addition_sym != -1 && (*side.addition_sym < kAdditionSymMin || *side.addition_sym > kAdditionSymMax))
    *side.addition_sym = 0;
  // A decoration outside 0..4, for example 5, becomes 0.
  if (*side.sanmian < 0 || *side.sanmian > kSanmianMax) *side.sanmian = 0;
}

}  // namespace

void hf_layer::Init() {
  // Zeroing first leaves every text empty and every number 0 before the defaults below are set.
  std::memset(this, 0, sizeof *this);
  up_base_sym = -1;
  down_base_sym = -1;
  sanmian_up = 1;
  sanmian_down = 1;
  SetRecordText(jiaocuo_up_text, "jiaocuo_up_text");
  SetRecordText(jiaocuo_down_text, "jiaocuo_down_text");
}

hf_layer_side Up(hf_layer& l) {
  // The view holds pointers into l, so it is valid only while l lives; index 0 of up_text and
  // right_text is the unnumbered field and 1..3 are the numbered ones.
  return {l.up_left_text,
          {l.up_up_text, l.up_up_text1, l.up_up_text2, l.up_up_text3},
          {l.up_right_text, l.up_right_text1, l.up_right_text2, l.up_right_text3},
          &l.up_base_sym,
          &l.up_addition_sym,
          &l.up_offset,
          &l.sanmian_up,
          l.jiaocuo_up_text};
}

hf_layer_side Down(hf_layer& l) {
  return {l.down_left_text,
          {l.down_up_text, l.down_up_text1, l.down_up_text2, l.down_up_text3},
          {l.down_right_text, l.down_right_text1, l.down_right_text2, l.down_right_text3},
          &l.down_base_sym,
          &l.down_addition_sym,
          &l.down_offset,
          &l.sanmian_down,
          l.jiaocuo_down_text};
}

hf_record::hf_record() {
  // The whole object is zeroed, padding included, so the stored bytes of equal new records match;
  // the byte comparison and the preset images depend on this.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  xianchang = 1;
  zhouwei = 1;
  weibu = 1;
  SetRecordText(weibu_text, "weibu_text");
  for (hf_layer& layer : layers) layer.Init();
  scale = 1.0;
}

bool hf_record::FromStored(const void* bytes, std::size_t size, hf_record* out) {
  // On null pointers or fewer than kStoredSize bytes it fails and leaves out untouched; any bytes
  // past kStoredSize are ignored.
  if (!bytes || !out || size < kStoredSize) return false;
  std::memcpy(static_cast<void*>(out), bytes, kStoredSize);
  out->Mend();
  return true;
}

void hf_record::Mend() {
  // Choices outside their lists read as a new record's.
  const hf_record fresh;
  if (weibu < 0 || weibu > 2) weibu = fresh.weibu;
  if (xuxian < 0 || xuxian > 2) xuxian = fresh.xuxian;
  if (leader_side != 0 && leader_side != 1) leader_side = fresh.leader_side;
  // The scale is checked as a text height: a scale of 0.002 gives 0.007, which is below 0.01, so
  // the scale goes back to 1.0.
  if (!kTextHeightRange.Holds(scale * 3.5)) scale = fresh.scale;
  if (!kAngleRange.Holds(angle)) angle = fresh.angle;
  MendText(weibu_text);
  for (hf_layer& layer : layers) {
    // The side holds pointers, so mending it changes the layer itself.
    for (hf_layer_side side : {Up(layer), Down(layer)}) {
      MendText(side.left_text);
      for (char* text : side.up_text) MendText(text);
      for (char* text : side.right_text) MendText(text);
      MendText(side.jiaocuo_text);
      MendSide(side);
    }
  }
}

void SetRecordText(char (&field)[200], const char* text) { sym_text::CopyToField(field, text); }
