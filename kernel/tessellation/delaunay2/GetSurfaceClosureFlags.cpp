/*
 * Builds a surface analyser for the call and copies four of its answers to the caller, leaving
 * them false when it reports a nonzero status.
 */
#include "tessellation/delaunay2/GetSurfaceClosureFlags.h"

#include "qmkgeom/QmgSurfaceAnalyser.h"

void GetSurfaceClosureFlags(const QmgSurface* surface, double tolerance, bool& uClosed, bool& uSecond, bool& vClosed,
                            bool& vSecond) {
  uClosed = uSecond = vClosed = vSecond = false;
  if (surface == nullptr) return;
  // A negative or NaN tolerance becomes 0.
  const QmgSurfaceAnalyser analyser(surface, tolerance >= 0.0 ? tolerance : 0.0);
  if (analyser.GetStatus() != 0) return;
  uClosed = analyser.IsSingularAt(0);
  uSecond = analyser.GetSideFlag(0);
  vClosed = analyser.IsSingularAt(1);
  vSecond = analyser.GetSideFlag(1);
}
