/*
 * Feeds sets of curves to the planar face builder for the plane z = 0 and checks loop counts,
 * areas and consistency codes. Circle, Polygon and Segment each hand over a curve with one
 * reference, which Faces puts in the input array and releases for curves still there after the
 * call. Faces condenses the models into a Result whose sorted lists make the expected loops and
 * areas independent of the order of the faces.
 */
#include "topology/tools/QmPlanarFacesFromCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "QmSampleBodies.h"
#include "kernel/tools/brepconstructor/PrimitiveMeasures.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmBrepModel.h"
#include "topology/QmConsistencyReport.h"
#include "topology/QmFace.h"

namespace {

using primitivetest::kPi;

QmgCurve* Circle(double cx, double cy, double r, const QmgVector3d& normal = QmgVector3d(0, 0, 1)) {
  QmgAxis2Placement frame;
  frame.m_origin = QmgVector3d(cx, cy, 0);
  // The two directions are unit vectors square to the normal only if normal has unit length and no
  // y part: (0.6, 0, 0.8) gives (0, 1, 0) and (-0.8, 0, 0.6).
  if (normal.m_dZ != 1.0) frame = SampleFrame(frame.m_origin, QmgVector3d(0, 1, 0), normal.Cross(QmgVector3d(0, 1, 0)));
  QmgCountedPtr<QmgCurve> circle;
  QmKGeomCreateArcCurve(frame, r, 0.0, 2 * kPi, 3, &circle);
  // The local pointer drops its reference on return; this one keeps the curve alive for the
  // caller.
  circle->AddReference();
  return circle.Get();
}

// The closed composite of the segments through the points (in order).
QmgCurve* Polygon(const std::vector<QmgVector3d>& points) {
  std::vector<QmgCountedPtr<QmgCurve>> segments(points.size());
  std::vector<QmgCurve*> pieces;
  for (size_t i = 0; i < points.size(); ++i) {
    // The modulo joins the last point back to the first. segments holds the references while
    // pieces lends bare pointers.
    QmKGeomCreateSegmentCurve(points[i], points[(i + 1) % points.size()], 3, &segments[i]);
    pieces.push_back(segments[i].Get());
  }
  QmgCountedPtr<QmgCurve> composite;
  QmKGeomCreateCurveFromPointData(pieces.data(), static_cast<uint32_t>(pieces.size()), 1, 0, 3, &composite);
  composite->AddReference();
  return composite.Get();
}

QmgCurve* Segment(const QmgVector3d& a, const QmgVector3d& b) {
  QmgCountedPtr<QmgCurve> segment;
  QmKGeomCreateSegmentCurve(a, b, 3, &segment);
  segment->AddReference();
  return segment.Get();
}

// loops and areas are sorted separately, so equal indices need not mean the same face; checks
// stays in item order.
struct Result {
  bool made = false;
  uint32_t curvesLeft = 0;
  std::vector<uint32_t> loops;   // per face, sorted
  std::vector<double> areas;     // per face, sorted
  std::vector<uint32_t> checks;  // consistency answers
};

// The faces the curves give, in the plane z = 0; the curves array holds
// one reference on each and releases what is left.
Result Faces(std::vector<QmgCurve*> input) {
  QmTArray<QmgCurve*> curves;
  for (QmgCurve* c : input) curves.Append(c);
  QmCountedPtrArray<QmRepresentationItem> items;
  Result r;
  r.made = MakePlanarFacesFromCurves(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), curves, 1e-7, items);
  r.curvesLeft = curves.GetCount();
  for (uint32_t i = 0; i < curves.GetCount(); ++i) QmgCountedObject::Release(curves[i]);
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    QmBrepModel& model = static_cast<QmBrepModel&>(*items.GetAt(i));
    QmTArray<QmFace*> faces;
    model.GetBrepData()->GetFaces(faces, nullptr);
    // A model without exactly one face adds nothing, so it shows up as lists shorter than
    // expected.
    if (faces.GetCount() != 1) continue;
    r.loops.push_back(faces[0]->GetNumberOfLoops());
    r.areas.push_back(std::fabs(primitivetest::MeasureExactly(model).area));
    QmConsistencyReport report;
    r.checks.push_back(model.GetBrepData()->CheckConsistency(0, &report));
    for (uint32_t k = 0; k < report.GetCount(); ++k) ADD_FAILURE() << "code " << report[k].m_uiCode;
  }
  std::sort(r.loops.begin(), r.loops.end());
  std::sort(r.areas.begin(), r.areas.end());
  return r;
}

void ExpectAreas(const std::vector<double>& got, const std::vector<double>& want) {
  // A fatal assertion leaves only this helper, which keeps the loop from indexing past want.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], want[i] * 1e-9) << i;
}

TEST(PlanarFacesFromCurves, LoopsNestIntoFacesWithHoles) {
  {
    SCOPED_TRACE("two disjoint circles");
    const Result r = Faces({Circle(0, 0, 1), Circle(5, 0, 2)});
    EXPECT_TRUE(r.made);
    EXPECT_EQ(r.curvesLeft, 0u);
    EXPECT_EQ(r.loops, (std::vector<uint32_t>{1, 1}));
    ExpectAreas(r.areas, {kPi, 4 * kPi});
    EXPECT_EQ(r.checks, (std::vector<uint32_t>{0, 0}));
  }
  {
    SCOPED_TRACE("a circle inside a square");
    const Result r = Faces({Circle(0.5, 0.5, 1),
                            Polygon({QmgVector3d(-2, -2, 0), QmgVector3d(2, -2, 0), QmgVector3d(2, 2, 0),
                                     QmgVector3d(-2, 2, 0)})});
    EXPECT_TRUE(r.made);
    EXPECT_EQ(r.loops, (std::vector<uint32_t>{2}));
    ExpectAreas(r.areas, {16 - kPi});
    EXPECT_EQ(r.checks, (std::vector<uint32_t>{0}));
  }
  {
    SCOPED_TRACE("three nested circles: a ring and a disk");
    // Outer loops and holes alternate with depth: radius 3 bounds the ring, 2 is its hole and 1
    // starts a new face, so the ring has 9 pi - 4 pi = 5 pi.
    const Result r = Faces({Circle(0, 0, 1), Circle(0, 0, 3), Circle(0, 0, 2)});
    EXPECT_TRUE(r.made);
    EXPECT_EQ(r.curvesLeft, 0u);
    EXPECT_EQ(r.loops, (std::vector<uint32_t>{1, 2}));
    ExpectAreas(r.areas, {kPi, 5 * kPi});
  }
  {
    SCOPED_TRACE("an L-shaped polygon around a circle in its notch, boxes touching");
    // The circle spans 1.5 to 3.5 both ways, inside the polygon's box of 0 to 4 but outside its
    // arms, so comparing boxes alone would make it a hole. The arms give 4 + 3 = 7.
    const Result r = Faces({Polygon({QmgVector3d(0, 0, 0), QmgVector3d(4, 0, 0), QmgVector3d(4, 1, 0),
                                     QmgVector3d(1, 1, 0), QmgVector3d(1, 4, 0), QmgVector3d(0, 4, 0)}),
                            Circle(2.5, 2.5, 1)});
    EXPECT_TRUE(r.made);
    EXPECT_EQ(r.loops, (std::vector<uint32_t>{1, 1}));
    ExpectAreas(r.areas, {kPi, 7});
  }
}

TEST(PlanarFacesFromCurves, OpenOrNonPlanarCurvesGiveNoFace) {
  {
    SCOPED_TRACE("an open segment among circles");
    // One open curve fails the whole call: the closed circle yields no face either.
    const Result r = Faces({Circle(0, 0, 1), Segment(QmgVector3d(5, 0, 0), QmgVector3d(6, 0, 0))});
    EXPECT_FALSE(r.made);
    EXPECT_TRUE(r.areas.empty());
  }
  {
    SCOPED_TRACE("an open polygon");
    QmgCountedPtr<QmgCurve> a, b;
    QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &a);
    QmKGeomCreateSegmentCurve(QmgVector3d(1, 0, 0), QmgVector3d(1, 1, 0), 3, &b);
    QmgCurve* pieces[2] = {a.Get(), b.Get()};
    QmgCountedPtr<QmgCurve> open;
    if (QmKGeomCreateCurveFromPointData(pieces, 2, 1, 0, 3, &open) == 0) {
      // Faces takes over one reference on the curve, and open still drops its own at the end of
      // the scope.
      open->AddReference();
      const Result r = Faces({open.Get()});
      EXPECT_FALSE(r.made);
    }
  }
  {
    SCOPED_TRACE("a closed circle out of the plane");
    // The tilted circle is centred on the plane but rises to z = 0.6, so being closed is not
    // enough.
    const Result r = Faces({Circle(0, 0, 1, QmgVector3d(0.6, 0, 0.8))});
    EXPECT_FALSE(r.made);
    EXPECT_TRUE(r.areas.empty());
  }
  {
    SCOPED_TRACE("no curve");
    const Result r = Faces({});
    EXPECT_TRUE(r.made);
    EXPECT_TRUE(r.areas.empty());
  }
}

}  // namespace
