// The face entry: reads the face record, writes its triangles, numbers the
// regions cut by the last interior polyline, and answers bad input with -1.
#include "tessellation/delaunay2/DelaunayTriangulateWithCrossingFix.h"

#include <gtest/gtest.h>

#include <map>

#include "base/TEnvSwitch.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

namespace {

QmCstPtr<QmStripe> Stripe(QmPoolOfPoints& pool, const std::vector<std::pair<double, double>>& uv) {
  QmCstPtr<QmStripe> s(new QmStripe);
  for (const auto& p : uv) {
    s->m_aIndexes.Append(int(pool.AddPoint(float(p.first), float(p.second), 0.f)));
    s->m_aParameters.Append(p.first);
    s->m_aParameters.Append(p.second);
  }
  return s;
}

TEST(DelaunayTriangulateWithCrossingFix, RegionsOfTheLastInteriorPolyline) {
  QmgAxis2Placement frame;
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(frame, &plane), 0u);
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData(pool.Get(), 1, 0, 0));
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  loop->Add(Stripe(*pool, {{0, 0}, {2, 0}, {4, 0}}).Get());
  loop->Add(Stripe(*pool, {{4, 0}, {4, 2}, {4, 4}}).Get());
  loop->Add(Stripe(*pool, {{4, 4}, {2, 4}, {0, 4}}).Get());
  loop->Add(Stripe(*pool, {{0, 4}, {0, 2}, {0, 0}}).Get());
  face->AddLoop(loop.Get());
  QmCstPtr<QmArrayOfStripes> cut(new QmArrayOfStripes);
  cut->Add(Stripe(*pool, {{0, 2}, {1, 2.5}, {3, 1.5}, {4, 2}}).Get());
  AddToCountedPtrArray(face->m_aInteriorStripeSets, cut.Get());
  const uint8_t record = 1;
  QmTArray<uint32_t> regions;
  ASSERT_EQ(DelaunayTriangulateWithCrossingFix(face.Get(), plane.Get(), 0, 1.0, 0.1, false, nullptr, nullptr, nullptr,
                                               &record, &regions, true),
            0);
  ASSERT_EQ(regions.GetCount(), face->m_aTriangles.GetCount());
  std::map<uint32_t, double> area;
  for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t) {
    const float* p[3];
    for (int i = 0; i < 3; ++i) p[i] = pool->GetPointData(face->m_aTriangles[t].m_aVertices[i].m_uiPoint);
    area[regions[t]] += 0.5 * ((p[1][0] - p[0][0]) * double(p[2][1] - p[0][1]) -
                               (p[1][1] - p[0][1]) * double(p[2][0] - p[0][0]));
  }
  ASSERT_EQ(area.size(), 2u);
  EXPECT_EQ(area.begin()->first, 1u);
  double total = 0;
  for (const auto& a : area) {
    EXPECT_NEAR(a.second, 8.0, 1e-9);  // the cut is symmetric about the centre
    total += a.second;
  }
  EXPECT_NEAR(total, 16.0, 1e-9);
}

TEST(DelaunayTriangulateWithCrossingFix, MissingArgumentsFail) {
  QmgAxis2Placement frame;
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(frame, &plane), 0u);
  QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData(new QmPoolOfPoints, 1, 0, 0));
  EXPECT_EQ(DelaunayTriangulateWithCrossingFix(nullptr, plane.Get(), 0, 1, 0, false, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, false),
            -1);
  EXPECT_EQ(DelaunayTriangulateWithCrossingFix(face.Get(), nullptr, 0, 1, 0, false, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, false),
            -1);
  // A face without loops has nothing to mesh: success, no triangle.
  EXPECT_EQ(DelaunayTriangulateWithCrossingFix(face.Get(), plane.Get(), 0, 1, 0, false, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, false),
            0);
  EXPECT_EQ(face->m_aTriangles.GetCount(), 0u);
  EXPECT_EQ(GetCrossingFixSwitch().GetName(), "NQJW_TESSELLATION_STANDARD_NO_UV3DCROSSING_FIX");
}

}  // namespace
