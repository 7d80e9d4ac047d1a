// Default construction, copies and clones of the legacy surfaces, the
// legacy shell-based surface model and the legacy feature-based solid.
#include <gtest/gtest.h>

#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "representation/QmOldBrep.h"
#include "representation/QmOldFeatureBasedSolid.h"
#include "representation/QmOldShellBasedSurfaceModel.h"
#include "representation/QmOldSurface.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

TEST(LegacySurfaceClasses, EveryClassDefaultConstructsWithItsCatalogueIdentity) {
  const qm::test::QmClassCase cases[] = {
      QM_CLASS_CASE(QmOldTrimmedSurface),         QM_CLASS_CASE(QmOldUntrimmedSurface),
      QM_CLASS_CASE(QmOldPlane),                  QM_CLASS_CASE(QmOldShellBasedSurfaceModel),
      QM_CLASS_CASE(QmOldFeatureBasedSolid),
  };
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

// The plane reports the type number, name and PRC type of the untrimmed surface, so none of these
// can tell the two classes apart.
TEST(LegacySurfaceClasses, PlaneAnswersAsTheUntrimmedSurface) {
  QmOldPlane plane;
  EXPECT_EQ(plane.GetType(), 1000057u);
  EXPECT_STREQ(plane.GetClassName(), "QmOldUntrimmedSurface");
  EXPECT_EQ(plane.GetPRCType(), 232u);
  // The depth counts the levels up from the object's own class: the surface is one above, the pure
  // B-rep two.
  EXPECT_EQ(plane.GetKindOfDepth(1000053), 1u);  // QmOldSurface
  EXPECT_EQ(plane.GetKindOfDepth(1000031), 2u);  // QmOldPureBrep
  EXPECT_EQ(plane.GetBrepData(), nullptr);
  EXPECT_EQ(plane.GetPureFaces().m_uiCount, 0u);
}

TEST(LegacySurfaceClasses, ClonesKeepTheClassAndTheName) {
  QmOldTrimmedSurface trimmed;
  trimmed.SetName(QmString(u"trimmed"));
  // Both clones go straight into counted pointers, which release them when the test ends.
  QmCstPtr<QmRepresentationItem> clone(trimmed.Clone());
  QmCstPtr<QmRepresentationItem> deep(trimmed.DeepClone());
  for (QmRepresentationItem* item : {clone.Get(), deep.Get()}) {
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetType(), 1000058u);
    ASSERT_NE(item->GetName(), nullptr);
    EXPECT_EQ(QmString(item->GetName()).Compare(u"trimmed"), 0);
    // The cast relies on the type number checked above. The source had no body, so neither kind of
    // clone may come up with one.
    EXPECT_EQ(static_cast<QmOldSurface*>(item)->GetBrepData(), nullptr);
  }
  // A plane has no clone of its own: the untrimmed surface's is used.
  QmOldPlane plane;
  QmCstPtr<QmRepresentationItem> planeClone(plane.Clone());
  ASSERT_NE(planeClone.Get(), nullptr);
  EXPECT_EQ(planeClone->GetType(), 1000057u);
  // The type number is 1000057 for both classes, so only the dynamic casts show that the clone has
  // lost the plane class.
  EXPECT_EQ(dynamic_cast<QmOldPlane*>(planeClone.Get()), nullptr);
  EXPECT_NE(dynamic_cast<QmOldUntrimmedSurface*>(planeClone.Get()), nullptr);
}

// A copy gets a shell of its own; a deep clone shares the shell. The
// model's exact part is its shell.
TEST(LegacySurfaceClasses, ShellBasedModelCopiesOrSharesItsShell) {
  QmOldShellBasedSurfaceModel model;
  EXPECT_EQ(model.GetOldBrep(), nullptr);
  EXPECT_EQ(model.GetTessellation(), nullptr);
  model.m_pShell = new QmOldBrep;
  EXPECT_EQ(model.GetOldBrep(), model.m_pShell.Get());
  {
    // The inner scope ends the life of both clones before the count is read again. The model's
    // shell stays at 1 after Clone, which made a second shell, rises to 2 with DeepClone, which
    // shares it, and is back at 1 after the scope.
    QmCstPtr<QmOldShellBasedSurfaceModel> copy(model.Clone());
    ASSERT_NE(copy->m_pShell.Get(), nullptr);
    EXPECT_NE(copy->m_pShell.Get(), model.m_pShell.Get());
    EXPECT_EQ(model.m_pShell->GetReferenceCount(), 1u);
    QmCstPtr<QmOldShellBasedSurfaceModel> deep(model.DeepClone());
    EXPECT_EQ(deep->m_pShell.Get(), model.m_pShell.Get());
    EXPECT_EQ(model.m_pShell->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(model.m_pShell->GetReferenceCount(), 1u);
  // Without a shell there is nothing to copy, and the clone's pointer stays null.
  QmOldShellBasedSurfaceModel empty;
  QmCstPtr<QmOldShellBasedSurfaceModel> emptyCopy(empty.Clone());
  EXPECT_EQ(emptyCopy->m_pShell.Get(), nullptr);
}

TEST(LegacySurfaceClasses, FeatureBasedSolidClonesItself) {
  QmOldFeatureBasedSolid solid;
  QmCstPtr<QmRepresentationItem> clone(solid.Clone());
  QmCstPtr<QmRepresentationItem> deep(solid.DeepClone());
  EXPECT_EQ(clone->GetType(), 1000200u);
  EXPECT_EQ(deep->GetType(), 1000200u);
  // The solid refuses a tessellation with the failure value, even when the argument is null.
  EXPECT_EQ(solid.SetTessellation(nullptr), 0xFFFFFFFFu);
}

}  // namespace
