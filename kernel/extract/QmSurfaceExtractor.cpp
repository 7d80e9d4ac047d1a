/*
 * Dispatches a surface on its kind and appends its construction geometry (axes, circles, defining
 * curves, points) to one output list. The entry function packs tolerance, coordinate system, list,
 * box and flag into a context that the function for each kind reads. Offset surfaces and
 * recognised B-spline surfaces go back through the dispatcher with a depth counter. Items appended
 * before a later step fails stay in the list, so an answer of -1 does not mean that nothing was
 * added.
 */
#include "extract/QmSurfaceExtractor.h"

#include <cmath>

#include "extract/QmAnalyticRecognition.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBlendProeNeu.h"
#include "qmkgeom/QmgBlendXt.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgGenericFilletCatia.h"
#include "qmkgeom/QmgPipeSurface.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgRuledSurface.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTransformation.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmBrepModel.h"
#include "representation/QmBrepModelOnSurface.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

// Offset surfaces of offset surfaces: the depth at which the basis chain is
// taken as it is.
constexpr int kMaxOffsetDepth = 16;
// Passed by address to the point projections that trim a cone's generatrix; it does not follow the
// caller's tolerance.
constexpr double kProjectTolerance = 1e-8;

// Context of one extraction. It refers to the caller's list and borrows the other pointers, so it
// must not outlive the call that built it.
struct Extraction {
  double tolerance;
  QmCoordinateSystem* cs;
  QmExtractedItems& out;
  const double* box;
  // Cleared for the basis of an offset surface, whatever the caller asked for.
  bool bounded;
};

// Names the new item only when one came back and a text was given; an id without a text has no
// effect. Callers pass the result of a failed copy or conversion straight in, so the curve may be
// null.
void AddCurve(const Extraction& x, const QmgCountedPtr<QmgCurve>& curve, const char16_t* id, const char16_t* text,
              bool onlyWhenUnnamed = false) {
  QmRepresentationItem* item = AddExtractedCurve(curve, x.cs, x.out);
  if (item == nullptr || text == nullptr) return;
  if (onlyWhenUnnamed) NameExtractedIfUnnamed(*item, id, text);
  else SetExtractedName(*item, id, text);
}

// The flag picks the parameter direction: callers pass HasReversedOrientation() for the circle
// around the axis and its negation for a cone's generatrix or a torus's minor circle. Null when
// the surface gives no curve.
QmgCountedPtr<QmgCurve> Iso(const QmgSurface& s, double tolerance, bool flag) {
  QmgCountedPtr<QmgCurve> curve;
  if (s.GetIsoCurve(0.0, tolerance, flag, &curve) != 0) return QmgCountedPtr<QmgCurve>();
  return curve;
}

// A copy of a defining curve.
QmgCountedPtr<QmgCurve> CopyOf(const QmgCurve* curve) {
  QmgCountedPtr<QmgCurve> copy;
  if (curve == nullptr || curve->Clone(&copy) != 0) return QmgCountedPtr<QmgCurve>();
  return copy;
}

// A defining curve as a segment or an arc when it is one within the
// tolerance, else a copy of it.
QmgCountedPtr<QmgCurve> ConvertedOrCopy(const QmgCurve* curve, double tolerance) {
  if (curve == nullptr) return QmgCountedPtr<QmgCurve>();
  QmgCountedPtr<QmgCurve> analytic;
  // Recognition runs over the curve's whole interval. Both the status and the pointer are tested,
  // so that an answer of 0 without a curve still falls through to the plain copy.
  if (RecogniseAnalyticCurve(*curve, curve->GetInterval(), tolerance, &analytic) == 0 && analytic.Get() != nullptr)
    return analytic;
  return CopyOf(curve);
}

// Answers 0 with or without a spine curve, where the next two kinds answer -1 when the spine is
// missing.
int32_t ExtractBlendXt(const QmgSurface& s, const Extraction& x) {
  AddCurve(x, ConvertedOrCopy(static_cast<const QmgBlendXt&>(s).GetSpineCurve(), x.tolerance), u"STEP:814",
           u"Spine curve", true);
  return 0;
}

// The rail is the first bounding curve of the blend, the spine its centre.
int32_t ExtractBlendProeNeu(const QmgSurface& s, const Extraction& x) {
  const auto& blend = static_cast<const QmgBlendProeNeu&>(s);
  // Tested before anything is appended, so this -1 leaves the list as it was.
  if (blend.GetSpineCurve() == nullptr) return -1;
  AddCurve(x, CopyOf(blend.m_boundCurve[0].Get()), u"STEP:856", u"Rail curve");
  AddCurve(x, CopyOf(blend.GetSpineCurve()), u"STEP:814", u"Spine curve");
  return 0;
}

int32_t ExtractPipe(const QmgSurface& s, const Extraction& x) {
  const auto& pipe = static_cast<const QmgPipeSurface&>(s);
  if (pipe.GetSpineCurve() == nullptr) return -1;
  AddCurve(x, ConvertedOrCopy(pipe.GetSpineCurve(), x.tolerance), u"STEP:814", u"Spine curve", true);
  // The spine has already been handed to the list here, so a pipe without a rail can answer -1 and
  // still leave an item behind.
  if (pipe.GetRailCurve() == nullptr) return -1;
  AddCurve(x, ConvertedOrCopy(pipe.GetRailCurve(), x.tolerance), u"STEP:856", u"Rail curve", true);
  return 0;
}

// The fillet keeps its rails and its centre curve as points, interleaved
// per element (first rail, second rail, centre): each becomes the polyline
// through its points.
int32_t ExtractGenericFillet(const QmgSurface& s, const Extraction& x) {
  const auto& fillet = static_cast<const QmgGenericFilletCatia&>(s);
  const uint32_t n = fillet.m_parameters.Count();
  // Three points belong to each element: 4 parameters need 12 points, and 11 points give 11 / 3 =
  // 3, which is too few. Dividing the count avoids the overflow that 3 * n could run into. Fewer
  // than two elements make no polyline.
  if (n < 2 || fillet.m_points.Count() / 3 < n) return 0;
  QmgArray<QmgVector3d> curves[3];
  for (uint32_t k = 0; k < n; ++k) {
    for (uint32_t c = 0; c < 3; ++c) curves[c].Append(fillet.m_points[3 * k + c]);
  }
  QmgCountedPtr<QmgCurve> polylines[3];
  for (uint32_t c = 0; c < 3; ++c) {
    // A list that came out shorter than n, or a polyline that cannot be made, leaves only that one
    // curve null; the other two are still added.
    if (curves[c].Count() != n || QmKGeomCreatePolylineCurve(&curves[c][0], n, 3, &polylines[c]) != 0)
      polylines[c] = QmgCountedPtr<QmgCurve>();
  }
  AddCurve(x, polylines[2], u"STEP:814", u"Spine curve");
  AddCurve(x, polylines[0], u"STEP:856", u"Rail curve");
  AddCurve(x, polylines[1], u"STEP:856", u"Rail curve");
  return 0;
}

// The plane's placement and scale become the transformation of a new coordinate system, which in
// turn refers to the caller's system, so the placement stays relative to that system.
int32_t ExtractPlane(const QmgSurface& s, const Extraction& x) {
  const QmgAxis2Placement& placement = s.GetPlacement();
  const double scale[3] = {placement.m_scale.m_dX, placement.m_scale.m_dY, placement.m_scale.m_dZ};
  auto* system = new QmCoordinateSystem;
  system->SetTransformation(new QmCartesianTransformation3d(placement, scale, false));
  SetExtractedName(*system, nullptr, u"Plane axis system");
  system->SetCoordinateSystemPointer(x.cs);
  AppendExtracted(x.out, system);
  return 0;
}

int32_t ExtractCylinder(const QmgSurface& s, const Extraction& x) {
  QmgCountedPtr<QmgCurve> circle = Iso(s, x.tolerance, s.HasReversedOrientation());
  QmgAxis2Placement p;
  double r = 0.0;
  QmgVector3d scale(1.0, 1.0, 1.0);
  // Circle and definition are both required before anything is appended, so -1 leaves the list
  // untouched.
  if (circle.Get() == nullptr || static_cast<const QmgCylinder&>(s).GetDefinition(&p, &r, &scale) != 0) return -1;
  const QmgVector3d z = NormalizedOrZero(p.m_zAxis);
  QmgVector3d nearest = p.m_origin, farthest = p.m_origin;
  if (x.box != nullptr) ProjectBoxCornersOnLine(x.box, p.m_origin, z, nearest, farthest);
  QmgCountedPtr<QmgCurve> axis = MakeExtractedSegment(nearest, farthest);
  // Without a box both ends are still the origin. When no segment can be made from the ends, the
  // axis runs three scaled radii each way: radius 2 and scale 1 give 6 up and 6 down from the
  // origin.
  if (axis.Get() == nullptr) {
    const double h = 3.0 * r * scale.m_dX;
    nearest = p.m_origin - z * h;
    farthest = p.m_origin + z * h;
    axis = MakeExtractedSegment(nearest, farthest);
  }
  AddCurve(x, axis, u"STEP:1002", u"Cylinder axis");
  // The circle (at the placement origin) moves to the middle of the axis.
  QmgAxis2Placement shift;
  // With axis ends at 2 and 10 along z and the origin at 0, the circle moves by 6. This has to
  // follow the fallback above, which rewrites both ends.
  shift.m_origin = (nearest + farthest) * 0.5 - p.m_origin;
  // A shift that is not finite, or a transformation that fails, drops the circle only; the axis
  // stays and the answer is still 0.
  if (IsFiniteVector(shift.m_origin) && circle->Transform(shift, nullptr) == 0) {
    AddCurve(x, circle, u"STEP:802", u"Cylinder circle");
  }
  return 0;
}

// A radius of exactly 0 puts the apex at the placement origin, so a point takes the place of the
// base circle. The axis comes next, then the generatrix cut to the span of the axis.
int32_t ExtractCone(const QmgSurface& s, const Extraction& x) {
  QmgAxis2Placement p;
  double r = 0.0, angle = 0.0;
  QmgVector3d scale;
  if (static_cast<const QmgCone&>(s).GetDefinition(&p, &r, &angle, &scale) != 0) return -1;
  const bool apex = r == 0.0;
  if (apex) {
    AddExtractedPoint(p.m_origin, u"STEP:803", u"Cone Apex", nullptr, x.out);
    // The point helper is given no coordinate system, so the last item of the list, the point just
    // appended, receives it afterwards.
    x.out.GetAt(x.out.GetCount() - 1)->SetCoordinateSystemPointer(x.cs);
  } else {
    QmgCountedPtr<QmgCurve> base = Iso(s, x.tolerance, s.HasReversedOrientation());
    if (base.Get() == nullptr) return -1;
    AddCurve(x, base, u"STEP:804", u"Cone base circle");
  }
  // Half the length of the axis: half the box diagonal, so a box of 2 by 3 by 6 with diagonal 7
  // gives 3.5. Without a box, or with an extent that is not finite, it stays 1.
  double half = 1.0;
  if (x.box != nullptr) {
    const QmgVector3d extent(x.box[3] - x.box[0], x.box[4] - x.box[1], x.box[5] - x.box[2]);
    if (IsFiniteVector(extent)) half = 0.5 * std::sqrt(extent.SquaredLength());
  }
  const QmgVector3d h = NormalizedOrZero(p.m_zAxis) * half;
  const QmgVector3d p0 = p.m_origin - h, p1 = p.m_origin + h;
  if (!x.bounded || x.box == nullptr) {
    AddCurve(x, MakeExtractedSegment(p0, p1), u"STEP:805", u"Cone axis");
  } else {
    // The difference p0 - p1 points against the placement's z axis, and the box corners are
    // projected on the line in that direction.
    const QmgVector3d d = NormalizedOrZero(p0 - p1);
    QmgVector3d nearest, farthest;
    ProjectBoxCornersOnLine(x.box, p0, d, nearest, farthest);
    AddCurve(x, MakeExtractedSegment(nearest, farthest), u"STEP:805", u"Cone axis");
    if (apex) {
      // An unnamed circle of radius 1 is set half a unit beyond the farthest end, in a frame
      // directed along the clipped axis.
      const QmgVector3d d2 = NormalizedOrZero(farthest - nearest);
      QmgTransformation frame;
      if (frame.Init(farthest + d2 * 0.5, p.m_xAxis, d2, 1) == 0) {
        AddCurve(x, MakeExtractedCircle(frame.GetPlacement(), 1.0), nullptr, nullptr);
      }
    }
  }
  // For these three angles no generatrix is added, and the answer is still 0.
  if (angle != 0.0 && angle != 90.0 && angle != -90.0) {
    QmgCountedPtr<QmgCurve> generatrix = Iso(s, x.tolerance, !s.HasReversedOrientation());
    if (generatrix.Get() == nullptr) return -1;
    const QmgInterval own = generatrix->GetInterval();
    QmgArray<QmgCurvePointResult> r1, r0;
    // The unclipped axis ends are projected on the generatrix and the first hit of each bounds the
    // segment. A failed projection answers -1, with the base circle or apex and the axis already
    // handed to the list.
    if (generatrix->ProjectPoint(&own, p1, false, nullptr, &kProjectTolerance, 0, &r1) != 0 || r1.Count() == 0 ||
        generatrix->ProjectPoint(&own, p0, false, nullptr, &kProjectTolerance, 0, &r0) != 0 || r0.Count() == 0) {
      return -1;
    }
    const double t1 = r1[0].m_dParameter, t0 = r0[0].m_dParameter;
    // The generatrix may run either way along the axis, so the parameters are put in order: t1 = 5
    // and t0 = 2 give the interval 2 to 5. Equal parameters would give an interval without length,
    // and the segment is left out.
    if (t0 != t1 && generatrix->SetInterval(QmgInterval(std::fmin(t0, t1), std::fmax(t0, t1))) == 0) {
      AddCurve(x, generatrix, u"STEP:806", u"Segment of generatrice curve");
    }
  }
  return 0;
}

int32_t ExtractSphere(const QmgSurface& s, const Extraction& x) {
  QmgAxis2Placement p;
  double r = 0.0;
  QmgVector3d scale;
  if (static_cast<const QmgSphere&>(s).GetDefinition(&p, &r, &scale) != 0) return -1;
  // The x component of the scale stands for all directions: radius 2 with scale 1.5 gives circles
  // of radius 3.
  const double radius = r * scale.m_dX;
  AddCurve(x, MakeExtractedCircle(p, radius), u"STEP:1003", u"Sphere base circle");
  QmgTransformation second;
  // The second circle shares centre and radius but lies in a frame built from the placement's y
  // and z axes. If that frame fails, only this circle is missing.
  if (second.Init(p.m_origin, p.m_yAxis, p.m_zAxis, 0) == 0) {
    AddCurve(x, MakeExtractedCircle(second.GetPlacement(), radius), u"STEP:807", u"Sphere second circle");
  }
  AddExtractedPoint(p.m_origin, u"STEP:1015", u"Sphere center", nullptr, x.out);
  x.out.GetAt(x.out.GetCount() - 1)->SetCoordinateSystemPointer(x.cs);
  return 0;
}

int32_t ExtractTorus(const QmgSurface& s, const Extraction& x) {
  QmgCountedPtr<QmgCurve> major = Iso(s, x.tolerance, s.HasReversedOrientation());
  if (major.Get() == nullptr) return -1;
  AddCurve(x, major, u"STEP:808", u"Torus major circle");
  QmgCountedPtr<QmgCurve> minor = Iso(s, x.tolerance, !s.HasReversedOrientation());
  // The major circle has already been handed over, so this -1 does not undo it.
  if (minor.Get() == nullptr) return -1;
  AddCurve(x, minor, u"STEP:809", u"Torus minor circle");
  if (x.bounded) {
    QmgAxis2Placement p;
    double r1 = 0.0, r2 = 0.0;
    QmgVector3d scale;
    if (static_cast<const QmgTorus&>(s).GetDefinition(&p, &r1, &r2, &scale) == 0) {
      // The axis reaches four times the larger radius each way: radii 5 and 2 give 20 up and 20
      // down. The box plays no part in its length.
      const QmgVector3d h = NormalizedOrZero(p.m_zAxis) * (4.0 * std::fmax(r1, r2));
      AddCurve(x, MakeExtractedSegment(p.m_origin + h, p.m_origin - h), nullptr, u"Torus axis");
    }
  }
  return 0;
}

int32_t ExtractRevolution(const QmgSurface& s, const Extraction& x) {
  QmgCountedPtr<QmgCurve> generatrix;
  QmgVector3d o, d;
  if (static_cast<const QmgSurfOfRevolution&>(s).GetDefinition(&generatrix, &o, &d) != 0 || generatrix.Get() == nullptr) {
    return 0;
  }
  const QmgVector3d dn = NormalizedOrZero(d);
  QmgVector3d a;
  const QmgInterval interval = generatrix->GetInterval();
  generatrix->Evaluate(interval.m_dMin, 5e-9, 0, &a);
  // For a unit direction this is the foot of the perpendicular from the curve's start to the axis:
  // o = (0,0,0), d = (0,0,1) and a = (3,0,4) give (0,0,4).
  QmgVector3d at = o + d * (a - o).Dot(d);
  if (x.box != nullptr) {
    // With a box the reference point is three steps of d from the axis origin instead, and the
    // circle below is placed from there.
    at = o + d * 3.0;
    QmgVector3d nearest, farthest;
    ProjectBoxCornersOnLine(x.box, at, dn, nearest, farthest);
    AddCurve(x, MakeExtractedSegment(nearest, farthest), u"STEP:811", u"Revolution direction", true);
  }
  if (x.bounded) {
    // A fixed oblique vector, less its part along the axis, gives the frame's x direction: for the
    // axis (0,0,1) it is (1, 0.3, 0). It vanishes only for an axis parallel to the vector itself.
    const QmgVector3d ref(1.0, 0.3, 0.8);
    QmgTransformation frame;
    if (frame.Init(at + dn * 0.5, ref - dn * ref.Dot(dn), dn, 1) == 0) {
      AddCurve(x, MakeExtractedCircle(frame.GetPlacement(), 1.0), nullptr, nullptr);
    }
  }
  AddCurve(x, CopyOf(generatrix.Get()), u"STEP:810", u"Revolution curve", true);
  return 0;
}

int32_t ExtractExtrusion(const QmgSurface& s, const Extraction& x) {
  QmgCountedPtr<QmgCurve> curve;
  QmgVector3d sweep;
  if (static_cast<const QmgSurfOfExtrusion&>(s).GetDefinition(&curve, &sweep) != 0 || curve.Get() == nullptr) return 0;
  AddCurve(x, CopyOf(curve.Get()), u"STEP:812", u"Extrusion curve", true);
  const QmgInterval interval = curve->GetInterval();
  QmgVector3d start;
  double length = 0.0;
  // The sweep is multiplied by the curve's length, so that the segment is in proportion to the
  // curve: length 10 and sweep (0,0,1) give a segment 10 long. Without a start point or a length
  // only the curve is added.
  if (curve->Evaluate(interval.m_dMin, 5e-9, 0, &start) == 0 && curve->GetLength(&interval, 5e-9, &length) == 0) {
    AddCurve(x, MakeExtractedSegment(start, start + sweep * length), u"STEP:813", u"Extrusion direction", true);
  }
  return 0;
}

int32_t ExtractRuled(const QmgSurface& s, const Extraction& x) {
  QmgCountedPtr<QmgCurve> first, second;
  if (static_cast<const QmgRuledSurface&>(s).GetDefinition(&first, &second) != 0) return 0;
  AddCurve(x, CopyOf(first.Get()), u"STEP:865", u"First curve", true);
  AddCurve(x, CopyOf(second.Get()), u"STEP:866", u"Second curve", true);
  return 0;
}

// Declared ahead because ExtractOffset and the dispatcher call each other.
int32_t Extract(const QmgSurface* surface, const Extraction& x, int depth);

int32_t ExtractOffset(const QmgSurface& s, const Extraction& x, int depth) {
  const QmgSurface* basis = static_cast<const QmgOffsetSurface&>(s).GetBasisSurface();
  // The entry call starts at depth 0, and each offset surface or recognised B-spline surface on
  // the way down adds one; an offset surface met at depth 16 is refused.
  if (basis == nullptr || depth >= kMaxOffsetDepth) return -1;
  const uint32_t before = x.out.GetCount();
  // The flag is off for the basis, so it gives no clipped cone axis, no torus axis and no extra
  // circles.
  const Extraction nested{x.tolerance, x.cs, x.out, x.box, false};
  const int32_t status = Extract(basis, nested, depth + 1);
  // A basis that fails after appending something counts as extracted, because its items stay in
  // the list.
  if (status == -1 && x.out.GetCount() == before) return -1;
  // The basis succeeded but has nothing to show, as a B-spline surface of no elementary kind does;
  // the whole basis then goes in as a B-rep model, built on a clone and not on the surface the
  // offset refers to.
  if (status == 0 && x.out.GetCount() == before) {
    QmgCountedPtr<QmgSurface> copy;
    if (basis->Clone(&copy) == 0 && copy.Get() != nullptr) {
      QmBrepModel* model = nullptr;
      if (CreateBrepModelFromSurface(*copy, model) == 0 && model != nullptr) {
        model->SetCoordinateSystemPointer(x.cs);
        SetExtractedName(*model, u"STEP:801", u"Basis surface");
        AppendExtracted(x.out, model);
      }
    }
  }
  if (!basis->IsUnbounded()) {
    // The same parameter pair is evaluated on both surfaces, so the segment shows the offset at
    // that corner: a basis in z = 0 offset by 5 along z gives a segment 5 long.
    const QmgDomain domain = s.GetDomain();
    QmgVector3d p, q;
    if (basis->Evaluate(domain.m_min, &p) == 0 && s.Evaluate(domain.m_min, &q) == 0) {
      AddCurve(x, MakeExtractedSegment(p, q), nullptr, u"Offset at origin", true);
    }
  }
  return 0;
}

int32_t Extract(const QmgSurface* surface, const Extraction& x, int depth) {
  if (surface == nullptr) return -1;
  // The kind is what justifies the static_cast in each function, so a case must lead to the
  // function written for that class.
  switch (surface->GetType()) {
    case kQmgTypePlane: return ExtractPlane(*surface, x);
    case kQmgTypeCylinder: return ExtractCylinder(*surface, x);
    case kQmgTypeCone: return ExtractCone(*surface, x);
    case kQmgTypeSphere: return ExtractSphere(*surface, x);
    case kQmgTypeTorus: return ExtractTorus(*surface, x);
    case kQmgTypeRevolutionSurface: return ExtractRevolution(*surface, x);
    case kQmgTypeExtrusionSurface: return ExtractExtrusion(*surface, x);
    case kQmgTypeRuledSurface: return ExtractRuled(*surface, x);
    case kQmgTypeOffsetSurface: return ExtractOffset(*surface, x, depth);
    case kQmgTypeBlendXt: return ExtractBlendXt(*surface, x);
    case kQmgTypeBlendProeNeu: return ExtractBlendProeNeu(*surface, x);
    case kQmgTypePipeSurface: return ExtractPipe(*surface, x);
    case kQmgTypeGenericFilletCatia: return ExtractGenericFillet(*surface, x);
    case kQmgTypeBSplineSurface: {
      // An elementary surface in B-spline form gives the geometry of its
      // kind; any other B-spline surface gives nothing.
      QmgCountedPtr<QmgSurface> analytic;
      // Answering 0 and not -1 matters to ExtractOffset, which then puts in the basis as a model.
      if (RecogniseAnalyticSurface(*surface, x.tolerance, &analytic) != 0 || analytic.Get() == nullptr) return 0;
      return Extract(analytic.Get(), x, depth + 1);
    }
    default: return -1;
  }
}

}  // namespace

int32_t ExtractSurface(const QmgSurface* surface, double tolerance, QmCoordinateSystem* cs, QmExtractedItems& out,
                       const double* box, bool bounded) {
  const Extraction x{tolerance, cs, out, box, bounded};
  return Extract(surface, x, 0);
}
