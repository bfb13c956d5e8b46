-- Dravik in the host: open a drawing, show the QUILLBAR menu with its commands, run one; then
-- place a symbol built from primitives (the test add-in symbol_demo), a weld symbol from the
-- weld dialog, a bar code and a QR Code (Tessin), and render the sheet.
-- Renders go to $EXAMPLE_OUT, or beside this script.
local drawing = host.open("DRW0001.drw")
local part = host.open("BRACKET.prt")
host.activate(drawing)

local menu = host.menu("QUILLBAR")
assert(#menu.buttons == 15, "QUILLBAR should hold 15 commands")
host.show_menu("QUILLBAR")

-- BOM_PTC in a drawing: its usage note (answered OK), its dialog; its status text goes to the
-- message area.
user.dialog("IDD_BOM_NOTE", {{"click", "IDOK"}})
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
-- upper base marker, "K6" typed before it and its length 100 after it (the dialog's defaults keep
-- the site-weld flag and the all-round circle), placed once with a leader to the line and the
-- symbol where the user clicks with the middle button.
print("JOB_NEW_WELD answered " .. tostring(host.command("JOB_NEW_WELD")))
ui.check("IDD_WELD", "IDC_WELD_CONTINUOUS", 0)
user.menu(8)
ui.click_at("IDD_WELD", 265, 97)
ui.set_text("IDD_WELD", "IDC_WELD_UP_LEFT", "K6")
ui.set_text("IDD_WELD", "IDC_WELD_UP_RIGHT_2", "100")
user.select{{kind = "draft_ent", id = 10, at = {130, 100}}}
user.mouse(4, 120, 60)
ui.click("IDD_WELD", "IDC_WELD_CREATE")

-- FormatBarCode: Orsel's bar-code dialog (EAN-13 of 690123456789, 30 mm high), then the point
-- where the user clicks with the left button.
user.dialog("IDD_BAR_CODE", {
  {"pick", "IDC_BAR_CODE_TYPE", "CodeEan13"},
  {"set_text", "IDC_BAR_CODE_CONTENT", "690123456789"},
  {"set_text", "IDC_BAR_CODE_HEIGHT", "30"},
  {"click", "IDOK"}})
user.mouse(1, 250, 40)
print("FormatBarCode answered " .. tostring(host.command("FormatBarCode")))
for _, s in ipairs(host.instances(drawing)) do
  print(string.format("symbol %d of %s at (%g, %g), %d leader(s)", s.id, s.definition_name, s.x, s.y, #s.leaders))
end

-- A QR Code by Tessin's QR_CODE: its about box, then the QR dialog (edge length 30 mm, the text),
-- then the left click where the code goes; it is placed as a symbol built from lines.
user.dialog("IDD_QR_ABOUT", {{"click", "IDOK"}})
user.dialog("IDD_QR", {{"set_text", "IDC_QR_SIZE", "30"},
                       {"set_text", "IDC_QR_CONTENT", "DRW0001 二维码 Tessin"},
                       {"click", "IDOK"}})
user.mouse(1, 320, 80)
local before = {}
for _, s in ipairs(host.instances(drawing)) do before[s.id] = true end
print("QR_CODE answered " .. tostring(host.command("QR_CODE")))
for _, s in ipairs(host.instances(drawing)) do
  if not before[s.id] then
    print(string.format("QR Code %d at (%g, %g), %g mm", s.id, s.x, s.y, s.scaled_height))
  end
end

local out = os.getenv("EXAMPLE_OUT") or "."
host.render(drawing, 1, out .. "/DRW0001.svg")
host.render(drawing, 1, out .. "/DRW0001.png")
print("rendered " .. out .. "/DRW0001.svg and DRW0001.png")

-- Merge printing: USER_PDF_MERGE lists the sheets of DRW0002 (A3, A4 and A2); its main button
-- exports each to a PDF, has Folvir tile them onto A0 in $EXAMPLE_OUT/merged.pdf, and asks the
-- shell to open and print the result (the shell verbs are logged, not carried out).
host.activate(host.open("DRW0002.drw"))
host.command("USER_PDF_MERGE")
ui.set_text("IDD_PDF_MERGE", "IDC_PDF_MERGE_OUTPUT", out .. "/merged.pdf")
ui.click("IDD_PDF_MERGE", "IDOK")
for _, r in ipairs(ui.log("shell")) do print("shell " .. r.verb .. " " .. r.file) end

-- Balloon sorting on DRW0003 (two views of the assembly PUMP, a BOM table): USER_BOM_SORT shows its
-- usage note, then the sorting dialog. The repeat region's index is unfixed, the balloons are
-- collected, the region is set to sort by common name, the balloons are numbered around each view
-- (each view from its first balloon, counter-clockwise, FRONT before TOP), the index is fixed and
-- the common names come back; the sheet is rendered to DRW0003.svg and DRW0003.png. The region's
-- macros stop for a pick of the table (and of a cell of its common-name column), answered by user.select.
local pump = host.open("DRW0003.drw")
host.activate(pump)
local function numbers(label)
  local line = label .. ":"
  for _, s in ipairs(host.instances(pump)) do
    for _, t in ipairs(s.vartexts) do
      if t[1] == "index" then line = line .. string.format(" %d=%s", s.id, t[2]) end
    end
  end
  print(line)
end
local bom = {kind = "dwg_table", id = 40}
numbers("balloons before sorting")
user.dialog("IDD_BOM_NOTE", {{"click", "IDOK"}})
host.command("USER_BOM_SORT")
user.select{bom}
ui.click("IDD_BOM_SORT", "IDC_BOM_SORT_UNFIX")
ui.click("IDD_BOM_SORT", "IDC_BOM_SORT_INIT")
user.select{bom}
user.select{{kind = "table_cell", id = 40, row = 2, column = 2}}
ui.click("IDD_BOM_SORT", "IDC_BOM_SORT_SETTINGS")
user.select{bom}
ui.click("IDD_BOM_SORT", "IDC_BOM_SORT_SORT")
user.select{bom}
ui.click("IDD_BOM_SORT", "IDC_BOM_SORT_FIX")
ui.click("IDD_BOM_SORT", "IDC_BOM_SORT_RESTORE")
numbers("balloons after sorting")
host.render(pump, 1, out .. "/DRW0003.svg")
host.render(pump, 1, out .. "/DRW0003.png")
print("rendered " .. out .. "/DRW0003.svg and DRW0003.png")
