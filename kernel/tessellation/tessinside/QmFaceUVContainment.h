#pragma once
// Whether a UV point lies inside one loop, or inside the face as a whole,
// judged from the UV polylines of a computed face tessellation's loops.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"

class QmSolidFaceTessData;

// Crossing parity of a vertical ray through the point against every
// polyline of the loop (each stripe's first boundary, UV entries and
// second boundary): inside when the crossings above or those below are
// odd. A segment whose line passes exactly through the point is ignored.
// false for a loop index at or past the loop count, a loop without stripe
// or whose last stripe has no UV entry, and a vertex loop (every point one
// pool point: it bounds no area, though its UV entries may run along a
// collapsed side of the domain); a negative index ends in
// ThrowStrongAssertFailed.
QM_KERNEL_API bool IsUVPointInsideLoop(const QmSolidFaceTessData& face, int loop, const QmgVector2d& point);

// The one loop the point lies inside, among the loops containment tests
// walk (the closed loops of a record closed along a seam, where the domain
// rectangle can come before the holes, else the loop array); -1 when it
// lies inside none or inside more than one.
QM_KERNEL_API int FindUVPointFaceLoop(const QmSolidFaceTessData& face, const QmgVector2d& point);

// Inside exactly one of those loops (a face without loops contains every
// point). When the face's outer loop is not known yet and the loops walked
// are the face's own, that loop becomes it.
QM_KERNEL_API bool IsUVPointInsideFace(QmSolidFaceTessData& face, const QmgVector2d& point);

// The loops' segments that a vertical ray at one u can cross, kept once for
// the points of that column: FindLoop(v) answers what FindUVPointFaceLoop
// answers for (u, v), by the same tests on the same segments, at a cost of
// the segments the column meets rather than of all of them. The record
// must outlive the column and stay unchanged.
class QM_KERNEL_API QmUVColumnContainment {
 public:
  QmUVColumnContainment(const QmSolidFaceTessData& face, double u);
  int FindLoop(double v) const;

 private:
  struct Segment {
    double au, av, bu, bv;
  };
  // Per loop walked: its segments' end in m_segments; a loop that holds no
  // point (as IsUVPointInsideLoop judges it) holds none; kNullLoop marks an
  // entry that is not there (a query reaching it fails as the walk does).
  static constexpr uint32_t kNullLoop = UINT32_MAX;
  static constexpr uint32_t kNoArea = UINT32_MAX - 1;
  double m_dU;
  std::vector<uint32_t> m_loopEnds;
  std::vector<Segment> m_segments;
};
