// Tables of file-structure references kept sorted by identifier, and the
// entity reference made for an entity.
#include "core/QmFileStructureReferences.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/QmGraphics.h"
#include "core/QmStep.h"
#include "core/QmWideText.h"
#include "product/QmStepEntityReference.h"

namespace {

QmPRCBaseWithFileStructure Record(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t cad = 0) {
  QmPRCBaseWithFileStructure r;
  r.m_auiFileStructureId[0] = a;
  r.m_auiFileStructureId[1] = b;
  r.m_auiFileStructureId[2] = c;
  r.m_auiFileStructureId[3] = d;
  r.m_uiCADIdentifier = cad;
  return r;
}

std::vector<uint32_t> FirstWords(const QmFileStructureReferenceTable& table) {
  std::vector<uint32_t> words;
  for (uint32_t i = 0; i < table.GetCount(); ++i) words.push_back(table[i].m_auiFileStructureId[0]);
  return words;
}

TEST(QmFileStructureReferences, RecordsStaySortedAndUnique) {
  QmFileStructureReferenceTable table;
  EXPECT_EQ(AddFileStructureReference(table, Record(0, 0, 0, 0)), 0xFFFFFFFFu);  // never stored
  EXPECT_EQ(table.GetCount(), 0u);
  struct Step {
    QmPRCBaseWithFileStructure record;
    uint32_t index;
    std::vector<uint32_t> after;
  };
  const Step steps[] = {
      {Record(5, 0, 0, 0, 1), 0, {5}},
      {Record(2, 0, 0, 0, 2), 0, {2, 5}},
      {Record(9, 0, 0, 0, 3), 2, {2, 5, 9}},
      {Record(5, 0, 0, 0, 4), 1, {2, 5, 9}},  // present: the same index, one record
      {Record(5, 0, 0, 1, 5), 2, {2, 5, 5, 9}},  // later words order equal first words
      {Record(0xFFFFFFFFu, 0, 0, 0, 6), 4, {2, 5, 5, 9, 0xFFFFFFFFu}},  // unsigned order
  };
  for (const Step& s : steps) {
    EXPECT_EQ(AddFileStructureReference(table, s.record), s.index);
    EXPECT_EQ(FirstWords(table), s.after);
  }
  EXPECT_EQ(table[1].m_uiCADIdentifier, 1u);  // the first record with that identifier is kept

  const uint32_t present[4] = {5, 0, 0, 1};
  const uint32_t absent[4] = {3, 0, 0, 0};
  const uint32_t zero[4] = {0, 0, 0, 0};
  EXPECT_EQ(FindFileStructureReference(table, present), 2);
  EXPECT_EQ(FindFileStructureReference(table, absent), -1);
  EXPECT_EQ(FindFileStructureReference(table, zero), -1);

  // Out of range: one shared empty record.
  const QmPRCBaseWithFileStructure& empty = GetFileStructureReference(table, -1);
  EXPECT_EQ(&GetFileStructureReference(table, 5), &empty);
  EXPECT_EQ(empty.m_auiFileStructureId[0], 0u);
  EXPECT_EQ(empty.m_uiCADIdentifier, 0u);
  EXPECT_EQ(empty.GetName(), nullptr);
  EXPECT_EQ(GetFileStructureReference(table, 3).m_auiFileStructureId[0], 9u);
}

TEST(QmFileStructureReferences, InsertionGrowsByTheTableRule) {
  // Capacities met on the way to 60 records inserted at the front (the
  // first insertion is at the count: exactly one record).
  QmFileStructureReferenceTable table;
  std::vector<uint32_t> capacities;
  for (uint32_t i = 0; i < 60; ++i) {
    InsertFileStructureReferenceAt(table, 0, Record(60 - i, 0, 0, 0));
    if (capacities.empty() || capacities.back() != table.GetCapacity()) capacities.push_back(table.GetCapacity());
  }
  const std::vector<uint32_t> expected{1, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 56, 62};
  EXPECT_EQ(capacities, expected);
  ASSERT_EQ(table.GetCount(), 60u);
  for (uint32_t i = 0; i < 60; ++i) EXPECT_EQ(table[i].m_auiFileStructureId[0], i + 1);

  // Past the count: exactly index + 1 records, the ones between empty.
  QmFileStructureReferenceTable sparse;
  InsertFileStructureReferenceAt(sparse, 0, Record(1, 0, 0, 0));
  InsertFileStructureReferenceAt(sparse, 3, Record(7, 0, 0, 0));
  ASSERT_EQ(sparse.GetCount(), 4u);
  EXPECT_EQ(sparse.GetCapacity(), 4u);
  EXPECT_EQ(FirstWords(sparse), (std::vector<uint32_t>{1, 0, 0, 7}));
  // A record of the table itself may be inserted into it.
  InsertFileStructureReferenceAt(sparse, 1, sparse[3]);
  EXPECT_EQ(FirstWords(sparse), (std::vector<uint32_t>{1, 7, 0, 0, 7}));
}

TEST(QmCreateEntityReferenceTo, CopiesTheEntitysGraphicsAndCountsTheEntity) {
  QmCstPtr<QmStep> named(new QmStep);
  named->SetNameW(u"bolt");
  named->GetOrCreateGraphics()->m_usLayer = 4;
  QmCstPtr<QmStep> plain(new QmStep);
  for (QmStep* entity : {named.Get(), plain.Get()}) {
    QmCstPtr<QmStepEntityReference> out;
    QmStepEntityReference* made = CreateEntityReferenceTo(entity, out);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(out.Get(), made);
    EXPECT_EQ(made->GetTarget(), entity);
    EXPECT_EQ(entity->GetReferenceCount(), 2u);
    ASSERT_NE(made->GetGraphics(), nullptr);
    EXPECT_NE(made->GetGraphics(), entity->GetGraphics());
    if (entity == named.Get()) {
      EXPECT_EQ(made->GetGraphics()->m_usLayer, 4u);
      EXPECT_TRUE(WideTextEqual(made->GetGraphics()->GetName(), u"bolt"));
    } else {
      EXPECT_EQ(entity->GetGraphics(), nullptr);  // the entity gets no block
      EXPECT_EQ(made->GetGraphics()->m_usLayer, QmGraphics().m_usLayer);
    }
  }
  EXPECT_EQ(named->GetReferenceCount(), 1u);
  QmCstPtr<QmStepEntityReference> out(new QmStepEntityReference);
  EXPECT_EQ(CreateEntityReferenceTo(nullptr, out), nullptr);
  EXPECT_FALSE(out);
}

}  // namespace
