-- A session that places a QR Code of 21 mm reading "WRITER" (Tessin writes its settings), then
-- ends.
local d = host.open("QR.drw")
host.activate(d)
user.dialog("IDD_QR_ABOUT", {{"click", "IDOK"}})
user.dialog("IDD_QR", {{"set_text", "IDC_QR_SIZE", "21"}, {"set_text", "IDC_QR_CONTENT", "WRITER"}, {"click", "IDOK"}})
user.mouse(1, 140, 120)
host.command("QR_CODE")
print("placed:", #host.instances(d))
