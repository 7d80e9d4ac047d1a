#pragma once
// Test support for the B-rep model tests: small bodies built from the
// topology classes, and a fixture that saves the service tables before
// each test and restores them afterwards so the doubles of one test never
// leak into another.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "QmSampleBodies.h"
#include "core/QmCountedArrays.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCadIdentifierServices.h"
#include "representation/QmCompressionPreparationServices.h"
#include "representation/QmCurveBodyServices.h"
#include "representation/QmPureFaceCurveServices.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmTopologyPathServices.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmBrepDataServices.h"
#include "topology/tools/QmBrepToolsServices.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "topology/QmTopoContext.h"
#include "tools/physicalproperties/QmPhysicalPropertiesServices.h"
#include "zrlibwrapper/QmBrepModelBridge.h"

namespace breptest {

// A body of one connex and one open shell with the given number of bare
// faces (no surface, no loop), in the given context (or none). Count 0.
// For the counts and kinds the sample bodies cannot give (no face, one
// face without loops); bodies with geometry come from QmSampleBodies.h.
inline QmBrepData* NewBody(QmTopoContext* context, uint32_t faces) {
  auto* shell = new QmShell;
  shell->SetClosed(false);
  if (faces != 0) {
    shell->m_aFaces.m_pData = NewCountedPtrBlock<QmFace>(faces);
    shell->m_aFaces.m_uiCount = shell->m_aFaces.m_uiCapacity = faces;
    for (uint32_t i = 0; i < faces; ++i) shell->m_aFaces.m_pData[i] = new QmFace;
  }
  auto* connex = new QmConnex;
  connex->m_aShells.m_pData = NewCountedPtrBlock<QmShell>(1);
  connex->m_aShells.m_uiCount = connex->m_aShells.m_uiCapacity = 1;
  connex->m_aShells.m_pData[0] = shell;
  auto* body = new QmBrepData;
  body->m_aConnexes.m_pData = NewCountedPtrBlock<QmConnex>(1);
  body->m_aConnexes.m_uiCount = body->m_aConnexes.m_uiCapacity = 1;
  body->m_aConnexes.m_pData[0] = connex;
  if (context != nullptr) body->SetTopoContext(context);
  return body;
}

// Face records as the standard tessellator leaves them: one triangle each
// over one shared normalized pool, the pool's points spanning
// (0, 0, 0)-(1, 2, 3).
inline void AddFaceRecords(QmArrayOfTessData& faces, uint32_t count) {
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  for (const QmgVector3d& p : {QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 2, 3)}) {
    pool->AddPoint(p);
    for (float n : {0.0f, 0.0f, 1.0f}) pool->m_oNormalizedCoordinates.Append(n);
  }
  faces.SetPoolOfPoints(pool.Get());
  for (uint32_t i = 0; i < count; ++i) {
    auto* face = new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF);
    face->m_aTriangles.Append(QmFaceTriangle{{{0, 0}, {3, 3}, {6, 6}}});
    face->m_uiTriangleCount = 1;
    faces.Add(face);
  }
}

// The unit cube [0, 1]^3 built like the sample cube, except that its top
// face lies on a plane looking down (into the cube): the shell uses that
// face reversed (orientation 0), its loop runs counterclockwise around the
// plane's normal. Faces: bottom, front, back, left, right, top. Count 0.
inline QmBrepData* CubeWithInwardTop() {
  struct Side {
    QmgVector3d origin, x, y;
    int corners[4];
    uint8_t orientation;
  };
  const Side sides[6] = {
      {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 2, 3, 1}, 1},  // bottom, -z
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 5, 4}, 1},  // front, -y
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {2, 6, 7, 3}, 1},  // back, +y
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 4, 6, 2}, 1},  // left, -x
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 3, 7, 5}, 1},  // right, +x
      {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {4, 6, 7, 5}, 0},  // top, normal -z, reversed
  };
  QmBrepData* made = nullptr;
  if (QmBrepData::Create(nullptr, 0, made) != 0 || made == nullptr) return nullptr;
  QmCstPtr<QmBrepData> body(made);
  QmCstPtr<QmShell> shell(new QmShell(0));
  // Corner i + 2 j + 4 k is (i, j, k).
  QmgVector3d points[8];
  std::vector<QmCstPtr<QmVertex>> vertices;
  for (int c = 0; c < 8; ++c) {
    points[c] = QmgVector3d(c & 1, (c >> 1) & 1, (c >> 2) & 1);
    vertices.emplace_back(new QmUniqueVertex(points[c], 0.0));
  }
  std::map<std::pair<int, int>, QmCstPtr<QmEdge>> edges;
  std::map<const QmEdge*, QmCoEdge*> firstUse;
  const auto line = [](const QmgVector3d& a, const QmgVector3d& b, uint32_t dimension) {
    QmgCountedPtr<QmgCurve> curve;
    EXPECT_EQ(QmKGeomCreateLineCurve(a, b, dimension, &curve), 0u);
    return QmCstPtr<QmgCurve>(curve.Get());
  };
  for (const Side& side : sides) {
    const QmgAxis2Placement frame = SampleFrame(side.origin, side.x, side.y);
    QmgCountedPtr<QmgSurface> plane;
    if (QmgPlane::Create(frame, &plane) != 0) return nullptr;
    const auto uvOf = [&](int c) {
      const QmgVector3d d = points[c] - frame.m_origin;
      return QmgVector3d(d.Dot(frame.m_xAxis), d.Dot(frame.m_yAxis), 0.0);
    };
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    for (int k = 0; k < 4; ++k) {
      const int a = side.corners[k], b = side.corners[(k + 1) % 4];
      const std::pair<int, int> key(std::min(a, b), std::max(a, b));
      QmCstPtr<QmEdge>& edge = edges[key];
      if (!edge)
        edge = QmCstPtr<QmEdge>(new QmEdge(vertices[key.first].Get(), vertices[key.second].Get(),
                                           line(points[key.first], points[key.second], 3).Get(), QmgInterval(), 0.0));
      QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(a < b ? 1 : 0, nullptr, line(uvOf(a), uvOf(b), 2).Get(), 1, edge.Get()));
      auto first = firstUse.find(edge.Get());
      if (first == firstUse.end())
        firstUse.emplace(edge.Get(), coEdge.Get());
      else
        first->second->SetNeighbour(coEdge.Get());
      loop->AddCoEdge(coEdge.Get());
    }
    QmCstPtr<QmFace> face(new QmFace(plane.Get(), 1, 0, QmgDomain(), 0.0));
    face->AddLoop(loop);
    face->SetUVDomain(QmgDomain(0.0, 0.0, 1.0, 1.0));
    shell->AddFace(face, side.orientation);
  }
  shell->UpdateClosedFlag();
  QmCstPtr<QmConnex> connex(new QmConnex());
  connex->AddShell(shell);
  body->AddConnex(connex);
  body->SetTolerance(1e-6);
  QmBrepData* out = body.Get();
  out->AddReference();
  body.Reset();
  out->m_uiCount = 0;
  return out;
}

// A stored surface tessellation the library makes from that many face
// records (null when it cannot).
inline QmCstPtr<QmAnyTessData> StoredFromRecords(uint32_t count) {
  QmCstPtr<QmArrayOfTessData> records(new QmArrayOfTessData);
  AddFaceRecords(*records, count);
  QmAnyTessData* made = nullptr;
  auto* make = BrepTessellators().makeStoredTessellation;
  EXPECT_NE(make, nullptr);
  if (make != nullptr) {
    EXPECT_EQ(make(*records, made), 0u);
  }
  return QmCstPtr<QmAnyTessData>(made);
}

// The box [0, 2] x [0, 1] x [0, 1], outward, one face record of two
// triangles per side.
inline QmCstPtr<Qm3DTessData> BoxTessellation() {
  QmCstPtr<Qm3DTessData> cube(new Qm3DTessData);
  for (uint32_t i = 0; i < 8; ++i)
    for (float v : {2.0f * (i & 1), 1.0f * ((i >> 1) & 1), 1.0f * ((i >> 2) & 1)}) cube->GetCoordinatesForWrite().Append(v);
  const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  QmFaceTessData* records = cube->SetNumberOfFaces(6);
  for (uint32_t f = 0; f < 6; ++f) {
    records[f].m_usUsedEntitiesFlag = kQmTessTriangle;
    records[f].m_aSizesTriangulated.Append(2);
    records[f].m_uiStartTriangulated = cube->m_aTriangulatedIndexes.GetCount();
    for (uint32_t v : {0u, 1u, 2u, 0u, 2u, 3u}) {
      cube->m_aTriangulatedIndexes.Append(0);
      cube->m_aTriangulatedIndexes.Append(3 * quads[f][v]);
    }
  }
  return cube;
}

// The service tables the B-rep model tests replace entries of, saved when
// made and put back when destroyed, so that a test's doubles never outlive
// it and the library's own registrations come back.
class SavedServiceTables {
 public:
  SavedServiceTables() = default;
  SavedServiceTables(const SavedServiceTables&) = delete;
  SavedServiceTables& operator=(const SavedServiceTables&) = delete;
  ~SavedServiceTables() {
    BrepDataServices() = m_brepData;
    BrepTessellators() = m_tessellators;
    CompressionPreparationServices() = m_compression;
    TopologyPathServices() = m_topologyPaths;
    CadIdentifierServices() = m_cadIdentifiers;
    RepresentationItemServices() = m_items;
    CurveBodyServices() = m_curveBodies;
    PureFaceCurveServices() = m_pureFaceCurves;
    PhysicalPropertiesServices() = m_physicalProperties;
    BrepToolsServices() = m_brepTools;
    BrepModelBridgeServices() = m_bridge;
  }

 private:
  QmBrepDataServices m_brepData = BrepDataServices();
  QmBrepTessellators m_tessellators = BrepTessellators();
  QmCompressionPreparationServices m_compression = CompressionPreparationServices();
  QmTopologyPathServices m_topologyPaths = TopologyPathServices();
  QmCadIdentifierServices m_cadIdentifiers = CadIdentifierServices();
  QmRepresentationItemServices m_items = RepresentationItemServices();
  QmCurveBodyServices m_curveBodies = CurveBodyServices();
  QmPureFaceCurveServices m_pureFaceCurves = PureFaceCurveServices();
  QmPhysicalPropertiesServices m_physicalProperties = PhysicalPropertiesServices();
  QmBrepModelBridgeServices m_bridge = BrepModelBridgeServices();
  QmBrepToolsServices m_brepTools = BrepToolsServices();
};

// The model logic over the library's own registrations: a test may null
// an entry to see the "not available" answer, or stand in for an entry
// that is still waiting for its subsystem; the tables as they were come
// back afterwards. The model's conversion starts unregistered here, so
// that each test sees the model's own logic around the bridge it sets.
class BrepModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = std::make_unique<SavedServiceTables>();
    RegisterBrepModelBridge(nullptr);
  }
  void TearDown() override { m_saved.reset(); }
  // Sets the body's own scale (the body keeps it; models multiply their
  // boxes and tolerances by it).
  static void UseScale(QmBody& body, double scale) {
    ASSERT_EQ(body.SetScale(scale), 0u);
    ASSERT_EQ(body.GetScale(), scale);  // a body without context keeps 1
  }

 private:
  std::unique_ptr<SavedServiceTables> m_saved;
};

}  // namespace breptest
