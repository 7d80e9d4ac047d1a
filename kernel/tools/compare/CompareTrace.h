#pragma once
// The failure trace and the small vector arithmetic the comparison's
// matching steps share.
#include <cmath>
#include <cstdint>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgVector3d.h"

namespace QmKernelTools::Compare {

// The status traced for the comparison's module, then returned.
inline int32_t TraceCompareFailure(int32_t status, int line) {
  QmKGeomTraceError(static_cast<uint32_t>(status), u"tools/compare/compare", line, 0);
  return status;
}
// The status 200 traced, -1 returned: a missing or unusable argument.
inline int32_t TraceCompareMissing(int line) {
  QmKGeomTraceError(200, u"tools/compare/compare", line, 0);
  return -1;
}

inline double CompareDot(const QmgVector3d& a, const QmgVector3d& b) {
  return a.m_dX * b.m_dX + a.m_dY * b.m_dY + a.m_dZ * b.m_dZ;
}
inline double CompareDistance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt(CompareDot(a - b, a - b)); }

}  // namespace QmKernelTools::Compare
