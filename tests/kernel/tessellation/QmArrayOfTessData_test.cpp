// The array of face tessellations of a body: its box and spheres, the
// refinement by edge length (midpoints shared between neighbours, kept on
// the surface and in the periodic domain), and the curve curvature helper.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "QmSampleBodies.h"

namespace {

struct Faces {
  QmCstPtr<QmArrayOfTessData> array{new QmArrayOfTessData};
  QmCstPtr<QmNormalizedPoolOfPoints> pool{new QmNormalizedPoolOfPoints};
  Faces() { array->SetPoolOfPoints(pool.Get()); }
  uint32_t Point(float x, float y, float z) {
    const uint32_t at = pool->AddPoint(x, y, z);
    for (float v : {0.0f, 0.0f, 1.0f}) pool->m_oNormalizedCoordinates.Append(v);
    return at;
  }
  QmSolidFaceTessData& Face(const std::vector<std::vector<uint32_t>>& triangles) {
    auto* face = new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF);
    for (const auto& t : triangles) {
      QmFaceTriangle tri;
      for (int k = 0; k < 3; ++k) tri.m_aVertices[k] = QmFaceVertex{t[k], t[k]};
      face->m_aTriangles.Append(tri);
    }
    array->Add(face);
    return *face;
  }
  const float* At(uint32_t offset) const { return pool->GetCoordinates()->GetData() + offset; }
};

double Length(const float* a, const float* b) {
  return std::sqrt(double(a[0] - b[0]) * (a[0] - b[0]) + double(a[1] - b[1]) * (a[1] - b[1]) +
                   double(a[2] - b[2]) * (a[2] - b[2]));
}

// The signed area (z of the cross product / 2) of a triangle in z = 0.
double SignedArea(const Faces& f, const QmFaceTriangle& t) {
  const float* a = f.At(t.m_aVertices[0].m_uiPoint);
  const float* b = f.At(t.m_aVertices[1].m_uiPoint);
  const float* c = f.At(t.m_aVertices[2].m_uiPoint);
  return 0.5 * ((double(b[0]) - a[0]) * (double(c[1]) - a[1]) - (double(b[1]) - a[1]) * (double(c[0]) - a[0]));
}

TEST(QmArrayOfTessData, RefinementSplitsUntilNoEdgeIsTooLong) {
  struct Case {
    double maxEdge;
    uint32_t triangles;  // 0: only checked against the bound
  };
  for (const Case& c : {Case{4.5, 2}, Case{2.0, 0}, Case{0.3, 0}, Case{6.0, 1}}) {
    SCOPED_TRACE(c.maxEdge);
    Faces f;
    const uint32_t a = f.Point(0, 0, 0), b = f.Point(4, 0, 0), d = f.Point(0, 3, 0);
    QmSolidFaceTessData& face = f.Face({{a, b, d}});
    ASSERT_EQ(f.array->RefineFacesByEdgeLength(c.maxEdge, nullptr, nullptr, nullptr, nullptr), 0);
    const QmTArray<QmFaceTriangle>& t = face.m_aTriangles;
    if (c.triangles != 0) {
      EXPECT_EQ(t.GetCount(), c.triangles);
    }
    double area = 0;
    for (uint32_t i = 0; i < t.GetCount(); ++i) {
      const double s = SignedArea(f, t[i]);
      EXPECT_GT(s, 0.0) << i;  // the orientation is kept
      area += s;
      for (int k = 0; k < 3; ++k) {
        const QmFaceVertex& v = t[i].m_aVertices[k];
        const float* p = f.At(v.m_uiPoint);
        EXPECT_EQ(p[2], 0.0f);  // the points stay on the plane
        EXPECT_LE(Length(p, f.At(t[i].m_aVertices[(k + 1) % 3].m_uiPoint)), c.maxEdge + 1e-6);
        EXPECT_EQ(f.pool->m_oNormalizedCoordinates[v.m_uiNormal + 2], 1.0f);
      }
    }
    EXPECT_NEAR(area, 6.0, 1e-5);
  }
}

TEST(QmArrayOfTessData, NeighboursShareTheirMidpoints) {
  // Two triangles over the diagonal of a 4 x 4 square, in two faces: the
  // diagonal's midpoint is made once.
  Faces f;
  const uint32_t p0 = f.Point(0, 0, 0), p1 = f.Point(4, 0, 0), p2 = f.Point(4, 4, 0), p3 = f.Point(0, 4, 0);
  QmSolidFaceTessData& lower = f.Face({{p0, p1, p2}});
  QmSolidFaceTessData& upper = f.Face({{p0, p2, p3}});
  ASSERT_EQ(f.array->RefineFacesByEdgeLength(5.0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(f.pool->GetNumberOfPoints(), 5u);
  EXPECT_EQ(lower.m_aTriangles.GetCount(), 2u);
  EXPECT_EQ(upper.m_aTriangles.GetCount(), 2u);
  const float* mid = f.At(12);
  EXPECT_EQ(mid[0], 2.0f);
  EXPECT_EQ(mid[1], 2.0f);
  EXPECT_EQ(f.pool->m_oNormalizedCoordinates.GetCount(), 15u);

  // Once refined, a second pass changes nothing.
  ASSERT_EQ(f.array->RefineFacesByEdgeLength(5.0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(f.pool->GetNumberOfPoints(), 5u);
}

TEST(QmArrayOfTessData, RefinementRefusesBadRequests) {
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    Faces f;
    f.Face({{f.Point(0, 0, 0), f.Point(4, 0, 0), f.Point(0, 3, 0)}});
    EXPECT_EQ(f.array->RefineFacesByEdgeLength(bad, nullptr, nullptr, nullptr, nullptr), 200) << bad;
    EXPECT_EQ(f.pool->GetNumberOfPoints(), 3u);
  }
  // A pool without normals cannot take the midpoints' normals.
  QmCstPtr<QmArrayOfTessData> plain(new QmArrayOfTessData);
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  plain->SetPoolOfPoints(pool.Get());
  EXPECT_EQ(plain->RefineFacesByEdgeLength(1.0, nullptr, nullptr, nullptr, nullptr), 200);
  // A body whose face count differs from the array's.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  Faces f;
  f.Face({{f.Point(0, 0, 0), f.Point(4, 0, 0), f.Point(0, 3, 0)}});
  EXPECT_EQ(f.array->RefineFacesByEdgeLength(1.0, cube.Get(), nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(f.pool->GetNumberOfPoints(), 3u);
  // Points at the float resolution stop the splitting instead of looping.
  Faces tiny;
  QmSolidFaceTessData& face = tiny.Face(
      {{tiny.Point(1e6f, 1e6f, 0), tiny.Point(1e6f + 0.0625f, 1e6f, 0), tiny.Point(1e6f, 1e6f + 0.0625f, 0)}});
  EXPECT_EQ(tiny.array->RefineFacesByEdgeLength(1e-6, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_LE(face.m_aTriangles.GetCount(), 4u);
}

// A length so short that the refined triangles could not be held is
// refused at once with status 200, nothing changed: about 10^12 triangles
// for a unit triangle refined to 1e-6, 10^8 slivers along an edge of 1
// refined to 1e-8.
TEST(QmArrayOfTessData, RefinementToATinyEdgeLengthIsRefusedAtOnce) {
  struct Case {
    const char* name;
    float corners[3][3];
    double maxEdge;
  };
  const Case cases[] = {
      {"unit triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1e-6},
      {"sliver", {{0, 0, 0}, {1, 0, 0}, {0.5f, 1e-30f, 0}}, 1e-8},
      {"large triangle", {{0, 0, 0}, {1e4f, 0, 0}, {0, 1e4f, 0}}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Faces f;
    QmSolidFaceTessData& face = f.Face({{f.Point(c.corners[0][0], c.corners[0][1], c.corners[0][2]),
                                         f.Point(c.corners[1][0], c.corners[1][1], c.corners[1][2]),
                                         f.Point(c.corners[2][0], c.corners[2][1], c.corners[2][2])}});
    EXPECT_EQ(f.array->RefineFacesByEdgeLength(c.maxEdge, nullptr, nullptr, nullptr, nullptr), 200);
    EXPECT_EQ(face.m_aTriangles.GetCount(), 1u);
    EXPECT_EQ(f.pool->GetNumberOfPoints(), 3u);
    EXPECT_EQ(f.pool->m_oNormalizedCoordinates.GetCount(), 9u);
  }
  // The same unit triangle to a length it can reach is refined.
  Faces f;
  QmSolidFaceTessData& face = f.Face({{f.Point(0, 0, 0), f.Point(1, 0, 0), f.Point(0, 1, 0)}});
  EXPECT_EQ(f.array->RefineFacesByEdgeLength(0.01, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_GT(face.m_aTriangles.GetCount(), 10000u);
}

TEST(QmArrayOfTessData, MidpointParametersStayInThePeriodicDomain) {
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  ASSERT_TRUE(cylinder);
  QmTArray<QmFace*> bodyFaces;
  ASSERT_EQ(cylinder->GetFaces(bodyFaces, nullptr), 0u);
  ASSERT_EQ(bodyFaces.GetCount(), 3u);
  int lateral = -1;
  for (uint32_t i = 0; i < 3; ++i)
    if (bodyFaces[i]->GetSurface() != nullptr && bodyFaces[i]->GetSurface()->IsPeriodic(true)) lateral = int(i);
  ASSERT_GE(lateral, 0);
  QmgDomain domain;
  bodyFaces[lateral]->GetUVDomain(domain);
  const double period = domain.m_max.m_dX - domain.m_min.m_dX;

  Faces f;
  QmTArray<float> parameters;
  QmTArray<uint32_t> indexes[3];
  QmTArray<uint32_t>* perFace[3] = {&indexes[0], &indexes[1], &indexes[2]};
  for (uint32_t i = 0; i < 3; ++i) {
    if (int(i) != lateral) {
      f.Face({});
      continue;
    }
    // An edge across the seam, from 3 % to 98 % of the period (the only
    // edge longer than the maximum).
    const uint32_t a = f.Point(float(std::cos(0.1)), float(std::sin(0.1)), 0);
    const uint32_t b = f.Point(float(std::cos(6.2)), float(std::sin(6.2)), 2);
    const uint32_t c = f.Point(float(std::cos(0.1)), float(std::sin(0.1)), 2);
    f.Face({{a, b, c}});
    const float u0 = float(domain.m_min.m_dX + 0.03 * period), u1 = float(domain.m_min.m_dX + 0.98 * period);
    for (float v : {u0, 0.0f, u1, 2.0f, u0, 2.0f}) parameters.Append(v);
    for (uint32_t k : {0u, 2u, 4u}) indexes[i].Append(k);
  }
  QmFace* const* faces = bodyFaces.GetData();
  ASSERT_EQ(f.array->RefineFacesByEdgeLength(2.004, cylinder.Get(), &parameters, perFace, faces), 0);
  const QmSolidFaceTessData& face = *static_cast<QmSolidFaceTessData*>(f.array->GetAt(uint32_t(lateral)));
  ASSERT_EQ(face.m_aTriangles.GetCount(), 2u);
  ASSERT_EQ(parameters.GetCount(), 8u);
  // Not the middle of the domain: just past its start.
  EXPECT_NEAR(parameters[6], domain.m_min.m_dX + 0.005 * period, 1e-4 * period);
  EXPECT_NEAR(parameters[7], 1.0, 1e-6);
  ASSERT_EQ(indexes[lateral].GetCount(), 6u);
  // Both new triangles use the new parameter pair for the midpoint.
  uint32_t uses = 0;
  for (uint32_t k = 0; k < 6; ++k) uses += indexes[lateral][k] == 6 ? 1 : 0;
  EXPECT_EQ(uses, 2u);
}

TEST(QmArrayOfTessData, BoxAndSpheres) {
  Faces f;
  f.Face({{f.Point(0, 0, 0), f.Point(1, 0, 0), f.Point(0, 1, 0)}});
  f.Face({{f.Point(4, 4, 4), f.Point(5, 4, 4), f.Point(4, 5, 4)}});
  f.array->Add(nullptr);
  double box[6];
  ASSERT_EQ(f.array->ComputeBoundingBox(box, nullptr), 0);
  // The items' box is the box of their shared pool.
  EXPECT_EQ(box[0], 0.0);
  EXPECT_EQ(box[5], 4.0);
  ASSERT_EQ(f.array->ComputeBoundingSphere(false), 0);
  EXPECT_FLOAT_EQ(f.array->m_oBoundingSphere.m_afCenter[0], 2.5f);
  EXPECT_FLOAT_EQ(f.array->m_oBoundingSphere.m_fRadius, static_cast<float>(0.5 * std::sqrt(66.0)));
  // Known and not forced: kept.
  f.array->m_oBoundingSphere.m_fRadius = 1;
  ASSERT_EQ(f.array->ComputeBoundingSphere(false), 0);
  EXPECT_EQ(f.array->m_oBoundingSphere.m_fRadius, 1.0f);

  // One item whose sphere is a point (radius 0) is copied, not computed.
  Faces one;
  QmSolidFaceTessData& face = one.Face({{one.Point(0, 0, 0), one.Point(1, 0, 0), one.Point(0, 1, 0)}});
  face.m_sBoundingSphere = QmBoundingSphere(7, 7, 7, 0);
  ASSERT_EQ(one.array->ComputeBoundingSphere(false), 0);
  EXPECT_EQ(one.array->m_oBoundingSphere.m_afCenter[0], 7.0f);
  ASSERT_EQ(one.array->ComputeBoundingSphere(true), 0);
  EXPECT_FLOAT_EQ(one.array->m_oBoundingSphere.m_afCenter[0], 0.5f);
  // One null item: 1, nothing to bound.
  QmCstPtr<QmArrayOfTessData> nullOnly(new QmArrayOfTessData);
  nullOnly->Add(nullptr);
  EXPECT_EQ(nullOnly->ComputeBoundingSphere(true), 1);
  EXPECT_TRUE(nullOnly->m_oBoundingSphere.IsEmpty());
}

TEST(QmArrayOfTessData, TessellationPointsScaleThroughTheSharedPool) {
  QmGraphicParameters parameters;
  Faces f;
  parameters.m_pFaceTessellations = f.array.Get();
  f.array->Add(nullptr);
  f.Face({{f.Point(1, 2, 3), f.Point(1, 0, 0), f.Point(0, 1, 0)}});
  f.Face({{0, 3, 6}});
  parameters.ScaleTessellationPoints(2.0);
  EXPECT_EQ(f.At(0)[0], 2.0f);
  EXPECT_EQ(f.At(0)[2], 6.0f);  // scaled once, not once per item
  QmGraphicParameters empty;
  empty.ScaleTessellationPoints(3.0);  // nothing to scale
}

TEST(QmArrayOfTessData, CurveCurvature) {
  struct Case {
    std::vector<double> d;
    double curvature;
  };
  for (const Case& c : {Case{{2, 0, 0, 0, 2, 0, -2, 0, 0}, 0.5}, Case{{0, 0, 0, 1, 0, 0, 0, 0, 0}, 0.0},
                        Case{{0, 0, 0, 0, 0, 0, 1, 1, 1}, 0.0}}) {
    double k = -1;
    EXPECT_EQ(CurveCurvature(c.d.data(), &k), 0);
    EXPECT_DOUBLE_EQ(k, c.curvature);
  }
}

}  // namespace
