// The cells of a free-form face covered over its whole domain: on a twisted
// patch whose iso lines are all straight (so the probes find only their
// ends) the cells are split until each one's two triangles, whichever
// diagonal cuts it, keep the chord height; a patch that bends in one place
// only is split there only, and its mesh keeps the chord and stays one
// piece; analytic surfaces get none.
#include "tessellation/tessinside/QmWholeDomainGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "kernel/tessellation/tessinside/FaceRecordSupport.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmTessDeviation.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmFaceTriangleCorners.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/tessinside/QmChordCriterionLines.h"
#include "tessellation/tessinside/QmFaceInteriorMeshing.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"

namespace {

using facetest::Request;

QmgCountedPtr<QmgBSplineSurface> TwistedPatch(double lift) {
  // Bilinear: three corners flat, the fourth lifted.
  const double knots[4] = {0, 0, 1, 1};
  const QmgVector3d net[4] = {QmgVector3d(0, 0, 0), QmgVector3d(0, 1, 0), QmgVector3d(1, 0, 0),
                              QmgVector3d(1, 1, lift)};
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(1, 1, 2, 2, knots, knots, net, nullptr, &s), 0u);
  return s;
}

// A bicubic patch over [0, 1]^2 of 16 x 16 poles, flat but for one pole
// near the corner (0, 0) lifted by the height given: the surface bends
// only over the 4 x 4 of its 13 x 13 knot spans that pole reaches. The
// poles stand at the knots' averages, so that x = u and y = v and the flat
// part's iso lines are straight and evenly run.
QmgCountedPtr<QmgBSplineSurface> BumpPatch(double height) {
  std::vector<double> knots{0, 0, 0};
  for (uint32_t k = 0; k <= 13; ++k) knots.push_back(k / 13.0);
  knots.insert(knots.end(), {1, 1, 1});
  std::vector<double> at(16);
  for (uint32_t i = 0; i < 16; ++i) at[i] = (knots[i + 1] + knots[i + 2] + knots[i + 3]) / 3.0;
  std::vector<QmgVector3d> poles;
  for (uint32_t i = 0; i < 16; ++i)
    for (uint32_t j = 0; j < 16; ++j) poles.emplace_back(at[i], at[j], i == 2 && j == 2 ? height : 0.0);
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(3, 3, 16, 16, knots.data(), knots.data(), poles.data(), nullptr, &s),
            0u);
  return s;
}

// The surface's point at (a, b).
QmgVector3d PointAt(const QmgSurface& surface, double a, double b) {
  QmgVector3d p;
  EXPECT_EQ(surface.Evaluate(QmgVector2d(a, b), &p), 0u);
  return p;
}

// The largest distance of a cell's centre from the middles of its two
// diagonals' chords.
double WorstCellSag(const QmgSurface& surface, const std::vector<QmgDomain>& cells) {
  double worst = 0.0;
  for (const QmgDomain& c : cells) {
    const double u0 = c.m_min.m_dX, v0 = c.m_min.m_dY, u1 = c.m_max.m_dX, v1 = c.m_max.m_dY;
    const QmgVector3d m = PointAt(surface, 0.5 * (u0 + u1), 0.5 * (v0 + v1));
    const QmgVector3d d1 = (PointAt(surface, u0, v0) + PointAt(surface, u1, v1)) * 0.5;
    const QmgVector3d d2 = (PointAt(surface, u1, v0) + PointAt(surface, u0, v1)) * 0.5;
    worst = std::max({worst, std::sqrt((m - d1).SquaredLength()), std::sqrt((m - d2).SquaredLength())});
  }
  return worst;
}

// The cells tile the domain: their areas add up to it and none lies
// outside it; every cell corner that lies inside the domain is an inner
// point, and every inner point a corner.
void ExpectCellsTileTheDomain(const QmWholeDomainGrid& grid, const QmgDomain& d) {
  const std::vector<QmgDomain> cells = grid.GetCells();
  double area = 0.0;
  std::set<std::pair<double, double>> corners;
  for (const QmgDomain& c : cells) {
    EXPECT_TRUE(c.m_min.m_dX < c.m_max.m_dX && c.m_min.m_dY < c.m_max.m_dY);
    EXPECT_TRUE(c.m_min.m_dX >= d.m_min.m_dX && c.m_max.m_dX <= d.m_max.m_dX && c.m_min.m_dY >= d.m_min.m_dY &&
                c.m_max.m_dY <= d.m_max.m_dY);
    area += (c.m_max.m_dX - c.m_min.m_dX) * (c.m_max.m_dY - c.m_min.m_dY);
    for (double u : {c.m_min.m_dX, c.m_max.m_dX})
      for (double v : {c.m_min.m_dY, c.m_max.m_dY})
        if (u > d.m_min.m_dX && u < d.m_max.m_dX && v > d.m_min.m_dY && v < d.m_max.m_dY) corners.emplace(v, u);
  }
  EXPECT_NEAR(area, (d.m_max.m_dX - d.m_min.m_dX) * (d.m_max.m_dY - d.m_min.m_dY), 1e-9);
  const std::vector<QmgVector2d> inner = grid.GetInnerPoints();
  EXPECT_EQ(inner.size(), corners.size());
  for (size_t k = 1; k < inner.size(); ++k)
    EXPECT_TRUE(inner[k - 1].m_dY < inner[k].m_dY || (inner[k - 1].m_dY == inner[k].m_dY && inner[k - 1].m_dX < inner[k].m_dX));
  for (const QmgVector2d& p : inner) EXPECT_EQ(corners.count({p.m_dY, p.m_dX}), 1u);
}

TEST(QmWholeDomainGrid, TwistedPatchesGetCellsWithinTheChordHeight) {
  for (const double lift : {0.2, 1.0, 3.0}) {
    for (const double chord : {0.02, 0.005}) {
      SCOPED_TRACE(testing::Message() << "lift " << lift << " chord " << chord);
      auto patch = TwistedPatch(lift);
      QmWholeDomainGrid grid;
      ASSERT_TRUE(grid.Compute(*patch, patch->GetDomain(), Request(chord, 40.0)));
      const std::vector<QmgDomain> cells = grid.GetCells();
      ASSERT_GE(cells.size(), 4u);
      EXPECT_LE(cells.size(), kMaxWholeDomainGridCells);
      ExpectCellsTileTheDomain(grid, patch->GetDomain());
      EXPECT_LE(WorstCellSag(*patch, cells), chord * (1 + 1e-9));
      // Not needlessly fine: the cells together stay within a few times
      // what the twist needs (the sag of a cell falls with its area).
      const double needed = lift / 4.0 / chord;
      EXPECT_LE(double(cells.size()), 8.0 * needed + 16.0);
      // The sides carry the corners of the cells along them, both ends
      // included.
      for (int side = 0; side < 4; ++side) {
        const std::vector<double> p = grid.GetSideParameters(side);
        ASSERT_GE(p.size(), 2u);
        EXPECT_EQ(p.front(), 0.0);
        EXPECT_EQ(p.back(), 1.0);
        EXPECT_TRUE(std::is_sorted(p.begin(), p.end()));
      }
    }
  }
}

// The largest angle between the iso curves' tangents at the corners of a
// cell, along u and along v, on the sides longer than the chord height.
double WorstCellTurn(const QmgSurface& surface, const std::vector<QmgDomain>& cells, double chord) {
  double worst = 0.0;
  QmgVector3d d[4][9];
  auto turn = [&](int a, int b, int along) {
    if (!((d[a][0] - d[b][0]).SquaredLength() > chord * chord)) return 0.0;
    const QmgVector3d &s = d[a][along], &t = d[b][along];
    return std::acos(std::clamp(s.Dot(t) / std::sqrt(s.SquaredLength() * t.SquaredLength()), -1.0, 1.0));
  };
  for (const QmgDomain& c : cells) {
    const QmgVector2d corners[4] = {{c.m_min.m_dX, c.m_min.m_dY}, {c.m_max.m_dX, c.m_min.m_dY},
                                    {c.m_min.m_dX, c.m_max.m_dY}, {c.m_max.m_dX, c.m_max.m_dY}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(surface.EvaluateDerivatives(corners[i], 1, nullptr, d[i]), 0u);
    worst = std::max({worst, turn(0, 1, 2), turn(2, 3, 2), turn(0, 2, 1), turn(1, 3, 1)});
  }
  return worst;
}

// The cells of a B-spline face whose grid starts from the chord
// criterion's lines: across none of them does an iso curve turn by more
// than twice the request's angle (along a side longer than the height),
// and that is kept by splitting the cells where the surface bends (the
// bump near (0, 0)), not by lines across the whole face: the flat quarter
// away from the bump gets no more cells than without an angle.
TEST(QmWholeDomainGrid, ACellsIsoCurvesTurnByAtMostTwiceTheAngle) {
  const auto bump = BumpPatch(0.3);
  const QmgDomain d = bump->GetDomain();
  auto farCells = [](const std::vector<QmgDomain>& cells) {
    return std::count_if(cells.begin(), cells.end(),
                         [](const QmgDomain& c) { return c.m_min.m_dX >= 0.5 && c.m_min.m_dY >= 0.5; });
  };
  QmWholeDomainGrid free, bounded;
  ASSERT_TRUE(free.Compute(*bump, d, Request(0.05, 0.0), QmCellSplit::FewestParts));
  ASSERT_TRUE(bounded.Compute(*bump, d, Request(0.05, 10.0), QmCellSplit::FewestParts));
  const double limit = 2.0 * 10.0 * M_PI / 180.0;
  EXPECT_GT(WorstCellTurn(*bump, free.GetCells(), 0.05), limit);
  EXPECT_LE(WorstCellTurn(*bump, bounded.GetCells(), 0.05), limit * 1.0001);
  EXPECT_LE(WorstCellSag(*bump, bounded.GetCells()), 0.05);
  EXPECT_EQ(farCells(bounded.GetCells()), farCells(free.GetCells()));
  EXPECT_GT(bounded.GetCells().size(), free.GetCells().size());
  ExpectCellsTileTheDomain(bounded, d);
}

// The distance of the surface's point at the centre of the triangle of
// parameters a, b, d from the triangle's plane.
double CentreOffset(const QmgSurface& surface, const QmgVector2d& a, const QmgVector2d& b, const QmgVector2d& d) {
  const QmgVector3d A = PointAt(surface, a.m_dX, a.m_dY), B = PointAt(surface, b.m_dX, b.m_dY);
  const QmgVector3d D = PointAt(surface, d.m_dX, d.m_dY);
  const QmgVector3d S = PointAt(surface, (a.m_dX + b.m_dX + d.m_dX) / 3.0, (a.m_dY + b.m_dY + d.m_dY) / 3.0);
  const QmgVector3d n = (B - A).Cross(D - A);
  const double l = std::sqrt(n.SquaredLength());
  return l > 0.0 ? std::fabs(n.Dot(S - A)) / l : 0.0;
}

// The largest centre offset over each cell's pair of triangles across the
// diagonal whose middle lies nearer the surface (the pair the cells are
// tested by).
double WorstNearerPairOffset(const QmgSurface& surface, const std::vector<QmgDomain>& cells) {
  double worst = 0.0;
  for (const QmgDomain& c : cells) {
    const QmgVector2d corner[4] = {c.m_min, {c.m_max.m_dX, c.m_min.m_dY}, c.m_max, {c.m_min.m_dX, c.m_max.m_dY}};
    auto at = [&](int k) { return PointAt(surface, corner[k].m_dX, corner[k].m_dY); };
    const QmgVector3d middle =
        PointAt(surface, 0.5 * (c.m_min.m_dX + c.m_max.m_dX), 0.5 * (c.m_min.m_dY + c.m_max.m_dY));
    const bool first =
        ((at(0) + at(2)) * 0.5 - middle).SquaredLength() <= ((at(1) + at(3)) * 0.5 - middle).SquaredLength();
    auto offset = [&](int a, int b, int d) { return CentreOffset(surface, corner[a], corner[b], corner[d]); };
    worst = std::max(worst, first ? std::max(offset(0, 1, 2), offset(0, 2, 3))
                                  : std::max(offset(0, 1, 3), offset(1, 2, 3)));
  }
  return worst;
}

// A trimmed face on a single polynomial patch (one knot span each way,
// bent in both) starts from the lines of the whole height: the grid's
// splits bring every cell within the height and its iso curves' turn
// within twice the angle, at coarse and fine requests. The same for a
// patch whose bends vanish at its corners and peak between them (a dome
// z = F(u) G(v) with F and G zero at both ends), where samples of the
// corners alone see no bend at all.
TEST(QmWholeDomainGrid, AOneSpanPatchsCellsKeepTheHeightAndTheAngle) {
  const std::vector<double> knots{0, 0, 0, 0, 1, 1, 1, 1};
  const auto patchOf = [&knots](auto height) {
    std::vector<QmgVector3d> poles;
    for (uint32_t i = 0; i < 4; ++i)
      for (uint32_t j = 0; j < 4; ++j) poles.emplace_back(i / 3.0, j / 3.0, height(i, j));
    QmgCountedPtr<QmgBSplineSurface> patch;
    EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(3, 3, 4, 4, knots.data(), knots.data(), poles.data(), nullptr,
                                                     &patch),
              0u);
    return patch;
  };
  const double rise[4] = {0.0, 0.3, 0.3, 0.0};
  const struct {
    const char* name;
    QmgCountedPtr<QmgBSplineSurface> patch;
  } cases[] = {
      {"bent", patchOf([](uint32_t i, uint32_t j) { return 0.4 * std::sin(1.9 * i) * std::cos(1.4 * j + 0.3); })},
      {"dome", patchOf([&rise](uint32_t i, uint32_t j) { return rise[i] * rise[j] / 0.3; })},
  };
  const QmCstPtr<QmSolidFaceTessData> face = facetest::Face({facetest::Rectangle(0.1, 0.05, 0.9, 0.95)});
  for (const auto& c : cases) {
    ASSERT_TRUE(c.patch);
    const QmgBSplineSurface& patch = *c.patch;
    const QmgDomain d = patch.GetDomain();
    for (const bool trimmed : {true, false})
      for (const double chord : {0.02, 0.005, 0.001})
        for (const double angle : {0.0, 10.0}) {
          SCOPED_TRACE(testing::Message() << c.name << (trimmed ? " trimmed" : " whole") << ", chord " << chord
                                          << " angle " << angle);
          QmWholeDomainGrid grid;
          ASSERT_TRUE(grid.Compute(patch, d, Request(chord, angle), QmCellSplit::FewestParts,
                                   trimmed ? face.Get() : nullptr));
          const std::vector<QmgDomain> cells = grid.GetCells();
          ExpectCellsTileTheDomain(grid, d);
          EXPECT_LE(WorstNearerPairOffset(patch, cells), chord * (1 + 1e-9));
          if (angle > 0.0) {
            EXPECT_LE(WorstCellTurn(patch, cells, chord), 2.0 * angle * M_PI / 180.0 * 1.0001);
          }
        }
  }
}

TEST(QmWholeDomainGrid, AnalyticSurfacesAndUnusableRequestsGetNoGrid) {
  QmgCountedPtr<QmgSurface> plane, sphere;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  QmWholeDomainGrid grid;
  EXPECT_FALSE(grid.Compute(*plane, QmgDomain(0, 0, 1, 1), Request(0.01, 40.0)));
  EXPECT_FALSE(grid.Compute(*sphere, sphere->GetDomain(), Request(0.01, 40.0)));
  auto patch = TwistedPatch(1.0);
  for (const double chord : {0.0, -1.0, std::nan("")}) {
    EXPECT_FALSE(grid.Compute(*patch, patch->GetDomain(), Request(chord, 40.0)));
    EXPECT_TRUE(grid.GetCells().empty() && grid.GetInnerPoints().empty());
  }
}

// A bump in one corner of a flat patch splits the cells over the bump
// only, though the first cells are too large to hold a sample on it
// but for the knot spans' middles: the flat rest keeps large cells. Splitting whole rows and
// columns would carry the bump's fine spacing across the flat part.
TEST(QmWholeDomainGrid, ABumpSplitsOnlyTheCellsOverIt) {
  auto patch = BumpPatch(0.5);
  QmWholeDomainGrid grid;
  ASSERT_TRUE(grid.Compute(*patch, patch->GetDomain(), Request(0.001, 40.0)));
  const std::vector<QmgDomain> cells = grid.GetCells();
  ExpectCellsTileTheDomain(grid, patch->GetDomain());
  EXPECT_LE(WorstCellSag(*patch, cells), 0.001 * (1 + 1e-9));
  // The bump's pole reaches u, v below 3 / 13. Beyond 5 / 13 (the halving
  // beside finer cells spreads a little past the bump) the cells stay many
  // times the size of the finest over the bump.
  double smallestOver = 1.0, smallestBeyond = 1.0;
  for (const QmgDomain& c : cells) {
    const double size = std::min(c.m_max.m_dX - c.m_min.m_dX, c.m_max.m_dY - c.m_min.m_dY);
    const bool beyond = c.m_min.m_dX >= 5.0 / 13.0 + 1e-12 || c.m_min.m_dY >= 5.0 / 13.0 + 1e-12;
    (beyond ? smallestBeyond : smallestOver) = std::min(beyond ? smallestBeyond : smallestOver, size);
  }
  EXPECT_LT(smallestOver * 8.0, smallestBeyond);
}

// The knot spans' middles are found in the face's parameters: the bump
// patch with its u mapped onto [10, 30], and with u and v exchanged, gets
// cells within the height over its bump as the plain patch does (its first
// cells hold no sample on the bump but for those middles).
TEST(QmWholeDomainGrid, TheKnotSpansMiddlesAreInTheFacesParameters) {
  auto plain = BumpPatch(0.5), mapped = BumpPatch(0.5), swapped = BumpPatch(0.5), both = BumpPatch(0.5);
  ASSERT_EQ(mapped->SetParameterRange(QmgDomain(10.0, 0.0, 30.0, 1.0)), 0u);
  swapped->SwapParameters();
  both->SwapParameters();
  ASSERT_EQ(both->SetParameterRange(QmgDomain(-4.0, 2.0, -2.0, 7.0)), 0u);
  const struct {
    const char* name;
    const QmgBSplineSurface* patch;
  } cases[] = {{"plain", plain.Get()}, {"mapped", mapped.Get()}, {"swapped", swapped.Get()}, {"both", both.Get()}};
  size_t plainCells = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmWholeDomainGrid grid;
    ASSERT_TRUE(grid.Compute(*c.patch, c.patch->GetDomain(), Request(0.001, 40.0)));
    const std::vector<QmgDomain> cells = grid.GetCells();
    ExpectCellsTileTheDomain(grid, c.patch->GetDomain());
    EXPECT_LE(WorstCellSag(*c.patch, cells), 0.001 * (1 + 1e-9));
    if (plainCells == 0) plainCells = cells.size();
    EXPECT_EQ(cells.size(), plainCells);
  }
}

// A face without loops on the bump patch, meshed by the standard method:
// within the chord, one piece (by point index: every inner side used once
// each way, the open sides one loop round the patch, so no crack where
// split cells meet whole ones), and far fewer triangles than splitting
// whole rows and columns gives. That carries the fine spacing the bump
// needs over its 4 of 13 spans each way across the other 9: it gave 882,
// 2048 and 4050 triangles at the three chords below, where the cells split
// over the bump alone give 780, 1134 and 2032; the bounds stand between.
TEST(QmWholeDomainGrid, ALooplessFaceOnABumpMeshesWithinTheChordInOnePiece) {
  auto patch = BumpPatch(0.5);
  struct Row {
    double chord;
    uint32_t mostTriangles;
  };
  const Row rows[] = {{0.004, 850}, {0.002, 1500}, {0.001, 2800}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "chord " << row.chord);
    QmCstPtr<QmShell> shell(new QmShell(0));
    shell->AddFace(QmCstPtr<QmFace>(new QmFace(patch.Get(), 1, -1, patch->GetDomain(), 0.0)), 1);
    QmBrepData* body = CreateSampleBodyFromShell(*shell);
    ASSERT_NE(body, nullptr);
    QmBrepModel* created = nullptr;
    ASSERT_EQ(QmBrepModel::Create(body, 0, created), 0u);
    QmCstPtr<QmBrepModel> model(created);
    QmTessellationRequest request;
    request.m_oParameters.m_dChordHeight = row.chord;
    request.m_oParameters.m_dAngle = 40.0;
    ASSERT_EQ(model->TessellateBody(request, nullptr), 0u);
    const QmArrayOfTessData* faces = request.m_oParameters.GetFaceTessellations();
    ASSERT_TRUE(faces != nullptr && faces->GetCount() == 1u);
    const auto* record = static_cast<const QmSolidFaceTessData*>(faces->GetAt(0));
    ASSERT_TRUE(record != nullptr && record->IsKindOf(qm::ident::QmSolidFaceTessData::id));
    QmTessDeviation deviation;
    ASSERT_EQ(QmMeasureTessDeviation(*record, *patch, 1.0, deviation), 0u);
    EXPECT_EQ(deviation.m_uiFailed, 0u);
    EXPECT_LE(deviation.m_dLargest, row.chord);
    const std::vector<std::array<uint32_t, 3>> corners = CollectFaceTriangleCorners(*record);
    const size_t triangles = corners.size();
    EXPECT_GT(triangles, 100u);
    EXPECT_LE(triangles, row.mostTriangles);
    const QmTArray<float>& xyz = *record->GetPoolOfPoints()->GetCoordinates();
    std::map<std::pair<uint32_t, uint32_t>, int> sides;
    std::set<uint32_t> points;
    for (size_t t = 0; t < triangles; ++t)
      for (int k = 0; k < 3; ++k) {
        const uint32_t a = corners[t][k], b = corners[t][(k + 1) % 3];
        ++sides[{a, b}];
        points.insert(a);
      }
    size_t open = 0, inner = 0;
    for (const auto& [side, uses] : sides) {
      EXPECT_EQ(uses, 1);
      if (sides.count({side.second, side.first}) != 0) ++inner;
      else ++open;
    }
    // A disc: points - sides + triangles = 1; a crack is a hole more.
    const long long sideCount = static_cast<long long>(inner / 2 + open);
    EXPECT_EQ(static_cast<long long>(points.size()) - sideCount + static_cast<long long>(triangles), 1);
    // The open sides all lie on the patch's border (z = 0 there, and x or
    // y at 0 or 1).
    for (const auto& [side, uses] : sides) {
      if (sides.count({side.second, side.first}) != 0) continue;
      for (const uint32_t i : {side.first, side.second}) {
        const float x = xyz[i], y = xyz[i + 1];
        EXPECT_TRUE(x < 1e-6f || x > 1 - 1e-6f || y < 1e-6f || y > 1 - 1e-6f) << x << " " << y;
      }
    }
  }
}

}  // namespace

namespace {

// A dome bent alike along both directions (z = 0.6 (u (1 - u) + v (1 - v))),
// its parameters run evenly.
QmgCountedPtr<QmgBSplineSurface> Dome() {
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  const double lift[3] = {0.0, 1.0, 0.0};
  std::vector<QmgVector3d> poles;
  for (uint32_t i = 0; i < 3; ++i)
    for (uint32_t j = 0; j < 3; ++j) poles.emplace_back(i / 2.0, j / 2.0, 0.3 * (lift[i] + lift[j]));
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(2, 2, 3, 3, knots, knots, poles.data(), nullptr, &s), 0u);
  return s;
}

}  // namespace

// Where the probe line's halvings overshoot, the first cells take the
// fewest equal parts that keep half the height instead: fewer cells than
// the probe's parts in both directions give, still within the chord.
TEST(QmWholeDomainGrid, ADomeTakesFewerCellsThanTheProbesHalvingsWithinTheChord) {
  auto dome = Dome();
  const QmgDomain d = dome->GetDomain();
  const double chord = 0.002;
  uint32_t fewest = UINT32_MAX;
  for (const double v : {0.05, 0.5, 0.95}) {
    QmTArray<double> list;
    uint32_t count = 0;
    ASSERT_EQ(ProbeIsoParameters(*dome, d, QmgVector2d(0, v), QmgVector2d(1, v), Request(chord, 40.0), 0, list, count),
              0);
    fewest = std::min(fewest, count);
  }
  ASSERT_GE(fewest, 3u);
  QmWholeDomainGrid grid;
  ASSERT_TRUE(grid.Compute(*dome, d, Request(chord, 40.0)));
  ExpectCellsTileTheDomain(grid, d);
  const std::vector<QmgDomain> cells = grid.GetCells();
  EXPECT_LT(cells.size(), size_t(fewest - 1) * (fewest - 1));
  EXPECT_LE(WorstCellSag(*dome, cells), chord * (1 + 1e-9));
}

namespace {

// A bicubic terrain over [0, 1]^2 of 40 x 40 poles whose heights rise and
// fall from pole to pole (a sum of two waves of incommensurate steps): it
// bends in many small places, as a scanned ground does.
QmgCountedPtr<QmgBSplineSurface> Terrain(double amplitude) {
  constexpr uint32_t kPoles = 40;
  std::vector<double> knots{0, 0, 0};
  for (uint32_t k = 0; k <= kPoles - 3; ++k) knots.push_back(double(k) / (kPoles - 3));
  knots.insert(knots.end(), {1, 1, 1});
  std::vector<double> at(kPoles);
  for (uint32_t i = 0; i < kPoles; ++i) at[i] = (knots[i + 1] + knots[i + 2] + knots[i + 3]) / 3.0;
  std::vector<QmgVector3d> poles;
  for (uint32_t i = 0; i < kPoles; ++i)
    for (uint32_t j = 0; j < kPoles; ++j)
      poles.emplace_back(at[i], at[j], amplitude * (std::sin(1.7 * i + 0.4 * j) + 0.5 * std::cos(2.3 * j - 0.9 * i)));
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(3, 3, kPoles, kPoles, knots.data(), knots.data(), poles.data(),
                                                   nullptr, &s),
            0u);
  return s;
}

// The largest distance of the surface's point at a triangle's centre from
// the triangle's plane, over the four triangles of each cell (the pairs of
// both diagonals).
double WorstTriangleCentreOffset(const QmgSurface& surface, const std::vector<QmgDomain>& cells) {
  double worst = 0.0;
  for (const QmgDomain& c : cells) {
    const QmgVector2d corner[4] = {c.m_min, {c.m_max.m_dX, c.m_min.m_dY}, c.m_max, {c.m_min.m_dX, c.m_max.m_dY}};
    const int triangles[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}, {1, 2, 3}};
    for (const auto& t : triangles)
      worst = std::max(worst, CentreOffset(surface, corner[t[0]], corner[t[1]], corner[t[2]]));
  }
  return worst;
}

}  // namespace

// On a terrain the chord criterion's model counts the splits of coarse
// cells by the largest bend sampled across them, so that the lines it
// chooses may give more cells than coarser lines split by the grid's own
// tests: the grid takes the coarser lines' cells there (fewer than the
// chosen lines' unsplit grid), and keeps the chosen ones where those end
// fewer. Each row: the terrain's amplitude, the chord height, whether
// coarser lines should win. Where they win, the cells are few and wide,
// and the triangulation need not lay them across the diagonal whose
// middle lies nearer the surface (its flips look at the triangles' shapes
// too): every cell keeps the height across the triangles of either
// diagonal (a cell's other pair lay up to 2.5 times past it).
TEST(QmWholeDomainGrid, ATerrainsCellsStartFromTheLinesThatEndFewest) {
  struct Row {
    double amplitude, chord;
    bool coarserWins;
  };
  const Row rows[] = {{0.1, 0.001, true}, {0.1, 0.0005, true}, {0.1, 0.004, false}, {0.01, 0.004, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "amplitude " << row.amplitude << " chord " << row.chord);
    auto terrain = Terrain(row.amplitude);
    const QmgDomain d = terrain->GetDomain();
    std::vector<double> u, v;
    std::vector<QmChordCriterionLinePair> coarser;
    ASSERT_TRUE(
        ChooseChordCriterionLines(*terrain, d, nullptr, row.chord, 20.0, u, v, kMaxWholeDomainGridCells, &coarser));
    // The coarser pairs have no more lines than the chosen one either way,
    // fewer in one, and span the range.
    for (const QmChordCriterionLinePair& pair : coarser) {
      EXPECT_LE(pair.u.size(), u.size());
      EXPECT_LE(pair.v.size(), v.size());
      EXPECT_LT(pair.u.size() + pair.v.size(), u.size() + v.size());
      for (const std::vector<double>* lines : {&pair.u, &pair.v}) {
        ASSERT_GE(lines->size(), 2u);
        EXPECT_TRUE(std::is_sorted(lines->begin(), lines->end()));
      }
      EXPECT_EQ(pair.u.front(), u.front());
      EXPECT_EQ(pair.u.back(), u.back());
    }
    QmWholeDomainGrid grid;
    ASSERT_TRUE(grid.Compute(*terrain, d, Request(row.chord, 20.0), QmCellSplit::FewestParts));
    ExpectCellsTileTheDomain(grid, d);
    const size_t chosenCells = (u.size() - 1) * (v.size() - 1);
    const size_t cells = grid.GetCells().size();
    if (row.coarserWins) {
      EXPECT_FALSE(coarser.empty());
      EXPECT_LT(cells, chosenCells);
      EXPECT_LE(WorstTriangleCentreOffset(*terrain, grid.GetCells()), row.chord * (1 + 1e-9));
    } else {
      EXPECT_GE(cells, chosenCells);
    }
  }
}

