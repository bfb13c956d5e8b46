-- A session that adds a key-map item (Ctrl+J) and sets the bar-code height to 17, then ends: both
-- are written at unload.
io.stdout:setvbuf("no")
host.activate(host.open("DRW0001.drw"))
user.dialog("IDD_KEYMAP", {{"set_text", "IDC_KEYMAP_NAME", "UNLOAD_KEY"}, {"click", "IDC_KEYMAP_CAPTURE"},
  {"key", "J", ctrl = true}, {"advance", 100}, {"click", "IDC_KEYMAP_ADD"}, {"click", "IDCANCEL"}})
host.command("USER_MAP_KEY")
user.dialog("IDD_BAR_CODE", {{"pick", "IDC_BAR_CODE_TYPE", "Code39"}, {"set_text", "IDC_BAR_CODE_CONTENT", "U123"},
  {"set_text", "IDC_BAR_CODE_HEIGHT", "17"}, {"click", "IDOK"}})
user.mouse(1, 150, 40)
host.command("FormatBarCode")
print("script ends")
