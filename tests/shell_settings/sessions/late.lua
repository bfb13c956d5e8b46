-- A session that reads the settings and opens the weld dialog, says it is ready, and once told to
-- go on (the other session has ended by then) adds its own weld preset, key-map item and bar-code
-- content and height, then ends.
host.activate(host.open(os.getenv("DRW")))
host.command("JOB_NEW_WELD")
dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "ready_and_wait.lua")
ui.set_text("IDD_WELD", "IDC_WELD_PRESET_NAME", "LATE_PRESET")
ui.click("IDD_WELD", "IDC_WELD_PRESET_ADD")
print("presets:", table.concat(ui.items("IDD_WELD", "IDC_WELD_PRESETS"), "|"))
ui.close("IDD_WELD")
user.dialog("IDD_KEYMAP", {
  {"set_text", "IDC_KEYMAP_NAME", "LATE_KEY"},
  {"click", "IDC_KEYMAP_CAPTURE"}, {"key", "J", ctrl = true}, {"advance", 100},
  {"click", "IDC_KEYMAP_ADD"},
  {"click", "IDCANCEL"}})
host.command("USER_MAP_KEY")
user.dialog("IDD_BAR_CODE", {
  {"pick", "IDC_BAR_CODE_TYPE", "Code39"},
  {"set_text", "IDC_BAR_CODE_CONTENT", "LATE123"},
  {"set_text", "IDC_BAR_CODE_HEIGHT", "11"},
  {"click", "IDOK"}})
user.cancel()
host.command("FormatBarCode")
