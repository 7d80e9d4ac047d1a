/*
 * Three passes walk the faces of a body and exchange surfaces the kernel handles badly, each face
 * being tested and changed on its own. Tori and blends give way to new spheres, while a cone is
 * swapped for a turned clone of itself. What happens to the parameter curves depends on whether
 * the old (u, v) can be carried over: they stay, are mapped, or are removed from the co-edges. The
 * torus and blend passes stop before touching a face when QmToolOwnContext reports a status.
 */
#include "topology/tools/QmReplaceDegenerateSurfaces.h"

#include <algorithm>
#include <cmath>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBlendProeNeu.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTransformation.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolOwnContext.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";
// The tilt of the sphere that replaces a torus whose face reaches a pole:
// a turn about an axis no model is likely to have, so that the new poles
// fall away from the face.
const QmgVector3d kTiltAxis(-3.887, 5.2314, 4.62);
// In radians, about 55.3 degrees, as Rotated hands it to std::cos and std::sin.
constexpr double kTiltAngle = 0.9658;

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }


// The returned pointers are raw and are read out of hold, so the caller has to keep hold alive for
// as long as it walks them. The list is complete before the first face changes.
std::vector<QmFace*> FacesOf(QmBrepData& body, QmTopoContext& context, QmCountedPtrArray<QmFace>& hold) {
  context.CollectFaces(hold, &body, true);
  std::vector<QmFace*> faces;
  for (uint32_t i = 0; i < hold.GetCount(); ++i) faces.push_back(hold.GetAt(i));
  return faces;
}

// For faces whose new surface has parameters unrelated to the old ones; a curve left in place
// would describe a wrong position on the new surface.
void DropUVCurves(QmFace& face) {
  QmCountedPtrArray<QmCoEdge> coEdges;
  face.GetCoEdges(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) coEdges.GetAt(i)->SetUVCurve(nullptr);
}

// The vector turned about the unit axis by the angle.
QmgVector3d Rotated(const QmgVector3d& v, const QmgVector3d& axis, double angle) {
  // Rodrigues' formula, which is right only for an axis of length 1. Turning (1, 0, 0) about (0,
  // 0, 1) by a quarter turn gives c = 0 and s = 1, so only the cross product remains: (0, 1, 0).
  const double c = std::cos(angle), s = std::sin(angle);
  return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0 - c));
}

// The face takes the sphere and the sphere's domain.
void TakeSurface(QmFace& face, QmgSurface* surface, const QmgDomain& domain) {
  face.SetSurface(surface);
  face.SetUVDomain(domain);
}

}  // namespace

namespace QmBrepDataTools {

static uint32_t stReplaceDegenerateTori(QmBrepData& body) {
  QmTopoContext* context = nullptr;
  uint32_t status = QmToolOwnContext(body, context, kUnit);
  if (status != 0) return status;
  uint32_t result = 0;
  QmCountedPtrArray<QmFace> hold;
  for (QmFace* face : FacesOf(body, *context, hold)) {
    const auto* torus = dynamic_cast<const QmgTorus*>(face->GetSurface());
    if (torus == nullptr) continue;
    QmgAxis2Placement placement;
    double major = 0.0, minor = 0.0;
    QmgVector3d scale(1, 1, 1);
    if (torus->GetDefinition(&placement, &major, &minor, &scale) != 0) continue;
    // The radius is compared at its placed size and without its sign: a major radius of -0.001
    // under the scale (1, 1, 10) counts as 0.01. A value equal to the tolerance is still
    // degenerate.
    double radius = std::fabs(major);
    if (!(scale == QmgVector3d(1, 1, 1)))
      radius *= std::max({std::fabs(scale.m_dX), std::fabs(scale.m_dY), std::fabs(scale.m_dZ)});
    if (radius > context->GetTolerance()) continue;

    // Where the face's parameter curves lie in v.
    QmgBox box;
    QmCountedPtrArray<QmCoEdge> coEdges;
    face->GetCoEdges(coEdges);
    for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
      const QmgCurve* uv = coEdges.GetAt(i)->GetUVCurve();
      QmgBox b;
      if (uv != nullptr && uv->GetBox(nullptr, &b) == 0) box.Extend(b);
    }
    // The poles of the sphere lie a quarter turn of the tube from its
    // equator, in the torus's own units of v.
    const double quarter = 0.25 * torus->GetPeriod(false);
    // The limit lies 1e-6 radians beyond the pole, converted to the torus's units: with a period
    // of 2 pi it is pi/2 + 1e-6, with 360 about 90.00006. Curves that end exactly on a pole, or
    // overshoot it by rounding, therefore still count as staying on the sphere.
    const double pole = quarter * (1.0 + 1e-6 / (0.5 * M_PI));
    const QmgDomain torusDomain = torus->GetDomain();
    QmgCountedPtr<QmgSurface> sphere;
    if (box.m_min.m_dY > -pole && box.m_max.m_dY < pole) {
      // Without a major radius the torus term major + minor cos v shrinks to minor cos v, which is
      // the sphere's own equation. On the same placement a (u, v) then means the same point, and
      // this is why the curves can be kept.
      if (QmgSphere::Create(QmgAxis2Placement(), minor, &sphere) != 0 || !sphere ||
          sphere->SetPlacement(torus->GetPlacement()) != 0) {
        result = Trace(kQmToolRefused, __LINE__);
        continue;
      }
      const QmgDomain sphereDomain = sphere->GetDomain();
      // u keeps the torus's range because the kept curves were made in it. v takes the sphere's
      // range from pole to pole, since a torus may run a whole turn in v and would cover the
      // sphere twice.
      const QmgDomain domain(torusDomain.m_min.m_dX, sphereDomain.m_min.m_dY, torusDomain.m_max.m_dX,
                             sphereDomain.m_max.m_dY);
      if (sphere->SetDomain(domain) != 0) {
        result = Trace(kQmToolRefused, __LINE__);
        continue;
      }
      TakeSurface(*face, sphere.Get(), domain);
      continue;
    }
    // The face reaches a pole: a tilted sphere, and the parameter curves go.
    if (face->MoveUVCurvesIntoDomain(*context) != 0) {
      result = Trace(kQmToolRefused, __LINE__);
      continue;
    }
    QmgVector3d axis = kTiltAxis;
    axis.Normalize();
    QmgAxis2Placement tilted;
    // All three axes take the same turn, so they stay perpendicular and of unit length. They start
    // from the default placement and not from the torus's axes; only the origin comes from the
    // torus.
    tilted.m_xAxis = Rotated(tilted.m_xAxis, axis, kTiltAngle);
    tilted.m_yAxis = Rotated(tilted.m_yAxis, axis, kTiltAngle);
    tilted.m_zAxis = Rotated(tilted.m_zAxis, axis, kTiltAngle);
    tilted.m_origin = placement.m_origin;
    if (QmgSphere::Create(tilted, minor, &sphere) != 0 || !sphere) {
      result = Trace(kQmToolRefused, __LINE__);
      continue;
    }
    TakeSurface(*face, sphere.Get(), sphere->GetDomain());
    DropUVCurves(*face);
  }
  // A refused face does not stop the loop, so a non-zero result can come with other faces already
  // replaced.
  return result;
}

// A face that cannot be converted is skipped with its blend in place and does not show in the
// status. Only the context check yields a non-zero result here.
static uint32_t stReplaceSphericalBlends(QmBrepData& body) {
  QmTopoContext* context = nullptr;
  uint32_t status = QmToolOwnContext(body, context, kUnit);
  if (status != 0) return status;
  const double tolerance = body.GetTolerance();
  QmCountedPtrArray<QmFace> hold;
  for (QmFace* face : FacesOf(body, *context, hold)) {
    const auto* blend = dynamic_cast<const QmgBlendProeNeu*>(face->GetSurface());
    if (blend == nullptr || blend->GetSpineCurve() == nullptr) continue;
    const QmgCurve& spine = *blend->GetSpineCurve();
    // The centre: the spine's point when it collapses to one.
    QmgVector3d centre;
    if (spine.IsDegenerate(tolerance)) {
      const QmgInterval i = spine.GetInterval();
      if (spine.EvaluatePoint(0.5 * (i.m_dMin + i.m_dMax), &centre, 0.01 * tolerance) != 0) continue;
    } else if (spine.GetType() == kQmgTypeBSplineCurve) {
      QmgArray<QmgVector3d> poles;
      if (static_cast<const QmgBSplineCurve&>(spine).GetControlPoints(&poles) != 0 || poles.Count() == 0) continue;
      // A spine that did not pass as degenerate may still have all its poles bunched together.
      // Each is measured against the first, and one at the tolerance or beyond ends the search. A
      // single pole counts as collapsed.
      bool collapsed = true;
      for (uint32_t k = 1; k < poles.Count() && collapsed; ++k)
        collapsed = std::sqrt((poles[k] - poles[0]).SquaredLength()) < tolerance;
      if (!collapsed) continue;
      centre = poles[0];
    } else {
      continue;
    }
    if (face->MoveUVCurvesIntoDomain(*context) != 0) continue;
    // The blend's radius is the sphere's.
    const double radius = std::fabs(blend->m_dRadius[0]);
    // The sphere's axis points from the face's edges to the centre.
    QmgBox edges;
    QmCountedPtrArray<QmCoEdge> coEdges;
    face->GetCoEdges(coEdges);
    for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
      const QmEdge* edge = coEdges.GetAt(i)->GetEdge();
      if (edge == nullptr || edge->GetCurve() == nullptr) continue;
      // The box is taken over the edge's interval only, so that parts of the curve beyond the edge
      // do not pull the box's middle away from the face.
      const QmgInterval interval = edge->GetInterval();
      QmgBox b;
      if (edge->GetCurve()->GetBox(&interval, &b) == 0) edges.Extend(b);
    }
    QmgAxis2Placement placement;
    placement.m_origin = centre;
    if (edges.IsValid()) {
      const QmgVector3d direction = centre - (edges.m_min + edges.m_max) * 0.5;
      // first is needed only for an x axis that suits the direction; frame then combines it with
      // the centre. If either step fails, for instance because the box's middle gives no usable
      // direction, the placement keeps its default axes at the centre.
      QmgTransformation first, frame;
      if (first.InitFromDirection(centre, direction) == 0 &&
          frame.Init(centre, direction, first.GetPlacement().m_xAxis, 1) == 0)
        placement = frame.GetPlacement();
    }
    QmgCountedPtr<QmgSurface> sphere;
    if (QmgSphere::Create(placement, radius, &sphere) != 0 || !sphere) continue;
    TakeSurface(*face, sphere.Get(), sphere->GetDomain());
    DropUVCurves(*face);
  }
  return 0;
}

}  // namespace QmBrepDataTools

namespace {

// Turns a cone whose apex is at its placement round when the face lies
// on the negative side of the apex.
void stNormalizeApexCone(QmFace& face) {
  // The sign of v at one sample point decides for the whole face. Every step that can fail works
  // on copies and comes before the face is written to, so an early return leaves the face as it
  // was.
  const auto* cone = dynamic_cast<const QmgCone*>(face.GetSurface());
  if (cone == nullptr) return;
  // A sample of the face: its first co-edge's middle.
  QmgVector2d sample;
  const QmLoop* loop = face.GetNumberOfLoops() != 0 ? face.GetLoop(0) : nullptr;
  const QmCoEdge* coEdge = loop != nullptr && loop->GetCoEdgeCount() != 0 ? loop->GetCoEdge(0) : nullptr;
  if (coEdge == nullptr) {
    const QmgDomain d = cone->GetDomain();
    sample = QmgVector2d(0.5 * (d.m_min.m_dX + d.m_max.m_dX), 0.5 * (d.m_min.m_dY + d.m_max.m_dY));
  } else if (coEdge->GetUVCurve() != nullptr) {
    const QmgInterval i = coEdge->GetUVCurve()->GetInterval();
    QmgVector3d p;
    if (coEdge->GetUVCurve()->EvaluatePoint(0.5 * (i.m_dMin + i.m_dMax), &p) != 0) return;
    sample = QmgVector2d(p.m_dX, p.m_dY);
  } else {
    const QmEdge* edge = coEdge->GetEdge();
    if (edge == nullptr || edge->GetCurve() == nullptr) return;
    const QmgInterval i = edge->GetInterval();
    QmgVector3d p;
    if (edge->GetCurve()->EvaluatePoint(0.5 * (i.m_dMin + i.m_dMax), &p) != 0) return;
    const double precision = kQmgCurveEvaluationTolerance;
    QmgSurfacePointResult found;
    if (cone->ProjectPointGlobal(p, &precision, &found) != 0) return;
    sample = QmgVector2d(found.m_dU, found.m_dV);
  }
  // With a zero radius the apex sits at v = 0, so a negative v is the far side. Any other radius
  // puts the apex elsewhere, and the sign of v would say nothing.
  if (sample.m_dY >= 0.0 || !(std::fabs(cone->GetRadius()) < 1e-12)) return;

  // A cone of its own for the face (others may share this one), its axis
  // reversed: (u, v) becomes (half a turn - u, -v).
  QmgCountedPtr<QmgSurface> turned;
  if (cone->Clone(&turned) != 0 || !turned) return;
  QmgAxis2Placement placement = cone->GetPlacement();
  // Reversing two axes is a half turn about x, so the placement stays right-handed. A point at u =
  // 0 with negative v lies towards -x and -z; at half a turn with positive v on the new axes it is
  // reached again.
  placement.m_yAxis = placement.m_yAxis * -1.0;
  placement.m_zAxis = placement.m_zAxis * -1.0;
  const double half = 0.5 * cone->GetPeriod(true);
  const QmgDomain d = cone->GetDomain();
  // Both directions run backwards, so the old maximum supplies the new minimum: v from -5 to -1
  // becomes 1 to 5, and u from 0 to a full turn becomes minus half to plus half a turn.
  const QmgDomain domain(half - d.m_max.m_dX, -d.m_max.m_dY, half - d.m_min.m_dX, -d.m_min.m_dY);
  if (turned->SetPlacement(placement) != 0 || turned->SetDomain(domain) != 0) return;
  // Every parameter curve follows, whatever its kind.
  QmCountedPtrArray<QmCoEdge> coEdges;
  face.GetCoEdges(coEdges);
  // One copy per co-edge, filled completely before any is handed over, so a failing curve cannot
  // leave the face half mapped.
  std::vector<QmgCountedPtr<QmgCurve>> mapped(coEdges.GetCount());
  // As a placement in the parameter plane this sends (u, v) to (half - u, -v). It is a half turn
  // and no reflection, so loops keep their sense and no orientation has to be flipped.
  QmgAxis2Placement mirror;
  mirror.m_origin = QmgVector3d(half, 0, 0);
  mirror.m_xAxis = QmgVector3d(-1, 0, 0);
  mirror.m_yAxis = QmgVector3d(0, -1, 0);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmgCurve* uv = coEdges.GetAt(i)->GetUVCurve();
    if (uv == nullptr) continue;
    if (uv->Copy(&mapped[i]) != 0 || mapped[i]->Transform(mirror) != 0) return;
  }
  // The face's own domain is mapped the same way.
  QmgDomain own;
  face.GetUVDomain(own);
  face.SetSurface(turned.Get());
  face.SetUVDomain(own.IsEmpty() ? domain
                                 : QmgDomain(half - own.m_max.m_dX, -own.m_max.m_dY, half - own.m_min.m_dX,
                                             -own.m_min.m_dY));
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i)
    if (mapped[i]) coEdges.GetAt(i)->SetUVCurve(mapped[i].Get());
}

}  // namespace

namespace QmBrepDataTools {

// The context serves only to collect the faces, and a body without one has nothing done to it.
// Cones that could not be turned are not reported.
static uint32_t stNormalizeApexCones(QmBrepData& body) {
  QmTopoContext* context = body.GetTopoContext();
  if (context == nullptr) return 0;
  QmCountedPtrArray<QmFace> hold;
  for (QmFace* face : FacesOf(body, *context, hold)) stNormalizeApexCone(*face);
  return 0;
}

}  // namespace QmBrepDataTools

namespace QmBrepDataTools {

uint32_t ReplaceDegenerateTori(QmBrepData& body) {
  return QmToolGuarded(kUnit, [&] { return stReplaceDegenerateTori(body); });
}

uint32_t ReplaceSphericalBlends(QmBrepData& body) {
  return QmToolGuarded(kUnit, [&] { return stReplaceSphericalBlends(body); });
}

uint32_t NormalizeApexCones(QmBrepData& body) {
  return QmToolGuarded(kUnit, [&] { return stNormalizeApexCones(body); });
}

}  // namespace QmBrepDataTools
