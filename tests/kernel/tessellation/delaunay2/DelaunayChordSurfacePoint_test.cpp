// The chord pass leaves a chord's point unprojected only when a surface
// point one step aside lies within the height of it: it must say so for a
// point plainly near the surface though measured from parameters aside of
// its foot, and never for a point that lies farther than the height from
// every point of the surface's domain (off its face, or overhanging a side
// of the patch).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../FoldedPatchSample.h"
#include "DelaunayFaceOnSurface.h"
#include "tessellation/delaunay2/DelaunayFaceRun.h"

using namespace qmdelaunay;

namespace {

// The distance of the point to the patch over the unit square, on a fine
// grid of its points (an upper bound within the grid's step).
double GridDistance(const QmgSurface& surface, const QmgVector3d& point) {
  double nearest = HUGE_VAL;
  constexpr int kSteps = 400;
  for (int i = 0; i <= kSteps; ++i)
    for (int j = 0; j <= kSteps; ++j) {
      QmgVector3d p;
      if (surface.Evaluate(QmgVector2d(double(i) / kSteps, double(j) / kSteps), &p) == 0)
        nearest = std::min(nearest, std::sqrt((p - point).SquaredLength()));
    }
  return nearest;
}

struct PointRow {
  const char* what;
  double foot[2];      // the surface point the point lies off
  double offset;       // along the normal there
  double along[3];     // and beyond it in space
  double measured[2];  // the parameters it is measured from
  bool within;         // expected answer at height 0.05
};

TEST(DelaunayChordSurfacePoint, WithinOnlyWhereTheSurfaceIsNearerThanTheHeight) {
  // z = 3 (2u - 2u^2) over the unit square: bent along u, straight along v.
  const QmgCountedPtr<QmgBSplineSurface> bent = tesstest::BentPatch();
  ASSERT_NE(bent.Get(), nullptr);
  delaunaytest::Face face(*bent, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
  DelaunayFaceRun run(*face.record, bent.Get(), FaceTriangulationSettings{}, 1.0, false);
  const double height = 0.05;
  const PointRow rows[] = {
      {"near its foot, measured there", {0.4, 0.5}, 0.02, {0, 0, 0}, {0.4, 0.5}, true},
      {"near its foot, measured a step aside", {0.4, 0.5}, 0.02, {0, 0, 0}, {0.43, 0.47}, true},
      {"on the surface, measured farther aside", {0.3, 0.6}, 0.0, {0, 0, 0}, {0.36, 0.55}, true},
      {"off the surface by twice the height", {0.4, 0.5}, 0.1, {0, 0, 0}, {0.4, 0.5}, false},
      {"off by twice the height, measured aside", {0.4, 0.5}, -0.1, {0, 0, 0}, {0.45, 0.5}, false},
      {"overhanging the side v = 1", {0.5, 1.0}, 0.0, {0, 0.2, 0}, {0.5, 1.0}, false},
      {"overhanging the side u = 0", {0.0, 0.5}, 0.0, {-0.2, 0, 0}, {0.0, 0.5}, false},
  };
  for (const PointRow& row : rows) {
    SCOPED_TRACE(row.what);
    QmgVector3d d[4];
    const double tolerance = 5e-9;
    ASSERT_EQ(bent->EvaluateDerivativesAt(QmgVector2d(row.foot[0], row.foot[1]), 1, &tolerance, 0, d), 0u);
    QmgVector3d n = d[2].Cross(d[1]);
    n = n * (1.0 / std::sqrt(n.SquaredLength()));
    const QmgVector3d point = d[0] + n * row.offset + QmgVector3d(row.along[0], row.along[1], row.along[2]);
    const double xyz[3] = {point.m_dX, point.m_dY, point.m_dZ};
    const bool within = run.SurfacePointWithin(xyz, row.measured, height);
    EXPECT_EQ(within, row.within);
    // Whatever it answers, a point said to be within lies within.
    if (within) {
      EXPECT_LE(GridDistance(*bent, point), height);
    }
    if (!row.within) {
      EXPECT_GT(GridDistance(*bent, point), height);
    }
  }
}

}  // namespace
