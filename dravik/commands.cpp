// The command table of Dravik, its registration, the command actions and SystemCmd.
#include <vector>

#include "balloons/balloon_align.h"
#include "binding/orsel_binding.h"
#include "bomdialogs/dlg_bom.h"
#include "checks/dim_check.h"
#include "checks/param_clean.h"
#include "dlg_key_map.h"
#include "binding/text_prompt.h"
#include "dravik.h"
#include "overlay/direct_screen.h"
#include "pdfmerge/dlg_pdf_merge.h"
#include "selection_tools.h"
#include "settings/global_configure.h"
#include "shell_ui/dlg_more.h"
#include "shell_ui/dlg_process.h"
#include "symbols/datum_symbol.h"
#include "symbols/user_symbols.h"
#include "usersym/user_symbol.h"
#include "weld_dialog/ug_config_dlg.h"
#include "win/debug.h"

namespace {

// The same file name that user_initialize gives ProMenubarMenuAdd for the QUILLBAR menu.
constexpr const wchar_t* kMenuFile = L"Velkorn_menu.txt";

void Refresh() { ProWindowRefresh(-1); }

// Refreshes right after posting, so the text shows while the command goes on, as before the mouse
// pick in FormatBarCode.
void ShowStatus(const char* text) {
  DisplayUserMessage(text);
  Refresh();
}

// Used after the alignment setters so the current drawing's draft is regenerated with the new
// alignment.
void RegenerateCurrent() {
  ProMdl mdl = nullptr;
  ProMdlCurrentGet(&mdl);
  ProDwgDraftRegenerate(mdl);
}

// Returns -1 without opening any dialog when the current model is not a drawing.
int UserBomSort() {
  if (!CheckCurrentIsDrawing()) return -1;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  OpenBomManagerDialog();
  ClearSymbolPreviewList();
  ShowStatus("单层形位公差标注");
  return 0;
}

int BomPtc() {
  if (!CheckCurrentIsDrawing()) return -1;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  OpenBomMergeDialog();
  ClearSymbolPreviewList();
  ShowStatus("bom排序");
  return 0;
}

int UserBomAlignH() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  sym_def::pro_untity_note_replace::SetInstHorAlgin();
  RegenerateCurrent();
  return 0;
}

int UserBomAlignV() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  sym_def::pro_untity_note_replace::SetInstVerAlgin();
  RegenerateCurrent();
  return 0;
}

int UserPdfMerge() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  OpenPdfMergeDialog();
  return 1;
}

int UserMdlRecord() {
  SelectReverse();
  return 1;
}

int JobNewWeld() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!CheckCurrentIsDrawing()) return -1;
  OpenWeldDialog();
  ClearSymbolPreviewList();
  ShowStatus("焊缝标注");
  return 0;
}

int UserSym() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  UserSymbolResult result;
  // A symbol is placed only when the manager reports a choice in result; 0 is returned either way.
  if (CallSymbolManager(&result)) PlaceUserSymbol(result);
  return 0;
}

// Returns 1 when a datum symbol was placed, else 0.
int Base() { return PlaceDatumSymbol() ? 1 : 0; }

// The bar code the user chose, placed where the user clicks. Only a bar code that was placed is
// reported as made.
int FormatBarCode() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  std::vector<int> colours, widths;
  global_configure& settings = g_global_configure;
  // The dialog writes ratio, height, initial text and style straight into the global settings, so
  // the user's choices stay there for the next call; a false answer returns 0 before any point is
  // picked.
  if (!CallFormatBarCode(&colours, &widths, &settings.m_rato, &settings.m_sym_height, &settings.m_init_str,
                         &settings.m_codestyle))
    return 0;
  ProgressDialog().Ensure();
  ShowStatus("选择放置点：");
  int button = 0;
  KitPoint3d point = {0, 0, 0};
  // Any pick error or a button other than 1 ends the command without creating a bar code.
  if (ProMousePickGet(8191, &button, point) != PRO_TK_NO_ERROR || button != 1) return 0;
  ShowStatus("创建条形码....");
  ProMdl drawing = nullptr;
  ProMdlCurrentGet(&drawing);
  sym_def::user_center_line_barcode barcode;
  barcode.m_colours.assign(colours.begin(), colours.end());
  barcode.m_widths.assign(widths.begin(), widths.end());
  // Width factor and height come from the settings the dialog just filled.
  barcode.m_width_factor = settings.m_rato;
  barcode.m_height = settings.m_sym_height;
  for (int k = 0; k < 3; ++k) barcode.m_pick_point[k] = point[k];
  if (barcode._create(drawing)) ShowStatus("生成条形码成功");
  // Returns 0 on every path, whether or not a bar code was made.
  return 0;
}

// Does nothing and reports 1.
int UserBomAutoplace() { return 1; }

int UserMapKey() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CDlgKeyMap editor;
  editor.DoModal();
  return 0;
}

int UserParamClean() {
  // Emptied first so the list shows only this run's result: the line from DeleteAllParameters, or
  // the failure text when there is no current model or the deletion fails.
  StatusLines().RemoveAll();
  ProMdl mdl = nullptr;
  CString line;
  if (ProMdlCurrentGet(&mdl) == PRO_TK_NO_ERROR && DeleteAllParameters(mdl, &line))
    StatusLines().Add(line);
  else
    StatusLines().Add("无法删除模型参数");
  Refresh();
  return 1;
}

int UserDimCheck() {
  StatusLines().RemoveAll();
  CString line;
  // When FindOverriddenDimensions returns false the list stays empty.
  if (FindOverriddenDimensions(&line)) StatusLines().Add(line);
  Refresh();
  return 1;
}

int AboutAuthor() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CDlgMore about;
  about.DoModal();
  return 0;
}

}  // namespace

// Each row's sixth field names the command of the row before it, with the first row's empty and
// ABOUT_AUTHOR naming USER_MAP_KEY; BOM_PTC and ABOUT_AUTHOR have no access function, and USER_SYM
// alone has a help key ending in _HELP.
const CommandRow kCommandTable[15] = {
    {"QUILLBAR", "USER_BOM_SORT", "-USER_BOM_SORT", "-USER_BOM_SORT", 0, "", "bom_sort.png", UserBomSort,
     AccessDrawing},
    {"QUILLBAR", "USER_BOM_ALIGN_H", "-USER_BOM_ALIGN_H", "-USER_BOM_ALIGN_H", 0, "USER_BOM_SORT", "bom_align_h.png",
     UserBomAlignH, AccessDrawing},
    {"QUILLBAR", "USER_BOM_ALIGN_V", "-USER_BOM_ALIGN_V", "-USER_BOM_ALIGN_V", 0, "USER_BOM_ALIGN_H", "bom_align_v.png",
     UserBomAlignV, AccessDrawing},
    {"QUILLBAR", "USER_PDF_MERGE", "-USER_PDF_MERGE", "-USER_PDF_MERGE", 0, "USER_BOM_ALIGN_V", "pdf_merge.png",
     UserPdfMerge, AccessDrawing},
    {"QUILLBAR", "USER_MDL_RECORD", "-USER_MDL_RECORD", "-USER_MDL_RECORD", 0, "USER_PDF_MERGE", "mdl_record.png",
     UserMdlRecord, AccessPartOrAsm},
    {"QUILLBAR", "JOB_NEW_WELD", "-JOB_NEW_WELD", "-JOB_NEW_WELD", 0, "USER_MDL_RECORD", "weld.png", JobNewWeld,
     AccessDrawing},
    {"QUILLBAR", "BOM_PTC", "-BOM_PTC", "-BOM_PTC", 0, "JOB_NEW_WELD", "bom_ptc.png", BomPtc, nullptr},
    {"QUILLBAR", "USER_SYM", "-USER_SYM", "-USER_SYM_HELP", 0, "BOM_PTC", "user_sym.png", UserSym, AccessDrawing},
    {"QUILLBAR", "BASE", "-BASE", "-BASE", 0, "USER_SYM", "BASE.png", Base, AccessDrawing},
    {"QUILLBAR", "FormatBarCode", "-FormatBarCode", "-FormatBarCode", 0, "BASE", "barcode.png", FormatBarCode,
     AccessDrawing},
    {"QUILLBAR", "USER_BOM_AUTOPLACE", "-USER_BOM_AUTOPLACE", "-USER_BOM_AUTOPLACE", 0, "FormatBarCode",
     "auto_place.png", UserBomAutoplace, AccessDrawing},
    {"QUILLBAR", "USER_MAP_KEY", "-USER_MAP_KEY", "-USER_MAP_KEY", 0, "USER_BOM_AUTOPLACE", "map_key.png", UserMapKey,
     AccessAnyModel},
    {"QUILLBAR", "USER_PARAM_CLEAN", "-USER_PARAM_CLEAN", "-USER_PARAM_CLEAN", 0, "USER_MAP_KEY", "clean_param.png",
     UserParamClean, AccessAnyModel},
    {"QUILLBAR", "USER_DIM_CHECK", "-USER_DIM_CHECK", "-USER_DIM_CHECK", 0, "USER_PARAM_CLEAN", "check_dim.png",
     UserDimCheck, AccessDrawing},
    {"QUILLBAR", "ABOUT_AUTHOR", "-ABOUT_AUTHOR", "-ABOUT_AUTHOR", 0, "USER_MAP_KEY", "about.png", AboutAuthor,
     nullptr},
};

// 15 matches the table's declared size, which the compiler enforces against extra rows; a shorter
// initializer list would leave zero-filled rows within the 15.
void RegisterCommands() { RegisterCommandRows(kCommandTable, 15, kMenuFile); }

// NOLINTNEXTLINE(performance-unnecessary-value-param): the key map's dispatcher takes the text by value
bool SystemCmd(CString text) {
  // Logs every text handed in, matched or not.
  OutputDebugStringA("SystemCmd:" + text);
  struct Keyword {
    const char* text;
    void (*run)();
  };
  // Built once; capture-less lambdas convert to the plain function pointers the entries hold.
  static const Keyword keywords[] = {{"[反选]", [] { SelectReverse(); }},
                                     {"[反选隐藏]", [] { SelectReverseHide(); }},
                                     {"[选取父对象]", [] { SelectParent(); }},
                                     {"[选取子对象]", [] { SelectChildren(); }}};
  // Substring search in array order: the first keyword found anywhere in the text runs and ends
  // the call, so "x[选取父对象]y" runs SelectParent alone.
  for (const Keyword& k : keywords) {
    if (text.Find(k.text) >= 0) {
      OutputDebugStringA(k.text);
      k.run();
      return true;
    }
  }
  // False when none of the four keywords occurs in the text.
  return false;
}
