// Construction geometry of CSG primitives and the axis of a legacy CSG
// solid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/QmCstPtr.h"
#include "extract/QmCsgExtraction.h"
#include "extract/QmExtractParameters.h"
#include "extract/QmExtractedItems.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmBlock.h"
#include "representation/QmCsgSelect.h"
#include "representation/QmCurve.h"
#include "representation/QmHollowSphere.h"
#include "representation/QmOldPureCsgSolid.h"
#include "representation/QmPipe.h"
#include "representation/QmPlane.h"
#include "representation/QmSgen.h"
#include "representation/QmTruncatedPrism.h"
#include "representation/QmVvol.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmRightCircularCone.h"
#include "representation/QmRightCircularCylinder.h"
#include "representation/QmSolidOfLinearExtrusion.h"
#include "representation/QmSolidOfRevolution.h"
#include "representation/QmSphere.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "representation/QmTorus.h"

namespace {

// GetName may return null for an item without a name, and a std::u16string must not be built from
// a null pointer, so null becomes the empty string. An unnamed item and one named u"" therefore
// compare equal here.
std::u16string NameOf(const QmRepresentationItem* item) {
  const char16_t* name = item->GetName();
  return name != nullptr ? std::u16string(name) : std::u16string();
}

// Returns -1.0 when the item has no geometry or its curve is not a circle, so a check against a
// positive radius fails instead of reading the wrong type. In that case centre and normal keep
// their earlier values. The cast to QmCurve is unchecked: pass curve items only.
double CircleRadius(const QmRepresentationItem* item, QmgVector3d* centre = nullptr, QmgVector3d* normal = nullptr) {
  const QmgCurve* curve = static_cast<const QmCurve*>(item)->GetCurve();
  if (curve == nullptr || curve->GetType() != kQmgTypeCircle) return -1.0;
  QmgAxis2Placement p;
  double r = 0.0;
  QmgVector3d scale;
  static_cast<const QmgCircle*>(curve)->GetDefinition(&p, &r, &scale);
  if (centre != nullptr) *centre = p.m_origin;
  if (normal != nullptr) *normal = p.m_zAxis;
  return r;
}

// Evaluates the curve at both limits of its own parameter interval, so a belongs to m_dMin and b
// to m_dMax. Checks built on it thus fix the direction of a segment as well as its place. The item
// must be a QmCurve that has geometry, since neither is tested.
void Ends(const QmRepresentationItem* item, QmgVector3d& a, QmgVector3d& b) {
  const QmgCurve* curve = static_cast<const QmCurve*>(item)->GetCurve();
  const QmgInterval i = curve->GetInterval();
  curve->Evaluate(i.m_dMin, 5e-9, 0, &a);
  curve->Evaluate(i.m_dMax, 5e-9, 0, &b);
}

// The tolerance applies to each coordinate separately, not to the distance between the points. A
// NaN coordinate fails the check.
void ExpectNear(const QmgVector3d& a, const QmgVector3d& b, double tol = 1e-9) {
  EXPECT_NEAR(a.m_dX, b.m_dX, tol);
  EXPECT_NEAR(a.m_dY, b.m_dY, tol);
  EXPECT_NEAR(a.m_dZ, b.m_dZ, tol);
}

// Runs one extraction in its constructor and keeps both the status and the results. Every run
// starts with an array of its own, so counts are never mixed with those of an earlier run. The
// items are reached through out, so a run made as a temporary can be read only within the same
// expression.
struct CsgRun {
  QmExtractedItems out;
  uint32_t status = 0;
  explicit CsgRun(QmCsgBooleanOperand& operand, int32_t level = 3) {
    // Only the level and the array are set; the tolerance stays at its default. A solid that needs
    // a tolerance of its own has to be given a request built by hand, as the revolution below is.
    QmExtractParameters p;
    p.m_iLevel = level;
    p.m_pResults = &out;
    status = operand.ExtractParameters(p);
  }
};

TEST(CsgExtraction, PrimitivesGiveTheGeometryTheyWereBuiltWith) {
  QmRightCircularCylinder cylinder;
  cylinder.m_oPosition = QmgVector3d(1, 0, 0);
  cylinder.m_oAxis = QmgVector3d(0, 0, 1);
  cylinder.m_dHeight = 4.0;
  cylinder.m_dRadius = 2.0;
  CsgRun c(cylinder);
  ASSERT_EQ(c.status, 0u);
  ASSERT_EQ(c.out.GetCount(), 2u);
  QmgVector3d a, b;
  // Item 0 is the axis segment, from the position along the axis by the height: (1,0,0) + 4 *
  // (0,0,1) = (1,0,4). Item 1 is the circle at the position, with the cylinder's radius.
  Ends(c.out.GetAt(0), a, b);
  ExpectNear(a, QmgVector3d(1, 0, 0));
  ExpectNear(b, QmgVector3d(1, 0, 4));
  QmgVector3d centre;
  EXPECT_NEAR(CircleRadius(c.out.GetAt(1), &centre), 2.0, 1e-12);
  ExpectNear(centre, QmgVector3d(1, 0, 0));

  QmRightCircularCone cone;
  cone.m_oAxis = QmgVector3d(0, 0, 1);
  cone.m_dRadius = 1.0;
  cone.m_dHeight = 2.0;
  // The semi-angle is in degrees. The radius grows against the axis direction: at height 2 below
  // the position it is 1 + 2 * tan(45) = 3, which is why the wide circle is centred at (0,0,-2)
  // and the axis segment ends, not starts, at the position.
  cone.m_dSemiAngle = 45.0;
  CsgRun k(cone);
  ASSERT_EQ(k.out.GetCount(), 3u);
  Ends(k.out.GetAt(0), a, b);
  ExpectNear(a, QmgVector3d(0, 0, -2));
  ExpectNear(b, QmgVector3d(0, 0, 0));
  EXPECT_NEAR(CircleRadius(k.out.GetAt(1)), 1.0, 1e-12);
  EXPECT_NEAR(CircleRadius(k.out.GetAt(2), &centre), 3.0, 1e-9);
  ExpectNear(centre, QmgVector3d(0, 0, -2));

  QmHollowSphere sphere;
  sphere.m_dRadius = 5.0;
  // The hollow value is the inner radius itself, not a wall thickness: item 3 is expected to have
  // radius 4, where a thickness of 4 would leave 5 - 4 = 1.
  sphere.m_dHollowValue = 4.0;
  sphere.m_oCentre = QmgVector3d(1, 1, 1);
  CsgRun s(sphere);
  ASSERT_EQ(s.out.GetCount(), 4u);
  QmgVector3d normal;
  EXPECT_NEAR(CircleRadius(s.out.GetAt(0), &centre, &normal), 5.0, 1e-12);
  ExpectNear(centre, QmgVector3d(1, 1, 1));
  ExpectNear(normal, QmgVector3d(0, 0, 1));
  EXPECT_NEAR(CircleRadius(s.out.GetAt(1), nullptr, &normal), 5.0, 1e-12);
  // The sign counts here: the second outer circle is expected to face -Y, and a normal of +Y would
  // fail.
  ExpectNear(normal, QmgVector3d(0, -1, 0));
  EXPECT_NEAR(CircleRadius(s.out.GetAt(3)), 4.0, 1e-12);

  QmTorus torus;
  torus.m_oAxis = QmgVector3d(0, 0, 1);
  torus.m_dMajorRadius = 10.0;
  torus.m_dMinorRadius = 2.0;
  CsgRun t(torus);
  ASSERT_EQ(t.out.GetCount(), 3u);
  EXPECT_EQ(NameOf(t.out.GetAt(0)), u"Torus position");
  EXPECT_EQ(NameOf(t.out.GetAt(1)), u"Torus major circle");
  EXPECT_EQ(NameOf(t.out.GetAt(2)), u"Torus minor circle");
  EXPECT_NEAR(CircleRadius(t.out.GetAt(1)), 10.0, 1e-12);
  EXPECT_NEAR(CircleRadius(t.out.GetAt(2), &centre, &normal), 2.0, 1e-12);
  // The minor circle must be centred somewhere on the major one, so its centre is compared by its
  // distance from the origin, 10, rather than with one fixed point. Its plane has to contain the
  // torus axis, hence a normal at right angles to that axis and a dot product of 0.
  EXPECT_NEAR(std::sqrt(centre.SquaredLength()), 10.0, 1e-9);
  EXPECT_NEAR(normal.Dot(QmgVector3d(0, 0, 1)), 0.0, 1e-12);

  QmBlock block;
  block.m_adLengths[0] = 2;
  block.m_adLengths[1] = 3;
  block.m_adLengths[2] = 4;
  CsgRun blk(block);
  ASSERT_EQ(blk.status, 0u);
  ASSERT_EQ(blk.out.GetCount(), 2u);
  // The block gives an outline as one composite curve and then a segment for its height. Only the
  // third length, 4, enters the height segment, which ends at (0,0,4).
  EXPECT_EQ(static_cast<QmCurve*>(blk.out.GetAt(0))->GetCurve()->GetType(), static_cast<uint32_t>(kQmgTypeCompositeCurve));
  Ends(blk.out.GetAt(1), a, b);
  ExpectNear(b, QmgVector3d(0, 0, 4));
}

// A closed square contour of side 1 from the origin, as a composite curve.
QmCurve* SquareContour() {
  // The first corner is repeated at the end so that side i can run from c[i] to c[i + 1] for all
  // four sides; the last one goes from (0,1,0) back to the origin.
  const QmgVector3d c[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  // The sides array owns the segments while parts holds bare pointers to them for the call that
  // joins them, so sides has to live at least until that call returns.
  QmgCountedPtr<QmgCurve> sides[4];
  QmgCurve* parts[4];
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(QmKGeomCreateSegmentCurve(c[i], c[i + 1], 3, &sides[i]), 0u);
    parts[i] = sides[i].Get();
  }
  QmgCountedPtr<QmgCurve> loop;
  EXPECT_EQ(QmKGeomCreateCurveFromPointData(parts, 4, 1, 0, 3, &loop), 0u);
  // The caller gets a bare pointer to a new item and has to hand it to an owner, such as a contour
  // array or a curve member.
  return new QmCurve(loop.Get(), nullptr);
}

TEST(CsgExtraction, SweptSolidsGiveTheirContoursAndTheirVectorOrAxis) {
  QmSolidOfLinearExtrusion extrusion;
  extrusion.m_apContours.Append(SquareContour());
  // A null contour between two real ones must be passed over without a result: three entries give
  // two contours, and the vector makes the third item.
  extrusion.m_apContours.Append(static_cast<QmRepresentationItem*>(nullptr));
  QmCurve* named = SquareContour();
  // A contour that has a name keeps it. The unnamed first one is given "Contour 1" instead.
  named->SetNameW(u"Outline");
  extrusion.m_apContours.Append(named);
  extrusion.m_oExtrusion = QmgVector3d(0, 0, 1);
  extrusion.m_dValue = 5.0;
  CsgRun e(extrusion);
  ASSERT_EQ(e.status, 0u);
  ASSERT_EQ(e.out.GetCount(), 3u);
  EXPECT_EQ(NameOf(e.out.GetAt(0)), u"Contour 1");
  EXPECT_EQ(NameOf(e.out.GetAt(1)), u"Outline");
  EXPECT_EQ(NameOf(e.out.GetAt(2)), u"Extrusion vector");
  QmgVector3d a, b;
  Ends(e.out.GetAt(2), a, b);
  ExpectNear(a, QmgVector3d(0, 0, 0));
  // The end is the direction times the value: 5 * (0,0,1).
  ExpectNear(b, QmgVector3d(0, 0, 5));

  QmSolidOfRevolution revolution;
  revolution.m_apContours.Append(SquareContour());
  revolution.m_oAxisDirection = QmgVector3d(0, 1, 0);
  // This request is built by hand because it needs a tolerance, which CsgRun does not set. The
  // level stays at its default, which must be one that extracts for the two items to appear.
  QmExtractParameters p;
  QmExtractedItems out;
  p.m_pResults = &out;
  p.m_dTolerance = 0.01;
  ASSERT_EQ(revolution.ExtractParameters(p), 0u);
  ASSERT_EQ(out.GetCount(), 2u);
  EXPECT_EQ(NameOf(out.GetAt(1)), u"Revolution axis");
  Ends(out.GetAt(1), a, b);
  ExpectNear(a, QmgVector3d(0, 0, 0));
  ExpectNear(b, QmgVector3d(0, 1, 0));
}

TEST(CsgExtraction, ModeTwoBadPrimitivesAndOperandsWithoutExtraction) {
  QmSphere sphere;
  sphere.m_dRadius = 5.0;
  // Level 2 is a valid request that yields nothing: the status is 0 and not an error.
  CsgRun none(sphere, 2);
  EXPECT_EQ(none.status, 0u);
  EXPECT_EQ(none.out.GetCount(), 0u);
  // A NaN or zero radius makes no circle, and no crash.
  sphere.m_dRadius = std::numeric_limits<double>::quiet_NaN();
  CsgRun nan(sphere);
  EXPECT_EQ(nan.status, 0u);
  EXPECT_EQ(nan.out.GetCount(), 0u);
  // A degenerate block is refused with status -1, whereas the NaN sphere above succeeds with an
  // empty array. A caller that looks at the status alone would miss the second case.
  QmBlock flat;  // sides of length 0
  EXPECT_EQ(CsgRun(flat).status, static_cast<uint32_t>(-1));
  QmCsgSelect select;
  EXPECT_EQ(CsgRun(select).status, static_cast<uint32_t>(-1));
  // The result array is left unset. The sphere still has its NaN radius, but the missing array is
  // what gets reported.
  QmExtractParameters p;
  EXPECT_EQ(sphere.ExtractParameters(p), kQmExtractWrongItem);
}

TEST(CsgExtraction, TheAxisOfALegacyCsgSolid) {
  auto* cylinder = new QmRightCircularCylinder;
  cylinder->m_oPosition = QmgVector3d(0, 1, 0);
  cylinder->m_oAxis = QmgVector3d(1, 0, 0);
  QmCstPtr<QmOldPureCsgSolid> solid(new QmOldPureCsgSolid);
  solid->SetCsgRoot(cylinder);
  QmCurve* axis = nullptr;
  ASSERT_EQ(ExtractOldCsgSolidAxis(solid.Get(), axis), 0);
  // The axis comes back as a bare pointer to a new item. The holder keeps it alive to the end of
  // the test, where it serves once more as an argument that is not a solid.
  QmCstPtr<QmCurve> held(axis);
  QmgVector3d a, b;
  Ends(axis, a, b);
  // The axis starts at the cylinder's position and is 10 long: (0,1,0) + 10 * (1,0,0) = (10,1,0).
  // The test sets no height.
  ExpectNear(a, QmgVector3d(0, 1, 0));
  ExpectNear(b, QmgVector3d(10, 1, 0));
  // With a block as root the solid has no axis to offer: the call fails and must leave the output
  // pointer as it was, here null.
  solid->SetCsgRoot(new QmBlock);
  QmCurve* untouched = nullptr;
  EXPECT_EQ(ExtractOldCsgSolidAxis(solid.Get(), untouched), -1);
  EXPECT_EQ(untouched, nullptr);
  // An item of another type is refused with -1 rather than treated as a solid.
  EXPECT_EQ(ExtractOldCsgSolidAxis(held.Get(), untouched), -1);
}

// A plane item at height z, normal to z.
QmPlane* PlaneAt(double z) {
  // Only the origin is set; the normal along z comes from the default axes of the placement.
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(0, 0, z);
  QmgCountedPtr<QmgSurface> surface;
  EXPECT_EQ(QmgPlane::Create(p, &surface), 0u);
  return new QmPlane(*surface);
}

TEST(CsgExtraction, PipesSweepsSgensAndTruncatedPrismsGiveTheirConstructionGeometry) {
  // A pipe gives its spine, then its circles at the spine's start, normal
  // to it: the outer one and the inner one only when it has one.
  QmPipe pipe;
  pipe.m_pCurve = SquareContour();
  // Index 1 holds the outer radius and index 0 the inner one, while the results come the other way
  // round, outer first. With index 0 left at its default the pipe counts as solid and gives one
  // circle.
  pipe.m_adValues[1] = 0.25;
  CsgRun solidPipe(pipe);
  ASSERT_EQ(solidPipe.out.GetCount(), 2u);
  QmgVector3d centre, normal;
  EXPECT_NEAR(CircleRadius(solidPipe.out.GetAt(1), &centre, &normal), 0.25, 1e-12);
  ExpectNear(centre, QmgVector3d(0, 0, 0));
  // The square's first side runs along X, so the circle's normal is +X or -X; fabs accepts both.
  EXPECT_NEAR(std::fabs(normal.m_dX), 1.0, 1e-12);
  pipe.m_adValues[0] = 0.125;
  CsgRun hollowPipe(pipe);
  ASSERT_EQ(hollowPipe.out.GetCount(), 3u);
  EXPECT_NEAR(CircleRadius(hollowPipe.out.GetAt(2)), 0.125, 1e-12);
  // A spine that is no composite curve gives only its copy.
  pipe.m_pCurve = new QmCurve(MakeExtractedSegment(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0)).Get(), nullptr);
  EXPECT_EQ(CsgRun(pipe).out.GetCount(), 1u);

  // Sweeps: profile, spine, then the pulling direction from the profile's
  // start when it has a length.
  QmVvol sweep;
  sweep.m_pProfile = SquareContour();
  sweep.m_pSpine = SquareContour();
  CsgRun still(sweep);
  ASSERT_EQ(still.out.GetCount(), 2u);
  EXPECT_EQ(NameOf(still.out.GetAt(0)), u"Profile");
  EXPECT_EQ(NameOf(still.out.GetAt(1)), u"Spine");
  sweep.m_oPullingDirection = QmgVector3d(0, 0, 5);
  // Without a spine no place is kept free for it: the pulling direction moves up to index 1.
  sweep.m_pSpine = nullptr;
  CsgRun pulled(sweep);
  ASSERT_EQ(pulled.out.GetCount(), 2u);
  EXPECT_EQ(NameOf(pulled.out.GetAt(1)), u"Pulling direction");
  QmgVector3d a, b;
  Ends(pulled.out.GetAt(1), a, b);
  ExpectNear(a, QmgVector3d(0, 0, 0));
  // The vector keeps its full length of 5; it is not reduced to a unit direction.
  ExpectNear(b, QmgVector3d(0, 0, 5));
  sweep.m_pProfile = nullptr;  // a pulling vector without profile
  EXPECT_EQ(CsgRun(sweep).out.GetCount(), 0u);

  // An Sgen numbers each additional contour by definition and place.
  QmSgen sgen;
  sgen.m_apContours.Append(SquareContour());
  QmCountedPtrArray<QmRepresentationItem> more;
  more.Append(SquareContour());
  more.Append(SquareContour());
  sgen.AddDefinition(more);
  // The null definition adds no item, so the total is 1 contour + 2 additional ones = 3. Both
  // numbers in "1:2" count from 1.
  sgen.m_apDefinitions.Append(static_cast<QmSgenDefinition*>(nullptr));
  CsgRun s(sgen);
  ASSERT_EQ(s.out.GetCount(), 3u);
  EXPECT_EQ(NameOf(s.out.GetAt(1)), u"Additional Contour 1:1");
  EXPECT_EQ(NameOf(s.out.GetAt(2)), u"Additional Contour 1:2");
  QmSgen bare;  // no contour: no frame for the additional ones
  bare.AddDefinition(more);
  EXPECT_EQ(CsgRun(bare).out.GetCount(), 0u);

  // Truncated prisms: from the first plane to the second, the length
  // taken between the planes when the prism has none; without planes from
  // the contour along its length.
  QmTruncatedPrism prism;
  prism.m_apContours.Append(SquareContour());
  prism.m_oExtrusion = QmgVector3d(0, 0, 1);
  // No length is set on this prism, so it is taken between the planes: 7 - 0 = 7 along the
  // extrusion direction.
  prism.m_pFirstPlane = PlaneAt(0.0);
  prism.m_pSecondPlane = PlaneAt(7.0);
  CsgRun t(prism);
  ASSERT_EQ(t.out.GetCount(), 2u);
  EXPECT_EQ(NameOf(t.out.GetAt(1)), u"Extrusion vector");
  Ends(t.out.GetAt(1), a, b);
  ExpectNear(a, QmgVector3d(0, 0, 0));
  ExpectNear(b, QmgVector3d(0, 0, 7));
  // The vector starts on the first plane, not at the contour, which lies at z = 0. With the second
  // plane gone the prism's own length decides the end: 2 + 3 = 5.
  prism.m_pFirstPlane = PlaneAt(2.0);
  prism.m_pSecondPlane = nullptr;
  prism.m_dValue = 3.0;
  CsgRun open(prism);
  ASSERT_EQ(open.out.GetCount(), 2u);
  Ends(open.out.GetAt(1), a, b);
  ExpectNear(a, QmgVector3d(0, 0, 2));
  ExpectNear(b, QmgVector3d(0, 0, 5));
  prism.m_dValue = 0.0;  // no length and a plane missing: no vector
  EXPECT_EQ(CsgRun(prism).out.GetCount(), 1u);
  // NaN numbers make no construction curve, and no crash.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QmPipe nanPipe;
  nanPipe.m_pCurve = SquareContour();
  nanPipe.m_adValues[1] = nan;
  CsgRun nanCircle(nanPipe);
  EXPECT_EQ(nanCircle.status, 0u);
  // The remaining item is the copy of the spine; only the circle is dropped.
  EXPECT_EQ(nanCircle.out.GetCount(), 1u);
  QmVvol nanSweep;
  nanSweep.m_pProfile = SquareContour();
  // One NaN component is enough to drop the vector, although the other two are valid numbers. The
  // profile is still given.
  nanSweep.m_oPullingDirection = QmgVector3d(nan, 0, 1);
  EXPECT_EQ(CsgRun(nanSweep).out.GetCount(), 1u);
  prism.m_dValue = nan;
  prism.m_oExtrusion = QmgVector3d(0, nan, 1);
  EXPECT_EQ(CsgRun(prism).out.GetCount(), 1u);
  // Pipe and prism would still give one item each at level 3, and the Sgen three, so for them the
  // count of 0 comes from the level and not from missing input.
  for (QmCsgBooleanOperand* o : std::initializer_list<QmCsgBooleanOperand*>{&pipe, &sweep, &sgen, &prism}) {
    EXPECT_EQ(CsgRun(*o, 2).out.GetCount(), 0u);
  }
}

}  // namespace
