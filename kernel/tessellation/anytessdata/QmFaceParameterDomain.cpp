/*
 * Brings (u, v) points into a surface's parameter range and places grid vertices one period
 * further on where a query lies beyond them. Each direction is handled on its own, and the width
 * from SetRange serves both as wrapping period and as shift.
 */
#include "tessellation/anytessdata/QmFaceParameterDomain.h"

#include <cmath>

namespace {

double Wrap(const QmFaceParameterDomain::Direction& d, double x) {
  // Without this a NaN in a closed direction could fail the comparisons below and come out as
  // m_dMax.
  if (std::isnan(x)) return x;
  if (d.m_ucPeriodic != 0) {
    if (x < d.m_dMin || x >= d.m_dMax) {
      // The floor also covers values below the range: in [1, 3), 6.5 loses two widths and 0.5
      // gains one, both giving 2.5.
      x -= std::floor((x - d.m_dMin) / d.m_dWidth) * d.m_dWidth;
      // Rounding may land exactly on the end of the period.
      if (x >= d.m_dMin + d.m_dWidth) x = d.m_dMin;
    }
    return x;
  }
  if (d.m_ucClosed == 0) return x < d.m_dMin ? d.m_dMin : (x > d.m_dMax ? d.m_dMax : x);
  const double p = d.m_dClosurePeriod;
  if ((x > d.m_dMin && x < d.m_dMax) || !(p > 0.0)) return x;
  const double y = x - std::floor((x - d.m_dMin) / p) * p;
  // Distances go round the period: for [0, 4] with p = 6, 5.5 lies 1.5 from max and 0.5 from min,
  // so it becomes 0.
  double toMax = std::fabs(y - d.m_dMax), toMin = std::fabs(y - d.m_dMin);
  if (toMax > p / 2) toMax = p - toMax;
  if (toMin > p / 2) toMin = p - toMin;
  return toMax > toMin ? d.m_dMin : d.m_dMax;
}

}  // namespace

void QmFaceParameterDomain::SetRange(Direction& direction, double min, double max) {
  direction.m_dMin = min;
  direction.m_dMax = max;
  // The minimum keeps Wrap from dividing by zero on an empty range.
  direction.m_dWidth = max - min < 1e-12 ? 1e-12 : max - min;
}

double* stWrapParameterPoint(const QmFaceParameterDomain& domain, double out[2], const double point[2]) {
  const double u = point[0], v = point[1];
  out[0] = Wrap(domain.m_aDirections[0], u);
  out[1] = Wrap(domain.m_aDirections[1], v);
  return out;
}

QmShiftedVertex& stMakeShiftedVertex(QmShiftedVertex& out, const double* vertex, const double query[2],
                                     const QmFaceParameterDomain& domain) {
  return stSetShiftedVertex(out, vertex, domain.m_aDirections[0].m_ucPeriodic != 0 && query[0] > vertex[0],
                            domain.m_aDirections[1].m_ucPeriodic != 0 && query[1] > vertex[1]);
}

QmShiftedVertex& stSetShiftedVertex(QmShiftedVertex& out, const double* vertex, uint8_t shiftU, uint8_t shiftV) {
  // Only the pointer is kept, so the vertex must outlive the reference.
  out.m_pVertex = vertex;
  out.m_ucShiftU = shiftU;
  out.m_ucShiftV = shiftV;
  return out;
}

double* stGetShiftedVertexPoint(const QmShiftedVertex& reference, double out[2], const QmFaceParameterDomain& domain) {
  out[0] = reference.m_pVertex[0] + (reference.m_ucShiftU != 0 ? domain.m_aDirections[0].m_dWidth : 0.0);
  out[1] = reference.m_pVertex[1] + (reference.m_ucShiftV != 0 ? domain.m_aDirections[1].m_dWidth : 0.0);
  return out;
}
