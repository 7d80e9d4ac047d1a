/*
 * Rewrites the tori, cones and spline surfaces of a body's faces into forms that are easier to
 * work with, one independent pass per public function. Each pass collects the faces, picks those
 * with its surface type and then edits the surface or gives the face a new one. Where a radius or
 * angle changes sign, the surface's parameter maps are adjusted too, so that existing UV curves
 * still meet the same points. The passes share no state except the body, so the order in which a
 * caller runs them affects what later ones find. Many obstacles only skip a face, while some
 * failures in apex trimming and pole collapsing end the pass with a traced status.
 */
#include "topology/tools/QmNormalizeFaceSurfaces.h"

#include <cmath>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTransformation.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";
// Used for evaluating and projecting points; conversions and the pole comparison work with the
// body's own tolerance instead.
constexpr double kPrecision = 5e-9;

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

// The faces of the body in walk order, held for the call.
struct Faces {
  // Without a topology context the list stays empty, so a pass over it does nothing and returns 0.
  explicit Faces(QmBrepData& body) {
    if (body.GetTopoContext() != nullptr) body.GetTopoContext()->CollectFaces(hold, &body, true);
  }
  uint32_t Count() const { return hold.GetCount(); }
  QmFace& operator[](uint32_t i) const { return *hold.GetAt(i); }
  QmCountedPtrArray<QmFace> hold;
};

// Null both for a face without surface and for a surface of another type, so callers need a single
// test.
template <class T>
T* SurfaceOf(QmFace& face) {
  return dynamic_cast<T*>(face.GetSurface());
}

// The face's surface for changing: a copy of its own when others share it;
// the loops are attached again so that the co-edges refresh.
template <class T>
T* Writable(QmFace& face) {
  // The face must have a surface. Callers have to continue with the returned pointer: after a
  // clone, one fetched earlier still points to the shared original. If cloning fails the result is
  // null and the face keeps its surface.
  QmgSurface* surface = face.GetSurface();
  if (surface->GetReferenceCount() > 1) {
    QmgCountedPtr<QmgSurface> copy;
    if (surface->Clone(&copy) != 0 || !copy) return nullptr;
    face.SetSurface(copy.Get());
  } else {
    face.AttachLoops();
  }
  return dynamic_cast<T*>(face.GetSurface());
}

// A null map is passed over here and in the two helpers below, so callers need not test for one.
void AddToOffset(QmgParam1d* map, double delta) {
  if (map != nullptr) map->SetOffset(map->GetOffset() + delta);
}
void NegateScale(QmgParam1d* map) {
  if (map != nullptr) map->SetScale(-map->GetScale());
}
void NegateOffset(QmgParam1d* map) {
  if (map != nullptr) map->SetOffset(-map->GetOffset());
}

// R to -R with the points kept: the angle around the axis turns by half a
// turn and the tube's angle runs the other way from the far side.
void FlipMajorRadius(QmgTorus& torus) {
  // With R = -3, r = 1 and both angles 0, the point lies at R + r = -2 along angle 0, which is 2
  // along angle pi. Afterwards R = 3 and both angles are pi, giving 3 - 1 = 2 along angle pi: the
  // same point.
  torus.m_dMajorRadius = -torus.m_dMajorRadius;
  AddToOffset(torus.GetFirstDefiningCurve(), M_PI);
  NegateScale(torus.GetSecondDefiningCurve());
  AddToOffset(torus.GetSecondDefiningCurve(), M_PI);
}

// The surface converted to a spline over the face's domain, with the
// parameters kept; null when the conversion gives nothing.
QmgCountedPtr<QmgSurface> Converted(const QmFace& face, const QmgSurface& surface, double tolerance) {
  QmgApproximation request;
  request.m_bKeepParametrization = 1;
  request.m_uiKind = 15;
  request.m_dTolerance = tolerance;
  request.m_dFactor = 1.0;
  QmgDomain domain;
  // The face's UV domain is used and not the surface's, so the spline is made for the part the
  // face covers.
  face.GetUVDomain(domain);
  QmgCountedPtr<QmgSurface> out;
  double error = 0.0;
  // Whatever a failed conversion left behind is dropped, so callers can go by the pointer alone.
  if (surface.ConvertOnDomain(&domain, &request, &out, &error) != 0) out.Reset();
  return out;
}

// The setter refuses what a file may hold (0, 90 degrees and beyond):
// such a value is stored as it is.
void SetSemiAngle(QmgCone& cone, double radians) {
  if (cone.SetSemiAngle(radians) != 0) cone.m_dSemiAngle = radians;
}

double Degrees(double radians) { return radians * 180.0 / M_PI; }

// The parameter point of the middle of the first co-edge: its parameter
// curve's, or the projection of its edge curve's middle. False when
// neither is there.
bool MiddleOfCoEdge(const QmCoEdge& coEdge, const QmgSurface& surface, bool useCurve, QmgVector2d& out) {
  // An existing UV curve decides the outcome: if it cannot be evaluated the answer is false,
  // without falling back to the edge curve.
  if (useCurve && coEdge.GetUVCurve() != nullptr) {
    const QmgInterval i = coEdge.GetUVCurve()->GetInterval();
    QmgVector3d p;
    // The evaluation yields a 3D vector whose first two components are u and v. An interval from 0
    // to 4 is sampled at 2.
    if (coEdge.GetUVCurve()->EvaluatePoint(0.5 * (i.m_dMin + i.m_dMax), &p, kPrecision) != 0) return false;
    out = QmgVector2d(p.m_dX, p.m_dY);
    return true;
  }
  const QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr || edge->GetCurve() == nullptr) return false;
  const QmgInterval i = edge->GetInterval();
  QmgVector3d p;
  if (edge->GetCurve()->EvaluatePoint(0.5 * (i.m_dMin + i.m_dMax), &p, kPrecision) != 0) return false;
  const double precision = kPrecision;
  QmgSurfacePointResult found;
  if (surface.ProjectPointGlobal(p, &precision, &found) != 0) return false;
  out = QmgVector2d(found.m_dU, found.m_dV);
  return true;
}

}  // namespace

namespace QmBrepDataTools {

static uint32_t stMakeTorusRadiiPositive(QmBrepData& body) {
  Faces faces(body);
  for (uint32_t i = 0; i < faces.Count(); ++i) {
    // The radii are inspected before a writable surface is requested, so tori that are already
    // positive are never copied.
    const QmgTorus* seen = SurfaceOf<QmgTorus>(faces[i]);
    if (seen == nullptr || !(seen->m_dMinorRadius < 0.0 || seen->m_dMajorRadius < 0.0)) continue;
    QmgTorus* torus = Writable<QmgTorus>(faces[i]);
    if (torus == nullptr) continue;
    if (torus->m_dMinorRadius < 0.0) {
      // A tube radius of -1 at angle 0 reaches R - 1, just as a radius of 1 does at angle pi,
      // hence the half turn in the tube's map.
      torus->m_dMinorRadius = -torus->m_dMinorRadius;
      AddToOffset(torus->GetSecondDefiningCurve(), M_PI);
    }
    if (torus->m_dMajorRadius < 0.0) FlipMajorRadius(*torus);
  }
  return 0;
}

static uint32_t stFixTorusOrientation(QmBrepData& body) {
  Faces faces(body);
  for (uint32_t i = 0; i < faces.Count(); ++i) {
    QmFace& face = faces[i];
    QmgTorus* torus = SurfaceOf<QmgTorus>(face);
    if (torus == nullptr) continue;
    if (torus->m_dMinorRadius < 0.0) {
      torus->m_dMinorRadius = -torus->m_dMinorRadius;
      AddToOffset(torus->GetSecondDefiningCurve(), M_PI);
    }
    // A major radius of 0 has no sign to choose, and a torus that does not intersect itself keeps
    // the sign it has.
    if (torus->m_dMajorRadius == 0.0 || !torus->IsSelfIntersecting()) continue;
    QmCountedPtrArray<QmCoEdge> coEdges;
    face.GetCoEdges(coEdges);
    QmgVector2d middle;
    // Only the first co-edge's stored UV curve is consulted; without one the face is skipped and
    // nothing is projected.
    if (coEdges.GetCount() == 0 || coEdges.GetAt(0)->GetUVCurve() == nullptr ||
        !MiddleOfCoEdge(*coEdges.GetAt(0), *torus, true, middle))
      continue;
    // The side is read before any flip, since the flip changes the maps that give the UV point its
    // meaning. Afterwards side true goes with a negative major radius and side false with a
    // positive one: R = 2 on side true becomes -2, while R = -2 there stays.
    const bool outer = torus->GetPointSide(middle);
    if ((!outer && torus->m_dMajorRadius < 0.0) || (outer && torus->m_dMajorRadius > 0.0)) FlipMajorRadius(*torus);
  }
  return 0;
}

// Unlike the sign changes above, this really moves the surface, and no parameter map makes up for
// it. A radius whose size equals the minimum is kept.
static uint32_t stSetMinimumTorusMajorRadius(QmBrepData& body, double minimum) {
  Faces faces(body);
  for (uint32_t i = 0; i < faces.Count(); ++i) {
    QmgTorus* torus = SurfaceOf<QmgTorus>(faces[i]);
    if (torus != nullptr && std::fabs(torus->m_dMajorRadius) < minimum) torus->m_dMajorRadius = minimum;
  }
  return 0;
}

static uint32_t stNormalizeCones(QmBrepData& body) {
  Faces faces(body);
  const double tolerance = body.GetTolerance();
  for (uint32_t i = 0; i < faces.Count(); ++i) {
    QmFace& face = faces[i];
    QmgCone* cone = SurfaceOf<QmgCone>(face);
    if (cone == nullptr) continue;
    // A negative radius: the semi-angle turns and the angle around the
    // axis moves by half a turn.
    if (cone->m_dRadius < 0.0) {
      // A radius of -2 growing with the angle 0.3 has the size of a radius of 2 shrinking at the
      // same rate, on the opposite side of the axis. The half turn of the angle map accounts for
      // that side.
      SetSemiAngle(*cone, -cone->GetSemiAngle());
      cone->m_dRadius = -cone->m_dRadius;
      AddToOffset(cone->GetFirstDefiningCurve(), M_PI);
    }
    // The angle is first brought between -pi and pi and then between -pi/2 and pi/2. Since the
    // tangent repeats after pi, the slope is kept: 2.0 becomes about -1.14, which the mirroring
    // below turns into 1.14.
    double a = std::remainder(cone->GetSemiAngle(), 2.0 * M_PI);
    if (a > M_PI_2) a -= M_PI;
    else if (a < -M_PI_2) a += M_PI;
    if (a != cone->GetSemiAngle()) SetSemiAngle(*cone, a);
    a = cone->GetSemiAngle();
    if (M_PI_2 - a < 0.0001) {
      // So close to a right angle the cone is practically a plane and its tangent grows without
      // bound, so a spline replaces it. If the conversion fails the cone stays as it is.
      QmgCountedPtr<QmgSurface> flat = Converted(face, *cone, tolerance);
      if (flat) face.SetSurface(flat.Get());
      continue;
    }
    if (!(a < 0.0)) continue;
    // A negative semi-angle: the cone is mirrored (axis and second axis
    // reversed) and both parameters run the other way.
    SetSemiAngle(*cone, -a);
    const QmgAxis2Placement& placement = cone->GetPlacement();
    QmgTransformation mirrored;
    if (mirrored.Init(placement.m_origin, placement.m_xAxis, placement.m_yAxis * -1.0, 1) != 0) continue;
    QmgAxis2Placement frame = mirrored.GetPlacement();
    // The mirrored frame is built from origin and directions, so the scale of the old placement is
    // carried over separately.
    frame.m_scale = placement.m_scale;
    cone->SetPlacement(frame);
    // The angle is below zero here, so the sine is not 0. A radius of 2 and an angle of -pi/4 give
    // -2, the height at which a cone opening by pi/4 shrinks to radius 0.
    cone->m_dApexParameter = -cone->m_dRadius * std::cos(-a) / std::sin(-a);
    // Both the scale and the offset of the angle turn, so that the angle
    // of every point is mirrored exactly.
    NegateScale(cone->GetFirstDefiningCurve());
    NegateOffset(cone->GetFirstDefiningCurve());
    NegateScale(cone->GetSecondDefiningCurve());
    NegateOffset(cone->GetSecondDefiningCurve());
  }
  return 0;
}

// A cone with angle 0 is a cylinder and has no apex. The limit is in degrees, and the angle is
// compared as stored, without folding it first.
static uint32_t stConvertZeroAngleCones(QmBrepData& body) {
  Faces faces(body);
  for (uint32_t i = 0; i < faces.Count(); ++i) {
    QmgCone* cone = SurfaceOf<QmgCone>(faces[i]);
    if (cone == nullptr || std::fabs(Degrees(cone->GetSemiAngle())) > 1e-12) continue;
    QmgCountedPtr<QmgSurface> converted = Converted(faces[i], *cone, body.GetTolerance());
    if (converted) faces[i].SetSurface(converted.Get());
  }
  return 0;
}

static uint32_t stReplaceFlatCones(QmBrepData& body, bool onlyWithoutUVCurves) {
  QmTopoContext* context = body.GetTopoContext();
  if (context == nullptr) return 0;
  Faces faces(body);
  for (uint32_t i = 0; i < faces.Count(); ++i) {
    QmFace& face = faces[i];
    // The counted pointer keeps the cone alive for the whole step, even after the face has been
    // given another surface.
    QmgCountedPtr<QmgCone> cone(SurfaceOf<QmgCone>(face));
    // Accepts semi-angles from 85 to 95 degrees.
    if (!cone || std::fabs(Degrees(cone->GetSemiAngle()) - 90.0) > 5.0) continue;
    if (onlyWithoutUVCurves && face.HasAllUVCurves(true)) continue;
    if (face.MoveUVCurvesIntoDomain(*context) != 0) continue;
    // The parameter curves of co-edges with an edge curve go; the domain
    // comes from the edges.
    QmCountedPtrArray<QmCoEdge> coEdges;
    face.GetCoEdges(coEdges);
    const QmCoEdge* withCurve = nullptr;
    for (uint32_t c = 0; c < coEdges.GetCount(); ++c) {
      QmCoEdge* coEdge = coEdges.GetAt(c);
      if (coEdge->GetEdge() == nullptr || coEdge->GetEdge()->GetCurve() == nullptr) continue;
      coEdge->SetUVCurve(nullptr);
      // The first co-edge with an edge curve is remembered, because it can still show on which
      // side of the apex the face lies once the UV curves are gone.
      if (withCurve == nullptr) withCurve = coEdge;
    }
    if (face.UpdateUVDomain(*context, false) != 0) continue;
    QmgDomain domain;
    face.GetUVDomain(domain);
    if (domain.IsEmpty()) continue;
    // Two corners along the generatrix.
    const bool swapped = cone->HasReversedOrientation();
    // Only the parameter along the generatrix differs between the corners. A domain with u from 0
    // to 6 and v from 1 to 4 gives (0, 1) and (0, 4), or (0, 1) and (6, 1) when swapped.
    QmgVector2d low = domain.m_min;
    QmgVector2d high = swapped ? QmgVector2d(domain.m_max.m_dX, domain.m_min.m_dY)
                               : QmgVector2d(domain.m_min.m_dX, domain.m_max.m_dY);
    double apex = 0.0;
    int direction = 1;
    if (cone->GetApexParameter(&apex, &direction) == 0) {
      double& lo = swapped ? low.m_dX : low.m_dY;
      double& hi = swapped ? high.m_dX : high.m_dY;
      // A segment running through the apex would sweep out both halves of the cone, so the range
      // is cut at the apex. With a range of -2 to 5, the apex at 0 and the co-edge at 3, the lower
      // end becomes 0.
      if (lo < apex && apex < hi && withCurve != nullptr) {
        QmgVector2d side;
        // The UV curve was removed above, so the point has to come from projecting the edge curve.
        if (MiddleOfCoEdge(*withCurve, *cone, false, side)) {
          const double at = swapped ? side.m_dX : side.m_dY;
          (at >= apex ? lo : hi) = apex;
        }
      }
    }
    // The segment between the corners revolved about the cone's axis.
    QmgVector3d p0, p1;
    if (cone->Evaluate(low, &p0) != 0 || cone->Evaluate(high, &p1) != 0) continue;
    QmgCountedPtr<QmgCurve> segment;
    if (QmKGeomCreateSegmentCurve(p0, p1, 3, &segment) != 0 || !segment) continue;
    const QmgAxis2Placement& placement = cone->GetPlacement();
    QmgCountedPtr<QmgSurface> revolved;
    if (QmKGeomCreateRevolutionSurface(segment.Get(), placement.m_origin, placement.m_zAxis, 1e-12, &revolved) != 0 ||
        !revolved)
      continue;
    // The new surface faces the way the cone did.
    const QmgDomain r = revolved->GetDomain();
    // The normals are compared at the middle of the new domain, away from its ends, where the
    // segment may touch the axis and leave no usable normal.
    const QmgVector2d centre(0.5 * (r.m_min.m_dX + r.m_max.m_dX), 0.5 * (r.m_min.m_dY + r.m_max.m_dY));
    QmgVector3d point, newNormal, oldNormal;
    const double precision = kPrecision;
    QmgSurfacePointResult onCone;
    if (revolved->Evaluate(centre, &point) == 0 && revolved->EvaluateNormal(centre, &newNormal) == 0 &&
        cone->ProjectPointGlobal(point, &precision, &onCone) == 0 &&
        cone->EvaluateNormal(QmgVector2d(onCone.m_dU, onCone.m_dV), &oldNormal) == 0 &&
        newNormal.Dot(oldNormal) < 0.0)
      revolved->Reverse();
    face.SetSurface(revolved.Get());
    // The old domain was expressed in the cone's parameters, which mean nothing on the new
    // surface.
    face.SetUVDomain(revolved->GetDomain());
  }
  return 0;
}

static uint32_t stTrimConeDomainsAtApex(QmBrepData& body) {
  Faces faces(body);
  for (uint32_t i = 0; i < faces.Count(); ++i) {
    QmFace& face = faces[i];
    const QmgCone* cone = SurfaceOf<QmgCone>(face);
    if (cone == nullptr) continue;
    double apex = 0.0;
    int direction = 1;
    uint32_t status = cone->GetApexParameter(&apex, &direction);
    if (status != 0) return Trace(status, __LINE__);
    const bool inV = direction != 0;
    QmgDomain domain = cone->GetDomain();
    // References into the local domain, so that one assignment below serves either parameter
    // direction. The surface itself is unchanged until SetDomain.
    double& lo = inV ? domain.m_min.m_dY : domain.m_min.m_dX;
    double& hi = inV ? domain.m_max.m_dY : domain.m_max.m_dX;
    if (!(lo < apex && apex < hi)) continue;
    // Which side of the apex the face lies on, from its co-edges.
    QmCountedPtrArray<QmCoEdge> coEdges;
    face.GetCoEdges(coEdges);
    // The mean over the co-edge middles picks the half to keep. With v from -1 to 3, the apex at 0
    // and a mean of 1.5, the lower bound becomes 0; a mean of -0.5 would set the upper bound to 0.
    double sum = 0.0;
    uint32_t count = 0;
    for (uint32_t c = 0; c < coEdges.GetCount(); ++c) {
      QmgVector2d middle;
      // A co-edge that yields no point is left out of the mean; if none yields one, the face is
      // not trimmed.
      if (!MiddleOfCoEdge(*coEdges.GetAt(c), *cone, true, middle)) continue;
      sum += inV ? middle.m_dY : middle.m_dX;
      ++count;
    }
    if (count == 0) continue;
    (sum / count <= apex ? hi : lo) = apex;
    // Requested only now that a cut is certain. If others share the cone the face gets its own
    // copy, so their domain stays whole.
    QmgCone* writable = Writable<QmgCone>(face);
    if (writable == nullptr) return Trace(kQmToolMissing, __LINE__);
    status = writable->SetDomain(domain);
    if (status != 0) return Trace(status, __LINE__);
  }
  return 0;
}

static uint32_t stCollapseBSplineBoundaryPoles(QmBrepData& body) {
  Faces faces(body);
  const double d = 2.0 * body.GetTolerance();
  for (uint32_t i = 0; i < faces.Count(); ++i) {
    const QmgBSplineSurface* spline = SurfaceOf<QmgBSplineSurface>(faces[i]);
    if (spline == nullptr) continue;
    QmgArray<QmgVector3d> points;
    QmgArray<double> weights, uKnots, vKnots;
    QmgArray<uint32_t> uMultiplicities, vMultiplicities;
    uint32_t uDegree = 0, vDegree = 0;
    uint32_t status = spline->GetDefinition(&points, &weights, &uKnots, &vKnots, &uMultiplicities, &vMultiplicities,
                                            &uDegree, &vDegree);
    if (status != 0) return Trace(status, __LINE__);
    const uint32_t rows = spline->GetDirectionProperty(1), columns = spline->GetDirectionProperty(0);
    // The index arithmetic below relies on exactly rows times columns poles; any other count skips
    // the face.
    if (rows == 0 || columns == 0 || points.Count() != rows * columns) continue;
    // The four boundaries as (first index, step, count).
    const uint32_t boundaries[4][3] = {{0, 1, columns},
                                       {(rows - 1) * columns, 1, columns},
                                       {0, columns, rows},
                                       {columns - 1, columns, rows}};
    bool changed = false;
    for (const auto& b : boundaries) {
      const QmgVector3d first = points[b[0]];
      bool small = true;
      // Distances are taken from the first pole and not from pole to pole, so a long boundary of
      // closely spaced poles does not count as a point. The scan ends at the first pole too far
      // away.
      for (uint32_t k = 1; k < b[2] && small; ++k)
        small = std::sqrt((points[b[0] + k * b[1]] - first).SquaredLength()) < d;
      if (!small) continue;
      for (uint32_t k = 1; k < b[2]; ++k) {
        QmgVector3d& p = points[b[0] + k * b[1]];
        // The exact comparison keeps a boundary that is already collapsed from causing a needless
        // rebuild.
        if (!(p == first)) {
          p = first;
          changed = true;
        }
      }
    }
    if (!changed) continue;
    QmgCountedPtr<QmgBSplineSurface> snapped;
    // Knots, multiplicities and degrees go in unchanged, so the parametrization is kept. An empty
    // weight list is passed as null.
    status = QmgBSplineSurface::Create(points, weights.Count() != 0 ? &weights : nullptr, uKnots, vKnots,
                                       uMultiplicities, vMultiplicities, uDegree, vDegree, 0, 0, &snapped);
    if (status != 0 || !snapped) continue;
    // Only this face receives the new spline; others that shared the old one keep it until their
    // own turn.
    faces[i].SetSurface(snapped.Get());
  }
  return 0;
}

}  // namespace QmBrepDataTools

namespace QmBrepDataTools {

uint32_t MakeTorusRadiiPositive(QmBrepData& body) {
  return QmToolGuarded(kUnit, [&] { return stMakeTorusRadiiPositive(body); });
}

uint32_t FixTorusOrientation(QmBrepData& body) {
  return QmToolGuarded(kUnit, [&] { return stFixTorusOrientation(body); });
}

// A minimum of 0 or less changes nothing, because no absolute value lies below it.
uint32_t SetMinimumTorusMajorRadius(QmBrepData& body, double minimum) {
  return QmToolGuarded(kUnit, [&] { return stSetMinimumTorusMajorRadius(body, minimum); });
}

uint32_t NormalizeCones(QmBrepData& body) {
  return QmToolGuarded(kUnit, [&] { return stNormalizeCones(body); });
}

// A cone stored with a semi-angle of pi is recognised only after NormalizeCones has folded that
// angle to 0.
uint32_t ConvertZeroAngleCones(QmBrepData& body) {
  return QmToolGuarded(kUnit, [&] { return stConvertZeroAngleCones(body); });
}

// Cones that NormalizeCones has already turned into splines are no longer found here, so the order
// of the two calls decides which replacement a nearly flat cone gets.
uint32_t ReplaceFlatCones(QmBrepData& body, bool onlyWithoutUVCurves) {
  return QmToolGuarded(kUnit, [&] { return stReplaceFlatCones(body, onlyWithoutUVCurves); });
}

uint32_t TrimConeDomainsAtApex(QmBrepData& body) {
  return QmToolGuarded(kUnit, [&] { return stTrimConeDomainsAtApex(body); });
}

uint32_t CollapseBSplineBoundaryPoles(QmBrepData& body) {
  return QmToolGuarded(kUnit, [&] { return stCollapseBSplineBoundaryPoles(body); });
}

}  // namespace QmBrepDataTools
