-- A session that places a QR Code of 33 mm reading "SESSION_A" (its settings are written at
-- "生成二维码" and at its end), then ends.
local d = host.open(os.getenv("DRW"))
host.activate(d)
user.dialog("IDD_QR_ABOUT", {{"click", "IDOK"}})
user.dialog("IDD_QR", {
  {"set_text", "IDC_QR_SIZE", "33"},
  {"set_text", "IDC_QR_CONTENT", "SESSION_A"},
  {"click", "IDOK"}})
user.mouse(1, 140, 120)
host.command("QR_CODE")
print("placed:", #host.instances(d))
