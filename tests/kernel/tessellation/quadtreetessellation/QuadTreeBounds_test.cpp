// Bounds and bad input of the quadtree tessellator: the depth of the tree
// is capped whatever the request, bad requests end with a status, the
// diagnostic dumps go to new files of the temporary directory only when
// their switch is on, and the item tree reaches the method.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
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
#include "tessellation/quadtreetessellation/FaceTessellator.h"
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

// A four-way split takes a surface point evaluated already for its
// children's shared corner only where that point's UV is the corner's;
// anywhere else it evaluates the corner itself.
TEST(QuadTreeBounds, AFourWaySplitTakesAKnownCentreOnlyAtItsPlace) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const QmgSurface* plane = LateralSurface(*cube);
  ASSERT_NE(plane, nullptr);
  struct Case {
    const char* name;
    double shift;  // of the known point's u from the shared corner's
    bool taken;
  };
  const Case cases[] = {{"at the shared corner", 0.0, true}, {"a step beside it", 1e-3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PoolOfEvaluatedSurfacePoint pool;
    SurfaceGrid grid(2, std::vector<EvaluatedSurfacePoint>(2));
    for (size_t j = 0; j < 2; ++j)
      for (size_t i = 0; i < 2; ++i) grid[j][i].uv = QmgVector2d(0.25 + 0.5 * i, 0.25 + 0.5 * j);
    QuadTree tree(pool, *plane);
    ASSERT_EQ(tree.BuildInitialCells(grid), 0);
    ASSERT_EQ(tree.innerCells.size(), 1u);
    const uint32_t cell = tree.innerCells[0];
    const QmgVector2d corner = QuadCell::SplitPoint(tree.cells[cell], pool, 0.5, 0.5);
    EvaluatedSurfacePoint known;
    known.uv = QmgVector2d(corner.m_dX + c.shift, corner.m_dY);
    known.point = QmgVector3d(7.0, 7.0, 7.0);  // no point of the face: tells the record apart
    const size_t evaluations = pool.Evaluations();
    uint32_t children[4];
    uint32_t count = 0;
    ASSERT_EQ(tree.SplitCell(cell, 2, children, count, 0.5, 0.5, &known), 0);
    ASSERT_EQ(count, 4u);
    const EvaluatedSurfacePoint& shared = pool[tree.cells[children[0]].corners[QuadCell::kD]];
    EXPECT_EQ(shared.uv.m_dX, corner.m_dX);
    EXPECT_EQ(shared.uv.m_dY, corner.m_dY);
    EXPECT_EQ(shared.point.m_dX == 7.0, c.taken);
    // The four side middles, and the shared corner unless taken.
    EXPECT_EQ(pool.Evaluations() - evaluations, c.taken ? 4u : 5u);
  }
}

// The initial cells' corners come from the grid's own evaluations only
// when the grid says it holds them; otherwise the corners are evaluated at
// the grid's UVs (a grid of UVs alone gives the surface's points).
TEST(QuadTreeBounds, InitialCornersTakeTheGridsEvaluationsOnlyWhenGiven) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const QmgSurface* plane = LateralSurface(*cube);
  ASSERT_NE(plane, nullptr);
  for (const bool evaluated : {false, true}) {
    SCOPED_TRACE(evaluated ? "evaluated" : "UVs alone");
    PoolOfEvaluatedSurfacePoint pool;
    SurfaceGrid grid(2, std::vector<EvaluatedSurfacePoint>(3));
    for (size_t j = 0; j < 2; ++j)
      for (size_t i = 0; i < 3; ++i) {
        EvaluatedSurfacePoint& e = grid[j][i];
        e.uv = QmgVector2d(0.5 * static_cast<double>(i), static_cast<double>(j));
        e.point = QmgVector3d(7.0, 7.0, 7.0);  // no point of the face: tells the record apart
      }
    QuadTree tree(pool, *plane);
    ASSERT_EQ(tree.BuildInitialCells(grid, evaluated), 0);
    EXPECT_EQ(tree.innerCells.size(), 2u);
    ASSERT_EQ(pool.Size(), 6u);
    EXPECT_EQ(pool.Evaluations(), evaluated ? 0u : 6u);
    for (uint32_t k = 0; k < 6; ++k) {
      QmgVector3d on;
      ASSERT_EQ(plane->EvaluatePoint(pool[k].uv, &on), 0u);
      EXPECT_EQ(pool[k].point.m_dX == 7.0, evaluated);
      if (!evaluated) {
        EXPECT_LT((pool[k].point - on).SquaredLength(), 1e-24);
      }
    }
  }
}

// A cell the discard test keeps clear of the loops is split without the
// test being asked again for its children; one merely kept asks it for
// every cell; a discarded cell is not split. The trees are the same
// wherever the cells are kept.
TEST(QuadTreeBounds, CellsKeptClearOfTheLoopsAreNotAskedAgain) {
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  ASSERT_NE(cylinder.Get(), nullptr);
  const QmgSurface* surface = LateralSurface(*cylinder);
  ASSERT_NE(surface, nullptr);
  const QmgDomain domain = surface->GetDomain();
  struct Case {
    const char* name;
    int answer;
    bool askedOnce;  // for the initial cell only
  };
  const Case cases[] = {{"kept clear", kCellKeptClear, true}, {"kept", 0, false}, {"discarded", 1, true}};
  size_t keptCells = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PoolOfEvaluatedSurfacePoint pool;
    SurfaceGrid grid(2, std::vector<EvaluatedSurfacePoint>(2));
    for (size_t j = 0; j < 2; ++j)
      for (size_t i = 0; i < 2; ++i)
        grid[j][i].uv = QmgVector2d(i == 0 ? domain.m_min.m_dX : 0.5 * (domain.m_min.m_dX + domain.m_max.m_dX),
                                    j == 0 ? domain.m_min.m_dY : domain.m_max.m_dY);
    QuadTree tree(pool, *surface);
    ASSERT_EQ(tree.BuildInitialCells(grid), 0);
    size_t asked = 0;
    const CellDiscardTest test = [&](const QmgDomain&) {
      ++asked;
      return c.answer;
    };
    ASSERT_EQ(tree.Refine(QuadTreeTessellationParameters::FromRequest(1e-3, 40.0), 1e-6, test), 0);
    if (c.askedOnce) {
      EXPECT_EQ(asked, 1u);
    } else {
      EXPECT_GT(asked, 1u);
    }
    if (c.answer == 1) {
      EXPECT_EQ(tree.cells.size(), 1u);
    } else {
      EXPECT_GT(tree.cells.size(), 1u);
      if (keptCells == 0) keptCells = tree.cells.size();
      EXPECT_EQ(tree.cells.size(), keptCells);
    }
  }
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

std::u16string g_firstWarningContext;
int KeepWarningContext(const char16_t* context, const char16_t*, ...) {
  if (g_firstWarningContext.empty()) g_firstWarningContext = context != nullptr ? context : u"-";
  return 0;
}

// The level-of-detail report of a request with an absolute chord far
// coarser than the model names the model.
TEST_F(QuadTreeRequests, LevelOfDetailReportNamesTheModel) {
  ASSERT_TRUE(m_kernel.Started());
  QmCstPtr<QmBrepModel> model(new QmBrepModel());
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  model->SetBrepData(body.Get());
  model->SetNameW(u"column");
  QmGraphicParameters request;
  request.m_uiFlags |= QmGraphicParameters::kAbsoluteChordFlag;
  request.m_dAbsoluteChordHeight = 1000.0;
  const TPrintFunctions saved = g_PrintFunctions;
  g_PrintFunctions.m_warning = &KeepWarningContext;
  g_firstWarningContext.clear();
  TessellateBrepModelByQuadTree(*model, request);
  g_PrintFunctions = saved;
  EXPECT_EQ(g_firstWarningContext, u"column");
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

namespace {

using kernel::tessellation::quadtreetessellation::FaceTessellator;

bool BoxHolds(const QmgDomain& box, const QmgVector2d& p, double margin) {
  return p.m_dX >= box.m_min.m_dX - margin && p.m_dX <= box.m_max.m_dX + margin && p.m_dY >= box.m_min.m_dY - margin &&
         p.m_dY <= box.m_max.m_dY + margin;
}

// A segment p-q touches the cell: its end q lies in the box grown by the
// margin, or the line through it crosses the box within the segment.
bool SegmentTouches(const QmgDomain& box, const QmgVector2d& p, const QmgVector2d& q, double margin) {
  if (BoxHolds(box, q, margin)) return true;
  double t1 = 0.0, t2 = 0.0;
  if (!box.IntersectLine(p, QmgVector2d(q.m_dX - p.m_dX, q.m_dY - p.m_dY), &t1, &t2)) return false;
  return (t1 >= 0.0 && t1 <= 1.0) || (t2 >= 0.0 && t2 <= 1.0) || t1 * t2 <= 0.0;
}

bool BoxesMeet(const QmgDomain& a, const QmgDomain& b, double margin) {
  return !(a.m_max.m_dX + margin < b.m_min.m_dX || b.m_max.m_dX + margin < a.m_min.m_dX ||
           a.m_max.m_dY + margin < b.m_min.m_dY || b.m_max.m_dY + margin < a.m_min.m_dY);
}

}  // namespace

// A face whose loops have thousands of points, over a tree of cells of two
// sizes: every leaf is cut exactly when a loop segment touches it (or
// passes within a hundredth of its shorter side), or its
// centre lies outside the outer loop or in a hole, tested pair by pair; and
// every loop vertex is tied to a point of the first cut cell (in the cut
// list) whose box holds it, the nearest of that cell's boundary points.
TEST(QuadTreeBounds, LoopsWithManyPointsCutTheCellsEveryPairTestWould) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const QmgSurface* plane = LateralSurface(*cube);
  ASSERT_NE(plane, nullptr);
  FaceTessellator face(QuadTreeTessellationParameters::FromRequest(0.01, 20.0));
  ASSERT_EQ(face.pointPool.SetTolerance(1e-7), 0);
  const size_t n = 33;
  SurfaceGrid grid(n, std::vector<EvaluatedSurfacePoint>(n));
  for (size_t j = 0; j < n; ++j)
    for (size_t i = 0; i < n; ++i) grid[j][i].uv = QmgVector2d(i / double(n - 1), j / double(n - 1));
  face.quadTree = std::make_unique<QuadTree>(face.pointPool, *plane);
  QuadTree& tree = *face.quadTree;
  ASSERT_EQ(tree.BuildInitialCells(grid), 0);
  // The left half of the cells split once more: cells of two sizes.
  for (const uint32_t c : std::vector<uint32_t>(tree.innerCells))
    if (tree.cells[c].centre.m_dX < 0.5) {
      uint32_t children[4];
      uint32_t count = 0;
      ASSERT_EQ(tree.SplitCell(c, 2, children, count, 0.5, 0.5), 0);
    }
  std::vector<uint32_t> leaves;
  for (uint32_t c = 0; c < tree.cells.size(); ++c)
    if (tree.cells[c].childCount == 0) leaves.push_back(c);
  tree.innerCells = leaves;
  // Loops: a wavy star (the outer loop), a circle and a narrow zigzag
  // (holes), each cut into polylines of 40 points like co-edges.
  struct Shape {
    double cu, cv, radius, wave, waves;
    size_t points;
    bool zigzag;
  };
  const Shape shapes[] = {{0.5, 0.5, 0.42, 0.05, 37.0, 3000, false},
                          {0.55, 0.45, 0.12, 0.0, 0.0, 1500, false},
                          {0.3, 0.62, 0.06, 0.03, 101.0, 800, true}};
  constexpr double kPi = 3.14159265358979323846;
  for (const Shape& s : shapes) {
    PolyLoop loop(face.pointPool);
    for (size_t k = 0; k < s.points; ++k) {
      const double a = 2.0 * kPi * k / s.points;
      const double r = s.zigzag ? s.radius + (k % 2 == 0 ? s.wave : -s.wave) : s.radius + s.wave * std::sin(s.waves * a);
      uint32_t index = 0;
      ASSERT_EQ(face.pointPool.AddPoint(QmgVector2d(s.cu + r * std::cos(a), s.cv + r * std::sin(a)), *plane, index, 1e-6),
                0);
      loop.loop.push_back(index);
    }
    loop.loop.push_back(loop.loop.front());
    for (size_t k = 0; k + 1 < loop.loop.size(); k += 39)
      loop.polylines.emplace_back(loop.loop.begin() + k, loop.loop.begin() + std::min(k + 40, loop.loop.size()));
    const QmgVector2d& start = face.pointPool[loop.loop.front()].uv;
    loop.box = QmgDomain(start.m_dX, start.m_dY, start.m_dX, start.m_dY);
    for (const uint32_t i : loop.loop) {
      const QmgVector2d& uv = face.pointPool[i].uv;
      loop.box = QmgDomain(std::min(loop.box.m_min.m_dX, uv.m_dX), std::min(loop.box.m_min.m_dY, uv.m_dY),
                           std::max(loop.box.m_max.m_dX, uv.m_dX), std::max(loop.box.m_max.m_dY, uv.m_dY));
    }
    face.polyLoops.push_back(std::move(loop));
  }
  const auto uvOf = [&](uint32_t i) -> const QmgVector2d& { return face.pointPool[i].uv; };
  const double margin = face.pointPool.GetTolerance();
  ASSERT_EQ(face.ClassifyCells(), 0);

  // Every leaf in one list, cut exactly when a pair test says so.
  std::set<uint32_t> cut(tree.cutCells.begin(), tree.cutCells.end());
  ASSERT_EQ(cut.size(), tree.cutCells.size());
  EXPECT_EQ(cut.size() + tree.innerCells.size(), leaves.size());
  size_t touched = 0, outside = 0, inHoles = 0;
  for (const uint32_t c : leaves) {
    const QmgDomain box = tree.cells[c].GetBox(face.pointPool);
    const double clearance =
        std::max(margin, 0.01 * std::min(box.m_max.m_dX - box.m_min.m_dX, box.m_max.m_dY - box.m_min.m_dY));
    const QmgDomain grown(box.m_min.m_dX - clearance, box.m_min.m_dY - clearance, box.m_max.m_dX + clearance,
                          box.m_max.m_dY + clearance);
    bool touches = false;
    for (const PolyLoop& loop : face.polyLoops)
      for (const std::vector<uint32_t>& polyline : loop.polylines) {
        QmgDomain pbox(uvOf(polyline[0]).m_dX, uvOf(polyline[0]).m_dY, uvOf(polyline[0]).m_dX, uvOf(polyline[0]).m_dY);
        for (const uint32_t i : polyline)
          pbox = QmgDomain(std::min(pbox.m_min.m_dX, uvOf(i).m_dX), std::min(pbox.m_min.m_dY, uvOf(i).m_dY),
                           std::max(pbox.m_max.m_dX, uvOf(i).m_dX), std::max(pbox.m_max.m_dY, uvOf(i).m_dY));
        if (!BoxesMeet(box, pbox, clearance)) continue;
        for (size_t k = 1; k < polyline.size() && !touches; ++k)
          touches = SegmentTouches(grown, uvOf(polyline[k - 1]), uvOf(polyline[k]), 0.0);
      }
    const QmgVector2d centre = tree.cells[c].centre;
    const bool out = !face.polyLoops[0].Contains(centre);
    const bool hole = face.polyLoops[1].Contains(centre) || face.polyLoops[2].Contains(centre);
    touched += touches;
    outside += !touches && out;
    inHoles += !touches && !out && hole;
    EXPECT_EQ(cut.count(c) != 0, touches || out || hole) << "cell " << c;
  }
  // The fixture reaches all three reasons and keeps inner cells.
  EXPECT_GT(touched, 100u);
  EXPECT_GT(outside, 100u);
  EXPECT_GT(inHoles, 10u);
  EXPECT_GT(tree.innerCells.size(), 100u);

  // Each loop vertex tied to the nearest boundary point of the first cut
  // cell whose box holds it.
  std::vector<EnforcedSegment> segments;
  ASSERT_EQ(face.ComputeEnforcedSegments(segments), 0);
  size_t at = 0;
  for (const PolyLoop& loop : face.polyLoops)
    for (size_t k = 0; k + 1 < loop.loop.size(); ++k) {
      const uint32_t v = loop.loop[k];
      const QuadCell* cell = nullptr;
      for (const uint32_t c : tree.cutCells)
        if (BoxHolds(tree.cells[c].GetBox(face.pointPool), uvOf(v), 1e-6)) {
          cell = &tree.cells[c];
          break;
        }
      ASSERT_NE(cell, nullptr) << "vertex " << v;
      uint32_t best = 0;
      double nearest = std::numeric_limits<double>::infinity();
      for (const uint32_t p : cell->GetBoundaryPoints(tree.boundaryLines)) {
        const double d = (face.pointPool[p].point - face.pointPool[v].point).SquaredLength();
        if (d < nearest) {
          nearest = d;
          best = p;
        }
      }
      ASSERT_LT(at, segments.size());
      EXPECT_EQ(segments[at].loopPoint, v);
      EXPECT_EQ(segments[at].cellPoint, best) << "vertex " << v;
      ++at;
    }
  EXPECT_EQ(at, segments.size());
}
