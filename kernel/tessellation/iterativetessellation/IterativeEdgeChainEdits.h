#pragma once
// Changes to the edge chains after the edge stage: a point put in where a
// face's grid line crosses the edge, and the points that no face needs any
// more taken out again. Both run before the faces concerned are meshed for
// good, so that the two faces of an edge keep using one chain.
#include <cstdint>

#include "tessellation/iterativetessellation/IterativeTessContext.h"

// Puts a point at parameter t into the edge's chain, strictly between two
// of its points (not closer to either than a billionth of the edge's
// range): on the chord between them when the option PointOnEdgeChords is
// on (flag kIterativeEdgePointOnChord), else on the curve. True when it
// went in.
bool InsertIterativeEdgePoint(IterativeTessContext& context, IterativeEdgeTess& edge, double t, uint16_t flags);

// Takes out of every chain each inner point that lies within the chord
// tolerance (the chord height / 1.1, or the edge's tolerance when larger)
// of the chord from the point before it to the one after it, where the
// chain turns by less than the angle. Points on grid lines and seams stay,
// and so do the ends and enough points to keep a closed edge a loop.
// Returns the number of points taken out.
uint32_t RemoveNoMoreUsefulIterativeEdgePoints(IterativeTessContext& context);
