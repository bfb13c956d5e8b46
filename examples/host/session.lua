-- The host on its own: open a drawing, read what it holds, render its sheet.
-- Renders go to $EXAMPLE_OUT, or beside this script.
local out = os.getenv("EXAMPLE_OUT") or "."
local d = host.open("PLATE.drw")
host.activate(d)

for _, s in ipairs(host.sheets(d)) do
  print(string.format("sheet %d \"%s\": size %d, %g x %g %s", s.number, s.name, s.size, s.width, s.height, s.units))
end
for _, v in ipairs(host.views(d)) do
  print(string.format("view %s shows %s at scale %g", v.name, v.model, v.scale))
end
for _, n in ipairs(host.notes(d)) do
  print(string.format("note %d at (%g, %g), %d lines: %s", n.id, n.x, n.y, #n.lines, n.lines[1]))
end
for _, def in ipairs(host.definitions(d)) do
  print(string.format("definition %s: %d entities, %d notes, prompts %s", def.name, def.entities, def.notes,
                      table.concat(def.prompts, ", ")))
end
for _, i in ipairs(host.instances(d)) do
  print(string.format("instance %d of %s at (%g, %g), height %g, %s = %s, %d leader", i.id, i.definition_name,
                      i.x, i.y, i.scaled_height, i.vartexts[1][1], i.vartexts[1][2], #i.leaders))
end

for _, ext in ipairs({"pdf", "svg", "png"}) do
  host.render(d, 1, out .. "/PLATE." .. ext)
end
print("rendered " .. out .. "/PLATE.pdf, .svg and .png")
