// The curve tools of a topology context on contexts of one and of two
// sample bodies, and the merge of curve items' contexts.
#include "topology/tools/QmTopoContextCurveTools.h"

#include <gtest/gtest.h>

#include "BodyItems.h"
#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "product/QmPartDefinition.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "representation/QmCurve.h"
#include "representation/QmGeometricSet.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"

namespace {

using namespace QmTopoContextTools;
using tooltest::CoEdgesOf;
using tooltest::EdgesOf;

QmCstPtr<QmgCurve> LineCurve(const QmgVector3d& a, const QmgVector3d& b, uint32_t dimension) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateLineCurve(a, b, dimension, &curve);
  return QmCstPtr<QmgCurve>(curve.Get());
}

int CountUVCurves(QmBrepData& body) {
  int n = 0;
  for (const auto& coEdge : CoEdgesOf(body)) n += coEdge->GetUVCurve() != nullptr ? 1 : 0;
  return n;
}

int CountEdgeCurves(QmBrepData& body) {
  int n = 0;
  for (const auto& edge : EdgesOf(body)) n += edge->GetCurve() != nullptr ? 1 : 0;
  return n;
}

// Two sample bodies in the first one's context.
struct TwoBodies {
  QmCstPtr<QmBrepData> first;
  QmCstPtr<QmBrepData> second;
  QmCstPtr<QmTopoContext> context;
  TwoBodies(QmBrepData* (*a)(), QmBrepData* (*b)()) : first(a()), second(b()), context(first->GetTopoContext()) {
    QmCstPtr<QmTopoContext> other(second->GetTopoContext());
    EXPECT_EQ(QmTopoContext::MergeInto(*context, *other), 0);
    EXPECT_EQ(second->GetTopoContext(), context.Get());
    EXPECT_EQ(context->GetNumberOfBodies(), 2);
  }
};

// The sample cylinder with the seam co-edge of its lateral face moved a
// whole period out of the surface's domain.
QmCstPtr<QmBrepData> CylinderWithUVCurveOutside(QmCoEdge*& moved) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  QmFace* lateral = body->GetFace(0, nullptr, nullptr);
  const QmgDomain d = lateral->GetSurface()->GetDomain();
  const double shift = 2 * (d.m_max.m_dX - d.m_min.m_dX);
  moved = lateral->GetLoop(0)->GetCoEdge(1);
  moved->SetUVCurve(LineCurve(QmgVector3d(d.m_max.m_dX + shift, 0, 0), QmgVector3d(d.m_max.m_dX + shift, 2, 0), 2).Get());
  return body;
}

TEST(ClampUVCurves, OnlyWhileTheContextSaysNotClamped) {
  QmCoEdge* moved = nullptr;
  QmCstPtr<QmBrepData> body(CylinderWithUVCurveOutside(moved));
  QmTopoContext* context = body->GetTopoContext();
  context->SetNoClamp(false);
  EXPECT_EQ(ClampUVCurves(context, nullptr), 0u);
  EXPECT_NE(moved->GetUVCurve(), nullptr);

  context->SetNoClamp(true);
  EXPECT_EQ(ClampUVCurves(context, body.Get()), 0u);
  // The UV curve outside the domain was redundant beside the edge's curve.
  EXPECT_EQ(moved->GetUVCurve(), nullptr);
  EXPECT_FALSE(context->IsNoClamp());
  EXPECT_EQ(ClampUVCurves(nullptr, nullptr), 20u);
}

TEST(ClampUVCurves, OneBodyOfTwoKeepsTheContextUnclamped) {
  QmCoEdge* movedA = nullptr;
  QmCoEdge* movedB = nullptr;
  QmCstPtr<QmBrepData> a(CylinderWithUVCurveOutside(movedA));
  QmCstPtr<QmBrepData> b(CylinderWithUVCurveOutside(movedB));
  QmCstPtr<QmTopoContext> context(a->GetTopoContext());
  QmCstPtr<QmTopoContext> other(b->GetTopoContext());
  ASSERT_EQ(QmTopoContext::MergeInto(*context, *other), 0);
  context->SetNoClamp(true);
  EXPECT_EQ(ClampUVCurves(context.Get(), b.Get()), 0u);
  EXPECT_NE(movedA->GetUVCurve(), nullptr);
  EXPECT_EQ(movedB->GetUVCurve(), nullptr);
  EXPECT_TRUE(context->IsNoClamp());
  // A body of another context.
  QmCstPtr<QmBrepData> stranger(CreateSampleCylinder());
  EXPECT_EQ(ClampUVCurves(context.Get(), stranger.Get()), 0xFFFFFFFFu);
  EXPECT_TRUE(context->IsNoClamp());
  EXPECT_EQ(ClampUVCurves(context.Get(), nullptr), 0u);
  EXPECT_EQ(movedA->GetUVCurve(), nullptr);
  EXPECT_FALSE(context->IsNoClamp());
}

TEST(Clean3DCurves, DropsEdgeCurvesOnlyWhereUVCurvesStand) {
  {
    // Every co-edge has a UV curve; the sphere's point loops need none.
    for (auto create : {&CreateSampleUnitCube, &CreateSampleSphere}) {
      QmCstPtr<QmBrepData> body(create());
      EXPECT_EQ(Clean3DCurves(body->GetTopoContext(), body.Get()), 0u);
      EXPECT_EQ(CountEdgeCurves(*body), 0);
    }
  }
  {
    // One co-edge without UV curve on an edge with a curve: nothing goes.
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    CoEdgesOf(*body).front()->SetUVCurve(nullptr);
    EXPECT_EQ(Clean3DCurves(body->GetTopoContext(), nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(CountEdgeCurves(*body), 12);
  }
  {
    // One body of two: only its edges lose their curves; a hole in the
    // other body's UV curves does not matter.
    TwoBodies two(&CreateSampleUnitCube, &CreateSampleCylinder);
    CoEdgesOf(*two.second).front()->SetUVCurve(nullptr);
    EXPECT_EQ(Clean3DCurves(two.context.Get(), two.first.Get()), 0u);
    EXPECT_EQ(CountEdgeCurves(*two.first), 0);
    EXPECT_EQ(CountEdgeCurves(*two.second), 3);
    QmCstPtr<QmBrepData> stranger(CreateSampleUnitCube());
    EXPECT_EQ(Clean3DCurves(two.context.Get(), stranger.Get()), 20u);
    EXPECT_EQ(CountEdgeCurves(*stranger), 12);
  }
}

TEST(CleanUVCurves, DropsUVCurvesOnlyWhereEdgeCurvesStand) {
  {
    QmCstPtr<QmBrepData> body(CreateSampleSphere());
    EXPECT_EQ(CleanUVCurves(body->GetTopoContext(), body.Get()), 0u);
    EXPECT_EQ(CountUVCurves(*body), 0);
  }
  {
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    ASSERT_EQ(Clean3DCurves(body->GetTopoContext(), nullptr), 0u);
    EXPECT_EQ(CleanUVCurves(body->GetTopoContext(), nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(CountUVCurves(*body), 24);
  }
  {
    // The first body of two: its co-edges only.
    TwoBodies two(&CreateSampleUnitCube, &CreateSampleCylinder);
    EXPECT_EQ(CleanUVCurves(two.context.Get(), two.first.Get()), 0u);
    EXPECT_EQ(CountUVCurves(*two.first), 0);
    EXPECT_EQ(CountUVCurves(*two.second), 6);
  }
}

// ---- merging the contexts of curve items ------------------------------------------------

QmCstPtr<QmCurve> CurveItem(double x) {
  QmCstPtr<QmgCurve> line = LineCurve(QmgVector3d(x, 0, 0), QmgVector3d(x, 1, 0), 3);
  QmCurve* item = nullptr;
  EXPECT_EQ(QmCurve::Create(line.Get(), nullptr, nullptr, item), 0u);
  return QmCstPtr<QmCurve>(item);
}

QmTopoContext* ContextOf(const QmCurve& item) { return item.GetBody()->GetTopoContext(); }

TEST(MergeCurveContexts, ItemsOfEqualBehaviourShareOneContext) {
  QmCstPtr<QmCurve> a = CurveItem(0);
  QmCstPtr<QmCurve> b = CurveItem(1);
  QmCstPtr<QmCurve> c = CurveItem(2);
  QmCstPtr<QmCurve> d = CurveItem(3);
  ASSERT_NE(ContextOf(*a), ContextOf(*b));
  ContextOf(*c)->SetNoSplit(true);
  // b and c sit in a geometric set.
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet());
  ASSERT_EQ(set->AddCurve(b.Get(), false), 0u);
  ASSERT_EQ(set->AddCurve(c.Get(), false), 0u);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition());
  ASSERT_EQ(part->AddRepresentationItem(a.Get()), 0u);
  ASSERT_EQ(part->AddRepresentationItem(set.Get()), 0u);
  EXPECT_EQ(MergeCurveContexts(part.Get(), nullptr), 0u);
  EXPECT_EQ(ContextOf(*a), ContextOf(*b));
  EXPECT_EQ(ContextOf(*a)->GetNumberOfBodies(), 2);
  EXPECT_NE(ContextOf(*c), ContextOf(*a));
  EXPECT_NE(ContextOf(*d), ContextOf(*a));

  // From an array of three contexts: the two of equal behaviour merge.
  QmTArray<QmTopoContext*> contexts;
  contexts.Append(ContextOf(*c));
  contexts.Append(ContextOf(*d));
  QmCstPtr<QmCurve> e = CurveItem(4);
  contexts.Append(ContextOf(*e));
  EXPECT_EQ(MergeCurveContexts(nullptr, &contexts), 0u);
  EXPECT_EQ(ContextOf(*d), ContextOf(*e));
  EXPECT_NE(ContextOf(*c), ContextOf(*d));
}

TEST(MergeCurveContexts, BadArguments) {
  QmTArray<QmTopoContext*> contexts;
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition());
  EXPECT_EQ(MergeCurveContexts(nullptr, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(MergeCurveContexts(part.Get(), &contexts), 0xFFFFFFFFu);
  // A curve item without body.
  QmCstPtr<QmCurve> empty(new QmCurve());
  ASSERT_EQ(part->AddRepresentationItem(empty.Get()), 0u);
  EXPECT_EQ(MergeCurveContexts(part.Get(), nullptr), 200u);
}

}  // namespace
