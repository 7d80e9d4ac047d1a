// A body held elsewhere outlives the item that owned it: the item clears the
// body's back link when it lets the body go, and leaves a link naming another
// item alone.
#include <gtest/gtest.h>

#include "QmSampleBodies.h"
#include "qmkgeom/QmgLine.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmOldBrep.h"
#include "topology/QmBrepData.h"
#include "topology/QmSingleWireBody.h"

TEST(QmBodyOwnership, ItemsClearTheLinkOfABodyTheyLetGo) {
  {  // a B-rep model destroyed
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    QmCstPtr<QmBrepModel> model(new QmBrepModel);
    ASSERT_EQ(model->SetBrepData(body.Get()), 0u);
    EXPECT_EQ(body->GetOwner(), model.Get());
    model = nullptr;
    EXPECT_EQ(body->GetOwner(), nullptr);
  }
  {  // a B-rep model given another body
    QmCstPtr<QmBrepData> first(CreateSampleUnitCube());
    QmCstPtr<QmBrepData> second(CreateSampleUnitCube());
    QmCstPtr<QmBrepModel> model(new QmBrepModel);
    ASSERT_EQ(model->SetBrepData(first.Get()), 0u);
    ASSERT_EQ(model->SetBrepData(second.Get()), 0u);
    EXPECT_EQ(first->GetOwner(), nullptr);
    EXPECT_EQ(second->GetOwner(), model.Get());
    ASSERT_EQ(model->SetBrepData(second.Get()), 0u);  // the same body again keeps its link
    EXPECT_EQ(second->GetOwner(), model.Get());
  }
  {  // a legacy pure B-rep destroyed
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    QmCstPtr<QmOldBrep> item(new QmOldBrep(body.Get()));
    EXPECT_EQ(body->GetOwner(), item.Get());
    item = nullptr;
    EXPECT_EQ(body->GetOwner(), nullptr);
  }
  {  // a curve destroyed (a copy owns the body it makes)
    QmgCountedPtr<QmgCurve> line;
    const QmgInterval unit(0.0, 1.0);
    ASSERT_EQ(QmgLine::Create(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), &line, &unit), 0u);
    QmCstPtr<QmCurve> source(new QmCurve(line.Get(), nullptr));
    QmCstPtr<QmCurve> curve(static_cast<QmCurve*>(source->Clone()));
    ASSERT_TRUE(curve);
    QmCstPtr<QmSingleWireBody> body(curve->GetBody());
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetOwner(), curve.Get());
    curve = nullptr;
    EXPECT_EQ(body->GetOwner(), nullptr);
  }
}

TEST(QmBodyOwnership, ALinkNamingAnotherItemStays) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  QmCstPtr<QmBrepModel> first(new QmBrepModel);
  QmCstPtr<QmBrepModel> second(new QmBrepModel);
  ASSERT_EQ(first->SetBrepData(body.Get()), 0u);
  ASSERT_EQ(second->SetBrepData(body.Get()), 0u);  // the second takes the link over
  first = nullptr;
  EXPECT_EQ(body->GetOwner(), second.Get());
  second = nullptr;
  EXPECT_EQ(body->GetOwner(), nullptr);
}
