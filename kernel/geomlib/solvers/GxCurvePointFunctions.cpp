#include "geomlib/solvers/GxCurvePointFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geomlib/curves/GxCurve.h"

GxFindPCExtremaEFO::~GxFindPCExtremaEFO() = default;

GxStatus GxFindPCExtremaEFO::Evaluate(double t, double& value, double& derivative, bool& done) {
  done = false;
  if (m_pCurve == nullptr) return kGxBadArgument;
  GxVector3d C[3];
  const GxStatus status = m_pCurve->Evaluate(t, 2, true, C);
  if (status != kGxSuccess) return status;
  m_bHasLast = true;
  m_dLastT = t;
  m_oLastPoint = C[0];
  GxVector3d d = C[0] - m_oPoint;
  // The rounding of the offset: its coordinates are differences of
  // numbers as large as the larger of the curve point's and Q's, each
  // good to a few units of its last place.
  const double magnitude = std::max({std::fabs(C[0].x), std::fabs(C[0].y), std::fabs(C[0].z), std::fabs(m_oPoint.x),
                                     std::fabs(m_oPoint.y), std::fabs(m_oPoint.z)});
  double rounding = 8.0 * std::numeric_limits<double>::epsilon() * magnitude;
  if (m_uiScaleSet == 0) {
    // Bounded: every division takes two decimal digits off |C'|^2.
    while (C[1].SquaredLength() > 10000.0 && m_uiScaleCount < 400) {
      d = 0.1 * d;
      C[1] = 0.1 * C[1];
      C[2] = 0.1 * C[2];
      rounding *= 0.1;
      ++m_uiScaleCount;
    }
    m_uiScaleSet = 1;
  } else {
    for (uint32_t i = 0; i < m_uiScaleCount; ++i) {
      d = 0.1 * d;
      C[1] = 0.1 * C[1];
      C[2] = 0.1 * C[2];
      rounding *= 0.1;
    }
  }
  const double speed2 = C[1].SquaredLength();
  if (speed2 < 1e-24) return kGxBadArgument;
  value = Dot(d, C[1]);
  derivative = Dot(d, C[2]) + speed2;
  if (m_uiMode == 3) derivative = std::fabs(derivative);
  if (m_uiMode == 4) derivative = -std::fabs(derivative);
  const double d2 = d.SquaredLength();
  // A point within the offset's rounding of the curve lies on it; an
  // offset whose part along the tangent is below its rounding is as
  // perpendicular as the arithmetic can tell (far from the origin the
  // angle test alone never passes for a point that near the curve).
  if (d2 < m_dTolerance || d2 <= 3.0 * rounding * rounding) {
    if (m_uiMode == 4) return kGxBadArgument;
    done = true;
  } else {
    done = value * value / (d2 * speed2) < m_dTolerance || std::fabs(value) <= 2.0 * rounding * std::sqrt(speed2);
  }
  return kGxSuccess;
}

GxCPDistAtENFO::~GxCPDistAtENFO() = default;

GxStatus GxCPDistAtENFO::Evaluate(const GxTA<double>& parameters, GxTA<double>& values, GxTA<double>& jacobian,
                                  bool& done) {
  done = false;
  if (m_pCurve == nullptr || parameters.GetCount() < 4) return kGxBadArgument;
  GxVector3d C[2];
  const GxStatus status = m_pCurve->Evaluate(parameters[0], 1, true, C);
  if (status != kGxSuccess) return status;
  if (C[1].SquaredLength() < 1e-12) return kGxBadArgument;
  values.SetSize(4);
  jacobian.SetSize(16);
  if (values.GetCount() != 4 || jacobian.GetCount() != 16) return kGxOutOfMemory;
  // Gaps and speed in the unit of length.
  const double inverse = 1.0 / m_dUnit;
  const GxVector3d d = inverse * (C[0] - m_oPoint), v = inverse * C[1];
  values[0] = d.x * d.x - parameters[1];
  values[1] = d.y * d.y - parameters[2];
  values[2] = d.z * d.z - parameters[3];
  values[3] = parameters[1] + parameters[2] + parameters[3] - m_dSquaredDistance * inverse * inverse;
  const double rows[16] = {2.0 * v.x * d.x, -1, 0, 0, 2.0 * v.y * d.y, 0, -1, 0,
                           2.0 * v.z * d.z, 0,  0, -1, 0, 1, 1, 1};
  for (uint32_t i = 0; i < 16; ++i) jacobian[i] = rows[i];
  return kGxSuccess;
}
