-- Dravik's about box: ABOUT_AUTHOR opens it modally; the person looks at it and presses OK.
-- Run: host-run --addin Dravik.so FOLDER about.lua
-- The picture goes to $EXAMPLE_OUT, or beside this script (relative paths resolve against it).
local picture = (os.getenv("EXAMPLE_OUT") or ".") .. "/about.png"
host.activate(host.open("DRW0001.drw"))

user.dialog("IDD_MORE", {{"snapshot", picture}, {"click", "IDOK"}})
print("ABOUT_AUTHOR answered " .. tostring(host.command("ABOUT_AUTHOR")))

-- Nothing queued: the person presses Escape, and the box ends as cancelled.
print("ABOUT_AUTHOR answered " .. tostring(host.command("ABOUT_AUTHOR")))

for _, r in ipairs(ui.log("dialog")) do
  if r.event == "end" then print("dialog " .. r.name .. " ended with " .. r.code) end
end
