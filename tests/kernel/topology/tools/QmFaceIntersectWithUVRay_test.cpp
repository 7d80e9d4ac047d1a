// Point-in-face classification by rays in the parameter plane, against the
// known trimmed domains of the sample faces sampled densely: a face with a
// hole, a trimmed patch with a curved boundary, and the closed surfaces
// (the cylinder with its seam, the sphere with its poles, the torus).
// Rays through vertices and along edges, points next to the boundary, a
// loop spread over two periods, and faces the classifier cannot take.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurveTree.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmFaceIntersectWithUVRay.h"
#include "topology/tools/QmLoopTree.h"
#include "topology/tools/QmToolStatus.h"

namespace {

QmCstPtr<QmgCurve> UVLine(double u0, double v0, double u1, double v1) {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(0u, QmKGeomCreateLineCurve(QmgVector3d(u0, v0, 0), QmgVector3d(u1, v1, 0), 2, &c));
  return QmCstPtr<QmgCurve>(c.Get());
}

// A face on the surface whose loops are chains of UV lines through the
// given points (each loop closed back to its first point); no edges.
struct PolygonFace {
  PolygonFace(QmgSurface* surface, const std::vector<std::vector<QmgVector2d>>& loops) {
    face = new QmFace(surface, 1, 0, QmgDomain(), 0.0);
    for (const auto& points : loops) {
      QmCstPtr<QmLoop> loop(new QmLoop(1));
      for (size_t i = 0; i < points.size(); ++i) {
        const QmgVector2d& a = points[i];
        const QmgVector2d& b = points[(i + 1) % points.size()];
        QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(1, nullptr, UVLine(a.m_dX, a.m_dY, b.m_dX, b.m_dY).Get(), 1, nullptr));
        loop->AddCoEdge(coEdge.Get());
        coEdges.push_back(coEdge);
      }
      face->AddLoop(loop);
    }
  }
  QmCstPtr<QmFace> face;
  std::vector<QmCstPtr<QmCoEdge>> coEdges;
};

QmgCountedPtr<QmgSurface> Plane() {
  QmgCountedPtr<QmgSurface> plane;
  EXPECT_EQ(0u, QmgPlane::Create(QmgAxis2Placement(), &plane));
  return plane;
}

QmgCountedPtr<QmgSurface> Cylinder() {
  QmgCountedPtr<QmgSurface> cylinder;
  EXPECT_EQ(0u, QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder));
  return cylinder;
}

// The faces of a sample body (kept alive by the body).
std::vector<QmFace*> FacesOf(QmBrepData& body) {
  QmCountedPtrArray<QmFace> faces;
  body.GetTopoContext()->CollectFaces(faces, &body, true);
  std::vector<QmFace*> out;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) out.push_back(faces.GetAt(i));
  return out;
}

// The box of the UV end points of a face's co-edges.
QmgDomain UVBoxOf(const QmFace& face) {
  QmgDomain box(1e300, 1e300, -1e300, -1e300);
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    for (int end = 0; end < 2; ++end) {
      QmgVector2d p;
      if ((end == 0 ? coEdges[i]->GetUVStartPoint(p) : coEdges[i]->GetUVEndPoint(p)) != 0) continue;
      box.m_min = QmgVector2d(std::min(box.m_min.m_dX, p.m_dX), std::min(box.m_min.m_dY, p.m_dY));
      box.m_max = QmgVector2d(std::max(box.m_max.m_dX, p.m_dX), std::max(box.m_max.m_dY, p.m_dY));
    }
  }
  return box;
}

// Classifies a grid of points over the box widened by a fifth on each side
// and compares with the truth; points closer to the boundary than the
// margin are left to the boundary cases. Returns the points compared.
int CompareOnGrid(QmFaceIntersectWithUVRay& classifier, const QmgDomain& box, int steps,
                  const std::function<int(double, double)>& truth, const char* what) {
  const double w = box.m_max.m_dX - box.m_min.m_dX, h = box.m_max.m_dY - box.m_min.m_dY;
  int compared = 0, wrong = 0;
  for (int i = 0; i <= steps; ++i) {
    for (int j = 0; j <= steps; ++j) {
      // An irrational-looking shift keeps the grid off the corners.
      const double u = box.m_min.m_dX - 0.2 * w + 1.4 * w * (i + 0.0371) / steps;
      const double v = box.m_min.m_dY - 0.2 * h + 1.4 * h * (j + 0.0613) / steps;
      const int expected = truth(u, v);
      if (expected < 0) continue;
      bool inside = false;
      const uint32_t status = classifier.IsPointInFace(u, v, false, inside);
      ++compared;
      if (status != 0 || inside != (expected == 1)) {
        if (++wrong <= 5) ADD_FAILURE() << what << ": (" << u << ", " << v << ") status " << status;
      }
    }
  }
  EXPECT_EQ(0, wrong) << what;
  return compared;
}

// 1 inside, 0 outside, -1 too close to tell (within the margin).
int InRectangle(double u, double v, const QmgDomain& r, double margin) {
  const double du = std::min(std::fabs(u - r.m_min.m_dX), std::fabs(u - r.m_max.m_dX));
  const double dv = std::min(std::fabs(v - r.m_min.m_dY), std::fabs(v - r.m_max.m_dY));
  const bool inside = r.m_min.m_dX < u && u < r.m_max.m_dX && r.m_min.m_dY < v && v < r.m_max.m_dY;
  const bool uIn = r.m_min.m_dX < u && u < r.m_max.m_dX, vIn = r.m_min.m_dY < v && v < r.m_max.m_dY;
  if ((du < margin && vIn) || (dv < margin && uIn) || (du < margin && dv < margin)) return -1;
  return inside ? 1 : 0;
}

// The classifier of a sample body's first face.
struct SampleFace {
  explicit SampleFace(QmBrepData* (*create)()) : body(create()) {
    EXPECT_TRUE(body);
    face = FacesOf(*body).at(0);
    EXPECT_EQ(0u, classifier.Init(*face));
  }
  QmCstPtr<QmBrepData> body;
  QmFace* face = nullptr;
  QmFaceIntersectWithUVRay classifier;
};

TEST(QmFaceIntersectWithUVRay, FaceWithHoleMatchesDenseSampling) {
  SampleFace sample(&CreateSampleFaceWithHole);
  QmFaceIntersectWithUVRay& classifier = sample.classifier;
  const QmgDomain outer(0, 0, 4, 4), hole(1, 1, 3, 3);
  const int compared = CompareOnGrid(
      classifier, outer, 60,
      [&](double u, double v) {
        const int o = InRectangle(u, v, outer, 1e-6), i = InRectangle(u, v, hole, 1e-6);
        if (o < 0 || i < 0) return -1;
        return o == 1 && i == 0 ? 1 : 0;
      },
      "face with hole");
  EXPECT_GT(compared, 3000);
}

TEST(QmFaceIntersectWithUVRay, TrimmedPatchMatchesDenseSamplingAndItsCurvedBoundary) {
  SampleFace sample(&CreateSampleTrimmedPatch);
  QmFaceIntersectWithUVRay& classifier = sample.classifier;
  auto radius = [](double u, double v) { return std::hypot(u - 0.5, v - 0.5); };
  CompareOnGrid(
      classifier, QmgDomain(0.1, 0.1, 0.9, 0.9), 60,
      [&](double u, double v) {
        const double r = radius(u, v);
        if (std::fabs(r - 0.4) < 1e-6) return -1;
        return r < 0.4 ? 1 : 0;
      },
      "trimmed patch");
  // Points a hair inside and outside the circle, all around it, where the
  // chords of the polyline would give the wrong side.
  for (int k = 0; k < 64; ++k) {
    const double a = 2 * M_PI * (k + 0.3) / 64;
    for (double r : {0.4 - 2e-8, 0.4 + 2e-8}) {
      bool inside = false;
      ASSERT_EQ(0u, classifier.IsPointInFace(0.5 + r * std::cos(a), 0.5 + r * std::sin(a), false, inside)) << k;
      EXPECT_EQ(r < 0.4, inside) << "angle " << a << " radius " << r;
    }
  }
}

struct ClosedCase {
  const char* name;
  QmBrepData* (*create)();
};

class ClosedSurfaceFaces : public testing::TestWithParam<ClosedCase> {};

// Each face of the closed samples: its loops (seams walked twice, point
// loops at poles, circles across the domain) bound the rectangle of its UV
// end points.
TEST_P(ClosedSurfaceFaces, MatchDenseSampling) {
  QmCstPtr<QmBrepData> body(GetParam().create());
  ASSERT_TRUE(body);
  for (QmFace* face : FacesOf(*body)) {
    QmFaceIntersectWithUVRay classifier;
    ASSERT_EQ(0u, classifier.Init(*face)) << GetParam().name;
    const QmgDomain box = UVBoxOf(*face);
    const double margin = 1e-6 * (box.m_max.m_dX - box.m_min.m_dX + box.m_max.m_dY - box.m_min.m_dY);
    if (face->GetSurface()->IsPeriodic()) {
      CompareOnGrid(classifier, box, 40, [&](double u, double v) { return InRectangle(u, v, box, margin); },
                    GetParam().name);
    } else {
      // A planar cap: a disc, whose centre is inside and whose far corners
      // of the parameter box are outside.
      for (const auto& [u, v, in] : std::vector<std::tuple<double, double, bool>>{
               {0.013, 0.021, true}, {5.0, 5.0, false}, {-5.0, 3.0, false}}) {
        bool inside = !in;
        ASSERT_EQ(0u, classifier.IsPointInFace(u, v, true, inside)) << GetParam().name;
        EXPECT_EQ(in, inside) << GetParam().name << " cap (" << u << ", " << v << ")";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, ClosedSurfaceFaces,
                         testing::Values(ClosedCase{"Cylinder", &CreateSampleCylinder},
                                         ClosedCase{"Sphere", &CreateSampleSphere},
                                         ClosedCase{"Torus", &CreateSampleTorus}),
                         [](const testing::TestParamInfo<ClosedCase>& info) { return info.param.name; });

// Rays that run through loop vertices or along edges are given up and
// the next direction decides; the robust mode agrees.
TEST(QmFaceIntersectWithUVRay, RaysThroughVerticesAndAlongEdgesStillClassify) {
  SampleFace sample(&CreateSampleFaceWithHole);
  QmFaceIntersectWithUVRay& classifier = sample.classifier;
  struct Case {
    double u, v;
    bool inside;
    const char* why;
  };
  const Case cases[] = {
      {0.5, 0.5, true, "the first ray runs through the hole's corner (1, 1) and the outer corner (4, 4)"},
      {2.0, 2.0, false, "in the hole, the first ray through (3, 3)"},
      {-1.0, -1.0, false, "outside, the first ray through (0, 0), (1, 1), (3, 3), (4, 4)"},
      {0.5, 1.0, true, "on the line of the hole's bottom edge: the ray along it is given up"},
      {-1.0, 0.0, false, "on the line of the outer bottom edge, outside"},
      {2.0, 1.0 - 1e-9, true, "a hair below the hole"},
      {2.0, 1.0 + 1e-9, false, "a hair inside the hole"},
      {4.0 + 1e-9, 2.0, false, "a hair beyond the outer edge"},
      {4.0 - 1e-9, 2.0, true, "a hair inside the outer edge"},
  };
  for (bool robust : {false, true}) {
    for (const Case& c : cases) {
      bool inside = !c.inside;
      ASSERT_EQ(0u, classifier.IsPointInFace(c.u, c.v, robust, inside)) << c.why;
      EXPECT_EQ(c.inside, inside) << c.why << (robust ? " (robust)" : "");
    }
  }
}

// A ray that meets a polyline point beyond its origin is given up by the
// walk of its leaf.
TEST(QmFaceIntersectWithUVRay, WalkGivesUpARayThroughAVertex) {
  SampleFace sample(&CreateSampleFaceWithHole);
  QmFaceIntersectWithUVRay& classifier = sample.classifier;
  const double h = std::sqrt(0.5);
  ASSERT_EQ(0u, classifier.SetRay(QmgVector2d(0.5, 0.5), QmgVector2d(h, h)));
  uint32_t status = 0;
  for (int k = 0; k < 100; ++k) {
    bool found = false;
    double t = 0.0;
    const QmgBSplineCurveTree* leaf = nullptr;
    status = classifier.GetNextIntersection(found, t, leaf);
    if (status != 0 || !found) break;
  }
  EXPECT_EQ(kQmToolRefused, status);
  // A horizontal ray at a height no vertex has crosses the hole's two
  // sides and the outer right edge: three crossings, in order.
  ASSERT_EQ(0u, classifier.SetRay(QmgVector2d(0.5, 2.1), QmgVector2d(1, 0)));
  std::vector<double> ts;
  for (;;) {
    bool found = false;
    double t = 0.0;
    const QmgBSplineCurveTree* leaf = nullptr;
    ASSERT_EQ(0u, classifier.GetNextIntersection(found, t, leaf));
    if (!found) break;
    ASSERT_NE(nullptr, leaf);
    ts.push_back(t);
  }
  ASSERT_EQ(3u, ts.size());
  EXPECT_NEAR(0.5, ts[0], 1e-12);
  EXPECT_NEAR(2.5, ts[1], 1e-12);
  EXPECT_NEAR(3.5, ts[2], 1e-12);
}

// On a surface periodic in u, a loop written partly one period on (u from
// 300 to 360, then from 0 to 60) is made one chain by whole-period offsets.
TEST(QmFaceIntersectWithUVRay, LoopOverTwoPeriodsIsJoinedByOffsets) {
  QmgCountedPtr<QmgSurface> cylinder = Cylinder();
  ASSERT_TRUE(cylinder->IsPeriodicInDirection(true));
  // The chain by hand: bottom 300-360, bottom 0-60, right side, top 60-0,
  // top 360-300, left side.
  QmCstPtr<QmFace> face(new QmFace(cylinder.Get(), 1, 0, QmgDomain(), 0.0));
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  std::vector<QmCstPtr<QmCoEdge>> keep;
  const double pieces[][4] = {{300, 0.5, 360, 0.5}, {0, 0.5, 60, 0.5},    {60, 0.5, 60, 1.5},
                              {60, 1.5, 0, 1.5},    {360, 1.5, 300, 1.5}, {300, 1.5, 300, 0.5}};
  for (const auto& p : pieces) {
    keep.emplace_back(new QmCoEdge(1, nullptr, UVLine(p[0], p[1], p[2], p[3]).Get(), 1, nullptr));
    loop->AddCoEdge(keep.back().Get());
  }
  face->AddLoop(loop);

  QmCoEdgeUVOffsets offsets;
  ASSERT_EQ(0u, QmBrepDataTools::ComputeCoEdgeUVOffsets(*loop, cylinder->GetDomain(), true, false, offsets));
  ASSERT_EQ(6u, offsets.size());
  const double period = cylinder->GetDomain().m_max.m_dX - cylinder->GetDomain().m_min.m_dX;
  const double expectedU[] = {0, period, period, period, 0, 0};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(expectedU[i], offsets[i].m_dX) << i;
    EXPECT_EQ(0.0, offsets[i].m_dY) << i;
  }
  // On a plane nothing is shifted.
  EXPECT_EQ(0u, QmBrepDataTools::ComputeCoEdgeUVOffsets(*loop, QmgDomain(0, 0, 360, 2), false, false, offsets));
  EXPECT_TRUE(offsets.empty());

  QmFaceIntersectWithUVRay classifier;
  ASSERT_EQ(0u, classifier.Init(*face));
  CompareOnGrid(classifier, QmgDomain(300, 0.5, 420, 1.5), 30,
                [](double u, double v) { return InRectangle(u, v, QmgDomain(300, 0.5, 420, 1.5), 1e-6); },
                "loop over two periods");
}

// A loop of one closed co-edge (a round hole's rim in the parameters of a
// cylinder) closes on itself: it is not a seam walked twice, and stays
// where it is.
TEST(QmFaceIntersectWithUVRay, LoopOfOneClosedCoEdgeStaysInItsPeriod) {
  QmgCountedPtr<QmgSurface> cylinder = Cylinder();
  QmgAxis2Placement centre;
  centre.m_origin = QmgVector3d(180, 1, 0);
  QmgCountedPtr<QmgCurve> rim;
  ASSERT_EQ(0u, QmKGeomCreateCircleCurve(centre, 0.5, &rim, 0.0, 360.0, 2));
  QmCstPtr<QmEdge> edge(new QmEdge(nullptr, nullptr, nullptr, QmgInterval(), 0.0));
  QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(1, nullptr, rim.Get(), 1, edge.Get()));
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  loop->AddCoEdge(coEdge.Get());
  QmCstPtr<QmFace> face(new QmFace(cylinder.Get(), 1, 0, QmgDomain(), 0.0));
  face->AddLoop(loop);
  QmCoEdgeUVOffsets offsets;
  ASSERT_EQ(0u, QmBrepDataTools::ComputeCoEdgeUVOffsets(*loop, cylinder->GetDomain(), true, false, offsets));
  ASSERT_EQ(1u, offsets.size());
  EXPECT_EQ(0.0, offsets[0].m_dX);
  QmFaceIntersectWithUVRay classifier;
  ASSERT_EQ(0u, classifier.Init(*face));
  for (const auto& [u, v, in] : std::vector<std::tuple<double, double, bool>>{
           {180.0, 1.0, true}, {180.3, 1.2, true}, {180.0, 1.7, false}, {-180.0, 1.0, false}}) {
    bool inside = !in;
    ASSERT_EQ(0u, classifier.IsPointInFace(u, v, false, inside));
    EXPECT_EQ(in, inside) << u << ", " << v;
  }
}

// The running number goes on from loop to loop, each co-edge is followed
// by its gap segment, and a closed loop's gaps have no length.
TEST(QmFaceIntersectWithUVRay, LoopTreesFollowTheLoops) {
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  ASSERT_TRUE(body);
  QmFace* face = FacesOf(*body).at(0);
  QmTArray<QmLoopTree*> trees;
  ASSERT_EQ(0u, QmBrepDataTools::BuildLoopTrees(trees, *face));
  ASSERT_EQ(2u, trees.GetCount());
  uint32_t number = 0;
  for (uint32_t l = 0; l < 2; ++l) {
    const QmTArray<QmCoEdgeTree*>& entries = trees[l]->GetEntries();
    ASSERT_EQ(8u, entries.GetCount());
    for (uint32_t e = 0; e < entries.GetCount(); ++e) {
      EXPECT_EQ(e % 2 == 0 ? kQmCoEdgeTreeOfCoEdge : kQmCoEdgeTreeOfVertex, entries[e]->m_uiKind);
      EXPECT_EQ(number + e / 2, entries[e]->m_uiIndex);
      EXPECT_EQ(entries[e], entries[e]->m_pTree->GetUserData());
      if (e % 2 == 1) {
        const QmgBox& b = entries[e]->m_pTree->GetBox();
        EXPECT_LT(b.m_max.m_dX - b.m_min.m_dX, 1e-9);
      }
    }
    number += 4;
  }
  const QmgBox& outer = trees[0]->GetBox();
  EXPECT_NEAR(0.0, outer.m_min.m_dX, 1e-9);
  EXPECT_NEAR(4.0, outer.m_max.m_dY, 1e-9);
  // A second build of a filled array changes nothing.
  EXPECT_EQ(0u, QmBrepDataTools::BuildLoopTrees(trees, *face));
  EXPECT_EQ(2u, trees.GetCount());
  EXPECT_GT(QmBrepDataTools::GetLoopTreesMemorySize(trees), 16u * 8u);
  QmBrepDataTools::DeleteLoopTrees(trees);
  EXPECT_EQ(0u, trees.GetCount());
}

TEST(QmFaceIntersectWithUVRay, FaceWithoutLoopsUsesItsDomain) {
  QmgCountedPtr<QmgSurface> plane = Plane();
  QmCstPtr<QmFace> face(new QmFace(plane.Get(), 1, -1, QmgDomain(0, 0, 1, 1), 0.0));
  QmFaceIntersectWithUVRay classifier;
  ASSERT_EQ(0u, classifier.Init(*face));
  const struct {
    double u, v;
    bool inside;
  } cases[] = {{0.5, 0.5, true}, {1.0, 1.0, true}, {0.0, 0.3, true}, {1.0 + 1e-9, 0.5, false}, {0.5, -1e-9, false}};
  for (const auto& c : cases) {
    bool inside = !c.inside;
    ASSERT_EQ(0u, classifier.IsPointInFace(c.u, c.v, false, inside));
    EXPECT_EQ(c.inside, inside) << c.u << ", " << c.v;
  }
}

// What the classifier cannot take gives a status and leaves it without
// trees; a classifier without trees answers nothing.
TEST(QmFaceIntersectWithUVRay, RefusesFacesWithoutParameterCurves) {
  QmgCountedPtr<QmgSurface> plane = Plane();
  PolygonFace face(plane.Get(), {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
  QmFaceIntersectWithUVRay classifier;
  bool inside = true;
  EXPECT_EQ(kQmToolMissing, classifier.IsPointInFace(0.5, 0.5, false, inside));
  ASSERT_EQ(0u, classifier.Init(*face.face));
  EXPECT_TRUE(classifier.HasTrees());
  face.coEdges[2]->SetUVCurve(nullptr);
  EXPECT_EQ(3u, classifier.Init(*face.face));
  EXPECT_FALSE(classifier.HasTrees());
  inside = true;
  EXPECT_EQ(kQmToolMissing, classifier.IsPointInFace(0.5, 0.5, true, inside));
  EXPECT_TRUE(inside);
}

// The candidate order: by parameter, then entries before exits before
// crossings at one parameter.
TEST(QmFaceIntersectWithUVRay, CandidatesOrderByParameterThenKind) {
  const QmUVRayCandidate entry{1.0, 0, nullptr}, exit{1.0 + 1e-14, 1, nullptr}, cross{1.0 - 1e-14, 2, nullptr},
      later{1.5, 0, nullptr};
  EXPECT_TRUE(CompareUVRayCandidates(entry, exit));
  EXPECT_TRUE(CompareUVRayCandidates(exit, cross));
  EXPECT_FALSE(CompareUVRayCandidates(cross, entry));
  EXPECT_TRUE(CompareUVRayCandidates(cross, later));
  EXPECT_FALSE(CompareUVRayCandidates(later, entry));
}

}  // namespace
