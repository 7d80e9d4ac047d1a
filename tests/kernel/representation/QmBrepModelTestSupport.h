#pragma once
// Test support for the B-rep model tests: small bodies built from the
// topology classes, and a fixture that saves the service tables before
// each test and restores them afterwards so the doubles of one test never
// leak into another.
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "core/QmCountedArrays.h"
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
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"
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
};

// The model logic over the library's own registrations: a test may null
// an entry to see the "not available" answer, or stand in for an entry
// that is still waiting for its subsystem; the tables as they were come
// back afterwards (no bridge is built: none is registered).
class BrepModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = std::make_unique<SavedServiceTables>();
    RegisterBrepModelBridge(nullptr);
  }
  void TearDown() override {
    m_saved.reset();
    RegisterBrepModelBridge(nullptr);
  }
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
