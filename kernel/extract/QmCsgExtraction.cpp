/*
 * Builds the construction geometry of CSG primitives (outlines, circles, axes, contours) as items
 * in the request's result array. ExtractOperand, entered into the CSG services during static
 * initialisation, first offers an operand to ExtractCsgReferencedElements and then runs the helper
 * for its kind. The helpers share a CsgExtraction with the result array and the operand's
 * coordinate system: curves built here get that system, while copied contours, profiles and spines
 * are moved by the operand's transformation. For swept solids the contours must be extracted
 * first, because the later steps read the first result. ExtractOldCsgSolidAxis works apart from
 * this and returns an axis line directly.
 */
#include "extract/QmCsgExtraction.h"

#include <cmath>

#include "extract/QmCsgElementExtraction.h"
#include "extract/QmExtractParameters.h"
#include "extract/QmExtractedItems.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgTransformation.h"
#include "representation/QmBlock.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCsgServices.h"
#include "representation/QmCurve.h"
#include "representation/QmHollowCylinder.h"
#include "representation/QmHollowSphere.h"
#include "representation/QmOldPureCsgSolid.h"
#include "representation/QmPipe.h"
#include "representation/QmPlane.h"
#include "representation/QmSgen.h"
#include "representation/QmSweep.h"
#include "representation/QmTruncatedPrism.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmRightCircularCone.h"
#include "representation/QmRightCircularCylinder.h"
#include "representation/QmSolidOfLinearExtrusion.h"
#include "representation/QmSolidOfRevolution.h"
#include "representation/QmSweptAreaSolid.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmSphere.h"
#include "representation/QmTorus.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The items of one primitive, all in the operand's frame.
struct CsgExtraction {
  // A reference to the request's own array, so what the helpers add is in the results at once and
  // stays there if a later step fails.
  QmExtractedItems& out;
  // Null when the operand has no transformation.
  QmCstPtr<QmCoordinateSystem> frame;

  // A null curve is passed over, so callers can hand in the result of a Make function unchecked; a
  // curve that could not be made is then simply absent.
  void Add(const QmgCountedPtr<QmgCurve>& curve, const char16_t* id = nullptr, const char16_t* text = nullptr) {
    if (curve.Get() == nullptr) return;
    auto* item = new QmCurve(curve.Get(), nullptr);
    item->SetCoordinateSystem(frame.Get());
    if (text != nullptr) SetExtractedName(*item, id, text);
    AppendExtracted(out, item);
  }
  // When no placement can be made from the normal, the circle is left out without any status.
  void AddCircle(const QmgVector3d& centre, const QmgVector3d& normal, double radius) {
    QmgAxis2Placement p;
    if (MakePlacementFromDirection(centre, normal, p)) Add(MakeExtractedCircle(p, radius));
  }
};

// Returns a new object that the caller has to take into a counted pointer. It holds its own copy
// of the transformation, not the operand's.
QmCoordinateSystem* OperandFrame(const QmCsgBooleanOperand& operand) {
  const QmCartesianTransformation3d* t = operand.GetTransformation();
  if (t == nullptr) return nullptr;
  auto* cs = new QmCoordinateSystem;
  cs->SetTransformation(new QmCartesianTransformation3d(*t));
  return cs;
}

// Gives the base rectangle as one composite curve and the height as a segment. Lengths 2, 3 and 4
// on the standard axes give the corners (0,0), (2,0), (2,3), (0,3) and a height from the origin to
// (0,0,4). A failure returns -1; if only the height fails, the base is already in the results.
int32_t ExtractBlock(const QmBlock& b, CsgExtraction& x) {
  const QmgAxis2Placement& p = b.m_oPlacement;
  const QmgVector3d o = p.m_origin, dx = p.m_xAxis * b.m_adLengths[0], dy = p.m_yAxis * b.m_adLengths[1],
                    dz = p.m_zAxis * b.m_adLengths[2];
  // The first corner is repeated at the end so that the fourth segment closes the rectangle.
  const QmgVector3d corners[5] = {o, o + dx, o + dx + dy, o + dy, o};
  QmgCountedPtr<QmgCurve> edges[4];
  QmgCurve* parts[4];
  for (int i = 0; i < 4; ++i) {
    edges[i] = MakeExtractedSegment(corners[i], corners[i + 1]);
    if (edges[i].Get() == nullptr) return -1;
    // The raw pointers are for the call below only; the counted pointers in edges keep the
    // segments alive during it.
    parts[i] = edges[i].Get();
  }
  QmgCountedPtr<QmgCurve> base;
  if (QmKGeomCreateCurveFromPointData(parts, 4, 1, 0, 3, &base) != 0 || base.Get() == nullptr) return -1;
  x.Add(base);
  QmgCountedPtr<QmgCurve> height = MakeExtractedSegment(o, o + dz);
  if (height.Get() == nullptr) return -1;
  x.Add(height);
  return 0;
}

void ExtractCylinder(const QmRightCircularCylinder& c, CsgExtraction& x) {
  // With a unit axis the height is a true length: a stored axis (0,0,2) and height 5 still end 5
  // away from the position, not 10.
  const QmgVector3d a = NormalizedOrZero(c.m_oAxis);
  x.Add(MakeExtractedSegment(c.m_oPosition, c.m_oPosition + a * c.m_dHeight));
  x.AddCircle(c.m_oPosition, a, c.m_dRadius);
  if (c.IsKindOf(qm::ident::QmHollowCylinder::id)) {
    // The hollow value serves as the radius of the inner circle, in the same plane as the outer
    // one.
    x.AddCircle(c.m_oPosition, a, static_cast<const QmHollowCylinder&>(c).m_dHollowValue);
  }
}

void ExtractCone(const QmRightCircularCone& c, CsgExtraction& x) {
  const QmgVector3d a = NormalizedOrZero(c.m_oAxis);
  // The position is the end with the stored radius; the other end lies one height away against the
  // axis.
  const QmgVector3d foot = c.m_oPosition - a * c.m_dHeight;
  x.Add(MakeExtractedSegment(foot, c.m_oPosition));
  x.AddCircle(c.m_oPosition, a, c.m_dRadius);
  // The semi-angle is in degrees, and the radius grows towards the foot. Radius 2, height 10 and
  // 45 degrees give a foot radius of 2 + 10 * 1 = 12.
  x.AddCircle(foot, a, c.m_dRadius + c.m_dHeight * std::tan(c.m_dSemiAngle * kPi / 180.0));
}

// Two circles about the same centre, one set up on the x and y directions, the other on x and z.
// The directions are fixed; any rotation comes from the operand's frame attached in Add.
void SphereCircles(const QmgVector3d& centre, double radius, CsgExtraction& x) {
  const QmgVector3d ex(1.0, 0.0, 0.0), ey(0.0, 1.0, 0.0), ez(0.0, 0.0, 1.0);
  QmgTransformation first, second;
  if (first.Init(centre, ex, ey, 0) == 0) x.Add(MakeExtractedCircle(first.GetPlacement(), radius));
  if (second.Init(centre, ex, ez, 0) == 0) x.Add(MakeExtractedCircle(second.GetPlacement(), radius));
}

void ExtractSphere(const QmSphere& s, CsgExtraction& x) {
  SphereCircles(s.m_oCentre, s.m_dRadius, x);
  if (s.IsKindOf(qm::ident::QmHollowSphere::id)) {
    SphereCircles(s.m_oCentre, static_cast<const QmHollowSphere&>(s).m_dHollowValue, x);
  }
}

void ExtractTorus(const QmTorus& t, CsgExtraction& x) {
  AddExtractedPoint(t.m_oPosition, u"STEP:822", u"Torus position", x.frame.Get(), x.out);
  QmgAxis2Placement major;
  // Without a usable axis the position point added above is the only result.
  if (!MakePlacementFromDirection(t.m_oPosition, t.m_oAxis, major)) return;
  x.Add(MakeExtractedCircle(major, t.m_dMajorRadius), u"STEP:808", u"Torus major circle");
  // The centre of the minor circle lies on the major circle, along the x axis of its placement.
  // With major radius 10 and minor radius 2 it is 10 from the torus position, and the tube spans 8
  // to 12.
  const QmgVector3d q = t.m_oPosition + major.m_xAxis * t.m_dMajorRadius;
  QmgTransformation minor;
  // Set up on the torus axis and the radial direction, so that the circle cuts across the tube.
  if (minor.Init(q, major.m_zAxis, major.m_xAxis, 0) == 0) {
    x.Add(MakeExtractedCircle(minor.GetPlacement(), t.m_dMinorRadius), u"STEP:809", u"Torus minor circle");
  }
}

// The start or end point of a curve item whose curve is a composite curve:
// of its first sub-curve at the start, of its last at the end, each in the
// sense the composite runs it; tangent (when given) receives the unit
// tangent there in that sense. False for another curve or a failure.
bool CompositeEndPoint(const QmRepresentationItem* item, bool atStart, QmgVector3d& point,
                       QmgVector3d* tangent = nullptr) {
  if (item == nullptr || !item->IsKindOf(qm::ident::QmCurve::id)) return false;
  const QmgCurve* curve = static_cast<const QmCurve*>(item)->GetCurve();
  // The type must be settled before the cast below; a plain line or circle therefore has no end
  // point here and gives false.
  if (curve == nullptr || curve->GetType() != kQmgTypeCompositeCurve) return false;
  QmgArray<QmgCurve*> parts;
  QmgArray<uint8_t> senses;
  if (static_cast<const QmgCompositeCurve*>(curve)->GetCurves(&parts, &senses) != 0 || parts.Count() == 0) return false;
  const uint32_t k = atStart ? 0 : parts.Count() - 1;
  const QmgCurve* part = parts[k];
  if (part == nullptr) return false;
  // A part without an entry in the sense list counts as reversed.
  const bool sense = k < senses.Count() && senses[k] != 0;
  const QmgInterval i = part->GetInterval();
  // A reversed part is entered at its upper parameter. On the interval 0 to 5 the start is 0 when
  // forward and 5 when reversed; the end is 5 when forward and 0 when reversed.
  const double t = atStart == sense ? i.m_dMin : i.m_dMax;
  QmgVector3d values[2];
  if (part->Evaluate(t, 5e-9, tangent != nullptr ? 1 : 0, values) != 0 || !IsFiniteVector(values[0])) return false;
  point = values[0];
  // The derivative follows the part's own parameter, so a reversed part needs its sign turned. The
  // point is already written here, so a caller must not use it after a false answer.
  if (tangent != nullptr) {
    *tangent = NormalizedOrZero(sense ? values[1] : values[1] * -1.0);
    if (tangent->SquaredLength() == 0.0) return false;
  }
  return true;
}

// A copy of each contour, placed by the operand's transformation and
// labelled with its number unless it has a name.
void ExtractContours(const QmSweptAreaSolid& solid, CsgExtraction& x) {
  const QmCartesianTransformation3d* t = solid.GetTransformation();
  for (uint32_t i = 0; i < solid.m_apContours.GetCount(); ++i) {
    const QmRepresentationItem* contour = solid.m_apContours.GetAt(i);
    if (contour == nullptr) continue;
    QmCstPtr<QmRepresentationItem> copy(contour->Clone());
    if (copy.Get() == nullptr || (t != nullptr && copy->ApplyTransformation(*t) != 0)) continue;
    // The number is the contour's place in the solid, not in the results: if the second of three
    // cannot be copied, the labels are 1 and 3.
    NameExtractedIfUnnamed(*copy, u"STEP:818", u"Contour %i", static_cast<int>(i + 1));
    x.out.Append(copy.Get());
  }
}

// The first result, the copy of the first contour, when it is a curve.
const QmRepresentationItem* FirstContour(const CsgExtraction& x) {
  // Relies on the results having been emptied and ExtractContours having run before anything else
  // was added. If the first contour was skipped, the next one copied takes its place.
  if (x.out.GetCount() == 0 || !x.out.GetAt(0)->IsKindOf(qm::ident::QmCurve::id)) return nullptr;
  return x.out.GetAt(0);
}

void ExtractExtrusion(const QmSolidOfLinearExtrusion& solid, CsgExtraction& x) {
  QmgVector3d start;
  if (!CompositeEndPoint(FirstContour(x), true, start)) return;
  // The extrusion vector is used as stored, so its length scales the segment. Start (1,2,0),
  // vector (0,0,1) and value 20 give the end (1,2,20).
  x.Add(MakeExtractedSegment(start, start + solid.m_oExtrusion * solid.m_dValue), u"STEP:819", u"Extrusion vector");
}

void ExtractRevolution(const QmSolidOfRevolution& solid, double tolerance, CsgExtraction& x) {
  const QmRepresentationItem* contour = FirstContour(x);
  QmgVector3d a, b;
  if (!CompositeEndPoint(contour, true, a) || !CompositeEndPoint(contour, false, b)) return;
  // The ends of a closed contour meet and would project to one point of the axis, leaving no
  // segment. With a tolerance of 0.001, ends closer than 0.1 count as meeting.
  if (std::sqrt((b - a).SquaredLength()) < 100.0 * tolerance) {
    // A closed contour: the corners of its box stand for its ends.
    QmgBox box(1, 0, 0, -1, 0, 0);
    // The cast is needed because the box computation is not const; it works on the copy in the
    // results, not on the solid's own contour. If no valid box comes out, the two ends are kept.
    if (const_cast<QmRepresentationItem*>(contour)->ComputeBoundingBox(box, 0) == 0 && box.IsValid()) {
      a = box.m_min;
      b = box.m_max;
    }
  }
  // Both points are projected onto the axis, which gives the stretch the contour covers. For the z
  // axis through the origin, ends (5,0,2) and (5,0,9) give a segment from z = 2 to z = 9.
  const QmgVector3d o = solid.m_oAxisOrigin, d = NormalizedOrZero(solid.m_oAxisDirection);
  x.Add(MakeExtractedSegment(o + d * (a - o).Dot(d), o + d * (b - o).Dot(d)), u"STEP:820", u"Revolution axis");
}

// A copy of a curve of the primitive, placed by the operand's
// transformation and labelled unless named (null id: unnamed).
void AddPlacedCopy(const QmRepresentationItem* curve, const QmCsgBooleanOperand& operand, const char16_t* id,
                   const char16_t* text, CsgExtraction& x) {
  if (curve == nullptr) return;
  QmCstPtr<QmRepresentationItem> copy(curve->Clone());
  const QmCartesianTransformation3d* t = operand.GetTransformation();
  if (copy.Get() == nullptr || (t != nullptr && copy->ApplyTransformation(*t) != 0)) return;
  if (text != nullptr) NameExtractedIfUnnamed(*copy, id, text);
  x.out.Append(copy.Get());
}

void ExtractPipe(const QmPipe& pipe, CsgExtraction& x) {
  const QmCurve* spine = pipe.m_pCurve.Get();
  if (spine == nullptr) return;
  AddPlacedCopy(spine, pipe, nullptr, nullptr, x);
  QmgVector3d start, tangent;
  // The start is read from the pipe's own spine, not from the placed copy, because AddCircle
  // attaches the operand's frame to the circles.
  if (!CompositeEndPoint(spine, true, start, &tangent)) return;
  const double inner = pipe.m_adValues[0], radius = pipe.m_adValues[1];
  x.AddCircle(start, tangent, radius);
  // An inner radius of 0 means a pipe without a bore, which has the outer circle alone.
  if (inner != 0.0) x.AddCircle(start, tangent, inner);
}

// The additional contours of each definition, in the first result's frame.
void ExtractSgenDefinitions(const QmSgen& sgen, CsgExtraction& x) {
  if (x.out.GetCount() == 0) return;
  // These copies are not moved by the transformation; the coordinate system of the first result
  // replaces their own. Without a first result there is nothing to take it from, hence the return
  // above.
  QmCoordinateSystem* frame = x.out.GetAt(0)->GetCoordinateSystem();
  for (uint32_t i = 0; i < sgen.m_apDefinitions.GetCount(); ++i) {
    const QmSgenDefinition* definition = sgen.m_apDefinitions.GetAt(i);
    if (definition == nullptr) continue;
    for (uint32_t j = 0; j < definition->m_apContours.GetCount(); ++j) {
      const QmRepresentationItem* contour = definition->m_apContours.GetAt(j);
      if (contour == nullptr) continue;
      QmCstPtr<QmRepresentationItem> copy(contour->Clone());
      if (copy.Get() == nullptr) continue;
      copy->SetCoordinateSystemPointer(frame);
      // Both numbers count from 1: the first contour of the second definition is labelled 2:1.
      SetExtractedName(*copy, u"STEP:821", u"Additional Contour %i:%i", static_cast<int>(i + 1),
                       static_cast<int>(j + 1));
      x.out.Append(copy.Get());
    }
  }
}

// Where the line through p along d meets the plane of the item; p when
// there is no plane or the line runs parallel to it.
QmgVector3d OnBoundingPlane(const QmPlane* plane, const QmgVector3d& p, const QmgVector3d& d) {
  const QmgSurface* surface = plane != nullptr ? plane->GetPlaneSurfaceInMemory() : nullptr;
  QmgVector3d origin, normal;
  if (surface == nullptr || static_cast<const QmgPlane*>(surface)->GetDefinition(&origin, &normal) != 0) return p;
  const double along = d.Dot(normal);
  // The bound is relative to both lengths, so it limits the cosine of the angle and not a
  // distance. A zero direction or normal also ends here, before the division.
  if (std::fabs(along) <= 1e-12 * std::sqrt(d.SquaredLength() * normal.SquaredLength())) return p;
  // For p (1,2,0), direction (0,0,1) and a plane through (0,0,10) with normal (0,0,1), the factor
  // is 10 / 1 and the result (1,2,10).
  const QmgVector3d q = p + d * ((origin - p).Dot(normal) / along);
  return IsFiniteVector(q) ? q : p;
}

void ExtractTruncatedPrism(const QmTruncatedPrism& prism, CsgExtraction& x) {
  QmgVector3d start;
  if (!CompositeEndPoint(FirstContour(x), true, start)) return;
  const QmPlane* first = prism.m_pFirstPlane.Get();
  const QmPlane* second = prism.m_pSecondPlane.Get();
  const QmgVector3d d = NormalizedOrZero(prism.m_oExtrusion);
  double length = prism.m_dValue;
  // Written as a negation so that a NaN is caught as well. Without a positive value both planes
  // are needed, and nothing is added when one is missing.
  if (!(length > 0.0)) {
    const QmgSurface* a = first != nullptr ? first->GetPlaneSurfaceInMemory() : nullptr;
    const QmgSurface* b = second != nullptr ? second->GetPlaneSurfaceInMemory() : nullptr;
    if (a == nullptr || b == nullptr) return;
    length = std::sqrt((b->GetPlacement().m_origin - a->GetPlacement().m_origin).SquaredLength());
  }
  const QmgVector3d from = OnBoundingPlane(first, start, d);
  // A second plane sets the end by itself; the length counts only without one. With the start at z
  // = 0, a first plane at z = 5 and value 20, the segment along z then runs from 5 to 25.
  const QmgVector3d to = second != nullptr ? OnBoundingPlane(second, start, d) : from + d * length;
  x.Add(MakeExtractedSegment(from, to), u"STEP:819", u"Extrusion vector");
}

void ExtractSweep(const QmSweep& sweep, CsgExtraction& x) {
  AddPlacedCopy(sweep.m_pProfile.Get(), sweep, u"STEP:815", u"Profile", x);
  AddPlacedCopy(sweep.m_pSpine.Get(), sweep, u"STEP:816", u"Spine", x);
  const QmgVector3d& v = sweep.m_oPullingDirection;
  QmgVector3d start;
  // The negated comparison rejects a zero vector and a NaN alike. The profile and spine copies
  // stay in the results when there is no pulling direction to show.
  if (!(v.SquaredLength() > 0.0) || !IsFiniteVector(v) || !CompositeEndPoint(sweep.m_pProfile.Get(), true, start))
    return;
  x.Add(MakeExtractedSegment(start, start + v), u"STEP:817", u"Pulling direction");
}

uint32_t ExtractOperand(QmCsgBooleanOperand& operand, QmExtractParameters& parameters) {
  if (parameters.m_pResults == nullptr) return kQmExtractWrongItem;
  // Has to come before the kinds below: a true answer means the operand is dealt with, and its
  // status is final even when it is an error.
  if (uint32_t status = 0; ExtractCsgReferencedElements(operand, parameters, status)) return status;
  const bool block = operand.IsKindOf(qm::ident::QmBlock::id);
  const bool cylinder = operand.IsKindOf(qm::ident::QmRightCircularCylinder::id);
  const bool cone = operand.IsKindOf(qm::ident::QmRightCircularCone::id);
  const bool sphere = operand.IsKindOf(qm::ident::QmSphere::id);
  const bool torus = operand.IsKindOf(qm::ident::QmTorus::id);
  const bool swept = operand.IsKindOf(qm::ident::QmSweptAreaSolid::id);
  const bool pipe = operand.IsKindOf(qm::ident::QmPipe::id);
  const bool sweep = operand.IsKindOf(qm::ident::QmSweep::id);
  // Operands whose construction geometry is not extracted offer none.
  if (!block && !cylinder && !cone && !sphere && !torus && !swept && !pipe && !sweep) return static_cast<uint32_t>(-1);
  // Emptied only once the kind is known, so an operand refused with -1 above leaves the caller's
  // array as it was.
  parameters.m_pResults->Clear();
  if (parameters.m_iLevel == 2) return 0;
  CsgExtraction x{*parameters.m_pResults, QmCstPtr<QmCoordinateSystem>(OperandFrame(operand))};
  // Only the block reports a failure of its geometry, its -1 becoming 0xFFFFFFFF; the other
  // helpers leave out what cannot be made and the status is 0.
  if (block) return static_cast<uint32_t>(ExtractBlock(static_cast<QmBlock&>(operand), x));
  if (cylinder) ExtractCylinder(static_cast<QmRightCircularCylinder&>(operand), x);
  if (cone) ExtractCone(static_cast<QmRightCircularCone&>(operand), x);
  if (sphere) ExtractSphere(static_cast<QmSphere&>(operand), x);
  if (torus) ExtractTorus(static_cast<QmTorus&>(operand), x);
  if (pipe) ExtractPipe(static_cast<QmPipe&>(operand), x);
  if (sweep) ExtractSweep(static_cast<QmSweep&>(operand), x);
  if (swept) {
    // Must run before the branches below, which take the start point or the coordinate system from
    // the first result.
    ExtractContours(static_cast<QmSweptAreaSolid&>(operand), x);
    // These two kinds are matched with their derived classes, while plain extrusion and revolution
    // need the exact type; another class derived from those gets its contours alone.
    if (operand.IsKindOf(qm::ident::QmSgen::id)) {
      ExtractSgenDefinitions(static_cast<QmSgen&>(operand), x);
    } else if (operand.IsKindOf(qm::ident::QmTruncatedPrism::id)) {
      ExtractTruncatedPrism(static_cast<QmTruncatedPrism&>(operand), x);
    } else if (operand.GetType() == qm::ident::QmSolidOfLinearExtrusion::id) {
      ExtractExtrusion(static_cast<QmSolidOfLinearExtrusion&>(operand), x);
    } else if (operand.GetType() == qm::ident::QmSolidOfRevolution::id) {
      ExtractRevolution(static_cast<QmSolidOfRevolution&>(operand), parameters.m_dTolerance, x);
    }
  }
  return 0;
}

// The flag exists for its initialiser, which enters the function during static initialisation. If
// the linker drops this object file, nothing is registered.
const bool g_registered = [] {
  CsgServices().extractParameters = &ExtractOperand;
  return true;
}();

}  // namespace

// Looks only at the root of the CSG tree, so a solid whose root is a Boolean operation gives -1.
// The axis argument is written only on success and then receives a new curve for the caller to
// hold.
int32_t ExtractOldCsgSolidAxis(const QmRepresentationItem* item, QmCurve*& axis) {
  if (item == nullptr || !item->IsKindOf(qm::ident::QmOldPureCsgSolid::id)) return -1;
  const QmBooleanOperand* root = static_cast<const QmOldPureCsgSolid*>(item)->GetCsgRoot();
  if (root == nullptr) return -1;
  QmgVector3d position, direction;
  if (root->IsKindOf(qm::ident::QmRightCircularCylinder::id)) {
    const auto* c = static_cast<const QmRightCircularCylinder*>(root);
    position = c->m_oPosition;
    direction = c->m_oAxis;
  } else if (root->IsKindOf(qm::ident::QmRightCircularCone::id)) {
    const auto* c = static_cast<const QmRightCircularCone*>(root);
    position = c->m_oPosition;
    direction = c->m_oAxis;
  } else if (root->IsKindOf(qm::ident::QmTorus::id)) {
    const auto* t = static_cast<const QmTorus*>(root);
    position = t->m_oPosition;
    direction = t->m_oAxis;
  } else {
    return -1;
  }
  QmgCountedPtr<QmgCurve> line;
  // The line gets a fixed parameter range from 0 to 10, whatever the height or radius of the
  // primitive.
  const QmgInterval range(0.0, 10.0);
  if (!IsFiniteVector(position) || NormalizedOrZero(direction).SquaredLength() == 0.0 ||
      QmgLine::Create(position, direction, &line, &range) != 0 || line.Get() == nullptr) {
    return -1;
  }
  axis = new QmCurve(line.Get(), nullptr);
  // The curve takes over the solid's own coordinate system, since position and direction are
  // passed on as stored.
  axis->SetCoordinateSystemPointer(item->GetCoordinateSystem());
  return 0;
}
