// The coders' small helpers: the integer attribute, the link attribute's
// null handling, the set-once rule.
#include <gtest/gtest.h>

#include "core/QmStep.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "serialization/compressedbrep/QmVJSharedHelpers.h"

namespace {

// Adds two attributes to one entity, with and without a value, and expects them in the order of
// the calls. A null value pointer is accepted and leaves the integer array empty, while a null
// entity is refused with 200.
TEST(QmVJSharedHelpers, AnIntegerAttributeHoldsTheValueAndItsTypeCode) {
  QmgCountedPtr<QmStep> entity(new QmStep);
  const int32_t value = -42;
  ASSERT_EQ(AddIntegerAttribute(entity.Get(), &value), 0);
  ASSERT_EQ(AddIntegerAttribute(entity.Get(), nullptr), 0);  // the code alone
  const QmgArrayOfAdditionalData* data = entity->GetAdditionalDataConst();
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->GetCount(), 2u);
  const auto* first = dynamic_cast<const QmgAdditionalDataBaseTypes*>(data->GetAt(0));
  const auto* second = dynamic_cast<const QmgAdditionalDataBaseTypes*>(data->GetAt(1));
  // Checked before use, since dynamic_cast gives null for an attribute of another type.
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetKind(), kQmVJIntegerAttributeKind);
  ASSERT_EQ(first->m_aiIntegers.Count(), 1u);
  EXPECT_EQ(first->m_aiIntegers[0], -42);
  ASSERT_EQ(first->m_acCharacters.Count(), 1u);
  EXPECT_EQ(first->m_acCharacters[0], 'I');
  EXPECT_EQ(second->m_aiIntegers.Count(), 0u);
  EXPECT_EQ(second->m_acCharacters.Count(), 1u);
  EXPECT_EQ(AddIntegerAttribute(nullptr, &value), 200);
}

// Null links are answered with null on reading and -1 on setting. SetOnce refuses a second pointer
// and leaves the first in place, but accepts null, which empties the slot.
TEST(QmVJSharedHelpers, LinksAndSetOnce) {
  EXPECT_EQ(GetVJLink(nullptr), nullptr);
  EXPECT_EQ(SetVJLink(nullptr, nullptr), -1);
  int a = 1, b = 2;
  int* slot = nullptr;
  EXPECT_TRUE(SetOnce(slot, &a));
  EXPECT_FALSE(SetOnce(slot, &b));  // set already
  EXPECT_EQ(slot, &a);
  EXPECT_TRUE(SetOnce(slot, static_cast<int*>(nullptr)));  // clearing is allowed
  EXPECT_EQ(slot, nullptr);
}

}  // namespace
