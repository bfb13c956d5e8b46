-- A session that reads the key map at start-up, finds it replaced by the file REPLACEMENT (as
-- another session or a damaged write leaves it), adds key-map item A_KEY (Ctrl+J) and ends.
host.activate(host.open(os.getenv("DRW")))
local from = assert(io.open(os.getenv("REPLACEMENT"), "rb"))
local text = from:read("*a")
from:close()
local to = assert(io.open(os.getenv("KEYMAP"), "wb"))
to:write(text)
to:close()
user.dialog("IDD_KEYMAP", {
  {"set_text", "IDC_KEYMAP_NAME", "A_KEY"},
  {"click", "IDC_KEYMAP_CAPTURE"}, {"key", "J", ctrl = true}, {"advance", 100},
  {"click", "IDC_KEYMAP_ADD"},
  {"click", "IDCANCEL"}})
host.command("USER_MAP_KEY")
