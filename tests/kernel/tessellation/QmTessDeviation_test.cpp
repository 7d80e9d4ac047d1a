// The deviation measure on a face record of an assembled tessellation: the
// largest distance of the triangles' centres and edge midpoints to the
// surface, in the units of the points (the surface's times the scale), and
// the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDeviation.h"
#include "tessellation/TessDataBuilder.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmFaceTriangleCorners.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellationi/TessellatorTestSupport.h"
#include "topology/QmFace.h"

namespace {

using QmKernel::Tessellation::RemapTrianglesToTessData;
using QmKernel::Tessellation::TessDataBuilder;
using QmKernel::Tessellation::TessDataMesh;
using QmKernel::Tessellation::TessDataMeshVertex;
using QmKernel::Tessellation::TessDataVertexMap;
using QmKernel::Tessellation::TriangleIndices;

TessDataMeshVertex Vertex(double x, double y, double z) {
  TessDataMeshVertex vertex;
  vertex.m_oPoint = QmgVector3d(x, y, z);
  vertex.m_oNormal = QmgVector3d(0.0, 0.0, 1.0);
  return vertex;
}

// One face record of two triangles over the plane z = 0 (surface units):
// the first flat, the second with one corner lifted by lift, so that its
// farthest sample, the midpoint of an edge to the lifted corner, lies
// lift / 2 above the plane. The points are stored times scale.
QmCstPtr<Qm3DTessData> Mesh(double lift, double scale) {
  QmCstPtr<Qm3DTessData> target(new Qm3DTessData);
  TessDataBuilder builder(*target);
  TessDataMesh mesh;
  mesh.m_aVertices = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0), Vertex(1, 1, lift)};
  TessDataVertexMap map;
  builder.AddVertices(mesh, false, map, scale, 1e-9);
  std::vector<TriangleIndices> remapped;
  EXPECT_EQ(RemapTrianglesToTessData({TriangleIndices(0, 0, 0, 1, 2), TriangleIndices(0, 1, 1, 3, 2)}, map, remapped),
            0u);
  QmFaceTessData* face = target->SetNumberOfFaces(1);
  EXPECT_NE(face, nullptr);
  if (face != nullptr) {
    EXPECT_EQ(builder.AddFaceTriangles(*face, remapped), 0u);
  }
  return target;
}

// The plane z = 0.
QmgCountedPtr<QmgSurface> Plane() {
  QmgCountedPtr<QmgSurface> plane;
  EXPECT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  return plane;
}

TEST(QmTessDeviation, AssembledRecordMeasuresInThePointsUnits) {
  const QmgCountedPtr<QmgSurface> plane = Plane();
  ASSERT_NE(plane.Get(), nullptr);
  const struct {
    const char* what;
    double lift;
    double scale;
    uint32_t stride;
    double largest;
    uint32_t measured;
  } cases[] = {
      {"flat record", 0.0, 1.0, 1, 0.0, 8},
      {"lifted corner", 0.4, 1.0, 1, 0.2, 8},
      {"lifted corner at scale 2", 0.4, 2.0, 1, 0.4, 8},
      {"stride 2 measures the flat triangle only", 0.4, 1.0, 2, 0.0, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<Qm3DTessData> tess = Mesh(c.lift, c.scale);
    QmTessDeviation deviation;
    ASSERT_EQ(QmMeasureTessDeviation(*tess, 0, *plane, c.scale, deviation, c.stride), 0u);
    EXPECT_NEAR(deviation.m_dLargest, c.largest, 1e-6);
    EXPECT_EQ(deviation.m_uiMeasured, c.measured);
    EXPECT_EQ(deviation.m_uiFailed, 0u);
    EXPECT_EQ(deviation.m_uiBadTriangles, 0u);
  }
}

// The plane z = 0 whose projection onto the whole surface finds, for a
// point off it, only a far foot, five units along x from the nearest: as
// the search of a patched B-spline surface can end on a side of its domain
// while the nearest foot lies inside. Its points are found at once.
class PlaneOfFarFeet : public QmgPlane {
 public:
  explicit PlaneOfFarFeet(const QmgPlane& plane) : QmgPlane(plane) {}
  uint32_t ProjectPoint(const QmgVector3d& point, bool nearestOnly, const double* bound, const double* tolerance,
                        int allowOutside, QmgArray<QmgSurfacePointResult>* results, int reserved) const override {
    const uint32_t status = QmgPlane::ProjectPoint(point, nearestOnly, bound, tolerance, allowOutside, results, reserved);
    if (status != 0 || std::fabs(point.m_dZ) <= 1e-12) return status;
    for (uint32_t i = 0; i < results->Count(); ++i) {
      QmgSurfacePointResult& foot = (*results)[i];
      foot.m_dU += 5.0;
      if (Evaluate(QmgVector2d(foot.m_dU, foot.m_dV), &foot.m_point) != 0) return 1;
      foot.m_dDistance = std::sqrt((foot.m_point - point).SquaredLength());
    }
    return 0;
  }
};

// The record keeps no parameters: the measure must not take a far foot the
// projection onto the whole surface gives for the distance of a sample.
TEST(QmTessDeviation, AssembledRecordIsNotMisledByAFarFoot) {
  const QmgCountedPtr<QmgSurface> plane = Plane();
  ASSERT_NE(plane.Get(), nullptr);
  const QmgCountedPtr<QmgSurface> farFeet(new PlaneOfFarFeet(*static_cast<const QmgPlane*>(plane.Get())));
  const struct {
    const char* what;
    double lift;
    double scale;
    double largest;
  } cases[] = {
      {"flat record", 0.0, 1.0, 0.0},
      {"lifted corner", 0.4, 1.0, 0.2},
      {"lifted corner at scale 2", 0.4, 2.0, 0.4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<Qm3DTessData> tess = Mesh(c.lift, c.scale);
    QmTessDeviation deviation;
    ASSERT_EQ(QmMeasureTessDeviation(*tess, 0, *farFeet, c.scale, deviation), 0u);
    EXPECT_NEAR(deviation.m_dLargest, c.largest, 1e-6);
    EXPECT_EQ(deviation.m_uiMeasured, 8u);
    EXPECT_EQ(deviation.m_uiFailed, 0u);
  }
}

// The torus of radii 3 and 1 about z, its projections onto the whole
// surface counted.
class CountedTorus : public QmgTorus {
 public:
  explicit CountedTorus(const QmgTorus& torus) : QmgTorus(torus) {}
  uint32_t ProjectPoint(const QmgVector3d& point, bool nearestOnly, const double* bound, const double* tolerance,
                        int allowOutside, QmgArray<QmgSurfacePointResult>* results, int reserved) const override {
    ++m_calls;
    return QmgTorus::ProjectPoint(point, nearestOnly, bound, tolerance, allowOutside, results, reserved);
  }
  mutable uint32_t m_calls = 0;
};

// One face record over the whole surface: n x n points of its domain (the
// seams' points once), two triangles a cell.
QmCstPtr<Qm3DTessData> SurfaceGrid(const QmgSurface& surface, int n) {
  QmCstPtr<Qm3DTessData> target(new Qm3DTessData);
  TessDataBuilder builder(*target);
  TessDataMesh mesh;
  const QmgDomain domain = surface.GetDomain();
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const QmgVector2d uv(domain.m_min.m_dX + (domain.m_max.m_dX - domain.m_min.m_dX) * i / n,
                           domain.m_min.m_dY + (domain.m_max.m_dY - domain.m_min.m_dY) * j / n);
      QmgVector3d p;
      EXPECT_EQ(surface.Evaluate(uv, &p), 0u);
      mesh.m_aVertices.push_back(Vertex(p.m_dX, p.m_dY, p.m_dZ));
    }
  std::vector<TriangleIndices> triangles;
  const auto at = [n](int i, int j) { return static_cast<uint32_t>((j % n) * n + i % n); };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      triangles.emplace_back(0, 0, at(i, j), at(i + 1, j), at(i + 1, j + 1));
      triangles.emplace_back(0, 0, at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  TessDataVertexMap map;
  builder.AddVertices(mesh, false, map, 1.0, 1e-9);
  std::vector<TriangleIndices> remapped;
  EXPECT_EQ(RemapTrianglesToTessData(triangles, map, remapped), 0u);
  QmFaceTessData* face = target->SetNumberOfFaces(1);
  EXPECT_NE(face, nullptr);
  if (face != nullptr) {
    EXPECT_EQ(builder.AddFaceTriangles(*face, remapped), 0u);
  }
  return target;
}

// Each corner of an assembled record is found from a neighbour's foot: one
// projection onto the whole surface for the corners of a connected record
// however many there are (each samples the whole surface), the rest for
// the samples whose local feet do not settle them, and the largest distance
// the exact one over the triangles' centres and edge midpoints.
TEST(QmTessDeviation, AssembledRecordFindsItsCornersFromTheirNeighbours) {
  QmgCountedPtr<QmgSurface> made;
  ASSERT_EQ(QmgTorus::Create(QmgAxis2Placement(), 3.0, 1.0, &made), 0u);
  const CountedTorus torus(*static_cast<const QmgTorus*>(made.Get()));
  const auto distance = [](const QmgVector3d& p) {
    return std::fabs(std::hypot(std::hypot(p.m_dX, p.m_dY) - 3.0, p.m_dZ) - 1.0);
  };
  const struct {
    int n;
    uint32_t stride;
  } cases[] = {{24, 1}, {64, 1}, {64, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " x " + std::to_string(c.n) + ", stride " + std::to_string(c.stride));
    QmCstPtr<Qm3DTessData> tess = SurfaceGrid(torus, c.n);
    QmTArray<unsigned int> points, normals;
    ASSERT_EQ(tess->CollectFaceTriangles(0, points, normals, nullptr), 0u);
    const QmTArray<float>& xyz = tess->GetCoordinates();
    double expected = 0.0;
    for (uint32_t k = 0; k + 2 < points.GetCount(); k += 3 * c.stride) {
      QmgVector3d p[3];
      for (int i = 0; i < 3; ++i) p[i] = QmgVector3d(xyz[points[k + i]], xyz[points[k + i] + 1], xyz[points[k + i] + 2]);
      for (const QmgVector3d& s :
           {(p[0] + p[1] + p[2]) * (1.0 / 3.0), (p[0] + p[1]) * 0.5, (p[1] + p[2]) * 0.5, (p[2] + p[0]) * 0.5})
        expected = std::fmax(expected, distance(s));
    }
    torus.m_calls = 0;
    QmTessDeviation deviation;
    ASSERT_EQ(QmMeasureTessDeviation(*tess, 0, torus, 1.0, deviation, c.stride), 0u);
    EXPECT_EQ(deviation.m_uiFailed, 0u);
    EXPECT_NEAR(deviation.m_dLargest, expected, 1e-6);
    EXPECT_EQ(torus.m_calls - deviation.m_uiGlobal, 1u) << torus.m_calls << " projections onto the whole surface";
    EXPECT_LT(deviation.m_uiGlobal, deviation.m_uiMeasured / 4);
  }
}

TEST(QmTessDeviation, AssembledRecordRefusals) {
  const QmgCountedPtr<QmgSurface> plane = Plane();
  ASSERT_NE(plane.Get(), nullptr);
  QmCstPtr<Qm3DTessData> tess = Mesh(0.4, 1.0);
  QmCstPtr<Qm3DTessData> empty(new Qm3DTessData);
  const struct {
    const char* what;
    const Qm3DTessData* tess;
    uint32_t record;
    double scale;
    uint32_t stride;
  } cases[] = {
      {"record past the count", tess.Get(), 1, 1.0, 1},
      {"stride 0", tess.Get(), 0, 1.0, 0},
      {"scale 0", tess.Get(), 0, 0.0, 1},
      {"tessellation without points or records", empty.Get(), 0, 1.0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmTessDeviation deviation;
    deviation.m_dLargest = 7.0;
    EXPECT_EQ(QmMeasureTessDeviation(*c.tess, c.record, *plane, c.scale, deviation, c.stride), 20u);
    EXPECT_EQ(deviation.m_dLargest, 0.0);
    EXPECT_EQ(deviation.m_uiMeasured, 0u);
  }
}

}  // namespace

namespace {

// The first face of a sample body meshed at the chord height, with its
// record of the mesh (held by the request).
struct MeshedFace {
  QmCstPtr<QmBrepData> body;
  QmCstPtr<QmBrepModel> model;
  QmTessellationRequest request;
  const QmSolidFaceTessData* record = nullptr;
  const QmFace* face = nullptr;
};

void MeshFirstFace(QmBrepData* (*make)(), double chord, MeshedFace& mesh) {
  mesh.body = QmCstPtr<QmBrepData>(make());
  ASSERT_NE(mesh.body.Get(), nullptr);
  QmBrepModel* made = nullptr;
  ASSERT_EQ(QmBrepModel::Create(mesh.body.Get(), 0, made), 0u);
  mesh.model = QmCstPtr<QmBrepModel>(made);
  mesh.request.m_oParameters.m_dChordHeight = chord;
  ASSERT_EQ(mesh.model->TessellateBody(mesh.request, nullptr), 0u);
  const QmArrayOfTessData* faces = mesh.request.m_oParameters.GetFaceTessellations();
  ASSERT_NE(faces, nullptr);
  ASSERT_GE(faces->GetCount(), 1u);
  mesh.record = static_cast<const QmSolidFaceTessData*>(faces->GetAt(0));
  ASSERT_TRUE(mesh.record != nullptr && mesh.record->IsKindOf(qm::ident::QmSolidFaceTessData::id));
  mesh.face = mesh.body->GetFace(0, nullptr, nullptr);
  ASSERT_TRUE(mesh.face != nullptr && mesh.face->GetSurface() != nullptr);
}

// Sample bodies whose distance from a point is known in closed form: the
// unit sphere at the origin and the torus of radii 3 and 1 about z.
const struct {
  const char* what;
  QmBrepData* (*make)();
  double (*distance)(const QmgVector3d&);
} kExactDistanceFaces[] = {
    {"unit sphere", &CreateSampleSphere,
     [](const QmgVector3d& p) { return std::fabs(1.0 - std::sqrt(p.SquaredLength())); }},
    {"torus 3, 1", &CreateSampleTorus,
     [](const QmgVector3d& p) {
       const double ring = std::hypot(p.m_dX, p.m_dY) - 3.0;
       return std::fabs(std::hypot(ring, p.m_dZ) - 1.0);
     }},
};

// The measure on the face records of real meshes, against distances worked
// out by hand: the unit sphere at the origin (1 - |p| for a point inside)
// and the torus of radii 3 and 1 about z (the distance to its core circle
// less 1). Both faces close over a seam, where the middle of the corners'
// parameters can be a start on the far side. The largest distance is the
// exact largest over the triangles' centres and edge midpoints, and most
// samples are settled from their triangle's parameters, not by a projection
// onto the whole surface.
TEST(QmTessDeviation, FaceRecordsMeasureTheExactLargestWithFewGlobalProjections) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  for (const auto& c : kExactDistanceFaces) {
    for (const double chord : {0.05, 0.005}) {
      SCOPED_TRACE(std::string(c.what) + " at chord " + std::to_string(chord));
      MeshedFace mesh;
      ASSERT_NO_FATAL_FAILURE(MeshFirstFace(c.make, chord, mesh));
      const QmSolidFaceTessData* record = mesh.record;
      const QmFace* face = mesh.face;

      const QmTArray<float>& xyz = *record->GetPoolOfPoints()->GetCoordinates();
      const std::vector<std::array<uint32_t, 3>> triangles = CollectFaceTriangleCorners(*record);
      ASSERT_GT(triangles.size(), 20u);
      double expected = 0.0;
      for (const auto& t : triangles) {
        QmgVector3d p[3];
        for (int k = 0; k < 3; ++k) p[k] = QmgVector3d(xyz[t[k]], xyz[t[k] + 1], xyz[t[k] + 2]);
        for (const QmgVector3d& s : {(p[0] + p[1] + p[2]) * (1.0 / 3.0), (p[0] + p[1]) * 0.5, (p[1] + p[2]) * 0.5,
                                     (p[2] + p[0]) * 0.5})
          expected = std::fmax(expected, c.distance(s));
      }
      QmTessDeviation deviation;
      ASSERT_EQ(QmMeasureTessDeviation(*record, *face->GetSurface(), 1.0, deviation), 0u);
      EXPECT_EQ(deviation.m_uiMeasured, 4 * triangles.size());
      EXPECT_EQ(deviation.m_uiFailed, 0u);
      EXPECT_NEAR(deviation.m_dLargest, expected, 1e-7);
      EXPECT_LE(deviation.m_dLargest, chord);
      EXPECT_LT(deviation.m_uiGlobal, deviation.m_uiMeasured / 4) << deviation.m_uiGlobal << " global";
    }
  }
}

// Corners the face's stripes do not place (points its triangulation
// added): every triangle of a real mesh split at a point of the surface
// near its centre, that point new in the pool and in no stripe. Their
// triangles' samples still get starts, from the corners' feet found from
// their neighbours, and most are settled from them: the largest distance
// is the exact one, with few projections onto the whole surface.
TEST(QmTessDeviation, CornersTheStripesDoNotPlaceAreFoundFromTheirNeighbours) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  for (const auto& c : kExactDistanceFaces) {
    SCOPED_TRACE(c.what);
    MeshedFace mesh;
    ASSERT_NO_FATAL_FAILURE(MeshFirstFace(c.make, 0.05, mesh));
    auto* record = const_cast<QmSolidFaceTessData*>(mesh.record);
    const QmgSurface& surface = *mesh.face->GetSurface();
    QmTArray<float>& xyz = *record->GetPoolOfPoints()->GetCoordinates();
    const std::vector<QmFaceTriangle> triangles = CollectFaceTriangles(*record);
    ASSERT_GT(triangles.size(), 20u);
    std::vector<QmFaceTriangle> split;
    for (const QmFaceTriangle& t : triangles) {
      QmgVector3d centre;
      for (const QmFaceVertex& v : t.m_aVertices)
        centre = centre + QmgVector3d(xyz[v.m_uiPoint], xyz[v.m_uiPoint + 1], xyz[v.m_uiPoint + 2]) * (1.0 / 3.0);
      QmgArray<QmgSurfacePointResult> feet;
      ASSERT_EQ(surface.ProjectPoint(centre, true, nullptr, nullptr, 0, &feet), 0u);
      ASSERT_GE(feet.Count(), 1u);
      QmFaceVertex added = t.m_aVertices[0];
      added.m_uiPoint = xyz.GetCount();
      for (const double x : {feet[0].m_point.m_dX, feet[0].m_point.m_dY, feet[0].m_point.m_dZ})
        xyz.Append(static_cast<float>(x));
      for (int k = 0; k < 3; ++k) {
        QmFaceTriangle piece;
        piece.m_aVertices[0] = t.m_aVertices[k];
        piece.m_aVertices[1] = t.m_aVertices[(k + 1) % 3];
        piece.m_aVertices[2] = added;
        split.push_back(piece);
      }
    }
    record->m_aTriangles.m_uiCount = 0;
    for (const QmFaceTriangle& t : split) record->m_aTriangles.Append(t);
    record->m_uiTriangleCount = record->m_aTriangles.GetCount();
    record->m_aStripVertices.m_uiCount = 0;
    record->m_aStripLengths.m_uiCount = 0;
    record->m_uiStripCount = 0;

    double expected = 0.0;
    for (const auto& t : CollectFaceTriangleCorners(*record)) {
      QmgVector3d p[3];
      for (int k = 0; k < 3; ++k) p[k] = QmgVector3d(xyz[t[k]], xyz[t[k] + 1], xyz[t[k] + 2]);
      for (const QmgVector3d& s :
           {(p[0] + p[1] + p[2]) * (1.0 / 3.0), (p[0] + p[1]) * 0.5, (p[1] + p[2]) * 0.5, (p[2] + p[0]) * 0.5})
        expected = std::fmax(expected, c.distance(s));
    }
    QmTessDeviation deviation;
    ASSERT_EQ(QmMeasureTessDeviation(*record, surface, 1.0, deviation), 0u);
    EXPECT_EQ(deviation.m_uiFailed, 0u);
    EXPECT_EQ(deviation.m_uiBadTriangles, 0u);
    EXPECT_NEAR(deviation.m_dLargest, expected, 1e-6);
    EXPECT_LT(deviation.m_uiGlobal, deviation.m_uiMeasured / 20) << deviation.m_uiGlobal << " global";
  }
}

// A mesh lying on its surface up to rounding (a face of the unit cube):
// every sample's bound falls to the rounding of its coordinates, and the
// measure ends there, with every triangle's four samples counted, without
// a projection onto the whole surface.
TEST(QmTessDeviation, AMeshOnItsSurfaceIsSettledWithoutGlobalProjections) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  for (const double chord : {0.05, 0.005}) {
    SCOPED_TRACE("chord " + std::to_string(chord));
    MeshedFace mesh;
    ASSERT_NO_FATAL_FAILURE(MeshFirstFace(&CreateSampleUnitCube, chord, mesh));
    const size_t triangles = CollectFaceTriangleCorners(*mesh.record).size();
    ASSERT_GE(triangles, 2u);
    QmTessDeviation deviation;
    ASSERT_EQ(QmMeasureTessDeviation(*mesh.record, *mesh.face->GetSurface(), 1.0, deviation), 0u);
    EXPECT_EQ(deviation.m_uiMeasured, 4 * triangles);
    EXPECT_EQ(deviation.m_uiFailed, 0u);
    EXPECT_LE(deviation.m_dLargest, 1e-12);
    EXPECT_EQ(deviation.m_uiGlobal, 0u);
  }
}

// A surface of the kind Base whose evaluations of points are counted by
// their own parameters.
template <typename Base>
class CountingSurface : public Base {
 public:
  explicit CountingSurface(const Base& surface) : Base(surface) {}
  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide, bool tSide) const override {
    if (order == 0) ++m_hits[{s, t}];
    return Base::EvaluateOwn(s, t, order, out, sSide, tSide);
  }
  mutable std::map<std::pair<double, double>, uint32_t> m_hits;
};

// How many times the surface was sized since the counts were cleared: a
// sizing evaluates each point of its own pattern once (other evaluations
// may meet some of them, not all).
template <typename Base>
uint32_t Sizings(const CountingSurface<Base>& surface, const std::vector<std::pair<double, double>>& pattern) {
  uint32_t fewest = UINT32_MAX;
  for (const auto& at : pattern) {
    const auto hit = surface.m_hits.find(at);
    fewest = std::min(fewest, hit == surface.m_hits.end() ? 0u : hit->second);
  }
  return fewest;
}

template <typename Base>
void ExpectOneSizingPerFace(QmBrepData* (*make)(), double chord) {
  MeshedFace mesh;
  ASSERT_NO_FATAL_FAILURE(MeshFirstFace(make, chord, mesh));
  const QmSolidFaceTessData* record = mesh.record;
  const QmFace* face = mesh.face;
  const auto* kind = dynamic_cast<const Base*>(face->GetSurface());
  ASSERT_NE(kind, nullptr);

  QmgCountedPtr<CountingSurface<Base>> counting(new CountingSurface<Base>(*kind));
  counting->GetCharacteristicSize();
  std::vector<std::pair<double, double>> pattern;
  for (const auto& [at, count] : counting->m_hits) pattern.push_back(at);
  ASSERT_GE(pattern.size(), 4u);
  counting->m_hits.clear();

  QmTessDeviation plain, counted;
  ASSERT_EQ(QmMeasureTessDeviation(*record, *face->GetSurface(), 1.0, plain), 0u);
  ASSERT_EQ(QmMeasureTessDeviation(*record, *counting, 1.0, counted), 0u);
  // Once per face, and once more at most for each projection onto the
  // whole surface (whose grid of starts may hold the same points), however
  // many points are projected from their triangle's parameters.
  const uint32_t sizings = Sizings(*counting, pattern);
  EXPECT_GE(sizings, 1u);
  EXPECT_LE(sizings, 1u + counted.m_uiGlobal) << counted.m_uiGlobal << " global projections";
  // The same figures as on the surface itself.
  EXPECT_NEAR(counted.m_dLargest, plain.m_dLargest, 1e-12);
  EXPECT_EQ(counted.m_uiMeasured, plain.m_uiMeasured);
  EXPECT_EQ(counted.m_uiFailed, 0u);
  EXPECT_GT(counted.m_uiMeasured, 100u);
}

TEST(QmTessDeviation, TheSurfaceIsSizedOncePerFace) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  for (const double chord : {0.05, 0.005}) {
    SCOPED_TRACE("chord " + std::to_string(chord));
    {
      SCOPED_TRACE("unit sphere");
      ExpectOneSizingPerFace<QmgSphere>(&CreateSampleSphere, chord);
    }
    {
      SCOPED_TRACE("torus 3, 1");
      ExpectOneSizingPerFace<QmgTorus>(&CreateSampleTorus, chord);
    }
  }
}

}  // namespace
