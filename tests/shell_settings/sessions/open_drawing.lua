-- A session that opens a drawing and does nothing else.
host.activate(host.open("DRW0001.drw"))
print("idle session ends")
