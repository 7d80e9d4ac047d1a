// Surface area: adaptive tensor-product Gauss-Legendre integration of the
// area element |Su x Sv| over the knot cells of a parameter rectangle.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geomlib/surfaces/GxSurface.h"

namespace {

// The 7-point Gauss-Legendre rule on [-1, 1].
constexpr double kNodes[7] = {-0.9491079123427585, -0.7415311855993945, -0.4058451513773972, 0.0,
                              0.4058451513773972,  0.7415311855993945,  0.9491079123427585};
constexpr double kWeights[7] = {0.1294849661688697, 0.2797053914892766, 0.3818300505051189, 0.4179591836734694,
                                0.3818300505051189, 0.2797053914892766, 0.1294849661688697};
// Refinement depth per cell and Gauss rules per call: together they bound
// the evaluations of one area (about 1.5 million at most).
constexpr uint32_t kMaxDepth = 12;
constexpr uint32_t kMaxRules = 30000;

class AreaIntegrator {
 public:
  explicit AreaIntegrator(const GxSurface& surface) : m_surface(surface) {}

  // The rule's value on the cell; false when an evaluation fails or the
  // budget is spent.
  bool Rule(double u0, double u1, double v0, double v1, double* value) {
    if (++m_uiRules > kMaxRules) {
      m_status = kGxNotAvailable;
      return false;
    }
    const double hu = 0.5 * (u1 - u0), hv = 0.5 * (v1 - v0), mu = 0.5 * (u0 + u1), mv = 0.5 * (v0 + v1);
    double sum = 0.0;
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 7; ++j) {
        GxVector3d d[4];
        const GxStatus status = m_surface.Evaluate(mu + hu * kNodes[i], mv + hv * kNodes[j], 1, 1, 1, 1, 0, d);
        if (status != kGxSuccess) {
          m_status = status;
          return false;
        }
        sum += kWeights[i] * kWeights[j] * Cross(d[2], d[1]).Length();
      }
    *value = sum * hu * hv;
    if (!std::isfinite(*value)) {
      m_status = kGxBadArgument;  // a net that is not a number
      return false;
    }
    return true;
  }

  // The cell's area given its rule's value, refined until the quarters
  // agree within the cell's share of the tolerance.
  bool Refine(double u0, double u1, double v0, double v1, double whole, double tolerance, uint32_t depth,
              double* area) {
    const double um = 0.5 * (u0 + u1), vm = 0.5 * (v0 + v1);
    const double cells[4][4] = {{u0, um, v0, vm}, {um, u1, v0, vm}, {u0, um, vm, v1}, {um, u1, vm, v1}};
    double parts[4] = {};
    for (int k = 0; k < 4; ++k)
      if (!Rule(cells[k][0], cells[k][1], cells[k][2], cells[k][3], &parts[k])) return false;
    const double sum = parts[0] + parts[1] + parts[2] + parts[3];
    if (std::fabs(sum - whole) <= tolerance) {
      *area = sum;
      return true;
    }
    if (depth >= kMaxDepth) {
      m_status = kGxNotAvailable;
      return false;
    }
    double total = 0.0;
    for (int k = 0; k < 4; ++k) {
      double part = 0.0;
      if (!Refine(cells[k][0], cells[k][1], cells[k][2], cells[k][3], parts[k], 0.25 * tolerance, depth + 1, &part))
        return false;
      total += part;
    }
    *area = total;
    return true;
  }

  GxStatus Status() const { return m_status; }

 private:
  const GxSurface& m_surface;
  uint32_t m_uiRules = 0;
  GxStatus m_status = kGxSuccess;
};

// The bounds of the range with the knots strictly inside it.
std::vector<double> CellBounds(const GxSurface& surface, uint32_t direction, double lo, double hi) {
  std::vector<double> bounds{lo};
  GxTA<double> knots;
  if (surface.GetKnots(direction, knots, nullptr) == kGxSuccess)
    for (uint32_t i = 0; i < knots.GetCount(); ++i)
      if (knots[i] > lo + 1e-12 && knots[i] < hi - 1e-12) bounds.push_back(knots[i]);
  bounds.push_back(hi);
  return bounds;
}

}  // namespace

GxStatus GxSurface::ComputeArea(const GxExtent2d& extent, double tolerance, double* area) const {
  if (area == nullptr || !(tolerance > 0.0) || !std::isfinite(tolerance)) return kGxBadArgument;
  const double u0 = extent.UMin(), u1 = extent.UMax(), v0 = extent.VMin(), v1 = extent.VMax();
  if (!(u0 <= u1) || !(v0 <= v1) || !std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) ||
      !std::isfinite(v1) || std::fabs(u0) >= kGxNoBound || std::fabs(u1) >= kGxNoBound ||
      std::fabs(v0) >= kGxNoBound || std::fabs(v1) >= kGxNoBound)
    return kGxBadArgument;
  const std::vector<double> us = CellBounds(*this, 0, u0, u1), vs = CellBounds(*this, 1, v0, v1);
  const double cellTolerance = tolerance / static_cast<double>((us.size() - 1) * (vs.size() - 1));
  AreaIntegrator integrator(*this);
  double total = 0.0;
  for (std::size_t i = 0; i + 1 < us.size(); ++i)
    for (std::size_t j = 0; j + 1 < vs.size(); ++j) {
      double whole = 0.0, part = 0.0;
      if (!integrator.Rule(us[i], us[i + 1], vs[j], vs[j + 1], &whole) ||
          !integrator.Refine(us[i], us[i + 1], vs[j], vs[j + 1], whole, cellTolerance, 0, &part))
        return integrator.Status();
      total += part;
    }
  *area = total;
  return kGxSuccess;
}
