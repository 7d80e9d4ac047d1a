#pragma once
// The knot-insertion steps shared by the curve and surface routines that
// cut, clamp and clean control polygons: they work on one line of points
// (a curve's polygon, or one row or column of a net) in homogeneous form,
// so rational data stays exact.
#include <cstdint>

#include "geomlib/nurbs/GwPoints.h"
#include "geomlib/nurbs/GwRecords.h"
#include "geomlib/nurbs/GwWorkMemory.h"

// The sizes of the segment [a, b] of a knot vector of degree p: ka is the
// last index with knots[ka] <= a and sa the number of knots equal to a, kb
// the last index with knots[kb] <= b and sb the number of knots equal to
// b. The segment keeps the points ka-p .. kb-sb (last index n) and has the
// knots: p + 1 copies of a, knots[ka+1 .. kb-sb], p + 1 copies of b (last
// index m = n + p + 1).
struct GwSegmentPlan {
  uint32_t ka;
  uint32_t sa;
  uint32_t kb;
  uint32_t sb;
  uint32_t n;
  uint32_t m;
};

// 0, or 1 when a and b are not finite with knots[p] <= a < b <= knots[m-p]
// (kGwErrorDegenerate for a >= b, kGwErrorBadParameter otherwise). The
// knots must be sorted (the callers check the record first).
int GwPlanSegment(const GwKnotVector* knots, uint32_t p, double a, double b, GwSegmentPlan* plan);
// Q[0..plan.n] holds the points ka-p .. kb-sb of the line; inserts a and b
// until both have multiplicity p, keeping the points between them.
void GwInsertSegmentEnds(GwPoint* Q, const GwSegmentPlan& plan, const double* knots, uint32_t p, double a, double b);
// The segment's plan.m + 1 knots into out.
void GwWriteSegmentKnots(const GwSegmentPlan& plan, const double* knots, uint32_t p, double a, double b, double* out);

// The clean-up of knot runs longer than the degree: for every new point the
// old points it comes from (first == last: a copy; otherwise the average of
// the two pieces' end points first and last), and the new knots. n and m are
// the new last indices; changed is false when nothing is removed.
struct GwMergePlan {
  uint32_t n;
  uint32_t m;
  bool changed;
  uint32_t* first;
  uint32_t* last;
  double* knots;
};

// Plans the clean-up of the line of lastPoint + 1 points over the vector;
// 0, or 1 when the work memory fails.
int GwPlanKnotMerge(const GwKnotVector* knots, uint32_t p, uint32_t lastPoint, GwMergePlan* plan,
                    GwWorkMemory* work);
// The merged point plan.first[i] / plan.last[i] of a line read through the
// accessor (old index -> point).
template <typename Read>
GwPoint GwMergedPoint(const GwMergePlan& plan, uint32_t i, Read read) {
  const GwPoint A = read(plan.first[i]);
  if (plan.first[i] == plan.last[i]) return A;
  return GwCombinePoints(0.5, A, 0.5, read(plan.last[i]));
}
