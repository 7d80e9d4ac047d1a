// Cut face triangles: the output covers the face triangle exactly, keeps
// the cut segments as edges and reuses the pool's points.
#include "tessellation/delaunay2/TriangulateBooleanPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmPoolOfPointsFastFind.h"

namespace {

struct Cut {
  const char* name;
  std::vector<QmgVector3d> outline;
  uint32_t corners[3];
  std::vector<QmgVector3d> segments;
};

QmTArray<QmgVector3d> ToArray(const std::vector<QmgVector3d>& v) {
  QmTArray<QmgVector3d> a;
  for (const QmgVector3d& p : v) a.Append(p);
  return a;
}

QmgVector3d At(QmPoolOfPoints* pool, uint32_t i) {
  const float* f = pool->GetPointData(i);
  return {f[0], f[1], f[2]};
}

// Twice the signed area of the triangle seen along +z.
double Area2(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c) {
  return (b.m_dX - a.m_dX) * (c.m_dY - a.m_dY) - (b.m_dY - a.m_dY) * (c.m_dX - a.m_dX);
}

// The segment is the union of output edges lying on it.
bool SegmentCovered(QmPoolOfPoints* pool, const QmTArray<QmFaceTriangle>& out, QmgVector3d a, QmgVector3d b,
                    double tol) {
  const QmgVector3d d = b - a;
  const double len2 = d.SquaredLength();
  std::vector<std::pair<double, double>> pieces;
  for (uint32_t t = 0; t < out.GetCount(); ++t) {
    for (int e = 0; e < 3; ++e) {
      const QmgVector3d p = At(pool, out[t].m_aVertices[e].m_uiPoint);
      const QmgVector3d q = At(pool, out[t].m_aVertices[(e + 1) % 3].m_uiPoint);
      auto param = [&](const QmgVector3d& x, double& s) {
        s = (x - a).Dot(d) / len2;
        return (x - a - d * s).SquaredLength() < tol * tol;
      };
      double sp, sq;
      if (param(p, sp) && param(q, sq)) pieces.push_back({std::min(sp, sq), std::max(sp, sq)});
    }
  }
  std::sort(pieces.begin(), pieces.end());
  double reach = 0.0;
  for (const auto& piece : pieces)
    if (piece.first <= reach + 1e-6) reach = std::max(reach, piece.second);
  return reach >= 1.0 - 1e-6;
}

TEST(TriangulateBooleanPolygon, CutTrianglesAreCoveredExactlyWithTheirSegments) {
  const double small = 1e-3;
  const std::vector<Cut> cuts = {
      {"one-chord", {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0.5, 0}}, {0, 2, 3},
       {{0.5, 0, 0}, {0, 0.5, 0}}},
      {"crossing-cuts",
       {{0, 0, 0}, {0.3, 0, 0}, {0.7, 0, 0}, {1, 0, 0}, {0.5, 0.5, 0}, {0, 1, 0}, {0, 0.6, 0}, {0, 0.2, 0}},
       {0, 3, 5},
       {{0.3, 0, 0}, {0, 0.6, 0}, {0.7, 0, 0}, {0, 0.2, 0}, {0.5, 0.5, 0}, {0.1, 0.1, 0}}},
      {"inner-segment", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {0, 1, 2}, {{0.5, 0.5, 0}, {2, 1, 0}}},
      {"tiny-triangle",
       {{0, 0, 0}, {small * 0.5, 0, 0}, {small, 0, 0}, {0, small, 0}},
       {0, 2, 3},
       {{small * 0.5, 0, 0}, {small * 0.2, small * 0.3, 0}}},
      {"outline-piece-as-segment", {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 2, 3},
       {{0, 0, 0}, {0.5, 0, 0}, {0.5, 0, 0}, {0.1, 0.5, 0}}},
  };
  const double normal[3] = {0, 0, 1};
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
    QmPoolOfPoints* raw = pool.Get();
    const QmTArray<QmgVector3d> outline = ToArray(c.outline), segments = ToArray(c.segments);
    QmTArray<QmFaceTriangle> out;
    QmTArray<uint32_t> map;
    const double tol = 1e-9;
    ASSERT_EQ(TriangulateBooleanPolygon(&raw, normal, nullptr, c.corners, &tol, outline, segments, out, &map), 0);
    ASSERT_GT(out.GetCount(), 0u);
    double area = 0.0;
    for (uint32_t t = 0; t < out.GetCount(); ++t) {
      const double a = Area2(At(raw, out[t].m_aVertices[0].m_uiPoint), At(raw, out[t].m_aVertices[1].m_uiPoint),
                             At(raw, out[t].m_aVertices[2].m_uiPoint));
      EXPECT_GT(a, 0.0) << "triangle " << t << " not counterclockwise about the normal";
      area += a;
      EXPECT_EQ(out[t].m_aVertices[0].m_uiNormal, 0xFFFFFFFFu);
    }
    const QmgVector3d& a0 = c.outline[c.corners[0]];
    const double faceArea = Area2(a0, c.outline[c.corners[1]], c.outline[c.corners[2]]);
    EXPECT_NEAR(area, faceArea, 1e-6 * faceArea);
    ASSERT_EQ(map.GetCount(), segments.GetCount());
    for (uint32_t k = 0; k + 1 < segments.GetCount(); k += 2)
      EXPECT_TRUE(SegmentCovered(raw, out, segments[k], segments[k + 1], 1e-6 * std::sqrt(faceArea)))
          << "segment " << k / 2;
  }
}

TEST(TriangulateBooleanPolygon, RandomCrossingCutsCoverTheFaceTriangle) {
  // A face triangle in a tilted plane with random cut points on its sides and
  // random cut segments between cut points and interior points.
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const QmgVector3d p0(0.3, -0.2, 1.0), e1(2.0, 0.5, 0.1), e2(-0.4, 1.5, 0.7);
  const QmgVector3d n = e1.Cross(e2);
  const double normal[3] = {n.m_dX, n.m_dY, n.m_dZ};
  auto at = [&](double s, double t) { return p0 + e1 * s + e2 * t; };
  for (int run = 0; run < 40; ++run) {
    SCOPED_TRACE(run);
    std::vector<QmgVector3d> outline{at(0, 0)};
    std::vector<QmgVector3d> sidePoints;
    const int perSide = 1 + run % 3;
    auto side = [&](double s0, double t0, double s1, double t1) {
      std::vector<double> ts;
      for (int k = 0; k < perSide; ++k) ts.push_back(0.05 + 0.9 * unit(rng));
      std::sort(ts.begin(), ts.end());
      for (double t : ts) {
        outline.push_back(at(s0 + t * (s1 - s0), t0 + t * (t1 - t0)));
        sidePoints.push_back(outline.back());
      }
    };
    side(0, 0, 1, 0);
    const uint32_t a1 = uint32_t(outline.size());
    outline.push_back(at(1, 0));
    side(1, 0, 0, 1);
    const uint32_t a2 = uint32_t(outline.size());
    outline.push_back(at(0, 1));
    side(0, 1, 0, 0);
    const uint32_t corners[3] = {0, a1, a2};
    std::vector<QmgVector3d> segs;
    for (int k = 0; k < 4; ++k) {
      double s = unit(rng), t = unit(rng);
      if (s + t > 1) {
        s = 1 - s;
        t = 1 - t;
      }
      segs.push_back(sidePoints[size_t(rng() % sidePoints.size())]);
      segs.push_back(at(s, t));
    }
    QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
    QmPoolOfPoints* raw = pool.Get();
    QmTArray<QmFaceTriangle> out;
    const double tol = 1e-7;
    ASSERT_EQ(TriangulateBooleanPolygon(&raw, normal, nullptr, corners, &tol, ToArray(outline), ToArray(segs), out,
                                        nullptr),
              0);
    double area = 0.0;
    for (uint32_t t = 0; t < out.GetCount(); ++t) {
      const QmgVector3d a = At(raw, out[t].m_aVertices[0].m_uiPoint), b = At(raw, out[t].m_aVertices[1].m_uiPoint),
                        c = At(raw, out[t].m_aVertices[2].m_uiPoint);
      const double signedArea = (b - a).Cross(c - a).Dot(n) / std::sqrt(n.SquaredLength());
      EXPECT_GT(signedArea, -1e-6);
      area += signedArea;
    }
    EXPECT_NEAR(area, std::sqrt(n.SquaredLength()), 1e-4);
  }
}

// Lines of cuts from side to side that do not cross, straight or through
// points inside: the outline's and the lines' points alone, the cuts as
// edges, and every other inner edge locally Delaunay (the fourth point of
// its two triangles off their circle); on every pair of sides, at either
// diagonal, with several lines, one from a corner, lines bent either way
// and through two points, about either normal.
TEST(TriangulateBooleanPolygon, CutLinesGiveTheConstrainedDelaunayPieces) {
  // A point of a line: on side k (from corner k to corner k + 1) at f, or
  // inside (side -1) at corner 0 + s (corner 1 - corner 0) + t (corner 2 -
  // corner 0).
  struct Where {
    int side;
    double f, s, t;
  };
  auto on = [](int side, double f) { return Where{side, f, 0, 0}; };
  auto in = [](double s, double t) { return Where{-1, 0, s, t}; };
  struct Cuts {
    const char* name;
    std::vector<std::vector<Where>> lines;
  };
  // Long lines, whose pieces have many points: an arc of points bulging
  // from side 0 (one piece convex, the other hollowed), and a zigzag from
  // side 0 to side 1 (both pieces with points turned in).
  std::vector<Where> arc = {on(0, 0.2)}, zigzag = {on(0, 0.1)};
  for (int j = 1; j <= 30; ++j) {
    const double angle = 3.141592653589793 * (1.0 - j / 31.0);
    arc.push_back(in(0.5 + 0.3 * std::cos(angle), 0.25 * std::sin(angle)));
  }
  arc.push_back(on(0, 0.8));
  for (int j = 1; j <= 24; ++j) {
    const double f = j / 25.0, side = j % 2 == 0 ? 0.02 : -0.02;
    zigzag.push_back(in(0.1 + 0.4 * f - 0.5 * side, 0.5 * f + 0.4 * side));
  }
  zigzag.push_back(on(1, 0.5));
  const std::vector<Cuts> cases = {
      {"sides 0 and 1 near their corner", {{on(0, 0.9), on(1, 0.1)}}},
      {"sides 0 and 1 far from it", {{on(0, 0.15), on(1, 0.8)}}},
      {"sides 1 and 2 skewed", {{on(1, 0.3), on(2, 0.95)}}},
      {"sides 1 and 2 skewed the other way", {{on(1, 0.9), on(2, 0.2)}}},
      {"sides 2 and 0 near their corner", {{on(2, 0.85), on(0, 0.1)}}},
      {"sides 2 and 0 far from it", {{on(2, 0.1), on(0, 0.7)}}},
      {"two chords across a thin triangle", {{on(1, 0.2), on(2, 0.75)}, {on(1, 0.7), on(2, 0.3)}}},
      {"three chords fanning from side 0",
       {{on(0, 0.3), on(1, 0.4)}, {on(0, 0.6), on(1, 0.2)}, {on(0, 0.3), on(2, 0.5)}}},
      {"a chord from a corner", {{on(0, 0.0), on(1, 0.45)}}},
      {"a line bent towards its corner", {{on(0, 0.5), in(0.3, 0.3), on(2, 0.4)}}},
      {"a line bent away from its corner", {{on(0, 0.3), in(0.15, 0.1), on(2, 0.8)}}},
      {"a line through two points", {{on(0, 0.6), in(0.4, 0.2), in(0.2, 0.45), on(1, 0.7)}}},
      {"a bent line and a chord", {{on(0, 0.2), in(0.35, 0.35), on(1, 0.6)}, {on(1, 0.85), on(2, 0.1)}}},
      {"a line bent deep into the triangle", {{on(1, 0.2), in(0.1, 0.1), on(1, 0.8)}}},
      // Bends that hide points of the pieces from one another: a point
      // inside the circle of a side and the apex so far may be out of sight.
      {"a line folded back to its side", {{on(1, 0.2), in(0.1, 0.1), in(0.5, 0.3), in(0.1, 0.4), on(1, 0.8)}}},
      {"a comb of deep notches",
       {{on(2, 0.9), in(0.1, 0.54), in(0.2, 0.03), in(0.3, 0.42), in(0.4, 0.03), in(0.5, 0.3), in(0.6, 0.03),
         in(0.7, 0.18), in(0.8, 0.03), on(0, 0.9)}}},
      {"a long arc", {arc}},
      {"a long zigzag", {zigzag}},
      {"a long arc and a chord beyond it", {arc, {on(1, 0.5), on(2, 0.5)}}},
  };
  const QmgVector3d corner[3] = {{0.3, -0.2, 1.0}, {2.3, 0.3, 1.1}, {-0.1, 1.3, 1.7}};
  const QmgVector3d n = (corner[1] - corner[0]).Cross(corner[2] - corner[0]);
  const double tol = 1e-7;
  auto at = [&](const Where& w) {
    if (w.side < 0) return corner[0] + (corner[1] - corner[0]) * w.s + (corner[2] - corner[0]) * w.t;
    return corner[w.side] + (corner[(w.side + 1) % 3] - corner[w.side]) * w.f;
  };
  // The points in the triangle's plane, the axes turned with the normal.
  const QmgVector3d e1 = (corner[1] - corner[0]) * (1.0 / std::sqrt((corner[1] - corner[0]).SquaredLength()));
  const QmgVector3d e2 = n.Cross(e1) * (1.0 / std::sqrt(n.SquaredLength()));
  // Positive when d lies inside the circle of the counterclockwise a, b, c.
  auto inCircle = [](const double a[2], const double b[2], const double c[2], const double d[2]) {
    const double m[3][3] = {{a[0] - d[0], a[1] - d[1], 0}, {b[0] - d[0], b[1] - d[1], 0}, {c[0] - d[0], c[1] - d[1], 0}};
    double det = 0.0;
    for (int r = 0; r < 3; ++r) {
      const double* x = m[r];
      const double* y = m[(r + 1) % 3];
      const double* z = m[(r + 2) % 3];
      det += (x[0] * x[0] + x[1] * x[1]) * (y[0] * z[1] - y[1] * z[0]);
    }
    return det;
  };
  for (const double sense : {1.0, -1.0})
    for (const Cuts& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (sense > 0 ? "" : ", the normal turned"));
      const double normal[3] = {sense * n.m_dX, sense * n.m_dY, sense * n.m_dZ};
      // The outline: each corner, then the line ends inside its side in
      // order.
      std::vector<QmgVector3d> outline, segments;
      uint32_t corners[3];
      size_t inner = 0;
      for (int k = 0; k < 3; ++k) {
        corners[k] = uint32_t(outline.size());
        outline.push_back(corner[k]);
        std::vector<double> ends;
        for (const std::vector<Where>& line : c.lines)
          for (const Where& w : {line.front(), line.back()})
            if (w.side == k && w.f > 0.0) ends.push_back(w.f);
        std::sort(ends.begin(), ends.end());
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        for (const double f : ends) outline.push_back(at(on(k, f)));
      }
      for (const std::vector<Where>& line : c.lines) {
        inner += line.size() - 2;
        for (size_t k = 0; k + 1 < line.size(); ++k) {
          segments.push_back(at(line[k]));
          segments.push_back(at(line[k + 1]));
        }
      }
      QmTArray<QmFaceTriangle> once;
      QmCstPtr<QmPoolOfPoints> poolOnce(new QmPoolOfPoints);
      QmPoolOfPoints* rawOnce = poolOnce.Get();
      ASSERT_EQ(TriangulateBooleanPolygon(&rawOnce, normal, nullptr, corners, &tol, ToArray(outline), ToArray(segments),
                                          once, nullptr),
                0);
      ASSERT_EQ(once.GetCount(), outline.size() + 2 * inner - 2);
      EXPECT_EQ(rawOnce->GetNumberOfPoints(), outline.size() + inner);
      // Each inner edge by its points, with the triangles' third points.
      std::map<std::pair<uint32_t, uint32_t>, std::vector<std::array<uint32_t, 3>>> sides;
      for (uint32_t t = 0; t < once.GetCount(); ++t)
        for (int k = 0; k < 3; ++k) {
          const uint32_t a = once[t].m_aVertices[k].m_uiPoint, b = once[t].m_aVertices[(k + 1) % 3].m_uiPoint;
          sides[std::minmax(a, b)].push_back({a, b, once[t].m_aVertices[(k + 2) % 3].m_uiPoint});
        }
      auto plane = [&](uint32_t offset, double uv[2]) {
        const QmgVector3d d = At(rawOnce, offset) - corner[0];
        uv[0] = d.Dot(e1);
        uv[1] = sense * d.Dot(e2);
      };
      auto isChord = [&](const QmgVector3d& p, const QmgVector3d& q) {
        for (size_t k = 0; k + 1 < segments.size(); k += 2)
          if (((p - segments[k]).SquaredLength() < 1e-12 && (q - segments[k + 1]).SquaredLength() < 1e-12) ||
              ((q - segments[k]).SquaredLength() < 1e-12 && (p - segments[k + 1]).SquaredLength() < 1e-12))
            return true;
        return false;
      };
      for (const auto& [edge, around] : sides) {
        if (around.size() != 2 || isChord(At(rawOnce, edge.first), At(rawOnce, edge.second))) continue;
        double a[2], b[2], c[2], d[2];
        plane(around[0][0], a);
        plane(around[0][1], b);
        plane(around[0][2], c);
        plane(around[1][2], d);
        EXPECT_LE(inCircle(a, b, c, d), 1e-12) << "an inner edge not locally Delaunay";
      }
      double area = 0.0;
      for (uint32_t t = 0; t < once.GetCount(); ++t) {
        const QmgVector3d a = At(rawOnce, once[t].m_aVertices[0].m_uiPoint),
                          b = At(rawOnce, once[t].m_aVertices[1].m_uiPoint),
                          d = At(rawOnce, once[t].m_aVertices[2].m_uiPoint);
        const double signedArea = sense * (b - a).Cross(d - a).Dot(n) / std::sqrt(n.SquaredLength());
        EXPECT_GT(signedArea, 0.0) << "piece " << t << " turned against the normal";
        area += signedArea;
      }
      EXPECT_NEAR(area, std::sqrt(n.SquaredLength()), 1e-5);
      for (size_t k = 0; k + 1 < segments.size(); k += 2)
        EXPECT_TRUE(SegmentCovered(rawOnce, once, segments[k], segments[k + 1], 1e-6)) << "segment " << k / 2;
    }
}

TEST(TriangulateBooleanPolygon, SegmentEndsOnTheOutlineReuseItsPoints) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmPoolOfPoints* raw = pool.Get();
  const QmTArray<QmgVector3d> outline = ToArray({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5, 0}});
  // The first end is the outline's corner within the tolerance.
  const QmTArray<QmgVector3d> segments = ToArray({{1, 1e-12, 0}, {0, 0.5, 0}});
  const uint32_t corners[3] = {0, 1, 3};
  const double normal[3] = {0, 0, 1}, tol = 1e-6;
  QmTArray<QmFaceTriangle> out;
  QmTArray<uint32_t> map;
  ASSERT_EQ(TriangulateBooleanPolygon(&raw, normal, nullptr, corners, &tol, outline, segments, out, &map), 0);
  EXPECT_EQ(raw->GetNumberOfPoints(), 5u);  // no new point
  ASSERT_EQ(map.GetCount(), 2u);
  EXPECT_EQ(map[0], 3u);   // the second outline point
  EXPECT_EQ(map[1], 12u);  // the fifth outline point
}

// A long polyline of cuts, each segment given by its two ends and each
// shared end written slightly apart (within the tolerance): every shared
// end takes one pool point, the first segment's, and every link is an
// edge of the output, whether the earlier segment points are few (measured
// one by one) or many (searched through a grid).
TEST(TriangulateBooleanPolygon, ChainedCutsShareTheirEndsAlongALongPolyline) {
  for (const int links : {40, 400}) {
    SCOPED_TRACE(links);
    QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
    QmPoolOfPoints* raw = pool.Get();
    const QmTArray<QmgVector3d> outline = ToArray({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}});
    const uint32_t corners[3] = {0, 1, 2};
    const double normal[3] = {0, 0, 1}, tol = 1e-6;
    std::vector<QmgVector3d> chain;
    for (int i = 0; i <= links; ++i) {
      const double t = double(i) / links;
      chain.emplace_back(0.2 + 2.5 * t, 0.5 + 0.3 * std::sin(40.0 * t), 0);
    }
    std::vector<QmgVector3d> ends;
    for (int i = 0; i < links; ++i) {
      ends.push_back(chain[i] + QmgVector3d(i == 0 ? 0.0 : 3e-7, 0, 0));
      ends.push_back(chain[i + 1]);
    }
    QmTArray<QmFaceTriangle> out;
    QmTArray<uint32_t> map;
    ASSERT_EQ(TriangulateBooleanPolygon(&raw, normal, nullptr, corners, &tol, outline, ToArray(ends), out, &map), 0);
    EXPECT_EQ(raw->GetNumberOfPoints(), 3u + links + 1);
    ASSERT_EQ(map.GetCount(), 2u * links);
    for (int i = 1; i < links; ++i) EXPECT_EQ(map[2 * i], map[2 * i - 1]) << "link " << i;
    std::set<std::pair<uint32_t, uint32_t>> edges;
    for (uint32_t t = 0; t < out.GetCount(); ++t)
      for (int e = 0; e < 3; ++e) {
        const uint32_t a = out[t].m_aVertices[e].m_uiPoint, b = out[t].m_aVertices[(e + 1) % 3].m_uiPoint;
        edges.emplace(std::min(a, b), std::max(a, b));
      }
    for (int i = 0; i < links; ++i) {
      const uint32_t a = map[2 * i], b = map[2 * i + 1];
      EXPECT_EQ(edges.count({std::min(a, b), std::max(a, b)}), 1u) << "link " << i;
    }
    double area = 0.0;
    for (uint32_t t = 0; t < out.GetCount(); ++t)
      area += Area2(At(raw, out[t].m_aVertices[0].m_uiPoint), At(raw, out[t].m_aVertices[1].m_uiPoint),
                    At(raw, out[t].m_aVertices[2].m_uiPoint));
    EXPECT_NEAR(std::fabs(area), 16.0, 1e-3);
  }
}

// A segment point within the tolerance of two earlier ones, which are apart
// by more than it, takes the pool point of the first of them in segment
// order, though it lies nearer the other; so whether the earlier points are
// few (measured one by one) or more (searched along an axis), and in both
// orders of the two.
TEST(TriangulateBooleanPolygon, ASegmentPointTakesTheFirstEarlierPointWithinTheTolerance) {
  const QmTArray<QmgVector3d> outline = ToArray({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}});
  const uint32_t corners[3] = {0, 1, 2};
  const double normal[3] = {0, 0, 1}, tol = 1e-6;
  const QmgVector3d a(1, 1, 0), b(1 + 1.5e-6, 1, 0), c(1 + 0.9e-6, 1, 0);  // c: 0.9e-6 from a, 0.6e-6 from b
  struct Case {
    int padding;  // segments ahead of the three, apart from them
    bool aFirst;
  };
  for (const Case& k : std::vector<Case>{{0, true}, {0, false}, {12, true}, {12, false}, {260, true}, {260, false}}) {
    SCOPED_TRACE(std::to_string(k.padding) + (k.aFirst ? " a first" : " b first"));
    QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
    QmPoolOfPoints* raw = pool.Get();
    std::vector<QmgVector3d> ends;
    for (int i = 0; i < k.padding; ++i) {
      const double x = 0.2 + 0.01 * i;
      ends.emplace_back(x, 0.1, 0);
      ends.emplace_back(x, 0.2, 0);
    }
    const QmgVector3d first = k.aFirst ? a : b, second = k.aFirst ? b : a;
    for (const QmgVector3d& p : {first, second, c}) {
      ends.push_back(p);
      ends.push_back(p + QmgVector3d(0, 0.5, 0));
    }
    QmTArray<QmFaceTriangle> out;
    QmTArray<uint32_t> map;
    TriangulateBooleanPolygon(&raw, normal, nullptr, corners, &tol, outline, ToArray(ends), out, &map);
    ASSERT_EQ(map.GetCount(), ends.size());
    const uint32_t at = 2 * static_cast<uint32_t>(k.padding);
    EXPECT_NE(map[at], map[at + 2]);
    EXPECT_EQ(map[at + 4], map[at]);
  }
}

// Two cut triangles sharing a side, as the splitting gives them (the pool
// of a solid, the corners its points): the cut point on the shared side is
// one pool point for both. Once the pool's points have moved, a cut at the
// old place takes a new point there, not the point that moved away.
TEST(TriangulateBooleanPolygon, ACutPointOnASharedSideIsThePoolPointAtItsPlace) {
  QmCstPtr<QmPoolOfPointsFastFind> pool(new QmPoolOfPointsFastFind);
  QmPoolOfPoints* raw = pool.Get();
  const double tol = 1e-6;
  const QmgVector3d a(1, 1, 0), b(3, 1, 0), c(1, 3, 0), d(3, 3, 0);
  // The cut from side a-b through the shared side b-c to side c-d.
  const QmgVector3d onAB(2, 1, 0), onBC(2, 2, 0), onCD(2, 3, 0);
  // One cut across a triangle (three pieces), its corners the pool's points.
  auto cut = [&](const std::vector<QmgVector3d>& outline, const std::array<uint32_t, 3>& at, const QmgVector3d& first,
                 const QmgVector3d& second, QmTArray<uint32_t>& map) {
    uint32_t points[3];
    for (int k = 0; k < 3; ++k) {
      uint32_t found = 0;
      points[k] = raw->FindPoint(outline[at[k]], tol, found) ? found : raw->AddPoint(outline[at[k]]);
    }
    const QmgVector3d& p = outline[at[0]];
    const double normal[3] = {0, 0, (outline[at[1]] - p).Cross(outline[at[2]] - p).m_dZ};
    QmTArray<QmFaceTriangle> out;
    ASSERT_EQ(TriangulateBooleanPolygon(&raw, normal, nullptr, at.data(), &tol, ToArray(outline),
                                        ToArray({first, second}), out, &map, points),
              0);
    ASSERT_EQ(map.GetCount(), 2u);
    EXPECT_EQ(out.GetCount(), 3u);
    EXPECT_EQ(At(raw, map[0]), first);
    EXPECT_EQ(At(raw, map[1]), second);
  };
  QmTArray<uint32_t> one, two, three;
  cut({a, onAB, b, onBC, c}, {0, 2, 4}, onAB, onBC, one);
  const uint32_t before = raw->GetNumberOfPoints();
  // The second triangle meets the shared side's point first.
  cut({c, onBC, b, d, onCD}, {0, 2, 3}, onBC, onCD, two);
  ASSERT_EQ(two.GetCount(), 2u);
  EXPECT_EQ(two[0], one[1]) << "the shared side's cut point is the first triangle's";
  EXPECT_EQ(raw->GetNumberOfPoints(), before + 2) << "corner d and the point on c-d";
  // Every point moves (none onto the places of the cut): the same cut at
  // the old places takes new points.
  raw->Scale(1.5);
  const uint32_t moved = raw->GetNumberOfPoints();
  cut({a, onAB, b, onBC, c}, {0, 2, 4}, onAB, onBC, three);
  ASSERT_EQ(three.GetCount(), 2u);
  EXPECT_NE(three[1], one[1]);
  EXPECT_EQ(raw->GetNumberOfPoints(), moved + 5) << "three corners and two cut points, all anew";
}

TEST(TriangulateBooleanPolygon, TrivialAndBadInputGiveTheirStatus) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmPoolOfPoints* raw = pool.Get();
  const double normal[3] = {0, 0, 1}, tol = 1e-9;
  const uint32_t corners[3] = {0, 1, 2};
  QmTArray<QmFaceTriangle> out;
  QmFaceTriangle marker;
  out.Append(marker);
  const QmTArray<QmgVector3d> tri = ToArray({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const QmTArray<QmgVector3d> none;
  // No segment: nothing touched.
  EXPECT_EQ(TriangulateBooleanPolygon(&raw, normal, nullptr, corners, &tol, tri, none, out, nullptr), 0);
  EXPECT_EQ(out.GetCount(), 1u);
  const QmTArray<QmgVector3d> seg = ToArray({{0.2, 0.2, 0}, {0.3, 0.3, 0}});
  // The first two outline points coincide.
  const QmTArray<QmgVector3d> doubled = ToArray({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_EQ(TriangulateBooleanPolygon(&raw, normal, nullptr, corners, &tol, doubled, seg, out, nullptr), -1);
  // Bad arguments.
  const uint32_t beyond[3] = {0, 1, 7};
  EXPECT_EQ(TriangulateBooleanPolygon(&raw, normal, nullptr, beyond, &tol, tri, seg, out, nullptr), 20);
  const QmTArray<QmgVector3d> odd = ToArray({{0.2, 0.2, 0}, {0.3, 0.3, 0}, {0.1, 0.1, 0}});
  EXPECT_EQ(TriangulateBooleanPolygon(&raw, normal, nullptr, corners, &tol, tri, odd, out, nullptr), 20);
  QmPoolOfPoints* nullPool = nullptr;
  EXPECT_EQ(TriangulateBooleanPolygon(&nullPool, normal, nullptr, corners, &tol, tri, seg, out, nullptr), 20);
  const double nan = std::nan("");
  const QmTArray<QmgVector3d> nanSeg = ToArray({{nan, 0.2, 0}, {0.3, 0.3, 0}});
  EXPECT_EQ(TriangulateBooleanPolygon(&raw, normal, nullptr, corners, &tol, tri, nanSeg, out, nullptr), 20);
}

TEST(TriangulateBooleanPolygon, CutsBeyondTheFaceTriangleAreRefusedAndTheOutputKept) {
  // The face triangle (0,0)-(1,0)-(0,1), area 0.5: a cut that leaves it,
  // one wholly outside and one beyond a side by more than the tolerance
  // are refused; a cut whose end lies on a side within the tolerance is
  // taken, and its triangles stay within the face.
  const double normal[3] = {0, 0, 1}, tol = 1e-6;
  const uint32_t corners[3] = {0, 1, 2};
  const std::vector<QmgVector3d> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  struct Row {
    const char* name;
    std::vector<QmgVector3d> segments;
    int status;
  };
  const std::vector<Row> rows = {
      {"leaves-the-triangle", {{0.2, 0.2, 0}, {1.5, 1.0, 0}}, 20},
      {"wholly-outside", {{2, 2, 0}, {3, 0.5, 0}, {-1, -1, 0}, {-2, 3, 0}}, 20},
      {"just-beyond-a-side", {{0.2, 0.2, 0}, {0.5, -1e-4, 0}}, 20},
      {"on-a-side-within-tolerance", {{0.2, 0.2, 0}, {0.5, -1e-7, 0}}, 0},
      {"inside", {{0.2, 0.2, 0}, {0.3, 0.5, 0}}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
    QmPoolOfPoints* raw = pool.Get();
    QmTArray<QmFaceTriangle> out;
    out.Append(QmFaceTriangle());
    const int status =
        TriangulateBooleanPolygon(&raw, normal, nullptr, corners, &tol, ToArray(tri), ToArray(row.segments), out, nullptr);
    EXPECT_EQ(status, row.status);
    if (status != 0) {
      EXPECT_EQ(out.GetCount(), 1u);  // untouched
      continue;
    }
    double area2 = 0.0;
    for (uint32_t t = 0; t < out.GetCount(); ++t) {
      QmgVector3d c[3];
      for (int k = 0; k < 3; ++k) {
        c[k] = At(raw, out[t].m_aVertices[k].m_uiPoint);
        EXPECT_GE(c[k].m_dX, -1e-6);
        EXPECT_GE(c[k].m_dY, -1e-6);
        EXPECT_LE(c[k].m_dX + c[k].m_dY, 1.0 + 1e-6);
      }
      area2 += Area2(c[0], c[1], c[2]);
    }
    EXPECT_NEAR(area2, 1.0, 1e-6);
  }
}

TEST(TriangulateBooleanPolygon, DegenerateTrianglesIn3d) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmPoolOfPoints* raw = pool.Get();
  const uint32_t a = raw->AddPoint(0.f, 0.f, 0.f), b = raw->AddPoint(1.f, 0.f, 0.f), c = raw->AddPoint(2.f, 0.f, 0.f),
                 d = raw->AddPoint(0.f, 1.f, 0.f);
  EXPECT_TRUE(IsDegenerateTriangle3d(a, a, b, raw));
  EXPECT_TRUE(IsDegenerateTriangle3d(a, b, c, raw));  // collinear
  EXPECT_FALSE(IsDegenerateTriangle3d(a, b, d, raw));
  EXPECT_FALSE(IsDegenerateTriangle3d(a, b, c, nullptr));
}

}  // namespace
