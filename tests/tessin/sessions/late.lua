-- A session that reads the settings, says it is ready, and once told to go on (the other session
-- has ended by then) places a QR Code reading "LATE" with the size it read, then ends.
local d = host.open(os.getenv("DRW"))
host.activate(d)
dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "../../shell_settings/sessions/ready_and_wait.lua")
user.dialog("IDD_QR_ABOUT", {{"click", "IDOK"}})
user.dialog("IDD_QR", {{"set_text", "IDC_QR_CONTENT", "LATE"}, {"click", "IDOK"}})
user.mouse(1, 140, 120)
host.command("QR_CODE")
print("placed:", #host.instances(d))
host.print_messages()
