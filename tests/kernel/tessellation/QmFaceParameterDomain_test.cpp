/*
 * Checks how a face's parameter domain maps points and vertices that lie outside its range. A
 * point is wrapped by whole periods, clamped, or snapped to the nearer end of a closure gap, per
 * direction. For a vertex, the first step picks a shift from a query point, and the second turns
 * the stored vertex and shift back into coordinates using the same domain.
 */
#include "tessellation/anytessdata/QmFaceParameterDomain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(QmFaceParameterDomain, PointsAreWrappedClampedOrSnappedPerDirection) {
  QmFaceParameterDomain domain;
  // u periodic on [0, 2 pi); v plain on [0, 1].
  QmFaceParameterDomain::SetRange(domain.m_aDirections[0], 0, 2 * kPi);
  domain.m_aDirections[0].m_ucPeriodic = 1;
  QmFaceParameterDomain::SetRange(domain.m_aDirections[1], 0, 1);
  // A second domain: u closed on [0, 1] with period 1.2.
  QmFaceParameterDomain closed;
  // The gap runs from 1 to 1.2, where 1.2 stands for 0 again. So 1.05 goes back to 1, and 1.19
  // goes on to 0.
  closed.m_aDirections[0].m_ucClosed = 1;
  closed.m_aDirections[0].m_dClosurePeriod = 1.2;
  const struct {
    const QmFaceParameterDomain* domain;
    double u, v, wrappedU, wrappedV;
  } cases[] = {
      {&domain, 2 * kPi, 0.5, 0.0, 0.5},
      {&domain, -0.1, 1.5, 2 * kPi - 0.1, 1.0},
      {&domain, 7 * kPi, -2.0, kPi, 0.0},
      {&domain, 1.0, 0.25, 1.0, 0.25},
      {&closed, 1.05, 0.5, 1.0, 0.5},
      {&closed, 1.19, 0.5, 0.0, 0.5},
      {&closed, 0.4, 0.5, 0.4, 0.5},  // inside: unchanged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.u);
    const double point[2] = {c.u, c.v};
    double out[2];
    EXPECT_EQ(stWrapParameterPoint(*c.domain, out, point), out);
    EXPECT_NEAR(out[0], c.wrappedU, 1e-12);
    EXPECT_NEAR(out[1], c.wrappedV, 1e-12);
  }
  // A huge periodic value stays inside the period.
  double far[2] = {1e17, 0.5};
  // Input and output are the same array here, so wrapping in place must work.
  stWrapParameterPoint(domain, far, far);
  EXPECT_GE(far[0], 0.0);
  EXPECT_LT(far[0], 2 * kPi);
}

TEST(QmFaceParameterDomain, VerticesShiftByOneWidthInPeriodicDirectionsOnly) {
  QmFaceParameterDomain domain;
  domain.m_aDirections[0].m_ucPeriodic = 1;
  QmFaceParameterDomain::SetRange(domain.m_aDirections[0], 0, 1);
  QmFaceParameterDomain::SetRange(domain.m_aDirections[1], 0, 3);
  const double vertex[2] = {0.1, 0.2};
  // In u the distance 0.8 shrinks to 0.2 once the vertex moves to 1.1.
  const double query[2] = {0.9, 2.0};
  QmShiftedVertex reference;
  stMakeShiftedVertex(reference, vertex, query, domain);
  EXPECT_EQ(reference.m_ucShiftU, 1);
  EXPECT_EQ(reference.m_ucShiftV, 0);
  double point[2];
  stGetShiftedVertexPoint(reference, point, domain);
  EXPECT_DOUBLE_EQ(point[0], 1.1);
  EXPECT_DOUBLE_EQ(point[1], 0.2);
  stSetShiftedVertex(reference, vertex, 1, 1);
  stGetShiftedVertexPoint(reference, point, domain);
  EXPECT_DOUBLE_EQ(point[1], 3.2);
  // A degenerate range keeps a positive width.
  QmFaceParameterDomain::SetRange(domain.m_aDirections[1], 2, 2);
  EXPECT_EQ(domain.m_aDirections[1].m_dWidth, 1e-12);
}

}  // namespace
