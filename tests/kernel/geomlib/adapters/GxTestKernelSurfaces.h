/*
 * Builds sample surfaces and wraps them in adapters, so that a test can pair a surface with a row
 * of kEdits and pass both to MakeAdapter. KernelSurfaces supplies the named list; KernelRevolution
 * is not in it and has to be asked for separately. The checks are EXPECT because ASSERT cannot be
 * used in a function that returns a value, so a failed step is recorded and the helper carries on.
 */
#pragma once
// Kernel surfaces of every analytic kind and a B-spline surface, and the
// adapter edits (maps scaled, reversed, swapped; scaled placements) the
// adapter surface tests run them through.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geomlib/adapters/GxQmgSurface.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgTorus.h"

namespace gxqmsurf {

// Off the origin and with the world axes cycled, yet still right-handed (y cross z = x), so a
// mixed-up axis or a dropped origin changes the resulting points.
inline QmgAxis2Placement Frame() {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(0.3, -0.2, 0.5);
  p.m_xAxis = QmgVector3d(0.0, 1.0, 0.0);
  p.m_yAxis = QmgVector3d(0.0, 0.0, 1.0);
  p.m_zAxis = QmgVector3d(1.0, 0.0, 0.0);
  return p;
}

// The frame at the point with the world's axes.
inline QmgAxis2Placement Upright(const QmgVector3d& origin = QmgVector3d(0.0, 0.0, 0.0)) {
  QmgAxis2Placement p;
  p.m_origin = origin;
  p.m_xAxis = QmgVector3d(1.0, 0.0, 0.0);
  p.m_yAxis = QmgVector3d(0.0, 1.0, 0.0);
  p.m_zAxis = QmgVector3d(0.0, 0.0, 1.0);
  return p;
}

// The whole circle of the radius in the frame's xy plane.
inline QmgCountedPtr<QmgCurve> Circle(const QmgAxis2Placement& p, double radius) {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmgCircle::Create(p, radius, 0.0, 2.0 * 3.14159265358979323846, 3, &c), 0u);
  return c;
}

// A circle of radius 0.4 about (2, 0, 0) in the xz plane turned about z.
inline QmgCountedPtr<QmgSurface> KernelRevolution() {
  QmgAxis2Placement profile = Upright(QmgVector3d(2.0, 0.0, 0.0));
  // The normal is x cross z = (0, -1, 0), which keeps the frame right-handed. The profile spans x
  // from 1.6 to 2.4 and so stays clear of the axis it is turned about.
  profile.m_yAxis = QmgVector3d(0.0, 0.0, 1.0);
  profile.m_zAxis = QmgVector3d(0.0, -1.0, 0.0);
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgSurfOfRevolution::Create(Circle(profile, 0.4).Get(), QmgVector3d(0.0, 0.0, 0.0),
                                        QmgVector3d(0.0, 0.0, 1.0), &s),
            0u);
  return s;
}

// Sets the domain on the surface itself, not on a copy, so every holder of the same surface sees
// the change.
inline QmgCountedPtr<QmgSurface> Bounded(QmgCountedPtr<QmgSurface> s, const QmgDomain& domain) {
  EXPECT_EQ(s->SetDomain(domain), 0u);
  return s;
}

inline QmgCountedPtr<QmgSurface> KernelSpline() {
  QmgArray<QmgVector3d> points;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) points.Append(QmgVector3d(i, j, 0.3 * std::sin(1.0 + i * j) + 0.1 * i));
  QmgArray<double> uKnots, vKnots;
  uKnots.Append(0.0);
  uKnots.Append(0.4);
  uKnots.Append(1.0);
  vKnots.Append(0.0);
  vKnots.Append(2.0);
  QmgArray<uint32_t> uMult, vMult;
  // Multiplicities must add up to points + degree + 1: 3 + 1 + 3 = 4 + 2 + 1 in u, and 3 + 3 = 3 +
  // 2 + 1 in v.
  uMult.Append(3);
  uMult.Append(1);
  uMult.Append(3);
  vMult.Append(3);
  vMult.Append(3);
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::Create(points, nullptr, uKnots, vKnots, uMult, vMult, 2, 2, 0, 0, &s), 0u);
  return QmgCountedPtr<QmgSurface>(s.Get());
}

struct Kernel {
  const char* name;
  QmgCountedPtr<QmgSurface> surface;
};

inline std::vector<Kernel> KernelSurfaces() {
  std::vector<Kernel> out;
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgPlane::Create(Frame(), &s), 0u);
  out.push_back({"plane", Bounded(s, QmgDomain(-1.0, -2.0, 3.0, 1.0))});
  EXPECT_EQ(QmgCylinder::Create(Frame(), 0.7, &s), 0u);
  out.push_back({"cylinder", Bounded(s, QmgDomain(0.0, -1.0, 360.0, 2.0))});
  EXPECT_EQ(QmgSphere::Create(Frame(), 1.3, &s), 0u);
  out.push_back({"sphere", s});
  EXPECT_EQ(QmgTorus::Create(Frame(), 2.0, 0.5, &s), 0u);
  out.push_back({"torus", s});
  EXPECT_EQ(QmgCone::Create(Frame(), 0.8, 25.0, &s), 0u);
  // The apex is at least 0.8 / tan 25° = 1.7 away from the circle of radius 0.8, so this v range
  // does not reach it.
  out.push_back({"cone", Bounded(s, QmgDomain(0.0, -0.5, 360.0, 1.5))});
  out.push_back({"B-spline surface", KernelSpline()});
  return out;
}

// The adapter's parameterisation and placement edits.
struct Edit {
  const char* name;
  bool reparametrize;
  bool reverse0;
  bool swap;
  bool place;
};

inline const Edit kEdits[] = {
    {"identity", false, false, false, false},      {"scaled and offset", true, false, false, false},
    {"first direction reversed", false, true, false, false}, {"swapped", false, false, true, false},
    {"reversed and swapped", true, true, true, false},   {"placed with scales", false, false, false, true},
    {"everything", true, true, true, true},
};

inline GxScaledPlacement Placement(double sx, double sy, double sz) {
  GxScaledPlacement p;
  // The two axes are unit length (0.36 + 0.64 = 1) and perpendicular (-0.48 + 0.48 = 0); scaling
  // is kept apart in m_adScales.
  EXPECT_EQ(p.m_oFrame.SetOriginAndAxes({1.0, 2.0, -0.5}, {0.0, 0.6, 0.8}, {0.0, -0.8, 0.6}), kGxSuccess);
  p.m_adScales[0] = sx;
  p.m_adScales[1] = sy;
  p.m_adScales[2] = sz;
  return p;
}

// Returns nullptr only if creation fails; after a failed edit the adapter is still returned.
inline GxQmgSurface* MakeAdapter(const QmgCountedPtr<QmgSurface>& kernel, const Edit& edit) {
  GxQmgSurface* adapter = nullptr;
  EXPECT_EQ(GxQmgSurface::Create(nullptr, kernel, &adapter), kGxSuccess);
  if (adapter == nullptr) return nullptr;
  // The order matters: the new extent and the reversal refer to the directions as they were before
  // the swap.
  if (edit.reparametrize) {
    EXPECT_EQ(adapter->Reparametrize(GxExtent2d(2.0, -1.0, 2.5, 3.0)), kGxSuccess);
  }
  if (edit.reverse0) {
    EXPECT_EQ(adapter->ReverseDirection(0), kGxSuccess);
  }
  if (edit.swap) {
    EXPECT_EQ(adapter->SwapUV(), kGxSuccess);
  }
  if (edit.place) {
    const GxScaledPlacement p = Placement(2.0, 2.0, 2.0);
    EXPECT_EQ(adapter->Transform(p.m_oFrame, p.m_adScales), kGxSuccess);
  }
  return adapter;
}

}  // namespace gxqmsurf
