// The assembly of section pieces: the pieces a plane z = c leaves on the
// side faces of the unit cube (given in scrambled order and directions)
// make one closed square; pieces on one face follow the chain of mutual
// preferences; pieces of different shells or of faces that do not touch
// are joined only within the model tolerance; results carry the scaled
// context, the coordinate system and the styles of their faces.
#include "topology/tools/QmSectionContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BodyItems.h"
#include "QmSampleBodies.h"
#include "core/QmFatherList.h"
#include "core/QmGraphics.h"
#include "core/QmSourceForQmg.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmBrepModel.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

namespace {

using QmKernelTools::Section::AssembleSectionCurves;
using QmKernelTools::Section::MakeSectionPiece;
using QmKernelTools::Section::SectionContext;
using QmKernelTools::Section::SectionPiece;
using V = QmgVector3d;

QmgCountedPtr<QmgCurve> Segment(const V& a, const V& b) {
  QmgCountedPtr<QmgCurve> curve;
  EXPECT_EQ(QmKGeomCreateSegmentCurve(a, b, 3, &curve), 0u);
  return curve;
}

struct Cube {
  QmCstPtr<QmBrepModel> model;
  QmShell* shell = nullptr;

  Cube() {
    QmBrepModel* made = nullptr;
    EXPECT_EQ(QmBrepModel::Create(CreateSampleUnitCube(), 0, made), 0u);
    model = QmCstPtr<QmBrepModel>(made);
    shell = model->GetBrepData()->GetConnexArray().m_pData[0]->GetShell(0);
  }

  // The side faces with the segment the plane z = c cuts from each.
  std::vector<std::pair<const QmFace*, std::pair<V, V>>> SideCuts(double c) const {
    std::vector<std::pair<const QmFace*, std::pair<V, V>>> out;
    for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) {
      QmFace* face = shell->GetFace(f);
      QmTArray<QmVertex*> vertices;
      face->GetVertices(vertices);
      std::vector<V> bottom;
      bool top = false;
      for (uint32_t k = 0; k < vertices.GetCount(); ++k) {
        V p;
        vertices[k]->GetPoint(p);
        if (p.m_dZ < 0.5)
          bottom.push_back(V(p.m_dX, p.m_dY, c));
        else
          top = true;
      }
      if (top && bottom.size() == 2) out.push_back({face, {bottom[0], bottom[1]}});
    }
    return out;
  }

  const QmFace* TopOrBottom(bool topFace) const {
    for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) {
      QmFace* face = shell->GetFace(f);
      QmTArray<QmVertex*> vertices;
      face->GetVertices(vertices);
      bool all = vertices.GetCount() > 0;
      for (uint32_t k = 0; k < vertices.GetCount(); ++k) {
        V p;
        vertices[k]->GetPoint(p);
        all = all && (p.m_dZ > 0.5) == topFace;
      }
      if (all) return face;
    }
    return nullptr;
  }
};

void AddPiece(SectionContext& context, const V& a, const V& b, const QmShell* shell, const QmFace* face) {
  SectionPiece piece;
  ASSERT_EQ(MakeSectionPiece(Segment(a, b).Get(), shell, face, piece), 0u);
  context.m_aPieces.push_back(piece);
}

double Length(const QmgCurve& curve) {
  const QmgInterval range = curve.GetInterval();
  double length = 0;
  V previous;
  constexpr int kSteps = 4000;
  for (int i = 0; i <= kSteps; ++i) {
    V p;
    curve.Evaluate(range.m_dMin + (range.m_dMax - range.m_dMin) * i / kSteps, 0.0, 0, &p);
    if (i > 0) length += std::sqrt((p - previous).SquaredLength());
    previous = p;
  }
  return length;
}

// The plain curves of a curve (the parts of nested composites counted).
uint32_t Segments(const QmgCurve& curve) {
  if (curve.GetType() != kQmgTypeCompositeCurve) return 1;
  const auto& composite = static_cast<const QmgCompositeCurve&>(curve);
  uint32_t count = 0;
  for (uint32_t i = 0; i < composite.GetCount(); ++i) count += Segments(*composite.GetCurve(i));
  return count;
}

QmgCurve* CurveOf(const QmCountedPtrArray<QmCurve>& results, uint32_t i) { return results.GetAt(i)->GetCurve(); }

TEST(SectionAssembly, SidePiecesOfTheCubeMakeOneClosedSquare) {
  // Each case reverses some pieces and feeds them in another order, so
  // ends meet end to end, start to start and end to start.
  // (side, reversed) in the order given.
  const std::vector<std::vector<std::pair<int, bool>>> orders = {
      {{0, false}, {1, false}, {2, false}, {3, false}},
      {{3, false}, {1, false}, {0, false}, {2, false}},
      {{1, true}, {2, false}, {3, true}, {0, false}},
      {{3, true}, {2, true}, {1, true}, {0, true}},
  };
  Cube cube;
  const auto cuts = cube.SideCuts(0.25);
  ASSERT_EQ(cuts.size(), 4u);
  for (const auto& order : orders) {
    SectionContext context;
    for (const auto& [side, reversed] : order) {
      const auto& [face, ends] = cuts[side];
      if (reversed)
        AddPiece(context, ends.second, ends.first, cube.shell, face);
      else
        AddPiece(context, ends.first, ends.second, cube.shell, face);
    }
    ASSERT_EQ(AssembleSectionCurves(context, *cube.model, 1e-6, nullptr), 0u);
    ASSERT_EQ(context.m_aResults.GetCount(), 1u);
    const QmgCurve* curve = CurveOf(context.m_aResults, 0);
    ASSERT_EQ(curve->GetType(), static_cast<uint32_t>(kQmgTypeCompositeCurve));
    const auto* square = static_cast<const QmgCompositeCurve*>(curve);
    EXPECT_EQ(Segments(*curve), 4u);
    EXPECT_TRUE(square->IsClosedFlag());
    EXPECT_NEAR(Length(*curve), 4.0, 1e-9);
    // Every point on the square's boundary at z = 0.25.
    const QmgInterval range = curve->GetInterval();
    for (int i = 0; i <= 64; ++i) {
      V p;
      curve->Evaluate(range.m_dMin + (range.m_dMax - range.m_dMin) * i / 64, 0.0, 0, &p);
      EXPECT_NEAR(p.m_dZ, 0.25, 1e-12);
      const double toSide = std::min({std::fabs(p.m_dX), std::fabs(p.m_dX - 1), std::fabs(p.m_dY), std::fabs(p.m_dY - 1)});
      EXPECT_LT(toSide, 1e-12);
    }
  }
}

TEST(SectionAssembly, AnOpenChainAcrossAdjacentFacesStaysOpen) {
  Cube cube;
  const auto cuts = cube.SideCuts(0.5);
  ASSERT_EQ(cuts.size(), 4u);
  // Three of the four sides: one chain, not closed, of length 3.
  SectionContext context;
  for (int k : {2, 0, 1}) AddPiece(context, cuts[k].second.first, cuts[k].second.second, cube.shell, cuts[k].first);
  ASSERT_EQ(AssembleSectionCurves(context, *cube.model, 1e-6, nullptr), 0u);
  double total = 0;
  for (uint32_t i = 0; i < context.m_aResults.GetCount(); ++i) {
    const QmgCurve* curve = CurveOf(context.m_aResults, i);
    total += Length(*curve);
    if (curve->GetType() == kQmgTypeCompositeCurve) {
      EXPECT_FALSE(static_cast<const QmgCompositeCurve*>(curve)->IsClosedFlag());
    }
  }
  EXPECT_NEAR(total, 3.0, 1e-9);
  // Three sides of a square always form one chain.
  EXPECT_EQ(context.m_aResults.GetCount(), 1u);
}

TEST(SectionAssembly, JoinsFollowMutualPreferences) {
  // Three ends near the origin: A's start prefers C's end, whose nearest
  // is B's start, whose nearest is C's end again: B and C join, and A
  // finds no partner near the free ends of B and C.
  Cube cube;
  const QmFace* face = cube.SideCuts(0.5).front().first;
  SectionContext context;
  AddPiece(context, V(0.002, 0, 0), V(-1, 0, 0), cube.shell, face);         // A
  AddPiece(context, V(0, 0, 0), V(0, 1, 0), cube.shell, face);              // B
  AddPiece(context, V(1, 0, 0), V(0.0007, -0.0007, 0), cube.shell, face);   // C
  ASSERT_EQ(AssembleSectionCurves(context, *cube.model, 1e-4, nullptr), 0u);
  ASSERT_EQ(context.m_aResults.GetCount(), 2u);
  EXPECT_NEAR(Length(*CurveOf(context.m_aResults, 0)), 1.002, 1e-9);  // A
  const QmgCurve* joined = CurveOf(context.m_aResults, 1);
  ASSERT_EQ(joined->GetType(), static_cast<uint32_t>(kQmgTypeCompositeCurve));
  EXPECT_EQ(Segments(*joined), 2u);
}

TEST(SectionAssembly, EveryCopyOfAnInPlaneEdgeIsDroppedWhereManyEdgesMeet) {
  // Eighty edges of the top face's plane leave its centre, each coming
  // from two faces (once reversed): the copies are dropped however many
  // pieces start at one point, so the results hold each edge once.
  Cube cube;
  const QmFace* top = cube.TopOrBottom(true);
  const QmFace* side = cube.SideCuts(0.5).front().first;
  ASSERT_NE(top, nullptr);
  constexpr int kEdges = 80;
  constexpr double kLength = 0.4;
  const V centre(0.5, 0.5, 1.0);
  SectionContext context;
  for (int copy = 0; copy < 2; ++copy)
    for (int k = 0; k < kEdges; ++k) {
      const double angle = (-30.0 + 160.0 * k / kEdges) * 3.14159265358979323846 / 180.0;
      const V rim = centre + V(std::cos(angle), std::sin(angle), 0.0) * kLength;
      if (copy == 0)
        AddPiece(context, centre, rim, cube.shell, top);
      else
        AddPiece(context, rim, centre, cube.shell, side);
    }
  ASSERT_EQ(AssembleSectionCurves(context, *cube.model, 1e-6, nullptr), 0u);
  double total = 0.0;
  uint32_t segments = 0;
  for (uint32_t i = 0; i < context.m_aResults.GetCount(); ++i) {
    total += Length(*CurveOf(context.m_aResults, i));
    segments += Segments(*CurveOf(context.m_aResults, i));
  }
  EXPECT_EQ(segments, static_cast<uint32_t>(kEdges));
  EXPECT_NEAR(total, kEdges * kLength, 1e-6);
}

TEST(SectionAssembly, ReachDependsOnShellsAndTouchingFaces) {
  // Two pieces whose ends are `gap` apart: on touching faces of one shell
  // the reach is 100 times the larger of the tolerance and the edge
  // tolerance (at most 1; an edge tolerance above 10000 tolerances counts
  // for an 80th); on faces that do not touch, or in different shells, the
  // reach is the model tolerance.
  Cube cube;
  const auto cuts = cube.SideCuts(0.5);
  const QmFace* top = cube.TopOrBottom(true);
  const QmFace* bottom = cube.TopOrBottom(false);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  QmCstPtr<QmShell> otherShell(new QmShell(0));
  struct Case {
    const char* name;
    const QmFace* second;
    bool sameShell;
    double edgeTolerance;
    double tolerance;
    double gap;
    uint32_t results;
  };
  const Case cases[] = {
      {"touching faces, gap within 100 tolerances", cuts[0].first, true, 0, 1e-6, 5e-5, 1},
      {"touching faces, gap beyond 100 tolerances", cuts[0].first, true, 0, 1e-6, 5e-4, 2},
      {"edge tolerance above 0.01, gap within 1", cuts[0].first, true, 0.05, 1e-6, 0.5, 1},
      {"edge tolerance above 0.01, gap beyond 1", cuts[0].first, true, 0.05, 1e-6, 1.5, 2},
      {"large edge tolerance, gap within its 80th", cuts[0].first, true, 0.005, 1e-7, 5e-3, 1},
      {"large edge tolerance, gap beyond its 80th", cuts[0].first, true, 0.005, 1e-7, 8e-3, 2},
      {"faces apart, gap above the tolerance", bottom, true, 0, 1e-6, 5e-5, 2},
      {"faces apart, gap within the tolerance", bottom, true, 0, 1e-6, 5e-7, 1},
      {"other shell, gap above the tolerance", cuts[0].first, false, 0, 1e-6, 5e-5, 2},
      {"other shell, gap within the tolerance", cuts[0].first, false, 0, 1e-6, 5e-7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QmCstPtr<QmEdge>& edge : tooltest::EdgesOf(*cube.model->GetBrepData()))
      edge->SetTolerance(c.edgeTolerance);
    SectionContext context;
    AddPiece(context, V(0, 0, 1), V(1, 0, 1), cube.shell, top);
    AddPiece(context, V(1 + c.gap, 0, 1), V(3, 0, 1), c.sameShell ? cube.shell : otherShell.Get(), c.second);
    ASSERT_EQ(AssembleSectionCurves(context, *cube.model, c.tolerance, nullptr), 0u);
    EXPECT_EQ(context.m_aResults.GetCount(), c.results);
  }
}

TEST(SectionAssembly, ResultsCarryTheirContextPlacementAndCurve) {
  // Placements are kept in the session's table.
  struct Running {
    Running() { EXPECT_EQ(StartKernel(0, nullptr), 0u); }
    ~Running() { StopKernel(); }
  } kernel;
  Cube cube;
  const QmFace* face = cube.SideCuts(0.5).front().first;
  const double scale = 2.0;
  ASSERT_EQ(cube.model->SetScale(&scale), 0u);
  QmgAxis2Placement moved;
  moved.m_origin = V(10, 20, 30);
  QmCstPtr<QmCoordinateSystem> system(new QmCoordinateSystem);
  system->SetTransformation(new QmCartesianTransformation3d(moved, false, 1.0));
  const QmTopoContext* body = cube.model->GetBrepData()->GetTopoContext();
  // A single piece: an item on the piece's own curve, in a context of its
  // own (not the body's).
  {
    SectionContext context;
    AddPiece(context, V(0, 0, 0), V(1, 0, 0), cube.shell, face);
    const QmgCurve* own = context.m_aPieces.front().m_pCurve.Get();
    ASSERT_EQ(AssembleSectionCurves(context, *cube.model, 1e-6, system.Get()), 0u);
    ASSERT_EQ(context.m_aResults.GetCount(), 1u);
    EXPECT_EQ(CurveOf(context.m_aResults, 0), own);
    const QmCoordinateSystem* placed = context.m_aResults.GetAt(0)->GetCoordinateSystem();
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(QmCoordinateSystem::IsEqual(placed, system.Get(), 1e-12));
  }
  // Two apart pieces, one a composite of one part: plain curves (the
  // composite unwrapped) in contexts whose lengths are scaled.
  {
    SectionContext context;
    AddPiece(context, V(0, 0, 0), V(1, 0, 0), cube.shell, face);
    QmgCountedPtr<QmgCurve> segment = Segment(V(0, 5, 0), V(1, 5, 0));
    QmgCurve* part = segment.Get();
    QmgCountedPtr<QmgCompositeCurve> wrapped;
    ASSERT_EQ(QmgCompositeCurve::Create(&part, nullptr, 1, &wrapped), 0u);
    SectionPiece piece;
    ASSERT_EQ(MakeSectionPiece(wrapped.Get(), cube.shell, face, piece), 0u);
    context.m_aPieces.push_back(piece);
    ASSERT_EQ(AssembleSectionCurves(context, *cube.model, 1e-6, nullptr), 0u);
    ASSERT_EQ(context.m_aResults.GetCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
      const QmCurve* item = context.m_aResults.GetAt(i);
      EXPECT_NE(item->GetCurve()->GetType(), static_cast<uint32_t>(kQmgTypeCompositeCurve));
      EXPECT_EQ(item->GetCoordinateSystem(), nullptr);
      const QmTopoContext* topo = item->GetBody()->GetTopoContext();
      ASSERT_NE(topo, nullptr);
      EXPECT_DOUBLE_EQ(topo->GetTolerance(), body->GetTolerance() * scale);
      EXPECT_DOUBLE_EQ(topo->GetGranularity(), body->GetGranularity() * scale);
      EXPECT_DOUBLE_EQ(topo->GetScale(), 1.0);
    }
  }
}

TEST(SectionAssembly, StylesComeFromTheFaceOrTheLastFaceCut) {
  Cube cube;
  const auto cuts = cube.SideCuts(0.5);
  const auto styled = [&](const V& a, const V& b, uint16_t style, const QmFace* face) {
    QmgCountedPtr<QmgCurve> curve = Segment(a, b);
    QmgCountedPtr<QmSourceForQmg> source(new QmSourceForQmg);
    source->m_oGraphics.m_usStyle = style;
    SetPointerAttribute10000(curve.Get(), source.Get());
    SectionPiece piece;
    EXPECT_EQ(MakeSectionPiece(curve.Get(), cube.shell, face, piece), 0u);
    return piece;
  };
  struct Case {
    const char* name;
    bool withStyles;
    uint16_t current;
    bool joined;
    uint16_t expected;  // 0 for no graphics
  };
  const Case cases[] = {
      {"one piece keeps its face's style", true, 9, false, 4},
      {"a joined curve takes the last face's style", true, 9, true, 9},
      {"no style of the last face: no graphics", true, 65535, false, 0},
      {"styles not asked for: no graphics", false, 9, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SectionContext context;
    context.m_bWithStyles = c.withStyles;
    context.m_usStyle = c.current;
    const auto& [face, ends] = cuts[0];
    context.m_aPieces.push_back(styled(ends.first, ends.second, 4, face));
    if (c.joined) {
      for (const auto& [next, nextEnds] : cuts)
        if (next != face && ((nextEnds.first - ends.second).SquaredLength() < 1e-20 ||
                             (nextEnds.second - ends.second).SquaredLength() < 1e-20)) {
          context.m_aPieces.push_back(styled(nextEnds.first, nextEnds.second, 5, next));
          break;
        }
      ASSERT_EQ(context.m_aPieces.size(), 2u);
    }
    ASSERT_EQ(AssembleSectionCurves(context, *cube.model, 1e-6, nullptr), 0u);
    ASSERT_EQ(context.m_aResults.GetCount(), 1u);
    const QmGraphics* graphics = context.m_aResults.GetAt(0)->GetGraphics();
    if (c.expected == 0) {
      EXPECT_EQ(graphics, nullptr);
    } else {
      ASSERT_NE(graphics, nullptr);
      EXPECT_EQ(graphics->m_usStyle, c.expected);
      EXPECT_EQ(graphics->m_usLayer, 65535);
    }
  }
}

TEST(SectionAssembly, NoPieceGivesNoResultAndACurvelessPieceIsRefused) {
  Cube cube;
  SectionContext context;
  EXPECT_EQ(AssembleSectionCurves(context, *cube.model, 1e-6, nullptr), 0u);
  EXPECT_EQ(context.m_aResults.GetCount(), 0u);
  SectionPiece piece;
  EXPECT_EQ(MakeSectionPiece(nullptr, cube.shell, nullptr, piece), 200u);
}

}  // namespace
