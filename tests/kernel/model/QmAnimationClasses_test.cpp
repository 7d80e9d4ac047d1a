// Default construction of the animation entities.
#include <gtest/gtest.h>

#include "model/QmBaseAnimation.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

TEST(QmAnimationClasses, EveryClassDefaultConstructsWithItsCatalogueIdentity) {
  const qm::test::QmClassCase cases[] = {
      QM_CLASS_CASE(QmBaseAnimation),        QM_CLASS_CASE(QmAnimationLibrary),
      QM_CLASS_CASE(QmAnimation),            QM_CLASS_CASE(QmAnimationChannel),
      QM_CLASS_CASE(QmAnimated),             QM_CLASS_CASE(QmU3DAnimationModifier),
      QM_CLASS_CASE(QmU3DMotionResource),    QM_CLASS_CASE(QmU3DMotionInformation),
  };
  // The shared check takes the rows one by one, so a further class is covered by adding a row
  // above.
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

TEST(QmAnimationClasses, MotionInformationStartsWithTimeScaleOne) {
  QmU3DMotionInformation motion;
  EXPECT_EQ(motion.m_dTimeScale, 1.0);
  EXPECT_TRUE(motion.IsKindOf(1001803));
  EXPECT_TRUE(motion.IsKindOf(1000044));
  // Depth counts the steps up the kind chain, with 0 for an object's own id. A depth of 3
  // therefore puts two kinds between the motion information and 1000044.
  EXPECT_EQ(motion.GetKindOfDepth(1000044), 3u);
  EXPECT_EQ(motion.GetName(), nullptr);
}

}  // namespace
