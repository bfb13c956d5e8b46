// Dravik's general settings: the global settings object, read from global_configure.xml at
// start-up and written back (with pdf\pdf_conf.xml through Orsel) when the library is unloaded.
#pragma once

#include <vector>

#include "afx/cstring.h"
#include "pdfconf/pdf_conf.h"  // the PDF-merge record, one layout on both sides of Orsel
#include "settings/settings_file.h"

namespace sym_def {

// Balloon refit values; kept in the settings file only.
class pro_bom_pos_refit {
 public:
  int m_type = 0;
  double m_offset_x = 10.0;
  double m_offset_y = 10.0;
  double m_r = 100.0;

  static pro_bom_pos_refit m_pro_bom_pos_refit;
};

}  // namespace sym_def

struct height_configure {
  double scale = 1.0;
  CString caption = "3.2";
};

struct srf_mk_data_configure {
  int cr_str = 65280;
  int cr_line = 65280;
  double symbol_size = 3.5;
  double str_size = 5.0;
  double symbol_angle = 0.0;
  int leader_style = 0;
  double main_symbol_offset[2] = {0.0, 0.0};
  double right_bottom_sym_offset[2] = {0.0, 0.0};
  double top_str_offset[2] = {0.0, 0.0};
  double left_bottom_str_offset[2] = {0.0, 0.0};
  double right_top_str_up_offset[2] = {0.0, 0.0};
  double right_top_str_down_offset[2] = {0.0, 0.0};
};

struct geom_tor_configure {
  int m_style = 1;
  int m_leader_side = 0;
  int m_cr_line = 16711680;
  double m_scale = 1.0;
};

struct note_configure {
  int m_bauto_index = 1;
  int m_bauto_dot = 1;
  int m_cr = 16711680;
  int m_count_max = 50;
  int m_btitlecenter = 1;
};

struct center_line_configure {
  int line_style = 1;
  int cr = 16711680;
  double wide = 0.0;
  double offset_1 = 0.0;
  double offset_2 = 0.0;
  int m_nostop = 1;
  int m_divide_clockwise = 0;
};

struct dim_config {
  CString pre;
  CString post;
  int tor_style = 0;
  double up = 0.01;
  double low = -0.01;
  double val = 0.0;
  int choose_user_val = 0;
  CString user_val;
};

struct arrow_configure {
  int dir = 3;
  int text_pos = 0;
  double angle = 0.0;
  double scale = 1.0;
  CString caption = "arrow";
};

struct gc_hole_shaft_conf {
  CString hole_cur;
  int hole_style = 0;
  CString shaft_cur;
  int shaft_style = 0;
  CString basehole_cur;
  int basehole_style_showhole = 0;
  int basehole_style_showshaft = 0;
  CString baseshaft_cur;
  int baseshaft_style_showhole = 0;
  int baseshaft_style_showshaft = 0;
};

struct mdl_record_conf {
  int m_fit_style = 2;
  int m_open_folder = 1;
  int m_raster_depth = 1;
  int m_raster_type = 3;
  int m_dpi = 5;
  int m_named_rule = 0;
  int m_use_current_wk_dir = 1;
  CString m_output_dir = "c:\\";
  double w = 10.0;
  double h = 10.0;
};

// The settings object. Texts are carried whole, whatever their length.
struct global_configure {  // NOLINT(bugprone-reserved-identifier): __i0 is the compiler's index copying m_dim_config
  double m_ui_scale[2] = {1.0, 1.0};
  int m_ui_scale_type = 0;
  CString m_sym_font = "font";
  int m_bblad = 0;
  double m_scale = 1.0;
  int m_use_sys_color = 1;
  double m_bom_scale = 1.0;
  int m_gc_digital_number = 2;
  double m_offset_deta = 10.0;
  int m_offset_count = 1;
  int m_offset_linestyle = 1;
  double m_offset_scale = 1.0;
  int m_hole_mark_style = 0;
  double m_hole_mark_angle = 0.0;
  double m_hole_mark_r = -1.0;
  CString m_init_str;
  int m_codestyle = 0;
  double m_rato = 0.0;
  double m_sym_height = 0.0;
  height_configure m_height_configure;

  srf_mk_data_configure m_srf_mk_data_configure;
  geom_tor_configure m_geom_tor_configure;
  note_configure m_note_configure;
  center_line_configure m_center_line_configure;
  dim_config m_dim_config[2];
  arrow_configure m_arrow_configure;
  gc_hole_shaft_conf m_gc_hole_shaft_conf;
  pdf_configure m_pdf_configure;
  mdl_record_conf m_mdl_record_conf;

  global_configure() {
    m_dim_config[1].tor_style = 1;
    m_pdf_configure.m_output_path = "c:\\output.pdf";
  }
};

// The settings object, built with its defaults on first use (InitGlobalConfigure at load).
global_configure& GlobalConfigure();
#define g_global_configure (GlobalConfigure())

// Sets every default (the balloon refit values excepted: they are the library's data).
void InitGlobalConfigure();
// The start-up reader of global_configure.xml (then pdf\pdf_conf.xml through Orsel).
void ReadGlobalConfigure();
// True when the last ReadGlobalConfigure found and read the file (the files that are read only
// after it depend on this).
bool GlobalConfigureFileRead();
// Writes global_configure.xml, and pdf\pdf_conf.xml when this load read it (or found none).
void WriteGlobalConfigure();
// At unload: writes the settings when start-up read them (keeping an unreadable file as
// global_configure.xml.bak first), with no message box shown, then frees the object.
void SaveAndFreeGlobalConfigure();

// pdf\pdf_conf.xml through Orsel; the configuration path becomes the add-in folder's file. A
// file that start-up found unreadable is kept as pdf_conf.xml.bak before it is first written
// (not written when it cannot be moved aside). SavePdfConf writes under the file's lock; where
// that cannot be had it writes nothing and keeps the record's settings beside the file, told
// (KeepWithoutLock), and answers false.
bool LoadPdfConf();
bool SavePdfConf();

// The add-in folder + "global_configure.xml" / "~tmp.txt".
CString GlobalConfigurePath();
CString TempTextPath();

// The items of global_configure.xml: each attribute, of the root by its name, of a section within
// it (the two dim_config by their order).
inline constexpr SettingsItems kGlobalConfigureItems{"global_configure"};

// The items of pdf\pdf_conf.xml, as the record's text for the merge shows it: the output path, the
// paper and the continuous-paper flag each, and the sheet list as one item, since its files were
// exported together for one merge and a list made of two sessions' lists would be a job nobody
// asked for. The configuration path is always this folder's file, and margin and spacing are not
// carried.
inline constexpr SettingsItems kPdfConfItems{"pdf_configure", nullptr, false, "papers"};

// The global object's place in the add-in's ordered holder: defaults when built, the settings
// written when destroyed.
class GlobalConfigureLifetime {
 public:
  GlobalConfigureLifetime() { InitGlobalConfigure(); }
  ~GlobalConfigureLifetime() { SaveAndFreeGlobalConfigure(); }
  GlobalConfigureLifetime(const GlobalConfigureLifetime&) = delete;
  GlobalConfigureLifetime& operator=(const GlobalConfigureLifetime&) = delete;
};
