/*
 * Checks that polygonal faces, with and without normal indexes, split into triangles that cover
 * the face once and turn the right way, and that bad faces give a status instead. Loops written as
 * xy pairs are lifted onto a tilted plane, stored in a point pool and named in the face by index.
 * The face is triangulated, and the result is read back from the pool and compared with figures
 * taken from the loops alone. Templates run the same checks on both face types, so index layout
 * and pool order have to stay in step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "RandomHoledFaces.h"
#include "core/QmCstPtr.h"
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPolyFace.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmTriangleEntityGeometry.h"

namespace {

using P2 = std::pair<double, double>;
using Loop = std::vector<P2>;

// A pool of the loops' points, in the plane z = 0.5 x + 2 (tilted, so the
// plane frame matters), and a face whose loops name them in order.
struct FaceCase {
  std::string name;
  std::vector<Loop> loops;
  double area;  // of the outer loop minus the holes, measured in 3D
};

// x and y pass through unchanged and only z is added, so MeasureCover can later drop z and compare
// triangles with the loops directly.
QmgVector3d Lift(const P2& p) { return QmgVector3d(p.first, p.second, 0.5 * p.first + 2.0); }
// The slope of 0.5 stretches areas by sqrt(1 + 0.5 * 0.5). The areas in the case tables are xy
// areas, so a 2 by 2 square is listed as 4.0 and expected in space as about 4.472.
const double kTilt = std::sqrt(1.25);  // area scale of the tilted plane

// Points are added loop by loop, and repeated places are added again. FillLoops counts in the same
// order, so skipping duplicates here would shift every later index.
QmCstPtr<QmPoolOfPoints> PoolOf(const std::vector<Loop>& loops) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  for (const Loop& l : loops)
    for (const P2& p : l) pool->AddPoint(Lift(p));
  return pool;
}

// Declared without a body: each face type needs its own specialization, because the two store
// different loop entries.
template <class F>
void FillLoops(F& face, const std::vector<Loop>& loops);

// The second number of the pair is a fixed mark. These tests add no normals to the pool;
// StoredNormalDecidesTheTurn checks that the 7 comes out again on each triangle corner.
template <>
void FillLoops(QmPolyFace& face, const std::vector<Loop>& loops) {
  // Indexes step by 3, one per coordinate, and run on across loops instead of restarting. A square
  // with a square hole gets 0, 3, 6, 9 for the outer loop and 12, 15, 18, 21 for the hole.
  int32_t next = 0;
  face.m_aLoops.Resize(static_cast<uint32_t>(loops.size()));
  for (size_t l = 0; l < loops.size(); ++l)
    for (size_t k = 0; k < loops[l].size(); ++k, next += 3) face.m_aLoops[l].Append(QmPolyFaceIndexPair{next, 7});
}

template <>
void FillLoops(QmPolyFaceNoNormal& face, const std::vector<Loop>& loops) {
  int32_t next = 0;
  face.m_aLoops.Resize(static_cast<uint32_t>(loops.size()));
  for (size_t l = 0; l < loops.size(); ++l)
    for (size_t k = 0; k < loops[l].size(); ++k, next += 3) face.m_aLoops[l].Append(next);
}

// These two overloads hide the different triangle layouts, so the measuring templates below work
// for both face types.
int32_t PointOf(const QmPolyBrepTriangle& t, int k) { return t.m_aVertices[k].m_iFirst; }
int32_t PointOf(const QmPolyBrepTriangleNoNormal& t, int k) { return t.m_aiPoints[k]; }

// The triangles' total area, and whether every one of them turns the way
// of the outer loop (none flipped, none degenerate).
template <class List>
double MeasureArea(const List& triangles, const QmPoolOfPoints& pool, const QmgVector3d& turn, bool& allAgree) {
  // Areas are summed without sign, so a flipped or overlapping triangle adds to the total and
  // cannot cancel another. An empty list gives 0 with allAgree still true, so callers need the
  // area check as well as the flag.
  double area = 0.0;
  allAgree = true;
  for (uint32_t t = 0; t < triangles.GetCount(); ++t) {
    const QmgVector3d a = qmpoly::PointAt(pool, PointOf(triangles[t], 0));
    const QmgVector3d c = (qmpoly::PointAt(pool, PointOf(triangles[t], 1)) - a)
                              .Cross(qmpoly::PointAt(pool, PointOf(triangles[t], 2)) - a);
    area += 0.5 * std::sqrt(c.SquaredLength());
    // Written as a negated comparison so that a zero cross product and a NaN both count as
    // disagreement.
    if (!(c.Dot(turn) > 0.0)) allAgree = false;
  }
  return area;
}

// The turn of the outer loop as given (its Newell normal direction).
QmgVector3d OuterTurn(const Loop& outer) {
  // s is twice the signed xy area: the square (0,0), (2,0), (2,2), (0,2) gives 0 + 4 + 4 + 0 = 8,
  // and the reverse order gives -8. Repeated vertices add nothing. Only the direction of the
  // result matters to MeasureArea, so it is not normalized.
  double s = 0.0;
  for (size_t i = 0; i < outer.size(); ++i) {
    const P2& a = outer[i];
    const P2& b = outer[(i + 1) % outer.size()];
    s += a.first * b.second - b.first * a.second;
  }
  const QmgVector3d up(-0.5, 0.0, 1.0);  // the tilted plane's normal
  return s > 0.0 ? up : up * -1.0;
}

const std::vector<FaceCase>& Cases() {
  // Built once and shared by reference. The areas follow from the shapes: the comb is 5 * 3 minus
  // two notches of 1 * 2, so 11. Both hole windings appear: (1,1), (3,1), (3,3), (1,3) turns like
  // the outer loop, (1,1), (1,3), (3,3), (3,1) turns against it, and both leave 16 - 4 = 12.
  static const std::vector<FaceCase> cases = {
      {"convex square", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, 4.0},
      {"clockwise square", {{{0, 0}, {0, 2}, {2, 2}, {2, 0}}}, 4.0},
      {"concave L", {{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}}, 5.0},
      {"comb", {{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
       11.0},
      {"square with hole", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}}, 12.0},
      {"hole wound the same way",
       {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}},
       12.0},
      {"two holes",
       {{{0, 0}, {6, 0}, {6, 3}, {0, 3}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, {{4, 1}, {5, 1}, {5, 2}, {4, 2}}},
       16.0},
      {"collinear points on the edges", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {0, 2}, {0, 1}}}, 6.0},
      {"repeated points", {{{0, 0}, {0, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}, {0, 0}}}, 4.0},
      {"closing vertex repeated", {{{0, 0}, {2, 0}, {1, 2}, {0, 0}}}, 2.0},
  };
  return cases;
}

// A failed ASSERT leaves only this helper, so the calling loop still goes on to the next case.
template <class F>
void CheckCase(const FaceCase& c) {
  SCOPED_TRACE(c.name);
  QmCstPtr<QmPoolOfPoints> pool = PoolOf(c.loops);
  F face;
  FillLoops(face, c.loops);
  typename F::TriangleList out;
  ASSERT_EQ(face.TriangulateAndCache(pool.Get(), 2, true, out), 0u);
  ASSERT_TRUE(face.m_pTriangulation);
  bool agree = false;
  // The tolerance can be this tight because the case coordinates are small whole numbers and their
  // z values multiples of 0.5, which floats hold exactly.
  EXPECT_NEAR(MeasureArea(out, *pool, OuterTurn(c.loops[0]), agree), c.area * kTilt, 1e-9);
  EXPECT_TRUE(agree);
  // The kept triangulation is served again, and never recomputed.
  typename F::TriangleList again;
  // Here 0xFFFFFFFF does not mean a bad face: a triangulation is already kept, and the list stays
  // empty. Triangulate is the call that hands out the kept triangles.
  EXPECT_EQ(face.TriangulateAndCache(pool.Get(), 2, true, again), 0xFFFFFFFFu);
  EXPECT_EQ(again.GetCount(), 0u);
  ASSERT_EQ(face.Triangulate(pool.Get(), again), 0u);
  EXPECT_EQ(again.GetCount(), out.GetCount());
}

TEST(QmPolyFaceTriangulation, PreservesAreaAndOrientation) {
  for (const FaceCase& c : Cases()) {
    CheckCase<QmPolyFace>(c);
    CheckCase<QmPolyFaceNoNormal>(c);
  }
}

using holedfaces::InsideLoops;

// Samples of the loops' box on an offset grid: how many lie inside the face
// but under no triangle or under two, and how many outside under one.
struct Cover {
  int uncovered = 0, twice = 0, outside = 0;
};

// Tests each sample against every triangle, so the cost is grid * grid * triangles. InsideLoops
// judges the sample from the loops alone, which keeps the expected answer independent of the
// triangulation.
template <class List>
Cover MeasureCover(const std::vector<Loop>& loops, const List& triangles, const QmPoolOfPoints& pool, int grid) {
  // The limits start reversed, so the first point replaces all of them.
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (const Loop& l : loops)
    for (const P2& p : l) {
      lo[0] = std::min(lo[0], p.first), hi[0] = std::max(hi[0], p.first);
      lo[1] = std::min(lo[1], p.second), hi[1] = std::max(hi[1], p.second);
    }
  std::vector<std::array<P2, 3>> flat;
  for (uint32_t t = 0; t < triangles.GetCount(); ++t) {
    std::array<P2, 3> c;
    for (int k = 0; k < 3; ++k) {
      const QmgVector3d p = qmpoly::PointAt(pool, PointOf(triangles[t], k));
      c[k] = {p.m_dX, p.m_dY};
    }
    flat.push_back(c);
  }
  // Positive when (x, y) lies to the left of the line from a to b, negative to the right, zero on
  // it.
  auto side = [](const P2& a, const P2& b, double x, double y) {
    return (b.first - a.first) * (y - a.second) - (b.second - a.second) * (x - a.first);
  };
  Cover cover;
  for (int i = 0; i < grid; ++i)
    for (int j = 0; j < grid; ++j) {
      // The small extra offsets differ in x and y to keep samples off edges at round coordinates
      // and off diagonals. On a box from 0 to 4 with grid 160 the first sample is near (0.01281,
      // 0.01309), not on the line x = y.
      const double x = lo[0] + (hi[0] - lo[0]) * (i + 0.5 + 0.0123456) / grid;
      const double y = lo[1] + (hi[1] - lo[1]) * (j + 0.5 + 0.0234567) / grid;
      int count = 0;
      for (const auto& c : flat) {
        const double s0 = side(c[0], c[1], x, y), s1 = side(c[1], c[2], x, y), s2 = side(c[2], c[0], x, y);
        // Either winding counts, since orientation is checked in MeasureArea. The strict signs
        // mean a sample exactly on an edge belongs to neither neighbour, which would show as
        // uncovered; the offsets above are there to avoid that.
        if ((s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0)) ++count;
      }
      if (InsideLoops(loops, x, y)) {
        if (count == 0) ++cover.uncovered;
        if (count > 1) ++cover.twice;
      } else if (count > 0) {
        ++cover.outside;
      }
    }
  return cover;
}

// Loops given by points; with shared, a place met again takes the point
// index it had (loops that touch name one point), else every vertex has a
// point of its own.
struct TouchingCase {
  std::string name;
  std::vector<Loop> loops;
  double area;
  bool shared;
};

// For a hole starting at the outer corner (0,0) of a square, shared gives the hole indexes 0, 12,
// 15, while separate points give 12, 15, 18. The triangulation has to cope with both, as touching
// loops can be recognized by index in the first case and only by position in the second.
template <class F>
void FillTouching(F& face, QmPoolOfPoints& pool, const TouchingCase& c) {
  std::vector<std::pair<P2, int32_t>> known;
  face.m_aLoops.Resize(static_cast<uint32_t>(c.loops.size()));
  for (size_t l = 0; l < c.loops.size(); ++l)
    for (const P2& p : c.loops[l]) {
      int32_t index = -1;
      // Places match by exact equality of doubles, which works because touching loops repeat the
      // same literals.
      if (c.shared)
        for (const auto& k : known)
          if (k.first == p) index = k.second;
      if (index < 0) {
        // Taken before AddPoint: the count of points so far, times 3, is where the new point
        // begins.
        index = static_cast<int32_t>(3 * pool.GetNumberOfPoints());
        pool.AddPoint(Lift(p));
        known.push_back({p, index});
      }
      // The branch has to be chosen at compile time, as each Append accepts only its own face
      // type's entry.
      if constexpr (std::is_same_v<F, QmPolyFace>)
        face.m_aLoops[l].Append(QmPolyFaceIndexPair{index, 7});
      else
        face.m_aLoops[l].Append(index);
    }
}

template <class F>
void CheckCoveredOnce(const TouchingCase& c, int grid) {
  SCOPED_TRACE(c.name + (c.shared ? " (shared points)" : " (points of their own)"));
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  F face;
  FillTouching(face, *pool, c);
  typename F::TriangleList out;
  ASSERT_EQ(face.TriangulateAndCache(pool.Get(), 2, true, out), 0u);
  bool agree = false;
  // The pool holds floats: the areas agree to their rounding.
  EXPECT_NEAR(MeasureArea(out, *pool, OuterTurn(c.loops[0]), agree), c.area * kTilt, 1e-6 * (1.0 + c.area));
  EXPECT_TRUE(agree);
  const Cover cover = MeasureCover(c.loops, out, *pool, grid);
  EXPECT_EQ(cover.uncovered, 0);
  EXPECT_EQ(cover.twice, 0);
  EXPECT_EQ(cover.outside, 0);
}

TEST(QmPolyFaceTriangulation, FacesWithTouchingLoopsAreCoveredExactlyOnce) {
  const Loop square4 = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  // Areas are the outer loop minus the holes: the corner triangle (0,0), (2,1), (1,2) has area
  // 1.5, leaving 14.5. Spikes and slits run out and back along the same line and so take nothing
  // away. In the last case a line going right from the hole tip (3,5) along y = 5 runs into the
  // other hole's edge at x = 5 before it could reach the outer loop.
  const std::vector<TouchingCase> cases = {
      {"hole at a corner of the outer loop", {square4, {{0, 0}, {2, 1}, {1, 2}}}, 14.5, true},
      {"hole at a corner of the outer loop", {square4, {{0, 0}, {2, 1}, {1, 2}}}, 14.5, false},
      {"hole touching an outer edge", {square4, {{2, 0}, {3, 1}, {1, 1}}}, 15.0, false},
      {"two holes sharing an edge",
       {{{0, 0}, {6, 0}, {6, 4}, {0, 4}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, {{3, 1}, {5, 1}, {5, 3}, {3, 3}}},
       16.0,
       true},
      {"two holes sharing an edge",
       {{{0, 0}, {6, 0}, {6, 4}, {0, 4}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, {{3, 1}, {5, 1}, {5, 3}, {3, 3}}},
       16.0,
       false},
      {"two holes sharing part of an edge",
       {{{0, 0}, {6, 0}, {6, 4}, {0, 4}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, {{3, 2}, {5, 2}, {5, 3.5}, {3, 3.5}}},
       24.0 - 4.0 - 3.0,
       false},
      {"two holes touching at a corner", {square4, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, {{2, 2}, {3, 2}, {3, 3}, {2, 3}}},
       14.0,
       true},
      {"zero-width spike out of the square", {{{0, 0}, {4, 0}, {4, 2}, {6, 2}, {4, 2}, {4, 4}, {0, 4}}}, 16.0, true},
      {"zero-width spike into the square", {{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {2, 4}, {0, 4}}}, 16.0, false},
      {"slit to a hole (keyhole)",
       {{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 3}, {3, 3}, {3, 1}, {1, 1}, {1, 3}, {2, 3}, {2, 4}, {0, 4}}},
       12.0,
       true},
      {"second hole's bridge line meets the first",
       {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{6, 5}, {5, 5.5}, {5, 4.5}}, {{3, 5}, {2, 5.4}, {2, 4.6}}},
       100.0 - 0.5 - 0.4,
       false},
  };
  for (const TouchingCase& c : cases) {
    CheckCoveredOnce<QmPolyFace>(c, 160);
    CheckCoveredOnce<QmPolyFaceNoNormal>(c, 160);
  }
}

TEST(QmPolyFaceTriangulation, RandomFacesWithHolesAreCoveredExactlyOnce) {
  // Star-shaped outer loops (radius 6 to 10 round the origin) with up to
  // three small triangles as holes, within radius 5 and apart from each
  // other: every face is valid.
  std::mt19937 random(20261229u);
  for (int f = 0; f < 300; ++f) {
    TouchingCase c{"random face " + std::to_string(f), {}, 0.0, false};
    // The call also has to supply c.area, which starts at 0.0 and is the expected area in the
    // check that follows.
    c.loops = holedfaces::RandomHoledFace(random, holedfaces::FaceShape{}, c.area);
    CheckCoveredOnce<QmPolyFaceNoNormal>(c, 48);
    // The type with normal indexes runs on every tenth face only, 30 of the 300, to limit the time
    // spent.
    if (f % 10 == 0) CheckCoveredOnce<QmPolyFace>(c, 48);
  }
}

TEST(QmPolyFaceTriangulation, SelfCrossingFacesGiveAStatus) {
  // Each shape has edges that really cross, not just touch: the bow tie's diagonals meet at (2,2),
  // and the last hole spans x = 3 to 5 across the outer edge x = 4. The area of 0.0 is a filler
  // that this test does not read.
  const std::vector<TouchingCase> cases = {
      {"bow tie", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}, 0.0, false},
      {"figure eight", {{{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {3, 4}, {3, 1}, {0, 1}}}, 0.0, false},
      {"pentagram",
       {{{0, 10}, {5.9, -8.1}, {-9.5, 3.1}, {9.5, 3.1}, {-5.9, -8.1}}},
       0.0,
       false},
      {"hole cutting through the outer loop", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{3, 1}, {5, 1}, {5, 3}, {3, 3}}},
       0.0,
       false},
  };
  for (const TouchingCase& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
    QmPolyFace face;
    FillTouching(face, *pool, c);
    QmPolyFace::TriangleList out;
    EXPECT_EQ(face.TriangulateAndCache(pool.Get(), 2, true, out), 0xFFFFFFFFu);
    // An already kept triangulation gives the same status, so this check shows that the face was
    // refused and that nothing was stored.
    EXPECT_FALSE(face.m_pTriangulation);
    EXPECT_EQ(out.GetCount(), 0u);
    QmPolyFaceNoNormal other;
    QmCstPtr<QmPoolOfPoints> otherPool(new QmPoolOfPoints);
    FillTouching(other, *otherPool, c);
    QmPolyFaceNoNormal::TriangleList none;
    EXPECT_EQ(other.TriangulateAndCache(otherPool.Get(), 2, true, none), 0xFFFFFFFFu);
    EXPECT_EQ(none.GetCount(), 0u);
  }
}

TEST(QmPolyFaceTriangulation, LargeFacesStayFast) {
  // A 20,000-gon and a star of 4,000 spikes (every other vertex reflex),
  // with a hole: exact areas by the shoelace sum of the loops.
  const auto shoelace = holedfaces::LoopArea;
  Loop circle, star, hole;
  for (int i = 0; i < 20000; ++i) circle.push_back({std::cos(i * 2 * M_PI / 20000), std::sin(i * 2 * M_PI / 20000)});
  for (int i = 0; i < 4000; ++i) {
    // Even steps are tips at radius 10 and odd steps notches at radius 9, so 4,000 vertices make
    // 2,000 tips. The hole of radius 1 lies well inside the notches.
    const double r = i % 2 == 0 ? 10.0 : 9.0;
    star.push_back({r * std::cos(i * 2 * M_PI / 4000), r * std::sin(i * 2 * M_PI / 4000)});
  }
  for (int i = 0; i < 100; ++i) hole.push_back({std::cos(i * 2 * M_PI / 100), std::sin(i * 2 * M_PI / 100)});
  // A star of 20,000 vertices and a comb of 300 teeth: every other vertex
  // reflex.
  Loop bigStar, comb;
  const int kTeeth = 300, kSpikes = 20000;
  for (int i = 0; i < kSpikes; ++i) {
    const double r = i % 2 == 0 ? 10.0 : 9.0;
    bigStar.push_back({r * std::cos(i * 2 * M_PI / kSpikes), r * std::sin(i * 2 * M_PI / kSpikes)});
  }
  comb.push_back({0, -1});
  comb.push_back({kTeeth, -1});
  // Teeth are added from right to left, i from 299 down to 0, because the base was drawn left to
  // right; this keeps the loop counterclockwise and free of crossings. Tooth i rises from i + 0.25
  // and i + 0.75 at y = 0 to a tip at (i + 0.5, 3).
  for (int i = kTeeth; i-- > 0;) {
    comb.push_back({i + 0.75, 0});
    comb.push_back({i + 0.5, 3});
    comb.push_back({i + 0.25, 0});
  }
  const FaceCase cases[] = {{"circle", {circle}, shoelace(circle)},
                            {"star with a hole", {star, hole}, shoelace(star) - shoelace(hole)},
                            {"star of 20,000 vertices", {bigStar}, shoelace(bigStar)},
                            {"comb of 300 teeth", {comb}, shoelace(comb)}};
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmPoolOfPoints> pool = PoolOf(c.loops);
    QmPolyFaceNoNormal face;
    FillLoops(face, c.loops);
    QmPolyFaceNoNormal::TriangleList out;
    ASSERT_EQ(face.TriangulateAndCache(pool.Get(), 2, true, out), 0u);
    bool agree = false;
    // The tolerance is relative to the area, since the pool rounds these coordinates to floats and
    // the cases differ widely in size.
    EXPECT_NEAR(MeasureArea(out, *pool, OuterTurn(c.loops[0]), agree), c.area * kTilt, 1e-6 * c.area);
    EXPECT_TRUE(agree);
  }
}

TEST(QmPolyFaceTriangulation, StoredNormalDecidesTheTurn) {
  const std::vector<Loop> loops = {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}};
  QmCstPtr<QmPoolOfPoints> pool = PoolOf(loops);
  QmPolyFace face;
  FillLoops(face, loops);
  // The counterclockwise loop alone would turn towards (-0.5, 0, 1). The stored normal is the
  // exact opposite, so the triangles must come out reversed.
  face.m_afNormal[0] = 0.5f, face.m_afNormal[2] = -1.0f;  // against the winding
  QmPolyFace::TriangleList out;
  ASSERT_EQ(face.TriangulateAndCache(pool.Get(), 2, true, out), 0u);
  bool agree = false;
  // Called for the flag alone; the returned area is not needed here.
  MeasureArea(out, *pool, QmgVector3d(0.5, 0.0, -1.0), agree);
  EXPECT_TRUE(agree);
  // The normal indexes travel with the points.
  for (uint32_t t = 0; t < out.GetCount(); ++t)
    for (const auto& v : out[t].m_aVertices) EXPECT_EQ(v.m_iSecond, 7);
}

TEST(QmPolyFaceTriangulation, UntriangulableFacesGiveTheirStatus) {
  struct Bad {
    std::string name;
    std::vector<Loop> loops;
    uint32_t status;
  };
  // These faces have valid indexes but enclose no area, which gives 0xFFFFFFFF, unlike the 200 for
  // unusable indexes. The repeated point still makes four separate pool entries, so the
  // coincidence shows only in the coordinates.
  const std::vector<Bad> bad = {
      {"all collinear", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, 0xFFFFFFFFu},
      {"two vertices", {{{0, 0}, {1, 0}}}, 0xFFFFFFFFu},
      {"no loop", {}, 0xFFFFFFFFu},
      {"outer loop of one point repeated", {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}}, 0xFFFFFFFFu},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    QmCstPtr<QmPoolOfPoints> pool = PoolOf(b.loops);
    // The case without loops leaves the pool empty. One point is added so that the missing loop is
    // what gets tested, not an empty pool.
    if (pool->GetNumberOfPoints() == 0) pool->AddPoint(0.0f, 0.0f, 0.0f);
    QmPolyFaceNoNormal face;
    FillLoops(face, b.loops);
    QmPolyFaceNoNormal::TriangleList out;
    EXPECT_EQ(face.TriangulateAndCache(pool.Get(), 2, true, out), b.status);
    EXPECT_FALSE(face.m_pTriangulation);
    EXPECT_EQ(out.GetCount(), 0u);
  }
}

TEST(QmPolyFaceTriangulation, BadIndexesAndMissingPoolGive200) {
  const std::vector<Loop> loops = {{{0, 0}, {2, 0}, {2, 2}}};
  QmCstPtr<QmPoolOfPoints> pool = PoolOf(loops);
  // With three points the valid indexes are 0, 3 and 6. Of these, 9 is just past the end, 7 is
  // within the coordinates but not at the start of a point, -3 is negative, and 0x7FFFFFFF would
  // overflow int32_t if 2 were added to reach z.
  const int32_t bad[] = {9, 7, -3, 0x7FFFFFFF, 1 << 30};
  for (const int32_t index : bad) {
    SCOPED_TRACE(index);
    QmPolyFaceNoNormal face;
    FillLoops(face, loops);
    face.m_aLoops[0][1] = index;
    QmPolyFaceNoNormal::TriangleList out;
    EXPECT_EQ(face.TriangulateAndCache(pool.Get(), 2, true, out), 200u);
    // The bounding box and the normal read the same loops, so they must refuse the index with the
    // same status as the triangulation.
    QmgBox box;
    EXPECT_EQ(face.ComputeBoundingBox(*pool, box, nullptr), 200u);
    EXPECT_EQ(face.ComputeNormal(*pool), 200u);
  }
  QmPolyFace face;
  FillLoops(face, loops);
  QmPolyFace::TriangleList out;
  EXPECT_EQ(face.TriangulateAndCache(nullptr, 2, true, out), 200u);
}

TEST(QmPolyFaceNormal, NoNormalFaceUsesLoopZero) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  for (const QmgVector3d& p : {QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0),
                               QmgVector3d(2, 0, 0)})
    pool->AddPoint(p);
  QmPolyFaceNoNormal face;
  face.m_aLoops.Resize(1);
  // Indexes 0, 3 and 6 name (0,0,0), (1,0,0) and (0,1,0), a counterclockwise corner whose normal
  // is +z. Replacing 6 by 9 below names (2,0,0) instead, which puts all three on the x axis.
  for (int p : {0, 3, 6}) face.m_aLoops[0].Append(p);
  ASSERT_EQ(face.ComputeNormal(*pool), 0u);
  EXPECT_FLOAT_EQ(face.m_afNormal[2], 1.0f);
  // A collinear loop keeps the stored normal and answers 0xFFFFFFFF.
  face.m_aLoops[0][2] = 9;
  EXPECT_EQ(face.ComputeNormal(*pool), 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(face.m_afNormal[2], 1.0f);
}

TEST(QmPolyBrepDataTriangulation, OnlyFlaggedPolyFacesAndTheServiceIsRegistered) {
  const std::vector<Loop> loops = {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}};
  // One pool serves both faces: each FillLoops call starts again at index 0, so they name the same
  // four points.
  QmCstPtr<QmPoolOfPoints> pool = PoolOf(loops);
  QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(pool.Get(), 0.001));
  QmPolyFace face;
  FillLoops(face, loops);
  data->m_aPolyFaces.Append(face);
  QmPolyFaceNoNormal faceNoNormal;
  FillLoops(faceNoNormal, loops);
  data->m_aPolyFacesNoNormal.Append(faceNoNormal);
  // Flags not updated yet: nothing is triangulated.
  ASSERT_EQ(data->TriangulatePolyFaces(pool.Get()), 0u);
  EXPECT_FALSE(data->m_aPolyFaces[0].m_pTriangulation);
  data->UpdateEntityFlags();
  auto* triangulate = RepresentationItemServices().triangulatePolyBrepData;
  // An assertion that stops the test, because the next step calls through this pointer.
  ASSERT_NE(triangulate, nullptr);
  EXPECT_EQ(triangulate(*data), 0u);
  ASSERT_TRUE(data->m_aPolyFaces[0].m_pTriangulation);
  ASSERT_TRUE(data->m_aPolyFacesNoNormal[0].m_pTriangulation);
  // A simple polygon of n vertices splits into n - 2 triangles, so the square gives 2.
  EXPECT_EQ(data->m_aPolyFaces[0].m_pTriangulation->m_aTriangles.GetCount(), 2u);
  // A missing pool is reported even though both faces already keep their triangles.
  EXPECT_EQ(data->TriangulatePolyFaces(nullptr), 200u);
}

}  // namespace
