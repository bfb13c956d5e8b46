-- A session that adds a weld preset and a key-map item and sets the bar-code width factor to 7,
-- then ends.
local d = host.open(os.getenv("DRW"))
host.activate(d)
host.command("JOB_NEW_WELD")
ui.set_text("IDD_WELD", "IDC_WELD_PRESET_NAME", "SESSION_A_PRESET")
ui.click("IDD_WELD", "IDC_WELD_PRESET_ADD")
ui.close("IDD_WELD")
user.dialog("IDD_KEYMAP", {
  {"set_text", "IDC_KEYMAP_NAME", "SESSION_A_KEY"},
  {"click", "IDC_KEYMAP_CAPTURE"}, {"key", "K", ctrl = true}, {"advance", 100},
  {"click", "IDC_KEYMAP_ADD"},
  {"click", "IDCANCEL"}})
host.command("USER_MAP_KEY")
user.dialog("IDD_BAR_CODE", {
  {"pick", "IDC_BAR_CODE_TYPE", "Code39"},
  {"set_text", "IDC_BAR_CODE_CONTENT", "ABC123"},
  {"set_text", "IDC_BAR_CODE_WIDTH", "7"},
  {"set_text", "IDC_BAR_CODE_HEIGHT", "10"},
  {"click", "IDOK"}})
user.mouse(1, 150, 40)
host.command("FormatBarCode")
print("placed:", #host.instances(d))
