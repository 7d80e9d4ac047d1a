#include "tessellation/tessellation_helper/QmItemTreeTessellation.h"

#include <gtest/gtest.h>

#include "../tessellationi/TessellatorTestSupport.h"
#include "core/QmCountedPtrLists.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmSet.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/quadtreetessellation/QuadTreeTessellation.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {

using ItemTree = tesstest::TessSettingsFixture;

QmCstPtr<QmCurve> CircleItem(QmTopoContext* context) {
  QmgCountedPtr<QmgCurve> circle;
  EXPECT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 1.0, &circle), 0u);
  QmCurve* out = nullptr;
  EXPECT_EQ(QmCurve::Create(circle.Get(), nullptr, context, out), 0u);
  return QmCstPtr<QmCurve>(out);
}

QmCstPtr<QmTopoContext> Context() {
  QmCstPtr<QmTopoContext> c(new QmTopoContext);
  c->m_dGranularity = 1e-6;
  c->m_dSmallestFaceThickness = 1e-3;
  c->m_ucTolerancesSet = 1;
  return c;
}

TEST_F(ItemTree, SetsAreWalkedAndEveryVisitCounted) {
  QmCstPtr<QmTopoContext> context = Context();
  QmCstPtr<QmSet> set(new QmSet);
  QmCstPtr<QmCurve> curve = CircleItem(context.Get());
  AddToCountedPtrArray(set->m_aItems, new QmSet);
  AddToCountedPtrArray(set->m_aItems, curve.Get());
  QmTessHelperParameters parameters;
  parameters.m_oParameters.m_dChordHeight = 0.01;
  struct Case {
    uint32_t method;
    bool tessellated;
  };
  for (const Case& c : {Case{2, false}, Case{0, true}}) {
    SCOPED_TRACE(c.method);
    parameters.m_uiMethod = c.method;
    QmTessHelperCounters counters;
    EXPECT_EQ(TessellateItemTree(*set, parameters, counters), 0u);
    // The set, the empty set inside it and the curve.
    EXPECT_EQ(counters.m_uiVisited, 3u);
    EXPECT_EQ(curve->GetTessellation() != nullptr, c.tessellated);
  }
}

TEST_F(ItemTree, NothingToTessellateIsReportedBeforeAnUnknownMethod) {
  QmCstPtr<QmBrepModel> empty(new QmBrepModel);
  QmTessHelperParameters parameters;
  parameters.m_uiMethod = 7;
  QmTessHelperCounters counters;
  EXPECT_EQ(TessellateItemTree(*empty, parameters, counters), 3u);
  QmCstPtr<QmTopoContext> context = Context();
  QmCstPtr<QmCurve> curve = CircleItem(context.Get());
  EXPECT_EQ(TessellateItemTree(*curve, parameters, counters), 22u);
  EXPECT_EQ(counters.m_uiVisited, 2u);
}

// The method number picks the tessellator whatever the request's flags
// ask: the B-rep model of the sample sphere gets, through the walk, the
// mesh the chosen tessellator gives it. Method 0 with the grid preset's
// flag (0x1000) once ran the iterative tessellator.
TEST_F(ItemTree, TheMethodNumberPicksTheTessellator) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const auto model = [] {
    QmBrepModel* made = nullptr;
    EXPECT_EQ(QmBrepModel::Create(CreateSampleSphere(), 0, made), 0u);
    return QmCstPtr<QmBrepModel>(made);
  };
  const auto triangles = [](const QmBrepModel& m) {
    return m.GetTessellation() != nullptr ? m.GetTessellation()->GetNumberOfTriangles() : 0u;
  };
  // The triangles each tessellator gives at chord 0.01.
  enum Tessellator { kStandard, kIterative, kGrid, kQuadTree };
  uint32_t reference[4] = {0, 0, 0, 0};
  uint32_t quadTreeStatus = 0;
  for (const auto& [which, flags] : {std::pair{kStandard, 0u}, {kIterative, 0x80u}, {kGrid, 0x1000u}}) {
    QmCstPtr<QmBrepModel> m = model();
    QmTessellationRequest request;
    request.m_oParameters.m_dChordHeight = 0.01;
    request.m_oParameters.m_uiFlags = flags;
    ASSERT_EQ(m->TessellateBody(request, nullptr), 0u);
    reference[which] = triangles(*m);
  }
  {
    QmCstPtr<QmBrepModel> m = model();
    QmGraphicParameters request;
    request.m_dChordHeight = 0.01;
    // Whatever the quadtree answers at this height (0, or 21 for a mesh
    // beyond it), the item tree answers the same.
    quadTreeStatus = kernel::tessellation::quadtreetessellation::TessellateBrepModelByQuadTree(*m, request);
    ASSERT_TRUE(quadTreeStatus == 0 || quadTreeStatus == kQmTessRequestUnmet) << quadTreeStatus;
    reference[kQuadTree] = triangles(*m);
  }
  // The four meshes differ, so each row below names its tessellator.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) ASSERT_NE(reference[i], reference[j]) << i << " " << j;
  struct Case {
    uint32_t method, flags;
    Tessellator expected;
  };
  const Case cases[] = {{0, 0, kStandard},      {0, 0x80, kStandard},   {0, 0x1000, kStandard},
                        {0, 0x1080, kStandard}, {1, 0, kIterative},     {1, 0x1000, kGrid},
                        {2, 0x80, kQuadTree},   {2, 0x1000, kQuadTree}};
  for (const Case& c : cases) {
    SCOPED_TRACE("method " + std::to_string(c.method) + " flags " + std::to_string(c.flags));
    QmCstPtr<QmBrepModel> m = model();
    QmTessHelperParameters parameters;
    parameters.m_oParameters.m_dChordHeight = 0.01;
    parameters.m_oParameters.m_uiFlags = c.flags;
    parameters.m_uiMethod = c.method;
    ASSERT_EQ(TessellateBrepModelItem(*m, parameters), c.expected == kQuadTree ? quadTreeStatus : 0u);
    EXPECT_EQ(triangles(*m), reference[c.expected]);
  }
}

TEST_F(ItemTree, TooDeepNestingIsRefused) {
  QmCstPtr<QmSet> top(new QmSet);
  QmSet* level = top.Get();
  for (uint32_t i = 0; i < kQmItemTreeMaxDepth + 5; ++i) {
    auto* next = new QmSet;
    AddToCountedPtrArray(level->m_aItems, next);
    level = next;
  }
  QmTessHelperParameters parameters;
  QmTessHelperCounters counters;
  EXPECT_EQ(TessellateItemTree(*top, parameters, counters), 200u);
  EXPECT_EQ(counters.m_uiVisited, kQmItemTreeMaxDepth + 1);
}

// Sets 40 levels deep, each holding the level below directly and through
// a wrapper set: 2^40 paths, walked in time proportional to the sets (each
// shared set walked once, met again as one visit), the curve at the bottom
// tessellated. A set that holds itself is refused, not walked round.
TEST_F(ItemTree, SharedSetsAreWalkedInBoundedTime) {
  constexpr uint32_t kLevels = 40;
  QmCstPtr<QmTopoContext> context = Context();
  QmCstPtr<QmCurve> curve = CircleItem(context.Get());
  QmCstPtr<QmSet> below(new QmSet);
  AddToCountedPtrArray(below->m_aItems, curve.Get());
  for (uint32_t i = 0; i < kLevels; ++i) {
    QmCstPtr<QmSet> wrapper(new QmSet);
    AddToCountedPtrArray(wrapper->m_aItems, below.Get());
    QmCstPtr<QmSet> level(new QmSet);
    AddToCountedPtrArray(level->m_aItems, below.Get());
    AddToCountedPtrArray(level->m_aItems, wrapper.Get());
    below = level;
  }
  QmTessHelperParameters parameters;
  parameters.m_oParameters.m_dChordHeight = 0.01;
  QmTessHelperCounters counters;
  EXPECT_EQ(TessellateItemTree(*below, parameters, counters), 0u);
  EXPECT_NE(curve->GetTessellation(), nullptr);
  // Per level: the level, its wrapper, and the level below met twice.
  EXPECT_LE(counters.m_uiVisited, 4 * kLevels + 2);

  QmCstPtr<QmSet> looping(new QmSet);
  QmCstPtr<QmSet> inner(new QmSet);
  AddToCountedPtrArray(looping->m_aItems, inner.Get());
  AddToCountedPtrArray(inner->m_aItems, looping.Get());
  AddToCountedPtrArray(inner->m_aItems, looping.Get());
  QmTessHelperCounters loopCounters;
  EXPECT_EQ(TessellateItemTree(*looping, parameters, loopCounters), 200u);
  EXPECT_LE(loopCounters.m_uiVisited, 3u);
  ClearCountedPtrArray(inner->m_aItems);  // let the loop go
}

// A product whose second item is meshed short of the request (its body
// fails the consistency check: a face turned inward) keeps that item's
// mesh and meshes every later item, in the same part, in a set and in a
// second part; the walk answers kQmTessRequestUnmet once at the end. The
// same product with sound bodies answers 0.
TEST_F(ItemTree, AnItemMeshedShortOfTheRequestDoesNotStopTheWalk) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const auto cube = [](bool turned) {
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    EXPECT_NE(body.Get(), nullptr);
    if (turned) {
      QmShell& shell = *body->m_aConnexes.m_pData[0]->m_aShells.m_pData[0];
      shell.m_aFaceOrientations[2] = static_cast<uint8_t>(1 - shell.m_aFaceOrientations[2]);
    }
    QmBrepModel* made = nullptr;
    EXPECT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
    return QmCstPtr<QmBrepModel>(made);
  };
  for (const uint32_t method : {0u, 1u}) {
    for (const bool turned : {false, true}) {
      SCOPED_TRACE("method " + std::to_string(method) + (turned ? " turned face" : " sound"));
      QmCstPtr<QmTopoContext> context = Context();
      std::vector<QmCstPtr<QmBrepModel>> models = {cube(false), cube(turned), cube(false), cube(false)};
      QmCstPtr<QmCurve> curve = CircleItem(context.Get());
      QmCstPtr<QmSet> set(new QmSet);
      AddToCountedPtrArray(set->m_aItems, models[2].Get());
      AddToCountedPtrArray(set->m_aItems, curve.Get());
      QmCstPtr<QmModelFile> file(new QmModelFile());
      QmCstPtr<QmPartDefinition> first(new QmPartDefinition());
      first->AddRepresentationItem(models[0].Get());
      first->AddRepresentationItem(models[1].Get());
      first->AddRepresentationItem(set.Get());
      QmCstPtr<QmPartDefinition> second(new QmPartDefinition());
      second->AddRepresentationItem(models[3].Get());
      for (QmPartDefinition* part : {first.Get(), second.Get()}) {
        QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence());
        occurrence->SetPartDefinition(part);
        file->AddRootOccurrence(occurrence.Get(), true);
      }
      QmTessHelperParameters parameters;
      parameters.m_oParameters.m_dChordHeight = 0.01;
      parameters.m_uiMethod = method;
      QmTessHelperCounters counters;
      EXPECT_EQ(TessellateModelFileItems(*file, parameters, counters), turned ? kQmTessRequestUnmet : 0u);
      // Three cubes, the set, its cube and its curve, the last cube.
      EXPECT_EQ(counters.m_uiVisited, 6u);
      for (size_t i = 0; i < models.size(); ++i) {
        const QmBaseTessData* mesh = models[i]->GetTessellation();
        ASSERT_NE(mesh, nullptr) << "model " << i;
        EXPECT_GE(mesh->GetNumberOfTriangles(), 12u) << "model " << i;
      }
      EXPECT_NE(curve->GetTessellation(), nullptr);
      // The tree walk of one item tree answers the same way.
      QmTessHelperCounters again;
      EXPECT_EQ(TessellateItemTree(*models[1], parameters, again), turned ? kQmTessRequestUnmet : 0u);
    }
  }
}

}  // namespace
