#pragma once

#include "Vector.h"

#include <vector>

namespace ZEL::fulcrum::helpers
{

// Winding-number test (non-zero rule), so overlapping loops of a self-crossing outline stay inside. Fewer
// than 3 points never hit. Ties count a coordinate equal to the point's as greater: a point on an edge or
// vertex is judged as if nudged a hair towards -x and -y, so on an axis-aligned box the edges at the larger
// x and y are inside and those at the smaller x and y outside, and boxes sharing an edge never both take a
// point on it. On a slanted edge the answer depends on the direction the edge is walked.
bool PointInPolygon(const Vector& point, const std::vector<Vector>& polygon);

} // namespace ZEL::fulcrum::helpers
