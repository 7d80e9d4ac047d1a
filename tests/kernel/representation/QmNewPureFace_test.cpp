// The pure faces of a B-rep model: no owner and face index -1 by default,
// no type identity.
#include <gtest/gtest.h>

#include "representation/QmNewPureFace.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

TEST(QmNewPureFace, EveryKindDefaultConstructsWithoutIdentity) {
  const qm::test::QmClassCase cases[] = {
      QM_CLASS_CASE(QmNewPureFace),
      QM_CLASS_CASE(QmNewPureVoidFace),
      QM_CLASS_CASE(QmNewPureTrimmedPlanarFace),
      QM_CLASS_CASE(QmNewPureUntrimmedPlanarFace),
  };
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

TEST(QmNewPureFace, DefaultsAndTheOwnerConstructor) {
  QmNewPureTrimmedPlanarFace planar;
  EXPECT_EQ(planar.m_pOwner, nullptr);
  EXPECT_EQ(planar.m_iFaceIndex, -1);
  QmNewPureVoidFace placed(nullptr, 4);
  EXPECT_EQ(placed.m_iFaceIndex, 4);
  EXPECT_EQ(placed.GetType(), 0u);
  EXPECT_STREQ(placed.GetClassName(), "Unknown");
}

}  // namespace
