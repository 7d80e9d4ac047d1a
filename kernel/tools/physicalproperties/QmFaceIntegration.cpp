#include "tools/physicalproperties/QmFaceIntegration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgBSplineSurfaceCells.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"

namespace QmKernelTools::PhysicalProperties {

namespace {

constexpr const char16_t* kSource = u"tools/physicalproperties/physicalproperties";
constexpr uint32_t kN = kIntegrandCount;
// Rules of 3 x 2^k points, k = 0 .. kRules - 1.
constexpr int kRules = 6;
constexpr int kLargestRule = 3 << (kRules - 1);
// Halvings of a piece, pieces per integral, and surface evaluations per
// face before the quadrature gives up: a share for the face, and one for
// each knot cell of its surface, every inner integral crossing a row of
// them (a terrain of 10^5 bicubic cells takes 5.4 10^7 evaluations).
constexpr int kMaxDepth = 60;
constexpr int kMaxPieces = 4000;
constexpr uint64_t kMaxEvaluations = 50000000;
constexpr uint64_t kMaxEvaluationsPerCell = 1000;
// The bound of any face, however many knot cells its surface has.
constexpr uint64_t kMostEvaluations = 500000000;
// A piece is asked for its share of the interval's accuracy; after this
// many halvings, for the accuracy of a whole interval, as a step of the
// walk along it would be: a jump the cuts do not catch, or an integrand
// that carries the rounding of inner integrals, is still closed in on.
constexpr int kSharedDepth = 5;
// Five halvings further, a piece whose sums still differ carries the
// rounding of its integrand (a side where the surface degenerates, the
// rounding of the inner integrals), which halving does not reduce: it is
// taken at a hundred times the accuracy.
constexpr int kRoundingDepth = 10;
constexpr double kRoundingFactor = 100.0;
// Samples per break span of a curve when its crossings of the surface's
// knot lines are sought, and bisections of each crossing.
constexpr int kCrossingSamples = 16;
constexpr int kCrossingBisections = 60;
constexpr uint32_t kUnsettled = 0xFFFFFFFFu;
// The rounding of a height relative to the heights' reach, as the sums of
// an integral over a face gather it (some thousands of ulps).
constexpr double kHeightRounding = 0x1p-40;
// B-spline surfaces of a higher degree than this in either direction are
// evaluated through their Bezier cells: the surface's own evaluation
// divides (p + 1) p / 2 times per direction for each point there.
constexpr uint32_t kCellsFromDegree = 5;

uint32_t stFail(uint32_t status, int line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

// The Gauss-Legendre rules on [-1, 1]: nodes and weights of each rule,
// the roots of the Legendre polynomial found by Newton's method from
// their asymptotic places.
struct GaussRules {
  std::array<std::array<double, kLargestRule>, kRules> x{};
  std::array<std::array<double, kLargestRule>, kRules> w{};
  static int Points(int rule) { return 3 << rule; }
};

GaussRules stMakeRules() {
  GaussRules rules;
  for (int r = 0; r < kRules; ++r) {
    const int n = GaussRules::Points(r);
    for (int i = 0; i < (n + 1) / 2; ++i) {
      double x = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5));
      double derivative = 1.0;
      for (int iteration = 0; iteration < 100; ++iteration) {
        double p0 = 1.0, p1 = x;
        for (int k = 2; k <= n; ++k) {
          const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
          p0 = p1;
          p1 = p2;
        }
        derivative = n * (x * p1 - p0) / (x * x - 1.0);
        const double dx = p1 / derivative;
        x -= dx;
        if (std::fabs(dx) <= 1e-16) {
          // Once more at the settled root, for the weight.
          p0 = 1.0, p1 = x;
          for (int k = 2; k <= n; ++k) {
            const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
            p0 = p1;
            p1 = p2;
          }
          derivative = n * (x * p1 - p0) / (x * x - 1.0);
          break;
        }
      }
      const double weight = 2.0 / ((1.0 - x * x) * derivative * derivative);
      rules.x[r][i] = x;
      rules.x[r][n - 1 - i] = -x;
      rules.w[r][i] = rules.w[r][n - 1 - i] = weight;
    }
    if (n % 2 == 1) rules.x[r][n / 2] = 0.0;
  }
  return rules;
}

const GaussRules& stRules() {
  static const GaussRules rules = stMakeRules();
  return rules;
}

// The 15-point Kronrod rule on [-1, 1] and the 7-point Gauss rule whose
// nodes it extends (every second node, from the first): the Gauss sum's
// distance from the Kronrod sum bounds the error of the coarser one, and
// the finer one is kept.
constexpr int kKronrodHalf = 7;
constexpr double kKronrodNodes[kKronrodHalf + 1] = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851, 0.864864423359769072789712788640926,
    0.741531185599394439863864773280788, 0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.0};
constexpr double kKronrodWeights[kKronrodHalf + 1] = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204, 0.104790010322250183839876322541518,
    0.140653259715525918745189590510238, 0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
// The Gauss weights of the Kronrod nodes 1, 3, 5 (each with its mirror)
// and of the middle node.
constexpr double kGaussWeights[4] = {0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
                                     0.381830050505118944950369775488975, 0.417959183673469387755102040816327};

using Integrand = uint32_t (*)(QmFaceIntegrationContext& context, double t, double out[kN]);

// The rule's sum of the integrand over [a, b] into out.
uint32_t stRuleSum(QmFaceIntegrationContext& context, Integrand integrand, int rule, double a, double b,
                   double out[kN]) {
  const GaussRules& rules = stRules();
  const double half = 0.5 * (b - a), middle = 0.5 * (a + b);
  double sum[kN] = {};
  double f[kN];
  for (int j = 0; j < GaussRules::Points(rule); ++j) {
    if (const uint32_t r = integrand(context, middle + half * rules.x[rule][j], f); r != 0) return r;
    const double w = rules.w[rule][j];
    for (uint32_t i = 0; i < kN; ++i) sum[i] += w * f[i];
  }
  for (uint32_t i = 0; i < kN; ++i) {
    out[i] = half * sum[i];
    // An integrand that is not finite cannot settle: no halving helps.
    if (!std::isfinite(out[i])) return kUnsettled;
  }
  return 0;
}

// The Kronrod and Gauss sums of the integrand over [a, b].
uint32_t stKronrodSum(QmFaceIntegrationContext& context, Integrand integrand, double a, double b, double kronrod[kN],
                      double gauss[kN]) {
  const double half = 0.5 * (b - a), middle = 0.5 * (a + b);
  double k[kN] = {}, g[kN] = {};
  double f[kN], mirror[kN];
  for (int j = 0; j < kKronrodHalf; ++j) {
    const double x = half * kKronrodNodes[j];
    if (const uint32_t r = integrand(context, middle - x, f); r != 0) return r;
    if (const uint32_t r = integrand(context, middle + x, mirror); r != 0) return r;
    const double wk = kKronrodWeights[j];
    for (uint32_t i = 0; i < kN; ++i) k[i] += wk * (f[i] + mirror[i]);
    if (j % 2 == 1) {
      const double wg = kGaussWeights[j / 2];
      for (uint32_t i = 0; i < kN; ++i) g[i] += wg * (f[i] + mirror[i]);
    }
  }
  if (const uint32_t r = integrand(context, middle, f); r != 0) return r;
  for (uint32_t i = 0; i < kN; ++i) {
    kronrod[i] = half * (k[i] + kKronrodWeights[kKronrodHalf] * f[i]);
    gauss[i] = half * (g[i] + kGaussWeights[3] * f[i]);
    // An integrand that is not finite cannot settle: no halving helps.
    if (!std::isfinite(kronrod[i])) return kUnsettled;
  }
  return 0;
}

// Two rules agree on a piece holding the share of the interval (above 1
// for a piece taken at a coarser accuracy): each entry within epsilon of
// the larger of its scale's share and its value.
bool stAgree(const double finer[kN], const double coarser[kN], const double scales[kN], double epsilon,
             double share) {
  for (uint32_t i = 0; i < kN; ++i) {
    const double allowed = epsilon * std::max(scales[i] * share, std::fabs(finer[i]) * std::max(share, 1.0));
    // Written so that a value that is not a number never agrees.
    if (!(std::fabs(finer[i] - coarser[i]) <= allowed)) return false;
  }
  return true;
}

// The integral of the integrand over [t1, t2] into out, cut first at the
// increasing parameters strictly inside (t1, t2). Each span between cuts
// takes rules upwards from the one the last integral suggests (rule) until
// two agree, keeping the finer; a span where the largest rule does not
// agree with the one below it is halved, and its pieces take the
// Gauss-Kronrod pair, halved again where its two sums do not agree.
// 0, kUnsettled, or an evaluation's status.
uint32_t stIntegrate(QmFaceIntegrationContext& context, Integrand integrand, double t1, double t2,
                     const double* cuts, uint32_t cutCount, double epsilon, int& rule, double out[kN]) {
  std::fill(out, out + kN, 0.0);
  if (t1 == t2) return 0;
  const double length = std::fabs(t2 - t1);
  struct Piece {
    double a, b;
    int depth;
  };
  // Depth first, the pieces of one cut span pushed in reverse; a halving
  // pushes two, so the stack holds at most the depth plus the spans.
  Piece stack[kMaxDepth + 2];
  double total[kN] = {};
  // The entries' scales, raised to the size of the integral as the first
  // rule of each span sees it: the accuracy asked is relative to the
  // integral, whatever the box says.
  double scales[kN];
  std::copy(context.m_adScales, context.m_adScales + kN, scales);
  // The halvings are bounded per integral; the spans between cuts come on
  // top (a curve of many breaks has as many spans).
  int pieces = 0, spans = 0;
  const bool forward = t2 > t1;
  // The first cut past the interval's start (the cuts are increasing).
  uint32_t span = 0;
  if (forward)
    span = static_cast<uint32_t>(std::upper_bound(cuts, cuts + cutCount, t1) - cuts);
  else
    span = cutCount - static_cast<uint32_t>(std::lower_bound(cuts, cuts + cutCount, t1) - cuts);
  double spanStart = t1;
  for (;;) {
    ++spans;
    // The next span between cuts (cuts are increasing; a backward
    // interval takes them from the end).
    double spanEnd = t2;
    while (span < cutCount) {
      const double c = forward ? cuts[span] : cuts[cutCount - 1 - span];
      ++span;
      if (forward ? (c > spanStart && c < t2) : (c < spanStart && c > t2)) {
        spanEnd = c;
        break;
      }
    }
    int top = 0;
    stack[top++] = {spanStart, spanEnd, 0};
    while (top > 0) {
      const Piece piece = stack[--top];
      if (++pieces > kMaxPieces + spans) return kUnsettled;
      const double share = piece.depth < kSharedDepth     ? std::fabs(piece.b - piece.a) / length
                           : piece.depth < kRoundingDepth ? 1.0
                                                          : kRoundingFactor;
      double coarser[kN], finer[kN];
      bool settled = false;
      if (piece.depth > 0) {
        // A piece of a span the rules did not settle: the Kronrod pair,
        // and halving where it does not agree, so that the work goes to
        // the pieces where the integrand varies rather than to larger
        // rules over the whole span.
        if (const uint32_t s = stKronrodSum(context, integrand, piece.a, piece.b, finer, coarser); s != 0) return s;
        settled = stAgree(finer, coarser, scales, epsilon, share);
      } else {
        int r = std::clamp(rule, 0, kRules - 2);
        if (const uint32_t s = stRuleSum(context, integrand, r, piece.a, piece.b, coarser); s != 0) return s;
        for (uint32_t i = 0; i < kN; ++i) scales[i] = std::max(scales[i], std::fabs(coarser[i]));
        for (++r; r < kRules; ++r) {
          if (const uint32_t s = stRuleSum(context, integrand, r, piece.a, piece.b, finer); s != 0) return s;
          if (stAgree(finer, coarser, scales, epsilon, share)) {
            settled = true;
            break;
          }
          std::copy(finer, finer + kN, coarser);
        }
        // The coarser rule was good enough: the next integral starts one
        // below it, so that a smoother one is not charged the larger rules.
        if (settled) rule = std::max(0, r - 2);
      }
      if (settled) {
        for (uint32_t i = 0; i < kN; ++i) total[i] += finer[i];
        continue;
      }
      if (piece.depth >= kMaxDepth) return kUnsettled;
      const double middle = 0.5 * (piece.a + piece.b);
      if (!(middle != piece.a && middle != piece.b)) return kUnsettled;
      stack[top++] = {middle, piece.b, piece.depth + 1};
      stack[top++] = {piece.a, middle, piece.depth + 1};
    }
    if (spanEnd == t2) break;
    spanStart = spanEnd;
  }
  std::copy(total, total + kN, out);
  return 0;
}

// The surface integrand at t of an inner integral.
uint32_t stSurfaceIntegrand(QmFaceIntegrationContext& context, double t, double out[kN]) {
  const QmgVector2d uv = context.m_bAlongU ? QmgVector2d(t, context.m_dFixedParameter)
                                           : QmgVector2d(context.m_dFixedParameter, t);
  // Entries: the point, S_v, S_u, S_uv.
  QmgVector3d d[4];
  const double precision = context.m_dTolerance / 10.0;
  if (++context.m_uiEvaluations > context.m_uiMostEvaluations) return stFail(kUnsettled, __LINE__);
  if (const uint32_t r = context.m_pCells ? context.m_pCells->EvaluateFirst(uv, d)
                                           : context.m_surface.EvaluateDerivatives(uv, 1, &precision, d);
      r != 0)
    return stFail(r, __LINE__);
  const QmgVector3d n = d[2].Cross(d[1]);
  const double w = std::sqrt(n.SquaredLength());
  const double dx = d[0].m_dX - context.m_adReference[0];
  const double dy = d[0].m_dY - context.m_adReference[1];
  const double dz = d[0].m_dZ - context.m_adReference[2];
  const double v = dz * n.m_dZ;
  out[0] = w;
  out[1] = v;
  out[2] = dx * w;
  out[3] = dy * w;
  out[4] = dz * w;
  out[5] = dx * dy * w;
  out[6] = dx * dz * w;
  out[7] = dy * dz * w;
  out[8] = (dy * dy + dz * dz) * w;
  out[9] = (dx * dx + dz * dz) * w;
  out[10] = (dx * dx + dy * dy) * w;
  out[11] = v * dx;
  out[12] = v * dy;
  out[13] = v * dz / 2.0;
  out[14] = v * dx * dy;
  out[15] = v * dx * dz / 2.0;
  out[16] = v * dy * dz / 2.0;
  out[17] = v * (dy * dy + dz * dz / 3.0);
  out[18] = v * (dx * dx + dz * dz / 3.0);
  out[19] = v * (dx * dx + dy * dy);
  return 0;
}

// The boundary integrand at t of the current curve: the inner integral
// from the base corner to the curve point, times the curve's derivative.
// Where that derivative is zero (a curve along the inner direction) or the
// point lies on the base line, the value is zero without the inner
// integral.
uint32_t stBoundaryIntegrand(QmFaceIntegrationContext& context, double t, double out[kN]) {
  std::fill(out, out + kN, 0.0);
  QmgVector3d c[2];
  if (context.m_pCurve == nullptr) return stFail(200, __LINE__);
  if (const uint32_t r = context.m_pCurve->Evaluate(t, context.m_dTolerance / 10.0, 1, c); r != 0)
    return stFail(r, __LINE__);
  const double factor = context.m_bAlongU ? c[1].m_dY : -c[1].m_dX;
  const double base = context.m_bAlongU ? context.m_dUBase : context.m_dVBase;
  const double end = context.m_bAlongU ? c[0].m_dX : c[0].m_dY;
  if (factor == 0.0 || end == base) return 0;
  context.m_dFixedParameter = context.m_bAlongU ? c[0].m_dY : c[0].m_dX;
  context.m_bInner = true;
  const std::vector<double>& knots = context.m_bAlongU ? context.m_knotsU : context.m_knotsV;
  const uint32_t status = stIntegrate(context, &stSurfaceIntegrand, base, end, knots.data(),
                                      static_cast<uint32_t>(knots.size()), context.m_dTolerance / 2.0,
                                      context.m_iInnerRule, out);
  context.m_bInner = false;
  if (status != 0) {
    if (end < base) context.m_bNegativeStep = true;
    return stFail(status, __LINE__);
  }
  for (uint32_t i = 0; i < kN; ++i) out[i] *= factor;
  return 0;
}

// The integrands are measured from the reference point, so the scales
// take the box that holds the surface and that point: a small face far
// from the reference carries first and second moments of the reference's
// size, and its volume entries, near zero on a wall whose normal is almost
// horizontal, would otherwise be asked for an accuracy below the rounding
// of its normal. Each entry's scale has the entry's dimension (a first
// moment is an area times a length, a tenth of the diagonal here), so the
// balance between the entries does not depend on the unit of length. A
// horizontal face at the reference's height has volume entries that are
// the rounding of its heights alone (a B-spline plane evaluates its height
// to some ulps): their scale is that rounding over the accuracy, or no
// piece would ever settle.
void stInitErrorScales(const QmgBox& surfaceBox, double scales[kN], const double reference[3], double accuracy) {
  QmgBox box = surfaceBox;
  if (box.IsValid()) box.Extend(QmgVector3d(reference[0], reference[1], reference[2]));
  const QmgVector3d diagonal = box.m_max - box.m_min;
  const double s1 = diagonal.SquaredLength() / 100.0;
  const double length = std::sqrt(s1);
  const double height = std::fabs(box.m_max.m_dZ - box.m_min.m_dZ);
  double s2 = height * (s1 / 2.0) / 10.0;
  if (height / 1000.0 < 1e-12) {
    const double reach = std::max(std::fabs(box.m_min.m_dZ), std::fabs(box.m_max.m_dZ));
    const double rounding = accuracy > 0.0 ? kHeightRounding * reach / accuracy : 0.0;
    s2 = std::max(std::fabs(box.m_max.m_dZ - reference[2]), rounding) * s1;
    if (s2 <= 1e-12) s2 = 0.001;
  }
  scales[0] = s1;
  scales[1] = s2;
  for (uint32_t i = 2; i < 5; ++i) scales[i] = s1 * length;
  for (uint32_t i = 5; i < 11; ++i) scales[i] = s1 * s1;
  for (uint32_t i = 11; i < 14; ++i) scales[i] = s2 * length;
  for (uint32_t i = 14; i < 20; ++i) scales[i] = s2 * s1;
  for (uint32_t i = 0; i < kN; ++i) scales[i] += 1e-30;
}

// The distinct knots of a B-spline surface inside its range, in the face's
// parameters (none for other kinds).
void stKnotLines(const QmgSurface& surface, std::vector<double>& knotsU, std::vector<double>& knotsV) {
  knotsU.clear();
  knotsV.clear();
  if (surface.GetType() != kQmgTypeBSplineSurface) return;
  QmgArray<double> own[2];
  if (static_cast<const QmgBSplineSurface&>(surface).GetDefinition(nullptr, nullptr, &own[0], &own[1], nullptr,
                                                                   nullptr, nullptr, nullptr) != 0)
    return;
  // Own first direction: u, or v once the parameters are exchanged.
  const bool swapped = surface.IsUVSwapped();
  const QmgInterval range[2] = {surface.GetOwnRange(0), surface.GetOwnRange(1)};
  for (int d = 0; d < 2; ++d) {
    std::vector<double>& out = (d == 0) != swapped ? knotsU : knotsV;
    for (uint32_t k = 0; k < own[d].Count(); ++k) {
      const double knot = own[d][k];
      if (!(knot > range[d].m_dMin && knot < range[d].m_dMax)) continue;
      double u = 0.0, v = 0.0;
      if (d == 0)
        surface.FromOwn(knot, range[1].m_dMin, &u, &v);
      else
        surface.FromOwn(range[0].m_dMin, knot, &u, &v);
      out.push_back((d == 0) != swapped ? u : v);
    }
    std::sort(out.begin(), out.end());
  }
}

// The parameters in (t1, t2) where the curve's u or v crosses a knot line
// of the surface, added to cuts: the curve sampled along each span between
// its breaks, each crossing closed in on by bisection.
uint32_t stKnotCrossings(const QmFaceIntegrationContext& context, const QmgCurve& curve, double t1, double t2,
                         const double* breaks, uint32_t breakCount, std::vector<double>& cuts) {
  if (context.m_knotsU.empty() && context.m_knotsV.empty()) return 0;
  std::vector<double> spans{t1};
  for (uint32_t i = 0; i < breakCount; ++i)
    if (breaks[i] > spans.back() && breaks[i] < t2) spans.push_back(breaks[i]);
  spans.push_back(t2);
  const double precision = context.m_dTolerance / 10.0;
  auto at = [&](double t, QmgVector3d& p) { return curve.Evaluate(t, precision, 0, &p); };
  QmgVector3d previous;
  if (const uint32_t r = at(t1, previous); r != 0) return r;
  double tPrevious = t1;
  for (size_t s = 0; s + 1 < spans.size(); ++s) {
    for (int k = 1; k <= kCrossingSamples; ++k) {
      const double t = k == kCrossingSamples ? spans[s + 1]
                                             : spans[s] + (spans[s + 1] - spans[s]) * k / kCrossingSamples;
      QmgVector3d point;
      if (const uint32_t r = at(t, point); r != 0) return r;
      for (int d = 0; d < 2; ++d) {
        const std::vector<double>& knots = d == 0 ? context.m_knotsU : context.m_knotsV;
        const double a = d == 0 ? previous.m_dX : previous.m_dY;
        const double b = d == 0 ? point.m_dX : point.m_dY;
        const auto first = std::upper_bound(knots.begin(), knots.end(), std::min(a, b));
        for (auto knot = first; knot != knots.end() && *knot < std::max(a, b); ++knot) {
          // The sign of (coordinate - knot) changes over [tPrevious, t].
          double lo = tPrevious, hi = t;
          const bool rising = b > a;
          for (int i = 0; i < kCrossingBisections && hi - lo > 0.0; ++i) {
            const double mid = 0.5 * (lo + hi);
            if (mid == lo || mid == hi) break;
            QmgVector3d m;
            if (const uint32_t r = at(mid, m); r != 0) return r;
            const double c = d == 0 ? m.m_dX : m.m_dY;
            if ((c < *knot) == rising)
              lo = mid;
            else
              hi = mid;
          }
          cuts.push_back(0.5 * (lo + hi));
        }
      }
      previous = point;
      tPrevious = t;
    }
  }
  return 0;
}

}  // namespace

QmFaceIntegrationContext::QmFaceIntegrationContext(const QmFace& face, const QmgSurface& surface, double tolerance,
                                                   const double reference[3], const QmgBox& surfaceBox)
    : m_face(face),
      m_surface(surface),
      m_dTolerance(tolerance),
      m_adReference{reference[0], reference[1], reference[2]},
      m_surfaceBox(surfaceBox) {
  stInitErrorScales(m_surfaceBox, m_adScales, m_adReference, m_dTolerance);
  stKnotLines(m_surface, m_knotsU, m_knotsV);
  m_uiMostEvaluations = std::min(
      kMostEvaluations,
      kMaxEvaluations + kMaxEvaluationsPerCell * (m_knotsU.size() + 1) * static_cast<uint64_t>(m_knotsV.size() + 1));
  if (m_surface.GetType() == kQmgTypeBSplineSurface) {
    const auto& bspline = static_cast<const QmgBSplineSurface&>(m_surface);
    if (std::max(bspline.GetDegree(true), bspline.GetDegree(false)) > kCellsFromDegree)
      m_pCells = std::make_unique<QmgBSplineSurfaceCells>(bspline);
  }
}

QmFaceIntegrationContext::~QmFaceIntegrationContext() = default;

uint32_t IntegrateAlongCurve(QmFaceIntegrationContext& context, double values[kIntegrandCount], double epsilon,
                             double t1, double t2, const double* breaks, uint32_t breakCount) {
  context.m_bInner = false;
  if (context.m_pCurve == nullptr) return stFail(200, __LINE__);
  std::vector<double> cuts(breaks, breaks + breakCount);
  if (const uint32_t r = stKnotCrossings(context, *context.m_pCurve, std::min(t1, t2), std::max(t1, t2), breaks,
                                         breakCount, cuts);
      r != 0)
    return stFail(r, __LINE__);
  std::sort(cuts.begin(), cuts.end());
  double sum[kN];
  if (const uint32_t r = stIntegrate(context, &stBoundaryIntegrand, t1, t2, cuts.data(),
                                     static_cast<uint32_t>(cuts.size()), epsilon, context.m_iOuterRule, sum);
      r != 0)
    return stFail(r, __LINE__);
  for (uint32_t i = 0; i < kN; ++i) values[i] += sum[i];
  return 0;
}

}  // namespace QmKernelTools::PhysicalProperties
