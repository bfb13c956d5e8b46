// The layout check of a module's dialog templates: visible controls inside the client area, no
// two interactive controls overlapping (but for a tab control and the page controls lying inside
// it), ids unique within a dialog (the static labels excepted).
#pragma once

#include <gtest/gtest.h>

#include <set>

#include "win/resources.h"

namespace test_support {

inline void ExpectTemplatesLaidOut(const win::ResourceSet& resources, int staticId) {
  auto interactive = [](win::Ctl k) { return k != win::Ctl::Static && k != win::Ctl::Group && k != win::Ctl::Picture; };
  // A control lying wholly inside a tab control: one of its pages.
  auto page_of = [](const win::ControlTemplate& tab, const win::ControlTemplate& c) {
    return tab.kind == win::Ctl::Tab && c.x >= tab.x && c.y >= tab.y && c.x + c.w <= tab.x + tab.w &&
           c.y + c.h <= tab.y + tab.h;
  };
  ASSERT_FALSE(resources.dialogs.empty());
  for (const win::DialogTemplate* d : resources.dialogs) {
    std::set<int> ids;
    for (size_t i = 0; i < d->controls.size(); ++i) {
      const auto& c = d->controls[i];
      if (c.id.id != staticId) {
        EXPECT_TRUE(ids.insert(c.id.id).second) << d->id.name << " " << c.id.name;
      }
      if (c.flags & win::Hidden) continue;
      EXPECT_GE(c.x, 0) << d->id.name << " " << c.id.name;
      EXPECT_GE(c.y, 0) << d->id.name << " " << c.id.name;
      EXPECT_LE(c.x + c.w, d->size.w) << d->id.name << " " << c.id.name;
      EXPECT_LE(c.y + c.h, d->size.h) << d->id.name << " " << c.id.name;
      for (size_t j = i + 1; j < d->controls.size(); ++j) {
        const auto& o = d->controls[j];
        if ((o.flags & win::Hidden) || !interactive(c.kind) || !interactive(o.kind)) continue;
        if (page_of(c, o) || page_of(o, c)) continue;
        bool apart = c.x + c.w <= o.x || o.x + o.w <= c.x || c.y + c.h <= o.y || o.y + o.h <= c.y;
        EXPECT_TRUE(apart) << d->id.name << ": " << c.id.name << " and " << o.id.name;
      }
    }
  }
}

}  // namespace test_support
