// Exact-sign orientation and in-circle tests over floating-point expansions.
#include "tessellation/delaunay2/DelaunayPredicates.h"

#include <cmath>
#include <limits>

namespace qmdelaunay {
namespace {

constexpr PredicateConstants ComputeConstants() {
  PredicateConstants k;
  double half = 0.5;
  double epsilon = 1.0;
  double splitter = 1.0;
  double check = 1.0;
  double lastCheck;
  bool everyOther = true;
  // Halve epsilon until adding it to one makes no difference; the splitter
  // doubles every other pass, so it ends at 2^ceil(p/2).
  do {
    lastCheck = check;
    epsilon *= half;
    if (everyOther) splitter *= 2.0;
    everyOther = !everyOther;
    check = 1.0 + epsilon;
  } while (check != 1.0 && check != lastCheck);
  splitter += 1.0;
  k.stEpsilon = epsilon;
  k.stSplitter = splitter;
  k.stOrientBoundA = (3.0 + 16.0 * epsilon) * epsilon;
  k.stOrientBoundB = (2.0 + 12.0 * epsilon) * epsilon;
  k.stOrientBoundC1 = (1.0 + 8.0 * epsilon) * epsilon;
  k.stOrientBoundC2 = (1.0 + 6.0 * epsilon) * epsilon * epsilon;
  k.stInCircleBoundA = (10.0 + 96.0 * epsilon) * epsilon;
  k.stInCircleBoundB = (4.0 + 48.0 * epsilon) * epsilon;
  k.stInCircleBoundC = (6.0 + 72.0 * epsilon) * epsilon * epsilon;
  return k;
}

// The constants depend only on the floating-point format: computed once,
// at compile time, for every thread. The filters inlined in the header use
// the same bounds.
constexpr PredicateConstants kConstants = ComputeConstants();
static_assert(kConstants.stEpsilon == predicate_filter::kEpsilon);
static_assert(kConstants.stOrientBoundA == predicate_filter::kOrientBound);
static_assert(kConstants.stInCircleBoundA == predicate_filter::kInCircleBound);

inline const PredicateConstants& Constants() { return kConstants; }

// Error-free transformations: x + y equals the exact result.
inline void TwoSum(double a, double b, double& x, double& y) {
  x = a + b;
  const double bv = x - a;
  const double av = x - bv;
  y = (a - av) + (b - bv);
}

inline void FastTwoSum(double a, double b, double& x, double& y) {
  x = a + b;
  y = b - (x - a);
}

inline double TwoDiffTail(double a, double b, double x) {
  const double bv = a - x;
  const double av = x + bv;
  return (a - av) + (bv - b);
}

inline void Split(double a, double splitter, double& hi, double& lo) {
  const double c = splitter * a;
  const double big = c - a;
  hi = c - big;
  lo = a - hi;
}

inline void TwoProduct(double a, double b, double splitter, double& x, double& y) {
  x = a * b;
  double ahi, alo, bhi, blo;
  Split(a, splitter, ahi, alo);
  Split(b, splitter, bhi, blo);
  const double err1 = x - ahi * bhi;
  const double err2 = err1 - alo * bhi;
  const double err3 = err2 - ahi * blo;
  y = alo * blo - err3;
}

// a*b - c*d exactly, as an expansion of at most four components.
int DiffOfProducts(double a, double b, double c, double d, double splitter, double* h) {
  double p[2], q[2];
  TwoProduct(a, b, splitter, p[1], p[0]);
  TwoProduct(c, d, splitter, q[1], q[0]);
  q[0] = -q[0];
  q[1] = -q[1];
  return ExpansionSum(2, p, 2, q, h);
}

// The product of two expansions: the sum over f's components of e scaled
// by each. h needs 2 * elen * flen slots; scratch two buffers of that size.
int MultiplyExpansions(int elen, const double* e, int flen, const double* f, double* h, double* scratchA,
                       double* scratchB) {
  double* acc = scratchA;
  double* next = scratchB;
  int accLen = 1;
  acc[0] = 0.0;
  double term[64];
  for (int j = 0; j < flen; ++j) {
    const int termLen = ScaleExpansion(elen, e, f[j], term);
    const int n = ExpansionSum(accLen, acc, termLen, term, next);
    double* t = acc;
    acc = next;
    next = t;
    accLen = n;
  }
  for (int i = 0; i < accLen; ++i) h[i] = acc[i];
  return accLen;
}

inline double Estimate(int n, const double* e) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += e[i];
  return s;
}

double OrientationAdaptive(const double* a, const double* b, const double* c, double detsum) {
  const PredicateConstants& k = Constants();
  const double acx = a[0] - c[0];
  const double bcx = b[0] - c[0];
  const double acy = a[1] - c[1];
  const double bcy = b[1] - c[1];

  double bExp[4];
  int bLen = DiffOfProducts(acx, bcy, acy, bcx, k.stSplitter, bExp);
  bLen = CompressExpansion(bLen, bExp, bExp);
  double det = bExp[bLen - 1];
  if (det >= k.stOrientBoundB * detsum || -det >= k.stOrientBoundB * detsum) return det;

  const double acxtail = TwoDiffTail(a[0], c[0], acx);
  const double bcxtail = TwoDiffTail(b[0], c[0], bcx);
  const double acytail = TwoDiffTail(a[1], c[1], acy);
  const double bcytail = TwoDiffTail(b[1], c[1], bcy);

  double t[4];
  double c1[8], c2[12], d[16];
  if (acxtail == 0.0 && acytail == 0.0) {
    if (bcxtail == 0.0 && bcytail == 0.0) return det;
    if (std::fabs(det) >= k.stOrientBoundC1 * detsum) return det;
    const int tl = DiffOfProducts(acx, bcytail, acy, bcxtail, k.stSplitter, t);
    const int n = ExpansionSum(bLen, bExp, tl, t, c1);
    return c1[n - 1];
  }
  if (bcxtail == 0.0 && bcytail == 0.0) {
    if (std::fabs(det) >= k.stOrientBoundC1 * detsum) return det;
    const int tl = DiffOfProducts(acxtail, bcy, acytail, bcx, k.stSplitter, t);
    const int n = ExpansionSum(bLen, bExp, tl, t, c1);
    return c1[n - 1];
  }
  int tl = DiffOfProducts(acxtail, bcy, acytail, bcx, k.stSplitter, t);
  int c1Len = ExpansionSum(bLen, bExp, tl, t, c1);
  c1Len = CompressExpansion(c1Len, c1, c1);
  if (std::fabs(c1[c1Len - 1]) >= k.stOrientBoundC1 * detsum) return c1[c1Len - 1];
  tl = DiffOfProducts(acx, bcytail, acy, bcxtail, k.stSplitter, t);
  int c2Len = ExpansionSum(c1Len, c1, tl, t, c2);
  c2Len = CompressExpansion(c2Len, c2, c2);
  if (std::fabs(c2[c2Len - 1]) >= k.stOrientBoundC2 * detsum) return c2[c2Len - 1];
  tl = DiffOfProducts(acxtail, bcytail, acytail, bcxtail, k.stSplitter, t);
  const int dLen = ExpansionSum(c2Len, c2, tl, t, d);
  return d[dLen - 1];
}

// Exact in-circle determinant. Every difference is carried as a two-term
// expansion (rounded value and its exact error), so the lifted 3x3
// determinant relative to d is evaluated without any rounding.
double InCircleExact(const double* a, const double* b, const double* c, const double* d) {
  const PredicateConstants& k = Constants();
  double dx[3][2], dy[3][2];
  int nx[3], ny[3];
  const double* p[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    const double x = p[i][0] - d[0];
    const double xt = TwoDiffTail(p[i][0], d[0], x);
    const double y = p[i][1] - d[1];
    const double yt = TwoDiffTail(p[i][1], d[1], y);
    nx[i] = 0;
    if (xt != 0.0) dx[i][nx[i]++] = xt;
    dx[i][nx[i]++] = x;
    ny[i] = 0;
    if (yt != 0.0) dy[i][ny[i]++] = yt;
    dy[i][ny[i]++] = y;
  }
  double scratchA[1024], scratchB[1024];
  double total[1600];
  int totalLen = 1;
  total[0] = 0.0;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const int l = (i + 2) % 3;
    // cross = dx[j] * dy[l] - dx[l] * dy[j]
    double m1[8], m2[8], cross[16];
    const int m1Len = MultiplyExpansions(nx[j], dx[j], ny[l], dy[l], m1, scratchA, scratchB);
    int m2Len = MultiplyExpansions(nx[l], dx[l], ny[j], dy[j], m2, scratchA, scratchB);
    for (int q = 0; q < m2Len; ++q) m2[q] = -m2[q];
    int crossLen = ExpansionSum(m1Len, m1, m2Len, m2, cross);
    crossLen = CompressExpansion(crossLen, cross, cross);
    // lift = dx[i]^2 + dy[i]^2
    double s1[8], s2[8], lift[16];
    const int s1Len = MultiplyExpansions(nx[i], dx[i], nx[i], dx[i], s1, scratchA, scratchB);
    const int s2Len = MultiplyExpansions(ny[i], dy[i], ny[i], dy[i], s2, scratchA, scratchB);
    int liftLen = ExpansionSum(s1Len, s1, s2Len, s2, lift);
    liftLen = CompressExpansion(liftLen, lift, lift);
    double term[512];
    int termLen = MultiplyExpansions(liftLen, lift, crossLen, cross, term, scratchA, scratchB);
    termLen = CompressExpansion(termLen, term, term);
    double sum[1600];
    const int sumLen = ExpansionSum(totalLen, total, termLen, term, sum);
    totalLen = CompressExpansion(sumLen, sum, total);
  }
  (void)k;
  return total[totalLen - 1];
}

// Whether every coordinate difference to d is exact in doubles (as those of
// points on a regular grid are), so that the determinant of the rounded
// differences, stage B, is the exact determinant.
bool DifferencesAreExact(const double* a, const double* b, const double* c, const double* d) {
  const double* p[3] = {a, b, c};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      if (TwoDiffTail(p[i][j], d[j], p[i][j] - d[j]) != 0.0) return false;
  return true;
}

double InCircleAdaptive(const double* a, const double* b, const double* c, const double* d, double permanent) {
  const PredicateConstants& k = Constants();
  const double adx = a[0] - d[0];
  const double bdx = b[0] - d[0];
  const double cdx = c[0] - d[0];
  const double ady = a[1] - d[1];
  const double bdy = b[1] - d[1];
  const double cdy = c[1] - d[1];

  // Stage B: the exact determinant of the rounded differences.
  double cross[3][4];
  int crossLen[3];
  crossLen[0] = DiffOfProducts(bdx, cdy, cdx, bdy, k.stSplitter, cross[0]);
  crossLen[1] = DiffOfProducts(cdx, ady, adx, cdy, k.stSplitter, cross[1]);
  crossLen[2] = DiffOfProducts(adx, bdy, bdx, ady, k.stSplitter, cross[2]);
  const double xs[3] = {adx, bdx, cdx};
  const double ys[3] = {ady, bdy, cdy};
  double total[96];
  int totalLen = 1;
  total[0] = 0.0;
  for (int i = 0; i < 3; ++i) {
    double sx[8], sxx[16], sy[8], syy[16], lifted[32], sum[96];
    int n = ScaleExpansion(crossLen[i], cross[i], xs[i], sx);
    const int nxx = ScaleExpansion(n, sx, xs[i], sxx);
    n = ScaleExpansion(crossLen[i], cross[i], ys[i], sy);
    const int nyy = ScaleExpansion(n, sy, ys[i], syy);
    const int nl = ExpansionSum(nxx, sxx, nyy, syy, lifted);
    const int ns = ExpansionSum(totalLen, total, nl, lifted, sum);
    for (int q = 0; q < ns; ++q) total[q] = sum[q];
    totalLen = ns;
  }
  totalLen = CompressExpansion(totalLen, total, total);
  const double det = total[totalLen - 1];
  if (det >= k.stInCircleBoundB * permanent || -det >= k.stInCircleBoundB * permanent) return det;

  if (DifferencesAreExact(a, b, c, d)) return det;  // so stage B was the exact value
  return InCircleExact(a, b, c, d);
}

}  // namespace

void InitPredicateConstants() { (void)Constants(); }

const PredicateConstants& GetPredicateConstants() { return Constants(); }

int ExpansionSum(int elen, const double* e, int flen, const double* f, double* h) {
  int ei = 0, fi = 0, hi = 0;
  double q, qnew, hh;
  auto takeE = [&]() {
    if (ei >= elen) return false;
    if (fi >= flen) return true;
    const double en = e[ei], fn = f[fi];
    return (fn > en) == (fn > -en);
  };
  if (takeE())
    q = e[ei++];
  else
    q = f[fi++];
  while (ei < elen || fi < flen) {
    const double next = takeE() ? e[ei++] : f[fi++];
    TwoSum(q, next, qnew, hh);
    q = qnew;
    if (hh != 0.0) h[hi++] = hh;
  }
  if (q != 0.0 || hi == 0) h[hi++] = q;
  return hi;
}

int ScaleExpansion(int elen, const double* e, double b, double* h) {
  const double splitter = Constants().stSplitter;
  double q, hh;
  TwoProduct(e[0], b, splitter, q, hh);
  int hi = 0;
  if (hh != 0.0) h[hi++] = hh;
  for (int i = 1; i < elen; ++i) {
    double p1, p0, sum;
    TwoProduct(e[i], b, splitter, p1, p0);
    TwoSum(q, p0, sum, hh);
    if (hh != 0.0) h[hi++] = hh;
    FastTwoSum(p1, sum, q, hh);
    if (hh != 0.0) h[hi++] = hh;
  }
  if (q != 0.0 || hi == 0) h[hi++] = q;
  return hi;
}

int CompressExpansion(int elen, const double* e, double* h) {
  // Downward sweep into the top of h, then upward sweep to its bottom; both
  // stay behind the read position, so h may be e.
  double g[1600];
  int bottom = elen - 1;
  double q = e[bottom];
  for (int i = elen - 2; i >= 0; --i) {
    double qnew, tail;
    FastTwoSum(q, e[i], qnew, tail);
    if (tail != 0.0) {
      g[bottom--] = qnew;
      q = tail;
    } else {
      q = qnew;
    }
  }
  int top = 0;
  for (int i = bottom + 1; i < elen; ++i) {
    double qnew, tail;
    FastTwoSum(g[i], q, qnew, tail);
    if (tail != 0.0) h[top++] = tail;
    q = qnew;
  }
  h[top++] = q;
  return top;
}

namespace predicate_filter {

double OrientationBeyondFilter(const double* a, const double* b, const double* c, double detsum) {
  return OrientationAdaptive(a, b, c, detsum);
}

namespace {

// Whether the four points take two values of each coordinate, each value
// twice: the corners of a rectangle along the axes (a grid's cell), or two
// points twice. Either way they lie on one circle, exactly.
bool CornersOfAnAxisRectangle(const double* a, const double* b, const double* c, const double* d) {
  for (int k = 0; k < 2; ++k) {
    const double first = a[k];
    const int same = (b[k] == first) + (c[k] == first) + (d[k] == first);
    if (same != 1) return false;
    const double* others[3] = {b, c, d};
    double second = 0.0;
    bool found = false;
    for (const double* p : others) {
      if (p[k] == first) continue;
      if (found && p[k] != second) return false;
      second = p[k];
      found = true;
    }
  }
  return true;
}

// The filter again in long double where it is wider than double (x87's
// 64-bit significand): the same error bound, with its smaller rounding
// unit and some margin, decides the nearly cocircular points of rounded
// arcs and circles, which the double filter cannot, for a small share of
// the expansions' cost. The points are finite and their terms in the
// filter's range (long double's exponents reach far beyond it), so nothing
// underflows; false when the bound cannot vouch for the sign.
bool InCircleExtended(const double* a, const double* b, const double* c, const double* d, double& sign) {
  using Wide = long double;
  if constexpr (std::numeric_limits<Wide>::digits <= std::numeric_limits<double>::digits) {
    return false;
  } else {
    constexpr Wide kUnit = std::numeric_limits<Wide>::epsilon() * 0.5L;
    constexpr Wide kBound = (16.0L + 128.0L * kUnit) * kUnit;
    Wide det, permanent;
    predicate_filter::InCircleTerms(a, b, c, d, det, permanent);
    const Wide bound = kBound * permanent;
    if (!(det > bound || -det > bound)) return false;
    // |det| exceeds a positive bound of at least 2^-770: a normal double.
    sign = static_cast<double>(det);
    return true;
  }
}

}  // namespace

double InCircleBeyondFilter(const double* a, const double* b, const double* c, const double* d, double det,
                            double permanent) {
  if (!(permanent == permanent) || !(det == det)) return det;  // not a number: no exact value exists
  // A grid's cells, whose corners meet the filter's bound at every test,
  // are cocircular without the exact stages.
  if (CornersOfAnAxisRectangle(a, b, c, d)) return 0.0;
  if (double sign = 0.0; InCircleExtended(a, b, c, d, sign)) return sign;
  const double boundB = Constants().stInCircleBoundB * permanent;
  if (det > boundB || -det > boundB) return InCircleAdaptive(a, b, c, d, permanent);
  // Nearly or exactly cocircular points whose differences are exact (a
  // regular grid's) take stage B, exact for them, instead of the full
  // expansion of every difference with its error.
  if (DifferencesAreExact(a, b, c, d)) return InCircleAdaptive(a, b, c, d, permanent);
  return InCircleExact(a, b, c, d);
}

namespace {

// The points moved by a common power of two so that the largest of the
// differences (each point less the last) is near 1: n points, the scaled
// copies in out, the exponent in shift. False when a difference is not
// finite, when all are zero (zero is then the sign), or when a coordinate
// would not scale exactly (coordinates far below the others while scaling
// down); the caller then keeps the plain value.
bool ScaleNearUnit(const double* const* points, int n, double out[][2], int& shift, bool& allZero) {
  double largest = 0.0;
  allZero = false;
  for (int i = 0; i + 1 < n; ++i)
    for (int j = 0; j < 2; ++j) {
      const double difference = std::fabs(points[i][j] - points[n - 1][j]);
      if (!std::isfinite(difference)) return false;
      largest = std::fmax(largest, difference);
    }
  if (largest == 0.0) {
    allZero = true;
    return false;
  }
  shift = -std::ilogb(largest);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < 2; ++j) {
      out[i][j] = std::ldexp(points[i][j], shift);
      if (!std::isfinite(out[i][j]) || std::ldexp(out[i][j], -shift) != points[i][j]) return false;
    }
  return true;
}

// A determinant of the scaled points (degree times the shift) back at the
// points' own scale, never rounded to zero or beyond the finite range.
double Unscaled(double value, int degree, int shift) {
  if (value == 0.0 || !std::isfinite(value)) return value;
  const double back = std::ldexp(value, -degree * shift);
  if (back == 0.0) return std::copysign(std::numeric_limits<double>::denorm_min(), value);
  if (!std::isfinite(back)) return std::copysign(std::numeric_limits<double>::max(), value);
  return back;
}

}  // namespace

double OrientationOutOfRange(const double* a, const double* b, const double* c) {
  // Each term has an exactly zero factor: collinear.
  if ((a[0] == c[0] || b[1] == c[1]) && (a[1] == c[1] || b[0] == c[0])) return 0.0;
  const double* points[3] = {a, b, c};
  double s[3][2];
  int shift = 0;
  bool allZero = false;
  if (!ScaleNearUnit(points, 3, s, shift, allZero)) {
    if (allZero) return 0.0;
    return (a[0] - c[0]) * (b[1] - c[1]) - (a[1] - c[1]) * (b[0] - c[0]);
  }
  const double left = (s[0][0] - s[2][0]) * (s[1][1] - s[2][1]);
  const double right = (s[0][1] - s[2][1]) * (s[1][0] - s[2][0]);
  const double terms = std::fabs(left) + std::fabs(right);
  // Both terms zero: a factor of each is exactly zero (the largest
  // difference is near 1, so a term of two non-zero factors would be
  // far from underflowing), and the points are collinear.
  if (terms == 0.0) return 0.0;
  return Unscaled(OrientationAdaptive(s[0], s[1], s[2], terms), 2, shift);
}

double InCircleOutOfRange(const double* a, const double* b, const double* c, const double* d) {
  const double* points[4] = {a, b, c, d};
  double s[4][2];
  int shift = 0;
  bool allZero = false;
  if (!ScaleNearUnit(points, 4, s, shift, allZero)) {
    if (allZero) return 0.0;
    const double adx = a[0] - d[0], bdx = b[0] - d[0], cdx = c[0] - d[0];
    const double ady = a[1] - d[1], bdy = b[1] - d[1], cdy = c[1] - d[1];
    return (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) + (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
           (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
  }
  return Unscaled(InCircleExact(s[0], s[1], s[2], s[3]), 4, shift);
}

}  // namespace predicate_filter

}  // namespace qmdelaunay
