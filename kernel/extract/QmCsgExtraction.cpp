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
  QmExtractedItems& out;
  QmCstPtr<QmCoordinateSystem> frame;

  void Add(const QmgCountedPtr<QmgCurve>& curve, const char16_t* id = nullptr, const char16_t* text = nullptr) {
    if (curve.Get() == nullptr) return;
    auto* item = new QmCurve(curve.Get(), nullptr);
    item->SetCoordinateSystem(frame.Get());
    if (text != nullptr) SetExtractedName(*item, id, text);
    AppendExtracted(out, item);
  }
  void AddCircle(const QmgVector3d& centre, const QmgVector3d& normal, double radius) {
    QmgAxis2Placement p;
    if (MakePlacementFromDirection(centre, normal, p)) Add(MakeExtractedCircle(p, radius));
  }
};

QmCoordinateSystem* OperandFrame(const QmCsgBooleanOperand& operand) {
  const QmCartesianTransformation3d* t = operand.GetTransformation();
  if (t == nullptr) return nullptr;
  auto* cs = new QmCoordinateSystem;
  cs->SetTransformation(new QmCartesianTransformation3d(*t));
  return cs;
}

int32_t ExtractBlock(const QmBlock& b, CsgExtraction& x) {
  const QmgAxis2Placement& p = b.m_oPlacement;
  const QmgVector3d o = p.m_origin, dx = p.m_xAxis * b.m_adLengths[0], dy = p.m_yAxis * b.m_adLengths[1],
                    dz = p.m_zAxis * b.m_adLengths[2];
  const QmgVector3d corners[5] = {o, o + dx, o + dx + dy, o + dy, o};
  QmgCountedPtr<QmgCurve> edges[4];
  QmgCurve* parts[4];
  for (int i = 0; i < 4; ++i) {
    edges[i] = MakeExtractedSegment(corners[i], corners[i + 1]);
    if (edges[i].Get() == nullptr) return -1;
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
  const QmgVector3d a = NormalizedOrZero(c.m_oAxis);
  x.Add(MakeExtractedSegment(c.m_oPosition, c.m_oPosition + a * c.m_dHeight));
  x.AddCircle(c.m_oPosition, a, c.m_dRadius);
  if (c.IsKindOf(qm::ident::QmHollowCylinder::id)) {
    x.AddCircle(c.m_oPosition, a, static_cast<const QmHollowCylinder&>(c).m_dHollowValue);
  }
}

void ExtractCone(const QmRightCircularCone& c, CsgExtraction& x) {
  const QmgVector3d a = NormalizedOrZero(c.m_oAxis);
  const QmgVector3d foot = c.m_oPosition - a * c.m_dHeight;
  x.Add(MakeExtractedSegment(foot, c.m_oPosition));
  x.AddCircle(c.m_oPosition, a, c.m_dRadius);
  x.AddCircle(foot, a, c.m_dRadius + c.m_dHeight * std::tan(c.m_dSemiAngle * kPi / 180.0));
}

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
  if (!MakePlacementFromDirection(t.m_oPosition, t.m_oAxis, major)) return;
  x.Add(MakeExtractedCircle(major, t.m_dMajorRadius), u"STEP:808", u"Torus major circle");
  const QmgVector3d q = t.m_oPosition + major.m_xAxis * t.m_dMajorRadius;
  QmgTransformation minor;
  if (minor.Init(q, major.m_zAxis, major.m_xAxis, 0) == 0) {
    x.Add(MakeExtractedCircle(minor.GetPlacement(), t.m_dMinorRadius), u"STEP:809", u"Torus minor circle");
  }
}

// The start or end point of a curve item whose curve is a composite curve:
// of its first sub-curve at the start, of its last at the end, each in the
// sense the composite runs it. False for another curve or a failure.
bool CompositeEndPoint(const QmRepresentationItem* item, bool atStart, QmgVector3d& point) {
  if (item == nullptr || !item->IsKindOf(qm::ident::QmCurve::id)) return false;
  const QmgCurve* curve = static_cast<const QmCurve*>(item)->GetCurve();
  if (curve == nullptr || curve->GetType() != kQmgTypeCompositeCurve) return false;
  QmgArray<QmgCurve*> parts;
  QmgArray<uint8_t> senses;
  if (static_cast<const QmgCompositeCurve*>(curve)->GetCurves(&parts, &senses) != 0 || parts.Count() == 0) return false;
  const uint32_t k = atStart ? 0 : parts.Count() - 1;
  const QmgCurve* part = parts[k];
  if (part == nullptr) return false;
  const bool sense = k < senses.Count() && senses[k] != 0;
  const QmgInterval i = part->GetInterval();
  const double t = atStart == sense ? i.m_dMin : i.m_dMax;
  return part->Evaluate(t, 5e-9, 0, &point) == 0 && IsFiniteVector(point);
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
    NameExtractedIfUnnamed(*copy, u"STEP:818", u"Contour %i", static_cast<int>(i + 1));
    x.out.Append(copy.Get());
  }
}

// The first result, the copy of the first contour, when it is a curve.
const QmRepresentationItem* FirstContour(const CsgExtraction& x) {
  if (x.out.GetCount() == 0 || !x.out.GetAt(0)->IsKindOf(qm::ident::QmCurve::id)) return nullptr;
  return x.out.GetAt(0);
}

void ExtractExtrusion(const QmSolidOfLinearExtrusion& solid, CsgExtraction& x) {
  QmgVector3d start;
  if (!CompositeEndPoint(FirstContour(x), true, start)) return;
  x.Add(MakeExtractedSegment(start, start + solid.m_oExtrusion * solid.m_dValue), u"STEP:819", u"Extrusion vector");
}

void ExtractRevolution(const QmSolidOfRevolution& solid, double tolerance, CsgExtraction& x) {
  const QmRepresentationItem* contour = FirstContour(x);
  QmgVector3d a, b;
  if (!CompositeEndPoint(contour, true, a) || !CompositeEndPoint(contour, false, b)) return;
  if (std::sqrt((b - a).SquaredLength()) < 100.0 * tolerance) {
    // A closed contour: the corners of its box stand for its ends.
    QmgBox box(1, 0, 0, -1, 0, 0);
    if (const_cast<QmRepresentationItem*>(contour)->ComputeBoundingBox(box, 0) == 0 && box.IsValid()) {
      a = box.m_min;
      b = box.m_max;
    }
  }
  const QmgVector3d o = solid.m_oAxisOrigin, d = NormalizedOrZero(solid.m_oAxisDirection);
  x.Add(MakeExtractedSegment(o + d * (a - o).Dot(d), o + d * (b - o).Dot(d)), u"STEP:820", u"Revolution axis");
}

uint32_t ExtractOperand(QmCsgBooleanOperand& operand, QmExtractParameters& parameters) {
  if (parameters.m_pResults == nullptr) return kQmExtractWrongItem;
  if (uint32_t status = 0; ExtractCsgReferencedElements(operand, parameters, status)) return status;
  const bool block = operand.IsKindOf(qm::ident::QmBlock::id);
  const bool cylinder = operand.IsKindOf(qm::ident::QmRightCircularCylinder::id);
  const bool cone = operand.IsKindOf(qm::ident::QmRightCircularCone::id);
  const bool sphere = operand.IsKindOf(qm::ident::QmSphere::id);
  const bool torus = operand.IsKindOf(qm::ident::QmTorus::id);
  const bool swept = operand.GetType() == qm::ident::QmSweptAreaSolid::id ||
                     operand.GetType() == qm::ident::QmSolidOfLinearExtrusion::id ||
                     operand.GetType() == qm::ident::QmSolidOfRevolution::id;
  // Operands whose construction geometry is not extracted offer none.
  if (!block && !cylinder && !cone && !sphere && !torus && !swept) return static_cast<uint32_t>(-1);
  parameters.m_pResults->Clear();
  if (parameters.m_iLevel == 2) return 0;
  CsgExtraction x{*parameters.m_pResults, QmCstPtr<QmCoordinateSystem>(OperandFrame(operand))};
  if (block) return static_cast<uint32_t>(ExtractBlock(static_cast<QmBlock&>(operand), x));
  if (cylinder) ExtractCylinder(static_cast<QmRightCircularCylinder&>(operand), x);
  if (cone) ExtractCone(static_cast<QmRightCircularCone&>(operand), x);
  if (sphere) ExtractSphere(static_cast<QmSphere&>(operand), x);
  if (torus) ExtractTorus(static_cast<QmTorus&>(operand), x);
  if (swept) {
    ExtractContours(static_cast<QmSweptAreaSolid&>(operand), x);
    if (operand.GetType() == qm::ident::QmSolidOfLinearExtrusion::id) {
      ExtractExtrusion(static_cast<QmSolidOfLinearExtrusion&>(operand), x);
    } else if (operand.GetType() == qm::ident::QmSolidOfRevolution::id) {
      ExtractRevolution(static_cast<QmSolidOfRevolution&>(operand), parameters.m_dTolerance, x);
    }
  }
  return 0;
}

const bool g_registered = [] {
  CsgServices().extractParameters = &ExtractOperand;
  return true;
}();

}  // namespace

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
  const QmgInterval range(0.0, 10.0);
  if (!IsFiniteVector(position) || NormalizedOrZero(direction).SquaredLength() == 0.0 ||
      QmgLine::Create(position, direction, &line, &range) != 0 || line.Get() == nullptr) {
    return -1;
  }
  axis = new QmCurve(line.Get(), nullptr);
  axis->SetCoordinateSystemPointer(item->GetCoordinateSystem());
  return 0;
}
