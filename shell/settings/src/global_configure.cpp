#include "settings/global_configure.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "binding/orsel_binding.h"
#include "binding/text_prompt.h"
#include "settings/settings_numbers.h"
#include "win/debug.h"
#include "win/file.h"
#include "win/path.h"
#include "xml/xml_doc.h"
#include "xml/xml_values.h"

sym_def::pro_bom_pos_refit sym_def::pro_bom_pos_refit::m_pro_bom_pos_refit;

namespace {

// ReadGlobalConfigure ran (start-up reached the settings), and what it found.
bool g_settings_read = false;
bool g_settings_file_unreadable = false;
bool g_settings_file_read = false;  // the last ReadGlobalConfigure found and read the file

// pdf\pdf_conf.xml: written at unload only when this load read it (or found none) and so holds
// what the file held.
enum class PdfConf { kNotRead, kRead, kUnreadable };
PdfConf g_pdf_conf = PdfConf::kNotRead;

// What this session read of the two files (or last wrote): they are written at unload only when
// that changes them. Both are first made by InitGlobalConfigure, while GlobalConfigureLifetime is
// built, so they are destroyed after it has written the files at unload.
SettingsFileState& MainFile() {
  static SettingsFileState state;
  return state;
}
SettingsFileState& PdfFile() {
  static SettingsFileState state;
  return state;
}

// The root's numbers that reach a drawing or a dialog's painting, outside their ranges as the
// file held them: written back while the defaults taken stand.
OutOfRangeTexts& Kept() {
  static OutOfRangeTexts kept;
  return kept;
}

// Their ranges: a symbol from a hundredth to a hundred times its size (m_scale); the weld
// dialog's painting from 0 to 100 times (m_ui_scale: points beyond would not fit the window's
// coordinates; a text that is no number reads as 0).
constexpr NumberRange kSymbolScaleRange{0.01, 100.0};
constexpr NumberRange kUiScaleRange{0.0, 100.0};

// What an empty or missing attribute does to the value it would set.
enum class Missing { Keep, Zero };

// Attribute reads of one element: the root by its record, a section as the current element.
class AttribReader {
 public:
  AttribReader(CXmlDoc& doc, int element) : doc_(doc), element_(element) {}

  void Int(const char* name, int& value, Missing missing) {
    CString text = Get(name);
    if (!text.IsEmpty() || missing == Missing::Zero) value = XmlToInt(text);
  }
  // A number that is not finite ("inf", "1e999", "nan") counts as missing.
  void Real(const char* name, double& value, Missing missing) {
    CString text = Get(name);
    const double read = XmlToReal(text);
    if (!std::isfinite(read)) text.Empty();
    if (!text.IsEmpty())
      value = read;
    else if (missing == Missing::Zero)
      value = 0;
  }
  void Text(const char* name, CString& value, Missing missing) {
    CString text = Get(name);
    if (!text.IsEmpty() || missing == Missing::Zero) value = text;
  }
  // A number with a range: outside it the value takes fallback and the text is kept (Kept()); an
  // empty or missing attribute keeps the value.
  void Ranged(const char* name, double& value, const NumberRange& range, double fallback) {
    Kept().Read(name, Get(name), range, fallback, &value);
  }

 private:
  CString Get(const char* name) { return element_ ? doc_.GetElementAttrib(element_, name) : doc_.GetAttrib(name); }

  CXmlDoc& doc_;
  int element_;  // 0: the current element
};

// Attribute writes of one element, in the order called.
class AttribWriter {
 public:
  AttribWriter(CXmlDoc& doc, int element) : doc_(doc), element_(element) {}
  void Int(const char* name, int v) { doc_.SetElementAttrib(element_, name, XmlIntText(v)); }
  void Colour(const char* name, int v) { doc_.SetElementAttrib(element_, name, XmlColourText(v)); }
  // A number that is not finite is left out: read back, the value keeps its default.
  void Real(const char* name, double v) {
    if (std::isfinite(v)) doc_.SetElementAttrib(element_, name, XmlRealText(v));
  }
  void Text(const char* name, const CString& v) { doc_.SetElementAttrib(element_, name, v); }
  // A number with a range: the text the file held while the default taken for it stands.
  void Ranged(const char* name, double v) {
    const CString kept = Kept().Text(name, v, CString());
    if (kept.IsEmpty())
      Real(name, v);
    else
      Text(name, kept);
  }

 private:
  CXmlDoc& doc_;
  int element_;
};

// ---- the records, each with its read and write -------------------------------------------------

void ReadRoot(AttribReader r, global_configure& g) {
  auto& refit = sym_def::pro_bom_pos_refit::m_pro_bom_pos_refit;
  const Missing k = Missing::Keep;
  const global_configure defaults;
  r.Int("m_ui_scale_type", g.m_ui_scale_type, k);
  r.Ranged("m_ui_scale[0]", g.m_ui_scale[0], kUiScaleRange, defaults.m_ui_scale[0]);
  r.Ranged("m_ui_scale[1]", g.m_ui_scale[1], kUiScaleRange, defaults.m_ui_scale[1]);
  r.Int("m_bblad", g.m_bblad, k);
  r.Ranged("m_scale", g.m_scale, kSymbolScaleRange, defaults.m_scale);
  r.Int("m_gc_digital_number", g.m_gc_digital_number, k);
  r.Int("m_use_sys_color", g.m_use_sys_color, k);
  r.Text("m_sym_font", g.m_sym_font, k);
  r.Real("m_height_configure.scale", g.m_height_configure.scale, k);
  r.Text("m_height_configure.caption", g.m_height_configure.caption, k);
  r.Real("m_bom_scale", g.m_bom_scale, k);
  r.Int("m_codestyle", g.m_codestyle, k);
  r.Real("m_rato", g.m_rato, k);
  r.Real("m_sym_height", g.m_sym_height, k);
  r.Text("m_init_str", g.m_init_str, k);
  r.Real("m_offset_deta", g.m_offset_deta, k);
  r.Int("m_offset_count", g.m_offset_count, k);
  r.Int("m_offset_linestyle", g.m_offset_linestyle, k);
  r.Real("m_offset_scale", g.m_offset_scale, k);
  r.Int("m_hole_mark_style", g.m_hole_mark_style, k);
  r.Real("m_hole_mark_angle", g.m_hole_mark_angle, k);
  r.Real("m_hole_mark_r", g.m_hole_mark_r, k);
  r.Int("sym_def::pro_bom_pos_refit::m_pro_bom_pos_refit.m_type", refit.m_type, k);
  r.Real("sym_def::pro_bom_pos_refit::m_pro_bom_pos_refit.m_offset_x", refit.m_offset_x, k);
  r.Real("sym_def::pro_bom_pos_refit::m_pro_bom_pos_refit.m_offset_y", refit.m_offset_y, k);
  r.Real("sym_def::pro_bom_pos_refit::m_pro_bom_pos_refit.m_r", refit.m_r, k);
}

void WriteRoot(AttribWriter w, const global_configure& g) {
  const auto& refit = sym_def::pro_bom_pos_refit::m_pro_bom_pos_refit;
  w.Int("m_ui_scale_type", g.m_ui_scale_type);
  w.Ranged("m_ui_scale[0]", g.m_ui_scale[0]);
  w.Ranged("m_ui_scale[1]", g.m_ui_scale[1]);
  w.Int("m_bblad", g.m_bblad);
  w.Ranged("m_scale", g.m_scale);
  w.Int("m_gc_digital_number", g.m_gc_digital_number);
  w.Int("m_use_sys_color", g.m_use_sys_color);
  w.Text("m_sym_font", g.m_sym_font);
  w.Real("m_height_configure.scale", g.m_height_configure.scale);
  w.Text("m_height_configure.caption", g.m_height_configure.caption);
  w.Real("m_bom_scale", g.m_bom_scale);
  w.Int("m_codestyle", g.m_codestyle);
  w.Real("m_rato", g.m_rato);
  w.Real("m_sym_height", g.m_sym_height);
  w.Text("m_init_str", g.m_init_str);
  w.Real("m_offset_deta", g.m_offset_deta);
  w.Int("m_offset_count", g.m_offset_count);
  w.Int("m_offset_linestyle", g.m_offset_linestyle);
  w.Real("m_offset_scale", g.m_offset_scale);
  w.Int("m_hole_mark_style", g.m_hole_mark_style);
  w.Real("m_hole_mark_angle", g.m_hole_mark_angle);
  w.Real("m_hole_mark_r", g.m_hole_mark_r);
  w.Int("sym_def::pro_bom_pos_refit::m_pro_bom_pos_refit.m_type", refit.m_type);
  w.Real("sym_def::pro_bom_pos_refit::m_pro_bom_pos_refit.m_offset_x", refit.m_offset_x);
  w.Real("sym_def::pro_bom_pos_refit::m_pro_bom_pos_refit.m_offset_y", refit.m_offset_y);
  w.Real("sym_def::pro_bom_pos_refit::m_pro_bom_pos_refit.m_r", refit.m_r);
}

// Each section: its element name, and one list of fields serving both directions.
template <typename IO, typename Rec>
void SrfMkData(IO& io, Rec& s) {
  const Missing z = Missing::Zero;
  io.Colour("cr_str", s.cr_str, z);
  io.Colour("cr_line", s.cr_line, z);
  io.Int("leader_style", s.leader_style, z);
  io.Real("symbol_size", s.symbol_size, z);
  io.Real("str_size", s.str_size, z);
  io.Real("symbol_angle", s.symbol_angle, z);
  io.Real("main_symbol_offset[0]", s.main_symbol_offset[0], z);
  io.Real("main_symbol_offset[1]", s.main_symbol_offset[1], z);
  io.Real("top_str_offset[0]", s.top_str_offset[0], z);
  io.Real("top_str_offset[1]", s.top_str_offset[1], z);
  io.Real("left_bottom_str_offset[0]", s.left_bottom_str_offset[0], z);
  io.Real("left_bottom_str_offset[1]", s.left_bottom_str_offset[1], z);
  io.Real("right_bottom_sym_offset[0]", s.right_bottom_sym_offset[0], z);
  io.Real("right_bottom_sym_offset[1]", s.right_bottom_sym_offset[1], z);
  io.Real("right_top_str_up_offset[0]", s.right_top_str_up_offset[0], z);
  io.Real("right_top_str_up_offset[1]", s.right_top_str_up_offset[1], z);
  io.Real("right_top_str_down_offset[0]", s.right_top_str_down_offset[0], z);
  io.Real("right_top_str_down_offset[1]", s.right_top_str_down_offset[1], z);
}

template <typename IO, typename Rec>
void GeomTor(IO& io, Rec& s) {
  io.Int("m_style", s.m_style, Missing::Zero);
  io.Int("m_leader_side", s.m_leader_side, Missing::Keep);
  io.Colour("m_cr_line", s.m_cr_line, Missing::Zero);
  io.Real("m_scale", s.m_scale, Missing::Keep);
}

template <typename IO, typename Rec>
void Note(IO& io, Rec& s) {
  const Missing k = Missing::Keep;
  io.Int("m_bauto_index", s.m_bauto_index, k);
  io.Int("m_btitlecenter", s.m_btitlecenter, k);
  io.Int("m_count_max", s.m_count_max, k);
  io.Int("m_bauto_dot", s.m_bauto_dot, k);
  io.Colour("m_cr", s.m_cr, k);
}

template <typename IO, typename Rec>
void CenterLine(IO& io, Rec& s) {
  const Missing k = Missing::Keep;
  io.Real("wide", s.wide, k);
  io.Int("line_style", s.line_style, k);
  io.Int("m_divide_clockwise", s.m_divide_clockwise, k);
  io.Int("m_nostop", s.m_nostop, k);
  io.Real("offset_1", s.offset_1, k);
  io.Real("offset_2", s.offset_2, k);
  io.Colour("cr", s.cr, k);
}

template <typename IO, typename Rec>
void DimConfig(IO& io, Rec& s) {
  const Missing z = Missing::Zero;
  io.Text("user_val", s.user_val, z);
  io.Text("pre", s.pre, z);
  io.Text("post", s.post, z);
  io.Int("tor_style", s.tor_style, z);
  io.Real("up", s.up, z);
  io.Real("low", s.low, z);
  io.Real("val", s.val, z);
  io.Int("choose_user_val", s.choose_user_val, z);
}

template <typename IO, typename Rec>
void Arrow(IO& io, Rec& s) {
  const Missing k = Missing::Keep;
  io.Text("caption", s.caption, k);
  io.Int("dir", s.dir, k);
  io.Int("text_pos", s.text_pos, k);
  io.Real("angle", s.angle, k);
  io.Real("scale", s.scale, k);
}

template <typename IO, typename Rec>
void GcHoleShaft(IO& io, Rec& s) {
  const Missing k = Missing::Keep;
  io.Int("hole_style", s.hole_style, k);
  io.Text("hole_cur", s.hole_cur, k);
  io.Int("baseshaft_style_showhole", s.baseshaft_style_showhole, k);
  io.Int("baseshaft_style_showshaft", s.baseshaft_style_showshaft, k);
  io.Text("baseshaft_cur", s.baseshaft_cur, k);
  io.Int("shaft_style", s.shaft_style, k);
  io.Text("shaft_cur", s.shaft_cur, k);
  io.Int("basehole_style_showhole", s.basehole_style_showhole, k);
  io.Int("basehole_style_showshaft", s.basehole_style_showshaft, k);
  io.Text("basehole_cur", s.basehole_cur, k);
}

template <typename IO, typename Rec>
void MdlRecord(IO& io, Rec& s) {
  const Missing k = Missing::Keep;
  io.Int("m_fit_style", s.m_fit_style, k);
  io.Int("m_open_folder", s.m_open_folder, k);
  io.Int("m_raster_depth", s.m_raster_depth, k);
  io.Int("m_raster_type", s.m_raster_type, k);
  io.Int("m_dpi", s.m_dpi, k);
  io.Int("m_use_current_wk_dir", s.m_use_current_wk_dir, k);
  io.Text("m_output_dir", s.m_output_dir, k);
  io.Int("m_named_rule", s.m_named_rule, k);
  io.Real("w", s.w, k);
  io.Real("h", s.h, k);
}

// The field lists above, driven for reading ...
struct SectionReader {
  AttribReader r;
  void Int(const char* n, int& v, Missing m) { r.Int(n, v, m); }
  void Colour(const char* n, int& v, Missing m) { r.Int(n, v, m); }
  void Real(const char* n, double& v, Missing m) { r.Real(n, v, m); }
  void Text(const char* n, CString& v, Missing m) { r.Text(n, v, m); }
};

// ... and for writing.
struct SectionWriter {
  AttribWriter w;
  void Int(const char* n, const int& v, Missing) { w.Int(n, v); }
  void Colour(const char* n, const int& v, Missing) { w.Colour(n, v); }
  void Real(const char* n, const double& v, Missing) { w.Real(n, v); }
  void Text(const char* n, const CString& v, Missing) { w.Text(n, v); }
};

// The sections in file order.
template <typename Visit>
void ForEachSection(global_configure& g, Visit visit) {
  visit("srf_mk_data_configure", [&](auto& io) { SrfMkData(io, g.m_srf_mk_data_configure); });
  visit("geom_tor_configure", [&](auto& io) { GeomTor(io, g.m_geom_tor_configure); });
  visit("note_configure", [&](auto& io) { Note(io, g.m_note_configure); });
  visit("center_line_configure", [&](auto& io) { CenterLine(io, g.m_center_line_configure); });
  visit("dim_config", [&](auto& io) { DimConfig(io, g.m_dim_config[0]); });
  visit("dim_config", [&](auto& io) { DimConfig(io, g.m_dim_config[1]); });
  visit("arrow_configure", [&](auto& io) { Arrow(io, g.m_arrow_configure); });
  visit("gc_hole_shaft_conf", [&](auto& io) { GcHoleShaft(io, g.m_gc_hole_shaft_conf); });
  visit("mdl_record_conf", [&](auto& io) { MdlRecord(io, g.m_mdl_record_conf); });
}

CString PdfConfPath() { return GetTextFolder() + "pdf\\pdf_conf.xml"; }

// The fields of the PDF-merge record that Orsel writes, as the items of the file: what this
// session would have the file hold (its configuration path is always the add-in folder's file).
std::string PdfConfText(const pdf_configure& p) {
  CXmlDoc doc;
  doc.AddElement("pdf_configure", 0);
  doc.SetAttrib("m_output_path", p.m_output_path);
  doc.SetAttrib("m_paper_size", p.m_paper_size);
  doc.SetAttrib("m_bPaperExtend", XmlIntText(p.m_bPaperExtend));
  doc.AddElement("papers", CXmlDoc::XML_CHILD);
  doc.EnterElement();
  doc.SetAttrib("paper_size", XmlIntText(static_cast<int>(p.m_file_paths.size())));
  CString name;
  for (std::size_t i = 0; i < p.m_file_paths.size(); ++i) {
    name.Format("file_path%d", static_cast<int>(i));
    doc.SetAttrib(name, p.m_file_paths[i]);
  }
  doc.LeaveElement();
  const CString& text = doc.m_doc_text;
  return std::string(static_cast<const char*>(text), static_cast<std::size_t>(text.GetLength()));
}

// The record's fields from such a text (a merge of two sessions'), read as Orsel reads its file.
void PdfConfFromText(const std::string& text, pdf_configure& p) {
  CXmlDoc doc;
  doc.m_doc_text = CString(text.data(), static_cast<int>(text.size()));
  if (!doc.ParseDocument()) return;
  const int root = doc.FindNamedElement(0, 0, "pdf_configure");
  if (!doc.SetCurrentElement(root)) return;
  p.m_output_path = doc.GetElementAttrib(root, "m_output_path");
  p.m_paper_size = doc.GetElementAttrib(root, "m_paper_size");
  p.m_bPaperExtend = XmlToInt(doc.GetElementAttrib(root, "m_bPaperExtend"));
  p.m_file_paths.clear();
  const int papers = doc.FindNamedElement(root, 0, "papers");
  if (!papers) return;
  // As many files as the count says, a missing one empty; no more than the element's attributes
  // (the list came from a file another program may have written).
  const int count = XmlToInt(doc.GetElementAttrib(papers, "paper_size"));
  const int held = static_cast<int>(doc.GetElementAttribs(papers).size());
  CString name;
  for (int i = 0; i < count && i < held; ++i) {
    name.Format("file_path%d", i);
    p.m_file_paths.push_back(doc.GetElementAttrib(papers, name));
  }
}

// The text WriteGlobalConfigure writes for the settings in force.
std::string GlobalConfigureText() {
  global_configure& g = GlobalConfigure();
  CXmlDoc doc;
  doc.AddElement("global_configure", 0);
  WriteRoot(AttribWriter(doc, doc.GetCurrentElement()), g);
  ForEachSection(g, [&](const char* name, auto fields) {
    doc.AddElement(name, CXmlDoc::XML_CHILD);
    doc.EnterElement();
    SectionWriter writer{AttribWriter(doc, doc.GetCurrentElement())};
    fields(writer);
    doc.LeaveElement();
  });
  const CString& text = doc.m_doc_text;
  return std::string(static_cast<const char*>(text), static_cast<std::size_t>(text.GetLength()));
}

// Whether the file is an XML document with the named top element.
bool HasTopElement(const CString& path, const char* name) {
  CXmlDoc doc;
  return CXmlDoc::LoadFileToString(path, doc.m_doc_text, doc.m_result, doc.m_doc_flags) && doc.ParseDocument() &&
         doc.FindNamedElement(0, 0, name) != 0;
}

// The PDF-merge settings at start-up, once the main file was read. A file that is there but is no
// PDF-merge document is kept as .bak when the settings are next written.
void ReadPdfConfAtStartUp() {
  const CString path = PdfConfPath();
  if (LoadPdfConf() || _access(path, 0) != 0) {
    g_pdf_conf = PdfConf::kRead;
  } else if (!HasTopElement(path, "pdf_configure")) {
    g_pdf_conf = PdfConf::kUnreadable;
    TellFileSetAside("pdf\\pdf_conf.xml", BackupPath(path));
  }
  PdfFile().ReadFrom(path, PdfConfText(GlobalConfigure().m_pdf_configure));
}

// Orsel writes the record as pdf\pdf_conf.xml, which is set aside first when unreadable.
bool WritePdfConf() {
  pdf_configure& p = GlobalConfigure().m_pdf_configure;
  p.m_configure_path = PdfConfPath();
  if (g_pdf_conf == PdfConf::kUnreadable) {
    if (_access(p.m_configure_path, 0) == 0 && !KeepAsBackup(p.m_configure_path)) {
      OutputDebugStringA("pdf_conf.xml: backup failed, file not written");
      return false;
    }
    g_pdf_conf = PdfConf::kRead;
  }
  if (!CallPdfConfWrite(p.m_output_path, p.m_file_paths, p.m_paper_size, p.m_bPaperExtend, p.m_configure_path))
    return false;
  PdfFile().ReadFrom(p.m_configure_path, PdfConfText(p));
  return true;
}

}  // namespace

global_configure& GlobalConfigure() {
  static global_configure settings;
  return settings;
}

CString GlobalConfigurePath() { return GetTextFolder() + "global_configure.xml"; }
CString TempTextPath() { return GetTextFolder() + "~tmp.txt"; }

void InitGlobalConfigure() {
  GlobalConfigure() = global_configure();
  Kept().Clear();
  g_settings_read = false;
  g_settings_file_unreadable = false;
  g_settings_file_read = false;
  g_pdf_conf = PdfConf::kNotRead;
  MainFile().Forget();
  PdfFile().Forget();
}

void ReadGlobalConfigure() {
  Kept().Clear();
  g_settings_read = true;
  g_settings_file_unreadable = false;
  g_settings_file_read = false;
  global_configure& g = GlobalConfigure();
  CString path = GlobalConfigurePath();
  if (_access(path, 0) != 0) {
    MainFile().Read(nullptr, GlobalConfigureText());
    return;
  }

  CXmlDoc doc;
  // A file that is there but is no settings document: defaults, and the file is set aside when
  // the settings are written.
  auto unreadable = [&] {
    g_settings_file_unreadable = true;
    TellFileSetAside("global_configure.xml", BackupPath(path));
    MainFile().Read(&static_cast<const CString&>(doc.m_doc_text), GlobalConfigureText());
  };
  if (!CXmlDoc::LoadFileToString(path, doc.m_doc_text, doc.m_result, doc.m_doc_flags) || !doc.ParseDocument()) {
    OutputDebugStringA("Geom_Toler_data:open xlm file failed");
    unreadable();
    return;
  }
  int root = doc.FindNamedElement(0, 0, "global_configure");
  if (root == 0) {
    OutputDebugStringA("cant find elem 'Geom_Tolerancing' ");
    unreadable();
    return;
  }
  doc.SetCurrentElement(root);
  ReadRoot(AttribReader(doc, root), g);
  // Each section is looked for after the last one found.
  ForEachSection(g, [&](const char* name, auto fields) {
    if (!doc.FindChildElement(name)) return;
    doc.EnterElement();
    SectionReader reader{AttribReader(doc, 0)};
    fields(reader);
    doc.LeaveElement();
  });
  g_settings_file_read = true;
  MainFile().Read(&static_cast<const CString&>(doc.m_doc_text), GlobalConfigureText());
  ReadPdfConfAtStartUp();
}

bool GlobalConfigureFileRead() { return g_settings_file_read; }

void WriteGlobalConfigure() {
  const CString path = GlobalConfigurePath();
  const std::string text = GlobalConfigureText();
  WriteSettingsFile(MainFile(), path, "global_configure.xml", text, g_settings_file_unreadable, kGlobalConfigureItems);
  if (g_pdf_conf == PdfConf::kNotRead) return;
  // Written through Orsel: the record takes what the plan says the file gets.
  pdf_configure& p = GlobalConfigure().m_pdf_configure;
  const auto plan = [&] {
    return PdfFile().Plan(PdfConfPath(), PdfConfText(p), kPdfConfItems, g_pdf_conf == PdfConf::kUnreadable);
  };
  if (!plan().write) return;
  // Planned again under the file's lock, held until Orsel has written it.
  const win::FileLock lock(PdfConfPath());
  const SettingsWrite w = plan();
  if (!w.write) return;
  if (!lock.held()) {
    KeepPlannedWithoutLock("pdf\\pdf_conf.xml", PdfConfPath(), w, lock);
    return;
  }
  if (w.merged) PdfConfFromText(w.text, p);
  // Set aside only what cannot be read now: a file another session wrote since is kept.
  g_pdf_conf = w.set_aside ? PdfConf::kUnreadable : PdfConf::kRead;
  const CString backup = BackupPath(PdfConfPath());
  const std::size_t failed_before = win::FailedWriteCount();
  bool saved = false;
  {
    // Values this session did not change are lost by no failure: traced, not told.
    std::optional<win::WritesThatLoseNothing> quiet;
    if (w.nothing_lost) quiet.emplace();
    saved = WritePdfConf();  // under the lock taken above
  }
  if (!saved) {
    if (w.nothing_lost)
      OutputDebugStringA("pdf\\pdf_conf.xml: not written, nothing lost");
    else
      TellWriteFailed("pdf\\pdf_conf.xml", FailedWriteReason(failed_before).c_str());
    return;
  }
  if (w.damaged) TellDamagedFileSetAside("pdf\\pdf_conf.xml", backup);
  TellBothChanged("pdf\\pdf_conf.xml", w.both_changed);
}

void SaveAndFreeGlobalConfigure() {
  if (g_settings_read) {
    SetBindingMessagesAsTraces(true);
    WriteGlobalConfigure();
    SetBindingMessagesAsTraces(false);
  }
  InitGlobalConfigure();
}

bool LoadPdfConf() {
  pdf_configure& p = GlobalConfigure().m_pdf_configure;
  p.m_configure_path = PdfConfPath();
  if (!CallPdfConfRead(&p.m_output_path, &p.m_file_paths, &p.m_paper_size, &p.m_bPaperExtend, &p.m_configure_path))
    return false;
  if (g_pdf_conf != PdfConf::kUnreadable) g_pdf_conf = PdfConf::kRead;
  PdfFile().ReadFrom(PdfConfPath(), PdfConfText(p));
  return true;
}

bool SavePdfConf() {
  const win::FileLock lock(PdfConfPath());
  if (!lock.held()) {
    KeepWithoutLock("pdf\\pdf_conf.xml", PdfConfPath(), PdfConfText(GlobalConfigure().m_pdf_configure), false, lock);
    return false;
  }
  return WritePdfConf();
}
