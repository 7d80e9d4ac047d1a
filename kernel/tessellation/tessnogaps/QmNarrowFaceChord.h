#pragma once
// The chord height a narrow face's own edges need. An edge's chords sag
// inside the surface by up to the chord height; on a face hardly wider
// than that (a thin helical strip) the points of its two sides alternate
// along it, and every triangle from a chord of one side to a point of the
// other stands steep on the surface: the mesh keeps the chord height but
// covers much more than the face. The width is read from the face's loop
// polygons: for each loop point, the distance to the nearest loop segment
// lying across the face from it (one that the loop reaches from the point
// only by a way at least three times as long as the distance, so that the
// point's own side and the corners where two sides meet do not count);
// the face's width is the median of those distances.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmSolidFaceTessData;

// A face whose loops hold more points than this in all is not measured
// (the measure compares every point with every segment).
inline constexpr uint32_t kQmNarrowFaceMaxPoints = 512;

// A quarter of the face's width when that is below twice the chord
// height, else the chord height itself (also when the loops cannot be
// measured: no pool, too many points, no point with a segment across).
QM_KERNEL_API double NarrowFaceChordHeight(const QmSolidFaceTessData& face, double chordHeight);
