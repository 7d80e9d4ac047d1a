/*
 * Raises a curve's degree by walking its knot spans once from left to right. Each span is turned
 * into a Bezier segment by knot insertion, raised with the coefficient table, and joined to the
 * points already written while surplus knots at the joint are removed. Results gather in scratch
 * arrays and reach the target only after the final counts agree, so a target that is the curve
 * itself can be read throughout.
 */
#include "geomlib/nurbs/GwDegreeElevation.h"

#include <algorithm>
#include <cstring>

#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwPoints.h"

int GwDegreeElevationCoefficients(uint32_t p, uint32_t t, double* const* rows) {
  if (p + t > kGwMaxDegree) return GW_FAIL(kGwErrorBadDegree);
  const uint32_t ph = p + t;
  int32_t binomialData[kGwMaxDegree + 1][kGwMaxDegree + 1] = {};
  int32_t* binomial[kGwMaxDegree + 1];
  for (uint32_t k = 0; k <= kGwMaxDegree; ++k) binomial[k] = binomialData[k];
  GwBuildBinomialTable(binomial, ph);
  for (uint32_t i = 0; i <= ph; ++i)
    for (uint32_t j = 0; j <= p; ++j) rows[i][j] = 0.0;
  // The end points of a segment do not move when it is raised.
  rows[0][0] = 1.0;
  rows[ph][p] = 1.0;
  // Only the first half of the rows is computed; the rest mirrors it. For p = 2 and t = 1, row 1
  // is 1/3 2/3 0, and row 2 becomes 0 2/3 1/3.
  for (uint32_t i = 1; i <= ph / 2; ++i) {
    const double inverse = 1.0 / binomial[ph][i];
    for (uint32_t j = i > t ? i - t : 0; j <= std::min(p, i); ++j)
      rows[i][j] = inverse * binomial[p][j] * binomial[t][i - j];
  }
  for (uint32_t i = ph / 2 + 1; i < ph; ++i)
    for (uint32_t j = i > t ? i - t : 0; j <= std::min(p, i); ++j) rows[i][j] = rows[ph - i][p - j];
  return 0;
}

// The output must not overlap the input, because later sums still read points that an earlier
// result would have overwritten.
void GwElevateBezierPoints(const GwPoint* points, uint32_t p, uint32_t t, const double* const* rows, uint32_t first,
                           uint32_t last, GwPoint* out) {
  for (uint32_t i = first; i <= last; ++i) {
    GwPoint sum{0.0, 0.0, 0.0, 0.0};
    for (uint32_t j = i > t ? i - t : 0; j <= std::min(p, i); ++j) GwAddScaledPoint(rows[i][j], points[j], &sum);
    out[i] = sum;
  }
}

int GwElevateCurveDegree(GwCurve* curve, int32_t elevation, GwCurve* target, GwWorkMemory* inPlaceWork,
                         GwWorkMemory* targetWork) {
  if (GwCheckCurve(curve) != 0) return 1;
  // Signed arithmetic is needed below: r starts at -1 and is negative again at the clamped end.
  const int p = curve->p;
  if (elevation < 0 || static_cast<uint32_t>(p + elevation) > kGwMaxDegree) return GW_FAIL(kGwErrorBadDegree);
  if (GwCheckClampedKnots(curve->knots, curve->p) != 0) return GW_FAIL(kGwErrorBadKnots);
  const int t = elevation;
  if (t == 0) {
    if (target == curve) return 0;
    return GwCopyCurveData(curve, target, targetWork) != 0 ? GW_FAIL(kGwErrorOutOfMemory) : 0;
  }
  const int n = static_cast<int>(curve->points->n);
  const int m = static_cast<int>(curve->knots->m);
  const int spans = static_cast<int>(GwCountKnotSpans(curve->knots, curve->p));
  // Each span adds t points, and each of the spans + 1 distinct knots gains t copies. A cubic with
  // knots 0 0 0 0 1 2 2 2 2 raised by 1 goes from last point 4 to 6 and last knot 8 to 11.
  const uint32_t newN = static_cast<uint32_t>(n + spans * t);
  const uint32_t newM = static_cast<uint32_t>(m + (spans + 1) * t);
  const int ph = p + t;
  const GwPoint* P = curve->points->points;
  const double* U = curve->knots->knots;

  GwWorkMemory scratch;
  GwInitWorkMemory(&scratch);
  int status = 1;
  GwPoint* Q = GwAllocPoints(newN, &scratch);
  double* Uh = Q != nullptr ? GwAllocDoubles(newM, &scratch) : nullptr;
  double** bezalfs = Uh != nullptr ? GwAllocDoubleMatrix(static_cast<uint32_t>(ph), static_cast<uint32_t>(p), &scratch)
                                   : nullptr;
  if (bezalfs == nullptr) {
    GW_FAIL(kGwErrorOutOfMemory);
  } else if (GwDegreeElevationCoefficients(static_cast<uint32_t>(p), static_cast<uint32_t>(t), bezalfs) == 0) {
    GwPoint bpts[kGwMaxDegree + 1];
    GwPoint ebpts[kGwMaxDegree + 1];
    GwPoint nextbpts[kGwMaxDegree + 1];
    double alfs[kGwMaxDegree + 1];
    // The knots at a and b bound the current segment, cind and kind are the next free places in Q
    // and Uh, and mh counts up the last knot index for the check at the end.
    int mh = ph, kind = ph + 1, r = -1, a = p, b = p + 1, cind = 1;
    double ua = U[0];
    Q[0] = P[0];
    for (int i = 0; i <= ph; ++i) Uh[i] = ua;
    for (int i = 0; i <= p; ++i) bpts[i] = P[i];
    while (b < m) {
      const int start = b;
      while (b < m && U[b] == U[b + 1]) ++b;
      const int mul = b - start + 1;
      mh += mul + t;
      const double ub = U[b];
      const int oldr = r;
      r = p - mul;
      // Points near a joint are settled by knot removal, so the range lbz to rbz leaves out those
      // that would be written twice. In the cubic example the first segment writes points 1 to 3
      // and the second, with oldr = 2, its points 2 to 4 as Q[4] to Q[6].
      const int lbz = oldr > 0 ? (oldr + 2) / 2 : 1;
      const int rbz = r > 0 ? ph - (r + 1) / 2 : ph;
      if (r > 0) {
        // Insert ub r times: the Bezier segment [ua, ub] and the start of
        // the next one.
        const double numer = ub - ua;
        for (int k = p; k > mul; --k) alfs[k - mul - 1] = numer / (U[a + k] - ua);
        for (int j = 1; j <= r; ++j) {
          const int save = r - j, s = mul + j;
          // k runs downwards because bpts[k - 1] must still be the value of the previous round.
          for (int k = p; k >= s; --k) bpts[k] = GwInterpolatePoints(alfs[k - s], bpts[k], bpts[k - 1]);
          nextbpts[save] = bpts[p];
        }
      }
      GwElevateBezierPoints(bpts, static_cast<uint32_t>(p), static_cast<uint32_t>(t), bezalfs,
                            static_cast<uint32_t>(lbz), static_cast<uint32_t>(ph), ebpts);
      if (oldr > 1) {
        // Remove ua oldr - 1 times again.
        int first = kind - 2, last = kind;
        const double den = ub - ua;
        const double bet = (ub - Uh[kind - 1]) / den;
        for (int tr = 1; tr < oldr; ++tr) {
          int i = first, j = last, kj = j - kind + 1;
          // i climbs through the finished points in Q while j descends through the new segment in
          // ebpts, until they meet; each further removal starts one place wider on both sides.
          while (j - i > tr) {
            if (i < cind) {
              const double alf = (ub - Uh[i]) / (ua - Uh[i]);
              Q[i] = GwInterpolatePoints(alf, Q[i], Q[i - 1]);
            }
            if (j >= lbz) {
              if (j - tr <= kind - ph + oldr) {
                const double gam = (ub - Uh[j - tr]) / den;
                ebpts[kj] = GwInterpolatePoints(gam, ebpts[kj], ebpts[kj + 1]);
              } else {
                ebpts[kj] = GwInterpolatePoints(bet, ebpts[kj], ebpts[kj + 1]);
              }
            }
            ++i;
            --j;
            --kj;
          }
          --first;
          ++last;
        }
      }
      // The inner knot ua ends with ph - oldr copies, its old multiplicity plus t. This comes
      // after the removal, which still counts from the old kind; the first knot was written before
      // the loop.
      if (a != p)
        for (int i = 0; i < ph - oldr; ++i) Uh[kind++] = ua;
      for (int j = lbz; j <= rbz; ++j) Q[cind++] = ebpts[j];
      if (b < m) {
        // The insertion at ub already produced the first r points of the next segment; the others
        // are original points.
        for (int j = 0; j < r; ++j) bpts[j] = nextbpts[j];
        for (int j = r; j <= p; ++j) bpts[j] = P[b - p + j];
        a = b;
        ++b;
        ua = ub;
      } else {
        for (int i = 0; i <= ph; ++i) Uh[kind + i] = ub;
      }
    }
    // The walk must have produced exactly the sizes predicted from the span count.
    status = mh == static_cast<int>(newM) && cind == static_cast<int>(newN) + 1 ? 0 : GW_FAIL(kGwErrorBadKnots);
  }
  if (status == 0) {
    GwCurve* out = target;
    if (target == curve) {
      // Both arrays are obtained before the old ones are released, so a failure leaves the curve
      // unchanged. The degree has to change together with the sizes.
      GwPoint* points = GwAllocPoints(newN, inPlaceWork);
      double* knots = points != nullptr ? GwAllocDoubles(newM, inPlaceWork) : nullptr;
      if (knots == nullptr) {
        status = GW_FAIL(kGwErrorOutOfMemory);
      } else {
        GwReleaseBlock(inPlaceWork, kGwListPoints, curve->points->points);
        GwReleaseBlock(inPlaceWork, kGwListDoubles, curve->knots->knots);
        curve->points->points = points;
        curve->knots->knots = knots;
        curve->points->n = newN;
        curve->knots->m = newM;
        curve->p = static_cast<uint16_t>(ph);
      }
    } else if (GwEnsureCurve(out, newN, static_cast<uint16_t>(ph), newM, targetWork) != 0) {
      status = GW_FAIL(kGwErrorOutOfMemory);
    }
    if (status == 0) {
      std::memcpy(out->points->points, Q, (std::size_t{newN} + 1) * sizeof(GwPoint));
      std::memcpy(out->knots->knots, Uh, (std::size_t{newM} + 1) * sizeof(double));
    }
  }
  GwFreeWorkMemory(&scratch);
  return status;
}
