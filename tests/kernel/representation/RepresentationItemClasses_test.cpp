// Default construction and destruction of the representation items and the
// reference on a topology item; the copy of the reference.
#include <gtest/gtest.h>

#include "representation/QmCurve.h"
#include "representation/QmDirection.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmPlane.h"
#include "representation/QmPoint.h"
#include "representation/QmPointSet.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmPolyWire.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmSet.h"
#include "support/QmClassCatalogueCheck.h"
#include "topology/QmBrepData.h"

namespace {

using qm::test::CheckDefaultConstruction;
using qm::test::QmClassCase;

TEST(RepresentationItemClasses, ConstructAsTheCatalogueSays) {
  const QmClassCase cases[] = {
      QM_CLASS_CASE(QmCurve),    QM_CLASS_CASE(QmDirection),       QM_CLASS_CASE(QmGeometricSet),
      QM_CLASS_CASE(QmPoint),    QM_CLASS_CASE(QmPointSet),        QM_CLASS_CASE(QmPolyBrepModel),
      QM_CLASS_CASE(QmPolyWire), QM_CLASS_CASE(QmSet),             QM_CLASS_CASE(QmPlane),
      QM_CLASS_CASE(QmReferenceOnTopoItem),
  };
  // One check runs over the whole table, so a further item class is covered by adding its row.
  for (const auto& c : cases) CheckDefaultConstruction(c);
}

TEST(RepresentationItemClasses, Defaults) {
  QmGeometricSet set;
  EXPECT_TRUE(set.m_oBoundingBox.IsEmpty());
  // An inverted x range marks the box as empty. Zeros would not do, since a box shrunk to a point
  // counts as valid.
  EXPECT_EQ(set.m_oBoundingBox.m_min.m_dX, 1.0);
  EXPECT_EQ(set.m_oBoundingBox.m_max.m_dX, -1.0);
  EXPECT_FALSE(set.m_bBoxValid);

  QmSet items;
  EXPECT_EQ(items.m_uiElementType, 1000054u);
  // The index is in use from the start, before there is any item; it is given up only later, when
  // the array has been filled around it.
  EXPECT_EQ(items.m_uiIndexInUse, 1u);
  EXPECT_EQ(items.m_uiBoxValid, 0u);
  EXPECT_TRUE(items.m_oBoundingBox.IsEmpty());

  EXPECT_EQ(QmPoint().m_pCoordinates, nullptr);
  EXPECT_EQ(QmPolyBrepModel().m_uiLegacyType, 0u);
  QmPlane plane;
  EXPECT_EQ(plane.GetBrepData(), nullptr);
  QmDirection direction;
  EXPECT_EQ(direction.m_pBody.Get(), nullptr);
  EXPECT_EQ(direction.m_pOrigin, nullptr);

  QmCurveRecord record;
  EXPECT_EQ(record.m_pCurve, nullptr);
  // The same convention as the empty box: the start 1 lies above the end -1, so a fresh record
  // covers no interval.
  EXPECT_EQ(record.m_dStart, 1.0);
  EXPECT_EQ(record.m_dEnd, -1.0);
  EXPECT_EQ(record.m_pContext, nullptr);

  QmReferenceOnTopoItem reference;
  EXPECT_EQ(reference.m_uiKind, 1000001u);
  EXPECT_EQ(reference.m_pBody.Get(), nullptr);
  EXPECT_EQ(reference.m_aIndexes.GetCount(), 0u);
  EXPECT_EQ(reference.m_uiCADIdentifier, 0u);
}

TEST(RepresentationItemClasses, ReferenceCopySharesTheBodyAndDropsIdentifiers) {
  QmCstPtr<QmBrepData> body(new QmBrepData);
  QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem);
  // Assigning the plain pointer takes a reference, which brings the body's count to 2.
  reference->m_pBody = body.Get();
  reference->m_uiKind = 1000009;
  reference->m_aIndexes.Append(4);
  // These three get values other than 0, so that the zeros found in the copy show they were
  // dropped.
  reference->m_uiCADIdentifier = 7;
  reference->m_uiCADPersistentIdentifier = 8;
  reference->m_uiReserved = 9;
  {
    QmCstPtr<QmReferenceOnTopoItem> copy(new QmReferenceOnTopoItem(*reference));
    // The copy starts with a count of its own and does not inherit the source's.
    EXPECT_EQ(copy->GetReferenceCount(), 1u);
    EXPECT_EQ(copy->m_pBody.Get(), body.Get());
    // The variable, the source reference and the copy hold one each; leaving the scope brings the
    // count back to 2.
    EXPECT_EQ(body->GetReferenceCount(), 3u);
    EXPECT_EQ(copy->m_uiKind, 1000009u);
    ASSERT_EQ(copy->m_aIndexes.GetCount(), 1u);
    EXPECT_EQ(copy->m_aIndexes[0], 4u);
    EXPECT_EQ(copy->m_uiCADIdentifier, 0u);
    EXPECT_EQ(copy->m_uiCADPersistentIdentifier, 0u);
    EXPECT_EQ(copy->m_uiReserved, 0u);
  }
  EXPECT_EQ(body->GetReferenceCount(), 2u);
}

TEST(RepresentationItemClasses, ItemsReleaseWhatTheyHold) {
  // Held outside the scope so that both objects survive it and their counts can still be read.
  QmCstPtr<Qm3DTessData> tessellation(new Qm3DTessData);
  QmCstPtr<QmRepresentationItem> member(new QmPointSet);
  {
    QmCstPtr<QmPolyBrepModel> model(new QmPolyBrepModel);
    model->m_pTessellation = tessellation.Get();
    QmCstPtr<QmSet> set(new QmSet);
    set->m_aItems.Append(member.Get());
    set->m_aItems.Append(model.Get());
    EXPECT_EQ(member->GetReferenceCount(), 2u);
  }
  // Locals go in reverse order: the set first drops its hold on the model, then the model variable
  // drops the last one, and the model's destruction releases the tessellation.
  EXPECT_EQ(tessellation->GetReferenceCount(), 1u);
  EXPECT_EQ(member->GetReferenceCount(), 1u);
}

}  // namespace
