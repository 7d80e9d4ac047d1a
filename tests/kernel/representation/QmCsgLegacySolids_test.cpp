// The legacy CSG solids: identity, the tree root and the evaluated part,
// copies and deep clones, and the tessellation operations that go to the
// part.
#include <gtest/gtest.h>

#include <string>

#include "base/QmStrongAssertFailed.h"
#include "representation/QmBlock.h"
#include "representation/QmBooleanResult.h"
#include "representation/QmOldCsgSolid.h"
#include "representation/QmOldFacetedCsgSolid.h"
#include "representation/QmOldPureCsgSolid.h"
#include "representation/QmOldSolidModel.h"
#include "representation/QmSphere.h"

namespace {

// A part that can be copied and records the tessellation calls it gets.
class TestPart : public QmRepresentationItem {
 public:
  // Needed because the copy constructor declared below suppresses the implicit default
  // constructor.
  TestPart() = default;
  // Only the tag travels with a copy. m_pLast keeps its null initializer, so a copied part starts
  // without the tessellation pointer its source has recorded.
  TestPart(const TestPart& other) : QmRepresentationItem(other), m_iTag(other.m_iTag) {}
  QmRepresentationItem* Clone() const override { return new TestPart(*this); }
  // The return values 7, 8 and 9 are arbitrary but distinct, so a value coming back from a solid
  // proves which call reached the part and with which force flag.
  uint32_t SetTessellation(QmBaseTessData* t) override {
    m_pLast = t;
    return 7;
  }
  uint32_t RemoveTessellation(bool force) override { return force ? 8 : 9; }
  QmBaseTessData* GetTessellation() const override { return m_pLast; }
  int m_iTag = 0;
  QmBaseTessData* m_pLast = nullptr;
};

// A tree of a boolean result on a sphere and a block.
QmBooleanResult* NewTree() {
  // The result is handed out as a raw pointer without a reference of its own. The solid that
  // receives it through SetCsgRoot becomes its one holder, which the later counts of 1 rely on.
  auto* root = new QmBooleanResult;
  root->SetOperation(1);
  root->SetFirstOperand(new QmSphere);
  root->SetSecondOperand(new QmBlock);
  return root;
}

TEST(QmCsgLegacySolids, IdentitiesAndKindChains) {
  const QmOldCsgSolid csg;
  EXPECT_EQ(csg.GetType(), 1000105u);
  EXPECT_STREQ(csg.GetClassName(), "QmOldCsgSolid");
  EXPECT_EQ(csg.GetPRCType(), 232u);
  // The index of an entry is its expected distance from the class: 1000105 is the solid itself at
  // depth 0, 1000041 the farthest ancestor at depth 4.
  const uint32_t chain[] = {1000105, 1000138, 1000025, 1000050, 1000041};
  for (uint32_t depth = 0; depth < 5; ++depth) EXPECT_EQ(csg.GetKindOfDepth(chain[depth]), depth);
  // A kind outside the chain must give all bits set, since 0 already means the class itself.
  EXPECT_EQ(csg.GetKindOfDepth(1000139), 0xFFFFFFFFu);

  const QmOldFacetedCsgSolid faceted;
  EXPECT_EQ(faceted.GetType(), 1000139u);
  EXPECT_EQ(faceted.GetPRCType(), 237u);
  EXPECT_EQ(faceted.GetKindOfDepth(1000139), 0u);
  EXPECT_EQ(faceted.GetKindOfDepth(1000138), 1u);
  // Exact and faceted solids are siblings: both have 1000138 at depth 1, and the faceted one is
  // not a kind of the exact one.
  EXPECT_FALSE(faceted.IsKindOf(1000105));
  const QmOldPureCsgSolid pure;
  EXPECT_EQ(pure.GetPRCType(), 0u);
  EXPECT_STREQ(pure.GetClassName(), "QmOldPureCsgSolid");
  const QmOldSolidModel model;
  EXPECT_EQ(model.GetType(), 1000025u);
  // The base model reports the same PRC type as QmOldCsgSolid, so the PRC type alone does not tell
  // these classes apart.
  EXPECT_EQ(model.GetPRCType(), 232u);
}

TEST(QmCsgLegacySolids, GeometricEntitiesCountTheTreeAndThePart) {
  QmOldPureCsgSolid pure;
  EXPECT_EQ(pure.GetNumberOfGeometricEntities(), 0u);
  pure.SetCsgRoot(NewTree());
  // The tree counts as one entity although it is made of three operands.
  EXPECT_EQ(pure.GetNumberOfGeometricEntities(), 1u);

  QmOldCsgSolid csg;
  EXPECT_EQ(csg.GetNumberOfGeometricEntities(), 0u);
  csg.SetBrepData(new TestPart);
  EXPECT_EQ(csg.GetNumberOfGeometricEntities(), 1u);
  QmOldFacetedCsgSolid faceted;
  EXPECT_EQ(faceted.GetNumberOfGeometricEntities(), 0u);
  faceted.SetCsgRoot(NewTree());
  EXPECT_EQ(faceted.GetNumberOfGeometricEntities(), 1u);
}

TEST(QmCsgLegacySolids, PartAccessorsReachOnlyTheirOwnKindOfPart) {
  // The handle holds one reference for the whole test, so a count of 2 below means exactly one
  // solid holds the part as well.
  QmCstPtr<QmRepresentationItem> part = new TestPart;
  QmOldCsgSolid csg;
  csg.SetOldPolyBrep(part);  // not this kind's part: nothing
  EXPECT_EQ(csg.GetOldPolyBrep(), nullptr);
  csg.SetOldBrep(part);
  EXPECT_EQ(csg.GetOldBrep(), part.Get());
  EXPECT_EQ(part->GetReferenceCount(), 2u);
  csg.SetBrepData(part);  // its own member: nothing
  // Setting the part that is already held must leave the count balanced, with neither a second
  // reference nor a lost one.
  EXPECT_EQ(part->GetReferenceCount(), 2u);
  // A null part clears the member and releases it, which leaves only the handle's reference.
  csg.SetBrepData(nullptr);
  EXPECT_EQ(part->GetReferenceCount(), 1u);

  QmOldFacetedCsgSolid faceted;
  faceted.SetOldBrep(part);
  EXPECT_EQ(faceted.GetOldBrep(), nullptr);
  faceted.SetOldPolyBrep(part);
  EXPECT_EQ(faceted.GetOldPolyBrep(), part.Get());
  // Same rule for the faceted kind. The exact solid has let go by now, so the 2 is the handle plus
  // this solid.
  faceted.SetBrepData(part);
  EXPECT_EQ(part->GetReferenceCount(), 2u);
}

TEST(QmCsgLegacySolids, ACloneOwnsItsTreeAndExactPartAndADeepCloneSharesThem) {
  QmOldCsgSolid source;
  source.SetCsgRoot(NewTree());
  // No handle is kept here: the source has the only reference, so the counts below measure the
  // clones alone.
  auto* part = new TestPart;
  part->m_iTag = 5;
  source.SetBrepData(part);
  source.SetName(QmString(u"solid"));
  QmBooleanOperand* root = source.GetCsgRoot();
  QmCsgBooleanOperand* sphere = static_cast<QmBooleanResult*>(root)->GetFirstOperand();

  QmCstPtr<QmRepresentationItem> clone = source.Clone();
  ASSERT_TRUE(clone);
  auto* copy = static_cast<QmOldCsgSolid*>(clone.Get());
  EXPECT_EQ(copy->GetType(), 1000105u);
  ASSERT_NE(copy->GetCsgRoot(), nullptr);
  EXPECT_NE(copy->GetCsgRoot(), root);
  // The copied root belongs to the copy alone.
  EXPECT_EQ(copy->GetCsgRoot()->GetReferenceCount(), 1u);
  // The cloned root shares the operands below it.
  EXPECT_EQ(static_cast<QmBooleanResult*>(copy->GetCsgRoot())->GetFirstOperand(), sphere);
  ASSERT_NE(copy->GetOldBrep(), nullptr);
  EXPECT_NE(copy->GetOldBrep(), part);
  // The tag shows that the part was duplicated through its own Clone, which also makes the
  // downcast to TestPart valid.
  EXPECT_EQ(static_cast<TestPart*>(copy->GetOldBrep())->m_iTag, 5);
  EXPECT_EQ(std::u16string(copy->GetName()), u"solid");
  // The source is unchanged.
  EXPECT_EQ(source.GetCsgRoot(), root);
  EXPECT_EQ(root->GetReferenceCount(), 1u);
  EXPECT_EQ(part->GetReferenceCount(), 1u);

  // Despite its name, the deep clone copies less than Clone does: it takes references to the same
  // root and part, so both counts go from 1 to 2.
  QmCstPtr<QmRepresentationItem> deep = source.DeepClone();
  ASSERT_TRUE(deep);
  auto* shared = static_cast<QmOldCsgSolid*>(deep.Get());
  EXPECT_EQ(shared->GetType(), 1000105u);
  EXPECT_EQ(shared->GetCsgRoot(), root);
  EXPECT_EQ(shared->GetOldBrep(), part);
  EXPECT_EQ(root->GetReferenceCount(), 2u);
  EXPECT_EQ(part->GetReferenceCount(), 2u);
  EXPECT_EQ(std::u16string(shared->GetName()), u"solid");
}

TEST(QmCsgLegacySolids, AnExactSolidOfItsTreeAloneCopiesWithoutPart) {
  QmOldCsgSolid source;
  // With no part set, cloning has to pass over the null part and still duplicate the root.
  source.SetCsgRoot(NewTree());
  QmCstPtr<QmRepresentationItem> clone = source.Clone();
  ASSERT_TRUE(clone);
  auto* copy = static_cast<QmOldCsgSolid*>(clone.Get());
  EXPECT_EQ(copy->GetOldBrep(), nullptr);
  ASSERT_NE(copy->GetCsgRoot(), nullptr);
  EXPECT_NE(copy->GetCsgRoot(), source.GetCsgRoot());  // a tree of its own
  EXPECT_EQ(source.GetCsgRoot()->GetReferenceCount(), 1u);
  QmCstPtr<QmRepresentationItem> deep = source.DeepClone();
  ASSERT_TRUE(deep);
  EXPECT_EQ(static_cast<QmOldCsgSolid*>(deep.Get())->GetCsgRoot(), source.GetCsgRoot());
}

TEST(QmCsgLegacySolids, AFacetedCopySharesItsPart) {
  QmOldFacetedCsgSolid source;
  auto* part = new TestPart;
  source.SetBrepData(part);
  QmCstPtr<QmRepresentationItem> clone = source.Clone();
  ASSERT_TRUE(clone);
  auto* copy = static_cast<QmOldFacetedCsgSolid*>(clone.Get());
  EXPECT_EQ(copy->GetOldPolyBrep(), part);
  EXPECT_EQ(copy->GetCsgRoot(), nullptr);
  // One reference from the source and one from the copy. The deep clone adds the third below while
  // the first copy is still alive.
  EXPECT_EQ(part->GetReferenceCount(), 2u);
  QmCstPtr<QmRepresentationItem> deep = source.DeepClone();
  ASSERT_TRUE(deep);
  EXPECT_EQ(static_cast<QmOldFacetedCsgSolid*>(deep.Get())->GetOldPolyBrep(), part);
  EXPECT_EQ(part->GetReferenceCount(), 3u);

  QmOldPureCsgSolid pure;  // its deep clone is its clone: own tree
  pure.SetCsgRoot(NewTree());
  QmCstPtr<QmRepresentationItem> pureDeep = pure.DeepClone();
  ASSERT_TRUE(pureDeep);
  EXPECT_NE(static_cast<QmOldPureCsgSolid*>(pureDeep.Get())->GetCsgRoot(), pure.GetCsgRoot());
  // The temporary source is destroyed at the end of this statement, so the clone has to stand on
  // its own. A missing root stays null.
  QmCstPtr<QmRepresentationItem> empty = QmOldPureCsgSolid().Clone();
  ASSERT_TRUE(empty);
  EXPECT_EQ(static_cast<QmOldPureCsgSolid*>(empty.Get())->GetCsgRoot(), nullptr);
}

TEST(QmCsgLegacySolids, TessellationGoesToThePart) {
  QmOldPureCsgSolid pure;
  // Without a part there is nobody to forward to: the setters answer all bits set and the getter
  // answers null.
  EXPECT_EQ(pure.SetTessellation(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(pure.RemoveTessellation(true), 0xFFFFFFFFu);
  EXPECT_EQ(pure.GetTessellation(), nullptr);

  auto* marker = reinterpret_cast<QmBaseTessData*>(0x10);  // never dereferenced
  for (const bool exact : {true, false}) {
    SCOPED_TRACE(exact ? "exact" : "faceted");
    QmOldCsgSolid csg;
    QmOldFacetedCsgSolid faceted;
    auto* part = new TestPart;
    // The cast on one arm makes both arms lvalues of the base class, so the reference binds to the
    // real solid and the calls below go through the common interface.
    QmOldSolidModel& solid = exact ? static_cast<QmOldSolidModel&>(csg) : faceted;
    if (exact) csg.SetBrepData(part); else faceted.SetBrepData(part);
    EXPECT_EQ(solid.SetTessellation(marker), 7u);
    EXPECT_EQ(part->m_pLast, marker);
    EXPECT_EQ(solid.GetTessellation(), marker);
    // 8 for true and 9 for false show that the force flag arrives at the part unchanged.
    EXPECT_EQ(solid.RemoveTessellation(true), 8u);
    EXPECT_EQ(solid.RemoveTessellation(false), 9u);
  }
}

}  // namespace
