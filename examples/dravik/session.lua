-- Dravik in the host: open a drawing, show the QUILLBAR menu with its commands, run one; then
-- place a symbol built from primitives (the test add-in symbol_demo) and a weld symbol from the
-- weld dialog, and render the sheet.
-- Renders go to $EXAMPLE_OUT, or beside this script.
local drawing = host.open("DRW0001.drw")
local part = host.open("BRACKET.prt")
host.activate(drawing)

local menu = host.menu("QUILLBAR")
assert(#menu.buttons == 15, "QUILLBAR should hold 15 commands")
host.show_menu("QUILLBAR")

-- BOM_PTC in a drawing: its status text goes to the message area.
print("BOM_PTC answered " .. tostring(host.command("BOM_PTC")))

-- With the part current the drawing commands are not offered.
host.activate(part)
print("JOB_NEW_WELD with a part: " .. (host.access("JOB_NEW_WELD") == 3 and "available" or "unavailable"))

-- BOM_PTC has no access function: its own check answers with a message box.
user.msgbox("IDOK", "请在工程图下进行操作")
print("BOM_PTC with a part answered " .. tostring(host.command("BOM_PTC")))

host.print_messages()
host.print_msgboxes()

-- A symbol built from primitives by symbol_demo's SYMBOL_DEMO: a leader to the line the user
-- picks, the symbol where the user clicks with the middle button; then the sheet as SVG.
host.activate(drawing)
user.select{{kind = "draft_ent", id = 10, at = {150, 100}}}
user.mouse(4, 200, 150)
print("SYMBOL_DEMO answered " .. tostring(host.command("SYMBOL_DEMO")))
-- A weld symbol from the weld dialog of JOB_NEW_WELD: a fillet chosen from the palette of the
-- upper base marker, its texts typed, placed once with a leader to the line and the symbol where
-- the user clicks with the middle button.
print("JOB_NEW_WELD answered " .. tostring(host.command("JOB_NEW_WELD")))
ui.check("IDD_WELD", "IDC_WELD_CONTINUOUS", 0)
user.menu(2)
ui.click_at("IDD_WELD", 265, 97)
ui.set_text("IDD_WELD", "IDC_WELD_UP_LEFT", "K6")
ui.set_text("IDD_WELD", "IDC_WELD_UP_TOP_2", "100")
user.select{{kind = "draft_ent", id = 10, at = {130, 100}}}
user.mouse(4, 120, 60)
ui.click("IDD_WELD", "IDC_WELD_CREATE")
for _, s in ipairs(host.instances(drawing)) do
  print(string.format("symbol %d of %s at (%g, %g), %d leader(s)", s.id, s.definition_name, s.x, s.y, #s.leaders))
end
local out = os.getenv("EXAMPLE_OUT") or "."
host.render(drawing, 1, out .. "/DRW0001.svg")
print("rendered " .. out .. "/DRW0001.svg")

-- Merge printing: USER_PDF_MERGE lists the sheets of DRW0002 (A3, A4 and A2); its main button
-- exports each to a PDF, has Folvir tile them onto A0 in $EXAMPLE_OUT/merged.pdf, and asks the
-- shell to open and print the result (the shell verbs are logged, not carried out).
host.activate(host.open("DRW0002.drw"))
host.command("USER_PDF_MERGE")
ui.set_text("IDD_PDF_MERGE", "IDC_PDF_MERGE_OUTPUT", out .. "/merged.pdf")
ui.click("IDD_PDF_MERGE", "IDOK")
for _, r in ipairs(ui.log("shell")) do print("shell " .. r.verb .. " " .. r.file) end
