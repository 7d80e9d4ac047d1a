#include "product/QmStepSession.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmKGeomNotices.h"
#include "representation/QmCoordinateSystem.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

QmCstPtr<QmCoordinateSystem> Shifted(double x) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(x, 0, 0);
  const double s[3] = {1, 1, 1};
  QmCstPtr<QmCoordinateSystem> cs = new QmCoordinateSystem();
  cs->SetTransformation(new QmCartesianTransformation3d(p, s, false));
  return cs;
}

}  // namespace

TEST(QmKernelStart, StartAndStopMakeAndDropTheGlobalSession) {
  EXPECT_EQ(GetGlobalSession(), nullptr);
  {
    QmKernelStarter starter;
    QmStepSession* session = GetGlobalSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->GetType(), 1000048u);
    EXPECT_TRUE(session->IsKindOf(1000041));
    EXPECT_TRUE(QmKGeomIsKernelStarted());
    EXPECT_EQ(session->GetSharedEntityCount(), 0u);
    // A second start keeps the running session.
    EXPECT_EQ(StartKernel(0, nullptr), 0u);
    EXPECT_EQ(GetGlobalSession(), session);
  }
  EXPECT_EQ(GetGlobalSession(), nullptr);
  EXPECT_FALSE(QmKGeomIsKernelStarted());
  EXPECT_EQ(StopKernel(), 0u);  // stopping twice is harmless
  // A new start builds a fresh session with an empty table.
  ASSERT_EQ(StartKernel(1, nullptr), 0u);
  QmCstPtr<QmCoordinateSystem> cs = Shifted(1);
  GetGlobalSession()->FindOrAddSharedEntity(cs.Get(), 1e-12);
  StopKernel();
  EXPECT_EQ(cs->GetReferenceCount(), 1u);  // the session released its reference
  ASSERT_EQ(StartKernel(1, nullptr), 0u);
  EXPECT_EQ(GetGlobalSession()->GetSharedEntityCount(), 0u);
  StopKernel();
}

TEST(QmStepSession, FindOrAddSharedEntity) {
  QmStepSession session;
  EXPECT_EQ(session.FindOrAddSharedEntity(nullptr, 1e-12), -1);
  EXPECT_EQ(session.GetSharedEntityCount(), 0u);

  QmCstPtr<QmCoordinateSystem> a = Shifted(1), b = Shifted(2);
  EXPECT_EQ(session.FindOrAddSharedEntity(a.Get(), 1e-12), 0);
  EXPECT_EQ(a->GetReferenceCount(), 2u);
  EXPECT_EQ(session.FindOrAddSharedEntity(a.Get(), 1e-12), 0);  // the same object
  EXPECT_EQ(a->GetReferenceCount(), 2u);
  EXPECT_EQ(session.FindOrAddSharedEntity(b.Get(), 1e-12), 1);

  // A copy of a stored entry finds it and adds nothing.
  QmCstPtr<QmCoordinateSystem> copy = a->Clone();
  EXPECT_EQ(session.FindOrAddSharedEntity(copy.Get(), 1e-12), 0);
  EXPECT_EQ(copy->GetReferenceCount(), 1u);
  // The tolerance decides.
  QmCstPtr<QmCoordinateSystem> near = Shifted(2 + 1e-7);
  EXPECT_EQ(session.FindOrAddSharedEntity(near.Get(), 1e-6), 1);
  EXPECT_EQ(session.FindOrAddSharedEntity(near.Get(), 1e-12), 2);
  EXPECT_EQ(session.GetSharedEntityCount(), 3u);
  EXPECT_EQ(session.GetSharedEntity(2), near.Get());
  EXPECT_THROW(session.GetSharedEntity(3), QmStrongAssertFailed);
  EXPECT_THROW(session.GetSharedEntity(-1), QmStrongAssertFailed);
}

TEST(QmStepSession, TheTableGrowsAndKeepsItsReferences) {
  std::vector<QmCstPtr<QmCoordinateSystem>> held;
  {
    QmStepSession session;
    for (int i = 0; i < 120; ++i) {
      held.push_back(Shifted(i + 1));
      ASSERT_EQ(session.FindOrAddSharedEntity(held.back().Get(), 1e-12), i);
    }
    EXPECT_EQ(session.GetSharedEntityCount(), 120u);
    for (int i = 0; i < 120; ++i) {
      EXPECT_EQ(session.GetSharedEntity(i), held[i].Get());
      EXPECT_EQ(held[i]->GetReferenceCount(), 2u);
    }
    // An entry that only the session holds goes with the session (the leak
    // checker sees it otherwise).
    EXPECT_EQ(session.FindOrAddSharedEntity(new QmCoordinateSystem(), 1e-12), 120);
  }
  for (const auto& cs : held) EXPECT_EQ(cs->GetReferenceCount(), 1u);
}
