// What the host program and the tests read of a drawing.
#include "drawing_objects.h"
#include "host/drawing_session.h"
#include "win/codepage.h"

using namespace host::detail;

namespace host {

namespace {

// Text handed to the host is GBK: note texts, fonts, definition names, prompts and variable texts
// pass through here. View names and model file names are copied in their stored UTF-8 form.
std::string Gbk(const std::wstring& w) { return win::WideToGbk(w); }

// Copies only the type, view name, drawing point, item type and id, and leader end. A null view
// (the sheet's overlay) becomes an empty name, and the item's owner, owner file, path and loc are
// not carried over.
AttachInfo AttachOf(const Attach& a) {
  AttachInfo i;
  i.type = a.type;
  i.view = a.view ? a.view->name : std::string();
  i.at[0] = a.at[0];
  i.at[1] = a.at[1];
  i.item_type = a.item.type;
  i.item_id = a.item.id;
  i.end = a.end;
  return i;
}

// definition is 0 for drawing notes and the owning definition's id for notes inside one. Each
// TextLine becomes one vector of TextInfo in the same order, and a height or width of 0 still
// means not set.
NoteInfo NoteOf(const Note& n, int definition) {
  NoteInfo i;
  i.id = n.id;
  i.sheet = n.sheet;
  i.definition = definition;
  i.shown = n.shown;
  for (const auto& line : n.lines) {
    std::vector<TextInfo> texts;
    texts.reserve(line.size());
    for (const auto& t : line) texts.push_back(TextInfo{Gbk(t.text), t.height, t.width, Gbk(t.font), t.thickness});
    i.lines.push_back(texts);
  }
  i.attach = AttachOf(n.attach);
  for (const auto& l : n.leaders) i.leaders.push_back(AttachOf(l));
  i.angle = n.angle;
  i.color = n.color;
  return i;
}

// Built like NoteOf: width stays -1 when it was never set, and a null view gives an empty name.
EntityInfo EntityOf(const Entity& e, int definition) {
  EntityInfo i;
  i.id = e.id;
  i.sheet = e.sheet;
  i.definition = definition;
  i.shown = e.shown;
  i.curve = e.curve;
  i.width = e.width;
  i.color = e.color;
  i.view = e.view ? e.view->name : std::string();
  return i;
}

}  // namespace

std::vector<SheetInfo> Sheets(ProMdl drawing) {
  std::vector<SheetInfo> out;
  if (Drawing* d = DrawingOf(drawing))
    for (const auto& s : d->sheets) out.push_back(SheetInfo{s.number, s.name, s.size, s.width, s.height, s.units});
  return out;
}

// Returns 0 when mdl has no drawing, whereas a Drawing starts with current_sheet 1.
int CurrentSheet(ProMdl drawing) {
  Drawing* d = DrawingOf(drawing);
  return d ? d->current_sheet : 0;
}

std::vector<ViewInfo> Views(ProMdl drawing) {
  std::vector<ViewInfo> out;
  if (Drawing* d = DrawingOf(drawing))
    for (const auto& s : d->sheets)
      for (ProView v : s.views) {
        ViewInfo i;
        i.id = v->id;
        i.name = v->name;
        i.sheet = v->sheet;
        i.model = v->model_file;
        i.scale = v->scale;
        // The view-to-drawing matrix is copied as 16 contiguous doubles, row by row.
        std::copy(&v->transform[0][0], &v->transform[0][0] + 16, &i.transform[0][0]);
        std::copy(v->outline, v->outline + 4, i.outline);
        out.push_back(i);
      }
  return out;
}

// A sheet of -1 selects every sheet. std::map yields the notes in ascending id order, and
// definition 0 marks them as drawing notes.
std::vector<NoteInfo> Notes(ProMdl drawing, int sheet) {
  std::vector<NoteInfo> out;
  if (Drawing* d = DrawingOf(drawing))
    for (const auto& [id, n] : d->notes)
      if (sheet == -1 || n.sheet == sheet) out.push_back(NoteOf(n, 0));
  return out;
}

std::vector<EntityInfo> Entities(ProMdl drawing, int sheet) {
  std::vector<EntityInfo> out;
  if (Drawing* d = DrawingOf(drawing))
    for (const auto& [id, e] : d->entities)
      if (sheet == -1 || e.sheet == sheet) out.push_back(EntityOf(e, 0));
  return out;
}

std::vector<DefinitionInfo> Definitions(ProMdl drawing) {
  std::vector<DefinitionInfo> out;
  Drawing* d = DrawingOf(drawing);
  if (!d) return out;
  for (const auto& [id, def] : d->definitions) {
    DefinitionInfo i;
    i.id = id;
    i.name = Gbk(def.name);
    i.file = win::Utf8ToGbk(def.file);
    i.height_type = def.height_type;
    // The height comes from ReferenceHeight, not from the optional ref_height, so a number is
    // reported for every definition.
    i.reference_height = ReferenceHeight(*d, def);
    for (const auto& o : def.options)
      i.options.push_back(DefinitionOption{o.type, o.entity, o.param, {o.at[0], o.at[1]}});
    // Only ids are listed here; DefinitionNotes and DefinitionEntities return the items
    // themselves.
    for (const auto& [eid, e] : def.entities) i.entities.push_back(eid);
    for (const auto& [nid, n] : def.notes) i.notes.push_back(nid);
    for (const auto& p : DefinitionPrompts(def)) i.prompts.push_back(Gbk(p));
    out.push_back(i);
  }
  return out;
}

// The notes or entities of a definition, read as of.
template <typename Info, typename T, typename Of>
std::vector<Info> DefinitionItems(ProMdl drawing, int definition, std::map<int, T> Definition::*items, Of of) {
  std::vector<Info> out;
  Drawing* d = DrawingOf(drawing);
  // The default-constructed iterator only fills the slot when d is null. The !d test below runs
  // first, so that iterator is never compared with end().
  auto it = d ? d->definitions.find(definition) : std::map<int, Definition>::iterator();
  if (!d || it == d->definitions.end()) return out;
  // items selects either the notes or the entities of the definition, and of receives the
  // definition id so each Info records the definition it belongs to.
  for (const auto& [id, x] : it->second.*items) out.push_back(of(x, definition));
  return out;
}

std::vector<NoteInfo> DefinitionNotes(ProMdl drawing, int definition) {
  return DefinitionItems<NoteInfo>(drawing, definition, &Definition::notes, NoteOf);
}

std::vector<EntityInfo> DefinitionEntities(ProMdl drawing, int definition) {
  return DefinitionItems<EntityInfo>(drawing, definition, &Definition::entities, EntityOf);
}

std::vector<InstanceInfo> Instances(ProMdl drawing, int sheet) {
  std::vector<InstanceInfo> out;
  Drawing* d = DrawingOf(drawing);
  if (!d) return out;
  for (const auto& [id, in] : d->instances) {
    if (sheet != -1 && in.sheet != sheet) continue;
    // Every instance's def must name a stored definition, because at() throws std::out_of_range
    // otherwise.
    const Definition& def = d->definitions.at(in.def);
    InstanceInfo i;
    i.id = id;
    i.sheet = in.sheet;
    i.definition = in.def;
    i.definition_name = Gbk(def.name);
    i.attach_type = in.attach_type;
    i.attach = AttachOf(in.attach);
    for (const auto& l : in.leaders) i.leaders.push_back(AttachOf(l));
    i.angle = in.angle;
    // height_set tells whether a scaled height was stored. scaled_height always takes
    // ScaledHeightOf's value, so readers see the height in use either way.
    i.height_set = in.scaled_height.has_value();
    i.scaled_height = ScaledHeightOf(*d, def, in);
    i.elbow_default = in.elbow_default;
    i.elbow_length = in.elbow_length;
    for (const auto& [p, v] : in.vartexts) i.vartexts.emplace_back(Gbk(p), Gbk(v));
    i.shown = in.shown;
    out.push_back(i);
  }
  return out;
}

}  // namespace host
