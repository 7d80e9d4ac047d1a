/*
 * Runs single representation items through the deep cloner and compares each copy with its source.
 * A copy has to be a separate object down to its body or members, while its values match. The
 * cloner works with a registry, which then maps source to copy, or with a null one. Results come
 * back as a status plus an output handle, and both are checked.
 */
#include <gtest/gtest.h>

#include "QmSampleBodies.h"
#include "core/QmCloneRegistry.h"
#include "core/QmDeepCloner.h"
#include "core/QmGraphics.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPointSet.h"
#include "representation/QmSet.h"
#include "topology/QmBrepData.h"
#include "topology/QmTopoContext.h"

namespace {

// A failed Create is recorded without stopping the test, so the caller goes on with whatever
// pointer came back.
QmCstPtr<QmBrepModel> ModelOf(QmBrepData* body) {
  QmBrepModel* model = nullptr;
  EXPECT_EQ(QmBrepModel::Create(body, 0, model), 0u);
  return QmCstPtr<QmBrepModel>(model);
}

TEST(DeepClonerItems, BrepModelGetsACopyOfItsBody) {
  QmCloneRegistry registry;
  QmDeepCloner cloner(&registry);
  QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleUnitCube());
  // Set before cloning, so that layer 6 on the copy shows the graphics were carried over.
  model->GetOrCreateGraphics()->m_usLayer = 6;
  QmCstPtr<QmRepresentationItem> out;
  ASSERT_EQ(cloner.CloneRepresentationItem(model.Get(), out), 0u);
  ASSERT_TRUE(out);
  ASSERT_TRUE(out->IsKindOf(::qm::ident::TypeOf<QmBrepModel::QmIdentityTag>()));
  auto* copy = static_cast<QmBrepModel*>(out.Get());
  ASSERT_NE(copy->GetBrepData(), nullptr);
  EXPECT_NE(copy->GetBrepData(), model->GetBrepData());
  EXPECT_NE(copy->GetBrepData()->GetTopoContext(), model->GetBrepData()->GetTopoContext());
  EXPECT_EQ(copy->GetBrepData()->CountFaces(), 6u);
  EXPECT_EQ(copy->GetBrepData()->GetOwner(), copy);
  ASSERT_NE(copy->GetGraphics(), nullptr);
  EXPECT_EQ(copy->GetGraphics()->m_usLayer, 6);
  EXPECT_EQ(registry.GetClone(model.Get()), copy);
}

TEST(DeepClonerItems, SetsAreClonedMemberByMember) {
  QmDeepCloner cloner(nullptr);
  QmCstPtr<QmSet> set(new QmSet());
  // The temporary model handle lasts until the statement ends, so the item is still held when the
  // second handle takes it.
  set->AddItem(QmCstPtr<QmRepresentationItem>(ModelOf(CreateSampleTorus()).Get()));
  QmTArray<QmgVector3d> points;
  points.Append(QmgVector3d(1, 2, 3));
  set->AddItem(QmCstPtr<QmRepresentationItem>(new QmPointSet(points)));
  QmCstPtr<QmRepresentationItem> out;
  ASSERT_EQ(cloner.CloneRepresentationItem(set.Get(), out), 0u);
  ASSERT_TRUE(out);
  auto* copy = static_cast<QmSet*>(out.Get());
  ASSERT_EQ(copy->m_aItems.GetCount(), 2u);
  EXPECT_NE(copy->m_aItems.GetAt(0), set->m_aItems.GetAt(0));
  // The cast relies on the copy keeping member order: index 1 is the point set.
  auto* pointSet = static_cast<QmPointSet*>(copy->m_aItems.GetAt(1));
  ASSERT_EQ(pointSet->GetPoints().GetCount(), 1u);
  EXPECT_EQ(pointSet->GetPoints()[0].m_dZ, 3.0);
}

TEST(DeepClonerItems, NullAndBodylessItems) {
  QmDeepCloner cloner(nullptr);
  QmCstPtr<QmRepresentationItem> out;
  EXPECT_EQ(cloner.CloneRepresentationItem(nullptr, out), 20u);
  // A B-rep model whose body cannot be copied gives no clone and 0.
  QmCstPtr<QmBrepModel> empty(new QmBrepModel());
  EXPECT_EQ(cloner.CloneRepresentationItem(empty.Get(), out), 0u);
  // Status 0 alone does not prove that a clone exists; the handle must be tested too.
  EXPECT_FALSE(out);
}

}  // namespace
