#include "geomlib/nurbs/GwKnotRemoval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "geomlib/nurbs/GwBasisBounds.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwPoints.h"

namespace {

// The points of one removal of U[r] (run of s): temp[0] = P[first - 1],
// then the sweeps from both ends. Answers the removal error, with
// the sweep indices where they stopped. Only P[r - p - 1 .. r - s + 1] and
// U[r - p .. r + p] are read, so the arrays may be a window of the curve
// with r counted from the window's start.
double stRemovalPoints(int p, const GwPoint* P, const double* U, uint32_t r, uint32_t s, GwPoint* temp, int* iOut,
                       int* jOut) {
  const double u = U[r];
  const int first = static_cast<int>(r) - p;
  const int last = static_cast<int>(r) - static_cast<int>(s);
  const int off = first - 1;
  temp[0] = P[off];
  temp[last + 1 - off] = P[last + 1];
  int i = first, j = last, ii = 1, jj = last - off;
  while (j - i > 0) {
    const double alfi = (u - U[i]) / (U[i + p + 1] - U[i]);
    const double alfj = (u - U[j]) / (U[j + p + 1] - U[j]);
    temp[ii] = GwCombinePoints(1.0 / alfi, P[i], -(1.0 / alfi - 1.0), temp[ii - 1]);
    temp[jj] = GwCombinePoints(1.0 / (1.0 - alfj), P[j], -(1.0 / (1.0 - alfj) - 1.0), temp[jj + 1]);
    ++i;
    ++ii;
    --j;
    --jj;
  }
  *iOut = i;
  *jOut = j;
  if (j - i < 0) return GwPointDistance(temp[ii - 1], temp[jj + 1]);
  const double alfi = (u - U[i]) / (U[i + p + 1] - U[i]);
  return GwPointDistance(P[i], GwInterpolatePoints(alfi, temp[ii + 1], temp[ii - 1]));
}

// Whether a run of s ending at index r of a knot vector of m + 1 knots of
// degree p lies where a removal may take it (the values are tested apart).
bool stRunIndicesRemovable(uint32_t p, uint32_t m, uint32_t r, uint32_t s) {
  return s >= 1 && s <= p && r >= p + 1 && r + p + 1 <= m && r + 1 >= s + p + 1;
}

bool stIsRemovable(const GwCurve* curve, uint32_t r, uint32_t s) {
  const double* U = curve->knots->knots;
  return stRunIndicesRemovable(curve->p, curve->knots->m, r, s) && U[r] < U[r + 1] && U[r - s] < U[r];
}

// The knots and control points that stay, by their index in the input.
// Removals only mark entries (a Fenwick tree of the entries alive), so the
// current index of an entry and the entry at a current index are both
// found in O(log n) and nothing is shifted until the end.
class GwAliveSet {
 public:
  GwAliveSet(int32_t* tree, uint32_t count) : m_tree(tree), m_count(count) {
    for (uint32_t i = 1; i <= count; ++i) m_tree[i] = 0;
    for (uint32_t i = 1; i <= count; ++i) {
      m_tree[i] += 1;
      const uint32_t parent = i + (i & (0u - i));
      if (parent <= count) m_tree[parent] += m_tree[i];
    }
    m_top = 1;
    while (m_top * 2 <= count) m_top *= 2;
  }
  void Remove(uint32_t entry) {
    for (uint32_t i = entry + 1; i <= m_count; i += i & (0u - i)) m_tree[i] -= 1;
  }
  // The current index of an entry alive: the entries alive before it.
  uint32_t IndexOf(uint32_t entry) const {
    int32_t sum = 0;
    for (uint32_t i = entry; i > 0; i -= i & (0u - i)) sum += m_tree[i];
    return static_cast<uint32_t>(sum);
  }
  // The entry alive at a current index.
  uint32_t EntryAt(uint32_t index) const {
    uint32_t position = 0;
    int32_t rest = static_cast<int32_t>(index) + 1;
    for (uint32_t step = m_top; step > 0; step /= 2) {
      const uint32_t next = position + step;
      if (next <= m_count && m_tree[next] < rest) {
        position = next;
        rest -= m_tree[next];
      }
    }
    return position;
  }

 private:
  int32_t* m_tree;
  uint32_t m_count;
  uint32_t m_top = 1;
};

// A binary heap of the knots by removal bound, the smallest first and the
// earlier knot first among equal bounds (the order of a scan from the
// start for the smallest bound).
class GwBoundHeap {
 public:
  GwBoundHeap(const double* bounds, int32_t* heap, int32_t* position, uint32_t count)
      : m_bounds(bounds), m_heap(heap), m_position(position), m_count(count) {
    for (uint32_t i = 0; i < count; ++i) m_heap[i] = m_position[i] = static_cast<int32_t>(i);
    for (uint32_t i = count / 2; i-- > 0;) SiftDown(i);
  }
  uint32_t Top() const { return static_cast<uint32_t>(m_heap[0]); }
  // Restores the order after the bound of the entry changed.
  void Update(uint32_t entry) {
    const uint32_t at = static_cast<uint32_t>(m_position[entry]);
    SiftUp(at);
    SiftDown(static_cast<uint32_t>(m_position[entry]));
  }

 private:
  bool Before(int32_t a, int32_t b) const { return m_bounds[a] < m_bounds[b] || (m_bounds[a] == m_bounds[b] && a < b); }
  void Place(uint32_t at, int32_t entry) {
    m_heap[at] = entry;
    m_position[entry] = static_cast<int32_t>(at);
  }
  void SiftUp(uint32_t at) {
    const int32_t entry = m_heap[at];
    while (at > 0) {
      const uint32_t parent = (at - 1) / 2;
      if (!Before(entry, m_heap[parent])) break;
      Place(at, m_heap[parent]);
      at = parent;
    }
    Place(at, entry);
  }
  void SiftDown(uint32_t at) {
    const int32_t entry = m_heap[at];
    for (;;) {
      uint32_t child = 2 * at + 1;
      if (child >= m_count) break;
      if (child + 1 < m_count && Before(m_heap[child + 1], m_heap[child])) ++child;
      if (!Before(m_heap[child], entry)) break;
      Place(at, m_heap[child]);
      at = child;
    }
    Place(at, entry);
  }

  const double* m_bounds;
  int32_t* m_heap;
  int32_t* m_position;
  uint32_t m_count;
};

}  // namespace

int GwGetWeightAndRadiusBounds(const GwCurve* curve, double* smallestWeight, double* largestWeight,
                               double* smallestRadius, double* largestRadius) {
  if (GwCheckCurve(curve) != 0) return 1;
  const bool rational = GwIsCurveRational(curve);
  double wmin = DBL_MAX, wmax = -DBL_MAX, rmin = DBL_MAX, rmax = 0.0;
  for (uint32_t i = 0; i <= curve->points->n; ++i) {
    const GwPoint& P = curve->points->points[i];
    if (rational) {
      wmin = std::min(wmin, P.w);
      wmax = std::max(wmax, P.w);
    }
    const GwPoint C = GwToCartesian(P);
    const double radius = std::sqrt(C.x * C.x + C.y * C.y + C.z * C.z);
    rmin = std::min(rmin, radius);
    rmax = std::max(rmax, radius);
  }
  if (!rational) wmin = wmax = -DBL_MAX;
  *smallestWeight = wmin;
  *largestWeight = wmax;
  *smallestRadius = rmin;
  *largestRadius = rmax;
  return 0;
}

int GwKnotRemovalError(const GwCurve* curve, uint32_t r, uint32_t s, double* bound) {
  if (GwCheckCurve(curve) != 0) return 1;
  if (!stIsRemovable(curve, r, s)) return GW_FAIL(kGwErrorBadRange);
  GwPoint temp[2 * kGwMaxDegree + 2];
  int i = 0, j = 0;
  *bound = stRemovalPoints(static_cast<int>(curve->p), curve->points->points, curve->knots->knots, r, s, temp, &i, &j);
  return 0;
}

int GwRemoveKnotsWithinTolerance(GwCurve* curve, double tolerance, GwCurve* target, GwWorkMemory* work) {
  if (GwCheckCurve(curve) != 0) return 1;
  if (!std::isfinite(tolerance) || tolerance < 0.0) return GW_FAIL(kGwErrorBadParameter);
  if (GwCheckClampedKnots(curve->knots, curve->p) != 0) return GW_FAIL(kGwErrorBadKnots);
  if (target != curve && GwCopyCurveData(curve, target, work) != 0) return GW_FAIL(kGwErrorOutOfMemory);
  const uint32_t p = target->p;
  const int ip = static_cast<int>(p);
  const bool rational = GwIsCurveRational(target);
  double tol = tolerance;
  if (rational) {
    double wmin = 0, wmax = 0, rmin = 0, rmax = 0;
    GwGetWeightAndRadiusBounds(target, &wmin, &wmax, &rmin, &rmax);
    tol = tolerance * wmin / (1.0 + rmax);
  }
  // The knots and points stay where they are, by their input index (an
  // entry), until the removals are over; then the survivors are compacted
  // once.
  double* U = target->knots->knots;
  GwPoint* P = target->points->points;
  const uint32_t m0 = target->knots->m;
  const uint32_t n0 = target->points->n;
  const double peakTolerance = 1e-5 * std::fabs(U[m0] - U[0]);
  // The end knots are never removed: the interval is [U[p], U[m - p]].
  const double startKnot = U[p];
  const double endKnot = U[m0 - p];

  GwWorkMemory scratch;
  GwInitWorkMemory(&scratch);
  GwWorkNode** ints = &scratch.heads[kGwListInts];
  double* Br = GwAllocDoubles(m0, &scratch);
  double* spanError = Br != nullptr ? GwAllocDoubles(m0, &scratch) : nullptr;
  int32_t* multiplicity = spanError != nullptr ? GwAllocInts(m0, ints) : nullptr;
  int32_t* knotTree = multiplicity != nullptr ? GwAllocInts(m0 + 1, ints) : nullptr;
  int32_t* pointTree = knotTree != nullptr ? GwAllocInts(n0 + 1, ints) : nullptr;
  int32_t* heapEntries = pointTree != nullptr ? GwAllocInts(m0, ints) : nullptr;
  int32_t* heapPositions = heapEntries != nullptr ? GwAllocInts(m0, ints) : nullptr;
  int32_t* knotGone = heapPositions != nullptr ? GwAllocInts(m0, ints) : nullptr;
  int32_t* pointGone = knotGone != nullptr ? GwAllocInts(n0, ints) : nullptr;
  if (pointGone == nullptr) {
    GwFreeWorkMemory(&scratch);
    return GW_FAIL(kGwErrorOutOfMemory);
  }
  for (uint32_t i = 0; i <= m0; ++i) {
    Br[i] = DBL_MAX;
    spanError[i] = 0.0;
    multiplicity[i] = 0;
    knotGone[i] = 0;
  }
  for (uint32_t i = 0; i <= n0; ++i) pointGone[i] = 0;
  GwAliveSet knots(knotTree, m0 + 1);
  GwAliveSet points(pointTree, n0 + 1);
  GwBoundHeap heap(Br, heapEntries, heapPositions, m0 + 1);
  uint32_t m = m0;
  uint32_t n = n0;

  // The knots from the current index first on (and their entries), the
  // points likewise.
  const auto gatherKnots = [&](uint32_t first, uint32_t count, double* values, uint32_t* entries) {
    for (uint32_t q = 0; q < count; ++q) {
      entries[q] = knots.EntryAt(first + q);
      values[q] = U[entries[q]];
    }
  };
  const auto gatherPoints = [&](uint32_t first, uint32_t count, GwPoint* values, uint32_t* entries) {
    for (uint32_t q = 0; q < count; ++q) {
      entries[q] = points.EntryAt(first + q);
      values[q] = P[entries[q]];
    }
  };
  // The removal bound of the run ending at index r (DBL_MAX when it ends
  // elsewhere or cannot go). The knots r - p - 1 .. r + p + 1 and the points
  // r - p - 1 .. r - s + 1 are all a removal reads.
  // The knots of a run of indices gathered once (values and entries from
  // the index kb on) serve the bounds of every index near it, and the
  // points likewise (from pb on).
  struct Window {
    uint32_t kb = 0, pb = 0;
    double W[4 * kGwMaxDegree + 6];
    uint32_t WI[4 * kGwMaxDegree + 6];
    GwPoint Q[3 * kGwMaxDegree + 6];
    uint32_t QI[3 * kGwMaxDegree + 6];
  };
  const auto gatherWindow = [&](uint32_t low, uint32_t high, Window* w) {
    w->kb = w->pb = low - p - 1;
    gatherKnots(w->kb, std::min(m, high + p + 1) - w->kb + 1, w->W, w->WI);
    const uint32_t pe = std::min(n, high + 1);
    if (pe >= w->pb) gatherPoints(w->pb, pe - w->pb + 1, w->Q, w->QI);
  };
  // The window holds the knots r - p - 1 .. r + p + 1 and the points
  // r - p - 1 .. r - s + 1 of every removable index r it was gathered for.
  const auto boundIn = [&](uint32_t r, const Window& w) {
    const uint32_t entry = w.WI[r - w.kb];
    Br[entry] = DBL_MAX;
    const int32_t run = multiplicity[entry];
    if (run > 0 && stRunIndicesRemovable(p, m, r, static_cast<uint32_t>(run))) {
      const uint32_t s = static_cast<uint32_t>(run);
      const double* W = w.W + (r - p - 1 - w.kb);
      if (W[p + 1] < W[p + 2] && W[p + 1 - s] < W[p + 1]) {
        GwPoint temp[2 * kGwMaxDegree + 2];
        int i = 0, j = 0;
        Br[entry] = stRemovalPoints(ip, w.Q + (r - p - 1 - w.pb), W, p + 1, s, temp, &i, &j);
      }
    }
    heap.Update(entry);
  };
  const auto bound = [&](uint32_t r) {
    Window w;
    gatherWindow(r, r, &w);
    boundIn(r, w);
  };
  for (uint32_t i = p + 1; i + p + 1 <= m0;) {
    uint32_t run = 1;
    while (i + run + p + 1 <= m0 && U[i + run] == U[i]) ++run;
    multiplicity[i + run - 1] = static_cast<int32_t>(run);
    bound(i + run - 1);
    i += run;
  }
  int status = 0;
  // Every pass removes a knot or rules one out until a removal re-opens
  // it: at most (knots + 1) x knots passes.
  const std::size_t passLimit = (std::size_t{m0} + 1) * (std::size_t{m0} + 1);
  for (std::size_t pass = 0; pass < passLimit && n > p; ++pass) {
    const uint32_t entry = heap.Top();
    const double best = Br[entry];
    if (best == DBL_MAX) break;
    const uint32_t r = knots.IndexOf(entry);
    const uint32_t s = static_cast<uint32_t>(multiplicity[entry]);
    // The window of knots round r: W[q] is the knot at index base + q.
    const uint32_t base = r - p - 1;
    double W[2 * kGwMaxDegree + 3];
    uint32_t WI[2 * kGwMaxDegree + 3];
    gatherKnots(base, 2 * p + 3, W, WI);
    const uint32_t rl = p + 1;
    // The bound of the change on every span it touches.
    const bool even = (p + s) % 2 == 0;
    const uint32_t k = even ? (p + s) / 2 : (p + s + 1) / 2;
    const uint32_t f1 = r - k;
    double lo1[kGwMaxDegree + 2] = {}, up1[kGwMaxDegree + 2] = {}, lo2[kGwMaxDegree + 2] = {},
           up2[kGwMaxDegree + 2] = {};
    double peak = 0.0;
    // The bounds of the basis function f: its support copied between the
    // curve's end knots, which decide the side at the ends.
    const auto spanBounds = [&](uint32_t f, double* lo, double* up) {
      double L[3 * kGwMaxDegree + 4];
      for (uint32_t q = 0; q <= p; ++q) L[q] = startKnot;
      for (uint32_t q = 0; q <= p + 1; ++q) L[p + 1 + q] = W[f - base + q];
      for (uint32_t q = 2 * p + 3; q <= 3 * p + 3; ++q) L[q] = endKnot;
      GwKnotVector support{3 * p + 3, L};
      if (f + p + 1 > m || GwBasisFunctionSpanBounds(&support, p + 1, p, peakTolerance, lo, up, &peak) != 0) {
        for (uint32_t q = 0; q <= p; ++q) lo[q] = 0.0, up[q] = 1.0;
      }
    };
    spanBounds(f1, lo1, up1);
    uint32_t spans = p + 1;
    if (!even) {
      spanBounds(f1 + 1, lo2 + 1, up2 + 1);
      const double alpha = (W[rl] - W[rl - k]) / (W[rl - k + p + 1] - W[rl - k]);
      const double beta = (W[rl] - W[rl - k + 1]) / (W[rl - k + p + 2] - W[rl - k + 1]);
      const double gamma = alpha / (alpha + beta);
      for (uint32_t q = 0; q <= p + 1; ++q) {
        lo1[q] *= gamma * alpha, up1[q] *= gamma * alpha;
        lo2[q] *= (1 - gamma) * (1 - beta), up2[q] *= (1 - gamma) * (1 - beta);
      }
      spans = p + 2;
    }
    double newError[kGwMaxDegree + 2] = {};
    bool within = true;
    for (uint32_t q = 0; q < spans && within; ++q) {
      const uint32_t j = f1 + q;
      if (j + 1 > m || W[j - base] == W[j + 1 - base]) continue;
      const double spanBound =
          even ? up1[q] : std::max(std::fabs(up1[q] - lo2[q]), std::fabs(up2[q] - lo1[q]));
      newError[q] = best * spanBound + spanError[WI[j - base]];
      if (!(newError[q] <= tol)) within = false;
    }
    // The removal itself, with the weights it would make; Q[q] is the
    // point at index base + q.
    GwPoint Q[kGwMaxDegree + 2];
    uint32_t QI[kGwMaxDegree + 2];
    GwPoint temp[2 * kGwMaxDegree + 2];
    const int first = static_cast<int>(r) - ip;
    const int off = first - 1;
    if (within) {
      gatherPoints(base, p + 3 - s, Q, QI);
      int i = 0, j = 0;
      stRemovalPoints(ip, Q, W, rl, s, temp, &i, &j);
      if (rational) {
        for (int a = first, b = static_cast<int>(r - s); b - a > 0; ++a, --b)
          for (const GwPoint& T : {temp[a - off], temp[b - off]})
            if (!(T.w >= 0.01 && T.w <= 10.0)) within = false;
      }
    }
    if (!within) {
      Br[entry] = DBL_MAX;
      heap.Update(entry);
      continue;
    }
    for (uint32_t q = 0; q < spans; ++q) {
      const uint32_t jspan = f1 + q;
      if (jspan + 1 <= m && W[jspan - base] != W[jspan + 1 - base]) spanError[WI[jspan - base]] = newError[q];
    }
    for (int a = first, b = static_cast<int>(r - s); b - a > 0; ++a, --b) {
      P[QI[a - off]] = temp[a - off];
      P[QI[b - off]] = temp[b - off];
    }
    const uint32_t fout = (2 * r - s - p) / 2;
    const uint32_t removedPoint = QI[fout - base];
    points.Remove(removedPoint);
    pointGone[removedPoint] = 1;
    spanError[WI[rl - 1]] = std::max(spanError[WI[rl - 1]], spanError[entry]);
    knots.Remove(entry);
    knotGone[entry] = 1;
    Br[entry] = DBL_MAX;
    heap.Update(entry);
    if (s > 1) multiplicity[WI[rl - 1]] = static_cast<int32_t>(s) - 1;
    const uint32_t previousM = m;
    n -= 1;
    m -= 1;
    const uint32_t low = std::max(r - p - 1, p + 1);
    const uint32_t high = std::min(previousM - 1, r + p + 1);
    if (low <= high) {
      Window w;
      gatherWindow(low, high, &w);
      for (uint32_t q = low; q <= high; ++q) boundIn(q, w);
    }
  }
  if (n != n0) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i <= m0; ++i)
      if (knotGone[i] == 0) U[kept++] = U[i];
    kept = 0;
    for (uint32_t i = 0; i <= n0; ++i)
      if (pointGone[i] == 0) P[kept++] = P[i];
    target->knots->m = m;
    target->points->n = n;
    if (GwCompactCurve(target, work) != 0) status = GW_FAIL(kGwErrorOutOfMemory);
  }
  GwFreeWorkMemory(&scratch);
  return status;
}
