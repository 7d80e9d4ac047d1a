// Free edges: closed and open hand-made meshes, boundary wires of sheets,
// per-surface-class counts on B-rep models, and the meshes of the sample
// bodies (closed solids, an open shell).
#include "tools/metric/tessellation/free_edges/ToolMetricFreeEdges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MetricTessellationTestSupport.h"
#include "QmSampleBodies.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmProductTessellation.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

using namespace QmKernelTools::Metric::Tessellation;
using QmKernel::Accessor::ReportNode;
using QmKernel::Accessor::ToolsInterface;
using metrictest::Count;
using metrictest::Face;
using metrictest::ItemOf;
using metrictest::Mesh;
using metrictest::PolyBrep;
using metrictest::V;

class FreeEdges : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

const std::vector<V> kTetra = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)};

TEST_F(FreeEdges, PolyBrepMeshesByIndex) {
  struct Case {
    const char* name;
    std::vector<V> points;
    std::vector<Face> faces;
    uint32_t legacyType;
    int64_t total;
  };
  const uint32_t solid = QmPolyBrepModel::kFacetedSolid, sheet = QmPolyBrepModel::kFacetedSurface;
  const std::vector<V> square = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0), V(0, 0, 0)};
  const Case cases[] = {
      {"closed tetrahedron", kTetra, {{{{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}}, {}}}, solid, 0},
      {"tetrahedron without a side", kTetra, {{{{0, 2, 1}, {0, 1, 3}, {1, 2, 3}}, {}}}, solid, 3},
      // The same edge by position but not by index: both sides are free.
      {"crack", square, {{{{0, 1, 2}, {4, 2, 3}}, {}}}, solid, 6},
      {"single triangle", kTetra, {{{{0, 1, 2}}, {}}}, solid, 3},
      // A sheet's boundary wire (closed by repeating its first point) pairs
      // with the triangle edges along it.
      {"sheet with its boundary wire", kTetra, {{{{0, 1, 2}}, {{0, 1, 2, 0}}}}, sheet, 0},
      // The wire of a solid does not count; a wire segment without a
      // triangle is free itself.
      {"solid ignores its wires", kTetra, {{{{0, 1, 2}}, {{0, 1, 2, 0}}}}, solid, 3},
      {"wire segment without triangle", kTetra, {{{{0, 1, 2}}, {{0, 1, 2, 0, 3}}}}, sheet, 1},
      // An edge used three times is not free either: only the first
  // triangle's other two edges are.
      {"edge of three triangles", kTetra, {{{{0, 1, 2}, {1, 0, 3}, {0, 1, 3}}, {}}}, solid, 2},
      {"no triangle", kTetra, {{{}, {}}}, solid, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = Mesh(c.points, c.faces);
    auto model = PolyBrep(mesh.Get(), c.legacyType);
    ToolMetricFreeEdges tool;
    ASSERT_EQ(tool.Apply(ItemOf(model.Get())), 0u);
    const ReportNode report = tool.GetReport();
    EXPECT_EQ(Count(report, "Global"), c.total);
    EXPECT_EQ(report.GetChildren().size(), 1u);  // no face names on poly-B-rep models
  }
}

TEST_F(FreeEdges, AWireReachingPastItsIndicesIsRefused) {
  auto mesh = Mesh(kTetra, {Face{{{0, 1, 2}}, {{0, 1, 2}}}});
  mesh->GetFaceTessData(0)->m_aSizesWire.GetData()[0] = 9;
  auto model = PolyBrep(mesh.Get(), QmPolyBrepModel::kFacetedSurface);
  ToolMetricFreeEdges tool;
  EXPECT_EQ(tool.Apply(ItemOf(model.Get())), 200u);
}

// A single triangle on the first face of the unit cube: three free edges
// under that face's surface class; the total is that of the last item,
// the class counts add up.
TEST_F(FreeEdges, BrepModelsCountPerSurfaceClass) {
  QmBrepModel* made = nullptr;
  ASSERT_EQ(QmBrepModel::Create(CreateSampleUnitCube(), kQmLegacyManifoldSolidBrep, made), 0u);
  QmCstPtr<QmBrepModel> model(made);
  QmTArray<QmFace*> faces;
  ASSERT_EQ(model->GetBrepData()->GetFaces(faces, nullptr), 0u);
  ASSERT_EQ(faces.GetCount(), 6u);
  const Kernel::Topology::IFace& first = *faces.GetData()[0];
  const std::string name = first.GetSurface()->GetClassName();
  std::vector<Face> records(6);
  records[0].triangles = {{0, 1, 2}};
  auto mesh = Mesh(kTetra, records);
  ASSERT_EQ(model->SetTessellation(mesh.Get()), 0u);
  ToolMetricFreeEdges tool;
  ASSERT_EQ(tool.Apply(ItemOf(model.Get())), 0u);
  EXPECT_EQ(Count(tool.GetReport(), "Global"), 3);
  EXPECT_EQ(Count(tool.GetReport(), name), 3);
  // A second item, closed: the total shows it alone, the class count keeps
  // the first item's edges.
  records[0].triangles = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
  auto second = Mesh(kTetra, records);
  ASSERT_EQ(model->SetTessellation(second.Get()), 0u);
  ASSERT_EQ(tool.Apply(ItemOf(model.Get())), 0u);
  EXPECT_EQ(Count(tool.GetReport(), "Global"), 0);
  EXPECT_EQ(Count(tool.GetReport(), name), 3);
  // Face count and tessellation count differ: no per-name entry.
  auto one = Mesh(kTetra, {{0, 1, 2}});
  ASSERT_EQ(model->SetTessellation(one.Get()), 0u);
  ASSERT_EQ(tool.Apply(ItemOf(model.Get())), 0u);
  EXPECT_EQ(Count(tool.GetReport(), "Global"), 3);
  EXPECT_EQ(Count(tool.GetReport(), name), 3);
  EXPECT_EQ(tool.GetReport().GetChildren().size(), 2u);
}

// The tessellator's meshes of the closed sample bodies share their vertex
// indices along the edges between faces. The open shell's boundary is free
// when it is taken for a solid; as a sheet its stored boundary wires pair
// with the boundary edges.
TEST_F(FreeEdges, SampleBodies) {
  struct Case {
    const char* name;
    QmBrepData* (*create)();
    uint32_t legacyType;
    bool closed;
  };
  const Case cases[] = {{"cube", &CreateSampleUnitCube, kQmLegacyManifoldSolidBrep, true},
                        {"cylinder", &CreateSampleCylinder, kQmLegacyManifoldSolidBrep, true},
                        {"sphere", &CreateSampleSphere, kQmLegacyManifoldSolidBrep, true},
                        {"torus", &CreateSampleTorus, kQmLegacyManifoldSolidBrep, true},
                        {"open shell as a solid", &CreateSampleOpenShell, kQmLegacyManifoldSolidBrep, false},
                        {"open shell as a sheet", &CreateSampleOpenShell, kQmLegacyShellBasedSurfaceModel, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> model = metrictest::TessellatedModel(c.create(), c.legacyType);
    ToolMetricFreeEdges tool;
    ASSERT_EQ(tool.Apply(ItemOf(model.Get())), 0u);
    const int64_t total = Count(tool.GetReport(), "Global");
    if (c.closed)
      EXPECT_EQ(total, 0);
    else
      EXPECT_GT(total, 0);
  }
}

}  // namespace

namespace {

// Keeps the vertex pairs met once, in the order of the pairs, whatever the
// size of a vertex's fan and however far the numbers reach beyond the
// records' count.
TEST(FreeEdgeRecords, PairsMetOnceAreKeptInOrder) {
  using QmKernelTools::Metric::Tessellation::FreeEdgeRecord;
  using QmKernelTools::Metric::Tessellation::ToolMetricFreeEdges;
  for (const uint32_t offset : {0u, 3000000000u}) {
    SCOPED_TRACE(offset);
    // A fan of 40 edges round vertex 7 (every other edge met twice), edges
    // between other vertices given in both directions, and one lone edge.
    std::vector<FreeEdgeRecord> records, expected;
    for (uint32_t k = 0; k < 40; ++k) {
      const uint32_t other = offset + 100 + 3 * (39 - k);
      records.push_back({offset + 7, other, k});
      if (k % 2 == 0)
        records.push_back({offset + 7, other, k + 100});
      else
        expected.push_back({offset + 7, other, k});
    }
    records.push_back({offset + 1, offset + 2, 0});
    records.push_back({offset + 1, offset + 2, 1});
    records.push_back({offset + 0, offset + 50, 2});
    expected.push_back({offset + 0, offset + 50, 2});
    std::sort(expected.begin(), expected.end(), [](const FreeEdgeRecord& a, const FreeEdgeRecord& b) {
      return a.m_uiSmaller != b.m_uiSmaller ? a.m_uiSmaller < b.m_uiSmaller : a.m_uiLarger < b.m_uiLarger;
    });
    ToolMetricFreeEdges::KeepUnpairedEdges(records);
    ASSERT_EQ(records.size(), expected.size());
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].m_uiSmaller, expected[i].m_uiSmaller) << i;
      EXPECT_EQ(records[i].m_uiLarger, expected[i].m_uiLarger) << i;
      EXPECT_EQ(records[i].m_uiFace, expected[i].m_uiFace) << i;
    }
  }
}

}  // namespace
