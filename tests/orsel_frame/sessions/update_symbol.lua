-- One session of the symbol manager on the library symbol flag.usf: clicks it in the tree (ROOT:
-- the tree's root label), clicks "New" when NEW is set (and types the symbol's path again), sets
-- the properties of PROPS (lines "label=value"), runs MEANWHILE when set (another session, while
-- this dialog stays open), then clicks Update and cancels. Prints the message boxes' texts, one a
-- line after "told:".
io.stdout:setvbuf("no")
host.activate(host.open(os.getenv("DRW")))
local G = "IDC_DXF_MANAGER_GRID"
local actions = {{"tree_click", "IDC_DXF_MANAGER_TREE", os.getenv("ROOT"), "flag.usf"}}
if os.getenv("NEW") == "1" then
  actions[#actions + 1] = {"click", "IDC_DXF_MANAGER_NEW"}
  actions[#actions + 1] = {"set_prop", G, "符号", "\\user_symbol\\flag.usf"}
end
for label, value in (os.getenv("PROPS") or ""):gmatch("([^=\n]+)=([^\n]*)") do
  actions[#actions + 1] = {"set_prop", G, label, value}
end
if (os.getenv("MEANWHILE") or "") ~= "" then actions[#actions + 1] = {"run", os.getenv("MEANWHILE")} end
actions[#actions + 1] = {"click", "IDC_DXF_MANAGER_UPDATE"}
actions[#actions + 1] = {"click", "IDCANCEL"}
user.dialog("IDD_DXF_MANAGER", actions)
host.command("USER_SYM")
for _, text in ipairs(host.msgboxes()) do print("told:", text) end
