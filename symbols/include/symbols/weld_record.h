// The weld record: one weld symbol's whole configuration. Its memory image is the stored form
// (the drawing's PMI_INFO store, the preset file user_save.dat), so the layout below is a file
// format: little-endian, IEEE doubles and floats, GBK texts NUL-terminated within their fields.
#pragma once

#include <cstddef>
#include <cstdint>

// One weld layer, 4,036 bytes. "Up" is the side above the reference line (the arrow side),
// "Down" the side below it.
struct hf_layer {
  char up_left_text[200];          //    0 text left of the upper base symbol
  char down_left_text[200];        //  200
  char up_up_text[200];            //  400 carried, not drawn
  char up_up_text1[200];           //  600 text above the upper base symbol, pieces 1 to 3
  char up_up_text2[200];           //  800
  char up_up_text3[200];           // 1000
  char down_up_text[200];          // 1200 carried, not drawn
  char down_up_text1[200];         // 1400 text beside the lower base symbol, pieces 1 to 3
  char down_up_text2[200];         // 1600
  char down_up_text3[200];         // 1800
  char up_right_text[200];         // 2000 carried, not drawn
  char up_right_text1[200];        // 2200 text right of the upper base symbol, pieces 1 to 3
  char up_right_text2[200];        // 2400
  char up_right_text3[200];        // 2600
  char down_right_text[200];       // 2800 carried, not drawn
  char down_right_text1[200];      // 3000
  char down_right_text2[200];      // 3200
  char down_right_text3[200];      // 3400
  std::int32_t up_base_sym;        // 3600 weld base type 1..22; -1 none
  std::int32_t up_addition_sym;    // 3604 auxiliary symbol 1..5; 0 or -1 none
  std::int32_t down_base_sym;      // 3608
  std::int32_t down_addition_sym;  // 3612
  float down_offset;               // 3616 carried, not drawn (the lower side's comes first)
  float up_offset;                 // 3620
  std::int32_t sanmian_up;         // 3624 three-sided mark: 0 none, n the decoration 100 + n
  std::int32_t sanmian_down;       // 3628
  char jiaocuo_up_text[200];       // 3632 staggered texts, stored in parentheses
  char jiaocuo_down_text[200];     // 3832
  std::uint8_t side;               // 4032 1 while the weld manager builds the upper side
  std::uint8_t reserved[3];        // 4033

  // Every byte 0, then both base symbols -1, both three-sided marks 1 and the two staggered
  // texts "jiaocuo_up_text" and "jiaocuo_down_text".
  void Init();
};

// The fields of one side of a layer, for code that treats both sides alike.
struct hf_layer_side {
  char* left_text;
  char* up_text[4];     // the plain text, then pieces 1 to 3
  char* right_text[4];  // likewise
  std::int32_t* base_sym;
  std::int32_t* addition_sym;
  float* offset;
  std::int32_t* sanmian;
  char* jiaocuo_text;
};
hf_layer_side Up(hf_layer& layer);
hf_layer_side Down(hf_layer& layer);

// The weld record, 12,368 bytes.
struct hf_record {
  std::int32_t xianchang;     //     0 site-weld flag
  std::int32_t zhouwei;       //     4 all-around circle
  std::int32_t weibu;         //     8 tail: 0 none, 1 tail, 2 closed tail
  char weibu_text[200];       //    12 tail text, lines separated by LF or CR
  std::int32_t xuxian;        //   212 dashed line: 0 above, 1 below, 2 none
  std::int32_t jiaocuo;       //   216 staggered weld
  std::uint8_t bsec;          //   220 layer 2 in use (the dialog's flag)
  std::uint8_t bthird;        //   221 layer 3 in use
  std::uint8_t reserved1[2];  //   222
  hf_layer layers[3];         //   224, 4260, 8296: innermost first
  std::uint8_t reserved2[4];  // 12332
  double scale;               // 12336 the dialog's text height / 3.5
  double angle;               // 12344 carried, not drawn
  std::int32_t loc_plane;     // 12352 0 "X-Y", 1 "Y-Z", 2 "X-Z"; carried
  std::int32_t leader_side;   // 12356 0 left, 1 right
  std::int32_t id;            // 12360 the placed symbol instance; the PMI_INFO key
  std::uint8_t reserved3[4];  // 12364

  // Every byte 0, then the defaults: site flag, circle and tail on, tail text "weibu_text",
  // scale 1.0, and each layer as hf_layer::Init leaves it.
  hf_record();

  // The stored form is the memory image.
  static constexpr std::size_t kStoredSize = 12368;

  // A record read from stored bytes (outside input): exactly kStoredSize bytes are taken, then
  // Mend runs. False, with *out untouched, when fewer bytes are given.
  static bool FromStored(const void* bytes, std::size_t size, hf_record* out);
  // Makes a stored record safe to use: a NUL in the last byte of every text field, symbol
  // numbers outside their ranges read as none (base symbol -1, auxiliary symbol and
  // three-sided mark 0), and a tail kind, dashed line or leader side outside its choices, a scale
  // whose text height (scale x 3.5) the dialog cannot show or take (not finite, below 0.01 or
  // above 1e9) and an angle outside the dialog's -1 to 361 read as a new record's.
  void Mend();
};

// A text put into a record field: cut to 199 bytes on a character boundary, NUL-terminated.
void SetRecordText(char (&field)[200], const char* text);

static_assert(sizeof(hf_layer) == 4036);
static_assert(offsetof(hf_layer, down_left_text) == 200);
static_assert(offsetof(hf_layer, up_up_text1) == 600);
static_assert(offsetof(hf_layer, down_up_text1) == 1400);
static_assert(offsetof(hf_layer, up_right_text1) == 2200);
static_assert(offsetof(hf_layer, down_right_text3) == 3400);
static_assert(offsetof(hf_layer, up_base_sym) == 3600);
static_assert(offsetof(hf_layer, down_offset) == 3616);
static_assert(offsetof(hf_layer, sanmian_up) == 3624);
static_assert(offsetof(hf_layer, jiaocuo_up_text) == 3632);
static_assert(offsetof(hf_layer, jiaocuo_down_text) == 3832);
static_assert(offsetof(hf_layer, side) == 4032);

static_assert(sizeof(hf_record) == hf_record::kStoredSize);
static_assert(offsetof(hf_record, weibu_text) == 12);
static_assert(offsetof(hf_record, xuxian) == 212);
static_assert(offsetof(hf_record, bsec) == 220);
static_assert(offsetof(hf_record, layers) == 224);
static_assert(offsetof(hf_record, scale) == 12336);
static_assert(offsetof(hf_record, angle) == 12344);
static_assert(offsetof(hf_record, loc_plane) == 12352);
static_assert(offsetof(hf_record, leader_side) == 12356);
static_assert(offsetof(hf_record, id) == 12360);
static_assert(sizeof(float) == 4 && sizeof(double) == 8);
