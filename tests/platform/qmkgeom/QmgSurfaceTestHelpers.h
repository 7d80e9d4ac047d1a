#pragma once
// Helpers of the surface tests: finite-difference checks of derivatives,
// placements, distance of a point to a surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "QmgTestHelpers.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgSurface.h"

namespace qmgsurftest {

template <class T>
QmgArray<T> Arr(const std::vector<T>& v) {
  QmgArray<T> a;
  for (const T& x : v) a.Append(x);
  return a;
}

inline double Dist(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// A rotated, moved and uniformly scaled placement.
inline QmgAxis2Placement TiltedPlacement(double scale = 1.0) {
  QmgAxis2Placement p;
  double c = std::cos(0.3), s = std::sin(0.3);
  p.m_xAxis = QmgVector3d(c, s, 0.0);
  QmgVector3d y(-s, c, 0.0);
  double c2 = std::cos(0.5), s2 = std::sin(0.5);
  p.m_yAxis = y * c2 + QmgVector3d(0, 0, 1) * s2;
  p.m_zAxis = p.m_xAxis.Cross(p.m_yAxis);
  p.m_origin = QmgVector3d(1.5, -2.0, 0.75);
  p.m_scale = QmgVector3d(scale, scale, scale);
  return p;
}

// Compares each partial of order <= 2 with central differences of the
// partials one order lower, relative to the size of the values.
inline void ExpectDerivativesMatchDifferences(const QmgSurface& s, const QmgVector2d& at, double relTol,
                                              const std::string& what) {
  QmgVector3d d[9];
  QmgVector2d uv = at;
  QmgDomain dom = s.GetDomain();
  double hu = 1e-5 * std::max(1.0, std::fabs(dom.m_max.m_dX - dom.m_min.m_dX));
  double hv = 1e-5 * std::max(1.0, std::fabs(dom.m_max.m_dY - dom.m_min.m_dY));
  if (std::fabs(dom.m_max.m_dX) >= kQmgUnboundedParameter) hu = 1e-4;
  if (std::fabs(dom.m_max.m_dY) >= kQmgUnboundedParameter) hv = 1e-4;
  // Differences stay inside the domain (B-splines end there).
  uv.m_dX = std::clamp(uv.m_dX, dom.m_min.m_dX + hu, dom.m_max.m_dX - hu);
  uv.m_dY = std::clamp(uv.m_dY, dom.m_min.m_dY + hv, dom.m_max.m_dY - hv);
  ASSERT_EQ(s.EvaluateDerivativesAt(uv, 2, nullptr, 0, d), 0u) << what;
  QmgVector3d up[9], um[9], vp[9], vm[9];
  ASSERT_EQ(s.EvaluateDerivativesAt(QmgVector2d(uv.m_dX + hu, uv.m_dY), 2, nullptr, 0, up), 0u);
  ASSERT_EQ(s.EvaluateDerivativesAt(QmgVector2d(uv.m_dX - hu, uv.m_dY), 2, nullptr, 0, um), 0u);
  ASSERT_EQ(s.EvaluateDerivativesAt(QmgVector2d(uv.m_dX, uv.m_dY + hv), 2, nullptr, 0, vp), 0u);
  ASSERT_EQ(s.EvaluateDerivativesAt(QmgVector2d(uv.m_dX, uv.m_dY - hv), 2, nullptr, 0, vm), 0u);
  double scale = 0.0;
  for (int k = 1; k < 9; ++k) scale = std::max(scale, std::sqrt(d[k].SquaredLength()));
  scale = std::max(scale, 1e-12);
  // index i * 3 + j: d^(i+j) / du^i dv^j
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 2; ++j) {
      if (i + j == 0 || i + j > 2) continue;
      QmgVector3d fd;
      if (i > 0)
        fd = (up[(i - 1) * 3 + j] - um[(i - 1) * 3 + j]) * (0.5 / hu);
      else
        fd = (vp[i * 3 + j - 1] - vm[i * 3 + j - 1]) * (0.5 / hv);
      EXPECT_LE(Dist(fd, d[i * 3 + j]), relTol * scale)
          << what << " partial (" << i << "," << j << ") at (" << uv.m_dX << ", " << uv.m_dY << ")";
    }
}

// Distance of a point to the surface through its global projection.
inline double DistanceToSurface(const QmgSurface& s, const QmgVector3d& p) {
  QmgSurfacePointResult r;
  double tol = 1e-13;
  if (s.ProjectPointGlobal(p, &tol, &r) != 0) return 1e300;
  return r.m_dDistance;
}

// The PRC record of a surface, and a surface read back from one (with the
// expected outcome; a failed read hands out nothing).
inline std::vector<uint8_t> Write(const QmgSurface& s) {
  return qmgtest::BytesOf([&](QmgSerialization& w) { EXPECT_TRUE(s.SerializePRC(w)); });
}

inline QmgCountedPtr<QmgSurface> Read(const std::vector<uint8_t>& bytes, bool expectOk = true) {
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  QmgCountedPtr<QmgSurface> s;
  const bool ok = QmKGeomDeserializePRCSurface(r, &s);
  EXPECT_EQ(ok, expectOk);
  if (!ok) {
    EXPECT_FALSE(s);
  }
  return s;
}

}  // namespace qmgsurftest
