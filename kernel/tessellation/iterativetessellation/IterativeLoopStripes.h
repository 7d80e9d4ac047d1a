#pragma once
// The loops of a face written by the iterative tessellator, on its face
// tessellation: one array of stripes per loop, in the loop's order (walked
// backward from the co-edge before the first when the loop's orientation
// flag is clear), one stripe per co-edge holding the coordinate offsets of
// its edge's chain (point x 3) from the edge's start to its end, reversed
// when the co-edge runs against the edge, with a (0, 0) parameter pair per
// point; and one loop marker 1 per loop.
#include "tessellation/iterativetessellation/IterativeTessContext.h"

class QmFace;
class QmSolidFaceTessData;

void AppendIterativeLoopStripes(const IterativeTessContext& context, const QmFace& face, QmSolidFaceTessData& out);
