#include "product/QmFreeEdgeDiagnostics.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>

#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPoint.h"
#include "representation/QmSet.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

namespace {

std::u16string NameOf(const QmStep* step) {
  return step != nullptr && step->GetName() != nullptr ? std::u16string(step->GetName()) : std::u16string();
}

class DiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    m_savedServices = TessellationDiagnosticServices();
    // Ten points on the x axis; point 9 sits on point 4.
    for (int i = 0; i < 10; ++i) {
      m_coordinates.Append(static_cast<float>(i == 9 ? 4 : i));
      m_coordinates.Append(0.0f);
      m_coordinates.Append(0.0f);
    }
    m_model = new QmModelFile();
    m_part = new QmPartDefinition();
    m_brep = new QmBrepModel();
    m_brep->SetNameW(u"Bracket");
    auto* tessellation = new Qm3DTessData();
    tessellation->SetCoordinatesCopy(m_coordinates);
    ASSERT_EQ(m_brep->SetTessellation(tessellation), 0u);
    m_part->AddRepresentationItem(m_brep.Get());
    QmCstPtr<QmProductOccurrence> occurrence = new QmProductOccurrence();
    occurrence->SetPartDefinition(m_part.Get());
    m_model->AddRootOccurrence(occurrence.Get(), true);
  }
  void TearDown() override {
    m_model = nullptr;
    m_part = nullptr;
    m_brep = nullptr;
    TessellationDiagnosticServices() = m_savedServices;
    StopKernel();
  }

  // The model's tessellation becomes plain triangles over the ten points
  // (vertex indices as tessellations give them: point number x 3), one
  // face record, no wires.
  void UseTriangles(std::initializer_list<std::array<uint32_t, 3>> triangles) {
    QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
    t->SetCoordinatesCopy(m_coordinates);
    for (float v : {0.0f, 0.0f, 1.0f}) t->GetNormalsForWrite().Append(v);
    QmFaceTessData& record = *t->SetNumberOfFaces(1);
    record.m_usUsedEntitiesFlag = kQmTessTriangle;
    record.m_uiStartTriangulated = 0;
    record.m_aSizesTriangulated.Append(static_cast<uint32_t>(triangles.size()));
    for (const auto& triangle : triangles)
      for (uint32_t point : triangle) {
        t->m_aTriangulatedIndexes.Append(0);  // the normal
        t->m_aTriangulatedIndexes.Append(point);
      }
    ASSERT_EQ(m_brep->SetTessellation(t.Get()), 0u);
  }

  QmTessellationDiagnosticServices m_savedServices;
  QmTArray<float> m_coordinates;
  QmCstPtr<QmModelFile> m_model;
  QmCstPtr<QmPartDefinition> m_part;
  QmCstPtr<QmBrepModel> m_brep;
};

}  // namespace

TEST_F(DiagnosticsTest, CleanTessellationsChangeNothing) {
  // Two triangles sharing an edge, and the same two the other way round:
  // every edge used twice.
  UseTriangles({{0, 3, 6}, {6, 3, 0}});
  uint32_t counters[2] = {77, 88};
  EXPECT_EQ(m_model->FindFreeEdgesAndFiliformTriangles(counters, true), 0u);
  EXPECT_EQ(counters[0], 0u);
  EXPECT_EQ(counters[1], 0u);
  EXPECT_EQ(m_part->m_aRepresentationItems.GetCount(), 1u);
}

TEST_F(DiagnosticsTest, CountsAndMarkers) {
  // A triangle with a repeated point (filiform) and one whose edges are
  // all free, the edge between points 4 and 9 of length zero.
  UseTriangles({{0, 3, 3}, {12, 27, 6}});
  uint32_t counters[2] = {5, 5};
  EXPECT_EQ(m_model->FindFreeEdgesAndFiliformTriangles(counters, false), 403u);
  EXPECT_EQ(counters[0], 3u);
  EXPECT_EQ(counters[1], 1u);
  EXPECT_EQ(m_part->m_aRepresentationItems.GetCount(), 1u);  // no markers asked for
  // Counters start again at 0 on every call.
  EXPECT_EQ(m_model->FindFreeEdgesAndFiliformTriangles(counters, true), 403u);
  EXPECT_EQ(counters[0], 3u);
  EXPECT_EQ(counters[1], 1u);

  ASSERT_EQ(m_part->m_aRepresentationItems.GetCount(), 2u);
  auto* markers = dynamic_cast<QmSet*>(m_part->m_aRepresentationItems.GetAt(1));
  ASSERT_NE(markers, nullptr);
  EXPECT_EQ(NameOf(markers), u"Free Edges & Filiform Tris");
  ASSERT_EQ(markers->m_aItems.GetCount(), 1u);
  auto* modelSet = dynamic_cast<QmSet*>(markers->m_aItems.GetAt(0));
  ASSERT_NE(modelSet, nullptr);
  EXPECT_EQ(NameOf(modelSet), u"Bracket");
  ASSERT_EQ(modelSet->m_aItems.GetCount(), 2u);
  auto* filiform = dynamic_cast<QmSet*>(modelSet->m_aItems.GetAt(0));
  auto* edges = dynamic_cast<QmSet*>(modelSet->m_aItems.GetAt(1));
  ASSERT_NE(filiform, nullptr);
  ASSERT_NE(edges, nullptr);
  EXPECT_EQ(NameOf(filiform), u"Filiform Tris");
  ASSERT_EQ(filiform->m_aItems.GetCount(), 1u);
  EXPECT_EQ(NameOf(filiform->m_aItems.GetAt(0)), u"Filiform Tri0");
  EXPECT_EQ(NameOf(edges), u"Free edges");
  ASSERT_EQ(edges->m_aItems.GetCount(), 3u);
  EXPECT_EQ(NameOf(edges->m_aItems.GetAt(0)), u"Free Edge 0 [6-12]");
  EXPECT_EQ(NameOf(edges->m_aItems.GetAt(1)), u"Free Edge 1 [6-27]");
  auto* point = dynamic_cast<QmPoint*>(edges->m_aItems.GetAt(2));
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(NameOf(point), u"Free Edge 2 [12-12]*");
  ASSERT_NE(point->m_pCoordinates, nullptr);
  EXPECT_DOUBLE_EQ(point->m_pCoordinates[0], 4.0);
}

TEST_F(DiagnosticsTest, IndicesOutsideTheTessellationAreNotDrawn) {
  // A triangle reaching past the ten points: all three edges are free,
  // only the one between points in the tessellation is drawn.
  UseTriangles({{3, 6, 3000}});
  uint32_t counters[2];
  EXPECT_EQ(m_model->FindFreeEdgesAndFiliformTriangles(counters, true), 402u);
  EXPECT_EQ(counters[0], 3u);
  ASSERT_EQ(m_part->m_aRepresentationItems.GetCount(), 2u);
  auto* markers = dynamic_cast<QmSet*>(m_part->m_aRepresentationItems.GetAt(1));
  ASSERT_NE(markers, nullptr);
  ASSERT_EQ(markers->m_aItems.GetCount(), 1u);
  auto* modelSet = dynamic_cast<QmSet*>(markers->m_aItems.GetAt(0));
  ASSERT_NE(modelSet, nullptr);
  ASSERT_EQ(modelSet->m_aItems.GetCount(), 1u);
  auto* edges = dynamic_cast<QmSet*>(modelSet->m_aItems.GetAt(0));
  ASSERT_NE(edges, nullptr);
  ASSERT_EQ(edges->m_aItems.GetCount(), 1u);
  EXPECT_EQ(NameOf(edges->m_aItems.GetAt(0)), u"Free Edge 0 [3-6]");
}

// Without a registered search (the tessellation library registers it when
// it loads; the fixture puts the table back), the answer is "not
// available" with cleared counters.
TEST_F(DiagnosticsTest, WithoutTheSearchTheAnswerIsNotAvailable) {
  TessellationDiagnosticServices() = QmTessellationDiagnosticServices();
  uint32_t counters[2] = {1, 1};
  EXPECT_EQ(m_model->FindFreeEdgesAndFiliformTriangles(counters, true), 0xFFFFFFFFu);
  EXPECT_EQ(counters[0], 0u);
  EXPECT_EQ(counters[1], 0u);
}

// The tessellation library's own search, on the sample cube tessellation
// (six face records): the closed cube has no free edge; without its last
// face (and without the faces' closing wires) the four edges of the hole
// are free, and their markers are drawn at the cube's points.
TEST_F(DiagnosticsTest, TheRegisteredSearchFindsTheEdgesOfAnOpenCube) {
  ASSERT_NE(TessellationDiagnosticServices().findFreeEdgesAndFiliformTriangles, nullptr);
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, false, 0x2, 0xFFFF, false);
  ASSERT_TRUE(cube);
  ASSERT_EQ(cube->GetNumberOfFaces(), 6u);
  ASSERT_EQ(m_brep->SetTessellation(cube.Get()), 0u);
  uint32_t counters[2] = {9, 9};
  EXPECT_EQ(m_model->FindFreeEdgesAndFiliformTriangles(counters, true), 0u);
  EXPECT_EQ(counters[0], 0u);
  EXPECT_EQ(counters[1], 0u);
  EXPECT_EQ(m_part->m_aRepresentationItems.GetCount(), 1u);

  auto* stored = dynamic_cast<Qm3DTessData*>(const_cast<QmBaseTessData*>(m_brep->GetTessellation()));
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->GetNumberOfFaces(), 6u);
  stored->m_uiFaceRecordCount = 5;  // the last record stays owned by the array
  // The model has no solid body, so closing wires of the faces would count
  // as edges too: the faces keep their triangles only.
  for (uint32_t f = 0; f < 5; ++f) stored->m_pFaceRecords[f].m_aSizesWire.SetCapacity(0);
  EXPECT_EQ(m_model->FindFreeEdgesAndFiliformTriangles(counters, true), static_cast<uint32_t>(kQmFreeEdgesFound));
  EXPECT_EQ(counters[0], 4u);
  EXPECT_EQ(counters[1], 0u);
  EXPECT_EQ(m_part->m_aRepresentationItems.GetCount(), 2u);
}
