-- Run by the first of two sessions: says it is ready (makes the file READY names) and waits until
-- GO names a file (the other session has ended by then).
local ready = assert(io.open(os.getenv("READY"), "w"))
ready:close()
for _ = 1, 1200 do
  local go = io.open(os.getenv("GO"))
  if go then
    go:close()
    break
  end
  os.execute("sleep 0.05")
end
