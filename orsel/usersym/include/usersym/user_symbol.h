// User symbols of Orsel's symbol library: the record, its .usf file, the "New" symbol, the DXF
// import and the result handed to the add-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "afx/cstring.h"
#include "win/types.h"

// 32 bytes, the same in memory, in .usf files and in UserSymbolResult.
struct UserSymbolLine {
  double x1;
  double y1;
  double x2;
  double y2;
};

// 40 bytes; angles in degrees, a full circle is 0 to 360.
struct UserSymbolArc {
  double cx;
  double cy;
  double start_angle;
  double end_angle;
  double radius;
};

// 1,032 bytes.
struct UserSymbolText {
  double x;
  double y;
  char text[500];  // GBK, NUL-terminated; a parameter name while use_param is set
  double height;
  bool replace;
  char value[500];  // replacement value, meaningful while replace is set
  bool use_param;
};

static_assert(sizeof(UserSymbolLine) == 32);
static_assert(sizeof(UserSymbolArc) == 40);
static_assert(sizeof(UserSymbolText) == 1032);
static_assert(offsetof(UserSymbolText, text) == 16);
static_assert(offsetof(UserSymbolText, height) == 520);
static_assert(offsetof(UserSymbolText, replace) == 528);
static_assert(offsetof(UserSymbolText, value) == 529);
static_assert(offsetof(UserSymbolText, use_param) == 1029);

class DrawingLibBinding;

// The symbol handed to the add-in: the add-in allocates it, Orsel fills it, the add-in reads and
// destroys it. Both sides use this one definition.
struct UserSymbolResult {
  std::vector<UserSymbolLine> m_lines;
  std::vector<UserSymbolArc> m_arcs;
  std::vector<UserSymbolText> m_texts;
  CString m_name;
  double m_scale = 1.0;
  std::int32_t m_placement = 0;
};

class UserSymbol {
 public:
  UserSymbol();

  // False, with the record unchanged, for a file that cannot be opened or is not a whole .usf.
  bool LoadUsf(const CString& path);
  bool SaveUsf(const CString& path);
  // The bytes of the .usf file SaveUsf writes.
  std::string UsfImage() const;
  // LoadUsf of the bytes of a file read from path: false, with the record unchanged, when they are
  // not a whole .usf.
  bool LoadUsfImage(std::string_view bytes, const CString& path);
  void ResetToNew();
  void RegenerateScript();
  bool ImportDxf(const CString& path, DrawingLibBinding& binding);
  double ComputeAspect();
  bool CopyOut(UserSymbolResult& result);

  std::vector<UserSymbolLine> m_lines;
  std::vector<UserSymbolArc> m_arcs;
  std::vector<UserSymbolText> m_texts;
  double m_scale;
  double m_reserved;
  double m_arrow_x;
  double m_arrow_y;
  std::int32_t m_border;
  char m_path[500];
  char m_name[500];
  char m_description[500];
  char m_script[10000];
  std::int32_t m_placement;  // 0 free, 1 single arrow, 2 multiple arrows
  double m_aspect;
};

// Sizes of the .usf layout.
constexpr std::size_t kUsfHeaderSize = 11547;
constexpr std::size_t kUsfEmptySize = kUsfHeaderSize + 3 * std::size_t{4};
