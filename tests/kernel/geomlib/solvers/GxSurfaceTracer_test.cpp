// The surface tracer's own operations: the curves of a traced branch
// (Hermite interpolants through the points with their tangents), the
// queue of start points, reversing a branch, the step clip, and the
// silhouette's corrector on guesses off and on the contour.
#include "geomlib/solvers/GxSurfaceTracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geomlib/base/GxInterrupt.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/solvers/GxSurfaceSilhouette.h"
#include "GxTestTracerShapes.h"

using namespace gxtrace;

namespace {

// One traced point as the tests state it, copied field by field into a GxTracePnt. The tangent and
// (du, dv) are derivatives by the same parameter, so a curve built from the points can be checked
// against both.
struct BranchPoint {
  double param;
  GxVector3d point, tangent;
  double u, v, du, dv;
  double value;
  uint32_t kind;
};

// Points of the helix (cos s, sin s, s / 4) at the arc parameters, with
// the unit tangent and (u, v) = (s, s / 4) as their uv.
std::vector<BranchPoint> HelixPoints(const std::vector<double>& params, const std::vector<double>& values) {
  // Both arrays are read at the same index, so values must hold at least as many entries as
  // params.
  std::vector<BranchPoint> points;
  // The helix derivative (-sin s, cos s, 1/4) has this length everywhere, about 1.0308. Dividing p
  // by it turns arc length into the angle s: p = 0.5 gives s of about 0.485. The 3D tangent is
  // then of unit length, and the uv rates are 1 / speed and 0.25 / speed.
  const double speed = std::sqrt(1.0 + 1.0 / 16.0);
  for (size_t i = 0; i < params.size(); ++i) {
    const double p = params[i], s = p / speed;
    points.push_back({p,
                      {std::cos(s), std::sin(s), s / 4.0},
                      (1.0 / speed) * GxVector3d{-std::sin(s), std::cos(s), 0.25},
                      s,
                      s / 4.0,
                      1.0 / speed,
                      0.25 / speed,
                      values[i],
                      kGxTraceOrdinary});
  }
  return points;
}

}  // namespace

// The points are put into the branch by hand, with no march. They need not lie on the sphere, and
// most do not, so the curves checked here can only come from the stored points and tangents.
TEST(GxSurfaceTracer, BranchesBecomeHermiteCurvesThroughTheirPoints) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeSphere(&context, {0, 0, 0}, 1.0);
  ASSERT_NE(s, nullptr);
  struct Row {
    const char* name;
    std::vector<BranchPoint> points;
    uint32_t curves;
    double value;
  };
  // An isolated point carries no tangent, yet it gives a curve of its own. The lone point below
  // has the same data and differs only in its kind, so the kind alone decides between one curve
  // and none.
  BranchPoint isolated{0.0, {1, 2, 3}, {}, 0.25, 0.5, 0, 0, 0.75, kGxTraceIsolated};
  BranchPoint lone = isolated;
  lone.kind = kGxTraceOrdinary;
  std::vector<BranchPoint> close = HelixPoints({0.0, 1e-9}, {0, 0});
  // The last column is the largest value along the branch, counted from zero: 0.1, 0.4, 0.2, 0.0,
  // 0.3 give 0.4, while -1, -2, -3 give 0.0 and not -1.
  const Row rows[] = {
      {"no point", {}, 0, 0.0},
      {"one ordinary point", {lone}, 0, 0.0},
      {"an isolated point", {isolated}, 1, 0.75},
      {"two points closer than the tolerance", close, 0, 0.0},
      {"a branch of five points", HelixPoints({0.0, 0.3, 0.5, 1.1, 1.6}, {0.1, 0.4, 0.2, 0.0, 0.3}), 1, 0.4},
      {"every value negative", HelixPoints({0.0, 0.5, 1.0}, {-1, -2, -3}), 1, 0.0},
  };
  for (const Row& row : rows) {
    // A new tracer for each row starts with an empty branch, so points of an earlier row cannot
    // get into this one.
    GxSurfaceTracer tracer(s, s->GetNaturalUVDomain());
    for (const BranchPoint& b : row.points) {
      GxTracePnt* p = tracer.NewPoint();
      ASSERT_NE(p, nullptr);
      p->m_dParam = b.param;
      p->m_oPoint = b.point;
      p->m_oTangent = b.tangent;
      p->m_aUV[0] = b.u, p->m_aUV[1] = b.v;
      p->m_aUVTangent[0] = b.du, p->m_aUVTangent[1] = b.dv;
      p->m_dValue = b.value;
      p->m_uiKind = b.kind;
      ASSERT_EQ(tracer.AppendToBranch(p), kGxSuccess);
    }
    GxTA<GxCurve*> c3, uv;
    GxTA<double> values;
    ASSERT_EQ(tracer.CreateCurvesFromTrace(c3, uv, values), kGxSuccess) << row.name;
    // The branch is emptied even when it was too short to give a curve. Otherwise its points would
    // run into the next branch.
    EXPECT_EQ(tracer.GetBranch().GetCount(), 0u) << row.name;
    ASSERT_EQ(c3.GetCount(), row.curves) << row.name;
    ASSERT_EQ(uv.GetCount(), row.curves) << row.name;
    ASSERT_EQ(values.GetCount(), row.curves) << row.name;
    if (row.curves == 1) {
      // An exact comparison is right here, since the value is picked from the points and not
      // computed.
      EXPECT_EQ(values[0], row.value) << row.name;
      EXPECT_EQ(uv[0]->GetDimension(), 2u) << row.name;
      for (const BranchPoint& b : row.points) {
        GxVector3d d3[2], d2[2];
        // The curve is evaluated at the parameter of the point itself, which holds only if the
        // interpolant keeps the branch's parameters as they are and does not rescale them to, say,
        // 0 to 1.
        ASSERT_EQ(c3[0]->Evaluate(b.param, 1, true, d3), kGxSuccess) << row.name;
        ASSERT_EQ(uv[0]->Evaluate(b.param, 1, true, d2), kGxSuccess) << row.name;
        EXPECT_LT((d3[0] - b.point).Length(), 1e-12) << row.name;
        // The length takes in z as well, so a curve of dimension 2 must come out with z at 0.
        EXPECT_LT((d2[0] - GxVector3d{b.u, b.v, 0}).Length(), 1e-12) << row.name;
        // The isolated point has a zero tangent, which says nothing about the derivative of its
        // curve, so only its position is compared.
        if (b.kind != kGxTraceIsolated) {
          EXPECT_LT((d3[1] - b.tangent).Length(), 1e-9) << row.name << " at " << b.param;
          EXPECT_LT((d2[1] - GxVector3d{b.du, b.dv, 0}).Length(), 1e-9) << row.name << " at " << b.param;
        }
      }
    }
    DeleteAll(c3);
    DeleteAll(uv);
  }
  delete s;
}

TEST(GxSurfaceTracer, StartPointsAtOneUVAreQueuedOnce) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeSphere(&context, {0, 0, 0}, 1.0);
  ASSERT_NE(s, nullptr);
  struct Row {
    const char* name;
    uint32_t queuedKind;
    GxVector3d queuedTangent;
    uint32_t kind;
    GxVector3d tangent;
    // Added to the u of the second point only. The row with 1e-5 shows that two uvs this close
    // still count as different.
    double offset;
    uint32_t count;
  };
  // The kinds must agree for a point to be dropped, and for end points the direction of the
  // tangent counts too: (2, 0, 0) matches (1, 0, 0), as length plays no part, but (-1, 0, 0) does
  // not. Two branches can thus leave one uv in different directions.
  const Row rows[] = {
      {"an ordinary point at the uv of a queued one", 0, {1, 0, 0}, 0, {1, 0, 0}, 0.0, 1},
      {"an ordinary point beside a queued one", 0, {1, 0, 0}, 0, {1, 0, 0}, 1e-5, 2},
      {"an end point at the uv of an ordinary one", 0, {1, 0, 0}, 1, {1, 0, 0}, 0.0, 2},
      {"an end point with the queued end point's tangent", 1, {1, 0, 0}, 1, {2, 0, 0}, 0.0, 1},
      {"an end point with the opposite tangent", 1, {1, 0, 0}, 1, {-1, 0, 0}, 0.0, 2},
      {"an end point with another tangent", 1, {1, 0, 0}, 1, {0, 1, 0}, 0.0, 2},
  };
  for (const Row& row : rows) {
    GxSurfaceTracer tracer(s, s->GetNaturalUVDomain());
    GxTracePnt* a = tracer.NewPoint();
    GxTracePnt* b = tracer.NewPoint();
    a->m_aUV[0] = 0.3, a->m_aUV[1] = 0.4, a->m_uiKind = row.queuedKind, a->m_oTangent = row.queuedTangent;
    b->m_aUV[0] = 0.3 + row.offset, b->m_aUV[1] = 0.4, b->m_uiKind = row.kind, b->m_oTangent = row.tangent;
    ASSERT_EQ(tracer.AddStartPoint(a), kGxSuccess);
    // A point that is already queued is also answered with success, so the status cannot tell
    // whether it was added. The queue has to be collected and counted.
    ASSERT_EQ(tracer.AddStartPoint(b), kGxSuccess);
    GxTA<GxTracePnt*> queued;
    tracer.CollectStartPoints(queued);
    EXPECT_EQ(queued.GetCount(), row.count) << row.name;
  }
  delete s;
}

TEST(GxSurfaceTracer, ReversingABranchTurnsItsTangentsAndParameters) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeSphere(&context, {0, 0, 0}, 1.0);
  ASSERT_NE(s, nullptr);
  GxSurfaceTracer tracer(s, s->GetNaturalUVDomain());
  // There is nothing to reverse before the first point is appended, and the tracer answers this
  // with a status other than success.
  EXPECT_EQ(tracer.ReverseBranch(), kGxOutOfMemory);
  const std::vector<BranchPoint> points = HelixPoints({0.0, 0.4, 1.0}, {0, 0, 0});
  for (const BranchPoint& b : points) {
    GxTracePnt* p = tracer.NewPoint();
    p->m_dParam = b.param;
    p->m_oTangent = b.tangent;
    p->m_aUV[0] = b.u;
    p->m_aUVTangent[0] = b.du;
    tracer.AppendToBranch(p);
  }
  ASSERT_EQ(tracer.ReverseBranch(), kGxSuccess);
  const GxTA<GxTracePnt*>& branch = tracer.GetBranch();
  ASSERT_EQ(branch.GetCount(), 3u);
  // Parameters are measured again from the new start, as 1.0 minus the old ones: 1.0, 0.4, 0.0
  // become 0.0, 0.6, 1.0. They still rise from zero along the branch.
  const double expected[3] = {0.0, 0.6, 1.0};
  for (uint32_t i = 0; i < 3; ++i) {
    // Point i of the reversed branch is point 2 - i of the input. Its uv stays, while the 3D and
    // the uv tangent both change sign; turning only one would make the two curves run in opposite
    // directions.
    const BranchPoint& b = points[2 - i];
    EXPECT_DOUBLE_EQ(branch[i]->m_dParam, expected[i]);
    EXPECT_EQ(branch[i]->m_aUV[0], b.u);
    EXPECT_LT((branch[i]->m_oTangent + b.tangent).Length(), 1e-15);
    EXPECT_EQ(branch[i]->m_aUVTangent[0], -b.du);
  }
  delete s;
}

TEST(GxSurfaceTracer, StepsAreClippedToTheExtent) {
  const GxExtent2d e(0, 0, 2, 1);
  struct Row {
    double u, v, du, dv, h, expected;
  };
  // The result is the smaller of h and the steps to the sides ahead. In the third row v reaches 0
  // after 0.5 and u reaches 0 after 1.0, so 0.5 wins over h = 3. Without a direction no side is
  // ever met and h comes back unchanged.
  const Row rows[] = {
      {1.0, 0.5, 1.0, 0.0, 0.5, 0.5},      // stays inside
      {1.0, 0.5, 1.0, 0.0, 3.0, 1.0},      // cut at u max
      {1.0, 0.5, -1.0, -1.0, 3.0, 0.5},    // cut at v min first
      {2.0, 0.5, 1.0, 0.0, 1.0, 0.0},      // on the side, pointing out
      {1.0, 0.5, 0.0, 0.0, 1.0, 1.0},      // no direction
  };
  for (const Row& row : rows) {
    const double uv[2] = {row.u, row.v}, d[2] = {row.du, row.dv};
    EXPECT_DOUBLE_EQ(GxClipTraceStepToExtent2d(e, uv, d, row.h), row.expected) << row.u << " " << row.du;
  }
}

TEST(GxSurfaceSilhouette, TheCorrectorMovesGuessesOntoTheContour) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* sphere = MakeSphere(&context, {0, 0, 0}, 1.0);
  GxBSplineSurface* cylinder = gxsurf::MakeCylinder(&context, 1.0, 2.0);
  ASSERT_NE(sphere, nullptr);
  ASSERT_NE(cylinder, nullptr);
  struct Row {
    const char* name;
    GxSurface* surface;
    GxVector3d view;
    double u, v;
    bool converged;
    // The corrected uv must keep its u (a guess on a u side).
    bool keepsU;
  };
  // In the last row every normal of the cylinder is perpendicular to the view. The condition is
  // zero all over and has no slope to follow, so the corrector must report that it did not
  // converge.
  const Row rows[] = {
      {"a guess south of the equator", sphere, {0, 0, 1}, 0.3, 0.42, true, false},
      {"a guess north of the equator", sphere, {0, 0, 1}, 0.7, 0.6, true, false},
      {"a guess on the equator", sphere, {0, 0, 1}, 0.3, 0.5, true, false},
      {"a guess on the seam", sphere, {0, 0, 1}, 0.0, 0.45, true, true},
      {"a cylinder seen across its axis", cylinder, {1, 0, 0}, 0.2, 0.5, true, false},
      {"a cylinder seen along its axis: all silhouette", cylinder, {0, 0, 1}, 0.2, 0.5, false, false},
  };
  for (const Row& row : rows) {
    GxSurfaceSilhouette tracer(row.surface, row.surface->GetNaturalUVDomain(), 0, row.view);
    GxTracePnt scratch{};
    const double guess[2] = {row.u, row.v};
    double out[2] = {-1, -1};
    // Starting from 7 and not 0 makes the last row prove that the corrector clears the flag
    // itself. Failing to converge is told by this flag alone; the status is still success.
    uint32_t converged = 7;
    ASSERT_EQ(tracer.CorrectPoint(scratch, guess, &scratch, &converged, out), kGxSuccess) << row.name;
    EXPECT_EQ(converged != 0, row.converged) << row.name;
    if (converged == 0) continue;
    double f = 1.0;
    // The condition is evaluated afresh at the corrected uv, so the test does not rely on the
    // corrector's own word. Starting f at 1.0 makes a value that was never written fail the check.
    ASSERT_EQ(tracer.EvaluateCondition(out, &f), kGxSuccess) << row.name;
    EXPECT_LT(std::fabs(f), 1e-6) << row.name;
    // Compared exactly: on the seam only v may move, here from 0.45 towards the equator at 0.5. A
    // small drift in u would take the point off the side of the domain.
    if (row.keepsU) {
      EXPECT_EQ(out[0], row.u) << row.name;
    }
  }
  delete sphere;
  delete cylinder;
}

namespace {

// A tracer of the circle of radius 0.3 about (0.5, 0.5) in the parameter
// plane of a flat rectangle, started on the circle as a boundary start, so
// that no closure rule can end it: only the bound on iterations does.
// With `starts` above 1, that many start points whose evaluation fails.
class CircleTracer : public GxSurfaceTracer {
 public:
  CircleTracer(const GxSurface* s, uint32_t starts) : GxSurfaceTracer(s, s->GetNaturalUVDomain()), m_uiStarts(starts) {}
  GxStatus FindStartPoints(GxTA<GxCurve*>&, GxTA<GxCurve*>&, GxTA<double>&) override {
    for (uint32_t i = 0; i < m_uiStarts; ++i) {
      GxTracePnt* p = NewPoint();
      if (p == nullptr) return kGxOutOfMemory;
      // The angles are evenly spaced and stop one step short of the full turn, so the last start
      // does not fall on the first. Starts at one uv could be queued once only, and the test on
      // the number of branches needs them all.
      const double a = 6.283185307179586 * i / m_uiStarts;
      p->m_aUV[0] = 0.5 + 0.3 * std::cos(a), p->m_aUV[1] = 0.5 + 0.3 * std::sin(a);
      AddStartPoint(p);
    }
    return kGxSuccess;
  }
  GxStatus CorrectPoint(const GxTracePnt&, const double g[2], GxTracePnt*, uint32_t* converged,
                        double out[2]) override {
    // Moves the guess along the radius onto the circle: (0.9, 0.5) has r = 0.4 and goes to (0.8,
    // 0.5). At the centre there is no radius to follow, so the guess is reported as not converged
    // and out is left untouched, which also avoids a division by zero.
    const double du = g[0] - 0.5, dv = g[1] - 0.5, r = std::hypot(du, dv);
    *converged = r > 1e-9 ? 1 : 0;
    if (r > 1e-9) out[0] = 0.5 + 0.3 * du / r, out[1] = 0.5 + 0.3 * dv / r;
    return kGxSuccess;
  }
  GxStatus EvaluateTracePoint(const double uv[2], GxTracePnt* p, const GxTracePnt* prev) override {
    // FindStartPoints does not evaluate its points, so they all reach the queue and fail only
    // here, when the run takes them up.
    if (m_uiStarts > 1) return kGxBadArgument;
    GxVector3d d[4];
    GxStatus status = m_pSurface->Evaluate(uv[0], uv[1], 1, 1, 1, 1, 0, d);
    if (status != kGxSuccess) return status;
    // The radius turned by a quarter, which is the direction of the circle in uv. The chain rule
    // then gives the 3D tangent, with d[2] as the derivative by u and d[1] as the one by v.
    double t[2] = {-(uv[1] - 0.5), uv[0] - 0.5};
    GxVector3d T = t[0] * d[2] + t[1] * d[1];
    const double length = T.Length();
    // Keeps the direction of the previous point, or the march could turn back on itself. The uv
    // direction and T are flipped together; the length taken above is not affected.
    if (prev != nullptr && Dot(T, prev->m_oTangent) < 0.0) t[0] = -t[0], t[1] = -t[1], T = -1.0 * T;
    p->m_oPoint = d[0];
    p->m_oTangent = (1.0 / length) * T;
    p->m_aUV[0] = uv[0], p->m_aUV[1] = uv[1];
    // Divided by the 3D length and not by the length of t, so that the uv tangent is the rate per
    // unit of 3D arc length, in step with m_oTangent.
    p->m_aUVTangent[0] = t[0] / length, p->m_aUVTangent[1] = t[1] / length;
    return kGxSuccess;
  }

 private:
  uint32_t m_uiStarts;
};

}  // namespace

TEST(GxSurfaceTracer, EveryMarchAndEveryRunIsBounded) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = gxsurf::MakeRectangle(&context);
  ASSERT_NE(s, nullptr);
  {
    // Round and round the circle: the march stops after its bound of
    // iterations and one final step, and the branch is still output.
    CircleTracer tracer(s, 1);
    const double tol = 1e-3;
    GxTA<GxCurve*> c3, uv;
    ASSERT_EQ(tracer.Trace(&context, &tol, nullptr, &c3, &uv, nullptr), kGxSuccess);
    ASSERT_EQ(uv.GetCount(), 1u);
    GxTA<double> knots;
    ASSERT_EQ(uv[0]->GetKnots(knots, nullptr), kGxSuccess);
    EXPECT_GE(knots.GetCount(), kGxTraceMaxIterations);
    // The start point, one point for each iteration and the final step give the two knots above
    // the bound.
    EXPECT_LE(knots.GetCount(), kGxTraceMaxIterations + 2);
    DeleteAll(c3);
    DeleteAll(uv);
  }
  // Exactly the bound must still succeed and one more must not. The first case also shows that a
  // start whose evaluation fails is passed over without failing the run.
  for (const uint32_t starts : {kGxTraceMaxBranches, kGxTraceMaxBranches + 1}) {
    // Start points that each lead nowhere: a run with more than its bound
    // of branches says so instead of answering a partial result.
    CircleTracer tracer(s, starts);
    GxTA<GxCurve*> c3, uv;
    EXPECT_EQ(tracer.Trace(&context, nullptr, nullptr, &c3, &uv, nullptr),
              starts > kGxTraceMaxBranches ? kGxNotAvailable : kGxSuccess)
        << starts;
    EXPECT_EQ(c3.GetCount(), 0u);
    EXPECT_EQ(uv.GetCount(), 0u);
  }
  delete s;
}

TEST(GxSurfaceTracer, AnInterruptedRunAnswersItsStatusAndNoCurves) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* sphere = MakeSphere(&context, {0, 0, 0}, 1.0);
  GxBSplineSurface* wave = MakeWave(&context);
  GxBSplineCurve* line = nullptr;
  GxBSplineCurve::CreateLine(&context, 3, {0.1, 0.2, 0.1}, {0.9, 0.7, 0.1}, line);
  ASSERT_NE(sphere, nullptr);
  ASSERT_NE(wave, nullptr);
  ASSERT_NE(line, nullptr);
  uint32_t flag = 1;
  uint32_t* previous = GxGetInterruptFlag();
  // Every ASSERT that could leave the test stands before this line. The flag is a local variable,
  // so leaving early with it installed would keep a pointer to it after its end.
  GxSetInterruptFlag(&flag);
  const double tol = 1e-4;
  GxTA<GxCurve*> c3, uv;
  const GxStatus silhouette =
      sphere->CreateSilhouetteCurves(&context, sphere->GetNaturalUVDomain(), {1, 2, 3}, 0, &tol, nullptr, &c3, &uv);
  const uint32_t silhouetteCurves = c3.GetCount() + uv.GetCount();
  double deviation = 0.0, distance = 0.0;
  GxTA<GxCurve*> dropped;
  const GxStatus drop = wave->DropCurve(&context, wave->GetNaturalUVDomain(), *line, {0, 1}, 1e-5, &deviation,
                                        &distance, dropped);
  // The earlier flag is put back as soon as both runs are done, and the results are checked from
  // saved values, so nothing after this line runs interrupted.
  GxSetInterruptFlag(previous);
  EXPECT_EQ(silhouette, kGxInterrupted);
  EXPECT_EQ(silhouetteCurves, 0u);
  EXPECT_EQ(drop, kGxInterrupted);
  EXPECT_EQ(dropped.GetCount(), 0u);
  // The arrays are expected to be empty, but if a check above fails, the curves are still freed.
  DeleteAll(c3);
  DeleteAll(uv);
  DeleteAll(dropped);
  delete line;
  delete wave;
  delete sphere;
}
