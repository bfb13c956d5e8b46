-- Dravik in the host: open a drawing, show the QUILLBAR menu with its commands, run one.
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
