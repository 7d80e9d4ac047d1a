/*
 * Checks that cones whose placement lies at or near the apex get a replacement surface placed
 * further along the axis, while no boundary point moves in space. Each test builds one cone shared
 * by two faces, records points of the faces' UV curves mapped through their surface, runs the tool
 * and maps the curves again. Surface, face domain and UV curves must therefore shift together, or
 * the two traces differ. The traces have to be taken before the tool runs.
 */
#include "topology/tools/QmRelocateApexConePlacements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ToolTestBodies.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"

namespace {

// A cone of the radius at its placement and a 30 degree half angle, over
// the whole turn and v from v0 to v1.
QmgCountedPtr<QmgSurface> Cone(double radius, double v0, double v1) {
  QmgCountedPtr<QmgSurface> cone;
  EXPECT_EQ(QmgCone::Create(SampleFrame(QmgVector3d(1, 1, 1), QmgVector3d(1, 0, 0), QmgVector3d(0, 0.6, 0.8)),
                            radius, 30.0, &cone),
            0u);
  // u is a whole turn in degrees, while v is a length along the axis, so a cone of radius 0 has
  // radius v * tan(30 degrees) at v.
  EXPECT_EQ(cone->SetDomain(QmgDomain(0, v0, 360, v1)), 0u);
  return cone;
}

QmgCountedPtr<QmgCurve> UVLine(double u0, double v0, double u1, double v1) {
  QmgCountedPtr<QmgCurve> line;
  QmKGeomCreateLineCurve(QmgVector3d(u0, v0, 0), QmgVector3d(u1, v1, 0), 2, &line);
  return line;
}

// A face on the cone bounded by the rectangle (0, v0) .. (360, v1) in its
// parameters (the edges carry no 3D curve).
struct ConeFace {
  // Owns the edges whose pointers go into use.loop, so it should stay in scope until the body has
  // been built.
  std::vector<QmCstPtr<QmEdge>> edges;
  tooltest::FaceUse use;
};

ConeFace FaceOn(const QmgCountedPtr<QmgSurface>& cone, double v0, double v1) {
  ConeFace f;
  for (int i = 0; i < 4; ++i) f.edges.push_back(QmCstPtr<QmEdge>(new QmEdge()));
  f.use.surface = cone;
  f.use.orientation = 1;
  for (int i = 0; i < 4; ++i) f.use.loop.push_back({f.edges[i].Get(), 1});
  // One curve for each edge, in loop order and head to tail: along v0, up at u = 360, back along
  // v1, down at u = 0.
  f.use.uvCurves = {UVLine(0, v0, 360, v0), UVLine(360, v0, 360, v1), UVLine(360, v1, 0, v1), UVLine(0, v1, 0, v0)};
  return f;
}

// The 3D points of the face's UV curves, on its surface.
std::vector<QmgVector3d> Trace(const QmFace& face) {
  std::vector<QmgVector3d> points;
  for (uint32_t k = 0; k < face.GetLoop(0)->GetCoEdgeCount(); ++k) {
    const QmgCurve& uv = *face.GetLoop(0)->GetCoEdge(k)->GetUVCurve();
    const QmgInterval interval = uv.GetInterval();
    // Fractions of the curve's own interval: both ends and one inner point, which gives 12 points
    // for a loop of four co-edges.
    for (double f : {0.0, 0.3, 1.0}) {
      QmgVector3d p, q;
      uv.EvaluatePoint(interval.m_dMin + f * (interval.m_dMax - interval.m_dMin), &p);
      face.GetSurface()->Evaluate(QmgVector2d(p.m_dX, p.m_dY), &q);
      points.push_back(q);
    }
  }
  return points;
}

void ExpectSamePoints(const std::vector<QmgVector3d>& a, const std::vector<QmgVector3d>& b) {
  // Stops here on different sizes, because the loop indexes b by the size of a.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(std::sqrt((a[i] - b[i]).SquaredLength()), 0.0, 1e-9) << i;
}

TEST(RelocateApexConePlacements, ApexConesMoveToTheFarEndAndNoPointMoves) {
  // This pointer keeps the original cone alive during the test, so a replacement cannot reuse its
  // address and pass for it.
  const QmgCountedPtr<QmgSurface> cone = Cone(0.0, 0.0, 3.0);
  ConeFace a = FaceOn(cone, 0.5, 2.0);
  ConeFace b = FaceOn(cone, 1.0, 3.0);
  QmCstPtr<QmBrepData> body(tooltest::BodyOf({a.use, b.use}));
  QmTArray<QmFace*> faces;
  ASSERT_EQ(body->GetFaces(faces, nullptr), 0u);
  // The first face keeps a domain of its own.
  faces[0]->SetUVDomain(QmgDomain(0, 0.5, 360, 2.0));
  const std::vector<QmgVector3d> before[2] = {Trace(*faces[0]), Trace(*faces[1])};
  ASSERT_EQ(QmKernelTools::RelocateApexConePlacements(body.Get(), 1e-6), 0u);
  // One replacement for both faces, placed at the first face's far end
  // (v = 2): its radius there, its domain moved down by 2.
  ASSERT_NE(faces[0]->GetSurface(), cone.Get());
  EXPECT_EQ(faces[0]->GetSurface(), faces[1]->GetSurface());
  const QmgCone& moved = static_cast<const QmgCone&>(*faces[0]->GetSurface());
  // The radius grows from 0 at the apex to 2 * tan(30 degrees), about 1.155, at v = 2; seen from
  // there the apex lies at v = -2.
  EXPECT_NEAR(moved.m_dRadius, 2.0 * std::tan(30.0 * 3.14159265358979323846 / 180.0), 1e-12);
  EXPECT_NEAR(moved.GetApexParameter(), -2.0, 1e-12);
  const QmgVector3d expectedOrigin = cone->GetPlacement().m_origin + cone->GetPlacement().m_zAxis * 2.0;
  EXPECT_NEAR(std::sqrt((moved.GetPlacement().m_origin - expectedOrigin).SquaredLength()), 0.0, 1e-12);
  const QmgDomain d = moved.GetDomain();
  // The cone's range 0 to 3 less the shift of 2 gives -2 to 1.
  EXPECT_NEAR(d.m_min.m_dY, -2.0, 1e-12);
  EXPECT_NEAR(d.m_max.m_dY, 1.0, 1e-12);
  QmgDomain own;
  faces[0]->GetUVDomain(own);
  // The face's own range 0.5 to 2 takes the same shift and becomes -1.5 to 0.
  EXPECT_NEAR(own.m_min.m_dY, -1.5, 1e-12);
  EXPECT_NEAR(own.m_max.m_dY, 0.0, 1e-12);
  // The second face was given no domain of its own and must not gain one from the move.
  EXPECT_TRUE(faces[1]->UsesSurfaceDomain());
  for (int f = 0; f < 2; ++f) ExpectSamePoints(Trace(*faces[f]), before[f]);
}

TEST(RelocateApexConePlacements, TheToleranceDecidesWhichConesAndFacesAreExamined) {
  // The limit is inclusive: a radius of 1e-3 still counts at tolerance 1e-3, 1.001e-3 does not. In
  // the last case the first face reaches only v = 1e-4, where the radius is about 5.8e-5 and below
  // the tolerance, so it keeps its cone; the second reaches v = 2 with a radius of about 1.155 and
  // is replaced.
  struct Case {
    const char* name;
    double radius, tolerance;
    double nearV0, nearV1;  // the first face; the second spans (1, 2)
    bool firstReplaced, secondReplaced;
  } cases[] = {
      {"radius equal to the tolerance", 1e-3, 1e-3, 1.0, 2.0, true, true},
      {"radius just above the tolerance", 1.001e-3, 1e-3, 1.0, 2.0, false, false},
      {"first face within the tolerance of the axis", 0.0, 1e-3, 0.0, 1e-4, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QmgCountedPtr<QmgSurface> cone = Cone(c.radius, 0.0, 3.0);
    ConeFace a = FaceOn(cone, c.nearV0, c.nearV1);
    ConeFace b = FaceOn(cone, 1.0, 2.0);
    QmCstPtr<QmBrepData> body(tooltest::BodyOf({a.use, b.use}));
    QmTArray<QmFace*> faces;
    ASSERT_EQ(body->GetFaces(faces, nullptr), 0u);
    const std::vector<QmgVector3d> before[2] = {Trace(*faces[0]), Trace(*faces[1])};
    ASSERT_EQ(QmKernelTools::RelocateApexConePlacements(body.Get(), c.tolerance), 0u);
    EXPECT_EQ(faces[0]->GetSurface() != cone.Get(), c.firstReplaced);
    // Judged apart from the first face, so two faces that shared a cone can end on different
    // surfaces.
    EXPECT_EQ(faces[1]->GetSurface() != cone.Get(), c.secondReplaced);
    // Holds for replaced and untouched faces alike.
    for (int f = 0; f < 2; ++f) ExpectSamePoints(Trace(*faces[f]), before[f]);
  }
  EXPECT_EQ(QmKernelTools::RelocateApexConePlacements(nullptr, 1e-3), 200u);
}

}  // namespace
