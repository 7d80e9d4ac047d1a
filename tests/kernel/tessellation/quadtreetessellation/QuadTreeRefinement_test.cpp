// The refinement of a face's quad tree: cells are split for the chord
// height, not for turns of the surface the chord height allows, a cell bent
// one way is halved that way only, cells the face keeps nothing of are left
// whole, and the initial grid sees bends away from the box's middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/quadtreetessellation/AdaptiveSurfaceTessellator.h"
#include "tessellation/quadtreetessellation/QuadTree.h"
#include "tessellation/quadtreetessellation/QuadTreeTessellation.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

using namespace kernel::tessellation::quadtreetessellation;

const QmgSurface* SurfaceOfType(const QmBrepData& body, uint32_t type) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (faces[i] != nullptr && faces[i]->GetSurface() != nullptr && faces[i]->GetSurface()->GetType() == type)
      return faces[i]->GetSurface();
  return nullptr;
}

const QmgSurface* CylinderSurface(const QmBrepData& body) {
  return SurfaceOfType(body, static_cast<uint32_t>(kQmgTypeCylinder));
}

// The sample cylinder's lateral surface and the box of a turn of it, one
// unit high.
struct Cylinder {
  QmCstPtr<QmBrepData> body{CreateSampleCylinder()};
  const QmgSurface* surface = body.Get() != nullptr ? CylinderSurface(*body) : nullptr;
  QmgDomain Turn() const {
    const QmgDomain domain = surface->GetDomain();
    return QmgDomain(domain.m_min.m_dX, 0.0, domain.m_max.m_dX, 1.0);
  }
};

// A 2 x 2 grid of the box's corners.
SurfaceGrid CornerGrid(const QmgDomain& box) {
  SurfaceGrid grid(2, std::vector<EvaluatedSurfacePoint>(2));
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i)
      grid[static_cast<size_t>(j)][static_cast<size_t>(i)].uv =
          QmgVector2d(i == 0 ? box.m_min.m_dX : box.m_max.m_dX, j == 0 ? box.m_min.m_dY : box.m_max.m_dY);
  return grid;
}

// The tree of the box's one cell, refined for the request down to the
// deepest level if need be.
struct DeepTree {
  PoolOfEvaluatedSurfacePoint pool;
  QuadTree tree;
  int32_t status = 0;
  DeepTree(const QmgSurface& surface, const QmgDomain& box, QuadTreeTessellationParameters p) : tree(pool, surface) {
    p.maximumLevel = kMaxQuadTreeLevel;
    status = tree.BuildInitialCells(CornerGrid(box));
    if (status == 0) status = tree.Refine(p, 1e-6);
  }
};

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// The largest distance of the surface at the middle of a leaf's side from
// the side's chord, over the sides along u.
double LargestSideSag(const QuadTree& tree, const PoolOfEvaluatedSurfacePoint& pool, const QmgSurface& surface) {
  double largest = 0.0;
  for (const uint32_t c : tree.innerCells) {
    const QuadCell& cell = tree.cells[c];
    for (const auto& [from, to] : {std::pair{QuadCell::kA, QuadCell::kB}, std::pair{QuadCell::kC, QuadCell::kD}}) {
      const EvaluatedSurfacePoint& a = pool[cell.corners[from]];
      const EvaluatedSurfacePoint& b = pool[cell.corners[to]];
      QmgVector3d middle;
      if (surface.EvaluatePoint(QmgVector2d(0.5 * (a.uv.m_dX + b.uv.m_dX), 0.5 * (a.uv.m_dY + b.uv.m_dY)), &middle) != 0)
        return -1.0;
      largest = std::max(largest, Distance(middle, (a.point + b.point) * 0.5));
    }
  }
  return largest;
}

// Around a cylinder of radius 1 a chord height of 0.01 allows sides turning
// by 16 degrees, 0.001 by 5. The tree meets the chord height whatever angle
// is asked; a small angle no longer splits the cells down to it (72 cells
// or more round the axis at 5 degrees) where the chord height is kept with
// fewer. The first cell spans the whole turn, its corners closing up round
// the seam.
TEST(QuadTreeRefinement, CellsAreSplitForTheChordHeightNotForTurnsItAllows) {
  const Cylinder cylinder;
  ASSERT_NE(cylinder.surface, nullptr);
  const QmgSurface* surface = cylinder.surface;
  const QmgDomain box = cylinder.Turn();
  const struct {
    double chord, angleDegrees;
    size_t fewestAround, mostAround;
  } rows[] = {{0.01, 5.0, 23, 64}, {0.01, 40.0, 23, 64}, {0.001, 5.0, 72, 256}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "chord " << row.chord << ", angle " << row.angleDegrees);
    const DeepTree deep(*surface, box, QuadTreeTessellationParameters::FromRequest(row.chord, row.angleDegrees));
    ASSERT_EQ(deep.status, 0);
    const QuadTree& tree = deep.tree;
    const PoolOfEvaluatedSurfacePoint& pool = deep.pool;
    // Cells along the bottom of the face, round the axis.
    size_t around = 0;
    for (const uint32_t c : tree.innerCells)
      if (pool[tree.cells[c].corners[QuadCell::kA]].uv.m_dY == 0.0) ++around;
    EXPECT_GE(around, row.fewestAround);
    EXPECT_LE(around, row.mostAround);
    const double sag = LargestSideSag(tree, pool, *surface);
    EXPECT_GE(sag, 0.0);
    EXPECT_LE(sag, row.chord);
  }
}

// A face that keeps only the middle of its box: the cells clear of it are
// not split, those that meet it are split as without the test.
TEST(QuadTreeRefinement, CellsTheFaceKeepsNothingOfAreLeftWhole) {
  const Cylinder cylinder;
  ASSERT_NE(cylinder.surface, nullptr);
  const QmgSurface* surface = cylinder.surface;
  const QmgDomain box = cylinder.Turn();
  const double width = box.m_max.m_dX - box.m_min.m_dX;
  // The kept part's box in the parameters, a fifth of the turn across.
  const QmgDomain kept(box.m_min.m_dX + 0.4 * width, 0.4, box.m_min.m_dX + 0.6 * width, 0.6);
  const auto clear = [&](const QmgDomain& cell) {
    return cell.m_max.m_dX < kept.m_min.m_dX || cell.m_min.m_dX > kept.m_max.m_dX ||
           cell.m_max.m_dY < kept.m_min.m_dY || cell.m_min.m_dY > kept.m_max.m_dY;
  };
  // Halved both ways, the whole tree fills the box across the axis too.
  QuadTreeTessellationParameters p = QuadTreeTessellationParameters::FromRequest(0.001, 20.0);
  p.splitOneWay = false;
  PoolOfEvaluatedSurfacePoint wholePool, keptPool;
  QuadTree whole(wholePool, *surface), part(keptPool, *surface);
  ASSERT_EQ(whole.BuildInitialCells(CornerGrid(box)), 0);
  ASSERT_EQ(part.BuildInitialCells(CornerGrid(box)), 0);
  ASSERT_EQ(whole.Refine(p, 1e-6), 0);
  ASSERT_EQ(part.Refine(p, 1e-6, clear), 0);
  size_t splitClear = 0, keptLeaves = 0, wholeKeptLeaves = 0;
  for (const QuadCell& cell : part.cells)
    if (cell.childCount != 0 && clear(cell.GetBox(keptPool))) ++splitClear;
  for (const uint32_t c : part.innerCells)
    if (!clear(part.cells[c].GetBox(keptPool))) ++keptLeaves;
  for (const uint32_t c : whole.innerCells)
    if (!clear(whole.cells[c].GetBox(wholePool))) ++wholeKeptLeaves;
  EXPECT_EQ(splitClear, 0u);
  EXPECT_LT(part.cells.size(), whole.cells.size() / 4);
  // Where the face keeps something, the leaves are those of the whole tree.
  EXPECT_GT(keptLeaves, 0u);
  EXPECT_EQ(keptLeaves, wholeKeptLeaves);
}

// Round a cylinder only the turn bends: a cell whose sides keep the chord
// height but whose centre does not was halved both ways, along the axis
// too, where nothing bends. Halved one way, every leaf keeps the whole
// height of the face, the sides still keep the chord height, and the tree
// has fewer leaves than when halved both ways.
TEST(QuadTreeRefinement, ACellBentOneWayIsHalvedThatWayOnly) {
  const Cylinder cylinder;
  ASSERT_NE(cylinder.surface, nullptr);
  const QmgSurface* surface = cylinder.surface;
  // Half a turn: no side of the first cell closes up round the seam (a
  // cell with a collapsed side is halved both ways, as at a pole).
  const QmgDomain turn = cylinder.Turn();
  const QmgDomain box(turn.m_min.m_dX, 0.0, 0.5 * (turn.m_min.m_dX + turn.m_max.m_dX), 1.0);
  for (const double chord : {0.01, 0.001}) {
    SCOPED_TRACE(testing::Message() << "chord " << chord);
    size_t leaves[2] = {0, 0};
    for (const bool oneWay : {true, false}) {
      QuadTreeTessellationParameters p = QuadTreeTessellationParameters::FromRequest(chord, 20.0);
      p.splitOneWay = oneWay;
      const DeepTree deep(*surface, box, p);
      ASSERT_EQ(deep.status, 0);
      const QuadTree& tree = deep.tree;
      const PoolOfEvaluatedSurfacePoint& pool = deep.pool;
      size_t lower = 0;
      for (const uint32_t c : tree.innerCells) {
        const QmgDomain cell = tree.cells[c].GetBox(pool);
        if (cell.m_max.m_dY - cell.m_min.m_dY < 1.0) ++lower;
      }
      if (oneWay)
        EXPECT_EQ(lower, 0u);
      else
        EXPECT_GT(lower, 0u);
      const double sag = LargestSideSag(tree, pool, *surface);
      EXPECT_GE(sag, 0.0);
      EXPECT_LE(sag, chord);
      leaves[oneWay ? 0 : 1] = tree.innerCells.size();
    }
    EXPECT_LT(leaves[0], leaves[1]);
  }
}

// The sample trimmed patch is straight along its middle line in v (its
// poles' heights have a factor sin(3.5 x 0.9), next to 0) and bends along
// v elsewhere: the initial parameters along v once came from that line
// alone, two values, and the tree then halved strips the height of the
// face down to the bends. The lines through the middle of the thirds see
// the bends.
TEST(QuadTreeRefinement, TheInitialGridSeesBendsAwayFromTheMiddleOfTheBox) {
  const QmCstPtr<QmBrepData> patch(CreateSampleTrimmedPatch());
  ASSERT_NE(patch.Get(), nullptr);
  const QmgSurface* surface = SurfaceOfType(*patch, static_cast<uint32_t>(kQmgTypeBSplineSurface));
  ASSERT_NE(surface, nullptr);
  const AdaptiveSurfaceTessellator tessellator(*surface, QmgDomain(0.0, 0.0, 1.0, 1.0), 1e-6);
  const QuadTreeTessellationParameters p = QuadTreeTessellationParameters::FromRequest(0.01, 20.0);
  std::vector<double> middle, third, v;
  ASSERT_EQ(tessellator.IsoLineParameters(1, 0.5, p, middle), 0);
  ASSERT_EQ(tessellator.IsoLineParameters(1, 1.0 / 6.0, p, third), 0);
  ASSERT_EQ(tessellator.IsoParameters(1, p, v), 0);
  EXPECT_EQ(middle.size(), 2u);
  EXPECT_GT(third.size(), 4u);
  // The grid's values run from one end to the other, increasing, nowhere
  // much sparser than the line through the first third (a last step too
  // short is taken into the one before it).
  EXPECT_GT(v.size(), 4u);
  EXPECT_EQ(v.front(), 0.0);
  EXPECT_EQ(v.back(), 1.0);
  for (size_t k = 1; k < v.size(); ++k) EXPECT_LT(v[k - 1], v[k]);
  double widest = 0.0, widestThird = 0.0;
  for (size_t k = 1; k < v.size(); ++k) widest = std::max(widest, v[k] - v[k - 1]);
  for (size_t k = 1; k < third.size(); ++k) widestThird = std::max(widestThird, third[k] - third[k - 1]);
  EXPECT_LE(widest, 1.25 * widestThird);
}

// The initial grid skips the lines through the thirds that are the middle
// line moved along a vector (their samples are the middle line's, but for
// rounding): on the prepared cylinder its circles are; on the prepared
// sphere above 30 degrees its parallels are not, and the lowest of the
// three, the widest, takes more samples than the middle one. Either way the
// grid is nowhere sparser than any of the three lines in either direction.
// The surface points the refinement keeps for the measure of the
// triangles are the surface at the parameter middle of their two pool
// points, sides and diagonals alike (a cell's centre is kept for its
// diagonals): on a turn of a cylinder, whose first cell's corners close up
// round the seam, and on the converted sphere with its poles.
TEST(QuadTreeRefinement, TheKeptMiddlesLieAtTheMiddleOfTheirEdges) {
  const QuadTreeTessellationParameters p = QuadTreeTessellationParameters::FromRequest(0.01, 20.0);
  Cylinder cylinder;
  ASSERT_NE(cylinder.surface, nullptr);
  const QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  ASSERT_NE(sphere.Get(), nullptr);
  QuadTreeTessellation run(p);
  QmCstPtr<QmBrepData> prepared;
  ASSERT_EQ(run.PrepareBrepData(*sphere, prepared), 0u);
  const QmgSurface* converted = SurfaceOfType(*prepared, static_cast<uint32_t>(kQmgTypeBSplineSurface));
  ASSERT_NE(converted, nullptr);
  const struct {
    const char* name;
    const QmgSurface* surface;
    QmgDomain box;
  } cases[] = {{"a turn of the cylinder", cylinder.surface, cylinder.Turn()},
               {"the converted sphere", converted, converted->GetDomain()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeepTree deep(*c.surface, c.box, p);
    ASSERT_EQ(deep.status, 0);
    ASSERT_GT(deep.tree.middles.Size(), 0u);
    size_t diagonals = 0;
    for (size_t e = 0; e < deep.tree.middles.Size(); ++e) {
      const uint64_t key = deep.tree.middles.Key(e);
      const EvaluatedSurfacePoint& a = deep.pool[static_cast<uint32_t>(key >> 32)];
      const EvaluatedSurfacePoint& b = deep.pool[static_cast<uint32_t>(key & 0xFFFFFFFFu)];
      QmgVector3d middle;
      ASSERT_EQ(c.surface->EvaluatePoint(
                    QmgVector2d(0.5 * (a.uv.m_dX + b.uv.m_dX), 0.5 * (a.uv.m_dY + b.uv.m_dY)), &middle),
                0u);
      EXPECT_LT(Distance(middle, deep.tree.middles.Entry(e)), 1e-9) << "entry " << e;
      if (a.uv.m_dX != b.uv.m_dX && a.uv.m_dY != b.uv.m_dY) ++diagonals;
    }
    EXPECT_GT(diagonals, 0u);
  }
}

TEST(QuadTreeRefinement, TheInitialGridIsAsDenseAsEachOfItsThreeLines) {
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    double from;        // where the box starts across the domain in v
    bool circlesAlike;  // the three lines along the circles sample alike
  };
  const Case cases[] = {{"cylinder", &CreateSampleCylinder, 0.0, true},
                        {"sphere above 30 degrees", &CreateSampleSphere, 2.0 / 3.0, false}};
  const QuadTreeTessellationParameters p = QuadTreeTessellationParameters::FromRequest(0.01, 20.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QmCstPtr<QmBrepData> body(c.make());
    ASSERT_NE(body.Get(), nullptr);
    QuadTreeTessellation run(p);
    QmCstPtr<QmBrepData> prepared;
    ASSERT_EQ(run.PrepareBrepData(*body, prepared), 0u);
    ASSERT_TRUE(prepared);
    const QmgSurface* surface = SurfaceOfType(*prepared, static_cast<uint32_t>(kQmgTypeBSplineSurface));
    ASSERT_NE(surface, nullptr);
    QmgDomain box = surface->GetDomain();
    box.m_min.m_dY += c.from * (box.m_max.m_dY - box.m_min.m_dY);
    const AdaptiveSurfaceTessellator tessellator(*surface, box, 1e-6);
    bool alike = false;
    for (int direction = 0; direction < 2; ++direction) {
      SCOPED_TRACE(direction == 0 ? "along u" : "along v");
      std::vector<double> grid;
      ASSERT_EQ(tessellator.IsoParameters(direction, p, grid), 0);
      ASSERT_GE(grid.size(), 2u);
      double widest = 0.0;
      for (size_t k = 1; k < grid.size(); ++k) widest = std::max(widest, grid[k] - grid[k - 1]);
      std::vector<std::vector<double>> lines(3);
      const double at[3] = {0.5, 1.0 / 6.0, 5.0 / 6.0};
      for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(tessellator.IsoLineParameters(direction, at[k], p, lines[k]), 0);
        double widestOfLine = 0.0;
        for (size_t i = 1; i < lines[k].size(); ++i) widestOfLine = std::max(widestOfLine, lines[k][i] - lines[k][i - 1]);
        // A last step too short is taken into the one before it.
        EXPECT_LE(widest, 1.25 * widestOfLine) << "line " << k;
        EXPECT_GE(grid.size() + 1, lines[k].size()) << "line " << k;
      }
      // Alike: the same samples, but for rounding.
      const auto same = [&](const std::vector<double>& a, const std::vector<double>& b) {
        if (a.size() != b.size() || a.size() <= 2) return false;
        const double span = a.back() - a.front();
        for (size_t i = 0; i < a.size(); ++i)
          if (!(std::fabs(a[i] - b[i]) <= 1e-9 * span)) return false;
        return true;
      };
      alike = alike || (same(lines[0], lines[1]) && same(lines[0], lines[2]));
    }
    if (c.circlesAlike) {
      EXPECT_TRUE(alike);
    }
  }
}
// The tests of the first grid's cells take the surface at each cell's own
// corners: on the converted sphere, a grid node that the pool holds as a
// point a little beside it (the node's UV within its quantum) makes the
// cells round it stand off the grid's lines, and every side middle the tree
// keeps and every point of its pool is still the surface's at its own UV,
// to the bit.
TEST(QuadTreeRefinement, FirstGridCellsAreTestedAtTheirOwnCorners) {
  const QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  ASSERT_NE(sphere.Get(), nullptr);
  const QuadTreeTessellationParameters p = QuadTreeTessellationParameters::FromRequest(0.01, 20.0);
  QuadTreeTessellation run(p);
  QmCstPtr<QmBrepData> prepared;
  ASSERT_EQ(run.PrepareBrepData(*sphere, prepared), 0u);
  const QmgSurface* surface = SurfaceOfType(*prepared, static_cast<uint32_t>(kQmgTypeBSplineSurface));
  ASSERT_NE(surface, nullptr);
  const QmgDomain d = surface->GetDomain();
  constexpr size_t kNu = 7, kNv = 5;
  constexpr double kQuantum = 1.0 / 1024.0;
  PoolOfEvaluatedSurfacePoint pool;
  ASSERT_EQ(pool.SetTolerance(kQuantum), 0);
  SurfaceGrid grid(kNv, std::vector<EvaluatedSurfacePoint>(kNu));
  for (size_t j = 0; j < kNv; ++j)
    for (size_t i = 0; i < kNu; ++i) {
      const QmgVector2d uv(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * static_cast<double>(i) / (kNu - 1),
                           d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * static_cast<double>(j) / (kNv - 1));
      ASSERT_EQ(EvaluateSurfacePoint(*surface, uv, kInitialCornerNormalTolerance, grid[j][i]), 0);
    }
  // The point beside node (3, 2), a quarter of the quantum off both ways.
  EvaluatedSurfacePoint beside;
  const QmgVector2d node = grid[2][3].uv;
  ASSERT_EQ(EvaluateSurfacePoint(*surface, QmgVector2d(node.m_dX + 0.25 * kQuantum, node.m_dY + 0.25 * kQuantum),
                                 kInitialCornerNormalTolerance, beside),
            0);
  uint32_t besideIndex = 0;
  ASSERT_EQ(pool.AddEvaluatedPoint(beside, besideIndex, true), 0);
  QuadTree tree(pool, *surface);
  ASSERT_EQ(tree.BuildInitialCells(grid, true), 0);
  size_t cornersBeside = 0;
  for (const QuadCell& cell : tree.cells)
    for (const uint32_t k : cell.corners) cornersBeside += k == besideIndex ? 1 : 0;
  ASSERT_EQ(cornersBeside, 4u);
  ASSERT_EQ(tree.Refine(p, kCellPointNormalTolerance), 0);
  ASSERT_GT(tree.cells.size(), (kNu - 1) * (kNv - 1));

  const auto same = [](const QmgVector3d& a, const QmgVector3d& b) {
    return a.m_dX == b.m_dX && a.m_dY == b.m_dY && a.m_dZ == b.m_dZ;
  };
  size_t sides = 0;
  for (size_t e = 0; e < tree.middles.Size(); ++e) {
    const uint64_t key = tree.middles.Key(e);
    const EvaluatedSurfacePoint& a = pool[static_cast<uint32_t>(key >> 32)];
    const EvaluatedSurfacePoint& b = pool[static_cast<uint32_t>(key & 0xFFFFFFFFu)];
    if (a.uv.m_dX != b.uv.m_dX && a.uv.m_dY != b.uv.m_dY) continue;  // a diagonal: the cell's centre
    QmgVector3d middle;
    ASSERT_EQ(surface->EvaluatePoint(QmgVector2d(0.5 * (a.uv.m_dX + b.uv.m_dX), 0.5 * (a.uv.m_dY + b.uv.m_dY)),
                                     &middle),
              0u);
    EXPECT_TRUE(same(middle, tree.middles.Entry(e))) << "entry " << e;
    ++sides;
  }
  EXPECT_GT(sides, 4 * (kNu - 1) * (kNv - 1) / 2);
  for (uint32_t k = 0; k < pool.Size(); ++k) {
    EvaluatedSurfacePoint own;
    ASSERT_EQ(EvaluateSurfacePoint(*surface, pool[k].uv, kCellPointNormalTolerance, own), 0);
    EXPECT_TRUE(same(own.point, pool[k].point) && same(own.du, pool[k].du) && same(own.dv, pool[k].dv))
        << "point " << k;
  }
}

}  // namespace
