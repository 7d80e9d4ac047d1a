// The bounds of the foot function over a Bezier piece hold against dense
// sampling of the piece (plain and rational, in space and in the plane, of
// several degrees and parameter ranges), vanish where a foot lies on the
// piece, prove the pieces without one, and are refused for what they cannot
// bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/solvers/GxFootFunctionBounds.h"

namespace {

struct Piece {
  std::string name;
  std::vector<GxVector3d> points;
  std::vector<double> weights;  // empty: not rational
  double a, b;
  bool planar = false;
};

// The Bezier record of the piece over [a, b] (homogeneous points); the
// caller frees it.
GwCurve* Record(GxContext* context, const Piece& piece) {
  const uint16_t p = static_cast<uint16_t>(piece.points.size() - 1);
  GwCurve* data = GwAllocCurve(p, p, 2u * p + 1, context);
  if (data == nullptr) return nullptr;
  for (uint32_t i = 0; i <= p; ++i) data->knots->knots[i] = piece.a;
  for (uint32_t i = p + 1; i <= 2u * p + 1; ++i) data->knots->knots[i] = piece.b;
  for (uint32_t i = 0; i <= p; ++i) {
    const GxVector3d& q = piece.points[i];
    const double w = piece.weights.empty() ? 1.0 : piece.weights[i];
    data->points->points[i] = {w * q.x, w * q.y, piece.planar ? kGwPlanarZ : w * q.z,
                               piece.weights.empty() ? kGwNonRationalW : w};
  }
  return data;
}

struct Sampled {
  double smallest = DBL_MAX, offset = 0.0, speed = 0.0;
  int signChanges = 0;
};

Sampled Sample(const GxBSplineCurve& curve, const Piece& piece, const GxVector3d& Q) {
  Sampled s;
  double previous = 0.0;
  for (int i = 0; i <= 4000; ++i) {
    const double t = piece.a + (piece.b - piece.a) * i / 4000.0;
    GxVector3d c[2];
    EXPECT_EQ(curve.Evaluate(t, 1, true, c), kGxSuccess);
    const GxVector3d d = c[0] - Q;
    const double f = Dot(d, c[1]);
    if (i > 0 && (f > 0.0) != (previous > 0.0)) ++s.signChanges;
    previous = f;
    s.smallest = std::min(s.smallest, std::fabs(f));
    s.offset = std::max(s.offset, d.Length());
    s.speed = std::max(s.speed, c[1].Length());
  }
  return s;
}

}  // namespace

TEST(GxFootFunctionBounds, HoldOverThePieceAndProveThePiecesWithoutAFoot) {
  GxQmContext context;
  const double w = std::sqrt(0.5);
  const std::vector<Piece> pieces = {
      {"cubic", {{0, 0, 0}, {1, 2, 0.5}, {2.5, -1, 1}, {4, 0.5, -0.3}}, {}, 0.0, 1.0},
      {"cubic on a short range", {{0, 0, 0}, {1, 2, 0.5}, {2.5, -1, 1}, {4, 0.5, -0.3}}, {}, 0.2, 0.2 + 1.0 / 7.0},
      {"planar quadratic", {{-1, 0, 0}, {0, 3, 0}, {2, 0, 0}}, {}, -3.0, 5.0, true},
      {"line", {{1, 1, 1}, {3, 2, 0}}, {}, 0.0, 2.0},
      {"quintic", {{0, 0, 0}, {1, 1, 0}, {2, -1, 1}, {3, 2, 0}, {4, 0, -1}, {5, 1, 0}}, {}, 1.0, 3.0},
      {"quarter circle", {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1.0, w, 1.0}, 0.0, 1.0},
      {"rational cubic", {{0, 0, 0}, {1, 2, 0.5}, {2.5, -1, 1}, {4, 0.5, -0.3}}, {1.0, 3.0, 0.4, 1.5}, 0.5, 0.75},
  };
  for (const Piece& piece : pieces) {
    GwCurve* data = Record(&context, piece);
    ASSERT_NE(data, nullptr);
    GxBSplineCurve* curve = new (&context) GxBSplineCurve(piece.planar ? 2 : 3, data);
    ASSERT_NE(curve->GetCurveData(), nullptr);
    GxVector3d start, end, middle;
    curve->EvaluatePoint(piece.a, &start);
    curve->EvaluatePoint(piece.b, &end);
    GxVector3d mid[2];
    curve->Evaluate(0.5 * (piece.a + piece.b), 1, true, mid);
    middle = mid[0];
    const GxVector3d chord = end - start;
    // A foot inside (on the normal plane at the middle), points beyond
    // either end along the chord (no foot), a far point and points near the
    // piece.
    GxVector3d normal = Cross(mid[1], GxVector3d{0.3, -0.7, 1.0});
    if (piece.planar) normal = Cross(mid[1], GxVector3d{0, 0, 1});
    const std::vector<GxVector3d> probes = {middle + 0.8 * normal,  end + 2.0 * chord,  start - 3.0 * chord,
                                            GxVector3d{50, -20, 9}, middle,             start + 0.1 * normal};
    for (size_t k = 0; k < probes.size(); ++k) {
      const GxVector3d& Q = probes[k];
      const std::string where = piece.name + " probe " + std::to_string(k);
      GxFootFunctionBounds bounds;
      ASSERT_TRUE(GxBoundFootFunction(data, Q, &bounds)) << where;
      const Sampled s = Sample(*curve, piece, Q);
      EXPECT_LE(bounds.smallest, s.smallest * (1.0 + 1e-12) + 1e-12) << where;
      EXPECT_GE(bounds.offset, s.offset * (1.0 - 1e-12)) << where;
      EXPECT_GE(bounds.speed, s.speed * (1.0 - 1e-12)) << where;
      EXPECT_GE(bounds.size, 0.0) << where;
      // A foot on the piece leaves no bound; beyond the ends along the
      // chord the piece is proved empty.
      if (k == 0 || k == 4) {
        EXPECT_EQ(bounds.smallest, 0.0) << where;
      }
      if (k == 1 || k == 2) {
        EXPECT_GT(bounds.smallest, 0.0) << where;
      }
      // One foot claimed is one crossing of the sampled function; the
      // straight piece with a point beside it has one.
      GxFootFunctionBounds strict;
      ASSERT_TRUE(GxBoundFootFunction(data, Q, &strict, 1e-9 * bounds.size)) << where;
      if (strict.singleFoot) {
        EXPECT_EQ(s.signChanges, 1) << where;
      }
      if (piece.name == "line" && k == 0) {
        EXPECT_TRUE(strict.singleFoot) << where;
      }
      if (k == 1 || k == 2) {
        EXPECT_FALSE(strict.singleFoot) << where;
      }
    }
    delete curve;
    GxFree(data);
  }
}

// Three feet on one arch and an arc about its centre (the function
// vanishes throughout) are no single foot; the foot above a shallow bow is.
TEST(GxFootFunctionBounds, SeveralFeetOrNoneAreNoSingleFoot) {
  GxQmContext context;
  const double w = std::sqrt(0.5);
  const Piece arch{"arch", {{-2, 4, 0}, {0, -4, 0}, {2, 4, 0}}, {}, 0.0, 1.0};
  const Piece arc{"arc", {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1.0, w, 1.0}, 0.0, 1.0};
  const Piece bow{"bow", {{0, 0, 0}, {1, 0.2, 0}, {2, 0, 0}}, {}, 0.0, 1.0};
  struct Probe {
    const Piece* piece;
    GxVector3d Q;
    bool single;
  };
  const Probe probes[] = {{&arch, {0, 2, 0}, false}, {&arc, {0, 0, 0}, false}, {&bow, {1, 3, 0}, true}};
  for (const Probe& probe : probes) {
    GwCurve* data = Record(&context, *probe.piece);
    ASSERT_NE(data, nullptr);
    GxFootFunctionBounds bounds;
    ASSERT_TRUE(GxBoundFootFunction(data, probe.Q, &bounds)) << probe.piece->name;
    ASSERT_TRUE(GxBoundFootFunction(data, probe.Q, &bounds, 1e-9 * bounds.size)) << probe.piece->name;
    EXPECT_EQ(bounds.singleFoot, probe.single) << probe.piece->name;
    EXPECT_EQ(bounds.smallest, 0.0) << probe.piece->name;
    GxFree(data);
  }
}

TEST(GxFootFunctionBounds, RefusesWhatItCannotBound) {
  GxQmContext context;
  const Piece cubic{"cubic", {{0, 0, 0}, {1, 2, 0.5}, {2.5, -1, 1}, {4, 0.5, -0.3}}, {}, 0.0, 1.0};
  GxFootFunctionBounds bounds;
  bounds.smallest = 7.0;
  EXPECT_FALSE(GxBoundFootFunction(nullptr, {0, 0, 0}, &bounds));
  struct Change {
    const char* what;
    void (*apply)(GwCurve*);
  };
  const Change changes[] = {
      {"a weight of zero", [](GwCurve* c) { c->points->points[1].w = 0.0; }},
      {"an empty range", [](GwCurve* c) { for (uint32_t i = 0; i <= c->knots->m; ++i) c->knots->knots[i] = 0.5; }},
      {"a coordinate that is not finite", [](GwCurve* c) { c->points->points[2].y = INFINITY; }},
  };
  for (const Change& change : changes) {
    Piece piece = cubic;
    if (std::string(change.what) == "a weight of zero") piece.weights = {1.0, 1.0, 1.0, 1.0};
    GwCurve* data = Record(&context, piece);
    ASSERT_NE(data, nullptr);
    change.apply(data);
    EXPECT_FALSE(GxBoundFootFunction(data, {0, 0, 0}, &bounds)) << change.what;
    EXPECT_EQ(bounds.smallest, 7.0) << change.what;
    GxFree(data);
  }
  // A degree beyond the bounded ones.
  Piece high = cubic;
  high.points.clear();
  for (unsigned i = 0; i <= kGxFootBoundsMaxDegree + 1; ++i) high.points.push_back({double(i), std::sin(i), 0.0});
  GwCurve* data = Record(&context, high);
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(GxBoundFootFunction(data, {0, 0, 0}, &bounds));
  GxFree(data);
}
