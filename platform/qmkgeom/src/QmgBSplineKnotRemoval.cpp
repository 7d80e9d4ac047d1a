// Knot removal within a tolerance on B-spline surfaces (row by row of the
// net in each direction) and curves (one point per row): the removal of
// coincident control points, and of every knot that can go.
#include <algorithm>
#include <cmath>
#include <vector>

#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"

#define QMG_SOURCE_NAME "QmgBSplineKnotRemoval.cpp"
#include "QmgSurfaceUtil.h"

namespace {

// The net seen as rows along one direction: row i holds the control
// points whose index in that direction is i (homogeneous coefficients).
struct Rows {
  uint32_t count = 0, width = 0, stride = 3;
  std::vector<std::vector<double>> rows;
};

Rows Extract(const QmgBSplineSurface& s, int direction) {
  Rows r;
  r.stride = s.Stride();
  const uint32_t nu = s.m_uiCount[0], nv = s.m_uiCount[1];
  r.count = direction == 0 ? nu : nv;
  r.width = direction == 0 ? nv : nu;
  r.rows.assign(r.count, std::vector<double>(r.width * r.stride));
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j) {
      const double* c = &s.m_coefficients[(i * nv + j) * r.stride];
      std::vector<double>& row = r.rows[direction == 0 ? i : j];
      const uint32_t k = direction == 0 ? j : i;
      for (uint32_t d = 0; d < r.stride; ++d) row[k * r.stride + d] = c[d];
    }
  return r;
}

void Store(QmgBSplineSurface& s, int direction, const Rows& r) {
  const uint32_t nu = direction == 0 ? r.count : r.width, nv = direction == 0 ? r.width : r.count;
  s.m_uiCount[0] = nu;
  s.m_uiCount[1] = nv;
  s.m_coefficients.SetSize(nu * nv * r.stride);
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j) {
      const std::vector<double>& row = r.rows[direction == 0 ? i : j];
      const uint32_t k = direction == 0 ? j : i;
      for (uint32_t d = 0; d < r.stride; ++d) s.m_coefficients[(i * nv + j) * r.stride + d] = row[k * r.stride + d];
    }
}

// The largest distance between corresponding points of two rows (in
// homogeneous coordinates, so equal points with equal weights are 0).
double RowDistance(const std::vector<double>& a, const std::vector<double>& b, uint32_t stride) {
  double worst = 0.0;
  for (size_t k = 0; k < a.size(); k += stride) {
    double d2 = 0.0;
    for (uint32_t d = 0; d < stride; ++d) d2 += (a[k + d] - b[k + d]) * (a[k + d] - b[k + d]);
    worst = std::max(worst, std::sqrt(d2));
  }
  return worst;
}

std::vector<double> Combine(const std::vector<double>& a, double wa, const std::vector<double>& b, double wb) {
  std::vector<double> out(a.size());
  for (size_t k = 0; k < a.size(); ++k) out[k] = a[k] * wa + b[k] * wb;
  return out;
}

// One removal of the knot at index r (its last occurrence, multiplicity
// s) when the rows stay within the tolerance (the knot removal of Tiller's
// algorithm, applied to every row at once). True when removed.
bool RemoveKnotOnce(std::vector<double>& knots, Rows& net, uint32_t p, uint32_t r, uint32_t s, double tolerance) {
  const double u = knots[r];
  const uint32_t ord = p + 1;
  const int first = static_cast<int>(r) - static_cast<int>(p), last = static_cast<int>(r) - static_cast<int>(s);
  const int off = first - 1;
  if (off < 0 || last + 1 >= static_cast<int>(net.count)) return false;
  std::vector<std::vector<double>> temp(static_cast<size_t>(last + 2 - off));
  temp[0] = net.rows[off];
  temp[last + 1 - off] = net.rows[last + 1];
  int i = first, j = last, ii = 1, jj = last - off;
  while (j - i > 0) {
    const double alfi = (u - knots[i]) / (knots[i + ord] - knots[i]);
    const double alfj = (u - knots[j]) / (knots[j + ord] - knots[j]);
    if (!(alfi > 0.0) || !(alfj < 1.0)) return false;
    temp[ii] = Combine(net.rows[i], 1.0 / alfi, temp[ii - 1], -(1.0 - alfi) / alfi);
    temp[jj] = Combine(net.rows[j], 1.0 / (1.0 - alfj), temp[jj + 1], -alfj / (1.0 - alfj));
    ++i, ++ii, --j, --jj;
  }
  bool ok;
  if (j - i < 0) {
    ok = RowDistance(temp[ii - 1], temp[jj + 1], net.stride) <= tolerance;
  } else {
    const double alfi = (u - knots[i]) / (knots[i + ord] - knots[i]);
    ok = RowDistance(net.rows[i], Combine(temp[ii + 1], alfi, temp[ii - 1], 1.0 - alfi), net.stride) <= tolerance;
  }
  if (!ok) return false;
  for (i = first, j = last; j - i > 0; ++i, --j) {
    net.rows[i] = temp[i - off];
    net.rows[j] = temp[j - off];
  }
  const int fout = (2 * static_cast<int>(r) - static_cast<int>(s) - static_cast<int>(p)) / 2;
  net.rows.erase(net.rows.begin() + fout);
  --net.count;
  knots.erase(knots.begin() + r);
  return true;
}

// Removes interior knots of degree p from the rows while each removal
// keeps them within the tolerance; with coincidentOnly, only knots next to
// two coincident rows. The number removed.
uint32_t RemoveFromRows(uint32_t p, std::vector<double>& knots, Rows& net, double tolerance, bool coincidentOnly) {
  uint32_t removed = 0;
  for (bool again = true; again;) {
    again = false;
    // Interior knots: indexes p + 1 .. count - 1 of the full vector.
    for (uint32_t r = p + 1; r < net.count && !again; ++r) {
      if (r + 1 < knots.size() && knots[r + 1] == knots[r]) continue;  // take the last occurrence
      uint32_t s = 1;
      while (s <= r && knots[r - s] == knots[r]) ++s;
      if (r - s + 1 <= p) continue;  // not interior
      bool candidate = !coincidentOnly;
      const int lo = std::max(0, static_cast<int>(r) - static_cast<int>(p) - 1);
      const int hi = std::min(static_cast<int>(net.count) - 1, static_cast<int>(r) - static_cast<int>(s) + 1);
      for (int k = lo; k < hi && !candidate; ++k)
        candidate = RowDistance(net.rows[k], net.rows[k + 1], net.stride) <= tolerance;
      if (!candidate) continue;
      if (RemoveKnotOnce(knots, net, p, r, s, tolerance)) {
        ++removed;
        again = true;
      }
    }
  }
  return removed;
}

// Removes knots in one direction of the surface (see RemoveFromRows).
uint32_t RemoveInDirection(QmgBSplineSurface& surface, int direction, double tolerance, bool coincidentOnly) {
  const uint32_t p = surface.m_uiDegree[direction];
  std::vector<double> knots(surface.m_knots[direction].Data(),
                            surface.m_knots[direction].Data() + surface.m_knots[direction].Count());
  Rows net = Extract(surface, direction);
  const uint32_t removed = RemoveFromRows(p, knots, net, tolerance, coincidentOnly);
  if (removed != 0) {
    surface.m_knots[direction].SetSize(static_cast<uint32_t>(knots.size()));
    for (size_t k = 0; k < knots.size(); ++k) surface.m_knots[direction][static_cast<uint32_t>(k)] = knots[k];
    Store(surface, direction, net);
  }
  return removed;
}

}  // namespace

uint32_t QmgBSplineSurface::RemoveCoincidentControlPoints(double tolerance, uint32_t* removed) {
  if (removed != nullptr) *removed = 0;
  if (Validate() != 0 || !std::isfinite(tolerance)) return QMG_FAIL(kQmgSurfaceBadArgument);
  double tol = tolerance;
  if (!(tol > 0.0)) {
    double size = 1.0;
    const uint32_t stride = Stride();
    for (uint32_t k = 0; k + stride <= m_coefficients.Count(); k += stride)
      for (uint32_t d = 0; d < 3; ++d) size = std::max(size, std::fabs(m_coefficients[k + d]));
    tol = 1e-10 * size;
  }
  const uint32_t n = RemoveInDirection(*this, 0, tol, true) + RemoveInDirection(*this, 1, tol, true);
  if (removed != nullptr) *removed = n;
  return 0;
}

uint32_t QmgBSplineSurface::RemoveKnots(double tolerance, uint32_t* removed) {
  if (removed != nullptr) *removed = 0;
  if (Validate() != 0 || !std::isfinite(tolerance) || tolerance < 0.0) return QMG_FAIL(kQmgSurfaceBadArgument);
  const uint32_t n = RemoveInDirection(*this, 0, tolerance, false) + RemoveInDirection(*this, 1, tolerance, false);
  if (removed != nullptr) *removed = n;
  return 0;
}

uint32_t QmgBSplineCurve::RemoveKnots(double tolerance, uint32_t* removed) {
  if (removed != nullptr) *removed = 0;
  if (Validate() != 0 || !std::isfinite(tolerance) || tolerance < 0.0) return QMG_FAIL(kQmgCurveBadArgument);
  Rows net;
  net.stride = Stride();
  net.count = m_points.Count() / net.stride;
  net.width = 1;
  net.rows.assign(net.count, std::vector<double>(net.stride));
  for (uint32_t i = 0; i < net.count; ++i)
    for (uint32_t d = 0; d < net.stride; ++d) net.rows[i][d] = m_points[i * net.stride + d];
  std::vector<double> knots(m_knots.Data(), m_knots.Data() + m_knots.Count());
  const uint32_t n = RemoveFromRows(m_uiDegree, knots, net, tolerance, false);
  if (n == 0) return 0;
  QmgArray<double> newKnots, newPoints;
  if (!newKnots.SetSize(static_cast<uint32_t>(knots.size())) || !newPoints.SetSize(net.count * net.stride))
    return QMG_FAIL(kQmgCurveBadArgument);
  for (size_t k = 0; k < knots.size(); ++k) newKnots[static_cast<uint32_t>(k)] = knots[k];
  for (uint32_t i = 0; i < net.count; ++i)
    for (uint32_t d = 0; d < net.stride; ++d) newPoints[i * net.stride + d] = net.rows[i][d];
  m_knots = newKnots;
  m_points = newPoints;
  if (removed != nullptr) *removed = n;
  return 0;
}
