-- The weld dialog's roads in a session: a symbol made with both sides of its first layer, placed
-- with a leader at a picked point; its settings picked back after clearing; the symbol rebuilt in
-- place with a tail; then continuous placement, two symbols and a cancelled pick. The sheet is
-- rendered and the drawing saved into $WELD_OUT for the test to read.
local out = assert(os.getenv("WELD_OUT"), "WELD_OUT names the output folder")
local drawing = host.open("../symbols/fixtures/SYMBOLS.drw")
host.activate(drawing)
print("JOB_NEW_WELD answered " .. tostring(host.command("JOB_NEW_WELD")))

local function counts(label)
  print(string.format("%s: %d instance(s), %d definition(s)", label, #host.instances(drawing),
                      #host.definitions(drawing)))
end

-- One layer on both sides: the bases from the palettes of the two base markers, texts typed.
ui.set_text("IDD_WELD", "IDC_WELD_UP_LEFT", "K6")
ui.set_text("IDD_WELD", "IDC_WELD_UP_TOP_2", "100")
ui.set_text("IDD_WELD", "IDC_WELD_DOWN_LEFT", "4")
ui.check("IDD_WELD", "IDC_WELD_CONTINUOUS", 0)
user.menu(8)
ui.click_at("IDD_WELD", 265, 97)   -- upper base marker: fillet
user.menu(3)
ui.click_at("IDD_WELD", 265, 137)  -- lower base marker
user.select{{kind = "draft_ent", id = 10, at = {150, 100}}}
user.mouse(4, 200, 150)
ui.click("IDD_WELD", "IDC_WELD_CREATE")
local first = host.instances(drawing)[1]
print(string.format("created %d at (%g, %g), height %.6f, %d leader(s)", first.id, first.x, first.y,
                    first.scaled_height, #first.leaders))

-- Cleared, then picked back.
ui.click("IDD_WELD", "IDC_WELD_CLEAR")
print("cleared: [" .. ui.text("IDD_WELD", "IDC_WELD_UP_LEFT") .. "]")
user.select{{kind = "dtl_symbol", id = first.id}}
user.msgbox("IDOK", "读取符号信息成功！")
ui.click("IDD_WELD", "IDC_WELD_PICK")
print("picked: [" .. ui.text("IDD_WELD", "IDC_WELD_UP_LEFT") .. "] [" .. ui.text("IDD_WELD", "IDC_WELD_UP_TOP_2") .. "]")

-- Rebuilt in place with a tail and its text.
ui.pick("IDD_WELD", "IDC_WELD_TAIL_KIND", "有")
ui.set_text("IDD_WELD", "IDC_WELD_TAIL_TEXT", "GB985")
user.select{{kind = "dtl_symbol", id = first.id}}
ui.click("IDD_WELD", "IDC_WELD_UPDATE")
for _, s in ipairs(host.instances(drawing)) do
  print(string.format("updated %d (was %d) at (%g, %g), height %.6f, %d leader(s)", s.id, first.id, s.x, s.y,
                      s.scaled_height, #s.leaders))
end
counts("before the series")

-- Continuous placement: two symbols, then the user cancels the third leader pick.
ui.check("IDD_WELD", "IDC_WELD_CONTINUOUS", 1)
user.select{{kind = "draft_ent", id = 10, at = {120, 100}}}
user.mouse(4, 100, 200)
user.select{{kind = "draft_ent", id = 11, at = {300, 100}}}
user.mouse(4, 320, 200)
ui.click("IDD_WELD", "IDC_WELD_CREATE")
counts("after the series")
print("dialog shown: " .. tostring(ui.visible("IDD_WELD", "IDC_WELD_CREATE")))

host.render(drawing, 1, out .. "/weld.png")
host.save(drawing, out .. "/WELD.drw")
print("saved")
