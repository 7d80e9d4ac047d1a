// The face entry: reads the face record, writes its triangles, numbers the
// regions cut by the last interior polyline, and answers bad input with -1.
#include "tessellation/delaunay2/DelaunayTriangulateWithCrossingFix.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "base/TEnvSwitch.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "DelaunayFaceOnSurface.h"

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
  AddToCountedPtrArray(face->m_aInnerWires, cut.Get());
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

// A planar ring (the cap of a tube): the interior pass writes nothing into
// a plane's record, so the triangulation gets the counters the record was
// made with. It must mesh the ring from its loop points alone, as many
// triangles as points: a point more would lie on a loop segment, where the
// neighbouring wall has none; and it must keep the ring, not its hole, so
// the area is the two polygons' difference. Rings of several sizes, widths
// and point counts, off the origin, turned, with points bunched along the
// loops, the counters untouched and set to an even sampling.
TEST(DelaunayTriangulateWithCrossingFix, APlanarRingIsMeshedFromItsLoopPointsAlone) {
  struct Case {
    const char* name;
    double outer, inner;
    uint32_t outerPoints, innerPoints;
    uint16_t counterU, counterV;
    double centreU = 0.0, centreV = 0.0;
    double turn = 0.0;                         // angle of the first points, radians
    double outerBunch = 0.0, innerBunch = 0.0;  // uneven spacing: 0 even, below 1 / (2 pi)
  };
  const Case cases[] = {
      {"tube cap, counters untouched", 2.0, 1.0, 32, 32, 0, 0},
      {"fine tube cap", 2.0, 1.0, 128, 128, 0, 0},
      {"wide ring", 3.0, 1.0, 48, 20, 0, 0},
      {"ring in a small frame", 0.02, 0.005, 24, 12, 0, 0},
      {"counters of a square sampling", 2.0, 1.0, 32, 32, 8, 8},
      {"thin ring", 10.0, 9.5, 90, 86, 0, 0},
      {"thin ring, square sampling", 10.0, 9.5, 90, 86, 8, 8},
      {"radii 1.01 apart", 10.0, 10.0 / 1.01, 200, 196, 0, 0},
      {"radii 1.02 apart", 10.0, 10.0 / 1.02, 150, 144, 0, 0},
      {"radii 1.1 apart", 10.0, 10.0 / 1.1, 90, 80, 0, 0},
      {"radii 1.5 apart", 10.0, 10.0 / 1.5, 64, 40, 0, 0},
      {"radii 2 apart", 10.0, 5.0, 64, 32, 0, 0},
      {"thin ring off the origin", 10.0, 9.5, 90, 86, 0, 0, 37.0, -12.5},
      {"thin ring turned", 10.0, 9.5, 90, 86, 0, 0, 0.0, 0.0, 0.7},
      {"thin ring off the origin and turned", 10.0, 9.5, 90, 86, 0, 0, -4.0, 21.0, 2.3},
      {"thin ring, outer points bunched", 10.0, 9.5, 90, 86, 0, 0, 0.0, 0.0, 0.0, 0.12, 0.0},
      {"thin ring, both loops bunched", 10.0, 9.5, 90, 86, 0, 0, 3.0, 1.0, 0.4, 0.12, -0.1},
      {"radii 1.01 apart, bunched and off the origin", 10.0, 10.0 / 1.01, 200, 196, 0, 0, -8.0, 5.0, 1.1, 0.05, -0.05},
  };
  constexpr double kPi = 3.14159265358979323846;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmgAxis2Placement frame;
    QmgCountedPtr<QmgSurface> plane;
    ASSERT_EQ(QmgPlane::Create(frame, &plane), 0u);
    QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
    QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData(pool.Get(), 1, 0, 0));
    face->m_usCountU = c.counterU;
    face->m_usCountV = c.counterV;
    // Each circle one stripe, closed on its first point; the hole clockwise.
    // The signed area of each loop as the pool holds its points.
    auto circle = [&](double r, uint32_t n, bool clockwise, double bunch) {
      std::vector<std::pair<double, double>> uv;
      for (uint32_t k = 0; k <= n; ++k) {
        const double t = double(k % n) / n;
        const double a = c.turn + (clockwise ? -2.0 : 2.0) * kPi * (t + bunch * std::sin(2 * kPi * t));
        uv.emplace_back(c.centreU + r * std::cos(a), c.centreV + r * std::sin(a));
      }
      QmCstPtr<QmStripe> s = Stripe(*pool, uv);
      s->m_aIndexes[n] = s->m_aIndexes[0];
      QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
      loop->Add(s.Get());
      face->AddLoop(loop.Get());
      double area = 0.0;
      for (uint32_t k = 0; k < n; ++k) {
        const float* p = pool->GetPointData(uint32_t(s->m_aIndexes[k]));
        const float* q = pool->GetPointData(uint32_t(s->m_aIndexes[k + 1]));
        area += 0.5 * (double(p[0]) * q[1] - double(q[0]) * p[1]);
      }
      return area;
    };
    const double polygons =
        circle(c.outer, c.outerPoints, false, c.outerBunch) + circle(c.inner, c.innerPoints, true, c.innerBunch);
    const uint32_t points = pool->GetCoordinates()->GetCount();
    ASSERT_EQ(DelaunayTriangulateWithCrossingFix(face.Get(), plane.Get(), 0, 1.0, 0.01, false, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr, false),
              0);
    EXPECT_EQ(pool->GetCoordinates()->GetCount(), points) << "points added to the pool";
    EXPECT_EQ(face->m_aTriangles.GetCount(), c.outerPoints + c.innerPoints);
    double area = 0.0;
    uint32_t inverted = 0;
    for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t) {
      const float* p[3];
      for (int i = 0; i < 3; ++i) p[i] = pool->GetPointData(face->m_aTriangles[t].m_aVertices[i].m_uiPoint);
      const double a =
          0.5 * ((p[1][0] - p[0][0]) * double(p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * double(p[2][0] - p[0][0]));
      if (!(a > 0.0)) ++inverted;
      area += a;
    }
    EXPECT_EQ(inverted, 0u) << "triangles facing down or flat";
    EXPECT_NEAR(area, polygons, 1e-5 * polygons);
  }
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
  // A face without loops gives no triangle: a failure, never a success
  // with nothing written.
  EXPECT_EQ(DelaunayTriangulateWithCrossingFix(face.Get(), plane.Get(), 0, 1, 0, false, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, false),
            -1);
  EXPECT_EQ(face->m_aTriangles.GetCount(), 0u);
  EXPECT_EQ(GetCrossingFixSwitch().GetName(), "NQJW_TESSELLATION_STANDARD_NO_UV3DCROSSING_FIX");
}

TEST(DelaunayTriangulateWithCrossingFix, FacesOfSharedSurfacesMeshOnFourThreadsAsOnOne) {
  // Four threads mesh faces that only read one plane and one cylinder
  // between them; every run gives the triangles the serial run gives.
  QmgCountedPtr<QmgSurface> plane, cylinder;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(0.0, 0.0, 360.0, 2.0)), 0u);
  const uint32_t counts[2] = {plane->GetReferenceCount(), cylinder->GetReferenceCount()};
  const QmgSurface* surfaces[2] = {plane.Get(), cylinder.Get()};
  const std::vector<delaunaytest::Polygon> loops[2] = {
      {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}},
      {{{20, 0.2}, {200, 0.2}, {200, 1.8}, {20, 1.8}}}};
  auto mesh = [&](int which, double& area) {
    delaunaytest::Face face(*surfaces[which], loops[which], 6);
    const int status = face.Mesh(*surfaces[which]);
    area = face.Area();
    return status == 0 ? face.record->m_aTriangles.GetCount() : 0u;
  };
  uint32_t serial[2];
  double serialArea[2];
  for (int which = 0; which < 2; ++which) {
    serial[which] = mesh(which, serialArea[which]);
    ASSERT_GT(serial[which], 0u);
  }
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int run = 0; run < 100; ++run) {
        const int which = (run + t) % 2;
        double area = 0.0;
        if (mesh(which, area) != serial[which] || area != serialArea[which]) ++mismatches;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
  // The runs only read the surfaces: their counts are as they were.
  EXPECT_EQ(plane->GetReferenceCount(), counts[0]);
  EXPECT_EQ(cylinder->GetReferenceCount(), counts[1]);
}

}  // namespace
