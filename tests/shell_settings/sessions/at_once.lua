-- One of the sessions released together: it changes items of its own (a key-map item WHO_KEY on
-- Ctrl+KEY; the bar-code content and height typed as CONTENT and HEIGHT, each when given), says it
-- is ready (makes READY) and waits on the named pipe GO, whose end releases every waiting session
-- at once; then it stores weld preset WHO_PRESET and ends, so the key map and the settings are
-- written at unload. The pipe is opened before READY is made: opened after the test has closed its
-- end, it would wait for a writer for ever.
local who = os.getenv("WHO")
host.activate(host.open(os.getenv("DRW")))
host.command("JOB_NEW_WELD")
user.dialog("IDD_KEYMAP", {{"set_text", "IDC_KEYMAP_NAME", who .. "_KEY"}, {"click", "IDC_KEYMAP_CAPTURE"},
  {"key", os.getenv("KEY"), ctrl = true}, {"advance", 100}, {"click", "IDC_KEYMAP_ADD"}, {"click", "IDCANCEL"}})
host.command("USER_MAP_KEY")
local bar = {}
if os.getenv("CONTENT") then bar[#bar + 1] = {"set_text", "IDC_BAR_CODE_CONTENT", os.getenv("CONTENT")} end
if os.getenv("HEIGHT") then bar[#bar + 1] = {"set_text", "IDC_BAR_CODE_HEIGHT", os.getenv("HEIGHT")} end
bar[#bar + 1] = {"click", "IDOK"}
user.dialog("IDD_BAR_CODE", bar)
user.cancel()
host.command("FormatBarCode")
local go = assert(io.open(os.getenv("GO")))
assert(io.open(os.getenv("READY"), "w")):close()
go:read(1)  -- the end of the pipe, when the test closes it
go:close()
ui.set_text("IDD_WELD", "IDC_WELD_PRESET_NAME", who .. "_PRESET")
ui.click("IDD_WELD", "IDC_WELD_PRESET_ADD")
ui.close("IDD_WELD")
host.print_messages()
