// The per-triangle metric tools: the shape measures and corner angles of
// hand-made triangles with known answers, the gradation against the areas
// of the edge neighbours, and the chord height of the sample bodies'
// meshes against the closed-form distance to their surfaces.
#include "tools/metric/tessellation/ToolTriangles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "MetricTessellationTestSupport.h"
#include "QmSampleBodies.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/QmTessDataIterator.h"
#include "tools/metric/tessellation/ToolMetricCornerAngle.h"
#include "tools/metric/tessellation/ToolMetricGradation.h"
#include "tools/metric/tessellation/ToolMetricTriangleShape.h"
#include "tools/metric/tessellation/chord_height/ToolMetricChordHeight.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

using namespace QmKernelTools::Metric::Tessellation;
using QmKernel::Accessor::ReportNode;
using QmKernel::Accessor::ToolsInterface;
using metrictest::Count;
using metrictest::ItemOf;
using metrictest::Measure;
using metrictest::Mesh;
using metrictest::PolyBrep;
using metrictest::V;

constexpr double kPi = 3.14159265358979323846;

class TriangleMetrics : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

TEST(TriangleMeasures, KnownTriangles) {
  struct Case {
    const char* name;
    V p[3];
    double aspect, skewness, quality;
    bool anglesFail;
    double minAngle, maxAngle;
  };
  const double h = std::sqrt(3.0) / 2;
  const Case cases[] = {
      {"equilateral", {V(0, 0, 0), V(1, 0, 0), V(0.5, h, 0)}, 1, 1, 1, false, kPi / 3, kPi / 3},
      {"right isosceles", {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}, 1 / std::sqrt(2.0), std::sqrt(0.5), h, false, kPi / 4,
       kPi / 2},
      {"two coincident corners", {V(0, 0, 0), V(0, 0, 0), V(0, 2, 0)}, 0, 0, 0, false, 0, kPi / 2},
      {"three coincident corners", {V(1, 1, 1), V(1, 1, 1), V(1, 1, 1)}, 0, 0, 0, true, 0, 0},
      {"collinear", {V(0, 0, 0), V(1, 0, 0), V(3, 0, 0)}, 1.0 / 3, 0, 0, false, 0, kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(ComputeTriangleAspectRatio(c.p), c.aspect, 1e-12);
    EXPECT_NEAR(ComputeTriangleSkewnessRatio(c.p), c.skewness, 1e-12);
    EXPECT_NEAR(ComputeTriangleElementQuality(c.p), c.quality, 1e-12);
    double angles[3] = {-1, -1, -1};
    const uint32_t status = ComputeTriangleCornerAngles(c.p, angles);
    if (c.anglesFail) {
      EXPECT_EQ(status, 0xFFFFFFFFu);
      continue;
    }
    ASSERT_EQ(status, 0u);
    EXPECT_NEAR(std::min({angles[0], angles[1], angles[2]}), c.minAngle, 1e-7);
    EXPECT_NEAR(std::max({angles[0], angles[1], angles[2]}), c.maxAngle, 1e-7);
    EXPECT_NEAR(angles[0] + angles[1] + angles[2], kPi, 1e-7);
  }
}

// Three triangles on a poly-B-rep model (no face known): an equilateral
// one, a right isosceles one and one with three coincident corners.
TEST_F(TriangleMetrics, ToolsFileEveryTriangleUnderGlobalOnly) {
  const double h = std::sqrt(3.0) / 2;
  auto mesh = Mesh({V(0, 0, 0), V(1, 0, 0), V(0.5, h, 0), V(0, 1, 0), V(5, 5, 5)}, {{0, 1, 2}, {0, 1, 3}, {4, 4, 4}});
  auto model = PolyBrep(mesh.Get());
  const QmExtractedItem item = ItemOf(model.Get());

  ToolMetricNumberOfTriangles count;
  ToolMetricAspectRatio aspect;
  ToolMetricMinCornerAngle minimum;
  ToolMetricMaxCornerAngle maximum;
  for (ToolsInterface* tool : std::initializer_list<ToolsInterface*>{&count, &aspect, &minimum, &maximum}) {
    ASSERT_EQ(tool->PreApply(item), 0u);
    ASSERT_EQ(tool->Apply(item), 0u);
    ASSERT_EQ(tool->PostApply(item), 0u);
  }
  const ReportNode counted = count.GetReport();
  ASSERT_EQ(counted.GetChildren().size(), 1u);
  EXPECT_EQ(Count(counted, "Global"), 3);

  const ReportNode ratios = aspect.GetReport();
  ASSERT_EQ(ratios.GetChildren().size(), 2u);
  EXPECT_EQ(Count(ratios, "Nb_errors"), 0);
  EXPECT_DOUBLE_EQ(Measure(ratios, "Global/Min"), 0.0);
  EXPECT_NEAR(Measure(ratios, "Global/Max"), 1.0, 1e-6);
  EXPECT_NEAR(Measure(ratios, "Global/Average"), (1 + 1 / std::sqrt(2.0)) / 3, 1e-6);

  // The coincident corners fail both angle tools and only count as errors.
  const ReportNode smallest = minimum.GetReport();
  EXPECT_EQ(Count(smallest, "Nb_errors"), 1);
  EXPECT_NEAR(Measure(smallest, "Global/Min"), kPi / 4, 1e-6);
  EXPECT_NEAR(Measure(smallest, "Global/Max"), kPi / 3, 1e-6);
  const ReportNode largest = maximum.GetReport();
  EXPECT_EQ(Count(largest, "Nb_errors"), 1);
  EXPECT_NEAR(Measure(largest, "Global/Max"), kPi / 2, 1e-6);

  // A second item adds to the statistics.
  ASSERT_EQ(count.Apply(item), 0u);
  EXPECT_EQ(Count(count.GetReport(), "Global"), 6);
}

// Gradation: the smallest area ratio with the edge neighbours.
TEST_F(TriangleMetrics, GradationComparesEachTriangleWithItsEdgeNeighbours) {
  struct Case {
    const char* name;
    std::vector<V> points;
    std::vector<metrictest::Face> faces;
    int64_t errors;
    double min, max, average;
  };
  const std::vector<V> fan = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(-1, 0, 0), V(0, -1, 0)};
  // Areas 1 (0 1 2) and 4 (1 0 3): the second triangle is four times larger.
  const std::vector<V> pair = {V(0, 0, 0), V(2, 0, 0), V(0, 1, 0), V(1, -4, 0)};
  const Case cases[] = {
      {"isolated triangle", fan, {{{{0, 1, 2}}, {}}}, 0, 1, 1, 1},
      {"areas 1 and 4 across an edge", pair, {{{{0, 1, 2}, {1, 0, 3}}, {}}}, 0, 0.25, 0.25, 0.25},
      {"fan of equal areas", fan, {{{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}}, {}}}, 0, 1, 1, 1},
      // Shared vertex indices across faces make neighbours.
      {"neighbours across faces", pair, {{{{0, 1, 2}}, {}}, {{{1, 0, 3}}, {}}}, 0, 0.25, 0.25, 0.25},
      // A collinear triangle fails alone; its neighbour gets 0 from it.
      {"collinear neighbour", {V(0, 0, 0), V(2, 0, 0), V(0, 1, 0), V(1, 0, 0)}, {{{{0, 1, 2}, {1, 0, 3}}, {}}}, 1, 0,
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = Mesh(c.points, c.faces);
    auto model = PolyBrep(mesh.Get());
    const QmExtractedItem item = ItemOf(model.Get());
    ToolMetricGradation tool;
    ASSERT_EQ(tool.PreApply(item), 0u);
    EXPECT_FALSE(tool.GetNeighbourData().m_aTriangles.empty());
    ASSERT_EQ(tool.Apply(item), 0u);
    ASSERT_EQ(tool.PostApply(item), 0u);
    EXPECT_TRUE(tool.GetNeighbourData().m_aTriangles.empty());
    const ReportNode report = tool.GetReport();
    EXPECT_EQ(Count(report, "Nb_errors"), c.errors);
    EXPECT_NEAR(Measure(report, "Global/Min"), c.min, 1e-6);
    EXPECT_NEAR(Measure(report, "Global/Max"), c.max, 1e-6);
    EXPECT_NEAR(Measure(report, "Global/Average"), c.average, 1e-6);
  }
  // Separate vertex indices along the same edge: no neighbour.
  auto mesh = Mesh({V(0, 0, 0), V(2, 0, 0), V(0, 1, 0), V(1, -4, 0), V(0, 0, 0), V(2, 0, 0)}, {{0, 1, 2}, {5, 4, 3}});
  auto model = PolyBrep(mesh.Get());
  ToolMetricGradation tool;
  ASSERT_EQ(tool.PreApply(ItemOf(model.Get())), 0u);
  ASSERT_EQ(tool.Apply(ItemOf(model.Get())), 0u);
  EXPECT_NEAR(Measure(tool.GetReport(), "Global/Min"), 1.0, 1e-12);
}

// The sample bodies' meshes: per triangle the distance from its centroid
// to the exact surface, in closed form: 0 on planes, |1 - r| on the unit
// cylinder about z (r the distance to the axis) and |1 - |G|| on the unit
// sphere about the origin.
TEST_F(TriangleMetrics, ChordHeightOfTheSampleBodiesMatchesTheClosedForm) {
  struct Case {
    const char* name;
    QmBrepData* (*create)();
  };
  const Case cases[] = {{"cylinder", &CreateSampleCylinder}, {"sphere", &CreateSampleSphere}, {"cube", &CreateSampleUnitCube}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> model = metrictest::TessellatedModel(c.create(), kQmLegacyManifoldSolidBrep);
    auto* mesh = dynamic_cast<Qm3DTessData*>(model->GetTessellation());
    ASSERT_NE(mesh, nullptr);
    QmTArray<QmFace*> faces;
    ASSERT_EQ(model->GetBrepData()->GetFaces(faces, nullptr), 0u);
    ASSERT_EQ(faces.GetCount(), mesh->GetNumberOfFaces());

    // The expected statistics per surface class.
    std::map<std::string, std::array<double, 3>> expected;  // min, max, sum
    std::map<std::string, uint64_t> counts;
    const float* xyz = mesh->GetCoordinates().GetData();
    for (uint32_t f = 0; f < mesh->GetNumberOfFaces(); ++f) {
      const Kernel::Topology::IFace& face = *faces.GetData()[f];
      const std::string key = face.GetSurface()->GetClassName();
      const uint32_t kind = face.GetSurface()->GetType();
      QmTessDataIteratorTriangleNormal it(*mesh->GetFaceTessData(f), *mesh);
      uint32_t v[6];
      while (it.NextIndices(v) == 0) {
        V g(0, 0, 0);
        for (int k = 0; k < 3; ++k) g = g + V(xyz[v[2 * k]], xyz[v[2 * k] + 1], xyz[v[2 * k] + 2]) * (1.0 / 3);
        double d = 0;
        if (kind == 15034) d = std::fabs(1 - std::hypot(g.m_dX, g.m_dY));
        if (kind == 15036) d = std::fabs(1 - std::sqrt(g.SquaredLength()));
        auto [at, added] = expected.try_emplace(key, std::array<double, 3>{d, d, 0});
        at->second[0] = std::min(at->second[0], d);
        at->second[1] = std::max(at->second[1], d);
        at->second[2] += d;
        ++counts[key];
      }
    }
    ToolMetricChordHeight tool;
    ASSERT_EQ(tool.Apply(ItemOf(model.Get())), 0u);
    const ReportNode report = tool.GetReport();
    EXPECT_EQ(Count(report, "Nb_errors"), 0);
    ASSERT_EQ(report.GetChildren().size(), expected.size() + 2);
    uint64_t total = 0;
    for (const auto& [key, values] : expected) {
      SCOPED_TRACE(key);
      EXPECT_NEAR(Measure(report, key + "/Min"), values[0], 1e-7);
      EXPECT_NEAR(Measure(report, key + "/Max"), values[1], 1e-7);
      EXPECT_NEAR(Measure(report, key + "/Average"), values[2] / counts[key], 1e-7);
      total += counts[key];
    }
    EXPECT_GT(total, 0u);
    // The vertices of the last surface are cached.
    EXPECT_FALSE(tool.GetCache().m_mEntries.empty());
  }
}

// Triangles without a known face cannot be measured against a surface.
TEST_F(TriangleMetrics, ChordHeightNeedsTheFaces) {
  auto mesh = Mesh({V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}, {{0, 1, 2}, {0, 2, 1}});
  auto poly = PolyBrep(mesh.Get());
  ToolMetricChordHeight tool;
  ASSERT_EQ(tool.Apply(ItemOf(poly.Get())), 0u);
  // A B-rep model whose face count differs from its face tessellations.
  QmBrepModel* made = nullptr;
  ASSERT_EQ(QmBrepModel::Create(CreateSampleUnitCube(), 0, made), 0u);
  QmCstPtr<QmBrepModel> model(made);
  ASSERT_EQ(model->SetTessellation(mesh.Get()), 0u);
  ASSERT_EQ(tool.Apply(ItemOf(model.Get())), 0u);
  const ReportNode report = tool.GetReport();
  EXPECT_EQ(Count(report, "Nb_errors"), 4);
  EXPECT_EQ(report.GetChildren().size(), 1u);
}

}  // namespace
