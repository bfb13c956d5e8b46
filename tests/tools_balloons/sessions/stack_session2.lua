-- Session 2: the saved drawing opened again; the clean-up, or unfix + init.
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
user.dialog("IDD_BOM_NOTE", {{"click", "IDOK"}})
host.command("USER_BOM_SORT")
if os.getenv("WAY") == "clean" then
  ui.click("IDD_BOM_SORT", "IDC_BOM_SORT_CLEAN")
else
  user.select{bom}
  ui.click("IDD_BOM_SORT", "IDC_BOM_SORT_UNFIX")
  ui.click("IDD_BOM_SORT", "IDC_BOM_SORT_INIT")
end
show("after " .. os.getenv("WAY"))
host.print_messages()
for _, r in ipairs(ui.log("mismatch")) do print("MISMATCH", r.text) end
for _, s in ipairs(host.instances(pump)) do if s.id == 205 then for _, t in ipairs(s.vartexts) do print("stack text", t[1], t[2]) end end end
host.render(pump, 1, os.getenv("IN") .. "." .. os.getenv("WAY") .. ".png")
