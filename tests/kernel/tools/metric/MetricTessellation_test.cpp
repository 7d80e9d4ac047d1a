// The tessellation metric driver over model files: the tools the options
// select, in option order, their reports under "MetricTessellation", the
// input rules every tool shares (missing, untessellated and unusable
// tessellations, items of other kinds) and the sample bodies' meshes with
// every metric on.
#include "tools/metric/tessellation/MetricTessellation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MetricTessellationTestSupport.h"
#include "QmSampleBodies.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmCurve.h"
#include "tessellation/QmProductTessellation.h"
#include "tools/metric/tessellation/ToolMetricGradation.h"
#include "tools/metric/tessellation/ToolMetricTriangleShape.h"
#include "tools/metric/tessellation/free_edges/ToolMetricFreeEdges.h"
#include "tools/metric/tessellation/self_intersection/ToolMetricSelfIntersection.h"

namespace {

using namespace QmKernelTools::Metric::Tessellation;
using QmKernel::Accessor::ReportNode;
using QmKernel::Accessor::ToolsInterface;
using metrictest::Count;
using metrictest::ItemOf;
using metrictest::Mesh;
using metrictest::PolyBrep;
using metrictest::V;

// The order is part of the test: OptionsSelectTheToolsInTheirOrder compares the report's children
// with this table index by index, so a tool moved in the driver must move here too. The same
// strings open the report paths, as in "FreeEdges/Global".
const char* const kToolNames[] = {"NumberOfTriangles", "AspectRatio",    "SkewnessTriangleRatio", "ElementQuality",
                                  "ChordHeight",       "MinCornerAngle", "MaxCornerAngle",        "FreeEdges",
                                  "Gradation",         "SelfIntersection"};

// Sets all ten flags, one per entry of kToolNames. A flag added to the options but not here would
// stay off in the tests that mean to run every metric.
MetricTessellationOptions AllOptions() {
  MetricTessellationOptions options;
  options.SetNumberOfTriangles(true);
  options.SetAspectRatio(true);
  options.SetSkewnessTriangleRatio(true);
  options.SetElementQuality(true);
  options.SetChordHeight(true);
  options.SetMinCornerAngle(true);
  options.SetMaxCornerAngle(true);
  options.SetFreeEdges(true);
  options.SetGradation(true);
  options.SetSelfIntersection(true);
  return options;
}

// Builds the chain the driver walks: a model file with one root occurrence that points to one
// part. Tests append their items to the part before calling Run, and the order of appending
// matters to the test that stops midway.
class Driver : public ::testing::Test {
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
    // The fixture object outlives TearDown, so its pointers are cleared by hand; otherwise the
    // kernel objects would be released after StopKernel.
    model = nullptr;
    root = nullptr;
    part = nullptr;
    StopKernel();
  }

  QmCstPtr<QmPartDefinition> part;
  QmCstPtr<QmProductOccurrence> root;
  QmCstPtr<QmModelFile> model;
};

// Valid point numbers are 0 to 3. Tests pick sides of the tetrahedron by listing triangles; the
// points alone carry no faces.
const std::vector<V> kTetra = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)};

TEST(MetricTessellationOptions, EachFlagIsItsOwn) {
  MetricTessellationOptions options;
  EXPECT_FALSE(options.GetNumberOfTriangles());
  EXPECT_FALSE(options.GetSelfIntersection());
  options.SetGradation(true);
  EXPECT_TRUE(options.GetGradation());
  EXPECT_FALSE(options.GetFreeEdges());
  EXPECT_FALSE(options.GetSelfIntersection());
  options.SetGradation(false);
  EXPECT_FALSE(options.GetGradation());
  // Ten one-byte flags without padding. A new flag or a wider type changes the size and fails
  // here.
  EXPECT_EQ(sizeof(MetricTessellationOptions), 10u);
}

TEST_F(Driver, OptionsSelectTheToolsInTheirOrder) {
  // Three of the four sides; {2, 0, 3} is left out. Edges 0-2, 2-3 and 0-3 are then met once and
  // the other three twice, which gives the 3 free edges expected below.
  auto mesh = Mesh(kTetra, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}});
  auto item = PolyBrep(mesh.Get());
  part->AddRepresentationItem(item.Get());

  // Braces are needed: with parentheses this line would declare a function instead of a driver.
  MetricTessellation none{MetricTessellationOptions()};
  EXPECT_EQ(none.Run(*model), 0u);
  const ReportNode empty = none.GetReport();
  EXPECT_EQ(empty.GetName(), "MetricTessellation");
  EXPECT_TRUE(empty.GetChildren().empty());

  MetricTessellationOptions options = AllOptions();
  MetricTessellation all(options);
  options.SetFreeEdges(false);  // a built driver keeps its own copy
  ASSERT_EQ(all.Run(*model), 0u);
  const ReportNode report = all.GetReport();
  ASSERT_EQ(report.GetChildren().size(), 10u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(report.GetChildren()[i].GetName(), kToolNames[i]);
  EXPECT_EQ(Count(report, "NumberOfTriangles/Global"), 3);
  EXPECT_EQ(Count(report, "FreeEdges/Global"), 3);
  EXPECT_EQ(Count(report, "SelfIntersection/Global"), 0);
  EXPECT_EQ(Count(report, "ChordHeight/Nb_errors"), 3);  // no face known
  // A second run adds to the accumulating tools.
  ASSERT_EQ(all.Run(*model), 0u);
  // The triangle count sums over runs, 3 + 3 = 6, while the free edge total restarts with each
  // item and so stays at 3.
  EXPECT_EQ(Count(all.GetReport(), "NumberOfTriangles/Global"), 6);
  EXPECT_EQ(Count(all.GetReport(), "FreeEdges/Global"), 3);
}

// An untessellated B-rep model stops the run with 200; what the tools
// gathered on the items before it stays in the report.
TEST_F(Driver, AnUntessellatedModelStopsTheRun) {
  auto mesh = Mesh(kTetra, {{0, 2, 1}});
  auto tessellated = PolyBrep(mesh.Get());
  QmBrepModel* made = nullptr;
  ASSERT_EQ(QmBrepModel::Create(CreateSampleUnitCube(), 0, made), 0u);
  QmCstPtr<QmBrepModel> bare(made);
  // The tessellated item goes first so that its single triangle is already counted when the second
  // item stops the run; in the reverse order there would be nothing to find in the report.
  part->AddRepresentationItem(tessellated.Get());
  part->AddRepresentationItem(bare.Get());
  MetricTessellationOptions options;
  options.SetNumberOfTriangles(true);
  MetricTessellation driver(options);
  EXPECT_EQ(driver.Run(*model), 200u);
  EXPECT_EQ(Count(driver.GetReport(), "NumberOfTriangles/Global"), 1);
}

// Bad input: a status for every tool, never a crash; items of other kinds
// are skipped.
TEST_F(Driver, InputRulesOfEveryTool) {
  // The status is the first nonzero result of PreApply and Apply, or 0 when both accept the item.
  // The item pointer keeps its model alive after the temporary that PolyBrep returns is gone.
  struct Case {
    const char* name;
    QmCstPtr<QmRepresentationItem> item;
    uint32_t status;
  };
  auto outOfRange = Mesh(kTetra, {{0, 1, 2}});
  // Mesh stores two entries per corner, the normal's offset and then 3 times the point number, so
  // {0, 1, 2} becomes 0 0 0 3 0 6. Entry 3 is the second corner's point; four points fill offsets
  // 0 to 11, which makes 12 the first one outside.
  outOfRange->m_aTriangulatedIndexes.GetData()[3] = 3 * 4;  // past the four points
  auto hugeIndex = Mesh(kTetra, {{0, 1, 2}});
  // Entry 5 is the third corner's point. Adding 2 to reach its z coordinate wraps to 0 in 32 bits,
  // so a bounds check made on that sum would let the index through.
  hugeIndex->m_aTriangulatedIndexes.GetData()[5] = 0xFFFFFFFEu;
  std::vector<V> withNaN = kTetra;
  // Point 2 has to be a corner of the triangle below for the NaN to be read through it; the float
  // conversion in Mesh keeps it a NaN.
  withNaN[2].m_dY = std::numeric_limits<double>::quiet_NaN();
  auto notANumber = Mesh(withNaN, {{0, 1, 2}});
  // The vector type is spelled out because empty braces would fit both overloads of Mesh.
  auto noFaces = Mesh(kTetra, std::vector<metrictest::Face>{});
  QmBrepModel* made = nullptr;
  ASSERT_EQ(QmBrepModel::Create(CreateSampleUnitCube(), 0, made), 0u);
  QmCstPtr<QmBrepModel> bare(made);
  const Case cases[] = {
      {"no item", nullptr, 200},
      {"a curve", QmCstPtr<QmRepresentationItem>(new QmCurve), 0},
      {"never tessellated", bare.Get(), 200},
      {"index past the points", PolyBrep(outOfRange.Get()).Get(), 200},
      {"index near the largest value", PolyBrep(hugeIndex.Get()).Get(), 200},
      {"point with NaN", PolyBrep(notANumber.Get()).Get(), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New tools for each case, so nothing gathered from one bad item can affect the next.
    std::vector<std::unique_ptr<ToolsInterface>> tools;
    tools.push_back(std::make_unique<ToolMetricNumberOfTriangles>());
    tools.push_back(std::make_unique<ToolMetricGradation>());
    tools.push_back(std::make_unique<ToolMetricFreeEdges>());
    tools.push_back(std::make_unique<ToolMetricSelfIntersection>());
    for (const auto& tool : tools) {
      SCOPED_TRACE(tool->GetName());
      const QmExtractedItem item = ItemOf(const_cast<QmRepresentationItem*>(c.item.Get()));
      uint32_t status = tool->PreApply(item);
      // Either step may refuse the item, and Apply is not called after a refusal. PostApply is
      // still called and has to return 0 even then.
      if (status == 0) status = tool->Apply(item);
      EXPECT_EQ(status, c.status);
      EXPECT_EQ(tool->PostApply(item), 0u);
    }
  }
  // A tessellation without faces: nothing to count, no tree to build.
  auto empty = PolyBrep(noFaces.Get());
  ToolMetricFreeEdges freeEdges;
  EXPECT_EQ(freeEdges.Apply(ItemOf(empty.Get())), 0u);
  EXPECT_EQ(Count(freeEdges.GetReport(), "Global"), 0);
  ToolMetricSelfIntersection crossings;
  // Without triangles there is no tree, and the tool reports that with a status of its own,
  // distinct from the 200 for unusable input. Free edges accept the same mesh and count 0.
  EXPECT_EQ(crossings.Apply(ItemOf(empty.Get())), 0xFFFFFFFFu);
}

// Every metric on the tessellated sample bodies: closed meshes without
// free edges or self-intersections, no failing triangle, measures in
// their ranges.
TEST_F(Driver, SampleBodiesWithEveryMetric) {
  std::vector<QmCstPtr<QmBrepModel>> models;
  uint64_t triangles = 0;
  for (QmBrepData* (*create)() : {&CreateSampleUnitCube, &CreateSampleCylinder, &CreateSampleSphere, &CreateSampleTorus}) {
    models.push_back(metrictest::TessellatedModel(create(), kQmLegacyManifoldSolidBrep));
    part->AddRepresentationItem(models.back().Get());
    auto* mesh = dynamic_cast<Qm3DTessData*>(models.back()->GetTessellation());
    ASSERT_NE(mesh, nullptr);
    // The expected count is summed from the meshes themselves, so a change in the tessellator's
    // density does not break the test.
    for (uint32_t f = 0; f < mesh->GetNumberOfFaces(); ++f) triangles += mesh->GetFaceTessData(f)->GetTriangleCount();
  }
  MetricTessellation driver(AllOptions());
  ASSERT_EQ(driver.Run(*model), 0u);
  const ReportNode report = driver.GetReport();
  EXPECT_EQ(static_cast<uint64_t>(Count(report, "NumberOfTriangles/Global")), triangles);
  EXPECT_EQ(Count(report, "FreeEdges/Global"), 0);
  EXPECT_EQ(Count(report, "SelfIntersection/Global"), 0);
  // These four measures are ratios in (0, 1]. A minimum of 0 would mean a degenerate triangle; the
  // 1e-9 leaves room for rounding at the upper end.
  for (const char* tool : {"AspectRatio", "SkewnessTriangleRatio", "ElementQuality", "Gradation"}) {
    SCOPED_TRACE(tool);
    EXPECT_EQ(Count(report, std::string(tool) + "/Nb_errors"), 0);
    EXPECT_GT(metrictest::Measure(report, std::string(tool) + "/Global/Min"), 0.0);
    EXPECT_LE(metrictest::Measure(report, std::string(tool) + "/Global/Max"), 1.0 + 1e-9);
  }
  EXPECT_EQ(Count(report, "ChordHeight/Nb_errors"), 0);
  // Chord height is a length, not a ratio, and can be 0 on the cube's flat faces, so only its
  // maximum is bounded.
  EXPECT_LT(metrictest::Measure(report, "ChordHeight/Global/Max"), 0.1);
  EXPECT_GT(metrictest::Measure(report, "MinCornerAngle/Global/Min"), 0.0);
  // Angles are in radians: a triangle with area has every corner strictly between 0 and pi, so
  // both bounds are strict.
  EXPECT_LT(metrictest::Measure(report, "MaxCornerAngle/Global/Max"), 3.14159265358979323846);
}

}  // namespace
