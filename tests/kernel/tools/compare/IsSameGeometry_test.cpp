/*
 * Checks that curves, surfaces and edge records count as the same only when their defining values
 * are exactly equal. The helpers build small geometry objects in which one value can be varied,
 * and the tests compare two separate objects of equal value with a third that is off by the last
 * bit. The edge fixture builds the same sample body twice and varies only the coordinate system of
 * each model, so its results depend on the placement. The curve and surface tests run without the
 * kernel; the edge tests start and stop it.
 */
#include "tools/compare/IsSameGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "QmSampleBodies.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "tools/compare/QmCompareFaceData.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "transformation/QmCartesianTransformation3d.h"

using namespace QmKernelTools::Compare;

namespace {

// The next double above x, the smallest change there is: Up(1.0) is 1 + 2^-52. A comparison with
// any tolerance would take the two for equal.
double Up(double x) { return std::nextafter(x, std::numeric_limits<double>::infinity()); }

QmgAxis2Placement At(double x, double y, double z) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(x, y, z);
  return p;
}

// EXPECT is used because ASSERT needs a function returning void. The remaining arguments are the
// same for each circle, so two of them can differ only in radius or in x.
QmgCountedPtr<QmgCurve> Circle(double radius, double x = 0.0) {
  QmgCountedPtr<QmgCurve> out;
  EXPECT_EQ(QmgCircle::Create(At(x, 0, 0), radius, 0.0, 3.0, 3, &out), 0u);
  return out;
}
QmgCountedPtr<QmgCurve> Ellipse(double rx, double ry) {
  QmgCountedPtr<QmgCurve> out;
  EXPECT_EQ(QmgEllipse::Create(At(0, 0, 0), rx, ry, 0.0, 3.0, 3, &out), 0u);
  return out;
}
QmgCountedPtr<QmgCurve> Line(double x) {
  QmgCountedPtr<QmgCurve> out;
  EXPECT_EQ(QmgLine::Create(QmgVector3d(x, 0, 0), QmgVector3d(0, 1, 0), &out), 0u);
  return out;
}
// Four points and two knots of multiplicity 4 form a clamped cubic: 8 knots = 4 points + degree 3
// + 1. The curve therefore ends exactly on its last point, and lastY moves that end.
QmgCountedPtr<QmgCurve> BSpline(double lastY) {
  const QmgVector3d points[4] = {{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, lastY, 0}};
  const double knots[2] = {0.0, 1.0};
  const uint32_t multiplicities[2] = {4, 4};
  QmgCountedPtr<QmgBSplineCurve> curve;
  EXPECT_EQ(QmgBSplineCurve::Create(points, 4, nullptr, knots, multiplicities, 2, 3, 3, 0, &curve), 0u);
  return QmgCountedPtr<QmgCurve>(curve.Get());
}
QmgCountedPtr<QmgSurface> Cylinder(double radius) {
  QmgCountedPtr<QmgSurface> out;
  EXPECT_EQ(QmgCylinder::Create(At(0, 0, 0), radius, &out), 0u);
  return out;
}
QmgCountedPtr<QmgSurface> Sphere(double radius) {
  QmgCountedPtr<QmgSurface> out;
  EXPECT_EQ(QmgSphere::Create(At(0, 0, 0), radius, &out), 0u);
  return out;
}

}  // namespace

TEST(IsSameGeometry, CurvesAreTheSameOnlyWithEveryDefiningValueEqual) {
  // One row per kind of curve: make builds a curve from the single value that is varied, and value
  // is where it starts.
  struct Case {
    const char* name;
    std::function<QmgCountedPtr<QmgCurve>(double)> make;
    double value;
  } kinds[] = {
      {"circle", [](double r) { return Circle(r); }, 2.0},
      {"ellipse", [](double r) { return Ellipse(3.0, r); }, 2.0},
      {"b-spline", [](double y) { return BSpline(y); }, 0.5},
  };
  for (const Case& c : kinds) {
    SCOPED_TRACE(c.name);
    // a and b are separate objects of equal value, so their match cannot come from comparing
    // pointers.
    const QmgCountedPtr<QmgCurve> a = c.make(c.value), b = c.make(c.value), changed = c.make(Up(c.value));
    ASSERT_TRUE(a && b && changed);
    EXPECT_TRUE(IsSameCurve(a.Get(), a.Get()));
    EXPECT_TRUE(IsSameCurve(a.Get(), b.Get()));
    EXPECT_FALSE(IsSameCurve(a.Get(), changed.Get()));
    EXPECT_FALSE(IsSameCurve(a.Get(), nullptr));
  }
  // A line is its placement and parameterisation: equal ones are the same;
  // a line elsewhere is not.
  EXPECT_TRUE(IsSameCurve(Line(1.0).Get(), Line(1.0).Get()));
  EXPECT_FALSE(IsSameCurve(Line(1.0).Get(), Line(Up(1.0)).Get()));
  // A circle moved by the last bit, and curves of different kinds.
  EXPECT_FALSE(IsSameCurve(Circle(2.0, 1.0).Get(), Circle(2.0, Up(1.0)).Get()));
  // An ellipse with both radii 2 traces the same points as the circle, but the kinds differ and
  // that decides.
  EXPECT_FALSE(IsSameCurve(Circle(2.0).Get(), Ellipse(2.0, 2.0).Get()));
  EXPECT_TRUE(IsSameBSplineCurve(BSpline(0.5).Get(), BSpline(0.5).Get()));
  // Two equal circles are refused here although IsSameCurve accepts equal circles: this function
  // answers for b-splines alone.
  EXPECT_FALSE(IsSameBSplineCurve(Circle(2.0).Get(), Circle(2.0).Get()));
}

TEST(IsSameGeometry, SurfacesAreTheSameOnlyWithEveryDefiningValueEqual) {
  const QmgCountedPtr<QmgSurface> cylinder = Cylinder(2.0);
  EXPECT_TRUE(IsSameSurface(cylinder.Get(), cylinder.Get()));
  EXPECT_TRUE(IsSameSurface(cylinder.Get(), Cylinder(2.0).Get()));
  EXPECT_FALSE(IsSameSurface(cylinder.Get(), Cylinder(Up(2.0)).Get()));
  EXPECT_TRUE(IsSameSurface(Sphere(1.5).Get(), Sphere(1.5).Get()));
  // Both have radius 2.0, so the kind is what tells them apart.
  EXPECT_FALSE(IsSameSurface(Sphere(2.0).Get(), cylinder.Get()));
  EXPECT_FALSE(IsSameSurface(cylinder.Get(), nullptr));

  // The offset surface is its distance and its base.
  QmgCountedPtr<QmgSurface> offsets[3];
  // All three offsets share the distance 0.5. The first two have separate bases of radius 2, the
  // third a base of radius 3, so the base alone decides the outcome.
  ASSERT_EQ(QmgOffsetSurface::Create(cylinder.Get(), 0.5, &offsets[0]), 0u);
  ASSERT_EQ(QmgOffsetSurface::Create(Cylinder(2.0).Get(), 0.5, &offsets[1]), 0u);
  ASSERT_EQ(QmgOffsetSurface::Create(Cylinder(3.0).Get(), 0.5, &offsets[2]), 0u);
  EXPECT_TRUE(IsSameSurface(offsets[0].Get(), offsets[1].Get()));
  EXPECT_FALSE(IsSameSurface(offsets[0].Get(), offsets[2].Get()));

  // Kinds up to 15031, planes among them, are never the same.
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(At(0, 0, 0), &plane), 0u);
  // Even one and the same object is refused, so the answer for identical pointers seen with the
  // cylinder above does not carry over to planes.
  EXPECT_FALSE(IsSameSurface(plane.Get(), plane.Get()));
}

namespace {

// The edge records of the first loop of the face of a sample body, on a
// model with the placement given.
class IsSameCompareEdgeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  // The coordinate systems are members of the fixture, so the models are detached from them before
  // they are released. The models in turn go before the kernel stops. The null check covers a test
  // that ended before both were built.
  void TearDown() override {
    for (auto& m : models)
      if (m) m->SetCoordinateSystemPointer(nullptr);
    for (auto& m : models) m = nullptr;
    StopKernel();
  }
  // Replaces the body on side k. Edge records taken from side k earlier are discarded, since they
  // point into the model that is replaced.
  void Build(int k, QmCoordinateSystem* cs) {
    QmBrepModel* created = nullptr;
    ASSERT_EQ(QmBrepModel::Create(CreateSampleFaceWithHole(), 0, created), 0u);
    models[k] = created;
    models[k]->SetCoordinateSystemPointer(cs);
    faces[k].m_pItem = models[k].Get();
    QmTArray<QmFace*> list;
    ASSERT_EQ(models[k]->GetBrepData()->GetFaces(list, nullptr), 0u);
    QmLoop* loop = list[0]->GetLoop(0);
    edges[k].clear();
    for (uint32_t j = 0; j < loop->GetCoEdgeCount(); ++j) {
      // A record gets just its co-edge and its face. The placement is not stored in it; it is
      // reached through the face's m_pItem, which is the model.
      QmCompareEdgeData e;
      e.m_pCoEdge = loop->GetCoEdge(j);
      e.m_pFace = &faces[k];
      edges[k].push_back(e);
    }
  }
  // Changes the given coordinate system in place and returns its address, so it can be used inside
  // the table of cases.
  static QmCoordinateSystem* Moved(QmCoordinateSystem& cs, double x) {
    QmgAxis2Placement p;
    p.m_origin = QmgVector3d(x, 0, 0);
    cs.SetTransformation(new QmCartesianTransformation3d(p, false, 1.0));
    return &cs;
  }
  QmCstPtr<QmBrepModel> models[2];
  QmCompareFaceData faces[2];
  std::vector<QmCompareEdgeData> edges[2];
  QmCoordinateSystem first, second;
};

}  // namespace

// The rows of the table are evaluated from top to bottom before the loop starts. By then `first`
// is moved to x = 1.0 for each row that uses it, and `second` to the next double above 1.0.
TEST_F(IsSameCompareEdgeTest, EdgesOfEqualCurvesAreTheSameOnlyUnderTheSamePlacement) {
  struct Case {
    const char* name;
    QmCoordinateSystem *a, *b;
    bool same;
  } cases[] = {
      {"no placement on either", nullptr, nullptr, true},
      {"one coordinate system on both", Moved(first, 1.0), &first, true},
      {"a placement on one only", &first, nullptr, false},
      {"placements that differ by the last bit", Moved(first, 1.0), Moved(second, Up(1.0)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(0, c.a);
    Build(1, c.b);
    ASSERT_GE(edges[0].size(), 2u);
    // Asked in both orders, because the answer must not depend on which side comes first.
    EXPECT_EQ(IsSameCompareEdge(edges[0][0], edges[1][0]), c.same);
    EXPECT_EQ(IsSameCompareEdge(edges[1][0], edges[0][0]), c.same);
    EXPECT_FALSE(IsSameCompareEdge(edges[0][0], edges[1][1]));  // another side of the square
  }
  // A record without a co-edge raises an exception instead of answering false, so callers must
  // fill in the record first.
  QmCompareEdgeData empty;
  EXPECT_THROW(IsSameCompareEdge(empty, edges[0][0]), std::exception);
}
