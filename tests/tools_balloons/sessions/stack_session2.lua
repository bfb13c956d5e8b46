-- Session 2: the saved drawing IN opened again; WAY=clean (the clean-up), init (unfix and a new
-- collection) or sort (unfix, a new collection and the sort); saved to OUT when given.
local pump = host.open(os.getenv("IN"))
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
show("reopened")
local bom = {kind = "dwg_table", id = 40}
local way = os.getenv("WAY")
user.dialog("IDD_BOM_NOTE", {{"click", "IDOK"}})
host.command("USER_BOM_SORT")
if way == "clean" then
  ui.click("IDD_BOM_SORT", "IDC_BOM_SORT_CLEAN")
else
  user.select{bom}
  ui.click("IDD_BOM_SORT", "IDC_BOM_SORT_UNFIX")
  ui.click("IDD_BOM_SORT", "IDC_BOM_SORT_INIT")
  if way == "sort" then
    user.select{bom}
    user.select{{kind = "table_cell", id = 40, row = 2, column = 2}}
    ui.click("IDD_BOM_SORT", "IDC_BOM_SORT_SETTINGS")
    user.select{bom}
    ui.click("IDD_BOM_SORT", "IDC_BOM_SORT_SORT")
  end
end
show("after " .. way)
host.print_messages()
for _, r in ipairs(ui.log("mismatch")) do print("MISMATCH", r.text) end
for _, s in ipairs(host.instances(pump)) do if s.id == 205 then for _, t in ipairs(s.vartexts) do print("stack text", t[1], t[2]) end end end
if os.getenv("OUT") then host.save(pump, os.getenv("OUT")) end
host.render(pump, 1, os.getenv("IN") .. "." .. way .. ".png")
