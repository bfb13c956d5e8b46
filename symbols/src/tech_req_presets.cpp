/*
 * Keeps the technical-requirement presets in one function-local store and fills it from an XML
 * file in the text folder. ReadTechReqPresets clears the store, then reads a bounded number of
 * preset notes, styles and a current note. Each one starts from defaults, so a missing element
 * keeps them. Reader walks the document's current element and shares one line budget across every
 * note it reads. TechReqPresetsLifetime clears the store at both ends and gives the current note
 * its defaults.
 */
#include "symbols/tech_req_presets.h"

#include <algorithm>
#include <cstring>

#include "binding/orsel_binding.h"
#include "win/codepage.h"
#include "win/file.h"
#include "xml/xml_doc.h"
#include "xml/xml_values.h"

namespace {

// Zeroes the style, then sets font "font", width factor 0.8 and the given height; angle and flags
// stay 0.
void SetStyle(sym_note_style& style, double height) {
  std::memset(&style, 0, sizeof style);
  win::CopyGbkToField(style.font_name, sizeof style.font_name, "font");
  style.textHeight = height;
  style.textWidth_factor = 0.8;
}

void SetLine(sym_note_line& line, const char* text) { win::CopyGbkToField(line.text, sizeof line.text, text); }

// Counts are clamped: -3 gives 0, and anything above bound gives bound.
int Bounded(const CString& text, int bound) { return std::clamp(XmlToInt(text), 0, bound); }

class Reader {
 public:
  explicit Reader(CXmlDoc& doc) : doc_(doc) {}

  // The next sym_note_style among the current element's children into style; none: unchanged.
  void Style(sym_note_style& style) {
    if (!doc_.FindChildElement("sym_note_style")) return;
    doc_.EnterElement();
    win::CopyGbkToField(style.font_name, sizeof style.font_name, doc_.GetAttrib("font_name"));
    style.textHeight = XmlToReal(doc_.GetAttrib("textHeight"));
    style.textWidth_factor = XmlToReal(doc_.GetAttrib("textWidth_factor"));
    style.angle = XmlToReal(doc_.GetAttrib("angle"));
    style.bblade = XmlToInt(doc_.GetAttrib("bblade"));
    style.bunderline = XmlToInt(doc_.GetAttrib("bunderline"));
    doc_.LeaveElement();
  }

  // The next sym_note among the current element's children into note; none: unchanged.
  void Note(sym_note& note) {
    if (!doc_.FindChildElement("sym_note")) return;
    doc_.EnterElement();
    win::CopyGbkToField(note.description, sizeof note.description, doc_.GetAttrib("description"));
    // The first sym_note_line child gives the title; the body lines come from the caption element.
    if (doc_.FindChildElement("sym_note_line")) SetLine(note.title, ChildCaption());
    note.lines.clear();
    if (doc_.FindChildElement("caption")) {
      doc_.EnterElement();
      // Lines are capped per note and by lines_left_, which all notes share. With 5 left and a
      // size of 8 under the per-note cap, only 5 are read and later notes get none.
      int m = std::min(Bounded(doc_.GetAttrib("size"), kMaxTechReqLinesPerNote), lines_left_);
      lines_left_ -= m;
      note.lines.reserve(static_cast<size_t>(m));
      for (int i = 0; i < m; ++i) {
        sym_note_line line;
        // A line stays "test" when no further sym_note_line child is found.
        SetLine(line, "test");
        if (doc_.FindChildElement("sym_note_line")) SetLine(line, ChildCaption());
        note.lines.push_back(line);
      }
      doc_.LeaveElement();
      // Styles are read only when a caption element was found.
      if (doc_.FindChildElement("style")) {
        doc_.EnterElement();
        Style(note.first_style);
        Style(note.second_style);
        doc_.LeaveElement();
      }
    }
    doc_.LeaveElement();
  }

 private:
  CString ChildCaption() const { return doc_.GetElementAttrib(doc_.GetChildElement(), "caption"); }

  CXmlDoc& doc_;
  int lines_left_ = kMaxTechReqLinesInFile;
};

}  // namespace

void InitSymNote(sym_note& note) {
  std::memset(note.description, 0, sizeof note.description);
  SetLine(note.title, "技术要求");
  SetStyle(note.first_style, 7.0);
  SetStyle(note.second_style, 10.0);
  note.lines.clear();
}

tech_req_presets& TechReqPresets() {
  static tech_req_presets presets;
  return presets;
}

void ClearTechReqPresets() {
  TechReqPresets().notes.clear();
  TechReqPresets().styles.clear();
}

CString TechReqPresetsPath() { return GetTextFolder() + "技术条件.xml"; }

void ReadTechReqPresets() {
  ClearTechReqPresets();
  tech_req_presets& g = TechReqPresets();
  CString path = TechReqPresetsPath();
  // A missing file leaves the store empty, but current keeps whatever it held.
  if (_access(path, 0) != 0) return;
  CXmlDoc doc;
  if (!CXmlDoc::LoadFileToString(path, doc.m_doc_text, doc.m_result, doc.m_doc_flags) || !doc.ParseDocument()) return;
  if (doc.m_doc_text.IsEmpty()) return;
  // The root must be sym_user_note. Its optional children are read in this order: notes, styles,
  // current note.
  int root = doc.FindNamedElement(0, 0, "sym_user_note");
  if (root == 0) return;
  doc.SetCurrentElement(root);
  Reader reader(doc);

  if (doc.FindChildElement("m_sym_note_vector")) {
    doc.EnterElement();
    int n = Bounded(doc.GetAttrib("size"), kMaxTechReqPresets);
    for (int i = 0; i < n; ++i) {
      // Each preset starts at the InitSymNote defaults and keeps them when no sym_note child is
      // found.
      auto note = std::make_unique<sym_note>();
      InitSymNote(*note);
      reader.Note(*note);
      g.notes.push_back(std::move(note));
    }
    doc.LeaveElement();
  }
  if (doc.FindChildElement("m_sym_note_style")) {
    doc.EnterElement();
    int k = Bounded(doc.GetAttrib("style_size"), kMaxTechReqStyles);
    for (int i = 0; i < k; ++i) {
      sym_note_style style;
      // Styles default to height 10.
      SetStyle(style, 10.0);
      reader.Style(style);
      g.styles.push_back(style);
    }
    doc.LeaveElement();
  }
  if (doc.FindChildElement("current_note")) {
    doc.EnterElement();
    // current changes only where the file gives values, though its lines are cleared whenever a
    // sym_note is found.
    reader.Note(g.current);
    doc.LeaveElement();
  }
}

TechReqPresetsLifetime::TechReqPresetsLifetime() {
  ClearTechReqPresets();
  InitSymNote(TechReqPresets().current);
}

TechReqPresetsLifetime::~TechReqPresetsLifetime() {
  ClearTechReqPresets();
  TechReqPresets().current.lines.clear();
  // Frees the line storage too, not only the elements.
  TechReqPresets().current.lines.shrink_to_fit();
}
