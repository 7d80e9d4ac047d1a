/*
 * Replaces ellipse and circle curves on a body's edges, and the defining ellipses of its swept
 * surfaces, by equivalent ones. Both body-wide functions get their edges through stEdgesOfOwnBody
 * and so share its refusals. The new curve is finished first and set on the edge last, so a
 * failure leaves that edge alone and the loop goes on. RemoveEllipseParameterMaps changes the
 * edge's interval together with the curve; SetMajorAxisFirst leaves the intervals, relying on
 * SwapEllipseAxes to keep the points at their parameters.
 */
#include "topology/tools/QmEllipseNormalForms.h"

#include <cmath>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgTransformation.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolStatus.h"

namespace QmKernelTools {

namespace {

constexpr const char16_t* kUnit = u"topology/tools/kerneltools_geometry";
constexpr double kTwoPi = 6.283185307179586;

// Guards the casts in stEllipseDefinition, which takes whatever is not an ellipse for a circle;
// null gives false.
bool stIsEllipseFamily(const QmgCurve* curve) {
  return curve != nullptr && (curve->GetType() == kQmgTypeEllipse || curve->GetType() == kQmgTypeCircle);
}

// The frame and both radii (equal for a circle).
void stEllipseDefinition(const QmgCurve& curve, QmgAxis2Placement& placement, double& r1, double& r2) {
  placement = curve.GetPlacement();
  if (curve.GetType() == kQmgTypeEllipse) {
    const QmgEllipse& ellipse = static_cast<const QmgEllipse&>(curve);
    r1 = ellipse.m_dRadiusX;
    r2 = ellipse.m_dRadiusY;
  } else {
    r1 = r2 = static_cast<const QmgCircle&>(curve).GetRadius();
  }
}

// The edges of a body that has its topology context to itself: 200
// without body or context, 0xFFFFFFFF for a context of more than one body.
uint32_t stEdgesOfOwnBody(QmBrepData* body, QmCountedPtrArray<QmEdge>& edges) {
  if (body == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  const QmTopoContext* context = body->GetTopoContext();
  if (context == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  if (context->GetNumberOfBodies() > 1) return kQmToolRefused;
  const uint32_t status = body->GetEdges(edges, nullptr);
  return status != 0 ? QmToolTrace(status, kUnit, __LINE__) : 0;
}

}  // namespace

uint32_t SwapEllipseAxes(const QmgCurve& curve, QmgCountedPtr<QmgCurve>& out) {
  if (!stIsEllipseFamily(&curve)) return QmToolTrace(kQmToolCurveKindNotHandled, kUnit, __LINE__);
  // The changes are made on a copy, and out is assigned after the last step that can fail.
  QmgCountedPtr<QmgCurve> copy;
  uint32_t status = curve.Copy(&copy);
  if (status != 0 || !copy) return QmToolTrace(status != 0 ? status : kQmToolOutOfMemory, kUnit, __LINE__);
  // A circle has one radius, so for it only the frame turns.
  if (copy->GetType() == kQmgTypeEllipse) {
    QmgEllipse& ellipse = static_cast<QmgEllipse&>(*copy);
    std::swap(ellipse.m_dRadiusX, ellipse.m_dRadiusY);
  }
  // A quarter turn about the normal: the old second axis first, the old
  // first axis reversed second.
  QmgAxis2Placement turned = copy->GetPlacement();
  // Both axes are read from copy, since turned loses its old first axis here. The cross product of
  // y and -x equals that of x and y, so the normal keeps its direction.
  turned.m_xAxis = copy->GetPlacement().m_yAxis;
  turned.m_yAxis = copy->GetPlacement().m_xAxis * -1.0;
  turned.Update();
  if ((status = copy->SetPlacement(turned)) != 0) return QmToolTrace(status, kUnit, __LINE__);
  // The same points at the same parameters: the angle a quarter period on.
  const QmgInterval interval = copy->GetInterval();
  // In the turned frame the old point at angle 0 lies at -pi/2, so parameters and angles must be
  // shifted against each other by a quarter. With period 2 pi and interval [0, 2 pi] the range
  // becomes [pi/2, 5 pi/2], or [-pi/2, 3 pi/2] for a reversed parameter; then the old interval is
  // set again.
  const double quarter = (copy->IsParameterReversed() ? -1.0 : 1.0) * copy->GetPeriod() / 4;
  if ((status = copy->SetParameterRange(QmgInterval(interval.m_dMin + quarter, interval.m_dMax + quarter))) != 0 ||
      (status = copy->SetInterval(interval)) != 0)
    return QmToolTrace(status, kUnit, __LINE__);
  out = copy;
  return 0;
}

uint32_t RemoveEllipseParameterMaps(QmBrepData* body) {
  QmCountedPtrArray<QmEdge> edges;
  uint32_t result = stEdgesOfOwnBody(body, edges);
  if (result != 0) return result;
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    QmEdge& edge = *edges.GetAt(i);
    const QmgCurve* curve = edge.GetCurve();
    if (!stIsEllipseFamily(curve) || curve->GetParameterization() == nullptr) continue;
    const QmgParam1d& map = *curve->GetParameterization();
    const double scale = map.GetScale();
    if (scale == 1.0 && map.GetOffset() == 0.0) continue;
    const QmgInterval interval = edge.GetInterval();
    // The angles at the edge's ends, the second from the interval's length: for [1, 3] it is a0 +
    // 4 with scale 2 and a0 - 2 with scale -1. An interval that ends before it starts counts as
    // length 0.
    double a0 = map.Map(interval.m_dMin);
    double a1 = (interval.m_dMax >= interval.m_dMin ? interval.m_dMax - interval.m_dMin : 0.0) * scale + a0;
    QmgAxis2Placement placement;
    double r1 = 0.0, r2 = 0.0;
    stEllipseDefinition(*curve, placement, r1, r2);
    // Example: a0 = 0 and a1 = -pi/2 become 2 pi and 5 pi/2, increasing again, and the step for a
    // start near 2 pi below brings them to 0 and pi/2.
    if (scale < 0.0) {
      // The mirrored frame runs the angles the other way round.
      QmgTransformation mirrored;
      if (mirrored.Init(placement.m_origin, placement.m_xAxis, placement.m_yAxis * -1.0, 0) == 0) {
        QmgVector3d scaleOfAxes = placement.m_scale;
        placement = mirrored.GetPlacement();
        placement.m_scale = scaleOfAxes;
        placement.Update();
      }
      a0 = kTwoPi - a0;
      a1 = kTwoPi - a1;
    }
    if (a0 > a1) a1 += kTwoPi;
    // The tolerance is relative, about 7.3e-12 at 2 pi. Both ends go back by a full turn together,
    // so the covered angle stays the same.
    const double m = std::fabs(a0) > kTwoPi ? a0 : kTwoPi;
    if (std::fabs(a0 - kTwoPi) < (std::fabs(m) + 1.0) * 1e-12) {
      a0 -= kTwoPi;
      a1 -= kTwoPi;
    }
    QmgCountedPtr<QmgCurve> plain;
    // The radii decide, not the old type: an ellipse with equal radii becomes a circle.
    uint32_t status = r1 == r2 ? QmKGeomCreateArcCurve(placement, r1, 0.0, kTwoPi, 3, &plain)
                               : QmKGeomCreateEllipseCurve(placement, r1, r2, 3, &plain);
    if (status == 0 && plain) status = plain->SetInterval(QmgInterval(a0, a1));
    if (status != 0 || !plain) {
      result = QmToolTrace(status != 0 ? status : kQmToolOutOfMemory, kUnit, __LINE__);
      continue;
    }
    // curve and map belong to the curve replaced here and must not be read afterwards. The
    // interval has to follow, as it now counts in angles.
    edge.SetCurve(plain.Get());
    edge.SetInterval(QmgInterval(a0, a1));
  }
  return result;
}

uint32_t SetMajorAxisFirst(QmBrepData* body) {
  QmCountedPtrArray<QmEdge> edges;
  uint32_t result = stEdgesOfOwnBody(body, edges);
  if (result != 0) return result;
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    QmEdge& edge = *edges.GetAt(i);
    const QmgCurve* curve = edge.GetCurve();
    if (!stIsEllipseFamily(curve)) continue;
    QmgAxis2Placement placement;
    double r1 = 0.0, r2 = 0.0;
    stEllipseDefinition(*curve, placement, r1, r2);
    // Equal radii do not pass this test, so a circle is turned again at every call.
    if (r1 > r2) continue;
    QmgCountedPtr<QmgCurve> swapped;
    const uint32_t status = SwapEllipseAxes(*curve, swapped);
    if (status != 0) {
      result = status;
      continue;
    }
    // No new interval is needed, because the swapped curve keeps the old parameters.
    edge.SetCurve(swapped.Get());
  }
  // The one defining ellipse of a revolution or an extrusion.
  QmTArray<QmFace*> faces;
  // From here on a failure only skips a face; result keeps what the edge loop left in it.
  if (body->GetFaces(faces, nullptr) != 0) return result;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmgSurface* surface = faces[i]->GetSurface();
    if (surface == nullptr) continue;
    const bool revolution = surface->GetType() == kQmgTypeRevolutionSurface;
    if (!revolution && surface->GetType() != kQmgTypeExtrusionSurface) continue;
    const QmgCurve* defining = revolution ? static_cast<QmgSurfOfRevolution*>(surface)->GetGeneratrix()
                                          : static_cast<QmgSurfOfExtrusion*>(surface)->GetBaseCurve();
    if (defining == nullptr || defining->GetType() != kQmgTypeEllipse) continue;
    const QmgEllipse& ellipse = static_cast<const QmgEllipse&>(*defining);
    if (!(ellipse.m_dRadiusY > ellipse.m_dRadiusX)) continue;
    QmgCountedPtr<QmgCurve> swapped;
    if (SwapEllipseAxes(*defining, swapped) != 0) continue;
    QmgCountedPtr<QmgSurface> copy;
    // The swap goes into a clone that is set on the face last, so the old surface is not altered
    // and stays in place on a failure.
    if (surface->Clone(&copy) != 0 || !copy) continue;
    if (revolution) {
      if (static_cast<QmgSurfOfRevolution&>(*copy).SetGeneratrix(swapped.Get()) != 0) continue;
    } else {
      static_cast<QmgSurfOfExtrusion&>(*copy).m_curve = swapped;
    }
    faces[i]->SetSurface(copy.Get());
  }
  return result;
}

}  // namespace QmKernelTools
