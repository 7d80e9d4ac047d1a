/*
 * Builds lines and elliptic arcs in the parameter plane and then sets their parameter range to the
 * caller's interval; either step can fail, and then no curve is handed out.
 */
#include "topology/tools/QmUVImageCurves.h"

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgEllipse.h"
#include "topology/tools/QmToolStatus.h"

namespace QmKernelTools {

uint32_t CreateUVSegment(const QmgVector2d& from, const QmgVector2d& to, const QmgInterval& interval,
                         QmgCountedPtr<QmgCurve>& out) {
  // Made in place: the caller's holder takes the curve's one reference.
  uint32_t status =
      QmKGeomCreateLineCurve(QmgVector3d(from.m_dX, from.m_dY, 0.0), QmgVector3d(to.m_dX, to.m_dY, 0.0), 2, &out);
  // A zero status without a curve becomes an error, so that 0 always comes with a curve to use.
  if (status == 0 && !out) status = kQmToolMissing;
  if (status == 0) status = out->SetParameterRange(interval);
  if (status != 0) out.Reset();
  return status;
}

uint32_t CreateUVEllipse(const QmgAxis2Placement& frame, double xRadius, double yRadius, double turn,
                         const QmgInterval& interval, QmgCountedPtr<QmgCurve>& out) {
  out.Reset();
  // Built in a local holder, so a range that cannot be set leaves out null.
  QmgCountedPtr<QmgCurve> arc;
  uint32_t status = QmgEllipse::Create(frame, xRadius, yRadius, 0.0, turn, 2, &arc);
  if (status == 0 && !arc) status = kQmToolMissing;
  if (status == 0) status = arc->SetParameterRange(interval);
  if (status != 0) return status;
  out = arc;
  return 0;
}

}  // namespace QmKernelTools
