// Waits for the standard tessellator: until it provides the closure test,
// every surface is taken as open, so faces are meshed on an open domain.
#include "tessellation/IsSurfaceClosedInDirection.h"

bool IsSurfaceClosedInDirection(const QmgSurface* /*surface*/, const double* /*box*/, bool /*uDirection*/,
                                double /*tolerance*/) {
  return false;
}
