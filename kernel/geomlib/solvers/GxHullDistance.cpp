#include "geomlib/solvers/GxHullDistance.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "geomlib/base/GxVector3d.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/nurbs/GwRecords.h"
#include "geomlib/solvers/GxCurvePiecePair.h"

namespace {

// Major steps of one hull test.
constexpr uint32_t kSteps = 24;
// Hull tests of one call, and how deep the halving goes.
constexpr uint32_t kTests = 96;
constexpr uint32_t kDepth = 12;

// The homogeneous form of a point into p; false for a weight that is not
// positive or a point that is not finite.
bool ReadPoint(const GwPoint& q, double p[4]) {
  // A rational point is stored weighted, a non-rational one as it is.
  const double w = q.w == kGwNonRationalW ? 1.0 : q.w;
  if (!(w > 0.0)) return false;
  const double z = q.z == kGwPlanarZ ? 0.0 : q.z;
  if (!std::isfinite(q.x / w) || !std::isfinite(q.y / w) || !std::isfinite(z / w)) return false;
  p[0] = q.x, p[1] = q.y, p[2] = z, p[3] = w;
  return true;
}

// Cartesian points of a net.
struct Cartesian {
  GxVector3d points[kGxHullMaxPoints];
  uint32_t count = 0;
  double scale = 0.0;
};

void ToCartesian(const GxHullNet& net, Cartesian* out) {
  out->count = net.rows * net.columns;
  out->scale = 0.0;
  for (uint32_t i = 0; i < out->count; ++i) {
    const double* p = net.points[i];
    out->points[i] = {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
    out->scale = std::max({out->scale, std::fabs(out->points[i].x), std::fabs(out->points[i].y),
                           std::fabs(out->points[i].z)});
  }
}

// The point of the set with the smallest (sign 1) or largest (sign -1)
// projection on d; that projection.
double Support(const Cartesian& set, const GxVector3d& d, double sign, uint32_t* at) {
  double best = sign * Dot(set.points[0], d);
  *at = 0;
  for (uint32_t i = 1; i < set.count; ++i) {
    const double s = sign * Dot(set.points[i], d);
    if (s < best) best = s, *at = i;
  }
  return sign * best;
}

// The point of least length in the affine hull of the corral's points,
// as weights of them; false when the points are affinely dependent.
bool AffineNearest(const GxVector3d* s, uint32_t n, double* weights) {
  const uint32_t m = n - 1;
  double matrix[3][4] = {};
  GxVector3d d[3];
  for (uint32_t i = 0; i < m; ++i) d[i] = s[i + 1] - s[0];
  double trace = 0.0;
  for (uint32_t i = 0; i < m; ++i) {
    for (uint32_t j = 0; j < m; ++j) matrix[i][j] = Dot(d[i], d[j]);
    matrix[i][3] = -Dot(d[i], s[0]);
    trace += matrix[i][i];
  }
  // Gaussian elimination with partial pivoting on the m x m system.
  for (uint32_t c = 0; c < m; ++c) {
    uint32_t pivot = c;
    for (uint32_t r = c + 1; r < m; ++r)
      if (std::fabs(matrix[r][c]) > std::fabs(matrix[pivot][c])) pivot = r;
    if (!(std::fabs(matrix[pivot][c]) > 1e-13 * trace)) return false;
    for (uint32_t k = 0; k < 4; ++k) std::swap(matrix[c][k], matrix[pivot][k]);
    for (uint32_t r = 0; r < m; ++r) {
      if (r == c) continue;
      const double f = matrix[r][c] / matrix[c][c];
      for (uint32_t k = c; k < 4; ++k) matrix[r][k] -= f * matrix[c][k];
    }
  }
  double rest = 1.0;
  for (uint32_t i = 0; i < m; ++i) {
    weights[i + 1] = matrix[i][3] / matrix[i][i];
    rest -= weights[i + 1];
  }
  weights[0] = rest;
  return true;
}

// 1: the hulls lie farther apart than reach; 0: two of their points lie
// within reach; -1: undecided. Wolfe's least-length point of the hull of the
// differences a_i - b_j, reached through the support points of both sets;
// every major step's support gap along x bounds the distance from below,
// |x| from above. The direction of the last step is left in direction.
int CompareHulls(const Cartesian& a, const Cartesian& b, double reach, GxVector3d* direction) {
  // Rounding of the projections, far below any gap that matters.
  const double slack = 1e-12 * (1.0 + a.scale + b.scale);
  const auto support = [&](const GxVector3d& d, double* gap) {
    uint32_t ia = 0, ib = 0;
    *gap = Support(a, d, 1.0, &ia) - Support(b, d, -1.0, &ib);
    return a.points[ia] - b.points[ib];
  };
  // The first point: the difference reaching farthest against the given
  // direction (the last one of the test of the wholes these parts come
  // from), else against the difference of the centroids.
  GxVector3d x = *direction;
  if (!(x.SquaredLength() > 0.0)) {
    GxVector3d ca{0, 0, 0}, cb{0, 0, 0};
    for (uint32_t i = 0; i < a.count; ++i) ca = ca + a.points[i];
    for (uint32_t j = 0; j < b.count; ++j) cb = cb + b.points[j];
    x = (1.0 / a.count) * ca - (1.0 / b.count) * cb;
  }
  double gap = 0.0;
  GxVector3d corral[4];
  double weights[4] = {1.0, 0.0, 0.0, 0.0};
  uint32_t n = 1;
  corral[0] = x.SquaredLength() > 0.0 ? support(x, &gap) : a.points[0] - b.points[0];
  x = corral[0];
  const auto finish = [&](int verdict) {
    *direction = x;
    return verdict;
  };
  for (uint32_t step = 0; step < kSteps; ++step) {
    const double xx = x.SquaredLength();
    if (xx <= reach * reach) return finish(0);
    const GxVector3d q = support(x, &gap);
    // Every difference projects on x at least by gap: the hulls lie at
    // least gap / |x| apart.
    if (gap > 0.0 && gap / std::sqrt(xx) > reach + slack) return finish(1);
    // x is the nearest point as far as rounding tells, or the corral is
    // full: nothing more to learn.
    if (xx - gap <= 1e-14 * xx || n == 4) return finish(-1);
    corral[n] = q;
    weights[n++] = 0.0;
    bool settled = false;
    for (uint32_t minor = 0; minor < 4 && !settled; ++minor) {
      double affine[4];
      if (!AffineNearest(corral, n, affine)) return finish(-1);
      double theta = 1.0;
      for (uint32_t i = 0; i < n; ++i)
        if (affine[i] <= 1e-12) theta = std::min(theta, weights[i] / (weights[i] - affine[i]));
      if (theta >= 1.0) {
        std::copy_n(affine, n, weights);
        settled = true;
      } else {
        for (uint32_t i = 0; i < n; ++i) weights[i] = theta * affine[i] + (1.0 - theta) * weights[i];
      }
      // Points of no weight leave the corral.
      uint32_t kept = 0;
      for (uint32_t i = 0; i < n; ++i)
        if (weights[i] > 1e-15) corral[kept] = corral[i], weights[kept++] = weights[i];
      if (kept == 0) return finish(-1);
      n = kept;
      x = GxVector3d{0, 0, 0};
      for (uint32_t i = 0; i < n; ++i) x = x + weights[i] * corral[i];
    }
    if (!settled) return finish(-1);
  }
  return finish(-1);
}

// The halves of a net at the middle of its rows (alongRows) or columns, by
// de Casteljau's steps on the homogeneous points.
void Halve(const GxHullNet& net, bool alongRows, GxHullNet* first, GxHullNet* second,
           double (*work)[4]) {
  *first = net;
  *second = net;
  const uint32_t n = alongRows ? net.rows : net.columns, lines = alongRows ? net.columns : net.rows;
  for (uint32_t l = 0; l < lines; ++l) {
    for (uint32_t i = 0; i < n; ++i)
      std::copy_n(alongRows ? net.At(i, l) : net.At(l, i), 4, work[i]);
    for (uint32_t r = 0; r < n; ++r) {
      double* f = alongRows ? first->At(r, l) : first->At(l, r);
      double* s = alongRows ? second->At(n - 1 - r, l) : second->At(l, n - 1 - r);
      std::copy_n(work[0], 4, f);
      std::copy_n(work[n - 1 - r], 4, s);
      for (uint32_t i = 0; i + 1 < n - r; ++i)
        for (uint32_t c = 0; c < 4; ++c) work[i][c] = 0.5 * (work[i][c] + work[i + 1][c]);
    }
  }
}

// The length of the net's control lines along its rows (alongRows) or its
// columns.
double LineLength(const Cartesian& c, const GxHullNet& net, bool alongRows) {
  double sum = 0.0;
  for (uint32_t i = 0; i < net.rows; ++i)
    for (uint32_t j = 0; j < net.columns; ++j) {
      if (alongRows ? i + 1 >= net.rows : j + 1 >= net.columns) continue;
      const uint32_t k = i * net.columns + j, next = alongRows ? k + net.columns : k + 1;
      sum += (c.points[next] - c.points[k]).Length();
    }
  return sum;
}

double Diameter(const Cartesian& c) {
  GxVector3d lo = c.points[0], hi = c.points[0];
  for (uint32_t i = 1; i < c.count; ++i) {
    lo = {std::min(lo.x, c.points[i].x), std::min(lo.y, c.points[i].y), std::min(lo.z, c.points[i].z)};
    hi = {std::max(hi.x, c.points[i].x), std::max(hi.y, c.points[i].y), std::max(hi.z, c.points[i].z)};
  }
  return (hi - lo).Length();
}

// What a hull test tells of a pair of nets: 1 apart, 0 two points they
// hold within reach, -1 undecided; which of them to halve and along which
// lines.
struct Verdict {
  int compared = -1;
  bool splitA = false;
  bool alongRows = false;
};

// What the halving works in, made once per thread and reused (some 30 KB
// kept off the stack): the halves of each level, the Cartesian points of
// the one test running and the line of a halving.
struct Workspace {
  GxHullNet halves[kDepth][2];
  Cartesian a, b;
  double line[kGxHullMaxPoints][4];
};

Workspace* ThreadWorkspace() {
  thread_local std::unique_ptr<Workspace> workspace;
  if (workspace == nullptr) workspace.reset(new (std::nothrow) Workspace);
  return workspace.get();
}

Verdict Judge(const GxHullNet& a, const GxHullNet& b, double reach, GxVector3d* direction, Workspace* work) {
  Verdict out;
  Cartesian& ca = work->a;
  Cartesian& cb = work->b;
  ToCartesian(a, &ca);
  ToCartesian(b, &cb);
  // The corners of the nets lie on what they hold: two within reach settle
  // the question.
  const uint32_t ka[4] = {0, a.columns - 1, (a.rows - 1) * a.columns, a.rows * a.columns - 1};
  const uint32_t kb[4] = {0, b.columns - 1, (b.rows - 1) * b.columns, b.rows * b.columns - 1};
  for (uint32_t i : ka)
    for (uint32_t j : kb)
      if ((ca.points[i] - cb.points[j]).SquaredLength() <= reach * reach) return out.compared = 0, out;
  if (CompareHulls(ca, cb, reach, direction) == 1) return out.compared = 1, out;
  // The larger of the two is halved across its longer control lines.
  const bool canA = a.splittable && (a.rows > 1 || a.columns > 1);
  const bool canB = b.splittable && (b.rows > 1 || b.columns > 1);
  if (!canA && !canB) return out.compared = 0, out;
  out.splitA = canA && (!canB || Diameter(ca) >= Diameter(cb));
  const GxHullNet& net = out.splitA ? a : b;
  const Cartesian& c = out.splitA ? ca : cb;
  out.alongRows = net.rows > 1 && (net.columns < 2 || LineLength(c, net, true) >= LineLength(c, net, false));
  return out;
}

// The halves a level makes go to the workspace's slots of that level, which
// the deeper levels leave alone.
bool ApartBeyond(const GxHullNet& a, const GxHullNet& b, double reach, GxVector3d direction, uint32_t depth,
                 uint32_t* tests, Workspace* work) {
  if (*tests == 0) return false;
  --*tests;
  const Verdict verdict = Judge(a, b, reach, &direction, work);
  if (verdict.compared == 1) return true;
  // Points within reach: nothing of the pair can be proven apart.
  if (verdict.compared == 0) return *tests = 0, false;
  if (depth == 0) return false;
  GxHullNet* halves = work->halves[depth - 1];
  Halve(verdict.splitA ? a : b, verdict.alongRows, &halves[0], &halves[1], work->line);
  for (uint32_t h = 0; h < 2; ++h)
    if (!(verdict.splitA ? ApartBeyond(halves[h], b, reach, direction, depth - 1, tests, work)
                         : ApartBeyond(a, halves[h], reach, direction, depth - 1, tests, work)))
      return false;
  return true;
}

}  // namespace

bool GxReadPatchHull(const GxSurfaceCache& cache, const GxTreeNode* node, uint32_t k, GxHullNet* out) {
  out->rows = out->columns = 0;
  out->splittable = false;
  if (!cache.HasExactPatches() || node == nullptr || node->m_uiKind != kGxSurfaceBezierLeaf) return false;
  const GxSrfPatch* patch = GxSurfaceCache::GetPatch(node);
  const GwSurface* bezier = patch != nullptr ? patch->m_pBezier : nullptr;
  if (bezier == nullptr || bezier->net == nullptr) return false;
  const GwPointMatrix& net = *bezier->net;
  // Rows run with u, columns with v.
  const uint32_t rows = net.lastRow + 1, columns = net.lastColumn + 1;
  if (uint64_t{rows} * columns > kGxHullMaxPoints) return false;
  const uint32_t outRows = k >= 4 ? rows : 1, outColumns = k >= 4 || k < 2 ? columns : rows;
  for (uint32_t i = 0; i < outRows; ++i)
    for (uint32_t j = 0; j < outColumns; ++j) {
      const GwPoint& q = k >= 4 ? net.rows[i][j] : k == 0 ? net.rows[0][j] : k == 1 ? net.rows[net.lastRow][j]
                       : k == 2 ? net.rows[j][0] : net.rows[j][net.lastColumn];
      if (!ReadPoint(q, out->points[i * outColumns + j])) return false;
    }
  out->rows = outRows;
  out->columns = outColumns;
  out->splittable = true;
  return true;
}

bool GxReadPieceHull(const GxCurveCache& cache, const GxTreeNode* node, GxHullNet* out) {
  out->rows = out->columns = 0;
  out->splittable = false;
  const GxCurvePieceRun* run = GxCurveCache::GetNodeRun(node);
  if (run == nullptr || run->m_uiFirst > run->m_uiLast) return false;
  uint32_t count = 0;
  for (uint32_t i = run->m_uiFirst; i <= run->m_uiLast; ++i) {
    const GxCurvePiece* piece = cache.GetPiece(i);
    // Only Bezier pieces carry control points; an adapter's pieces do not.
    const GwCurve* c = piece != nullptr && piece->m_ucHasCurveData != 0 ? piece->m_pCurve : nullptr;
    if (c == nullptr || c->points == nullptr) return false;
    for (uint32_t j = i == run->m_uiFirst ? 0 : 1; j <= c->points->n; ++j)
      if (count >= kGxHullMaxPoints || !ReadPoint(c->points->points[j], out->points[count++])) return false;
  }
  out->rows = 1;
  out->columns = count;
  out->splittable = run->m_uiFirst == run->m_uiLast;
  return count > 0;
}

bool GxHullsApartBeyond(const GxHullNet& a, const GxHullNet& b, double reach) {
  if (a.rows * a.columns == 0 || b.rows * b.columns == 0 || !(reach >= 0.0)) return false;
  Workspace* work = ThreadWorkspace();
  // Without its room nothing is proven.
  if (work == nullptr) return false;
  uint32_t tests = kTests;
  return ApartBeyond(a, b, reach, GxVector3d{0, 0, 0}, kDepth, &tests, work);
}

bool GxPairBeyondBest(double bound, double tolerance, const GxPruneLeaf& a, const GxPruneLeaf& b, GxHullNet* hullA,
                      GxHullNet* hullB) {
  hullA->rows = hullA->columns = hullB->rows = hullB->columns = 0;
  if (!(bound < 1e19) || a.node == nullptr || b.node == nullptr) return false;
  // Each box grown by half the reach: no two points of them come nearer
  // than the best distance plus the tolerance.
  const double h = (std::sqrt(std::max(bound, 0.0)) + tolerance) * 0.5;
  if (GxBoxesApartBeyond(a.node->m_oBox, b.node->m_oBox, 2.0 * h)) return true;
  // The slab volumes hug the leaves closer than their boxes, the hulls of
  // their control nets closer still.
  if (a.volume != nullptr && b.volume != nullptr && GxVolumesApartBeyond(*a.volume, *b.volume, 2.0 * h)) return true;
  const auto read = [](const GxPruneLeaf& leaf, GxHullNet* out) {
    if (leaf.surface != nullptr) return GxReadPatchHull(*leaf.surface, leaf.node, 4, out);
    return leaf.curve != nullptr && GxReadPieceHull(*leaf.curve, leaf.node, out);
  };
  return read(a, hullA) && read(b, hullB) && GxHullsApartBeyond(*hullA, *hullB, 2.0 * h);
}
