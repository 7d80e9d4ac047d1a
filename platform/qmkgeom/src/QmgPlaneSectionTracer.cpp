/*
 * Cuts a surface with a plane by marching over a 48 by 48 grid of its parameter domain. Field
 * gives the signed distance f from the plane; TraceSection samples it at the grid corners, solves
 * for a zero on each grid edge whose ends differ in sign, and links the zeros cell by cell. The
 * links form chains, which are walked one at a time while Densifier adds points between
 * neighbouring zeros, and each chain with two or more distinct points becomes a polyline. A branch
 * is therefore noticed only where it separates grid corners by sign. Nonzero statuses are passed
 * straight up.
 */
#include "QmgPlaneSectionTracer.h"

#include <cmath>
#include <utility>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"

namespace qmg_plane_section {

namespace {

// Cells of the sampling grid per direction.
constexpr uint32_t kCells = 48;
constexpr int kRootSteps = 80;
constexpr int kNewtonSteps = 20;
// Halvings of a chord at most: 2^8 points between two grid crossings.
constexpr int kMaxDepth = 8;

// Holds the surface by reference, so the surface has to outlive it. f is a true distance only
// while the normal has unit length, and the tolerances below are compared with it directly.
struct Field {
  const QmgSurface& surface;
  QmgVector3d point;
  QmgVector3d normal;

  uint32_t Value(double u, double v, double* f, QmgVector3d* at) const {
    QmgVector3d p;
    if (const uint32_t status = surface.Evaluate(QmgVector2d(u, v), &p); status != 0) return status;
    *f = normal.Dot(p - point);
    if (at != nullptr) *at = p;
    return 0;
  }
};

// A zero of f on a grid edge. The links are indices into the crossings vector, with -1 for a free
// slot; two slots are enough because an edge borders at most two cells.
struct Crossing {
  double u = 0.0;
  double v = 0.0;
  int link[2] = {-1, -1};
};

// The root of f on the segment from a (value fa) to b (value fb), of
// opposite signs: regula falsi with the Illinois halving, to |f| below the
// tolerance or a segment too short to split.
uint32_t SolveOnSegment(const Field& field, QmgVector2d a, double fa, QmgVector2d b, double fb, double tolerance,
                        QmgVector2d* root) {
  // A value of exactly zero counts as positive, so one end is negative and the other is not, and
  // fa - fb cannot be zero. With fa = 0 the first m is a itself, and with fb = 0 it is b.
  for (int step = 0; step < kRootSteps; ++step) {
    const double w = fa / (fa - fb);
    const QmgVector2d m(a.m_dX + w * (b.m_dX - a.m_dX), a.m_dY + w * (b.m_dY - a.m_dY));
    double fm = 0.0;
    if (const uint32_t status = field.Value(m.m_dX, m.m_dY, &fm, nullptr); status != 0) return status;
    *root = m;
    if (std::fabs(fm) <= tolerance) return 0;
    // The end that stays has its value halved, which pulls the next estimate towards it and keeps
    // one end from sticking. From then on fa and fb are weights that keep their sign, not values
    // of f.
    if ((fm < 0.0) == (fa < 0.0)) {
      a = m, fa = fm;
      fb *= 0.5;
    } else {
      b = m, fb = fm;
      fa *= 0.5;
    }
  }
  // When the steps run out, the last estimate in root stands and still counts as a success.
  return 0;
}

// Newton steps from (u, v) onto f = 0 along the gradient of f in the
// parameters; false when they do not settle.
bool SolveNear(const Field& field, double tolerance, QmgVector2d* uv, QmgVector3d* at) {
  for (int step = 0; step < kNewtonSteps; ++step) {
    QmgVector3d d[4];
    if (field.surface.EvaluateDerivativesAt(*uv, 1, nullptr, 0, d) != 0) return false;
    const double f = field.normal.Dot(d[0] - field.point);
    if (std::fabs(f) <= tolerance) {
      *at = d[0];
      return true;
    }
    // At order 1 the array is laid out as i * 2 + j for i derivatives in u and j in v, so d[2] is
    // the u derivative and d[1] the v derivative.
    const double fu = field.normal.Dot(d[2]), fv = field.normal.Dot(d[1]);
    const double g = fu * fu + fv * fv;
    // The gradient vanishes where the plane is tangent to the surface, and the step would divide
    // by zero. The negated test also catches NaN.
    if (!(g > 0.0) || !std::isfinite(g)) return false;
    uv->m_dX -= f / g * fu;
    uv->m_dY -= f / g * fv;
  }
  return false;
}

double DistanceToSegment(const QmgVector3d& p, const QmgVector3d& a, const QmgVector3d& b) {
  const QmgVector3d ab = b - a;
  const double l2 = ab.SquaredLength();
  // A segment of no length leaves t at 0, and the result is the distance to a.
  double t = l2 > 0.0 ? (p - a).Dot(ab) / l2 : 0.0;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return std::sqrt((p - (a + ab * t)).SquaredLength());
}

// Refines one link of a chain by recursive halving. It appends to a vector owned by the caller,
// and pa is never appended, so the caller has to push the first point of a chain itself.
struct Densifier {
  const Field& field;
  double tolerance;
  std::vector<QmgVector3d>* points;

  // Appends the points strictly between a and b (their images pa, pb)
  // that bring every chord within the tolerance, then pb.
  void Add(const QmgVector2d& a, const QmgVector3d& pa, const QmgVector2d& b, const QmgVector3d& pb, int depth) {
    if (depth < kMaxDepth) {
      QmgVector2d m((a.m_dX + b.m_dX) * 0.5, (a.m_dY + b.m_dY) * 0.5);
      const double reach = std::hypot(b.m_dX - a.m_dX, b.m_dY - a.m_dY);
      QmgVector3d pm;
      // A midpoint counts only if Newton settles, if it moved no farther in the parameters than
      // the distance between a and b (otherwise it may have landed on another branch), and if it
      // lies off the chord by more than the tolerance. SolveNear may move m even when it fails, so
      // it has to be tested first. The halves are added in order to keep the points in sequence
      // along the curve.
      if (SolveNear(field, tolerance * 1e-3, &m, &pm) &&
          std::hypot(m.m_dX - (a.m_dX + b.m_dX) * 0.5, m.m_dY - (a.m_dY + b.m_dY) * 0.5) <= reach &&
          DistanceToSegment(pm, pa, pb) > tolerance) {
        Add(a, pa, m, pm, depth + 1);
        Add(m, pm, b, pb, depth + 1);
        return;
      }
    }
    points->push_back(pb);
  }
};

}  // namespace

uint32_t TraceSection(const QmgSurface& surface, const QmgDomain& domain, const QmgVector3d& planePoint,
                      const QmgVector3d& normal, double tolerance, std::vector<QmgCountedPtr<QmgCurve>>* out) {
  const Field field{surface, planePoint, normal};
  const uint32_t n = kCells;
  const double u0 = domain.m_min.m_dX, v0 = domain.m_min.m_dY;
  const double du = (domain.m_max.m_dX - u0) / n, dv = (domain.m_max.m_dY - v0) / n;
  // The last grid line takes the domain's maximum itself, so that rounding in u0 + du * i cannot
  // put it outside the domain or beside the seam.
  auto uAt = [&](uint32_t i) { return i == n ? domain.m_max.m_dX : u0 + du * i; };
  auto vAt = [&](uint32_t j) { return j == n ? domain.m_max.m_dY : v0 + dv * j; };
  // A periodic direction whose domain spans the period closes across its
  // seam: the grid lines at both ends are one.
  const double width[2] = {domain.m_max.m_dX - u0, domain.m_max.m_dY - v0};
  bool wrap[2] = {false, false};
  for (int k = 0; k < 2; ++k) {
    const bool uDirection = k == 0;
    const double period = surface.GetPeriod(uDirection);
    wrap[k] = surface.IsPeriodicInDirection(uDirection) && period > 0.0 &&
              std::fabs(width[k] - period) <= 1e-9 * period;
  }

  // One value per grid corner, 49 * 49 in all, with (i, j) stored at i * 49 + j.
  std::vector<double> value((n + 1) * (n + 1));
  for (uint32_t i = 0; i <= n; ++i)
    for (uint32_t j = 0; j <= n; ++j)
      if (const uint32_t status = field.Value(uAt(i), vAt(j), &value[i * (n + 1) + j], nullptr); status != 0)
        return status;
  auto f = [&](uint32_t i, uint32_t j) { return value[i * (n + 1) + j]; };
  auto negative = [&](uint32_t i, uint32_t j) { return f(i, j) < 0.0; };

  // Grid edges: the one from (i, j) along u, and the one along v. An edge
  // on the closing line of a wrapped direction is its twin at the start.
  const uint32_t alongU = n * (n + 1);
  auto edgeU = [&](uint32_t i, uint32_t j) { return (wrap[1] && j == n ? 0 : j) * n + i; };
  auto edgeV = [&](uint32_t i, uint32_t j) { return alongU + (wrap[0] && i == n ? 0 : i) * n + j; };
  std::vector<int> crossingOfEdge(alongU * 2, -1);
  std::vector<Crossing> crossings;
  auto crossing = [&](uint32_t edge, uint32_t i0, uint32_t j0, uint32_t i1, uint32_t j1, int* index) -> uint32_t {
    // Neighbouring cells share an edge, so the zero is solved once and its index reused. This
    // shared index is what joins the links of two cells into a chain.
    if (crossingOfEdge[edge] >= 0) {
      *index = crossingOfEdge[edge];
      return 0;
    }
    QmgVector2d root;
    if (const uint32_t status = SolveOnSegment(field, QmgVector2d(uAt(i0), vAt(j0)), f(i0, j0),
                                               QmgVector2d(uAt(i1), vAt(j1)), f(i1, j1), tolerance * 1e-3, &root);
        status != 0)
      return status;
    crossings.push_back(Crossing{root.m_dX, root.m_dY, {-1, -1}});
    *index = crossingOfEdge[edge] = static_cast<int>(crossings.size() - 1);
    return 0;
  };
  auto link = [&](int a, int b) {
    for (int k = 0; k < 2; ++k)
      if (crossings[a].link[k] < 0) {
        crossings[a].link[k] = b;
        break;
      }
    for (int k = 0; k < 2; ++k)
      if (crossings[b].link[k] < 0) {
        crossings[b].link[k] = a;
        break;
      }
  };

  for (uint32_t i = 0; i < n; ++i) {
    for (uint32_t j = 0; j < n; ++j) {
      // Sides in order: bottom, right, top, left.
      const bool s[4] = {negative(i, j), negative(i + 1, j), negative(i + 1, j + 1), negative(i, j + 1)};
      const uint32_t edges[4] = {edgeU(i, j), edgeV(i + 1, j), edgeU(i, j + 1), edgeV(i, j)};
      const uint32_t ends[4][4] = {{i, j, i + 1, j}, {i + 1, j, i + 1, j + 1}, {i, j + 1, i + 1, j + 1}, {i, j, i, j + 1}};
      int at[4] = {-1, -1, -1, -1};
      int found = 0;
      for (int k = 0; k < 4; ++k) {
        if (s[k] == s[(k + 1) % 4]) continue;
        if (const uint32_t status = crossing(edges[k], ends[k][0], ends[k][1], ends[k][2], ends[k][3], &at[k]);
            status != 0)
          return status;
        ++found;
      }
      if (found == 2) {
        int first = -1;
        for (int k = 0; k < 4; ++k) {
          if (at[k] < 0) continue;
          if (first < 0)
            first = at[k];
          else
            link(first, at[k]);
        }
      } else if (found == 4) {
        // A saddle: the centre's sign tells which corners are cut off.
        double centre = 0.0;
        if (const uint32_t status = field.Value(uAt(i) + du * 0.5, vAt(j) + dv * 0.5, &centre, nullptr);
            status != 0)
          return status;
        // A centre with the sign of corner 0 joins corners 0 and 2, so the section cuts off corner
        // 1 (bottom to right) and corner 3 (top to left). Otherwise corners 0 and 2 are cut off.
        if ((centre < 0.0) == s[0]) {
          link(at[0], at[1]);
          link(at[2], at[3]);
        } else {
          link(at[3], at[0]);
          link(at[1], at[2]);
        }
      }
    }
  }

  // Chains: open ones from their ends first, then the closed ones.
  std::vector<char> used(crossings.size(), 0);
  const double period[2] = {width[0], width[1]};
  // Shifts a zero by one period when it lies more than half a period away. With a period of 10,
  // going from 9.9 to 0 becomes going to 10, and the midpoint is taken across the seam, not across
  // the whole domain.
  auto unwrap = [&](const QmgVector2d& from, QmgVector2d to) {
    if (wrap[0] && std::fabs(to.m_dX - from.m_dX) > period[0] * 0.5)
      to.m_dX += to.m_dX < from.m_dX ? period[0] : -period[0];
    if (wrap[1] && std::fabs(to.m_dY - from.m_dY) > period[1] * 0.5)
      to.m_dY += to.m_dY < from.m_dY ? period[1] : -period[1];
    return to;
  };
  auto walk = [&](int start) -> uint32_t {
    std::vector<QmgVector3d> points;
    const Densifier densifier{field, tolerance, &points};
    QmgVector2d previous(crossings[start].u, crossings[start].v);
    QmgVector3d previousPoint;
    double f0 = 0.0;
    if (const uint32_t status = field.Value(previous.m_dX, previous.m_dY, &f0, &previousPoint); status != 0)
      return status;
    points.push_back(previousPoint);
    used[start] = 1;
    int from = -1, at = start;
    while (true) {
      int next = -1;
      for (int k = 0; k < 2; ++k) {
        const int candidate = crossings[at].link[k];
        if (candidate < 0 || candidate == from) continue;
        next = candidate;
        break;
      }
      if (next < 0) break;
      const QmgVector2d uv = unwrap(previous, QmgVector2d(crossings[next].u, crossings[next].v));
      QmgVector3d p;
      double fv = 0.0;
      if (const uint32_t status = field.Value(uv.m_dX, uv.m_dY, &fv, &p); status != 0) return status;
      // Add is not const, so it runs on a copy; the copy points at the same vector, and its points
      // land there.
      Densifier(densifier).Add(previous, previousPoint, uv, p, 0);
      previous = uv, previousPoint = p;
      from = at, at = next;
      // The link back to the start has just been added, so a closed chain ends on the point it
      // began with.
      if (next == start) break;
      if (used[next] != 0) break;
      used[next] = 1;
    }
    // Consecutive points that coincide are kept once.
    std::vector<QmgVector3d> kept;
    for (const QmgVector3d& p : points)
      if (kept.empty() || (p - kept.back()).SquaredLength() > tolerance * tolerance * 1e-6) kept.push_back(p);
    if (kept.size() < 2) return 0;
    QmgCountedPtr<QmgCurve> curve;
    if (const uint32_t status =
            QmKGeomCreatePolylineCurve(kept.data(), static_cast<uint32_t>(kept.size()), 3, &curve);
        status != 0)
      return status;
    out->push_back(std::move(curve));
    return 0;
  };
  // A walk follows a chain in one direction only. Starting from zeros with a free slot covers an
  // open chain from end to end; started in its middle, it would be split. Curves finished before a
  // failure stay in out.
  for (size_t k = 0; k < crossings.size(); ++k) {
    if (used[k] != 0 || (crossings[k].link[0] >= 0 && crossings[k].link[1] >= 0)) continue;
    if (const uint32_t status = walk(static_cast<int>(k)); status != 0) return status;
  }
  for (size_t k = 0; k < crossings.size(); ++k) {
    if (used[k] != 0) continue;
    if (const uint32_t status = walk(static_cast<int>(k)); status != 0) return status;
  }
  return 0;
}

}  // namespace qmg_plane_section
