// A DXF drawing as the lines, arcs, circles and texts it shows in the XY plane of the world.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "drawing.h"

namespace curvon {

// Most work one file may cause: primitives drawn plus block references placed.
constexpr std::size_t kMaxDxfWork = 200'000;
// Deepest nesting of block references that is drawn; deeper ones are left out.
constexpr int kMaxBlockDepth = 64;

// The model space of a whole DXF file (ASCII or binary) as entities of the world, in file
// order (handles not set). False when the data is not a whole DXF file or would cause more than
// kMaxDxfWork.
bool ReadDxf(std::string_view data, std::vector<Entity>& out);

}  // namespace curvon
