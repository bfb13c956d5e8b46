// The command table of Dravik, its registration, the command actions and SystemCmd.
#include "dlg_key_map.h"
#include "binding/text_prompt.h"
#include "dravik.h"
#include "pdfmerge/dlg_pdf_merge.h"
#include "shell_ui/dlg_more.h"
#include "symbols/datum_symbol.h"
#include "weld_dialog/ug_config_dlg.h"
#include "win/debug.h"

namespace {

// The same message file serves the menu buttons and the command designations in RegisterCommands.
constexpr const wchar_t* kMenuFile = L"Velkorn_menu.txt";

void Refresh() { ProWindowRefresh(-1); }

// The refresh makes the new message line show at once.
void ShowStatus(const char* text) {
  DisplayUserMessage(text);
  Refresh();
}

// Neither call's status is checked.
void RegenerateCurrent() {
  ProMdl mdl = nullptr;
  ProMdlCurrentGet(&mdl);
  ProDwgDraftRegenerate(mdl);
}

// The drawing check, and its message box, runs before the module state is switched; without a
// drawing the command answers -1.
int UserBomSort() {
  if (!CheckCurrentIsDrawing()) return -1;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The usage note and the balloon sorting dialog come with the balloon tools.
  pending::ClearSymbolPreviewList();
  ShowStatus("单层形位公差标注");
  return 0;
}

int BomPtc() {
  if (!CheckCurrentIsDrawing()) return -1;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The usage note and the BOM-balloon dialog come with the balloon tools.
  pending::ClearSymbolPreviewList();
  ShowStatus("bom排序");
  return 0;
}

// Regeneration follows the alignment so that moved items are redrawn; there is no drawing check
// here, and the table restricts the command to drawings through AccessDrawing.
int UserBomAlignH() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  pending::SetInstHorAlgin();
  RegenerateCurrent();
  return 0;
}

int UserBomAlignV() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  pending::SetInstVerAlgin();
  RegenerateCurrent();
  return 0;
}

int UserPdfMerge() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  OpenPdfMergeDialog();
  return 1;
}

// Runs the same selection step as the keyword handled by SystemCmd.
int UserMdlRecord() {
  pending::SelectReverse();
  return 1;
}

// Here the module state is switched before the drawing check, so the warning box runs under this
// module's state.
int JobNewWeld() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!CheckCurrentIsDrawing()) return -1;
  OpenWeldDialog();
  pending::ClearSymbolPreviewList();
  ShowStatus("焊缝标注");
  return 0;
}

int UserSym() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Bound to Orsel's SymbolManager with the configuration library.
  return 0;
}

// The answer is 1 when the datum symbol was placed, else 0.
int Base() { return PlaceDatumSymbol() ? 1 : 0; }

int FormatBarCode() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Bound to Orsel's FormatBarCode with the configuration library; without it the command stops.
  // Once the export answers true, the command makes its progress dialog: ProgressDialog().Ensure().
  return 0;
}

// Answers 1 without any other work.
int UserBomAutoplace() { return 1; }

// DoModal returns only after the editor closes; its answer is not used.
int UserMapKey() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CDlgKeyMap editor;
  editor.DoModal();
  return 0;
}

// A tool not built yet adds no status line: the list is left empty rather than showing a result
// the command would not give.
int UserParamClean() {
  // The list is cleared first, so only this run's outcome is shown.
  StatusLines().RemoveAll();
  ProMdl mdl = nullptr;
  CString line;
  // Starting at false makes a failed current-model lookup count as a failure, so it adds the
  // failure line.
  std::optional<bool> deleted = false;
  if (ProMdlCurrentGet(&mdl) == PRO_TK_NO_ERROR) deleted = pending::DeleteAllParameters(mdl, &line);
  // An optional compares equal to a bool only when it holds that value: for std::nullopt neither
  // branch runs, and no line is added.
  if (deleted == true)
    StatusLines().Add(line);
  else if (deleted == false)
    StatusLines().Add("无法删除模型参数");
  Refresh();
  return 1;
}

int UserDimCheck() {
  StatusLines().RemoveAll();
  CString line;
  // Only a definite true adds the line; false and std::nullopt both leave the list empty.
  if (pending::FindOverriddenDimensions(&line) == true) StatusLines().Add(line);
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

// Row fields follow CommandRow: parent menu, name, label, help, submenu, neighbour, icon, action,
// access. Most rows name the row before them as their neighbour, so the buttons line up in table
// order; ABOUT_AUTHOR names USER_MAP_KEY. BOM_PTC and ABOUT_AUTHOR pass no access function. The
// count of 15 must match the extern declaration.
const CommandRow kCommandTable[15] = {
    {"QUILLBAR", "USER_BOM_SORT", "-USER_BOM_SORT", "-USER_BOM_SORT", 0, "", "bom_sort.png", UserBomSort,
     AccessDrawing},
    {"QUILLBAR", "USER_BOM_ALIGN_H", "-USER_BOM_ALIGN_H", "-USER_BOM_ALIGN_H", 0, "USER_BOM_SORT",
     "bom_align_h.png", UserBomAlignH, AccessDrawing},
    {"QUILLBAR", "USER_BOM_ALIGN_V", "-USER_BOM_ALIGN_V", "-USER_BOM_ALIGN_V", 0, "USER_BOM_ALIGN_H",
     "bom_align_v.png", UserBomAlignV, AccessDrawing},
    {"QUILLBAR", "USER_PDF_MERGE", "-USER_PDF_MERGE", "-USER_PDF_MERGE", 0, "USER_BOM_ALIGN_V", "pdf_merge.png",
     UserPdfMerge, AccessDrawing},
    {"QUILLBAR", "USER_MDL_RECORD", "-USER_MDL_RECORD", "-USER_MDL_RECORD", 0, "USER_PDF_MERGE",
     "mdl_record.png", UserMdlRecord, AccessPartOrAsm},
    {"QUILLBAR", "JOB_NEW_WELD", "-JOB_NEW_WELD", "-JOB_NEW_WELD", 0, "USER_MDL_RECORD", "weld.png", JobNewWeld,
     AccessDrawing},
    {"QUILLBAR", "BOM_PTC", "-BOM_PTC", "-BOM_PTC", 0, "JOB_NEW_WELD", "bom_ptc.png", BomPtc, nullptr},
    {"QUILLBAR", "USER_SYM", "-USER_SYM", "-USER_SYM_HELP", 0, "BOM_PTC", "user_sym.png", UserSym, AccessDrawing},
    {"QUILLBAR", "BASE", "-BASE", "-BASE", 0, "USER_SYM", "BASE.png", Base, AccessDrawing},
    {"QUILLBAR", "FormatBarCode", "-FormatBarCode", "-FormatBarCode", 0, "BASE", "barcode.png", FormatBarCode,
     AccessDrawing},
    {"QUILLBAR", "USER_BOM_AUTOPLACE", "-USER_BOM_AUTOPLACE", "-USER_BOM_AUTOPLACE", 0, "FormatBarCode",
     "auto_place.png", UserBomAutoplace, AccessDrawing},
    {"QUILLBAR", "USER_MAP_KEY", "-USER_MAP_KEY", "-USER_MAP_KEY", 0, "USER_BOM_AUTOPLACE", "map_key.png",
     UserMapKey, AccessAnyModel},
    {"QUILLBAR", "USER_PARAM_CLEAN", "-USER_PARAM_CLEAN", "-USER_PARAM_CLEAN", 0, "USER_MAP_KEY",
     "clean_param.png", UserParamClean, AccessAnyModel},
    {"QUILLBAR", "USER_DIM_CHECK", "-USER_DIM_CHECK", "-USER_DIM_CHECK", 0, "USER_PARAM_CLEAN", "check_dim.png",
     UserDimCheck, AccessDrawing},
    {"QUILLBAR", "ABOUT_AUTHOR", "-ABOUT_AUTHOR", "-ABOUT_AUTHOR", 0, "USER_MAP_KEY", "about.png", AboutAuthor,
     nullptr},
};

// For each row, the id from ProCmdActionAdd ties together the three calls that follow: the push
// button, its icon and its designation all refer to that action.
void RegisterCommands() {
  for (const CommandRow& row : kCommandTable) {
    uiCmdCmdId id = 0;
    ProCmdActionAdd(row.name, row.action, 5, row.access, PRO_B_TRUE, PRO_B_TRUE, &id);
    // The button goes under row.parent next to row.neighbour, so its neighbour must already have
    // been added by an earlier row.
    ProMenubarmenuPushbuttonAdd(row.parent, row.name, row.label, row.help, row.neighbour, PRO_B_TRUE, id,
                                kMenuFile);
    ProCmdIconSet(id, row.icon);
    ProCmdDesignate(id, row.label, row.help, row.help, kMenuFile);
  }
}

// The text is searched for each keyword as a substring, in table order. The first keyword found
// runs its step and the rest are skipped; the answer is false when none is found.
bool SystemCmd(CString text) {
  OutputDebugStringA("SystemCmd:" + text);
  struct Keyword {
    const char* text;
    void (*run)();
  };
  // The static table is built once, at the first call.
  static const Keyword keywords[] = {{"[反选]", pending::SelectReverse},
                                     {"[反选隐藏]", pending::SelectReverseHide},
                                     {"[选取父对象]", pending::SelectParent},
                                     {"[选取子对象]", pending::SelectChildren}};
  for (const Keyword& k : keywords) {
    if (text.Find(k.text) >= 0) {
      OutputDebugStringA(k.text);
      k.run();
      return true;
    }
  }
  return false;
}
