/*
 * Fills a clip frame from a rectangle or from a closed 2D curve; both setters finish their checks
 * before the first member is written, so a refused call leaves the former frame as it was.
 */
#include "view/QmDrwClipFrame.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgInterval.h"

QM_CHECK_IDENTITY(QmDrwClipFrame, QmgCountedObjectWithType);

namespace {

constexpr const char16_t* kSource = u"wire/drwclipframe";

}  // namespace

QmDrwClipFrame::~QmDrwClipFrame() = default;

uint32_t QmDrwClipFrame::SetRectangle(double minX, double minY, double maxX, double maxY) {
  // The comparisons are negated so that a NaN bound is refused too; equal bounds pass and give a
  // frame of zero width or height.
  if (!(maxX >= minX) || !(maxY >= minY)) {
    QmKGeomTraceError(20, kSource, __LINE__, 0);
    return 20;
  }
  m_iKind = 0;
  m_adDomain[0] = minX;
  m_adDomain[1] = minY;
  m_adDomain[2] = maxX;
  m_adDomain[3] = maxY;
  return 0;
}

uint32_t QmDrwClipFrame::SetCurve(QmgCurve* curve) {
  if (curve == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  if (curve->GetDimension() != 2 || !curve->IsClosed()) {
    QmKGeomTraceError(20, kSource, __LINE__, 0);
    return 20;
  }
  const QmgInterval interval = curve->GetInterval();
  QmgBox box;
  const uint32_t status = curve->ComputeBox(&interval, &box);
  if (status != 0) {
    QmKGeomTraceError(status, kSource, __LINE__, 0);
    return status;
  }
  // Same order as for a rectangle: both minima, then both maxima.
  m_adDomain[0] = box.m_min.m_dX;
  m_adDomain[1] = box.m_min.m_dY;
  m_adDomain[2] = box.m_max.m_dX;
  m_adDomain[3] = box.m_max.m_dY;
  m_iKind = 2;
  m_pContour = QmgCountedPtr<QmgCurve>(curve);
  return 0;
}
