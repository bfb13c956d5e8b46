-- A session that only reads the settings: it starts, says it is ready, and waits until told to
-- end (the other session has ended by then).
host.activate(host.open(os.getenv("DRW")))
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
