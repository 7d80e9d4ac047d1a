#include "tessellation/tessinside/QmSphereTorusInteriorGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>
#include <vector>

#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
#include "kernel/tessellation/tessinside/FaceRecordSupport.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmTessDeviation.h"
#include "topology/QmFace.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

QmGraphicParameters Request(double chord, double angle) {
  QmGraphicParameters r;
  r.m_dChordHeight = chord;
  r.m_dAngle = angle;
  return r;
}

QmgCountedPtr<QmgSurface> Sphere(double radius) {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgSphere::Create(QmgAxis2Placement(), radius, &s), 0u);
  return s;
}

QmgCountedPtr<QmgSurface> Torus(double major, double minor) {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgTorus::Create(QmgAxis2Placement(), major, minor, &s), 0u);
  return s;
}

struct GridPoint {
  QmgVector3d p;
  QmgVector2d uv;
};

// Every point of every stripe of the face's interior sets, read back from
// the pool.
std::vector<GridPoint> InteriorPoints(const QmSolidFaceTessData& face) {
  std::vector<GridPoint> out;
  for (uint32_t s = 0; s < face.m_aInnerWires.m_uiCount; ++s) {
    const QmArrayOfStripes& set = *face.m_aInnerWires.m_pData[s];
    for (uint32_t k = 0; k < set.GetCount(); ++k) {
      const QmStripe& stripe = set.GetStripe(k);
      for (uint32_t i = 0; i < stripe.m_aIndexes.GetCount(); ++i) {
        float x, y, z;
        EXPECT_TRUE(face.GetPoint(static_cast<uint32_t>(stripe.m_aIndexes[i]) / 3, x, y, z));
        out.push_back({QmgVector3d(x, y, z), QmgVector2d(stripe.m_aParameters[2 * i], stripe.m_aParameters[2 * i + 1])});
      }
    }
  }
  return out;
}

// Number of distinct 3D positions (to 1e-4).
size_t DistinctPositions(const std::vector<GridPoint>& points) {
  std::set<std::tuple<long, long, long>> seen;
  for (const GridPoint& g : points)
    seen.emplace(std::lround(g.p.m_dX * 1e4), std::lround(g.p.m_dY * 1e4), std::lround(g.p.m_dZ * 1e4));
  return seen.size();
}

TEST(QmSphereTorusInteriorGrid, StepAndSubdivisionRules) {
  // A chord height above twice the radius leaves [-1, 1]: the step is pi
  // or the angle when smaller.
  EXPECT_DOUBLE_EQ(InteriorAngularStep(1.0, 3.0, 4.0), kPi);
  EXPECT_DOUBLE_EQ(InteriorAngularStep(1.0, 3.0, 0.5), 0.5);
  EXPECT_NEAR(InteriorAngularStep(10.0, 10.0 * (1 - std::cos(0.1)), 1.0), 0.2, 1e-12);
  // Ratios: at most 1 gives 1; 700 gives 1024 and a count capped at 1000.
  EXPECT_EQ(InteriorGridSubdivision(0.5, 1.0).m_uiCount, 1u);
  EXPECT_EQ(InteriorGridSubdivision(3.0, 1.0).m_uiCount, 4u);
  EXPECT_EQ(InteriorGridSubdivision(700.0, 1.0).m_dPower, 1024.0);
  EXPECT_EQ(InteriorGridSubdivision(700.0, 1.0).m_uiCount, 1000u);
  // The capped lines divide the span by their count, not by the power.
  EXPECT_EQ(InteriorGridSubdivision(700.0, 1.0).Divisions(), 1000.0);
  EXPECT_EQ(InteriorGridSubdivision(3.0, 1.0).Divisions(), 4.0);
  // An endless ratio stops doubling.
  EXPECT_EQ(InteriorGridSubdivision(1.0, 0.0).m_uiCount, 1000u);
}

// A chord height so small that both directions are capped at 1000 lines:
// the lines still spread over the whole domain (the last one a step short
// of its end in each direction), so no part of the face is left without
// interior points.
TEST(QmSphereTorusInteriorGrid, ACappedGridStillSpansItsWholeDomain) {
  struct Case {
    const char* name;
    QmgCountedPtr<QmgSurface> surface;
    bool sphere;
  };
  const Case cases[] = {{"sphere", Sphere(1.0), true}, {"torus", Torus(3.0, 1.0), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QmgDomain d = c.surface->GetDomain();
    auto face = facetest::Face({});
    const QmGraphicParameters request = Request(5e-6, 20.0);
    const int status = c.sphere ? TessellateSphereInside(*c.surface, d, request, *face, true, false)
                                : TessellateTorusInside(*c.surface, d, request, *face, true, true);
    ASSERT_EQ(status, 0);
    double uMax = -1e300, vMax = -1e300, uMin = 1e300, vMin = 1e300;
    for (const GridPoint& g : InteriorPoints(*face)) {
      uMin = std::fmin(uMin, g.uv.m_dX);
      uMax = std::fmax(uMax, g.uv.m_dX);
      vMin = std::fmin(vMin, g.uv.m_dY);
      vMax = std::fmax(vMax, g.uv.m_dY);
    }
    const double spanU = d.m_max.m_dX - d.m_min.m_dX, spanV = d.m_max.m_dY - d.m_min.m_dY;
    const double stepU = spanU / 1000.0, stepV = spanV / 1000.0;
    EXPECT_LE(uMin, d.m_min.m_dX + stepU * 1.01);
    EXPECT_GE(uMax, d.m_max.m_dX - stepU * 1.01);
    EXPECT_LT(uMax, d.m_max.m_dX);
    // The sphere's pole points stand on the v bounds; its grid rows span
    // the rest. The torus's v lines span their domain like its u lines.
    EXPECT_LE(vMin, d.m_min.m_dY + stepV * 1.01);
    EXPECT_GE(vMax, d.m_max.m_dY - stepV * 1.01);
    if (!c.sphere) {
      EXPECT_LT(vMax, d.m_max.m_dY);
      EXPECT_EQ(face->m_usCountU, 1000);
      EXPECT_EQ(face->m_usCountV, 1000);
    }
  }
}

// A face that is no whole sphere or torus (a cap, a fillet) takes the
// fewest lines its step needs each way: the next power of two gave such
// faces of real parts up to four times the points. At 40 degrees a span of
// 200 degrees takes 5 parts (4 inner lines, not 7) and one of 90 degrees 3.
// The sphere's rows are staggered: its second row holds 5 points half a
// step on from the first row's 4.
TEST(QmSphereTorusInteriorGrid, PartialFacesTakeTheFewestLines) {
  struct Case {
    const char* name;
    QmgCountedPtr<QmgSurface> surface;
    bool sphere;
    QmgDomain domain;
    size_t lines[2];  // distinct u and v of the inner points
    size_t points;
  };
  const Case cases[] = {
      {"sphere zone", Sphere(2.0), true, QmgDomain(0.0, 0.0, 200.0, 90.0), {4 + 5, 2}, 4 + 5},
      {"torus patch", Torus(3.0, 1.0), false, QmgDomain(0.0, 0.0, 200.0, 200.0), {4, 4}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto face = facetest::Face({});
    const QmGraphicParameters request = Request(100.0, 40.0);
    const int status = c.sphere ? TessellateSphereInside(*c.surface, c.domain, request, *face, false, false)
                                : TessellateTorusInside(*c.surface, c.domain, request, *face, false, false);
    ASSERT_EQ(status, 0);
    std::set<long> us, vs;
    const std::vector<GridPoint> points = InteriorPoints(*face);
    // The sphere's first two points are its pole points, on the v bounds.
    for (size_t i = c.sphere ? 2 : 0; i < points.size(); ++i) {
      us.insert(std::lround(points[i].uv.m_dX * 1e6));
      vs.insert(std::lround(points[i].uv.m_dY * 1e6));
    }
    EXPECT_EQ(us.size(), c.lines[0]);
    EXPECT_EQ(vs.size(), c.lines[1]);
    EXPECT_EQ(points.size() - (c.sphere ? 2 : 0), c.points);
  }
}

TEST(QmSphereTorusInteriorGrid, FullSphereHasEachPoleOnceAndNoPointOnTheSeam) {
  auto sphere = Sphere(2.0);
  auto face = facetest::Face({});
  // 45 degrees: 8 subdivisions round the sphere, 4 from pole to pole.
  ASSERT_EQ(TessellateSphereInside(*sphere, sphere->GetDomain(), Request(100.0, 45.0), *face, true, false), 0);
  EXPECT_EQ(face->m_usCountU, 1);
  EXPECT_EQ(face->m_usCountV, 1);
  ASSERT_EQ(face->m_aInnerWires.m_uiCount, 1u);
  const QmArrayOfStripes& set = *face->m_aInnerWires.m_pData[0];
  // The pole stripe, then rows of constant v at -45, 0 and 45 degrees,
  // each 7 points between the two sides of the seam (the loops hold the
  // seam's points).
  ASSERT_EQ(set.GetCount(), 4u);
  EXPECT_EQ(set.GetStripe(0).m_aIndexes.GetCount(), 2u);
  for (uint32_t r = 1; r < 4; ++r) {
    const auto uvs = facetest::UVs(set.GetStripe(r));
    ASSERT_EQ(uvs.size(), 7u);
    EXPECT_DOUBLE_EQ(uvs.front().m_dX, 45.0);
    EXPECT_DOUBLE_EQ(uvs.back().m_dX, 315.0);
    EXPECT_DOUBLE_EQ(uvs.front().m_dY, -90.0 + 45.0 * r);
  }
  const auto points = InteriorPoints(*face);
  EXPECT_EQ(points.size(), 23u);
  EXPECT_EQ(DistinctPositions(points), points.size());
  for (const GridPoint& g : points) EXPECT_NEAR(std::sqrt(g.p.SquaredLength()), 2.0, 1e-5);
  EXPECT_NEAR(points[0].p.m_dZ, -2.0, 1e-6);
  EXPECT_NEAR(points[1].p.m_dZ, 2.0, 1e-6);
}

TEST(QmSphereTorusInteriorGrid, RowsOfConstantUStayOffTheFarBorders) {
  // A half sphere in u (open) over the whole latitude: 4 subdivisions
  // both ways, so rows of constant u, staggered (3 points, and 4 in the
  // rows between: half a step on, but a whole step from either pole as the
  // other rows' ends). No row lies on the far seam side and no row point on
  // the pole: the pole stripe holds them once.
  auto sphere = Sphere(1.0);
  auto face = facetest::Face({});
  const QmgDomain half(0.0, -90.0, 180.0, 90.0);
  ASSERT_EQ(TessellateSphereInside(*sphere, half, Request(100.0, 45.0), *face, false, false), 0);
  const auto points = InteriorPoints(*face);
  EXPECT_EQ(points.size(), 2u + 4u + 3u + 4u);
  EXPECT_EQ(DistinctPositions(points), points.size());
  for (size_t i = 2; i < points.size(); ++i) {
    EXPECT_GT(points[i].uv.m_dX, 0.0);
    EXPECT_LT(points[i].uv.m_dX, 180.0);
    EXPECT_GT(points[i].uv.m_dY, -90.0);
    EXPECT_LT(points[i].uv.m_dY, 90.0);
  }
}

TEST(QmSphereTorusInteriorGrid, FullTorusGridIsOnTheSurfaceWithoutRepeats) {
  auto torus = Torus(3.0, 1.0);
  auto face = facetest::Face({});
  ASSERT_EQ(TessellateTorusInside(*torus, torus->GetDomain(), Request(100.0, 45.0), *face, true, true), 0);
  EXPECT_EQ(face->m_usCountU, 8);
  EXPECT_EQ(face->m_usCountV, 8);
  const auto points = InteriorPoints(*face);
  // Off both seams: 7 x 7, and a row and a point half a step inside each
  // side of each seam: 9 x 9.
  EXPECT_EQ(points.size(), 81u);
  EXPECT_EQ(DistinctPositions(points), 81u);
  for (const GridPoint& g : points) {
    const double ring = std::hypot(g.p.m_dX, g.p.m_dY) - 3.0;
    EXPECT_NEAR(std::hypot(ring, g.p.m_dZ), 1.0, 1e-5);
  }
}

TEST(QmSphereTorusInteriorGrid, BadRequestsAndSurfacesGiveAStatus) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double chord, angle;
    int sphere;
  } cases[] = {
      {"zero chord height", 0.0, 40.0, kQmInteriorBadArgument},
      {"zero angle", 0.1, 0.0, kQmInteriorBadArgument},
      {"NaN chord height and angle", nan, nan, kQmInteriorBadArgument},
      {"negative angle", 0.1, -10.0, kQmInteriorBadArgument},
      {"huge chord height", 1e300, 40.0, 0},
      {"NaN chord height alone", nan, 40.0, 0},
  };
  for (const Case& c : cases) {
    auto sphere = Sphere(1.0);
    auto face = facetest::Face({});
    EXPECT_EQ(TessellateSphereInside(*sphere, sphere->GetDomain(), Request(c.chord, c.angle), *face, true, false),
              c.sphere)
        << c.name;
    if (c.sphere != 0) {
      EXPECT_EQ(face->m_aInnerWires.m_uiCount, 0u) << c.name;
    }
    // Whatever the request, a domain never gets more than 1000 x 1000.
    EXPECT_LE(face->GetNumberOfPoints(), 2u + 1000u * 1000u) << c.name;
  }
  // A sphere of radius 0: -1 and the record unchanged.
  auto sphere = Sphere(1.0);
  static_cast<QmgSphere&>(*sphere).m_dRadius = 0.0;
  auto face = facetest::Face({});
  EXPECT_EQ(TessellateSphereInside(*sphere, sphere->GetDomain(), Request(0.1, 40.0), *face, true, false), -1);
  EXPECT_EQ(face->GetNumberOfPoints(), 0u);
  // An empty or non-finite domain, and a surface of another kind.
  auto torus = Torus(3.0, 1.0);
  EXPECT_EQ(TessellateTorusInside(*torus, QmgDomain(), Request(0.1, 40.0), *face, true, true), kQmInteriorBadArgument);
  EXPECT_EQ(TessellateTorusInside(*torus, QmgDomain(0, 0, nan, 1), Request(0.1, 40.0), *face, true, true),
            kQmInteriorBadArgument);
  EXPECT_EQ(TessellateSphereInside(*torus, torus->GetDomain(), Request(0.1, 40.0), *face, true, true),
            kQmInteriorBadArgument);
}

}  // namespace

namespace {

// How far the flat triangle abc lies below a sphere of the radius through
// its corners: the sphere's radius less the distance of the plane of the
// triangle from the centre (the circumcircle's centre is the deepest point).
double SphereSag(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c, double radius) {
  const double ab = std::sqrt((b - a).SquaredLength()), bc = std::sqrt((c - b).SquaredLength()),
               ca = std::sqrt((a - c).SquaredLength());
  const QmgVector3d e1 = b - a, e2 = c - a;
  const QmgVector3d n(e1.m_dY * e2.m_dZ - e1.m_dZ * e2.m_dY, e1.m_dZ * e2.m_dX - e1.m_dX * e2.m_dZ,
                      e1.m_dX * e2.m_dY - e1.m_dY * e2.m_dX);
  const double circumradius = ab * bc * ca / (2.0 * std::sqrt(n.SquaredLength()));
  return radius - std::sqrt(std::max(0.0, radius * radius - circumradius * circumradius));
}

struct RowPoint {
  QmgVector3d p;
  double along;
};
using Rows = std::vector<std::vector<RowPoint>>;

// The fewest, the most and the sum of the rows' parts: a row of n parts
// round a closed direction holds n - 1 points off the seam and one half a
// step inside it on either side.
struct RowParts {
  size_t fewest = 0, most = 0, total = 0;
};
RowParts CountRowParts(const Rows& rows) {
  RowParts parts{rows[0].size() - 1, rows[0].size() - 1, 0};
  for (const auto& row : rows) {
    parts.fewest = std::min(parts.fewest, row.size() - 1);
    parts.most = std::max(parts.most, row.size() - 1);
    parts.total += row.size() - 1;
  }
  return parts;
}

// Triangulates each band between two neighbouring rows as one strip and
// hands every triangle to measure: the strip steps along the row whose next
// point comes first along them, or, with shorterDiagonal, along the row
// whose next point gives the shorter diagonal, as a Delaunay triangulation
// does.
template <class Measure>
void MeasureBands(const Rows& rows, bool shorterDiagonal, const Measure& measure) {
  for (size_t r = 0; r + 1 < rows.size(); ++r) {
    const auto &low = rows[r], &high = rows[r + 1];
    size_t i = 0, j = 0;
    while (i + 1 < low.size() || j + 1 < high.size()) {
      bool stepLow = j + 1 >= high.size();
      if (!stepLow && i + 1 < low.size())
        stepLow = shorterDiagonal
                      ? (low[i + 1].p - high[j].p).SquaredLength() <= (high[j + 1].p - low[i].p).SquaredLength()
                      : low[i + 1].along <= high[j + 1].along;
      if (stepLow) {
        measure(low[i].p, low[i + 1].p, high[j].p);
        ++i;
      } else {
        measure(low[i].p, high[j + 1].p, high[j].p);
        ++j;
      }
    }
  }
}

}  // namespace

// A whole sphere's rows of constant latitude take the points their own
// circle needs: rows towards the poles take half the equator's, and the
// counts nest. Every band between two rows, triangulated from either
// row's points in turn, and every fan from a pole to its row stay within
// the chord height of the sphere, for chord heights that bind.
TEST(QmSphereTorusInteriorGrid, SphereRowsTakeThePointsTheirLatitudeNeedsAndKeepTheChord) {
  const double radius = 10.0;
  const struct Case {
    double chord, angle;
  } cases[] = {{0.3, 90.0}, {0.05, 90.0}, {0.01, 90.0}, {0.002, 20.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "chord " << c.chord << " angle " << c.angle);
    auto sphere = Sphere(radius);
    auto face = facetest::Face({});
    ASSERT_EQ(TessellateSphereInside(*sphere, sphere->GetDomain(), Request(c.chord, c.angle), *face, true, false),
              0);
    ASSERT_EQ(face->m_aInnerWires.m_uiCount, 1u);
    const QmArrayOfStripes& set = *face->m_aInnerWires.m_pData[0];
    ASSERT_GT(set.GetCount(), 3u);
    std::vector<QmgVector3d> poles;
    Rows rows;
    for (uint32_t k = 0; k < set.GetCount(); ++k) {
      const QmStripe& stripe = set.GetStripe(k);
      std::vector<RowPoint> row;
      for (uint32_t i = 0; i < stripe.m_aIndexes.GetCount(); ++i) {
        float x, y, z;
        ASSERT_TRUE(face->GetPoint(static_cast<uint32_t>(stripe.m_aIndexes[i]) / 3, x, y, z));
        if (k != 0) {
          EXPECT_DOUBLE_EQ(stripe.m_aParameters[2 * i + 1], stripe.m_aParameters[1]);  // one latitude
        }
        row.push_back({QmgVector3d(x, y, z), stripe.m_aParameters[2 * i]});
      }
      if (k == 0) {
        ASSERT_EQ(row.size(), 2u);
        for (const RowPoint& pole : row) poles.push_back(pole.p);
      } else {
        ASSERT_GE(row.size(), 2u);
        rows.push_back(row);
      }
    }
    const RowParts parts = CountRowParts(rows);
    EXPECT_EQ(parts.fewest * 2, parts.most);
    EXPECT_LT(parts.total, static_cast<size_t>(0.9 * static_cast<double>(parts.most * rows.size())));
    for (const auto& row : rows) EXPECT_EQ(parts.most % (row.size() - 1), 0u) << row.size();
    // Fewer lines across than the even grid of powers of two would take.
    const double step = InteriorAngularStep(radius, 0.5 * c.chord, c.angle * kPi / 180.0);
    EXPECT_LE(rows.size() + 1, static_cast<size_t>(FewestGridSubdivision(kPi, step).m_uiCount));

    double worst = 0.0;
    const auto measure = [&](const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& d) {
      worst = std::max(worst, SphereSag(a, b, d, radius));
    };
    MeasureBands(rows, true, measure);
    for (size_t i = 0; i + 1 < rows.front().size(); ++i) measure(poles[0], rows.front()[i].p, rows.front()[i + 1].p);
    for (size_t i = 0; i + 1 < rows.back().size(); ++i) measure(poles[1], rows.back()[i].p, rows.back()[i + 1].p);
    EXPECT_LE(worst, c.chord * (1.0 + 1e-4));
    EXPECT_GT(worst, 0.3 * c.chord);  // the height is used, not wasted
  }
}

namespace {

// Distance of a point from the torus of the given radii about the z axis.
double TorusDistance(const QmgVector3d& p, double major, double minor) {
  return std::fabs(std::hypot(std::hypot(p.m_dX, p.m_dY) - major, p.m_dZ) - minor);
}

}  // namespace

// The torus grid's rows each take the points their own bend needs: rows
// over the top and bottom, where the surface hardly bends along them, and
// over the inside, where it bends against the direction across, take fewer
// than the outer rows. Any band between two rows, triangulated from either
// row's points in turn, stays within the chord height at the triangles'
// centres and side middles.
TEST(QmSphereTorusInteriorGrid, TorusRowsTakeThePointsTheirBendNeedsAndKeepTheChord) {
  const double major = 3.0, minor = 1.0;
  const struct Case {
    double chord, angle;
  } cases[] = {{0.01, 20.0}, {0.002, 20.0}, {0.0005, 20.0}, {0.01, 90.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "chord " << c.chord << " angle " << c.angle);
    auto torus = Torus(major, minor);
    auto face = facetest::Face({});
    ASSERT_EQ(TessellateTorusInside(*torus, torus->GetDomain(), Request(c.chord, c.angle), *face, true, true), 0);
    ASSERT_EQ(face->m_aInnerWires.m_uiCount, 1u);
    const QmArrayOfStripes& set = *face->m_aInnerWires.m_pData[0];
    ASSERT_GT(set.GetCount(), 3u);
    Rows rows;
    for (uint32_t k = 0; k < set.GetCount(); ++k) {
      const QmStripe& stripe = set.GetStripe(k);
      const uint32_t n = stripe.m_aIndexes.GetCount();
      ASSERT_GE(n, 2u);
      // A row runs along the parameter that changes along it.
      const bool alongU = stripe.m_aParameters[0] != stripe.m_aParameters[2];
      std::vector<RowPoint> row;
      for (uint32_t i = 0; i < n; ++i) {
        float x, y, z;
        ASSERT_TRUE(face->GetPoint(static_cast<uint32_t>(stripe.m_aIndexes[i]) / 3, x, y, z));
        row.push_back({QmgVector3d(x, y, z), stripe.m_aParameters[2 * i + (alongU ? 0 : 1)]});
      }
      rows.push_back(row);
    }
    const RowParts parts = CountRowParts(rows);
    EXPECT_LE(parts.fewest * 2, parts.most);
    EXPECT_LT(parts.total, static_cast<size_t>(0.8 * static_cast<double>(parts.most * rows.size())));
    EXPECT_EQ(parts.most, static_cast<size_t>(face->m_usCountU));
    // The counts nest (a row's parts divide the finest rows'), so that a
    // coarser row's points stand over points of the finer ones.
    for (const auto& row : rows) EXPECT_EQ(parts.most % (row.size() - 1), 0u) << row.size();

    double worst = 0.0;
    const auto measure = [&](const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& d) {
      worst = std::max({worst, TorusDistance((a + b + d) * (1.0 / 3.0), major, minor),
                        TorusDistance((a + b) * 0.5, major, minor), TorusDistance((b + d) * 0.5, major, minor),
                        TorusDistance((a + d) * 0.5, major, minor)});
    };
    MeasureBands(rows, false, measure);
    EXPECT_LE(worst, c.chord * 1.001);
    EXPECT_GT(worst, 0.3 * c.chord);  // the height is used, not wasted
  }
}

// The sample torus and sphere through the standard method: rows of
// different counts are triangulated without a triangle reaching across a
// row (measured by projection within the chord at every height), and the
// face takes clearly fewer triangles than a grid of the finest rows'
// spacing.
TEST(QmSphereTorusInteriorGrid, TheSampleTorusAndSphereMeshWithinTheChordOnFewerPointsThanAnEvenGrid) {
  const struct Case {
    bool sphere;
    double chord, angle;
  } cases[] = {{false, 0.01, 20.0}, {false, 0.005, 40.0}, {false, 0.003, 20.0}, {false, 0.001, 20.0},
               {true, 0.005, 40.0}, {true, 0.003, 20.0},  {true, 0.002, 20.0},  {true, 0.001, 20.0}};
  for (const Case& c : cases) {
    const double chord = c.chord;
    SCOPED_TRACE(testing::Message() << (c.sphere ? "sphere" : "torus") << " chord " << chord << " angle " << c.angle);
    QmCstPtr<QmBrepData> body(c.sphere ? CreateSampleSphere() : CreateSampleTorus());
    ASSERT_NE(body.Get(), nullptr);
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
    QmCstPtr<QmBrepModel> model(made);
    QmTessellationRequest request;
    request.m_oParameters.m_dChordHeight = chord;
    request.m_oParameters.m_dAngle = c.angle;
    ASSERT_EQ(model->TessellateBody(request, nullptr), 0u);
    const auto* tess = dynamic_cast<const Qm3DTessData*>(model->GetTessellation());
    ASSERT_NE(tess, nullptr);
    QmTessDeviation deviation;
    ASSERT_EQ(QmMeasureTessDeviation(*tess, 0, *body->GetFace(0, nullptr, nullptr)->GetSurface(), model->GetScale(),
                                     deviation),
              0);
    EXPECT_EQ(deviation.m_uiBadTriangles, 0u);
    EXPECT_LE(deviation.m_dLargest, chord * 1.001);
    const double angle = c.angle * kPi / 180.0;
    // The sample sphere has radius 1; the torus radii 3 and 1.
    const double even =
        c.sphere ? 2.0 * FewestGridSubdivision(2 * kPi, InteriorAngularStep(1.0, 0.5 * chord, angle)).m_uiCount *
                       FewestGridSubdivision(kPi, InteriorAngularStep(1.0, 0.5 * chord, angle)).m_uiCount
                 : 2.0 * FewestGridSubdivision(2 * kPi, InteriorAngularStep(4.0, 0.5 * chord, angle)).m_uiCount *
                       FewestGridSubdivision(2 * kPi, InteriorAngularStep(1.0, 0.5 * chord, angle)).m_uiCount;
    // A sphere's rows beyond 60 degrees of latitude, a third of them, take
    // half the points.
    EXPECT_LT(static_cast<double>(tess->GetNumberOfTriangles()), (c.sphere ? 0.9 : 0.85) * even);
  }
}
