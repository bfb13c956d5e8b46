-- Dravik's key map: the editor of USER_MAP_KEY makes an item from a key the person presses, then
-- that key, pressed in the host's window, runs the item's macro; pressed in another program's
-- window it does nothing. The key map is written to keymap_configure.xml in the add-in folder when
-- Dravik stops.
-- Run: host-run --addin Dravik.so FOLDER keymap.lua
host.activate(host.open("DRW0001.drw"))

user.dialog("IDD_KEYMAP", {
  {"set_text", "IDC_KEYMAP_NAME", "清除重复区域"},
  {"click", "IDC_KEYMAP_CAPTURE"}, {"key", "M", ctrl = true}, {"advance", 100},
  {"tab", "IDC_KEYMAP_TABS", 1},
  {"set_text", "IDC_KEYMAP_SEL_NO", "~ Command `ProCmdDwgTblBlnClrReg` ;是;"},
  {"click", "IDC_KEYMAP_START"},
  {"click", "IDC_KEYMAP_ADD"},
  {"click", "IDCANCEL"}})
print("USER_MAP_KEY answered " .. tostring(host.command("USER_MAP_KEY")))

host.key("M", {ctrl = true})
host.key("M", {ctrl = true, window = "other"})
host.key("M")
for _, m in ipairs(host.macros()) do print("macro " .. m) end
