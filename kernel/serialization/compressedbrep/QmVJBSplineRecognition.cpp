#include "serialization/compressedbrep/QmVJBSplineRecognition.h"

#include <cmath>
#include <vector>

#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"

namespace {

double Length(const QmgVector3d& v) { return std::sqrt(v.SquaredLength()); }

// The surface at n x n points of the box (row i: u fixed).
bool Sample(const QmgSurface& surface, const QmgDomain& box, int n, std::vector<QmgVector3d>* points) {
  points->clear();
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const double u = box.m_min.m_dX + (box.m_max.m_dX - box.m_min.m_dX) * i / (n - 1);
      const double v = box.m_min.m_dY + (box.m_max.m_dY - box.m_min.m_dY) * j / (n - 1);
      QmgVector3d p;
      if (surface.Evaluate(QmgVector2d(u, v), &p) != 0) return false;
      points->push_back(p);
    }
  }
  return true;
}

// Solves the n x n system (n <= 4) by elimination with pivoting.
bool Solve(double a[4][5], int n, double* x) {
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (!(std::fabs(a[pivot][c]) > 1e-300)) return false;
    for (int k = 0; k <= n; ++k) std::swap(a[c][k], a[pivot][k]);
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[r][c] / a[c][c];
      for (int k = c; k <= n; ++k) a[r][k] -= f * a[c][k];
    }
  }
  for (int c = 0; c < n; ++c) x[c] = a[c][n] / a[c][c];
  return std::isfinite(x[0]) && std::isfinite(x[1]) && (n < 3 || std::isfinite(x[2])) && (n < 4 || std::isfinite(x[3]));
}

// |p|^2 = 2 c . p + k in the least-squares sense over the points given in
// dimension 2 or 3; radius^2 = k + |c|^2.
bool FitSphere(const std::vector<QmgVector3d>& points, int dimension, QmgVector3d* centre, double* radius) {
  const int n = dimension + 1;
  double a[4][5] = {};
  for (const QmgVector3d& p : points) {
    const double row[4] = {2 * p.m_dX, 2 * p.m_dY, dimension == 3 ? 2 * p.m_dZ : 1.0, 1.0};
    const double rhs = p.SquaredLength();
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) a[r][c] += row[r] * row[c];
      a[r][n] += row[r] * rhs;
    }
  }
  double x[4] = {};
  if (!Solve(a, n, x)) return false;
  *centre = QmgVector3d(x[0], x[1], dimension == 3 ? x[2] : 0.0);
  const double k = dimension == 3 ? x[3] : x[2];
  const double squared = k + centre->SquaredLength();
  if (!(squared > 0.0)) return false;
  *radius = std::sqrt(squared);
  return std::isfinite(*radius);
}

// The common direction of the rows of one parameter (rows of u fixed when
// alongV) when every row is straight within the tolerance; false otherwise.
bool StraightRows(const std::vector<QmgVector3d>& p, int n, bool alongV, double tolerance, QmgVector3d* direction) {
  QmgVector3d sum;
  for (int i = 0; i < n; ++i) {
    auto at = [&](int j) -> const QmgVector3d& { return alongV ? p[i * n + j] : p[j * n + i]; };
    QmgVector3d d = at(n - 1) - at(0);
    if (!d.Normalize()) return false;
    for (int j = 1; j + 1 < n; ++j) {
      const QmgVector3d w = at(j) - at(0);
      if (Length(w - d * w.Dot(d)) > tolerance) return false;
    }
    if (sum.Dot(d) < 0.0) d = d * -1.0;
    sum = sum + d;
  }
  return sum.Normalize() && (*direction = sum, true);
}

// The circle through the points of one row (in the plane of its first,
// middle and last point, whose unit normal is given back when asked).
bool FitCircle(const std::vector<QmgVector3d>& row, QmgVector3d* centre, double* radius,
               QmgVector3d* normal = nullptr) {
  const QmgVector3d& a = row.front();
  QmgVector3d n = (row[row.size() / 2] - a).Cross(row.back() - a);
  if (!n.Normalize()) return false;
  if (normal != nullptr) *normal = n;
  QmgVector3d x = row.back() - a;
  if (!x.Normalize()) return false;
  const QmgVector3d y = n.Cross(x);
  std::vector<QmgVector3d> flat;
  for (const QmgVector3d& p : row) flat.push_back(QmgVector3d((p - a).Dot(x), (p - a).Dot(y), 0.0));
  QmgVector3d c;
  if (!FitSphere(flat, 2, &c, radius)) return false;
  *centre = a + x * c.m_dX + y * c.m_dY;
  return true;
}

// A torus whose meridians are the rows of one parameter (rows of u fixed
// when alongV): circles of one radius whose centres lie on one circle
// about the axis; every check point within the limit of that torus.
bool FitTorus(const std::vector<QmgVector3d>& fit, const std::vector<QmgVector3d>& check, int n, bool alongV,
              double limit, QmVJRecognisedSurface* out) {
  std::vector<QmgVector3d> centres;
  double sum = 0.0;
  std::vector<double> radii;
  for (int i = 0; i < n; ++i) {
    std::vector<QmgVector3d> row;
    for (int j = 0; j < n; ++j) row.push_back(alongV ? fit[i * n + j] : fit[j * n + i]);
    QmgVector3d c;
    double r = 0.0;
    if (!FitCircle(row, &c, &r)) return false;
    centres.push_back(c);
    radii.push_back(r);
    sum += r;
  }
  const double minor = sum / n;
  for (double r : radii)
    if (std::fabs(r - minor) > limit) return false;
  QmgVector3d centre, axis;
  double major = 0.0;
  if (!FitCircle(centres, &centre, &major, &axis)) return false;
  // A spindle or horn torus is left to the other records.
  if (!(major > minor + limit)) return false;
  for (const QmgVector3d& p : check) {
    const QmgVector3d w = p - centre;
    const double h = w.Dot(axis);
    const double rho = Length(w - axis * h);
    if (std::fabs(std::sqrt((rho - major) * (rho - major) + h * h) - minor) > limit) return false;
  }
  out->kind = 4;
  out->center = centre;
  out->axis = axis;
  out->radius = major;
  out->minorRadius = minor;
  return true;
}

}  // namespace

bool RecogniseVJBSplineQuadric(const QmgSurface& surface, const QmgDomain& box, double tolerance,
                               QmVJRecognisedSurface* out) {
  *out = QmVJRecognisedSurface();
  if (box.IsEmpty() || !(tolerance > 0.0)) return false;
  constexpr int kFit = 11, kCheck = 21;
  std::vector<QmgVector3d> fit, check;
  if (!Sample(surface, box, kFit, &fit) || !Sample(surface, box, kCheck, &check)) return false;
  const double limit = tolerance / 4.0;
  // A cylinder: the rows of one parameter are parallel straight lines.
  for (const bool alongV : {true, false}) {
    QmgVector3d d;
    if (!StraightRows(fit, kFit, alongV, limit, &d)) continue;
    // The section in the plane across the axis.
    QmgVector3d x = std::fabs(d.m_dX) < 0.9 ? QmgVector3d(1, 0, 0) : QmgVector3d(0, 1, 0);
    x = x - d * x.Dot(d);
    if (!x.Normalize()) continue;
    const QmgVector3d y = d.Cross(x);
    std::vector<QmgVector3d> section;
    for (const QmgVector3d& p : fit) section.push_back(QmgVector3d(p.Dot(x), p.Dot(y), 0.0));
    QmgVector3d c;
    double r = 0.0;
    if (!FitSphere(section, 2, &c, &r)) continue;
    const QmgVector3d point = x * c.m_dX + y * c.m_dY;
    bool within = true;
    for (const QmgVector3d& p : check) {
      const QmgVector3d w = p - point;
      within = within && std::fabs(Length(w - d * w.Dot(d)) - r) <= limit;
    }
    if (!within) continue;
    out->kind = 2;
    out->center = point;
    out->axis = d;
    out->radius = r;
    return true;
  }
  // A cone: straight rows of one parameter, circles across them whose
  // radius changes linearly along the line of their centres.
  for (const bool alongV : {true, false}) {
    QmgVector3d unused;
    if (!StraightRows(fit, kFit, alongV, limit, &unused)) continue;
    std::vector<QmgVector3d> first, last;
    for (int i = 0; i < kFit; ++i) {
      first.push_back(alongV ? fit[i * kFit] : fit[i]);
      last.push_back(alongV ? fit[i * kFit + kFit - 1] : fit[(kFit - 1) * kFit + i]);
    }
    QmgVector3d c1, c2;
    double r1 = 0.0, r2 = 0.0;
    if (!FitCircle(first, &c1, &r1) || !FitCircle(last, &c2, &r2)) continue;
    QmgVector3d d = c2 - c1;
    const double length = Length(d);
    if (!d.Normalize() || !(std::fabs(r2 - r1) > limit)) continue;
    bool within = true;
    for (const QmgVector3d& p : check) {
      const QmgVector3d w = p - c1;
      const double along = w.Dot(d);
      within = within && std::fabs(Length(w - d * along) - (r1 + (r2 - r1) * along / length)) <= limit;
    }
    if (!within) continue;
    out->kind = 5;
    out->center = r1 > r2 ? c1 : c2;
    out->radius = std::fmax(r1, r2);
    // The apex, where the radius reaches 0.
    out->apex = c1 - d * (r1 * length / (r2 - r1));
    out->axis = d;
    return true;
  }
  QmgVector3d c;
  double r = 0.0;
  if (FitSphere(fit, 3, &c, &r)) {
    bool within = true;
    for (const QmgVector3d& p : check) within = within && std::fabs(Length(p - c) - r) <= limit;
    // A patch much flatter than its sphere is left to the other records.
    if (within && r < 1e6 * tolerance) {
      out->kind = 3;
      out->center = c;
      out->radius = r;
      return true;
    }
  }
  for (const bool alongV : {true, false})
    if (FitTorus(fit, check, kFit, alongV, limit, out)) return true;
  *out = QmVJRecognisedSurface();
  return false;
}
