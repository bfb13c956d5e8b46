// QR_CODE: the dialog's runs placed on the current drawing as a symbol built from lines.
#include "qr_command.h"

#include "binding/text_prompt.h"
#include "dlg_about.h"
#include "dlg_qq_code.h"
#include "qr_settings.h"
#include "symbols/sym_creaters.h"
#include "symbols/symdef_builder.h"

namespace {

// The button mask handed to ProMousePickGet, and the only button value accepted as a pick.
constexpr int kAnyButton = 0x1FFF;
constexpr int kLeftButton = 1;

}  // namespace

int ShowAboutBox() {
  // Switches to this module's MFC state so the dialog template is found in its resources; the
  // previous state returns when the function ends.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CDlgAbout about;
  about.DoModal();
  return 0;
}

// Example: a run in column 3, rows 2..4, with dot 0.5 gives a line at x = 1.5 from y = -1.0 to
// -2.5, three modules long.
void MakeQrLines(const qr_runs& runs, double dot, sym_draw_data* lines) {
  for (size_t i = 0; i < runs.columns.size(); ++i) {
    sym_draw_line line;
    line.x1 = line.x2 = runs.columns[i] * dot;
    line.y1 = -(runs.first_rows[i] * dot);
    line.y2 = -(runs.last_rows[i] * dot) - dot;
    line.lower_side = 0;
    line.reversed = 0;
    line.follow_offset = 1;
    line.colour = 65280;
    lines->lines.push_back(line);
  }
}

int CmdQrCode() {
  ShowAboutBox();
  // Set again here, because the switch made by the about box ended when ShowAboutBox returned.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CDlgQQCode dialog;
  if (dialog.DoModal() != IDOK) return 0;

  DisplayUserMessage("选择放置点：");
  int button = 0;
  KitPoint3d point = {0, 0, 0};
  // A failed pick, or any button other than the left one, ends the command with nothing placed.
  if (ProMousePickGet(kAnyButton, &button, point) != PRO_TK_NO_ERROR || button != kLeftButton) return 0;
  DisplayUserMessage("创建二维码....");

  ProMdl model = nullptr;
  ProMdlCurrentGet(&model);
  const qr_settings& s = QrSettings();
  sym_draw_data lines;
  // The module size comes from the settings, not from the dialog; the line width equals it, so
  // neighbouring columns' lines meet.
  MakeQrLines(dialog.m_runs, s.m_qr_dot_size, &lines);
  ug_general_symbol::ug_sym_creater creater(&lines);
  creater.m_line_width = s.m_qr_dot_size;
  creater.m_place_mode = 0;
  for (int i = 0; i < 3; ++i) creater.m_place_point[i] = point[i];

  // No instance means no height to set, and no success to report.
  int id = -1;
  // The size is set only for a created instance, while the regeneration and the message follow
  // either way.
  const bool placed = creater.CreateUserSymbol(0.0, &id, 1.0) && id >= 0;
  if (placed) BollenXYposSet(id, s.m_qr_size / ug_symdef_builder::GetSheetUnitScale(model));
  ProDwgDraftRegenerate(model);
  DisplayUserMessage(placed ? "生成二维码成功" : "生成二维码失败");
  return 0;
}
