#pragma once
// Shared by the tests of the loop code on closed surfaces: the closed
// surfaces of the sample bodies, edge points built from UV points, stripes
// built from entries, and a stripe's entries read back.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessgaps/QmStripeEntries.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"

namespace closedtest {

// Cylinder of radius 1 over u 0..360 (degrees), v 0..10.
inline QmgCountedPtr<QmgSurface> Cylinder() {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &s), 0u);
  EXPECT_EQ(s->SetDomain(QmgDomain(0.0, 0.0, 360.0, 10.0)), 0u);
  return s;
}
// Cone of radius 1 at its placement and half angle 30 degrees, over u
// 0..360 (degrees), v 0..5.
inline QmgCountedPtr<QmgSurface> Cone() {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgCone::Create(QmgAxis2Placement(), 1.0, 30.0, &s), 0u);
  EXPECT_EQ(s->SetDomain(QmgDomain(0.0, 0.0, 360.0, 5.0)), 0u);
  return s;
}
// Sphere of radius 2 over 0..360 x -90..90.
inline QmgCountedPtr<QmgSurface> Sphere() {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgSphere::Create(QmgAxis2Placement(), 2.0, &s), 0u);
  return s;
}
// Torus of radii 3 and 1 over 0..360 x 0..360.
inline QmgCountedPtr<QmgSurface> Torus() {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgTorus::Create(QmgAxis2Placement(), 3.0, 1.0, &s), 0u);
  return s;
}

// Edge points at the UV points (parameters 0, 1, 2, ...), 3D points on the
// surface, no pool index.
inline QmOwnedEdgeTessPoints EdgePoints(const QmgSurface& surface, const std::vector<QmgVector2d>& uvs) {
  QmOwnedEdgeTessPoints points;
  for (std::size_t i = 0; i < uvs.size(); ++i) {
    QmEdgeTessPoint p;
    p.m_dParameter = static_cast<double>(i);
    p.m_oUV = uvs[i];
    EXPECT_EQ(surface.Evaluate(uvs[i], &p.m_oPoint), 0u);
    AppendEdgeTessPoint(points, p);
  }
  return points;
}

inline QmCstPtr<QmStripe> MakeStripe(const std::vector<std::pair<uint32_t, QmgVector2d>>& entries) {
  QmCstPtr<QmStripe> s(new QmStripe);
  for (const auto& e : entries) AppendStripeEntry(*s, e.first, e.second);
  return s;
}

inline std::vector<uint32_t> Indexes(const QmStripe& s) {
  std::vector<uint32_t> out;
  for (uint32_t k = 0; k < StripeEntryCount(s); ++k) out.push_back(StripeIndexAt(s, k));
  return out;
}
inline std::vector<QmgVector2d> UVs(const QmStripe& s) {
  std::vector<QmgVector2d> out;
  for (uint32_t k = 0; k < StripeEntryCount(s); ++k) out.push_back(StripeUVAt(s, k));
  return out;
}

inline double Distance(const QmgVector3d& a, const QmgVector3d& b) {
  return std::sqrt((a.m_dX - b.m_dX) * (a.m_dX - b.m_dX) + (a.m_dY - b.m_dY) * (a.m_dY - b.m_dY) +
                   (a.m_dZ - b.m_dZ) * (a.m_dZ - b.m_dZ));
}

// Every entry's pool point lies on the surface at its UV within the
// tolerance (the pool holds floats).
inline void ExpectEntriesOnSurface(const QmStripe& s, QmPoolOfPoints& pool, const QmgSurface& surface,
                                   double tolerance) {
  for (uint32_t k = 0; k < StripeEntryCount(s); ++k) {
    QmgVector3d stored, evaluated;
    ASSERT_TRUE(ReadPoolPoint(pool, StripeIndexAt(s, k), stored)) << "entry " << k;
    ASSERT_EQ(surface.Evaluate(StripeUVAt(s, k), &evaluated), 0u);
    EXPECT_LT(Distance(stored, evaluated), tolerance) << "entry " << k;
  }
}

// The process-wide tolerances the loop code reads (granularity 1e-6,
// smallest face thickness 1e-3) and an empty face box, restored after the
// test.
class TolerancesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_granularity = *GetTessGranularityRef();
    m_thickness = *GetTessSmallestFaceThicknessRef();
    SetTessGranularity(1e-6);
    SetTessSmallestFaceThickness(1e-3);
    ResetTessFaceBox();
  }
  void TearDown() override {
    SetTessGranularity(m_granularity);
    SetTessSmallestFaceThickness(m_thickness);
    ResetTessFaceBox();
  }
  double m_granularity = 0.0, m_thickness = 0.0;
};

// Stores in the map, for every edge of the loop that has a curve and no
// record yet, 17 points of its curve (moved by shift along z, then passed
// to change when given), as the first face of the edge would.
inline void StoreEdgeTessellations(const QmLoop& loop, QmEdgeTessellationMap& map, double shift = 0.0,
                                   void (*change)(QmEdgeTessPointArray&) = nullptr) {
  for (uint32_t c = 0; c < loop.GetCoEdgeCount(); ++c) {
    QmEdge* edge = loop.GetCoEdge(c)->GetEdge();
    if (edge->GetCurve() == nullptr || map.Find(edge) != nullptr) continue;
    QmEdgeTessellation* record = map.Store(edge);
    const QmgInterval range = edge->GetInterval();
    for (int i = 0; i <= 16; ++i) {
      QmEdgeTessPoint p;
      p.m_dParameter = range.m_dMin + i / 16.0 * (range.m_dMax - range.m_dMin);
      edge->GetCurve()->Evaluate(p.m_dParameter, 5e-9, 0, &p.m_oPoint);
      p.m_oPoint.m_dZ += shift;
      AppendEdgeTessPoint(record->m_aPoints, p);
    }
    if (change != nullptr) change(record->m_aPoints);
  }
}

}  // namespace closedtest
