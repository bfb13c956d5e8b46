// What a placed weld symbol must hold: the weld manager's layout of its record, as the weld
// creator lays it out, compared with the definition's entities. The caller's g_current_builder
// measures the texts on the drawing.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "host/drawing_session.h"
#include "symbols/sym_def_manager.h"
#include "symbols/weld_record.h"

namespace symtest {

// The manager's primitives of a copy of the record, moved up by 5 as the creator moves them.
inline sym_draw_data ManagerLayout(hf_record record) {
  sym_def::sym_def_manager manager;
  manager._fill(record);
  manager._layout();
  manager._mirror();
  manager._translate_all(0.0, 5.0);
  return manager.collector;
}

// The definition's entities are the layout's lines, then its arcs, in order and in place.
inline void ExpectEntitiesAreLayout(ProMdl drawing, int definition, const sym_draw_data& c) {
  auto near = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
  const auto entities = host::DefinitionEntities(drawing, definition);
  ASSERT_EQ(entities.size(), c.lines.size() + c.arcs.size());
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    const KitCurvedata& e = entities[i].curve;
    ASSERT_EQ(e.type, KIT_CURVE_LINE) << i;
    EXPECT_TRUE(near(e.d.line.end1[0], c.lines[i].x1) && near(e.d.line.end1[1], c.lines[i].y1) &&
                near(e.d.line.end2[0], c.lines[i].x2) && near(e.d.line.end2[1], c.lines[i].y2))
        << i;
  }
  for (std::size_t i = 0; i < c.arcs.size(); ++i) {
    const KitCurvedata& e = entities[c.lines.size() + i].curve;
    ASSERT_EQ(e.type, KIT_CURVE_ARC) << i;
    EXPECT_TRUE(near(e.d.arc.origin[0], c.arcs[i].cx) && near(e.d.arc.origin[1], c.arcs[i].cy)) << i;
    EXPECT_DOUBLE_EQ(e.d.arc.radius, c.arcs[i].radius);
    EXPECT_DOUBLE_EQ(e.d.arc.start_angle, c.arcs[i].start / 180.0 * 3.14159);
    EXPECT_DOUBLE_EQ(e.d.arc.end_angle, c.arcs[i].end / 180.0 * 3.14159);
  }
}

}  // namespace symtest
