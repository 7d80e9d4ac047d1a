// Modeller information: the list of modeller types and the name.
#include "model/QmModellerInformation.h"

#include <gtest/gtest.h>

namespace {

EModellerType Type(int32_t value) { return static_cast<EModellerType>(value); }

TEST(QmModellerInformation, TypesAreUniqueAndNonZero) {
  QmModellerInformation none;
  EXPECT_EQ(none.GetModellerType(), Type(0));
  EXPECT_EQ(none.m_aModellerTypes.m_uiCapacity, 1u);
  EXPECT_TRUE(none.GetName().IsEmpty());

  // Type 0 is not stored, but the name given with it is kept.
  QmModellerInformation zero(Type(0), u"PRC");
  EXPECT_EQ(zero.m_aModellerTypes.GetCount(), 0u);
  EXPECT_EQ(zero.GetName().Compare(u"PRC"), 0);

  QmModellerInformation info(Type(24), u"Writer");
  EXPECT_EQ(info.GetModellerType(), Type(24));
  // Neither 0 nor the repeated 24 is added, so after these three calls the list is 24, 2.
  info.AddModellerType(Type(0));
  info.AddModellerType(Type(24));
  info.AddModellerType(Type(2));
  ASSERT_EQ(info.m_aModellerTypes.GetCount(), 2u);
  EXPECT_EQ(info.m_aModellerTypes[1], Type(2));
  EXPECT_EQ(info.m_aModellerTypes.m_uiCapacity, 5u);
  // Five slots hold 24, 2, 3, 4 and 5; type 6 needs more room, and the capacity ends at 10.
  for (int32_t t = 3; t <= 7; ++t) info.AddModellerType(Type(t));
  EXPECT_EQ(info.m_aModellerTypes.GetCount(), 7u);
  EXPECT_EQ(info.m_aModellerTypes.m_uiCapacity, 10u);
  EXPECT_EQ(info.GetModellerType(), Type(24));

  QmModellerInformation copy(info);
  // The copy gets room for exactly its seven types, not the ten slots of its source.
  EXPECT_EQ(copy.m_aModellerTypes.m_uiCapacity, 7u);
  EXPECT_EQ(copy.GetName().GetText(), info.GetName().GetText());  // shared
}

}  // namespace
