// The uv domain of a face on a rolling-ball blend: the angles a small face
// covers on a huge circular spine, across the whole band; the surface's
// domain, widened across the band to the face's uv points (and the
// surface's own range with it), otherwise; faces on other surfaces
// refused; the middles of intersection edges, each projected once for the
// spine estimate and the band. And the widening of a domain by a
// projected point, on a cylinder.
#include "zrlibwrapper/QmComputeDomainOnBlendSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBlendXt.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgIntersectionCurve.h"
#include "qmkgeom/QmgPlane.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

namespace {

constexpr double kPi = std::numbers::pi;

QmgAxis2Placement Frame() {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(0, 0, 0);
  p.m_xAxis = QmgVector3d(1, 0, 0);
  p.m_yAxis = QmgVector3d(0, 1, 0);
  p.m_zAxis = QmgVector3d(0, 0, 1);
  return p;
}

// A blend whose spine is the circle of the radius about the z axis and
// whose origin curve is the circle the blend radius beyond it.
QmgCountedPtr<QmgSurface> MakeBlend(double spineRadius, double blendRadius) {
  QmgCountedPtr<QmgCurve> spine, origin;
  EXPECT_EQ(QmgCircle::Create(Frame(), spineRadius, 0.0, 2 * kPi, 3, &spine), 0u);
  EXPECT_EQ(QmgCircle::Create(Frame(), spineRadius + blendRadius, 0.0, 2 * kPi, 3, &origin), 0u);
  QmgCountedPtr<QmgSurface> blend;
  EXPECT_EQ(QmgBlendXt::Create(spine.Get(), origin.Get(), nullptr, &blend), 0u);
  return blend;
}

// A face on the surface bounded by the square of straight edges through
// the points (with their vertices), each co-edge with the uv segment between the uv points when
// they are given.
struct SquareFace {
  SquareFace(const QmgCountedPtr<QmgSurface>& s, const std::vector<QmgVector3d>& corners,
             const std::vector<QmgVector2d>& uv = {}) {
    surface = s;
    face = new QmFace(s.Get(), 1, 0, QmgDomain(), 0.0);
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    std::vector<QmCstPtr<QmVertex>> vertices;
    for (const QmgVector3d& corner : corners) vertices.emplace_back(new QmUniqueVertex(corner, 0.0));
    for (size_t k = 0; k < corners.size(); ++k) {
      const size_t next = (k + 1) % corners.size();
      QmgCountedPtr<QmgCurve> line, uvLine;
      EXPECT_EQ(QmKGeomCreateLineCurve(corners[k], corners[next], 3, &line), 0u);
      if (!uv.empty()) {
        EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(uv[k].m_dX, uv[k].m_dY, 0),
                                         QmgVector3d(uv[next].m_dX, uv[next].m_dY, 0), 2, &uvLine),
                  0u);
      }
      QmCstPtr<QmEdge> edge(new QmEdge(vertices[k].Get(), vertices[next].Get(), line.Get(), QmgInterval(), 0.0));
      loop->AddCoEdge(new QmCoEdge(1, nullptr, uvLine.Get(), 1, edge.Get()));
    }
    face->AddLoop(loop);
  }
  QmCstPtr<QmgSurface> surface;
  QmCstPtr<QmFace> face;
  QmCstPtr<QmTopoContext> context{new QmTopoContext()};
};

// The corners of a square of the side about the spine's point at the
// angle, in the plane of the spine.
std::vector<QmgVector3d> SquareAt(double spineRadius, double angle, double side) {
  const QmgVector3d centre(spineRadius * std::cos(angle), spineRadius * std::sin(angle), 0.0);
  const double h = 0.5 * side;
  return {centre + QmgVector3d(-h, -h, 0), centre + QmgVector3d(h, -h, 0), centre + QmgVector3d(h, h, 0),
          centre + QmgVector3d(-h, h, 0)};
}

// A blend along a straight spine that evaluates as the flat band
// (x, v, 0), x from 0 to 10 over the spine's parameters (or, like the
// library's own blends, not at all), counting the projections of each
// point asked for.
class FlatBand : public QmgBlendXt {
 public:
  explicit FlatBand(bool evaluates) : m_bEvaluates(evaluates) {
    QmgCountedPtr<QmgCurve> spine, origin;
    EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(10, 0, 0), 3, &spine), 0u);
    EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, -1, 0), QmgVector3d(10, -1, 0), 3, &origin), 0u);
    m_centre = spine;
    m_origin = origin;
    EXPECT_EQ(InitMaps(1.0, 1.0), 0u);
  }
  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool, bool) const override {
    if (!m_bEvaluates) return 22;
    const QmgInterval range = GetOwnRange(0);
    const double scale = 10.0 / (range.m_dMax - range.m_dMin);
    const uint32_t m1 = order + 1;
    for (uint32_t k = 0; k < m1 * m1; ++k) out[k] = QmgVector3d();
    out[0] = QmgVector3d((s - range.m_dMin) * scale, t, 0.0);
    if (order >= 1) {
      out[m1] = QmgVector3d(scale, 0, 0);
      out[1] = QmgVector3d(0, 1, 0);
    }
    return 0;
  }
  uint32_t ProjectPoint(const QmgVector3d& point, bool nearestOnly, const double* bound, const double* tolerance,
                        int allowOutside, QmgArray<QmgSurfacePointResult>* results, int reserved) const override {
    m_asked.push_back(point);
    return QmgBlendXt::ProjectPoint(point, nearestOnly, bound, tolerance, allowOutside, results, reserved);
  }
  int TimesAsked(const QmgVector3d& point) const {
    int count = 0;
    for (const QmgVector3d& p : m_asked) count += p.m_dX == point.m_dX && p.m_dY == point.m_dY && p.m_dZ == point.m_dZ;
    return count;
  }

 private:
  bool m_bEvaluates;
  mutable std::vector<QmgVector3d> m_asked;
};

// An intersection curve through the points, one unit of its parameter
// apart, with the chords' tangents.
QmgCountedPtr<QmgCurve> IntersectionThrough(const std::vector<QmgVector3d>& points) {
  std::vector<QmgIntersectionChartPoint> chart(points.size());
  for (size_t k = 0; k < points.size(); ++k) {
    chart[k].m_position = points[k];
    chart[k].m_dParameter = static_cast<double>(k);
    const size_t a = k == 0 ? 0 : k - 1, b = k + 1 < points.size() ? k + 1 : k;
    chart[k].m_tangent = (points[b] - points[a]) * (1.0 / static_cast<double>(b - a));
  }
  QmgCountedPtr<QmgCurve> curve;
  EXPECT_EQ(QmgIntersectionCurve::Create(nullptr, nullptr, chart.data(), static_cast<uint32_t>(chart.size()), &curve),
            0u);
  return curve;
}

}  // namespace

// A face bounded by intersection edges without uv curves, the top one
// bowed beyond the band: the middle of each edge is projected once, for
// the spine estimate and the band's widening both; on a band that does
// not evaluate, a middle whose projection failed is not asked again.
TEST(QmComputeDomainOnBlendSurface, TheMiddleOfAnIntersectionEdgeIsProjectedOnce) {
  const QmgVector3d a(2, 0.25, 0), b(4, 0.25, 0), c(4, 0.75, 0), d(2, 0.75, 0), bow(3, 1.5, 0);
  const std::vector<std::vector<QmgVector3d>> edges = {{a, b}, {b, c}, {c, bow, d}, {d, a}};
  const QmgVector3d middles[] = {(a + b) * 0.5, (b + c) * 0.5, bow, (d + a) * 0.5};
  for (const bool evaluates : {true, false}) {
    SCOPED_TRACE(evaluates ? "a flat band" : "a band that does not evaluate");
    QmgCountedPtr<FlatBand> band(new FlatBand(evaluates));
    const QmgDomain before = band->GetDomain();
    QmCstPtr<QmFace> face(new QmFace(band.Get(), 1, 0, QmgDomain(), 0.0));
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    const QmCstPtr<QmVertex> vertices[] = {QmCstPtr<QmVertex>(new QmUniqueVertex(a, 0.0)),
                                          QmCstPtr<QmVertex>(new QmUniqueVertex(b, 0.0)),
                                          QmCstPtr<QmVertex>(new QmUniqueVertex(c, 0.0)),
                                          QmCstPtr<QmVertex>(new QmUniqueVertex(d, 0.0))};
    for (size_t k = 0; k < edges.size(); ++k) {
      const QmgCountedPtr<QmgCurve> curve = IntersectionThrough(edges[k]);
      ASSERT_TRUE(curve);
      QmCstPtr<QmEdge> edge(
          new QmEdge(vertices[k].Get(), vertices[(k + 1) % 4].Get(), curve.Get(), QmgInterval(), 0.0));
      loop->AddCoEdge(new QmCoEdge(1, nullptr, nullptr, 1, edge.Get()));
    }
    face->AddLoop(loop);
    QmCstPtr<QmTopoContext> context(new QmTopoContext());
    QmgDomain out;
    ASSERT_EQ(QmTrimmingTools::ComputeDomainOnBlendSurface(*context, *face, out), 7u);
    for (const QmgVector3d& m : middles) EXPECT_EQ(band->TimesAsked(m), 1) << m.m_dX << ", " << m.m_dY;
    if (evaluates) {
      // The bowed edge's middle widens the band to its height.
      EXPECT_EQ(out.m_min.m_dY, 0.0);
      EXPECT_NEAR(out.m_max.m_dY, 1.5, 1e-9);
      EXPECT_GT(out.m_max.m_dX, out.m_min.m_dX);
    } else {
      EXPECT_EQ(out.m_min.m_dY, before.m_min.m_dY);
      EXPECT_EQ(out.m_max.m_dY, before.m_max.m_dY);
    }
  }
}

// A spine of radius 10000 beside a blend radius of 5 and a face of size
// 20: the angles of the face's box (grown by the radius) on the spine,
// each within half a turn of the first one (a face at the spine's start
// angle gets angles on both sides of 2 pi, not 0 and 2 pi), and the whole
// band across.
TEST(QmComputeDomainOnBlendSurface, AHugeCircularSpineGivesTheAnglesOfTheFaceAndTheWholeBand) {
  const double spine = 10000.0, half = 10.0 + 5.0;
  struct Row {
    const char* name;
    double angle;
  };
  const Row rows[] = {{"away from the start", 1.0}, {"across the start", -0.0005}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SquareFace f(MakeBlend(spine, 5.0), SquareAt(spine, r.angle, 20.0));
    QmgDomain out;
    ASSERT_EQ(QmTrimmingTools::ComputeDomainOnBlendSurface(*f.context, *f.face, out), 7u);
    EXPECT_EQ(out.m_min.m_dY, 0.0);
    EXPECT_EQ(out.m_max.m_dY, 1.0);
    // The box's corners lie up to its half diagonal from its centre.
    const double reach = std::sqrt(2.0) * half / spine;
    double middle = r.angle;
    if (out.m_min.m_dX > 1.0) middle += 2 * kPi;  // the centre took the angle below 2 pi
    EXPECT_LE(out.m_min.m_dX, middle - 0.9 * half / spine);
    EXPECT_GE(out.m_min.m_dX, middle - 1.01 * reach);
    EXPECT_GE(out.m_max.m_dX, middle + 0.9 * half / spine);
    EXPECT_LE(out.m_max.m_dX, middle + 1.01 * reach);
  }
}

// With a blend radius of 200 (a ratio of 50) the face goes through its
// boundary: the blend's own domain, across the band widened to the uv
// points beyond [0, 1], and the surface's range across the band widened
// to them and a tenth of the range more: [-0.2, 1.3] gives [-0.35, 1.45].
TEST(QmComputeDomainOnBlendSurface, OtherwiseTheBoundaryWidensTheBandAndTheSurfaceWithIt) {
  const double spine = 10000.0;
  struct Row {
    const char* name;
    double v0, v1;  // the face's uv square across the band
    double s0, s1;  // the surface's range across the band after
  };
  const Row rows[] = {{"inside the band", 0.25, 0.75, 0.0, 1.0}, {"beyond both sides", -0.2, 1.3, -0.35, 1.45}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const QmgCountedPtr<QmgSurface> blend = MakeBlend(spine, 200.0);
    const QmgDomain before = blend->GetDomain();
    SquareFace f(blend, SquareAt(spine, 1.0, 20.0), {{0.999, r.v0}, {1.001, r.v0}, {1.001, r.v1}, {0.999, r.v1}});
    QmgDomain out;
    ASSERT_EQ(QmTrimmingTools::ComputeDomainOnBlendSurface(*f.context, *f.face, out), 7u);
    // The spine estimate from the uv boxes narrows the first range.
    EXPECT_NEAR(out.m_min.m_dX, 0.999, 1e-12);
    EXPECT_NEAR(out.m_max.m_dX, 1.001, 1e-12);
    EXPECT_NEAR(out.m_min.m_dY, std::fmin(r.v0, before.m_min.m_dY), 1e-12);
    EXPECT_NEAR(out.m_max.m_dY, std::fmax(r.v1, before.m_max.m_dY), 1e-12);
    const QmgDomain after = blend->GetDomain();
    EXPECT_NEAR(after.m_min.m_dY, r.s0, 1e-12);
    EXPECT_NEAR(after.m_max.m_dY, r.s1, 1e-12);
  }
}

TEST(QmComputeDomainOnBlendSurface, AFaceOnAnotherSurfaceIsRefusedWithTheEmptyDomain) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(Frame(), &plane), 0u);
  SquareFace f(plane, SquareAt(0.0, 0.0, 1.0));
  QmgDomain out(0, 0, 1, 1);
  EXPECT_EQ(QmTrimmingTools::ComputeDomainOnBlendSurface(*f.context, *f.face, out), 200u);
  EXPECT_TRUE(out.IsEmpty());
}

// On the unit cylinder about z (u the angle, v the height) over heights
// [0, 1]: a point beyond the range widens it to its height, one within
// the tolerance of the range's end does not, nor does one over a range
// whose iso segment is degenerate.
TEST(QmComputeDomainOnBlendSurface, APointBeyondTheRangeAcrossWidensItUnlessItIsWithinReach) {
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(Frame(), 1.0, &cylinder), 0u);
  struct Row {
    const char* name;
    QmgVector3d point;
    QmgDomain domain;
    double v0, v1;  // the range after
  };
  const Row rows[] = {
      {"above", {1, 0, 1.3}, {0, 0, kPi, 1}, 0.0, 1.3},
      {"below", {0, 1, -0.2}, {0, 0, kPi, 1}, -0.2, 1.0},
      {"inside", {1, 0, 0.5}, {0, 0, kPi, 1}, 0.0, 1.0},
      {"within the tolerance of the end", {1, 0, 1.0 + 1e-7}, {0, 0, kPi, 1}, 0.0, 1.0},
      {"over a degenerate range", {1, 0, 1.3}, {0, 0.5, kPi, 0.5 + 1e-8}, 0.5, 0.5 + 1e-8},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    QmgDomain domain = r.domain;
    QmTrimmingTools::ExtendDomainByProjectedPoint(*cylinder, r.point, 1e-6, domain);
    EXPECT_NEAR(domain.m_min.m_dY, r.v0, 1e-9);
    EXPECT_NEAR(domain.m_max.m_dY, r.v1, 1e-9);
    EXPECT_EQ(domain.m_min.m_dX, r.domain.m_min.m_dX);
    EXPECT_EQ(domain.m_max.m_dX, r.domain.m_max.m_dX);
  }
}
