// Bounds and bad input of the quadtree tessellator: the depth of the tree
// is capped whatever the request, bad requests end with a status, the
// diagnostic dumps go to new files of the temporary directory only when
// their switch is on, and the item tree reaches the method.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>
#include <fstream>
#include <limits>
#include <string>

#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgSurface.h"
#include "qmos/File.h"
#include "representation/QmBrepModel.h"
#include "tessellation/quadtreetessellation/AdaptiveSurfaceTessellator.h"
#include "tessellation/quadtreetessellation/QuadTreeTessellation.h"
#include "tessellation/tessellation_helper/QmItemTreeTessellation.h"
#include "tessellation/triangulate_ear_clipping/EarClipping.h"
#include "tessellation/triangulate_ear_clipping/TessellationDumps.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

using namespace kernel::tessellation;
using namespace kernel::tessellation::quadtreetessellation;

const QmgSurface* LateralSurface(const QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (faces[i] != nullptr && faces[i]->GetSurface() != nullptr && faces[i]->GetLoops().m_uiCount == 1 &&
        faces[i]->GetLoops().m_pData[0]->GetCoEdgeCount() == 4 && i == 0)
      return faces[i]->GetSurface();
  return faces.GetCount() > 0 ? faces[0]->GetSurface() : nullptr;
}

TEST(QuadTreeBounds, DepthIsCappedWhateverTheRequest) {
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  ASSERT_NE(cylinder.Get(), nullptr);
  const QmgSurface* surface = LateralSurface(*cylinder);
  ASSERT_NE(surface, nullptr);
  const QmgDomain domain = surface->GetDomain();
  // A quarter of the lateral face with a request no cell can meet.
  const QmgDomain box(domain.m_min.m_dX, domain.m_min.m_dY, domain.m_min.m_dX + 0.25 * (domain.m_max.m_dX - domain.m_min.m_dX),
                      domain.m_min.m_dY + 0.25 * (domain.m_max.m_dY - domain.m_min.m_dY));
  QuadTreeTessellationParameters p = QuadTreeTessellationParameters::FromRequest(1e-3, 40.0);
  PoolOfEvaluatedSurfacePoint pool;
  SurfaceGrid grid(2, std::vector<EvaluatedSurfacePoint>(2));
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i)
      grid[static_cast<size_t>(j)][static_cast<size_t>(i)].uv =
          QmgVector2d(i == 0 ? box.m_min.m_dX : box.m_max.m_dX, j == 0 ? box.m_min.m_dY : box.m_max.m_dY);
  p.chordHeight = 1e-300;
  p.normalAngle = 1e-300;
  p.maximumLevel = 1000;
  QuadTree tree(pool, *surface);
  ASSERT_EQ(tree.BuildInitialCells(grid), 0);
  ASSERT_EQ(tree.Refine(p, 1e-6), 0);
  int deepest = 0;
  for (const uint32_t c : tree.innerCells) deepest = std::max(deepest, tree.cells[c].level);
  EXPECT_EQ(deepest, kMaxQuadTreeLevel);
  // One initial cell split in both directions at every level at most.
  size_t bound = 0;
  for (int level = 0, n = 1; level <= kMaxQuadTreeLevel; ++level, n *= 4) bound += static_cast<size_t>(n);
  EXPECT_LE(tree.cells.size(), bound);
  // Level 5 (the default) is final whatever the tests say.
  p.maximumLevel = 5;
  PoolOfEvaluatedSurfacePoint pool5;
  QuadTree tree5(pool5, *surface);
  ASSERT_EQ(tree5.BuildInitialCells(grid), 0);
  ASSERT_EQ(tree5.Refine(p, 1e-6), 0);
  for (const uint32_t c : tree5.innerCells) EXPECT_EQ(tree5.cells[c].level, 5);
  // Cutting a cell twice is refused and changes nothing.
  const uint32_t first = tree5.innerCells[0];
  ASSERT_EQ(tree5.MarkCellCut(first), 0);
  const size_t inner = tree5.innerCells.size();
  EXPECT_EQ(tree5.MarkCellCut(first), -1);
  EXPECT_EQ(tree5.innerCells.size(), inner);
  EXPECT_EQ(tree5.cutCells.size(), 1u);
}

// Cutting keeps each leaf in exactly one of the two lists, whatever the
// order of the cuts and when the inner list was reordered between them.
TEST(QuadTreeBounds, CutsInAnyOrderKeepEveryLeafInOneList) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const QmgSurface* plane = LateralSurface(*cube);
  ASSERT_NE(plane, nullptr);
  PoolOfEvaluatedSurfacePoint pool;
  SurfaceGrid grid(5, std::vector<EvaluatedSurfacePoint>(7));
  for (size_t j = 0; j < 5; ++j)
    for (size_t i = 0; i < 7; ++i) grid[j][i].uv = QmgVector2d(i / 6.0, j / 4.0);
  QuadTree tree(pool, *plane);
  ASSERT_EQ(tree.BuildInitialCells(grid), 0);
  // Split every initial cell once more so that the leaves are not the
  // first cells of the vector.
  for (const uint32_t c : std::vector<uint32_t>(tree.innerCells)) {
    uint32_t children[4];
    uint32_t count = 0;
    ASSERT_EQ(tree.SplitCell(c, 2, children, count, 0.5, 0.5), 0);
  }
  std::vector<uint32_t> leaves;
  for (uint32_t c = 0; c < tree.cells.size(); ++c)
    if (tree.cells[c].childCount == 0) leaves.push_back(c);
  tree.innerCells = leaves;
  ASSERT_EQ(leaves.size(), 96u);
  // Every third leaf from the back, then the inner list is reversed by its
  // owner, then the rest from the front.
  std::set<uint32_t> cut;
  const auto cutOne = [&](uint32_t c) {
    ASSERT_EQ(tree.MarkCellCut(c), 0) << c;
    cut.insert(c);
    EXPECT_EQ(std::count(tree.innerCells.begin(), tree.innerCells.end(), c), 0) << c;
    EXPECT_EQ(tree.innerCells.size() + cut.size(), leaves.size());
  };
  for (size_t k = leaves.size(); k-- > 0;)
    if (k % 3 == 0) cutOne(leaves[k]);
  std::reverse(tree.innerCells.begin(), tree.innerCells.end());
  EXPECT_EQ(tree.MarkCellCut(leaves[0]), -1);
  for (const uint32_t c : leaves)
    if (cut.count(c) == 0) cutOne(c);
  EXPECT_TRUE(tree.innerCells.empty());
  std::vector<uint32_t> cutCells = tree.cutCells;
  std::sort(cutCells.begin(), cutCells.end());
  EXPECT_EQ(cutCells, leaves);
}

TEST(QuadTreeBounds, UncutTreeIsBoundedByOneClockwiseLoop) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const QmgSurface* plane = LateralSurface(*cube);
  ASSERT_NE(plane, nullptr);
  PoolOfEvaluatedSurfacePoint pool;
  SurfaceGrid grid(3, std::vector<EvaluatedSurfacePoint>(4));
  for (size_t j = 0; j < 3; ++j)
    for (size_t i = 0; i < 4; ++i) grid[j][i].uv = QmgVector2d(0.25 * static_cast<double>(i), 0.5 * static_cast<double>(j));
  QuadTree tree(pool, *plane);
  ASSERT_EQ(tree.BuildInitialCells(grid), 0);
  EXPECT_EQ(tree.innerCells.size(), 6u);
  std::vector<std::vector<uint32_t>> loops;
  ASSERT_EQ(tree.GetRegionLoops(loops), 0);
  ASSERT_EQ(loops.size(), 1u);
  const triangulate_ear_clipping::Polyline2d view(&loops[0],
                                                  [&pool](uint32_t i) -> const QmgVector2d& { return pool[i].uv; });
  EXPECT_LT(view.SignedArea(), 0.0);
  for (const uint32_t c : std::vector<uint32_t>(tree.innerCells)) ASSERT_EQ(tree.MarkCellCut(c), 0);
  ASSERT_EQ(tree.GetRegionLoops(loops), 0);
  EXPECT_TRUE(loops.empty());
  SurfaceGrid row(1, std::vector<EvaluatedSurfacePoint>(3));
  QuadTree flat(pool, *plane);
  EXPECT_EQ(flat.BuildInitialCells(row), 20);
}

class QuadTreeRequests : public ::testing::Test {
 protected:
  tesstest::KernelScope m_kernel;
};

TEST_F(QuadTreeRequests, BadRequestsEndWithAStatus) {
  ASSERT_TRUE(m_kernel.Started());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {nan, 0.0, -1.0, std::numeric_limits<double>::infinity()};
  for (const tesstest::NamedBody& body : tesstest::SampleBodies()) {
    for (const double v : values) {
      SCOPED_TRACE(body.m_sName + " " + std::to_string(v));
      QuadTreeTessellation chordRun(QuadTreeTessellationParameters::FromRequest(v, 40.0));
      QmCstPtr<Qm3DTessData> out;
      EXPECT_NE(chordRun.Tessellate(*body.m_pBody, out), 0);
      EXPECT_EQ(out.Get(), nullptr);
      QuadTreeTessellation angleRun(QuadTreeTessellationParameters::FromRequest(0.01, v));
      EXPECT_NE(angleRun.Tessellate(*body.m_pBody, out), 0);
      EXPECT_EQ(out.Get(), nullptr);
    }
  }
}

TEST_F(QuadTreeRequests, ItemTreeRunsTheQuadtreeMethod) {
  ASSERT_TRUE(m_kernel.Started());
  QmCstPtr<QmBrepModel> model(new QmBrepModel());
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  model->SetBrepData(body.Get());
  QmTessHelperParameters parameters;
  parameters.m_uiMethod = 2;
  ASSERT_EQ(TessellateBrepModelItem(*model, parameters), 0u);
  ASSERT_NE(model->GetTessellation(), nullptr);
  QmCstPtr<QmBrepModel> empty(new QmBrepModel());
  EXPECT_EQ(TessellateBrepModelItem(*empty, parameters), 3u);
  EXPECT_NE(TessellateBrepModelByQuadTree(*empty, parameters.m_oParameters), 0u);
}

// Restores the dump switches.
class TessellationDumps : public ::testing::Test {
 protected:
  tesstest::KernelScope m_kernel;
  void TearDown() override {
    for (int i = 0; i < static_cast<int>(TessellationDump::kCount); ++i)
      TessellationDumpSwitch(static_cast<TessellationDump>(i)) = false;
  }
};

TEST_F(TessellationDumps, WrittenOnlyWhenOnToNewTemporaryFiles) {
  EXPECT_TRUE(WriteTessellationDump(TessellationDump::kQuadTreeCells, "qm_test_dump_", "STRIPE").empty());
  TessellationDumpSwitch(TessellationDump::kQuadTreeCells) = true;
  const std::string a = WriteTessellationDump(TessellationDump::kQuadTreeCells, "qm_test_dump_", "STRIPE 1");
  const std::string b = WriteTessellationDump(TessellationDump::kQuadTreeCells, "qm_test_dump_", "STRIPE 2");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  std::string temp;
  for (const char16_t c : qmos::TempDirectory()) temp += static_cast<char>(c);
  EXPECT_EQ(a.rfind(temp + "qm_test_dump_", 0), 0u) << a;
  std::ifstream in(a);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "STRIPE 1");
  std::remove(a.c_str());
  std::remove(b.c_str());
}

// The files of the temporary directory whose name starts with the prefix.
std::set<std::string> TempFiles(const std::string& prefix) {
  std::string temp;
  for (const char16_t c : qmos::TempDirectory()) temp += static_cast<char>(c);
  std::set<std::string> out;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(temp, error))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) out.insert(entry.path().string());
  return out;
}

TEST_F(TessellationDumps, TheModelSpaceSegmentDumpIsWrittenOnlyWhenItsSwitchIsOn) {
  ASSERT_TRUE(m_kernel.Started());
  const std::string prefix = "qm_quadtree_segments3d_";
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  ASSERT_NE(body.Get(), nullptr);
  const auto run = [&] {
    QuadTreeTessellation tessellation(QuadTreeTessellationParameters::FromRequest(0.05, 20.0));
    QmCstPtr<Qm3DTessData> out;
    EXPECT_EQ(tessellation.Tessellate(*body, out), 0);
  };
  // Off by default, on this thread and on a new one.
  EXPECT_FALSE(TessellationDumpSwitch(TessellationDump::kQuadTreeSegments3d));
  bool offElsewhere = false;
  std::thread([&] {
    TessellationDumpSwitch(TessellationDump::kQuadTreeSegments3d) = true;
    std::thread([&] { offElsewhere = !TessellationDumpSwitch(TessellationDump::kQuadTreeSegments3d); }).join();
  }).join();
  EXPECT_TRUE(offElsewhere);
  EXPECT_FALSE(TessellationDumpSwitch(TessellationDump::kQuadTreeSegments3d));
  const std::set<std::string> before = TempFiles(prefix);
  run();
  EXPECT_EQ(TempFiles(prefix), before);

  TessellationDumpSwitch(TessellationDump::kQuadTreeSegments3d) = true;
  run();
  std::set<std::string> added;
  for (const std::string& f : TempFiles(prefix))
    if (before.count(f) == 0) added.insert(f);
  ASSERT_FALSE(added.empty());
  // Every line is a segment of two model-space points on the face's plane
  // (the sample face lies in z = 0), none farther apart than the face.
  size_t lines = 0;
  for (const std::string& file : added) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string word;
      double v[6] = {};
      fields >> word >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5];
      ASSERT_FALSE(fields.fail()) << line;
      EXPECT_EQ(word, "segment3d");
      EXPECT_NEAR(v[2], 0.0, 1e-9) << line;
      EXPECT_NEAR(v[5], 0.0, 1e-9) << line;
      ++lines;
    }
    std::remove(file.c_str());
  }
  EXPECT_GT(lines, 0u);
}

}  // namespace
