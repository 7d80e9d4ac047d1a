/*
 * Cuts and reshapes B-spline surfaces by treating the net as a set of parallel lines that share
 * one knot vector. GwCheckSurface runs before any net point is read; spans and multiplicities are
 * then worked out for a whole direction and the same curve step is repeated on each line through
 * NetView. Bezier decomposition, clamping and knot merging take u first and v second, the second
 * stage reading the points that the first produced. Results go into records of the caller or into
 * memory from the pool or workspace passed in, and a status of 0 means success.
 */
#include "geomlib/nurbs/GwSurfaceSegments.h"

#include <cstring>
#include <vector>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/nurbs/GwBasis.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwCurveSegments.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnotInsertion.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwPoints.h"
#include "geomlib/nurbs/GwSurfaceBlock.h"
#include "geomlib/nurbs/GwSurfaceEvaluation.h"

namespace {

// A view of the net along one direction: line L, entry e. Direction 2
// (u knots) runs lines along columns, direction 1 (v knots) along rows.
struct NetView {
  GwPointMatrix* net;
  bool alongU;  // lines are columns: entry e is row e
  uint32_t Lines() const { return (alongU ? net->lastColumn : net->lastRow) + 1; }
  uint32_t LastEntry() const { return alongU ? net->lastRow : net->lastColumn; }
  // Returns a reference into the net itself, so a const view can still be written through. The
  // split, clamp and merge loops use that to store their results with the same line and entry
  // numbers they read with.
  GwPoint& At(uint32_t line, uint32_t entry) const { return alongU ? net->rows[entry][line] : net->rows[line][entry]; }
};

}  // namespace

// Direction 1 holds v at t and gives a curve in u, direction 2 holds u and gives a curve in v.
// GwSplitSurface counts the other way round: there direction 1 cuts the u knots. All failures
// return before the first write, so a rejected call leaves the curve as it was.
int GwExtractIsoCurve(const GwSurface* surface, double t, uint16_t direction, GwCurve* curve) {
  if (direction != 1 && direction != 2) return GW_FAIL(kGwErrorBadSide);
  if (GwCheckSurface(surface) != 0) return 1;
  const bool fixedV = direction == 1;
  const GwKnotVector* knots = fixedV ? surface->knotsV : surface->knotsU;
  const GwKnotVector* running = fixedV ? surface->knotsU : surface->knotsV;
  const uint32_t d = fixedV ? surface->q : surface->p;
  const NetView view{surface->net, !fixedV};  // lines across the fixed direction
  const uint32_t count = view.Lines();
  // The curve must arrive with its exact size: one point per line crossed and as many knots as the
  // running direction has. For a net of 5 rows and 4 columns, direction 1 needs 5 points and
  // direction 2 needs 4.
  if (curve == nullptr || GwIsCurveEmpty(curve) || curve->points->n + 1 != count || curve->knots->m != running->m)
    return GW_FAIL(kGwErrorBadCurve);
  uint32_t span = 0, multiplicity = 0;
  if (GwFindSpanAndMultiplicity(knots, d, t, kGwSideRight, &span, &multiplicity) != 0) return 1;
  if (t < knots->knots[d] || t > knots->knots[knots->m - d]) return GW_FAIL(kGwErrorBadParameter);
  double N[kGwBasisSize];
  uint32_t s = 0;
  // The basis functions are needed only strictly inside the domain; at its two ends the loop below
  // copies a border entry, and N and s stay unused.
  if (t != knots->knots[d] && t != knots->knots[knots->m - d]) {
    // More than d equal knots at an interior t let the surface jump there, so no single curve
    // belongs to that parameter.
    if (multiplicity > d) return GW_FAIL(kGwErrorBadKnots);
    if (GwBasisFunctions(knots, d, t, kGwSideRight, N, &s) != 0) return 1;
  }
  for (uint32_t line = 0; line < count; ++line) {
    GwPoint P;
    if (t == knots->knots[d]) {
      P = view.At(line, 0);
    } else if (t == knots->knots[knots->m - d]) {
      P = view.At(line, view.LastEntry());
    } else {
      // The line's homogeneous point at t.
      P = {0.0, 0.0, 0.0, 0.0};
      // Only d + 1 entries act on the span: with d = 3 and s = 5 they are entries 2 to 5, weighted
      // by N[0] to N[3]. The sum is taken on the stored homogeneous points, so no division by
      // weights takes place.
      for (uint32_t i = 0; i <= d; ++i)
        if (N[i] != 0.0) GwAddScaledPoint(N[i], view.At(line, s - d + i), &P);
      // The planar and non-rational marks sit in z and w like ordinary numbers, and a weighted sum
      // need not give them back exactly. They are therefore set again, with the first entry
      // deciding for its line.
      const GwPoint& first = view.At(line, 0);
      if (first.z == kGwPlanarZ) P.z = kGwPlanarZ;
      if (first.w == kGwNonRationalW) P.w = kGwNonRationalW;
    }
    curve->points->points[line] = P;
  }
  curve->p = static_cast<uint16_t>(fixedV ? surface->p : surface->q);
  std::memcpy(curve->knots->knots, running->knots, (std::size_t{running->m} + 1) * sizeof(double));
  return 0;
}

// Cuts at t, in u for direction 1 and in v for direction 2. A null *first or *second is filled
// with a new surface from poolHint; a non-null one is reused as the destination. The output
// pointers change only on success, though the contents of a reused record may have changed after a
// failure.
int GwSplitSurface(const GwSurface* surface, double t, uint16_t direction, GwSurface** first, GwSurface** second,
                   GxMemPool* poolHint) {
  if (direction != 1 && direction != 2) return GW_FAIL(kGwErrorBadSide);
  if (first == nullptr || second == nullptr) return GW_FAIL(kGwErrorBadCurve);
  if (GwCheckSurface(surface) != 0) return 1;
  const bool inU = direction == 1;
  const GwKnotVector* knots = inU ? surface->knotsU : surface->knotsV;
  const uint32_t d = inU ? surface->p : surface->q;
  // Written as a negated test so that a NaN is refused as well. A t on or beyond the outer knots
  // returns 1 without recording an error.
  if (!(knots->knots[0] < t && t < knots->knots[knots->m])) return 1;
  const NetView source{surface->net, inU};
  const uint32_t lines = source.Lines();
  const uint32_t n = source.LastEntry();
  // Each line is split as a curve through two prepared curves in scratch.
  GwWorkMemory scratch;
  GwInitWorkMemory(&scratch);
  GwPointVector linePoints{n, GwAllocPoints(n, &scratch)};
  // The line curve borrows the surface's knot array and owns only its point buffer in scratch, so
  // this array must be neither changed nor freed through it.
  GwKnotVector lineKnots{knots->m, knots->knots};
  GwCurve line{&linePoints, static_cast<uint16_t>(d), &lineKnots};
  uint32_t k = 0, s = 0;
  int status = linePoints.points == nullptr ? GW_FAIL(kGwErrorOutOfMemory) : 0;
  if (status == 0 && GwFindSpanAndMultiplicity(knots, d, t, kGwSideRight, &k, &s) != 0) status = 1;
  if (status == 0 && s > d) status = GW_FAIL(kGwErrorBadKnots);
  GwSurface* halves[2] = {nullptr, nullptr};
  GwCurve* parts[2] = {nullptr, nullptr};
  if (status == 0) {
    // Last indices of points and knots for the two halves, each ending in d + 1 copies of t. With
    // d = 3, knots 0 0 0 0 1 2 3 4 4 4 4 and t = 2, k = 5, s = 1, n = 6 and m = 10. Both halves
    // then get last point 4 and last knot 8: 0 0 0 0 1 2 2 2 2 and 2 2 2 2 3 4 4 4 4.
    const uint32_t lastEntry[2] = {k - s, n - k + d};
    const uint32_t lastKnot[2] = {k - s + d + 1, d + knots->m - k};
    GwSurface** outputs[2] = {first, second};
    for (int h = 0; h < 2 && status == 0; ++h) {
      const uint32_t rows = inU ? lastEntry[h] : surface->net->lastRow;
      const uint32_t columns = inU ? surface->net->lastColumn : lastEntry[h];
      const uint32_t mu = inU ? lastKnot[h] : surface->knotsU->m;
      const uint32_t mv = inU ? surface->knotsV->m : lastKnot[h];
      if (*outputs[h] == nullptr) {
        halves[h] = GwAllocSurface(rows, columns, surface->p, surface->q, mu, mv, poolHint);
        if (halves[h] == nullptr) status = GW_FAIL(kGwErrorOutOfMemory);
      } else {
        // A given record keeps its own arrays: it must be large enough.
        halves[h] = *outputs[h];
        if (GwIsSurfaceEmpty(halves[h]) ||
            GwEnsureSurface(halves[h], rows, columns, surface->p, surface->q, mu, mv, &scratch) != 0)
          status = GW_FAIL(kGwErrorBadCurve);
      }
      if (status == 0) {
        // One pair of curves serves all lines: each split overwrites them, and their points are
        // copied out before the next.
        parts[h] = GwAllocCurve(lastEntry[h], static_cast<uint16_t>(d), lastKnot[h], nullptr);
        if (parts[h] == nullptr) status = GW_FAIL(kGwErrorOutOfMemory);
      }
    }
    for (uint32_t j = 0; status == 0 && j < lines; ++j) {
      for (uint32_t e = 0; e <= n; ++e) linePoints.points[e] = source.At(j, e);
      GwCurve* left = nullptr;
      GwCurve* right = nullptr;
      if (GwSplitCurve(&line, t, &left, &right, nullptr, parts[0], parts[1]) != 0) {
        status = 1;
        break;
      }
      for (int h = 0; h < 2; ++h) {
        const NetView target{halves[h]->net, inU};
        for (uint32_t e = 0; e <= parts[h]->points->n; ++e) target.At(j, e) = parts[h]->points->points[e];
      }
    }
    if (status == 0) {
      for (int h = 0; h < 2; ++h) {
        GwKnotVector* split = inU ? halves[h]->knotsU : halves[h]->knotsV;
        GwKnotVector* kept = inU ? halves[h]->knotsV : halves[h]->knotsU;
        const GwKnotVector* source2 = inU ? surface->knotsV : surface->knotsU;
        // The lines share their knots, so the parts left by the last split hold the right knot
        // vector for the whole half. The other direction is not cut and keeps its knots unchanged.
        std::memcpy(split->knots, parts[h]->knots->knots, (std::size_t{split->m} + 1) * sizeof(double));
        std::memcpy(kept->knots, source2->knots, (std::size_t{kept->m} + 1) * sizeof(double));
        *outputs[h] = halves[h];
      }
    } else {
      // An output that is still null marks a half allocated by this call; only such halves are
      // freed, while a record supplied by the caller stays with the caller.
      for (int h = 0; h < 2; ++h)
        if (*outputs[h] == nullptr) GxFree(halves[h]);
    }
  }
  GxFree(parts[0]);
  GxFree(parts[1]);
  GwFreeWorkMemory(&scratch);
  return status;
}

// Fills one patch per pair of non-empty spans, with v running fastest: for nv = 3, u span 1 and v
// span 2 go to patches[5]. The caller supplies the records already sized, and both knot vectors
// must be clamped. After a failure the patches written earlier keep their new contents.
int GwDecomposeSurfaceToBezier(const GwSurface* surface, GwSurface* const* patches) {
  if (GwCheckSurface(surface) != 0) return 1;
  const uint32_t p = surface->p, q = surface->q;
  if (GwCheckClampedKnots(surface->knotsU, p) != 0 || GwCheckClampedKnots(surface->knotsV, q) != 0)
    return GW_FAIL(kGwErrorBadKnots);
  if (patches == nullptr) return GW_FAIL(kGwErrorBadCurve);
  const double* U = surface->knotsU->knots;
  const double* V = surface->knotsV->knots;
  const uint32_t mu = surface->knotsU->m, mv = surface->knotsV->m;
  const uint32_t nv = GwCountKnotSpans(surface->knotsV, q);
  const uint32_t columns = surface->net->lastColumn + 1;
  GwWorkMemory scratch;
  GwInitWorkMemory(&scratch);
  // The strip of one u span: p + 1 rows of the net's width; a line buffer.
  GwPoint** strip = GwAllocPointGrid(p, columns - 1, &scratch);
  // The buffer serves both directions, so it has to hold p + 1 points for a column window and q +
  // 1 for a row window.
  GwPoint* line = strip != nullptr ? GwAllocPoints(surface->net->lastRow > columns ? surface->net->lastRow : columns, &scratch)
                                   : nullptr;
  int status = line == nullptr ? GW_FAIL(kGwErrorOutOfMemory) : 0;
  uint32_t iu = 0;
  for (uint32_t a = p; status == 0 && a < mu - p; ++a) {
    // Repeated knots give spans of zero length. They are skipped before iu advances, so patch
    // numbers stay without gaps.
    if (U[a] == U[a + 1]) continue;
    GwSegmentPlan planU{};
    if (GwPlanSegment(surface->knotsU, p, U[a], U[a + 1], &planU) != 0) {
      status = 1;
      break;
    }
    // The u ends are inserted once for each column of the net, and all v spans of this strip then
    // reuse the result. With p = 2 and ka = 3 the window is rows 1 to 3.
    for (uint32_t j = 0; j < columns; ++j) {
      for (uint32_t e = 0; e <= p; ++e) line[e] = surface->net->rows[planU.ka - p + e][j];
      GwInsertSegmentEnds(line, planU, U, p, U[a], U[a + 1]);
      for (uint32_t e = 0; e <= p; ++e) strip[e][j] = line[e];
    }
    uint32_t iv = 0;
    for (uint32_t b = q; status == 0 && b < mv - q; ++b) {
      if (V[b] == V[b + 1]) continue;
      GwSurface* patch = patches[iu * nv + iv++];
      // A Bezier patch has exactly p + 1 by q + 1 points and p + 1 copies of each end knot, so for
      // p = 3 the last u knot index is 7.
      if (patch == nullptr || GwIsSurfaceEmpty(patch) || patch->net->lastRow != p || patch->net->lastColumn != q ||
          patch->p != p || patch->q != q || patch->knotsU->m != 2 * p + 1 || patch->knotsV->m != 2 * q + 1) {
        status = GW_FAIL(kGwErrorBadCurve);
        break;
      }
      GwSegmentPlan planV{};
      if (GwPlanSegment(surface->knotsV, q, V[b], V[b + 1], &planV) != 0) {
        status = 1;
        break;
      }
      // The strip row is copied before insertion because GwInsertSegmentEnds works in place and
      // neighbouring v spans read overlapping parts of the same row.
      for (uint32_t i = 0; i <= p; ++i) {
        std::memcpy(line, strip[i] + (planV.ka - q), (std::size_t{q} + 1) * sizeof(GwPoint));
        GwInsertSegmentEnds(line, planV, V, q, V[b], V[b + 1]);
        std::memcpy(patch->net->rows[i], line, (std::size_t{q} + 1) * sizeof(GwPoint));
      }
      GwWriteSegmentKnots(planU, U, p, U[a], U[a + 1], patch->knotsU->knots);
      GwWriteSegmentKnots(planV, V, q, V[b], V[b + 1], patch->knotsV->knots);
    }
    ++iu;
  }
  GwFreeWorkMemory(&scratch);
  return status;
}

// Restricts the surface to [a, b] in u and [c, d] in v, in place. The u pass is complete before v
// starts, so a failure in v leaves u already clamped. New nets and knots come from work, and the
// surface depends on that memory afterwards.
int GwClampSurfaceToDomain(GwSurface* surface, double a, double b, double c, double d, GwWorkMemory* work) {
  if (GwCheckSurface(surface) != 0) return 1;
  for (int pass = 0; pass < 2; ++pass) {
    const bool inU = pass == 0;
    GwKnotVector* knots = inU ? surface->knotsU : surface->knotsV;
    const uint32_t degree = inU ? surface->p : surface->q;
    const double low = inU ? a : c, high = inU ? b : d;
    // The clamping of one line decides for all: the knots are shared.
    GwSegmentPlan plan{};
    if (GwPlanSegment(knots, degree, low, high, &plan) != 0) return 1;
    double* U = knots->knots;
    const uint32_t m = knots->m;
    // When knots 1 to ka already equal low, only the outermost knot is missing from a full clamp.
    // That knot has no effect on the shape inside the domain, so it can be moved without touching
    // points: for degree 3, -1 0 0 0 1 becomes 0 0 0 0 1. The next line does the same at the upper
    // end.
    if (plan.ka >= degree && plan.sa == plan.ka) U[0] = low, ++plan.sa;
    if (plan.kb == m - 1 && plan.sb >= degree && U[m - 1] == high) U[m] = high, plan.kb = m, ++plan.sb;
    // Both ends now carry their full multiplicity at the very ends of the vector, so this
    // direction keeps its net.
    if (plan.ka >= degree && plan.sa == plan.ka + 1 && plan.kb == m && plan.sb >= degree + 1) continue;
    // Counts the points that remain. For degree 3 on knots 0 1 2 ... 9 cut to [4, 6], ka = 4, kb =
    // 6 and sb = 1 give n = 4 and m = 8, which matches the nine knots 4 4 4 4 5 6 6 6 6.
    plan.n = (plan.kb - plan.sb) + degree - plan.ka;
    plan.m = plan.n + degree + 1;
    const NetView source{surface->net, inU};
    const uint32_t lines = source.Lines();
    GwPointMatrix* net = inU ? GwNewPointMatrix(plan.n, surface->net->lastColumn, work)
                             : GwNewPointMatrix(surface->net->lastRow, plan.n, work);
    GwKnotVector* newKnots = net != nullptr ? GwNewKnotVector(plan.m, work) : nullptr;
    GwPoint* line = newKnots != nullptr ? GwAllocPoints(plan.n, work) : nullptr;
    if (line == nullptr) return GW_FAIL(kGwErrorOutOfMemory);
    const NetView target{net, inU};
    for (uint32_t j = 0; j < lines; ++j) {
      for (uint32_t e = 0; e <= plan.n; ++e) line[e] = source.At(j, plan.ka - degree + e);
      GwInsertSegmentEnds(line, plan, U, degree, low, high);
      for (uint32_t e = 0; e <= plan.n; ++e) target.At(j, e) = line[e];
    }
    GwWriteSegmentKnots(plan, U, degree, low, high, newKnots->knots);
    GwReleaseBlock(work, kGwListPoints, line);
    (inU ? surface->knotsU : surface->knotsV) = newKnots;
    // Net and knots are exchanged only once both are filled, so their sizes agree when the v pass
    // reads the surface.
    surface->net = net;
  }
  return 0;
}

// Applies one merge plan per direction to all lines, since they share the knots. A direction whose
// plan reports no change keeps its arrays; otherwise the replacements come from work. If the v
// pass fails, the result of the u pass remains.
int GwMergeExcessSurfaceKnots(GwSurface* surface, GwWorkMemory* work) {
  if (GwCheckSurface(surface) != 0) return 1;
  int status = 0;
  for (int pass = 0; pass < 2 && status == 0; ++pass) {
    const bool inU = pass == 0;
    GwKnotVector* knots = inU ? surface->knotsU : surface->knotsV;
    const uint32_t degree = inU ? surface->p : surface->q;
    const NetView source{surface->net, inU};
    // The plan's arrays live in this separate workspace for one pass, so plan.knots has to be
    // copied into the new vector before it is freed at the end of the pass.
    GwWorkMemory plans;
    GwInitWorkMemory(&plans);
    GwMergePlan plan{};
    status = GwPlanKnotMerge(knots, degree, source.LastEntry(), &plan, &plans);
    if (status == 0 && plan.changed) {
      GwPointMatrix* net = inU ? GwNewPointMatrix(plan.n, surface->net->lastColumn, work)
                               : GwNewPointMatrix(surface->net->lastRow, plan.n, work);
      GwKnotVector* newKnots = net != nullptr ? GwNewKnotVector(plan.m, work) : nullptr;
      if (newKnots == nullptr) {
        status = GW_FAIL(kGwErrorOutOfMemory);
      } else {
        const NetView target{net, inU};
        for (uint32_t j = 0; j < source.Lines(); ++j)
          for (uint32_t e = 0; e <= plan.n; ++e)
            target.At(j, e) = GwMergedPoint(plan, e, [&](uint32_t old) { return source.At(j, old); });
        std::memcpy(newKnots->knots, plan.knots, (std::size_t{plan.m} + 1) * sizeof(double));
        (inU ? surface->knotsU : surface->knotsV) = newKnots;
        surface->net = net;
      }
    }
    GwFreeWorkMemory(&plans);
  }
  return status;
}
