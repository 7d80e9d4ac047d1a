#include "tools/boolean/OrientedBoxTree.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace QmKernelTools::Boolean::Tessellated {

namespace {

// The eigenvectors of the symmetric matrix (rows of axes) by Jacobi
// rotations; false when the matrix holds something not finite.
bool PrincipalAxes(double m[3][3], double axes[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (!std::isfinite(m[i][j])) return false;
      axes[i][j] = i == j ? 1.0 : 0.0;
    }
  for (int sweep = 0; sweep < 16; ++sweep) {
    const double off = m[0][1] * m[0][1] + m[0][2] * m[0][2] + m[1][2] * m[1][2];
    const double diagonal = m[0][0] * m[0][0] + m[1][1] * m[1][1] + m[2][2] * m[2][2];
    if (!(off > 1e-30 * diagonal)) break;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        if (m[p][q] == 0.0) continue;
        const double theta = (m[q][q] - m[p][p]) / (2.0 * m[p][q]);
        const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < 3; ++k) {
          const double kp = m[k][p], kq = m[k][q];
          m[k][p] = c * kp - s * kq;
          m[k][q] = s * kp + c * kq;
        }
        for (int k = 0; k < 3; ++k) {
          const double pk = m[p][k], qk = m[q][k];
          m[p][k] = c * pk - s * qk;
          m[q][k] = s * pk + c * qk;
        }
        for (int k = 0; k < 3; ++k) {
          const double ap = axes[p][k], aq = axes[q][k];
          axes[p][k] = c * ap - s * aq;
          axes[q][k] = s * ap + c * aq;
        }
      }
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!std::isfinite(axes[i][j])) return false;
  return true;
}

double Dot(const double a[3], const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

void OrientedBoxTree::Clear() {
  m_aNodes.clear();
  m_aElements.clear();
  m_aAlwaysTaken.clear();
  m_aCorners.clear();
  m_aCentres.clear();
  m_dLargest = 0.0;
  m_uiCount = 0;
  m_bBuilt = false;
}

void OrientedBoxTree::Fit(Node& node, uint32_t first, uint32_t count) const {
  // The covariance of the corners about their mean.
  double mean[3] = {0.0, 0.0, 0.0};
  for (uint32_t i = first; i < first + count; ++i) {
    const double* c = &m_aCorners[9 * size_t{m_aElements[i]}];
    for (int v = 0; v < 3; ++v)
      for (int k = 0; k < 3; ++k) mean[k] += c[3 * v + k];
  }
  for (double& m : mean) m /= 3.0 * count;
  double cov[3][3] = {};
  for (uint32_t i = first; i < first + count; ++i) {
    const double* c = &m_aCorners[9 * size_t{m_aElements[i]}];
    for (int v = 0; v < 3; ++v) {
      const double d[3] = {c[3 * v] - mean[0], c[3 * v + 1] - mean[1], c[3 * v + 2] - mean[2]};
      for (int r = 0; r < 3; ++r)
        for (int s = r; s < 3; ++s) cov[r][s] += d[r] * d[s];
    }
  }
  cov[1][0] = cov[0][1];
  cov[2][0] = cov[0][2];
  cov[2][1] = cov[1][2];
  if (!PrincipalAxes(cov, node.m_aAxes))
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) node.m_aAxes[i][j] = i == j ? 1.0 : 0.0;
  // The extents along the axes as measured: whatever the axes, the slabs
  // hold every corner, so the triangles.
  for (int k = 0; k < 3; ++k) {
    node.m_aLow[k] = HUGE_VAL;
    node.m_aHigh[k] = -HUGE_VAL;
  }
  for (uint32_t i = first; i < first + count; ++i) {
    const double* c = &m_aCorners[9 * size_t{m_aElements[i]}];
    for (int v = 0; v < 3; ++v)
      for (int k = 0; k < 3; ++k) {
        const double x = Dot(node.m_aAxes[k], c + 3 * v);
        node.m_aLow[k] = std::min(node.m_aLow[k], x);
        node.m_aHigh[k] = std::max(node.m_aHigh[k], x);
      }
  }
  FitWedge(node, first, count);
}

void OrientedBoxTree::FitWedge(Node& node, uint32_t first, uint32_t count) const {
  for (int w = 0; w < 2; ++w) {
    node.m_aWedge[w][0] = node.m_aWedge[w][1] = node.m_aWedge[w][2] = 0.0;
    node.m_aWedgeLow[w] = 0.0;
  }
  // A corner of the first triangle that every triangle has.
  const double* firstCorners = &m_aCorners[9 * size_t{m_aElements[first]}];
  const double* shared = nullptr;
  for (int v = 0; v < 3 && shared == nullptr; ++v) {
    const double* p = firstCorners + 3 * v;
    bool everywhere = true;
    for (uint32_t i = first + 1; i < first + count && everywhere; ++i) {
      const double* c = &m_aCorners[9 * size_t{m_aElements[i]}];
      everywhere = false;
      for (int u = 0; u < 3 && !everywhere; ++u)
        everywhere = c[3 * u] == p[0] && c[3 * u + 1] == p[1] && c[3 * u + 2] == p[2];
    }
    if (everywhere) shared = p;
  }
  if (shared == nullptr) return;
  // The angles of the other corners about the shared one, in the plane of
  // the box's two longest axes, from the direction to their mean.
  int thin = 0;
  for (int k = 1; k < 3; ++k)
    if (node.m_aHigh[k] - node.m_aLow[k] < node.m_aHigh[thin] - node.m_aLow[thin]) thin = k;
  const double* e = node.m_aAxes[(thin + 1) % 3];
  const double* f = node.m_aAxes[(thin + 2) % 3];
  double mean[2] = {0.0, 0.0};
  for (uint32_t i = first; i < first + count; ++i) {
    const double* c = &m_aCorners[9 * size_t{m_aElements[i]}];
    for (int v = 0; v < 3; ++v) {
      const double d[3] = {c[3 * v] - shared[0], c[3 * v + 1] - shared[1], c[3 * v + 2] - shared[2]};
      mean[0] += Dot(e, d);
      mean[1] += Dot(f, d);
    }
  }
  const double length = std::hypot(mean[0], mean[1]);
  if (!(length > 0.0) || !std::isfinite(length)) return;
  const double r[2] = {mean[0] / length, mean[1] / length};
  double lowest = 0.0, highest = 0.0;
  for (uint32_t i = first; i < first + count; ++i) {
    const double* c = &m_aCorners[9 * size_t{m_aElements[i]}];
    for (int v = 0; v < 3; ++v) {
      const double d[3] = {c[3 * v] - shared[0], c[3 * v + 1] - shared[1], c[3 * v + 2] - shared[2]};
      const double x = Dot(e, d), y = Dot(f, d);
      if (x == 0.0 && y == 0.0) continue;
      const double angle = std::atan2(r[0] * y - r[1] * x, r[0] * x + r[1] * y);
      // A fan part wider than a right angle on either side is no wedge.
      if (!(std::fabs(angle) < 1.5)) return;
      lowest = std::min(lowest, angle);
      highest = std::max(highest, angle);
    }
  }
  // The normals of the sides at the lowest and the highest angle, turned
  // inwards; the bounds are measured over the corners, so the half-spaces
  // hold them whatever the rounding of the angles.
  const double sides[2][2] = {{std::cos(lowest), std::sin(lowest)}, {std::cos(highest), std::sin(highest)}};
  for (int w = 0; w < 2; ++w) {
    // The side's direction in the plane, from r turned by its angle.
    const double a = r[0] * sides[w][0] - r[1] * sides[w][1], b = r[1] * sides[w][0] + r[0] * sides[w][1];
    // Its normal in the plane, towards the other side.
    const double sign = w == 0 ? 1.0 : -1.0;
    for (int k = 0; k < 3; ++k) node.m_aWedge[w][k] = sign * (-b * e[k] + a * f[k]);
    double low = Dot(node.m_aWedge[w], shared);
    for (uint32_t i = first; i < first + count; ++i) {
      const double* c = &m_aCorners[9 * size_t{m_aElements[i]}];
      for (int v = 0; v < 3; ++v) low = std::min(low, Dot(node.m_aWedge[w], c + 3 * v));
    }
    node.m_aWedgeLow[w] = low;
  }
}

bool OrientedBoxTree::Build(std::vector<double> corners) {
  Clear();
  if (corners.size() % 9 != 0 || corners.size() / 9 >= 0x7FFFFFFFu) return false;
  const auto n = static_cast<uint32_t>(corners.size() / 9);
  for (const double v : corners) {
    if (!std::isfinite(v)) return false;
    m_dLargest = std::max(m_dLargest, std::fabs(v));
  }
  m_aCorners = std::move(corners);
  m_uiCount = n;
  m_aCentres.resize(3 * size_t{n});
  m_aElements.reserve(n);
  for (uint32_t t = 0; t < n; ++t) {
    const double* c = &m_aCorners[9 * size_t{t}];
    for (int k = 0; k < 3; ++k) m_aCentres[3 * size_t{t} + k] = (c[k] + c[3 + k] + c[6 + k]) / 3.0;
    // A triangle whose area is nothing beside its sides gets no normal the
    // exact test can trust: it is always tested.
    const double u[3] = {c[3] - c[0], c[4] - c[1], c[5] - c[2]}, w[3] = {c[6] - c[0], c[7] - c[1], c[8] - c[2]};
    const double x[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const double area2 = Dot(x, x), side2 = std::max(Dot(u, u), Dot(w, w));
    if (!(area2 > 1e-20 * side2 * side2))
      m_aAlwaysTaken.push_back(t);
    else
      m_aElements.push_back(t);
  }
  if (!m_aElements.empty()) {
    // A balanced tree over count elements holds fewer than 2 count / leaf + 1 nodes.
    m_aNodes.reserve(2 * (m_aElements.size() / 2 + 1));
    m_aNodes.emplace_back();
    m_aNodes[0].m_uiFirst = 0;
    m_aNodes[0].m_uiCount = static_cast<uint32_t>(m_aElements.size());
    std::vector<uint32_t> stack{0};
    while (!stack.empty()) {
      const uint32_t at = stack.back();
      stack.pop_back();
      const uint32_t first = m_aNodes[at].m_uiFirst, count = m_aNodes[at].m_uiCount;
      Fit(m_aNodes[at], first, count);
      if (count <= kLeafElements) continue;
      const Node& node = m_aNodes[at];
      // The axis along which the centres spread the most: the two halves
      // then overlap the least (the two sides of a thin fan's triangle and
      // those of another fan along it part).
      double spread[3];
      for (int k = 0; k < 3; ++k) {
        double low = HUGE_VAL, high = -HUGE_VAL;
        for (uint32_t i = first; i < first + count; ++i) {
          const double x = Dot(node.m_aAxes[k], &m_aCentres[3 * size_t{m_aElements[i]}]);
          low = std::min(low, x);
          high = std::max(high, x);
        }
        spread[k] = high - low;
      }
      int axis = 0;
      for (int k = 1; k < 3; ++k)
        if (spread[k] > spread[axis]) axis = k;
      double direction[3] = {node.m_aAxes[axis][0], node.m_aAxes[axis][1], node.m_aAxes[axis][2]};
      const uint32_t half = count / 2;
      uint32_t* begin = m_aElements.data() + first;
      std::nth_element(begin, begin + half, begin + count, [&](uint32_t a, uint32_t b) {
        const double pa = Dot(direction, &m_aCentres[3 * size_t{a}]), pb = Dot(direction, &m_aCentres[3 * size_t{b}]);
        return pa < pb || (pa == pb && a < b);
      });
      const auto child = static_cast<uint32_t>(m_aNodes.size());
      m_aNodes.emplace_back();
      m_aNodes.emplace_back();
      Node& parent = m_aNodes[at];
      parent.m_bLeaf = false;
      parent.m_uiFirst = child;
      m_aNodes[child].m_uiFirst = first;
      m_aNodes[child].m_uiCount = half;
      m_aNodes[child + 1].m_uiFirst = first + half;
      m_aNodes[child + 1].m_uiCount = count - half;
      stack.push_back(child);
      stack.push_back(child + 1);
    }
  }
  m_bBuilt = true;
  return true;
}

void OrientedBoxTree::CollectAlongRay(const QmgVector3d& origin, const QmgVector3d& direction, double tolerance,
                                      std::vector<uint32_t>& out) const {
  out.clear();
  out.insert(out.end(), m_aAlwaysTaken.begin(), m_aAlwaysTaken.end());
  if (m_aNodes.empty()) return;
  const double o[3] = {origin.m_dX, origin.m_dY, origin.m_dZ};
  const double d[3] = {direction.m_dX, direction.m_dY, direction.m_dZ};
  double largest = m_dLargest;
  for (const double v : o) largest = std::max(largest, std::fabs(v));
  // Anything not finite measures nothing: every triangle is given.
  if (!std::isfinite(largest) || !std::isfinite(tolerance) || !std::isfinite(d[0]) || !std::isfinite(d[1]) ||
      !std::isfinite(d[2])) {
    out.insert(out.end(), m_aElements.begin(), m_aElements.end());
    return;
  }
  // The slabs grown by the tolerance (the axes are of length about 1) and
  // by far more than the rounding of the projections and of the ray's
  // parameters.
  const double grow = 1.001 * std::fabs(tolerance) + 1e-9 * largest;
  thread_local std::vector<uint32_t> stack;
  stack.clear();
  stack.push_back(0);
  while (!stack.empty()) {
    const Node& node = m_aNodes[stack.back()];
    stack.pop_back();
    double enter = 0.0, leave = HUGE_VAL;
    bool meets = true;
    for (int k = 0; k < 3 && meets; ++k) {
      const double from = Dot(node.m_aAxes[k], o), along = Dot(node.m_aAxes[k], d);
      const double low = node.m_aLow[k] - grow, high = node.m_aHigh[k] + grow;
      if (along == 0.0) {
        meets = from >= low && from <= high;
        continue;
      }
      double t0 = (low - from) / along, t1 = (high - from) / along;
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
      meets = enter <= leave;
    }
    for (int w = 0; w < 2 && meets; ++w) {
      const double from = Dot(node.m_aWedge[w], o), along = Dot(node.m_aWedge[w], d);
      const double low = node.m_aWedgeLow[w] - grow;
      if (along == 0.0) {
        meets = from >= low;
        continue;
      }
      const double t = (low - from) / along;
      if (along > 0.0)
        enter = std::max(enter, t);
      else
        leave = std::min(leave, t);
      meets = enter <= leave;
    }
    if (!meets) continue;
    if (node.m_bLeaf) {
      out.insert(out.end(), m_aElements.begin() + node.m_uiFirst, m_aElements.begin() + node.m_uiFirst + node.m_uiCount);
      continue;
    }
    stack.push_back(node.m_uiFirst);
    stack.push_back(node.m_uiFirst + 1);
  }
}

}  // namespace QmKernelTools::Boolean::Tessellated
