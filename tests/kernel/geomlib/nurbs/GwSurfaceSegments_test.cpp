// Iso curves, splitting, Bezier patches, clamping and knot clean-up of
// surfaces, measured against the long-double tensor-product reference of
// the source surface.
#include "geomlib/nurbs/GwSurfaceSegments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwSurfaceBlock.h"
#include "GwTestCurves.h"
#include "GwTestSurfaces.h"

using namespace gwtest;

namespace {

// Copies a surface record into vectors owned by the result, so the caller may free the record
// afterwards. Points are gathered row by row through the row pointers, and the counts come from
// last indexes, hence the + 1. Bind then ties the new record to the copied data.
TestSurface FromRecord(const GwSurface& s) {
  TestSurface t;
  t.p = s.p;
  t.q = s.q;
  t.columns = s.net->lastColumn + 1;
  for (uint32_t i = 0; i <= s.net->lastRow; ++i)
    t.points.insert(t.points.end(), s.net->rows[i], s.net->rows[i] + t.columns);
  t.knotsU.assign(s.knotsU->knots, s.knotsU->knots + s.knotsU->m + 1);
  t.knotsV.assign(s.knotsV->knots, s.knotsV->knots + s.knotsV->m + 1);
  t.Bind();
  return t;
}

Real Distance(const std::array<Real, 3>& a, const std::array<Real, 3>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The largest distance between the two surfaces on a grid over the domain
// [u0, u1] x [v0, v1].
Real MaxSurfaceDeviation(const TestSurface& a, const TestSurface& b, Real u0, Real u1, Real v0, Real v1) {
  Real worst = 0;
  // Both surfaces are sampled at the same 13 x 13 parameters, so a changed parametrization counts
  // as a deviation even where the shape is the same.
  for (int i = 0; i <= 12; ++i)
    for (int j = 0; j <= 12; ++j) {
      const Real u = u0 + (u1 - u0) * i / 12, v = v0 + (v1 - v0) * j / 12;
      // At the last grid index the value is taken from side 2, so that a piece ending there is
      // compared through its own last span and not across its end.
      const int su = i == 12 ? 2 : 1, sv = j == 12 ? 2 : 1;
      worst = std::max(worst, Distance(SurfaceReference(a, u, v, su, sv, 0)[0][0], SurfaceReference(b, u, v, su, sv, 0)[0][0]));
    }
  return worst;
}

// The domain of degree d begins at knot d and ends at the knot d places before the last. For d = 2
// and knots 0, 1, 2, 3, 4, 5 that is 2 to 3; in a clamped vector these are the end values
// themselves.
double Start(const std::vector<double>& k, uint32_t d) { return k[d]; }
double End(const std::vector<double>& k, uint32_t d) { return k[k.size() - 1 - d]; }

}  // namespace

TEST(GwSurfaceSegments, IsoCurvesLieOnTheSurface) {
  std::mt19937 random(34118);
  for (uint32_t p = 1; p <= 5; ++p)
    for (uint32_t q = 1; q <= 5; q += 2)
      for (bool rational : {false, true}) {
        TestSurface s = MakeSurface(p, q, rational, true, random);
        const std::string what = "p=" + std::to_string(p) + " q=" + std::to_string(q);
        for (uint16_t direction : {uint16_t{1}, uint16_t{2}}) {
          // Direction 1 fixes v and lets the curve run in u; direction 2 does the reverse. The
          // fixed knots and d belong to the constant parameter, the running knots, e and count to
          // the curve.
          const bool fixedV = direction == 1;
          const std::vector<double>& fixedKnots = fixedV ? s.knotsV : s.knotsU;
          const std::vector<double>& running = fixedV ? s.knotsU : s.knotsV;
          const uint32_t d = fixedV ? q : p, e = fixedV ? p : q;
          const uint32_t count = fixedV ? static_cast<uint32_t>(s.points.size() / s.columns) : s.columns;
          // Both ends of the domain, where the result is a net line, and a parameter 40 percent of
          // the way in.
          std::vector<double> at = {Start(fixedKnots, d), End(fixedKnots, d),
                                    0.6 * Start(fixedKnots, d) + 0.4 * End(fixedKnots, d)};
          for (double t : at) {
            // The caller supplies a curve of the exact size: the last point index, the running
            // degree and the last knot index.
            GwCurve* curve = GwAllocCurve(count - 1, static_cast<uint16_t>(e), static_cast<uint32_t>(running.size() - 1), nullptr);
            ASSERT_EQ(GwExtractIsoCurve(&s.surface, t, direction, curve), 0) << what;
            const TestCurve iso = gwtest::FromRecord(*curve);
            GxFree(curve);
            for (int i = 0; i <= 10; ++i) {
              const Real r = Start(running, e) + (End(running, e) - Start(running, e)) * i / 10;
              const auto onSurface = fixedV ? SurfaceReference(s, r, t, 1, 1, 0)[0][0] : SurfaceReference(s, t, r, 1, 1, 0)[0][0];
              EXPECT_LE(Distance(ReferencePoint(iso, r), onSurface), 1e-12 * 10) << what << " t=" << t;
            }
            // Comparing doubles with == is sound here because t is a copy of one of these very
            // entries.
            if (t == at[0] || t == at[1]) {
              const uint32_t lastRow = static_cast<uint32_t>(s.points.size() / s.columns) - 1;
              // On a clamped surface the boundary curve is the first or last line of the net. The
              // points must match exactly, so they have to be carried over without rounding.
              const uint32_t line = t == at[0] ? 0 : (fixedV ? s.columns - 1 : lastRow);
              for (uint32_t k = 0; k < count; ++k) {
                const GwPoint& expected = fixedV ? s.At(k, line) : s.At(line, k);
                EXPECT_EQ(iso.points[k].x, expected.x) << what;
              }
            }
          }
        }
      }
  // At an interior knot of multiplicity equal to the degree the iso curve is
  // one net line.
  TestSurface s = MakeSurface(2, 2, false, true, random);
  s.knotsU = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
  // Eight knots at degree 2 call for 8 - 2 - 1 = 5 rows. The double knot at 0.5 leaves row 2 as
  // the sole influence there, which is the line expected below.
  s.points.resize(5 * s.columns, GwPoint{1, 2, 3, kGwNonRationalW});
  for (std::size_t i = 0; i < s.points.size(); ++i) s.points[i] = {double(i), double(i % 3), 1.0, kGwNonRationalW};
  s.Bind();
  GwCurve* curve = GwAllocCurve(s.columns - 1, 2, static_cast<uint32_t>(s.knotsV.size() - 1), nullptr);
  ASSERT_EQ(GwExtractIsoCurve(&s.surface, 0.5, 2, curve), 0);
  for (uint32_t j = 0; j < s.columns; ++j) EXPECT_EQ(curve->points->points[j].x, s.At(2, j).x);
  // Neither a direction other than 1 or 2 nor a parameter outside the domain is accepted.
  EXPECT_EQ(GwExtractIsoCurve(&s.surface, 0.5, 3, curve), 1);
  EXPECT_EQ(GwExtractIsoCurve(&s.surface, 2.0, 2, curve), 1);
  GxFree(curve);
}

TEST(GwSurfaceSegments, SplitHalvesAndBezierPatchesFollowTheSurface) {
  std::mt19937 random(3411801);
  for (uint32_t p = 1; p <= 4; ++p)
    for (uint32_t q = 1; q <= 4; ++q) {
      TestSurface s = MakeSurface(p, q, (p + q) % 2 == 1, true, random);
      const std::string what = "p=" + std::to_string(p) + " q=" + std::to_string(q);
      const double u0 = Start(s.knotsU, p), u1 = End(s.knotsU, p), v0 = Start(s.knotsV, q), v1 = End(s.knotsV, q);
      for (uint16_t direction : {uint16_t{1}, uint16_t{2}}) {
        const std::vector<double>& k = direction == 1 ? s.knotsU : s.knotsV;
        const uint32_t d = direction == 1 ? p : q;
        std::vector<double> at = {0.35 * Start(k, d) + 0.65 * End(k, d)};
        // Adds the interior knots, where a split meets existing multiplicity. For d = 2 and knots
        // 0, 0, 0, 0.5, 1, 1, 1 only index 3 qualifies; a repeated knot is simply tried again.
        for (std::size_t i = d + 1; i + d + 1 < k.size(); ++i) at.push_back(k[i]);
        for (double t : at) {
          GwSurface* first = nullptr;
          GwSurface* second = nullptr;
          ASSERT_EQ(GwSplitSurface(&s.surface, t, direction, &first, &second, nullptr), 0) << what << " t=" << t;
          // The halves are copied out first, so the records can be freed before the comparisons.
          const TestSurface A = FromRecord(*first), B = FromRecord(*second);
          GxFree(first);
          GxFree(second);
          if (direction == 1) {
            EXPECT_LE(MaxSurfaceDeviation(s, A, u0, t, v0, v1), 1e-11) << what;
            EXPECT_LE(MaxSurfaceDeviation(s, B, t, u1, v0, v1), 1e-11) << what;
          } else {
            EXPECT_LE(MaxSurfaceDeviation(s, A, u0, u1, v0, t), 1e-11) << what;
            EXPECT_LE(MaxSurfaceDeviation(s, B, u0, u1, t, v1), 1e-11) << what;
          }
        }
        GwSurface* first = nullptr;
        GwSurface* second = nullptr;
        // A split at the start of the domain would leave an empty half; it must fail and leave the
        // output pointer null.
        EXPECT_EQ(GwSplitSurface(&s.surface, k.front(), direction, &first, &second, nullptr), 1);
        EXPECT_EQ(first, nullptr);
      }
      // Bezier patches, row-major by u span.
      const uint32_t nu = GwCountKnotSpans(&s.knotVectorU, p), nv = GwCountKnotSpans(&s.knotVectorV, q);
      std::vector<GwSurface*> patches;
      // The patches are allocated here, one for each pair of nonempty spans, with p + 1 by q + 1
      // points and 2p + 2 by 2q + 2 knots.
      for (uint32_t i = 0; i < nu * nv; ++i) patches.push_back(GwAllocSurface(p, q, p, q, 2 * p + 1, 2 * q + 1, nullptr));
      ASSERT_EQ(GwDecomposeSurfaceToBezier(&s.surface, patches.data()), 0) << what;
      for (uint32_t i = 0; i < nu * nv; ++i) {
        const TestSurface patch = FromRecord(*patches[i]);
        EXPECT_LE(MaxSurfaceDeviation(s, patch, Start(patch.knotsU, p), End(patch.knotsU, p), Start(patch.knotsV, q),
                                      End(patch.knotsV, q)),
                  1e-11)
            << what << " patch " << i;
        // Consecutive patches are neighbours in v only within one u span. With nv = 3, patch 2
        // closes its row and is not compared with patch 3.
        if (i + 1 < nu * nv && (i + 1) % nv != 0) {
          EXPECT_EQ(End(patch.knotsV, q), Start(FromRecord(*patches[i + 1]).knotsV, q));
        }
      }
      for (GwSurface* patch : patches) GxFree(patch);
    }
  // The bicubic Bezier patch split at 0.5 in u, and an unclamped surface that
  // cannot be decomposed.
  TestSurface bezier = MakeSurface(3, 3, false, true, random);
  bezier.knotsU = bezier.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
  // The first 16 points are reread as a 4 x 4 net to match the eight knots per direction.
  bezier.points.resize(16);
  bezier.columns = 4;
  bezier.Bind();
  GwSurface* first = nullptr;
  GwSurface* second = nullptr;
  ASSERT_EQ(GwSplitSurface(&bezier.surface, 0.5, 1, &first, &second, nullptr), 0);
  EXPECT_EQ(FromRecord(*first).knotsU, (std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5}));
  EXPECT_EQ(FromRecord(*second).knotsU, (std::vector<double>{0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1}));
  // The halves share their boundary row exactly, which leaves no gap between them.
  for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(first->net->rows[3][j].y, second->net->rows[0][j].y);
  GxFree(first);
  GxFree(second);
  TestSurface periodic = MakeSurface(2, 2, false, false, random);
  GwSurface* patch = GwAllocSurface(2, 2, 2, 2, 5, 5, nullptr);
  GwSurface* table[64];
  // Every slot holds a valid patch, so the refusal must come from the unclamped knots and not from
  // a missing output.
  for (GwSurface*& t : table) t = patch;
  EXPECT_EQ(GwDecomposeSurfaceToBezier(&periodic.surface, table), 1);
  GxFree(patch);
}

TEST(GwSurfaceSegments, ClampingAndKnotCleanUpKeepTheShape) {
  std::mt19937 random(3411802);
  for (uint32_t p = 1; p <= 4; ++p) {
    // Different degrees in u and v expose a mix-up of the two directions, and even p makes the
    // surface rational.
    TestSurface source = MakeSurface(p, p + 1, p % 2 == 0, false, random);
    TestSurface s = source;
    s.Bind();
    // The domain is read before clamping, which replaces the knots it is taken from.
    const double u0 = Start(s.knotsU, p), u1 = End(s.knotsU, p), v0 = Start(s.knotsV, p + 1), v1 = End(s.knotsV, p + 1);
    GwWorkMemory work;
    GwInitWorkMemory(&work);
    ASSERT_EQ(GwClampSurfaceToDomain(&s.surface, u0, u1, v0, v1, &work), 0);
    const TestSurface clamped = FromRecord(s.surface);
    EXPECT_EQ(GwCheckClampedKnots(s.surface.knotsU, p), 0);
    EXPECT_EQ(GwCheckClampedKnots(s.surface.knotsV, p + 1), 0);
    EXPECT_LE(MaxSurfaceDeviation(source, clamped, u0, u1, v0, v1), 1e-11) << p;
    // The work memory is released after the clamped surface has been copied out and checked.
    GwFreeWorkMemory(&work);
  }
  // A u knot of multiplicity p + 1 joins the two halves at the average of
  // their boundary rows; long end runs lose their rows without influence.
  TestSurface s = MakeSurface(2, 1, false, true, random);
  // The fourth 0 goes together with row 0, so old row 1 comes first. The triple 1 drops to two and
  // rows 3 and 4 become one. That leaves rows 1, 2, the joined one, 5 and 6, or 10 points in two
  // columns.
  s.knotsU = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2};
  s.knotsV = {0, 0, 1, 1};
  s.columns = 2;
  s.points.clear();
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 2; ++j) s.points.push_back({double(i), double(j), double(i * i), kGwNonRationalW});
  s.Bind();
  GwWorkMemory work;
  GwInitWorkMemory(&work);
  ASSERT_EQ(GwMergeExcessSurfaceKnots(&s.surface, &work), 0);
  const TestSurface merged = FromRecord(s.surface);
  EXPECT_EQ(merged.knotsU, (std::vector<double>{0, 0, 0, 1, 1, 2, 2, 2}));
  ASSERT_EQ(merged.points.size(), 10u);
  EXPECT_EQ(merged.At(0, 0).x, 1.0);
  // Squares in z separate a true average from other choices: the mean of 9 and 16 is 12.5, whereas
  // the square of the mean index 3.5 would be 12.25.
  EXPECT_EQ(merged.At(2, 1).z, (9.0 + 16.0) / 2);
  GwFreeWorkMemory(&work);
}

