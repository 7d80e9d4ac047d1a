// The view-flag word that any entity may carry: defaults without a word,
// the per-flag setters, the whole-word setter, and items of the kind that
// hold no single word.
#include <gtest/gtest.h>

#include "markup/QmMarkup.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "view/QmView.h"
#include "view/QmViewFlagWord.h"

namespace {

// Follows one integer of view flags that is kept in an entity's additional data. This helper reads
// the stored integer directly, so a setter and a getter that are wrong in the same way cannot hide
// each other, and it answers 0xDEAD, which no test expects, unless the item holds exactly one
// integer. The tests go from an entity without a word, through single-bit changes and a whole
// replacement, to an item with two integers that getters ignore and setters refuse.
uint32_t WordOf(const QmgObjectWithAdditionalData& entity) {
  auto item = entity.FindAdditionalData(kQmViewFlagWordKind);
  auto* typed = dynamic_cast<QmgAdditionalDataBaseTypes*>(item.Get());
  return typed != nullptr && typed->m_aiIntegers.Count() == 1 ? static_cast<uint32_t>(typed->m_aiIntegers[0])
                                                               : 0xDEADu;
}

TEST(QmViewFlagWord, DefaultsWithoutAWord) {
  QmMarkup entity;
  EXPECT_FALSE(HasViewFlagWord(entity));
  EXPECT_TRUE(GetViewFlagA(entity));
  EXPECT_FALSE(GetViewFlagB(entity));
  EXPECT_FALSE(GetViewFlagC(entity));
  EXPECT_TRUE(TestViewFlagWord(entity, 4));
  // Clearing creates nothing; setting creates the word.
  EXPECT_EQ(ClearViewFlagBits(entity, 512), 0u);
  EXPECT_EQ(entity.GetAdditionalDataConst(), nullptr);
  EXPECT_EQ(SetViewFlagBits(entity, 8), 0u);
  ASSERT_TRUE(HasViewFlagWord(entity));
  EXPECT_EQ(WordOf(entity), 8u);
  auto item = entity.FindAdditionalData(kQmViewFlagWordKind);
  EXPECT_TRUE(item->IsCloned());
  EXPECT_TRUE(item->IsWrittenWithOwner());
  // One matching bit of the mask is enough: 8 & 24 is 8, so the answer is true, while 8 & 16 is 0.
  EXPECT_TRUE(TestViewFlagWord(entity, 8 | 16));
  EXPECT_FALSE(TestViewFlagWord(entity, 16));
}

TEST(QmViewFlagWord, SettersChangeOnlyTheirBit) {
  QmView entity;
  // The rows run in order on one entity, each starting from the word the previous row left. Flag A
  // is stored inverted: false sets 256 and true clears it, so 1792 becomes 1536 in the fourth row.
  // B (512) and C (1024) are stored directly.
  const struct {
    uint32_t (*set)(QmgObjectWithAdditionalData&, bool);
    bool value;
    uint32_t word;
    bool a, b, c;
  } steps[] = {
      {&SetViewFlagA, false, 256, false, false, false}, {&SetViewFlagB, true, 256 | 512, false, true, false},
      {&SetViewFlagC, true, 256 | 512 | 1024, false, true, true}, {&SetViewFlagA, true, 512 | 1024, true, true, true},
      {&SetViewFlagB, false, 1024, true, false, true},  {&SetViewFlagC, false, 0, true, false, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.word);
    EXPECT_EQ(s.set(entity, s.value), 0u);
    EXPECT_EQ(WordOf(entity), s.word);
    EXPECT_EQ(GetViewFlagA(entity), s.a);
    EXPECT_EQ(GetViewFlagB(entity), s.b);
    EXPECT_EQ(GetViewFlagC(entity), s.c);
  }
  // Bit 512 is set first so that the whole-word setter has something to drop. The result is 148,
  // without 512.
  EXPECT_EQ(SetViewFlagBits(entity, 512), 0u);
  EXPECT_EQ(SetViewFlagWord(entity, true, false, true, false, false, true), 0u);
  EXPECT_EQ(WordOf(entity), 4u | 16u | 128u) << "the whole word is replaced";
  EXPECT_EQ(entity.GetAdditionalDataConst()->GetCount(), 1u);
}

TEST(QmViewFlagWord, AnItemWithoutOneWordIsRefused) {
  QmMarkup entity;
  QmgCountedPtr<QmgAdditionalDataBaseTypes> item(new QmgAdditionalDataBaseTypes(kQmViewFlagWordKind));
  // Were the first integer taken for the word, 256 would turn flag A off. The getters must answer
  // the defaults instead.
  item->m_aiIntegers.Append(256);
  item->m_aiIntegers.Append(512);
  ASSERT_EQ(entity.AddAdditionalData(item.Get()), 0u);
  EXPECT_FALSE(HasViewFlagWord(entity));
  EXPECT_TRUE(GetViewFlagA(entity));
  EXPECT_FALSE(GetViewFlagB(entity));
  EXPECT_EQ(SetViewFlagBits(entity, 4), 0xFFFFFFFFu);
  EXPECT_EQ(ClearViewFlagBits(entity, 256), 0xFFFFFFFFu);
  EXPECT_EQ(SetViewFlagWord(entity, true, true, true, true, true, true), 0xFFFFFFFFu);
  EXPECT_EQ(item->m_aiIntegers.Count(), 2u);
  EXPECT_EQ(item->m_aiIntegers[0], 256);
}

}  // namespace
