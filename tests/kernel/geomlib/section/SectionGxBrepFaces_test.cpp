// Plane sections of closed bodies: the curves lie on the plane and on the
// body, chain into closed loops and have the lengths of the analytic
// sections; in-plane edges come out once, also across two sections that
// share their ids, and a curved edge that leaves the plane between its
// vertices keeps its face a crossing one.
#include "geomlib/section/SectionGxBrepFaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "GxSectionTestBodies.h"
#include "geomlib/base/GxMapPtrToPtr.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "qmkgeom/QmgCountedObject.h"
#include "qmkgeom/QmgCurve.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kAngle = 0.17453292519943295;

double Dist(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// The curves of one section, released at the end.
struct Curves {
  QmgArray<QmgCurve*> list;
  ~Curves() {
    for (uint32_t k = 0; k < list.Count(); ++k) QmgCountedObject::Release(list[k]);
    list.Clear();
  }
  double Length() const {
    double total = 0.0;
    for (uint32_t k = 0; k < list.Count(); ++k) {
      double l = 0.0;
      EXPECT_EQ(list[k]->ComputeLength(nullptr, 1e-10, &l), 0u);
      total += l;
    }
    return total;
  }
};

// Every curve end meets another end (or the curve closes on itself), so
// the curves chain into closed loops.
void ExpectClosedLoops(const Curves& c, double tolerance, const std::string& what) {
  std::vector<QmgVector3d> ends;
  for (uint32_t k = 0; k < c.list.Count(); ++k) {
    const QmgInterval range = c.list[k]->GetInterval();
    QmgVector3d a, b;
    ASSERT_EQ(c.list[k]->EvaluatePoint(range.m_dMin, &a), 0u);
    ASSERT_EQ(c.list[k]->EvaluatePoint(range.m_dMax, &b), 0u);
    ends.push_back(a);
    ends.push_back(b);
  }
  for (size_t i = 0; i < ends.size(); ++i) {
    size_t partners = 0;
    for (size_t j = 0; j < ends.size(); ++j)
      if (j != i && Dist(ends[i], ends[j]) <= tolerance) ++partners;
    EXPECT_EQ(partners % 2, 1u) << what << ": end " << i << " at " << ends[i].m_dX << ", " << ends[i].m_dY << ", "
                                << ends[i].m_dZ << " is open";
  }
}

struct BodyCase {
  std::string name;
  std::function<GxBrep*(GxContext*)> build;
  // Distance of a point from the body's boundary.
  std::function<double(const QmgVector3d&)> offBody;
  GxVector3d point;
  GxVector3d normal;
  double length;  // < 0: not checked
  int curves;     // < 0: not checked
};

double OffBlock(const QmgVector3d& p) {
  // The block [0, 1] x [0, 2] x [0, 3].
  const double lo[3] = {0, 0, 0}, hi[3] = {1, 2, 3}, x[3] = {p.m_dX, p.m_dY, p.m_dZ};
  double outside = 0.0, face = 1e300;
  for (int k = 0; k < 3; ++k) {
    outside = std::max({outside, lo[k] - x[k], x[k] - hi[k]});
    face = std::min({face, std::fabs(x[k] - lo[k]), std::fabs(x[k] - hi[k])});
  }
  return std::max(outside, face);
}

double OffCylinder(const QmgVector3d& p) {
  const double r = std::hypot(p.m_dX, p.m_dY);
  const double side = std::max(std::fabs(r - 1.0), std::max(-p.m_dZ, p.m_dZ - 2.0));
  const double cap = std::max(std::min(std::fabs(p.m_dZ), std::fabs(p.m_dZ - 2.0)), r - 1.0);
  return std::min(side, cap);
}

double OffSphere(const QmgVector3d& p) { return std::fabs(std::sqrt(p.SquaredLength()) - 2.0); }

GxVector3d Unit(const GxVector3d& v) { return (1.0 / v.Length()) * v; }

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class SectionGxBrepFacesTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(SectionGxBrepFacesTest, LoopsOnTheBodyWithTheAnalyticLength) {
  const BodyCase& c = GetParam();
  gxtest::ContextPtr context = gxtest::MakeContext();
  GxBrep* brep = c.build(context.get());
  ASSERT_NE(brep, nullptr);
  const GxVector3d normal = Unit(c.normal);
  GxMapPtrToPtr ids;
  Curves curves;
  ASSERT_EQ(SectionGxBrepFaces(*brep, context.get(), c.point, normal, 1e-6, kAngle, ids, curves.list), kGxSuccess);
  ASSERT_GT(curves.list.Count(), 0u);
  if (c.curves >= 0) {
    EXPECT_EQ(curves.list.Count(), static_cast<uint32_t>(c.curves)) << c.name;
  }
  if (c.length >= 0.0) {
    EXPECT_NEAR(curves.Length(), c.length, 1e-6 * c.length) << c.name;
  }
  ExpectClosedLoops(curves, 1e-6, c.name);
  for (uint32_t k = 0; k < curves.list.Count(); ++k) {
    const QmgInterval range = curves.list[k]->GetInterval();
    for (int s = 0; s <= 20; ++s) {
      QmgVector3d p;
      ASSERT_EQ(curves.list[k]->EvaluatePoint(range.m_dMin + range.Length() * s / 20.0, &p), 0u);
      EXPECT_LT(std::fabs(normal.x * (p.m_dX - c.point.x) + normal.y * (p.m_dY - c.point.y) +
                          normal.z * (p.m_dZ - c.point.z)),
                1e-6)
          << c.name;
      EXPECT_LT(c.offBody(p), 1e-6) << c.name << " curve " << k;
    }
  }
  delete brep;
}

GxBrep* Block(GxContext* context) { return gxsection::BuildNumberedBlock(context, 1, 2, 3); }

const double kChord = 2 * std::sqrt(0.75);

INSTANTIATE_TEST_SUITE_P(
    Bodies, SectionGxBrepFacesTest,
    ::testing::Values(
        BodyCase{"BlockAcross", Block, OffBlock, {0, 0, 1.5}, {0, 0, 1}, 6.0, 4},
        // The block's bottom face lies in the plane: its four edges, each once.
        BodyCase{"BlockBottomFace", Block, OffBlock, {0, 0, 0}, {0, 0, 1}, 6.0, 4},
        BodyCase{"BlockOblique", Block, OffBlock, {0.5, 1, 1.5}, {0.3, 0.2, 1}, -1.0, 4},
        BodyCase{"CylinderAcross", gxsection::BuildCylinder, OffCylinder, {0, 0, 1}, {0, 0, 1}, 2 * kPi, 1},
        BodyCase{"CylinderAlong", gxsection::BuildCylinder, OffCylinder, {0.5, 0, 0}, {1, 0, 0}, 4 + 2 * kChord, 4},
        // Through the seam: the seam edge once, the opposite line and the
        // two disks' diameters (each disk's one vertex lies in the plane, its
        // circle does not). A loop inside a face comes out whole.
        BodyCase{"CylinderThroughSeam", gxsection::BuildCylinder, OffCylinder, {0, 0, 0}, {0, 1, 0}, 8.0, 4},
        // An ellipse that crosses the seam away from its start: one curve.
        BodyCase{"CylinderOblique", gxsection::BuildCylinder, OffCylinder, {0, 0, 1}, {0.3, 0, 1}, -1.0, 1},
        BodyCase{"SphereAcross", gxsection::BuildSphere, OffSphere, {0, 0, 1}, {0, 0, 1}, 2 * kPi * std::sqrt(3.0), 1},
        // Radius sqrt(4 - 0.5^2 / |n|^2) about the foot of the centre.
        BodyCase{"SphereTilted", gxsection::BuildSphere, OffSphere, {0, 0, 0.5}, {0.4, -0.3, 1},
                 2 * kPi * std::sqrt(4.0 - 0.25 / 1.25), 1},
        BodyCase{"SplineSphereAcross", gxsection::BuildSplineSphere, OffSphere, {0, 0, 1}, {0, 0, 1},
                 2 * kPi * std::sqrt(3.0), 1},
        BodyCase{"SplineSphereTilted", gxsection::BuildSplineSphere, OffSphere, {0, 0, 0.5}, {0.4, -0.3, 1},
                 2 * kPi * std::sqrt(4.0 - 0.25 / 1.25), 1}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

// Two B-reps of one body sectioned in turn with one id map: the edges the
// first section output are not output again, and the surface sections
// along them are dropped.
TEST(SectionGxBrepFaces, EdgesAlreadyOutputAreNotRepeated) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  GxBrep* brep = Block(context.get());
  ASSERT_NE(brep, nullptr);
  GxMapPtrToPtr ids;
  Curves first, second;
  ASSERT_EQ(SectionGxBrepFaces(*brep, context.get(), {0, 0, 0}, {0, 0, 1}, 1e-6, kAngle, ids, first.list),
            kGxSuccess);
  EXPECT_EQ(first.list.Count(), 4u);
  EXPECT_EQ(ids.GetCount(), 4u);
  ASSERT_EQ(SectionGxBrepFaces(*brep, context.get(), {0, 0, 0}, {0, 0, 1}, 1e-6, kAngle, ids, second.list),
            kGxSuccess);
  EXPECT_EQ(second.list.Count(), 0u);
  EXPECT_EQ(ids.GetCount(), 4u);
  delete brep;
}

// A plane that misses the body gives nothing; edges without source id in
// an in-plane face are not output.
TEST(SectionGxBrepFaces, MissesAndEdgesWithoutIds) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  gxtest::BuiltBrep built = gxtest::BuildBlock(context.get(), 1, 2, 3);
  ASSERT_EQ(built.status, kGxSuccess);
  GxMapPtrToPtr ids;
  Curves miss, plain;
  ASSERT_EQ(SectionGxBrepFaces(*built.brep, context.get(), {0, 0, 5}, {0, 0, 1}, 1e-6, kAngle, ids, miss.list),
            kGxSuccess);
  EXPECT_EQ(miss.list.Count(), 0u);
  // Without ids the bottom face outputs nothing; each side face outputs
  // its own bottom edge, found lying in the plane.
  ASSERT_EQ(SectionGxBrepFaces(*built.brep, context.get(), {0, 0, 0}, {0, 0, 1}, 1e-6, kAngle, ids, plain.list),
            kGxSuccess);
  EXPECT_EQ(plain.list.Count(), 4u);
  EXPECT_NEAR(plain.Length(), 6.0, 1e-9);
  EXPECT_EQ(ids.GetCount(), 0u);
  delete built.brep;
}

// The bilinear B-spline patch over [0, 1]^2 through the four points of its
// net, in the order (0, 0), (0, 1), (1, 0), (1, 1).
GxBSplineSurface* MakeBilinearPatch(GxContext* context, const GxVector3d net[4]) {
  GxTA<GxVector3d> points;
  for (int k = 0; k < 4; ++k) points.Add(net[k]);
  GxTA<unsigned long> twice;
  twice.Add(2);
  twice.Add(2);
  GxTA<double> knots;
  knots.Add(0.0);
  knots.Add(1.0);
  GxBSplineSurface* patch = nullptr;
  EXPECT_EQ(GxBSplineSurface::CreateWithMultiplicities(context, 1, 1, points, twice, twice, knots, knots, nullptr,
                                                       patch),
            kGxSuccess);
  return patch;
}

// A sheet [0, 4]^2 in z = 0 on a flat bilinear B-spline patch, its square
// loop of edges on lines longer than they are (source ids only when
// asked).
GxBrep* BuildFlatSplineSheet(GxContext* context, bool withIds) {
  GxBrepMaker maker;
  maker.Init();
  GxBrep* brep = maker.MakeBrep(context, 1e-6);
  EXPECT_EQ(maker.MakeShells(nullptr, nullptr), kGxSuccess);
  EXPECT_NE(maker.MakeFace(1), nullptr);
  const GxVector3d net[4] = {{0, 0, 0}, {0, 4, 0}, {4, 0, 0}, {4, 4, 0}};
  GxBSplineSurface* patch = MakeBilinearPatch(context, net);
  EXPECT_EQ(patch->GetTypeId(), kGxClassBSplineSurface);
  EXPECT_EQ(maker.SetFaceSurface(patch, patch->GetNaturalUVDomain()), kGxSuccess);
  EXPECT_NE(maker.MakeLoop(), nullptr);
  const GxVector3d corner[4] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  GxVertex* vertex[4];
  for (int k = 0; k < 4; ++k) vertex[k] = maker.MakeVertex(corner[k], 1e-6);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NE(maker.MakeEdge(1, nullptr, vertex[k], vertex[(k + 1) % 4]), nullptr);
    // Each line runs one unit beyond its edge at both ends.
    const GxVector3d along = 0.25 * (corner[(k + 1) % 4] - corner[k]);
    GxLine* line = nullptr;
    EXPECT_EQ(GxLine::CreateFromPoints(context, 3, corner[k] - along, corner[(k + 1) % 4] + along, line),
              kGxSuccess);
    EXPECT_EQ(maker.SetEdgeCurve(line, 0), kGxSuccess);
    GxEdgeEndSpec start, end;
    start.m_oPoint = corner[k];
    end.m_oPoint = corner[(k + 1) % 4];
    EXPECT_EQ(maker.SetEdgeInterval(start, end), kGxSuccess);
  }
  EXPECT_EQ(maker.EndLoop(), kGxSuccess);
  EXPECT_EQ(maker.EndFace(), kGxSuccess);
  EXPECT_EQ(maker.EndShell(), kGxSuccess);
  EXPECT_EQ(maker.EndBrep(), kGxSuccess);
  if (withIds) gxsection::NumberEdges(context, brep);
  return brep;
}

// A flat bilinear B-spline face in the plane is a face in the plane: its
// edges come out by their ids only (a crossing face would output edges
// without id too, found lying in the plane), each over the edge's part of
// its line.
TEST(SectionGxBrepFaces, AFlatBilinearSplineFaceLiesInThePlane) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  for (bool withIds : {false, true}) {
    GxBrep* brep = BuildFlatSplineSheet(context.get(), withIds);
    ASSERT_NE(brep, nullptr);
    GxMapPtrToPtr ids;
    Curves curves;
    ASSERT_EQ(SectionGxBrepFaces(*brep, context.get(), {1, 1, 0}, {0, 0, 1}, 1e-6, kAngle, ids, curves.list),
              kGxSuccess);
    EXPECT_EQ(curves.list.Count(), withIds ? 4u : 0u);
    if (withIds) {
      EXPECT_NEAR(curves.Length(), 16.0, 1e-9);
    }
    delete brep;
  }
}

}  // namespace

namespace {

// A unit sheet on a bilinear B-spline patch through the four corners (in
// the patch's net order), with its square loop of edges or, without,
// bounded by the patch itself.
GxBrep* BuildBilinearSheet(GxContext* context, const GxVector3d corners[4], bool withLoop) {
  GxBrepMaker maker;
  maker.Init();
  GxBrep* brep = maker.MakeBrep(context, 1e-6);
  EXPECT_EQ(maker.MakeShells(nullptr, nullptr), kGxSuccess);
  EXPECT_NE(maker.MakeFace(1), nullptr);
  GxBSplineSurface* patch = MakeBilinearPatch(context, corners);
  EXPECT_EQ(maker.SetFaceSurface(patch, patch->GetNaturalUVDomain()), kGxSuccess);
  if (withLoop) {
    EXPECT_NE(maker.MakeLoop(), nullptr);
    // The net order (0, 0), (0, 1), (1, 0), (1, 1) round the square.
    const GxVector3d ring[4] = {corners[0], corners[2], corners[3], corners[1]};
    GxVertex* vertex[4];
    for (int k = 0; k < 4; ++k) vertex[k] = maker.MakeVertex(ring[k], 1e-6);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NE(maker.MakeEdge(1, nullptr, vertex[k], vertex[(k + 1) % 4]), nullptr);
      GxLine* line = nullptr;
      EXPECT_EQ(GxLine::CreateFromPoints(context, 3, ring[k], ring[(k + 1) % 4], line), kGxSuccess);
      EXPECT_EQ(maker.SetEdgeCurve(line, 0), kGxSuccess);
      GxEdgeEndSpec start, end;
      start.m_oPoint = ring[k];
      end.m_oPoint = ring[(k + 1) % 4];
      EXPECT_EQ(maker.SetEdgeInterval(start, end), kGxSuccess);
    }
    EXPECT_EQ(maker.EndLoop(), kGxSuccess);
  }
  EXPECT_EQ(maker.EndFace(), kGxSuccess);
  EXPECT_EQ(maker.EndShell(), kGxSuccess);
  EXPECT_EQ(maker.EndBrep(), kGxSuccess);
  return brep;
}

// A flat bilinear face that the plane crosses gives the one segment
// across it, whatever the order of its net, the tolerance, or whether its
// face has edges (a face without edges is no face lying in the plane).
TEST(SectionGxBrepFaces, AFlatBilinearFaceCrossedByThePlaneGivesItsSegment) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  const GxVector3d upright[4] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
  const GxVector3d turned[4] = {{1, 0, 0}, {1, 0, 1}, {0, 0, 0}, {0, 0, 1}};
  const GxVector3d flat[4] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
  struct Case {
    const char* name;
    const GxVector3d* corners;
    GxVector3d point, normal;
    double length;
  };
  const Case cases[] = {
      {"upright across", upright, {0.5, 0.5, 0.5}, {0, 0, 1}, 1.0},
      {"turned across", turned, {0.5, 0.5, 0.5}, {0, 0, 1}, 1.0},
      {"flat, slanted plane", flat, {0.5, 0.5, 0}, {0, 0.6, 0.8}, 1.0},
  };
  for (const Case& c : cases) {
    for (bool withLoop : {true, false}) {
      for (double tolerance : {1e-6, 1e-3}) {
        SCOPED_TRACE(std::string(c.name) + (withLoop ? ", with loop" : ", without loop") + ", tolerance " +
                     std::to_string(tolerance));
        GxBrep* brep = BuildBilinearSheet(context.get(), c.corners, withLoop);
        ASSERT_NE(brep, nullptr);
        GxMapPtrToPtr ids;
        Curves curves;
        ASSERT_EQ(SectionGxBrepFaces(*brep, context.get(), c.point, c.normal, tolerance, kAngle, ids, curves.list),
                  kGxSuccess);
        EXPECT_EQ(curves.list.Count(), 1u);
        EXPECT_NEAR(curves.Length(), c.length, 1e-9);
        delete brep;
      }
    }
  }
}

}  // namespace
