/*
 * Gives a drawing curve that lives in 3D its box in the 2D coordinates of a plane.
 * ComputeBoundingBox takes the curve's 3D box and projects its corners onto the plane's first two
 * axes; without an own curve the whole question goes to the referenced drawing curve. The plane
 * has its own lookup, which goes on along the references when none is set here.
 */
#include "view/QmDrwCurve3D.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBox.h"

QM_CHECK_IDENTITY(QmDrwCurve3D, QmDrwCurve);

namespace {

constexpr const char16_t* kSource = u"wire/drwentities/drwcurve3d";

double stDot(const QmgVector3d& a, const QmgVector3d& b) { return a.m_dX * b.m_dX + a.m_dY * b.m_dY + a.m_dZ * b.m_dZ; }

}  // namespace

QmDrwCurve3D::~QmDrwCurve3D() = default;

uint32_t QmDrwCurve3D::Create(QmgCurve* curve, QmgSurface* plane, QmDrwCurve3D*& out) {
  out = new QmDrwCurve3D;  // the pool gives null on failure
  if (out == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  uint32_t status = curve != nullptr ? out->SetCurve(curve) : 0;
  // A null plane passes here; ComputeBoundingBox needs one later, its own or one found through a
  // reference.
  if (status == 0) status = out->SetPlane(plane);
  if (status != 0) {
    QmKGeomTraceError(status, kSource, __LINE__, 0);
    delete out;
    out = nullptr;
  }
  return status;
}

uint32_t QmDrwCurve3D::SetCurve(QmgCurve* curve) { return SetCurveOfDimension(curve, 3, kSource); }

uint32_t QmDrwCurve3D::SetPlane(QmgSurface* plane) {
  m_pPlane = QmgCountedPtr<QmgSurface>(plane);
  return 0;
}

QmgSurface* QmDrwCurve3D::GetPlane() const {
  if (m_pPlane) return m_pPlane.Get();
  // The cast gives null both for no reference and for a plain 2D drawing curve, so the search ends
  // at the first link that is not 3D.
  auto* referenced = dynamic_cast<const QmDrwCurve3D*>(m_pReferencedCurve.Get());
  return referenced != nullptr ? referenced->GetPlane() : nullptr;
}

uint32_t QmDrwCurve3D::ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) const {
  box.SetEmpty();
  if (!m_pCurve) {
    if (m_pReferencedCurve) return m_pReferencedCurve->ComputeBoundingBox(box, matrix);
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  const QmgSurface* plane = GetPlane();
  if (plane == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  const QmgInterval interval = m_pCurve->GetInterval();
  QmgBox own;
  const uint32_t status = m_pCurve->ComputeBox(&interval, &own);
  if (status != 0) {
    QmKGeomTraceError(status, kSource, __LINE__, 0);
    return status;
  }
  // The plane's 2D coordinates of a point: its offsets from the origin
  // along the placement's first two axes.
  const QmgAxis2Placement& placement = plane->GetPlacement();
  // Bits 0, 1 and 2 of corner choose the maximum in x, y and z: corner 5 is (max x, min y, max z).
  for (int corner = 0; corner < 8; ++corner) {
    const QmgVector3d point((corner & 1) != 0 ? own.m_max.m_dX : own.m_min.m_dX,
                            (corner & 2) != 0 ? own.m_max.m_dY : own.m_min.m_dY,
                            (corner & 4) != 0 ? own.m_max.m_dZ : own.m_min.m_dZ);
    const QmgVector3d offset(point.m_dX - placement.m_origin.m_dX, point.m_dY - placement.m_origin.m_dY,
                             point.m_dZ - placement.m_origin.m_dZ);
    // With origin (1, 0, 0) and the axes x and y, the corner (3, 2, 5) becomes (2, 2); its
    // distance from the plane drops out.
    QmAddDrawingPoint(box, stDot(offset, placement.m_xAxis), stDot(offset, placement.m_yAxis), 0.0, matrix);
  }
  return 0;
}
