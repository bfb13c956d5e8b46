-- Session 1: sort DRW0003's balloons as the example does, fix, then merge two balloons into a stack; save.
local pump = host.open("run/DRW0003.drw")
host.activate(pump)
local function show(label)
  local line = label .. ":"
  for _, s in ipairs(host.instances(pump)) do
    local idx = ""
    for _, t in ipairs(s.vartexts) do if t[1] == "index" then idx = t[2] end end
    line = line .. string.format(" %d(%s,%s,%s)", s.id, s.definition_name, idx, s.shown and "shown" or "HIDDEN")
  end
  print(line)
end
show("start")
local bom = {kind = "dwg_table", id = 40}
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
show("sorted")
local ids = {}
for _, s in ipairs(host.instances(pump)) do ids[#ids + 1] = s.id end
user.select{{kind = "dtl_symbol", id = ids[1]}}
user.select{{kind = "dtl_symbol", id = ids[2]}}
ui.click("IDD_BOM_SORT", "IDC_BOM_SORT_MERGE")
show("merged")
if os.getenv("SAMESESSION") then
  user.dialog("IDD_BOM_NOTE", {{"click", "IDOK"}})
  host.command("USER_BOM_SORT")
  ui.click("IDD_BOM_SORT", "IDC_BOM_SORT_CLEAN")
  show("cleaned same session")
end
host.save(pump, os.getenv("OUT"))
host.print_messages()
for _, r in ipairs(ui.log("mismatch")) do print("MISMATCH", r.text) end
