-- A session that only reads the settings: it starts, says it is ready, and waits until told to
-- end (the other session has ended by then).
host.activate(host.open(os.getenv("DRW")))
dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "ready_and_wait.lua")
