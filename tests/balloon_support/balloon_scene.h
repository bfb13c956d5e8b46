// A drawing of an assembly with balloons written as model files: parts with one edge each, the
// assembly PUMP placing them, and the drawing PUMP_DRW with views of it, balloon symbols and
// notes with leaders to the parts' edges, and a BOM table whose repeat region lists the
// assembly's components. The test session registers the test program as the add-in.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "afx/cstring.h"
#include "host/drawing_session.h"
#include "host/kit.h"

namespace scene {

namespace fs = std::filesystem;

struct Part {
  std::string name;         // "BODY": the file BODY.prt, one line edge of id 101
  std::string common_name;  // UTF-8
  bool assembly = false;    // an empty assembly instead
};

struct Component {
  int id = 0;         // feature id in PUMP
  std::string model;  // "BODY"
  int status = 0;
  bool visible = true;
};

struct Leader {
  int component = 0;      // the feature id of the part whose edge it ends on; 0: free. An id
                          // the assembly does not hold: a path to a removed component
  double at[2] = {0, 0};  // the drawing point
  int line = 0;           // instead: the id of a sketched line of the drawing it ends on
};

// A line sketched on the sheet (a drawing item, no model's).
struct Line {
  int id = 0;
  double from[2] = {0, 0}, to[2] = {0, 0};
};

struct Balloon {
  int id = 0;
  std::string view = "FRONT";
  double at[2] = {0, 0};
  std::vector<Leader> leaders;
  std::vector<std::pair<std::string, std::string>> texts;  // UTF-8 prompt, value
  int bom_component = 0;                                   // feature id of its BOM row, 0: not linked
  std::string definition = "ball_note";
};

struct Note {
  int id = 0;
  std::string view = "FRONT";
  double at[2] = {0, 0};
  std::string text;  // one line
  std::vector<Leader> leaders;
  int on_note = 0;  // a first leader on this note (attachment type 3) instead
  int bom_component = 0;
};

struct View {
  int id = 0;
  std::string name;
  double origin[2] = {0, 0};  // the assembly's origin on the sheet (scale 1)
};

struct Scene {
  std::vector<Part> parts;
  std::vector<Component> components;
  int skeleton = 0;  // feature id of the skeleton, 0 for none
  std::vector<View> views = {{5, "FRONT", {200, 150}}};
  std::vector<Balloon> balloons;
  std::vector<Note> notes;
  std::vector<Line> lines;
  bool table = true;
  int header_rows = 1;
  bool fixed = false;
  std::string region_sort;  // the column the repeat region sorts by; empty: none
  std::string balloon_type = "custom";
  std::vector<std::string> definitions = {"ball_note"};  // UTF-8 names; each has a "\index\" note
  // Writes the part, assembly and drawing files; the drawing's path.
  fs::path Write(const fs::path& dir) const;
};

// Placement point of a balloon at angle (degrees) and radius about a centre.
void Around(double cx, double cy, double angle, double radius, double out[2]);

// The session: a fresh host, the test program registered as the add-in with a message file.
class Session : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes the scene, opens the drawing and makes it current.
  ProMdl Open(const Scene& s);
  // Opens a model file and makes it current.
  ProMdl OpenFile(const fs::path& path);
  fs::path dir_;
  ProMdl drawing_ = nullptr;
};

// Texts of the session in GBK: a model's common name, the model named (UTF-8) in session.
std::string CommonName(ProMdl mdl);
ProMdl Model(const std::string& name);
// The message-box texts shown so far (GBK).
std::vector<std::string> MessageBoxes();
bool Traced(const std::string& gbk);
// A pick of the scene's BOM table (id 40), or of one of its cells (row and column from 1).
host::Pick TablePick(const char* kind = "dwg_table", int row = 0, int column = 0);
// The number whose key a common name starts with (-1 when it starts with none).
int KeyNumber(const std::string& common_name);

}  // namespace scene
