// The tessellation repair driver over model files: the repairs the options
// select, in their order, their counters and report, duplicated vertices
// merged before T-junctions are mended, the tolerance scaled by the item's
// placement, and items of other kinds skipped.
#include "tools/repair/tessellation/RepairTessellation.h"

#include <gtest/gtest.h>

#include <vector>

#include "../metric/MetricTessellationTestSupport.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmCurve.h"
#include "tools/metric/tessellation/free_edges/ToolMetricFreeEdges.h"
#include "transformation/QmMatrix.h"

namespace {

using namespace QmKernelTools::Repair::Tessellation;
using QmKernel::Accessor::ReportNode;
using metrictest::Count;
using metrictest::V;
using Triangles = std::vector<std::array<uint32_t, 3>>;

class RepairDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    part = new QmPartDefinition();
    root = new QmProductOccurrence();
    root->SetPartDefinition(part.Get());
    model = new QmModelFile();
    model->AddRootOccurrence(root.Get(), true);
  }
  void TearDown() override {
    model = nullptr;
    root = nullptr;
    part = nullptr;
    StopKernel();
  }

  QmCstPtr<QmPartDefinition> part;
  QmCstPtr<QmProductOccurrence> root;
  QmCstPtr<QmModelFile> model;
};

int64_t FreeEdges(QmPolyBrepModel& item) {
  QmKernelTools::Metric::Tessellation::ToolMetricFreeEdges tool;
  EXPECT_EQ(tool.Apply(metrictest::ItemOf(&item)), 0u);
  return Count(tool.GetReport(), "Global");
}

// A T-junction whose two sides also have their own copies of B and C
// (points 5 and 6): a crack by index that only the merge closes.
QmCstPtr<Qm3DTessData> CrackedMesh() {
  return metrictest::Mesh({V(1, 1, 0), V(0, 0, 0), V(2, 0, 0), V(1, -1, 0), V(1, 0, 0), V(0, 0, 0), V(2, 0, 0)},
                          Triangles{{0, 1, 2}, {4, 5, 3}, {6, 4, 3}});
}

TEST_F(RepairDriver, DuplicatesMergedThenTJunctionsMended) {
  auto mesh = CrackedMesh();
  auto item = metrictest::PolyBrep(mesh.Get());
  QmCstPtr<QmCurve> curve(new QmCurve);
  part->AddRepresentationItem(item.Get());
  part->AddRepresentationItem(curve.Get());
  EXPECT_EQ(FreeEdges(*item), 7);

  RepairTessellationOptions options;
  EXPECT_EQ(options.GetTolerance(), 0.001);
  options.SetRepairTJunctions(true);
  options.SetRemoveDuplicatedVertices(true);
  RepairTessellation driver(options);
  ASSERT_EQ(driver.Run(*model), 0u);
  // Only the outer boundary is left: A B, C A, B X, X C.
  EXPECT_EQ(FreeEdges(*item), 4);
  EXPECT_EQ(mesh->GetNumberOfCoordinates(), 15u);

  const ReportNode report = driver.GetReport();
  EXPECT_EQ(report.GetName(), "RepairTessellation");
  ASSERT_EQ(report.GetChildren().size(), 4u);
  EXPECT_EQ(report.GetChildren()[0].GetName(), "RemoveDuplicatedVertices");
  EXPECT_EQ(report.GetChildren()[1].GetName(), "RepairTJunctions");
  EXPECT_EQ(Count(report, "NbRis"), 2);
  EXPECT_EQ(Count(report, "NbTools"), 2);
  EXPECT_EQ(Count(report, "RemoveDuplicatedVertices/TreatedRIs"), 1);  // the curve is skipped
  EXPECT_EQ(Count(report, "RemoveDuplicatedVertices/InitialVertices"), 7);
  EXPECT_EQ(Count(report, "RemoveDuplicatedVertices/RemovedVertices"), 2);
  EXPECT_EQ(Count(report, "RepairTJunctions/NumberOfTreatedRIs"), 1);
  EXPECT_EQ(metrictest::Measure(report, "RepairTJunctions/OverlappingTolerance"), 0.001);
  EXPECT_EQ(metrictest::Measure(report, "RemoveDuplicatedVertices/OverlapTolerance"), 0.001);

  // A second run counts again; nothing is left to mend.
  ASSERT_EQ(driver.Run(*model), 0u);
  EXPECT_EQ(Count(driver.GetReport(), "RepairTJunctions/NumberOfTreatedRIs"), 2);
  EXPECT_EQ(FreeEdges(*item), 4);
}

TEST_F(RepairDriver, NoRepairSelected) {
  auto mesh = CrackedMesh();
  auto item = metrictest::PolyBrep(mesh.Get());
  part->AddRepresentationItem(item.Get());
  RepairTessellation driver{RepairTessellationOptions()};
  ASSERT_EQ(driver.Run(*model), 0u);
  const ReportNode report = driver.GetReport();
  ASSERT_EQ(report.GetChildren().size(), 2u);
  EXPECT_EQ(Count(report, "NbRis"), 1);
  EXPECT_EQ(Count(report, "NbTools"), 0);
  EXPECT_EQ(FreeEdges(*item), 7);
}

// A model without usable tessellation stops the run with 200.
TEST_F(RepairDriver, AnUntessellatedItemStopsTheRun) {
  QmCstPtr<QmPolyBrepModel> bare(new QmPolyBrepModel);
  part->AddRepresentationItem(bare.Get());
  RepairTessellationOptions options;
  options.SetRepairTJunctions(true);
  RepairTessellation driver(options);
  EXPECT_EQ(driver.Run(*model), 200u);
}

TEST(Tolerance3DWithTransfo, ScaledByThePlacement) {
  QmKernel::Accessor::Adapter::Tolerance3DWithTransfo tolerance;
  tolerance.SetTolerance(0.5);
  QmExtractedItem item;
  EXPECT_DOUBLE_EQ(tolerance.GetTolerance(item), 0.5);
  item.m_mTransformation.ScaleAxes(2.0);
  EXPECT_DOUBLE_EQ(tolerance.GetTolerance(item), 1.0);
  EXPECT_DOUBLE_EQ(tolerance.GetBaseTolerance(), 0.5);
}

}  // namespace
