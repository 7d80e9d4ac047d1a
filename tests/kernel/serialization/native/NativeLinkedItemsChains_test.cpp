// Chains of native linked items: the link tables give linked items
// written indexes and target-list positions; from 4195 an item names the
// next item of its chain, written before it, by that index; older streams
// carry a relationship item's next item in its data, the oldest ones carry
// a chain inline in the old form, through the product relationships its
// items point at. What a version cannot carry is refused on write; damaged
// streams give a status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "core/QmGraphics.h"
#include "kernel/serialization/LinkedItemTestSupport.h"
#include "markup/QmOldMarkupLinkedItem.h"
#include "model/QmModelFile.h"
#include "product/QmLinkedItemData.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductRelationship.h"
#include "product/QmProductRelationshipItem.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmPoint.h"
#include "serialization/native/QmExternalFileTable.h"
#include "serialization/stream/QmLinkTargetTables.h"
#include "serialization/stream/QmMultiFileContext.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeLinkedItems.h"
#include "serialization/native/QmNativeModelFile.h"
#include "serialization/native/QmNativeProductFilters.h"

namespace {

using linktest::NamedPoint;

using gfxtest::AcceptedPrefixes;
using gfxtest::Read;
using gfxtest::Reader;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

using NativeLinkedItemsChainsTest = SessionTest;

std::string Name(const QmPRCAllBase* entity) { return linktest::AsciiName(entity, "unnamed"); }

template <class Item>
QmCstPtr<QmLinkedItem> LinkTo(QmPRCAllBase* target, const char16_t* dataName = nullptr) {
  return QmCstPtr<QmLinkedItem>(linktest::NewLinkedItem<Item>(target, dataName));
}

// One item and its chain as text: kind, data name, target.
std::string ChainText(const QmLinkedItem* item) {
  std::string out;
  for (int depth = 0; item != nullptr && depth < 8; item = item->GetNext(), ++depth) {
    if (!out.empty()) out += " then ";
    out += dynamic_cast<const QmProductRelationshipItem*>(item) != nullptr ? "rel"
           : dynamic_cast<const QmOldMarkupLinkedItem*>(item) != nullptr   ? "old"
                                                                           : "plain";
    if (item->GetData() != nullptr) out += "(" + Name(item->GetData()) + ")";
    out += "->" + Name(item->GetTarget());
  }
  return out;
}

QmLinkedItem* ItemAt(const QmCountedPtrArray<QmMemoryManageableObject>& items, uint32_t i) {
  return dynamic_cast<QmLinkedItem*>(items.GetAt(i));
}

// ---- the tables -------------------------------------------------------------------------

TEST_F(NativeLinkedItemsChainsTest, LinkedItemsShareTheTablesWithEntities) {
  QmCstPtr<QmPoint> point(NamedPoint(u"point", 1));
  QmCstPtr<QmLinkedItem> item(new QmLinkedItem);
  QmCstPtr<QmLinkedItem> unlisted(new QmLinkedItem);
  {
    // Writing: listed items alone make the tables keep written indexes;
    // items and entities take them from one counter.
    QmLinkWriteTables tables;
    EXPECT_EQ(tables.AddLinkItem(item.Get()), 0u);
    EXPECT_EQ(tables.AddLinkItem(item.Get()), 0u) << "listed once";
    tables.ResetWrittenIndexes();
    EXPECT_TRUE(tables.m_bHasWrittenIndexes);
    EXPECT_EQ(tables.GetWrittenItemIndex(item.Get()), -1) << "not written yet";
    tables.MarkItemWritten(unlisted.Get());
    tables.MarkItemWritten(item.Get());
    EXPECT_EQ(tables.GetWrittenItemIndex(unlisted.Get()), -1);
    EXPECT_EQ(tables.GetWrittenItemIndex(item.Get()), 1) << "an unlisted item moves the counter too";
    EXPECT_EQ(tables.m_iCounter, 2);
    tables.Clear();
    EXPECT_EQ(tables.GetWrittenItemIndex(item.Get()), -1);
    tables.ResetWrittenIndexes();
    EXPECT_FALSE(tables.m_bHasWrittenIndexes);
    tables.MarkItemWritten(item.Get());
    EXPECT_EQ(tables.m_iCounter, 0) << "without written indexes nothing moves";
  }
  {
    // Reading: a position holds an entity or an item, each found only as
    // its own kind.
    QmLinkReadTables tables;
    EXPECT_EQ(tables.RegisterLinkTarget(point.Get()), 0);
    EXPECT_EQ(tables.RegisterLinkItem(item.Get()), 1);
    EXPECT_EQ(tables.RegisterLinkItem(item.Get()), -1);
    EXPECT_EQ(tables.GetTargetCount(), 2u);
    EXPECT_EQ(tables.GetTarget(0), point.Get());
    EXPECT_EQ(tables.GetLinkItem(0), nullptr);
    EXPECT_EQ(tables.GetTarget(1), nullptr);
    EXPECT_EQ(tables.GetLinkItem(1), item.Get());
    EXPECT_EQ(tables.GetLinkItem(2), nullptr);
    EXPECT_EQ(tables.ReplaceLinkItem(unlisted.Get(), item.Get()), 1);
    EXPECT_EQ(tables.GetLinkItem(1), unlisted.Get());
    EXPECT_EQ(tables.ReplaceLinkItem(unlisted.Get(), item.Get()), -1) << "the old item is no longer listed";
    tables.Clear();
    EXPECT_EQ(tables.GetTargetCount(), 0u);
    EXPECT_EQ(tables.GetLinkItem(1), nullptr);
  }
}

TEST_F(NativeLinkedItemsChainsTest, ItemsChainedInTheirListAreWrittenFirst) {
  const struct {
    const char* what;
    std::vector<int> next;  // per item of the list: the position of its next item, -1 none
    std::vector<int> order;
  } cases[] = {
      {"no chains", {-1, -1, -1}, {0, 1, 2}},
      {"a chain backwards", {-1, 0, 1}, {0, 1, 2}},
      {"a chain forwards", {1, 2, -1}, {2, 1, 0}},
      {"a chain into the middle", {-1, 2, -1}, {0, 2, 1}},
      {"a loop", {1, 0, -1}, {1, 0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmCountedPtrArray<QmMemoryManageableObject> list;
    std::vector<QmCstPtr<QmLinkedItem>> items;
    for (std::size_t i = 0; i < c.next.size(); ++i) {
      items.push_back(LinkTo<QmLinkedItem>(nullptr));
      list.Append(items.back().Get());
    }
    for (std::size_t i = 0; i < c.next.size(); ++i)
      if (c.next[i] >= 0) items[i]->SetNext(items[static_cast<std::size_t>(c.next[i])].Get());
    std::vector<int> order;
    for (QmMemoryManageableObject* object : QmNativeLinkedItems::WriteOrder(list)) {
      for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].Get() == object) order.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(order, c.order);
    for (QmCstPtr<QmLinkedItem>& item : items) item->SetNext(nullptr);
  }
}

// The pre-pass of a chain in a write spread over file structures: every
// item is listed in the writer's tables; each target joins the structure
// that is current for it, the structure of the related product after an
// item that points at a relationship; the current structure is restored.
TEST_F(NativeLinkedItemsChainsTest, ChainPrePassEntersEachTargetWhereItLies) {
  QmCstPtr<QmProductDefinition> firstProduct(new QmProductDefinition);
  QmCstPtr<QmProductDefinition> secondProduct(new QmProductDefinition);
  QmCstPtr<QmProductRelationship> first(new QmProductRelationship(firstProduct.Get(), nullptr, nullptr));
  QmCstPtr<QmProductRelationship> second(new QmProductRelationship(secondProduct.Get(), nullptr, nullptr));
  QmCstPtr<QmPoint> end(NamedPoint(u"end", 1));
  QmSerializationHelper own(6200);
  QmExternalFileTable files;
  files.AddEntry(firstProduct.Get(), QmString(u"first.prc"));
  files.AddEntry(secondProduct.Get(), QmString(u"second.prc"));
  auto* firstData = new QmSerializationHelper(6200);
  auto* secondData = new QmSerializationHelper(6200);
  files.SetHelpers(0, firstData, nullptr);
  files.SetHelpers(1, secondData, nullptr);
  QmMultiFileContext context;
  context.AddFileData(&own);
  context.AddFileData(firstData);
  context.AddFileData(secondData);
  own.GetLinkWriteTables().m_pExternalFiles = &files;
  own.GetLinkWriteTables().m_pMultiFileContext = &context;

  // through the first relationship, then the second, to the point
  QmCstPtr<QmLinkedItem> item = LinkTo<QmOldMarkupLinkedItem>(first.Get());
  QmCstPtr<QmLinkedItem> middle = LinkTo<QmOldMarkupLinkedItem>(second.Get());
  QmCstPtr<QmLinkedItem> last = LinkTo<QmOldMarkupLinkedItem>(end.Get());
  item->SetNext(middle.Get());
  middle->SetNext(last.Get());
  context.SetCurrentFileData(&own);
  QmSerializationHelper* helpers[] = {&own, firstData, secondData};
  Write(own, [&](QmSerialization& w) { QmNativeLinkedItems::PrepareItem(*item, w); });
  EXPECT_EQ(context.GetCurrentFileData(), &own);
  const std::vector<const QmLinkedItem*> listed{item.Get(), middle.Get(), last.Get()};
  EXPECT_EQ(own.GetLinkWriteTables().m_aItems, listed);
  const QmPRCAllBase* expected[] = {first.Get(), second.Get(), end.Get()};
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::vector<QmPRCAllBase*>& entities = helpers[i]->GetLinkWriteTables().m_aEntities;
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0], expected[i]);
  }
  for (QmLinkedItem* chained : {item.Get(), middle.Get()}) chained->SetNext(nullptr);
}

// ---- chains through model files ------------------------------------------------------------

// "top" uses "leaf" through "use"; the relationship's first items point at
// the leaf's points "corner" and "axis". The item written second names the
// one written first as its next item.
struct ChainModel {
  QmModelFile model;
  QmCstPtr<QmProductDefinition> top{new QmProductDefinition};
  QmCstPtr<QmProductDefinition> leaf{new QmProductDefinition};
  QmCstPtr<QmPoint> corner{NamedPoint(u"corner", 1)};
  QmCstPtr<QmPoint> axis{NamedPoint(u"axis", 2)};
  QmCstPtr<QmProductRelationship> use;

  ChainModel() {
    top->SetNameW(u"top");
    leaf->SetNameW(u"leaf");
    leaf->AddRepresentationItem(corner.Get());
    leaf->AddRepresentationItem(axis.Get());
    use = new QmProductRelationship(leaf.Get(), nullptr, nullptr);
    use->SetNameW(u"use");
    top->AddRelationship(use.Get());
    top->AddSubProduct(leaf.Get());
    model.AddProductDefinition(top.Get());
    model.AddProductDefinition(leaf.Get());
  }
  // Two first items (kept in address order); the item at position namer
  // names the other one as its next item, whose target is returned.
  const char* ChainFirstItems(uint32_t namer = 1) {
    use->InsertItem1(LinkTo<QmProductRelationshipItem>(corner.Get(), u"a").Get());
    use->InsertItem1(LinkTo<QmProductRelationshipItem>(axis.Get(), u"b").Get());
    QmLinkedItem* named = ItemAt(use->m_aItems1, 1 - namer);
    ItemAt(use->m_aItems1, namer)->SetNext(named);
    return named->GetTarget() == corner.Get() ? "corner" : "axis";
  }
};

uint32_t WriteModel(QmModelFile& model, QmSerializationHelper& writeData, Written* bytes = nullptr) {
  uint32_t status = 1;
  const Written written = Write(writeData, [&](QmSerialization& w) { status = QmNativeModelFile::Write(model, w); });
  if (bytes != nullptr) *bytes = written;
  return status;
}

const QmProductRelationship* ReadRelationship(QmModelFile& model) {
  for (uint32_t d = 0; d < model.GetProductDefinitions().GetCount(); ++d) {
    const QmProductDefinition* definition = model.GetProductDefinitions().GetAt(d);
    if (definition->m_aRelationships.GetCount() != 0)
      return dynamic_cast<const QmProductRelationship*>(definition->m_aRelationships.GetAt(0));
  }
  return nullptr;
}

TEST_F(NativeLinkedItemsChainsTest, ChainsReadBackAroundTheVersionBoundaries) {
  const struct {
    uint32_t version;
    bool sameItem;  // the next item read is the earlier item itself (else a new item like it)
  } cases[] = {{3336, false}, {4194, false}, {4195, true}, {5342, true}, {5343, true}, {6100, true}, {6299, true}};
  for (const auto& c : cases) {
    for (uint32_t namer : {0u, 1u}) {
      // The list's first item names the second, or the other way round:
      // the item named is written first either way.
      SCOPED_TRACE(std::to_string(c.version) +
                   (namer == 0 ? " the first names the second" : " the second names the first"));
      ChainModel written;
      const std::string earlierTarget = written.ChainFirstItems(namer);
      const std::string later = ChainText(ItemAt(written.use->m_aItems1, namer));
      QmSerializationHelper writeData(c.version);
      Written bytes;
      ASSERT_EQ(WriteModel(written.model, writeData, &bytes), 0u);
      EXPECT_EQ(ChainText(ItemAt(written.use->m_aItems1, namer)), later) << "the chain in memory is as it was";
      QmModelFile read;
      QmDeserializationHelper readData(c.version);
      ASSERT_EQ(
          Read(bytes, readData, [&](QmDeserialization& r) { return QmNativeModelFile::Read(read, r) == 0 ? 1 : 0; }),
          1);
      const QmProductRelationship* use = ReadRelationship(read);
      ASSERT_NE(use, nullptr);
      ASSERT_EQ(use->m_aItems1.GetCount(), 2u);
      // The items are kept by address: find the one with a next item.
      QmLinkedItem* first = ItemAt(use->m_aItems1, 0);
      QmLinkedItem* second = ItemAt(use->m_aItems1, 1);
      QmLinkedItem* chained = first->GetNext() != nullptr ? first : second;
      QmLinkedItem* other = chained == first ? second : first;
      EXPECT_EQ(other->GetNext(), nullptr);
      ASSERT_NE(chained->GetNext(), nullptr);
      EXPECT_EQ(Name(chained->GetNext()->GetTarget()), earlierTarget);
      EXPECT_EQ(Name(other->GetTarget()), earlierTarget);
      if (c.sameItem) {
        EXPECT_EQ(chained->GetNext(), other);
        EXPECT_EQ(ChainText(chained), later);
      } else {
        // The next item travelled as its target's index in the data.
        EXPECT_NE(chained->GetNext(), other);
      }
    }
  }
}

TEST_F(NativeLinkedItemsChainsTest, SecondItemNamesAFirstItemAsItsNext) {
  for (uint32_t version : {5343u, 6200u}) {
    SCOPED_TRACE(version);
    ChainModel written;
    written.use->InsertItem1(LinkTo<QmProductRelationshipItem>(written.corner.Get(), u"first").Get());
    QmCstPtr<QmLinkedItem> note = LinkTo<QmOldMarkupLinkedItem>(written.axis.Get(), u"note");
    note->SetNext(ItemAt(written.use->m_aItems1, 0));
    written.use->InsertItem2(note.Get());
    QmSerializationHelper writeData(version);
    Written bytes;
    ASSERT_EQ(WriteModel(written.model, writeData, &bytes), 0u);
    QmModelFile read;
    QmDeserializationHelper readData(version);
    ASSERT_EQ(
        Read(bytes, readData, [&](QmDeserialization& r) { return QmNativeModelFile::Read(read, r) == 0 ? 1 : 0; }), 1);
    const QmProductRelationship* use = ReadRelationship(read);
    ASSERT_NE(use, nullptr);
    ASSERT_EQ(use->m_aItems1.GetCount(), 1u);
    ASSERT_EQ(use->m_aItems2.GetCount(), 1u);
    EXPECT_EQ(ItemAt(use->m_aItems2, 0)->GetNext(), ItemAt(use->m_aItems1, 0));
    EXPECT_EQ(ChainText(ItemAt(use->m_aItems2, 0)), "old(note)->axis then rel(first)->corner");
  }
}

TEST_F(NativeLinkedItemsChainsTest, NextItemsThatCannotBeNamedAreRefused) {
  const struct {
    const char* what;
    uint32_t version;
    void (*build)(ChainModel&);
    uint32_t written;  // 0: written
  } cases[] = {
      // An item not written before cannot be named; below 5343 a
      // relationship item still carries it in its data.
      {"a next item not written, from 5343", 5343,
       [](ChainModel& m) {
         QmCstPtr<QmLinkedItem> item = LinkTo<QmProductRelationshipItem>(m.corner.Get());
         item->SetNext(LinkTo<QmProductRelationshipItem>(m.axis.Get()).Get());
         m.use->InsertItem1(item.Get());
       },
       1},
      {"a next item not written, below 5343", 5000,
       [](ChainModel& m) {
         QmCstPtr<QmLinkedItem> item = LinkTo<QmProductRelationshipItem>(m.corner.Get());
         item->SetNext(LinkTo<QmProductRelationshipItem>(m.axis.Get()).Get());
         m.use->InsertItem1(item.Get());
       },
       0},
      {"an item that is its own next item", 6100,
       [](ChainModel& m) {
         QmCstPtr<QmLinkedItem> item = LinkTo<QmProductRelationshipItem>(m.corner.Get());
         m.use->InsertItem1(item.Get());
         item->SetNext(item.Get());
       },
       1},
      {"a second item whose next item comes after it", 6100,
       [](ChainModel& m) {
         QmCstPtr<QmLinkedItem> note = LinkTo<QmOldMarkupLinkedItem>(m.axis.Get());
         note->SetNext(LinkTo<QmOldMarkupLinkedItem>(m.corner.Get()).Get());
         m.use->InsertItem2(note.Get());
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChainModel model;
    c.build(model);
    QmSerializationHelper writeData(c.version);
    EXPECT_EQ(WriteModel(model.model, writeData) != 0 ? 1u : 0u, c.written);
    // Break a loop the case made, so that the items go away.
    for (uint32_t i = 0; i < model.use->m_aItems1.GetCount(); ++i) {
      if (ItemAt(model.use->m_aItems1, i)->GetNext() == ItemAt(model.use->m_aItems1, i))
        ItemAt(model.use->m_aItems1, i)->SetNext(nullptr);
    }
  }
}

TEST_F(NativeLinkedItemsChainsTest, TruncatedChainsGiveAStatus) {
  for (uint32_t version : {3336u, 4195u, 5343u, 6100u}) {
    SCOPED_TRACE(version);
    ChainModel written;
    written.ChainFirstItems();
    QmSerializationHelper writeData(version);
    const Written bytes = Write(
        writeData, [&](QmSerialization& w) { QmNativeModelFile::Write(written.model, w); }, false);
    EXPECT_EQ(AcceptedPrefixes(bytes, version,
                               [](QmDeserialization& r) {
                                 QmModelFile read;
                                 const uint32_t result = QmNativeModelFile::Read(read, r);
                                 EXPECT_TRUE(result == 0 || r.GetError() != 0);
                                 return result == 0 ? 1 : 0;
                               }),
              0);
  }
}

// ---- items read against a target list set up by hand ----------------------------------------

// The entities take written indexes 0, 1, ... in order.
void MarkWritten(QmSerializationHelper& data, std::initializer_list<QmPRCAllBase*> entities) {
  QmLinkWriteTables& tables = data.GetLinkWriteTables();
  for (QmPRCAllBase* entity : entities) tables.AddLinkEntity(entity);
  tables.ResetWrittenIndexes();
  for (uint32_t i = 0; i < entities.size(); ++i) {
    tables.SetWrittenEntityIndex(i);
    ++tables.m_iCounter;
  }
}

// Reads one item against read data that the callback fills, for every
// prefix of the bytes shorter than the whole: the number of prefixes read
// without failure.
int AcceptedItemPrefixes(const Written& written, uint32_t version,
                         const std::function<void(QmDeserializationHelper&)>& fill) {
  int accepted = 0;
  const std::size_t whole = static_cast<std::size_t>((written.bits + 7) / 8);
  for (std::size_t n = 0; n + 1 < whole; ++n) {
    QmDeserializationHelper readData(version);
    fill(readData);
    Written prefix{std::vector<uint8_t>(written.bytes.begin(), written.bytes.begin() + static_cast<long>(n)), 0};
    Reader r(prefix, readData);
    QmCstPtr<QmLinkedItem> item;
    if (QmNativeLinkedItems::ReadLinkedItem(r.reader, item) != 0) {
      ++accepted;
      continue;
    }
    EXPECT_NE(r.reader.GetError(), 0u);
  }
  return accepted;
}

// The oldest streams: the chain's items after the first follow inline;
// each one after an item pointing at a relationship comes back as an old
// markup linked item of that relationship, with a copy of its target's
// graphics block (its name included) as data.
TEST_F(NativeLinkedItemsChainsTest, OldFormChainsGoToTheRelationshipsTheyPassThrough) {
  QmCstPtr<QmProductRelationship> outer(new QmProductRelationship);
  outer->SetNameW(u"outer");
  QmCstPtr<QmProductRelationship> inner(new QmProductRelationship);
  inner->SetNameW(u"inner");
  QmCstPtr<QmPoint> end(NamedPoint(u"end", 7));
  const struct {
    const char* what;
    int length;
  } cases[] = {{"through one relationship", 2}, {"through two relationships", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // outer -> [inner ->] end
    QmCstPtr<QmLinkedItem> item = LinkTo<QmLinkedItem>(outer.Get(), u"dropped");
    QmCstPtr<QmLinkedItem> last = LinkTo<QmLinkedItem>(end.Get());
    if (c.length == 3) {
      QmCstPtr<QmLinkedItem> middle = LinkTo<QmLinkedItem>(inner.Get());
      middle->SetNext(last.Get());
      item->SetNext(middle.Get());
    } else {
      item->SetNext(last.Get());
    }
    QmSerializationHelper writeData(3300);
    MarkWritten(writeData, {outer.Get(), inner.Get(), end.Get()});
    const Written bytes =
        Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeLinkedItems::Write(*item, w), 1u); });
    EXPECT_EQ(ChainText(item.Get()), c.length == 3 ? "plain(dropped)->outer then plain->inner then plain->end"
                                                   : "plain(dropped)->outer then plain->end");

    QmCstPtr<QmProductRelationship> readOuter(new QmProductRelationship);
    readOuter->SetNameW(u"read outer");
    QmCstPtr<QmProductRelationship> readInner(new QmProductRelationship);
    readInner->SetNameW(u"read inner");
    QmCstPtr<QmPoint> readEnd(NamedPoint(u"read end", 7));
    auto fill = [&](QmDeserializationHelper& data) {
      data.GetLinkReadTables().RegisterLinkTarget(readOuter.Get());
      data.GetLinkReadTables().RegisterLinkTarget(readInner.Get());
      data.GetLinkReadTables().RegisterLinkTarget(readEnd.Get());
    };
    QmDeserializationHelper readData(3300);
    fill(readData);
    QmCstPtr<QmLinkedItem> read;
    ASSERT_EQ(Read(bytes, readData, [&](QmDeserialization& r) { return QmNativeLinkedItems::ReadLinkedItem(r, read); }),
              1);
    EXPECT_EQ(ChainText(read.Get()), "old->read outer");
    const QmProductRelationship* holder = c.length == 3 ? readInner.Get() : readOuter.Get();
    ASSERT_EQ(holder->m_aItems2.GetCount(), 1u);
    const QmLinkedItem* moved = ItemAt(holder->m_aItems2, 0);
    EXPECT_EQ(ChainText(moved), "old(read end)->read end");
    ASSERT_NE(moved->GetData()->GetGraphics(), nullptr);
    EXPECT_EQ(moved->GetData()->GetGraphics()->m_uiCADIdentifier, 7u);
    EXPECT_NE(moved->GetData()->GetGraphics(), readEnd->GetGraphics()) << "a copy";
    if (c.length == 3) {
      ASSERT_EQ(readOuter->m_aItems2.GetCount(), 1u);
      EXPECT_EQ(ChainText(ItemAt(readOuter->m_aItems2, 0)), "old(read inner)->read inner");
    }
    EXPECT_EQ(AcceptedItemPrefixes(bytes, 3300, fill), 0);
  }
}

TEST_F(NativeLinkedItemsChainsTest, OldFormRefusesChainsItCannotCarry) {
  QmCstPtr<QmProductRelationship> through(new QmProductRelationship);
  QmCstPtr<QmPoint> point(NamedPoint(u"point", 1));
  QmCstPtr<QmPoint> unwritten(NamedPoint(u"unwritten", 2));
  const struct {
    const char* what;
    QmPRCAllBase* first;
    QmPRCAllBase* next;
    bool loop;
  } cases[] = {
      {"a next item after an item that points at no relationship", point.Get(), point.Get(), false},
      {"a next item whose target was not written", through.Get(), unwritten.Get(), false},
      {"a chain that comes back to its first item", through.Get(), through.Get(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmLinkedItem> item = LinkTo<QmLinkedItem>(c.first);
    QmCstPtr<QmLinkedItem> next = LinkTo<QmLinkedItem>(c.next);
    item->SetNext(next.Get());
    if (c.loop) next->SetNext(item.Get());
    QmSerializationHelper writeData(3300);
    MarkWritten(writeData, {through.Get(), point.Get()});
    uint32_t status = 1;
    Write(writeData, [&](QmSerialization& w) { status = QmNativeLinkedItems::Write(*item, w); });
    EXPECT_EQ(status, 0u);
    next->SetNext(nullptr);
  }
}

// Between 3336 and 4194 the index of the next item is followed by the
// chain's continuation in the old form: it becomes an old markup linked
// item after the last item of the chain named, and the item read keeps an
// empty next item.
TEST_F(NativeLinkedItemsChainsTest, ContinuationOfStreamsBefore4195IsConverted) {
  QmCstPtr<QmPoint> end(NamedPoint(u"end", 9));
  QmCstPtr<QmPoint> target(NamedPoint(u"target", 3));
  auto bytesAt = [](uint32_t version) {
    QmSerializationHelper writeData(version);
    return Write(writeData, [](QmSerialization& w) {
      w.WriteTypeId(QmNativeLinkedItems::kLinkedItemTypeId);
      w.WriteBoolean(true);       // has-next
      w.WriteUnsignedInteger(0);  // the item at position 0
      w.WriteBoolean(false);      // old form: no further item,
      w.WriteUnsignedInteger(1);  // target "end"
      w.WriteBoolean(true);       // has-target
      w.WriteUnsignedInteger(2);  // "target"
    });
  };
  for (bool namedHasChain : {false, true}) {
    SCOPED_TRACE(namedHasChain ? "the item named has a chain" : "the item named is alone");
    QmCstPtr<QmLinkedItem> named = LinkTo<QmOldMarkupLinkedItem>(target.Get(), u"named");
    if (namedHasChain) named->SetNext(LinkTo<QmOldMarkupLinkedItem>(target.Get(), u"tail").Get());
    auto fill = [&](QmDeserializationHelper& data) {
      data.GetLinkReadTables().RegisterLinkItem(named.Get());
      data.GetLinkReadTables().RegisterLinkTarget(end.Get());
      data.GetLinkReadTables().RegisterLinkTarget(target.Get());
    };
    const Written bytes = bytesAt(4000);
    QmDeserializationHelper readData(4000);
    fill(readData);
    QmCstPtr<QmLinkedItem> read;
    ASSERT_EQ(Read(bytes, readData, [&](QmDeserialization& r) { return QmNativeLinkedItems::ReadLinkedItem(r, read); }),
              1);
    EXPECT_EQ(ChainText(read.Get()), "old->target then plain->none");
    EXPECT_EQ(typeid(*read->GetNext()), typeid(QmLinkedItem));
    EXPECT_EQ(read->GetNext()->GetData(), nullptr);
    EXPECT_EQ(read->GetNext()->GetNext(), nullptr);
    EXPECT_EQ(ChainText(named.Get()), namedHasChain ? "old(named)->target then old(tail)->target then old(end)->end"
                                                    : "old(named)->target then old(end)->end");
    const QmLinkedItem* converted = named->GetNext();
    if (namedHasChain) converted = converted->GetNext();
    ASSERT_NE(converted->GetData()->GetGraphics(), nullptr);
    EXPECT_EQ(converted->GetData()->GetGraphics()->m_uiCADIdentifier, 9u);
    // Each prefix fails (against fresh items, as the full read changed this one).
    QmCstPtr<QmLinkedItem> fresh = LinkTo<QmOldMarkupLinkedItem>(target.Get());
    EXPECT_EQ(AcceptedItemPrefixes(bytes, 4000,
                                   [&](QmDeserializationHelper& data) {
                                     fresh->SetNext(nullptr);
                                     data.GetLinkReadTables().RegisterLinkItem(fresh.Get());
                                     data.GetLinkReadTables().RegisterLinkTarget(end.Get());
                                     data.GetLinkReadTables().RegisterLinkTarget(target.Get());
                                   }),
              0);
  }
  // The same bytes from 4195: the item named is the next item, and the
  // old form is not there (what follows is read as the target).
  QmCstPtr<QmLinkedItem> named = LinkTo<QmOldMarkupLinkedItem>(target.Get(), u"named");
  QmSerializationHelper writeData(4195);
  const Written bytes = Write(writeData, [](QmSerialization& w) {
    w.WriteTypeId(QmNativeLinkedItems::kLinkedItemTypeId);
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(0);
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(1);
  });
  QmDeserializationHelper readData(4195);
  readData.GetLinkReadTables().RegisterLinkItem(named.Get());
  readData.GetLinkReadTables().RegisterLinkTarget(end.Get());
  QmCstPtr<QmLinkedItem> read;
  ASSERT_EQ(Read(bytes, readData, [&](QmDeserialization& r) { return QmNativeLinkedItems::ReadLinkedItem(r, read); }),
            1);
  EXPECT_EQ(read->GetNext(), named.Get());
  EXPECT_EQ(ChainText(read.Get()), "old->end then old(named)->target");
}

TEST_F(NativeLinkedItemsChainsTest, ManyContinuationsOfOneItemReadInLinearTime) {
  // 20 000 items of a stream before 4195, each continuing the chain of the
  // item at position 0: each continuation goes after the one before it,
  // without walking the chain again for every item (which would take
  // quadratic time in the stream's length).
  QmCstPtr<QmPoint> end(NamedPoint(u"end", 9));
  QmCstPtr<QmLinkedItem> named = LinkTo<QmOldMarkupLinkedItem>(end.Get(), u"named");
  const uint32_t count = 20000;
  QmSerializationHelper writeData(4000);
  const Written bytes = Write(writeData, [&](QmSerialization& w) {
    for (uint32_t i = 0; i < count; ++i) {
      w.WriteTypeId(QmNativeLinkedItems::kLinkedItemTypeId);
      w.WriteBoolean(true);       // has-next
      w.WriteUnsignedInteger(0);  // the item at position 0
      w.WriteBoolean(false);      // old form: no further item,
      w.WriteUnsignedInteger(1);  // target "end"
      w.WriteBoolean(false);      // no target of its own
    }
  });
  QmDeserializationHelper readData(4000);
  readData.GetLinkReadTables().RegisterLinkItem(named.Get());
  readData.GetLinkReadTables().RegisterLinkTarget(end.Get());
  std::vector<QmCstPtr<QmLinkedItem>> read(count);
  ASSERT_EQ(Read(bytes, readData,
                 [&](QmDeserialization& r) {
                   for (uint32_t i = 0; i < count; ++i)
                     if (QmNativeLinkedItems::ReadLinkedItem(r, read[i]) == 0) return 0;
                   return 1;
                 }),
            1);
  uint32_t length = 0;
  for (const QmLinkedItem* at = named.Get(); at != nullptr; at = at->GetNext()) {
    ++length;
    if (at != named.Get()) {
      ASSERT_EQ(at->GetTarget(), end.Get());
    }
  }
  EXPECT_EQ(length, count + 1);
  // A chain changed between reads is followed to its end.
  QmCstPtr<QmLinkedItem> last = LinkTo<QmOldMarkupLinkedItem>(end.Get(), u"last");
  QmLinkedItem* tail = named.Get();
  while (tail->GetNext() != nullptr) tail = tail->GetNext();
  tail->SetNext(last.Get());
  QmSerializationHelper oneData(4000);
  const Written one = Write(oneData, [&](QmSerialization& w) {
    w.WriteTypeId(QmNativeLinkedItems::kLinkedItemTypeId);
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(0);
    w.WriteBoolean(false);
    w.WriteUnsignedInteger(1);
    w.WriteBoolean(false);
  });
  QmCstPtr<QmLinkedItem> more;
  ASSERT_EQ(Read(one, readData, [&](QmDeserialization& r) { return QmNativeLinkedItems::ReadLinkedItem(r, more); }), 1);
  ASSERT_NE(last->GetNext(), nullptr);
  EXPECT_EQ(last->GetNext()->GetNext(), nullptr);
}

TEST_F(NativeLinkedItemsChainsTest, WriterRefusesANextItemBefore4195) {
  // The reader of those versions would make an empty next item of it.
  QmCstPtr<QmPoint> target(NamedPoint(u"target", 3));
  for (uint32_t version : {3336u, 4194u}) {
    SCOPED_TRACE(version);
    QmCstPtr<QmLinkedItem> earlier = LinkTo<QmLinkedItem>(target.Get());
    QmCstPtr<QmLinkedItem> item = LinkTo<QmLinkedItem>(target.Get());
    item->SetNext(earlier.Get());
    QmSerializationHelper writeData(version);
    writeData.GetLinkWriteTables().AddLinkItem(earlier.Get());
    writeData.GetLinkWriteTables().AddLinkItem(item.Get());
    MarkWritten(writeData, {target.Get()});
    uint32_t first = 0;
    uint32_t second = 1;
    Write(writeData, [&](QmSerialization& w) {
      first = QmNativeLinkedItems::Write(*earlier, w);
      second = QmNativeLinkedItems::Write(*item, w);
    });
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 0u);
  }
}

// The index of a next item must name a linked item read before, not an
// entity, a position beyond the list or the item itself.
TEST_F(NativeLinkedItemsChainsTest, NextIndexThatNamesNoEarlierItemFails) {
  QmCstPtr<QmPoint> point(NamedPoint(u"point", 1));
  QmCstPtr<QmLinkedItem> earlier = LinkTo<QmOldMarkupLinkedItem>(point.Get());
  const struct {
    const char* what;
    uint32_t index;
    bool valid;
  } cases[] = {{"an entity", 0, false},
               {"a linked item", 1, true},
               {"the item itself", 2, false},
               {"beyond the list", 3, false},
               {"no index", 0xFFFFFFFFu, false}};
  for (uint32_t version : {4000u, 4195u, 5400u, 6200u}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(version) + " " + c.what);
      QmSerializationHelper writeData(version);
      const Written bytes = Write(writeData, [&](QmSerialization& w) {
        w.WriteTypeId(version < QmNativeLinkedItems::kDataInContentVersion ? QmNativeLinkedItems::kLinkedItemTypeId
                                                                           : QmNativeLinkedItems::kOldMarkupItemTypeId);
        if (version >= QmNativeLinkedItems::kDataInContentVersion) w.WriteBoolean(false);
        w.WriteBoolean(true);
        w.WriteUnsignedInteger(c.index);
        if (version < QmNativeLinkedItems::kNextByIndexVersion) {
          w.WriteBoolean(false);
          w.WriteUnsignedInteger(0);
        }
        w.WriteBoolean(false);  // no target
      });
      QmDeserializationHelper readData(version);
      readData.GetLinkReadTables().m_bEnterReadEntities = true;
      readData.GetLinkReadTables().RegisterLinkTarget(point.Get());
      readData.GetLinkReadTables().RegisterLinkItem(earlier.Get());
      QmCstPtr<QmLinkedItem> read;
      if (c.valid) {
        EXPECT_EQ(
            Read(bytes, readData, [&](QmDeserialization& r) { return QmNativeLinkedItems::ReadLinkedItem(r, read); }),
            1);
        EXPECT_EQ(readData.GetLinkReadTables().GetLinkItem(2), read.Get()) << "the item read takes the next position";
        earlier->SetNext(nullptr);
        continue;
      }
      Reader r(bytes, readData);
      EXPECT_EQ(QmNativeLinkedItems::ReadLinkedItem(r.reader, read), 0);
      EXPECT_EQ(r.reader.GetError(), kQmgStreamCorrupt);
    }
  }
}

// An older stream's relationship item among the second items becomes an
// old markup linked item, which takes its place in the target list: a
// later item that names it gets the converted item as its next one.
TEST_F(NativeLinkedItemsChainsTest, ConvertedSecondItemKeepsItsPosition) {
  QmModelFile model;
  model.AddProductDefinition(QmCstPtr<QmProductDefinition>(new QmProductDefinition).Get());
  QmSerializationHelper writeData(4300);
  const Written bytes = Write(writeData, [](QmSerialization& w) {
    // The relationship: base content, definition 0, no placement, no
    // filter, no first items, the character, one second item.
    QmCstPtr<QmStep> base(new QmStep);
    QmNativeBaseContent::WriteStep(*base, w);
    w.WriteInteger(0);
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    w.WriteUnsignedInteger(0);
    w.WriteCharacter(0);
    w.WriteUnsignedInteger(1);
    QmCstPtr<QmLinkedItem> second = LinkTo<QmProductRelationshipItem>(nullptr, u"second");
    QmNativeLinkedItems::Write(*second, w);
    // A later item whose next item is the one at position 1 (the
    // relationship took position 0).
    w.WriteTypeId(QmNativeLinkedItems::kLinkedItemTypeId);
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(1);
    w.WriteBoolean(false);
  });
  QmCstPtr<QmProductRelationship> relationship(new QmProductRelationship);
  QmCstPtr<QmLinkedItem> later;
  QmDeserializationHelper readData(4300);
  readData.GetLinkReadTables().m_bEnterReadEntities = true;
  ASSERT_EQ(Read(bytes, readData,
                 [&](QmDeserialization& r) {
                   return QmNativeProductFilters::ReadRelationship(*relationship, model, r) &&
                          QmNativeLinkedItems::ReadLinkedItem(r, later);
                 }),
            1);
  ASSERT_EQ(relationship->m_aItems2.GetCount(), 1u);
  EXPECT_EQ(ChainText(ItemAt(relationship->m_aItems2, 0)), "old(second)->none");
  EXPECT_EQ(readData.GetLinkReadTables().GetTarget(0), relationship.Get());
  EXPECT_EQ(readData.GetLinkReadTables().GetLinkItem(1), ItemAt(relationship->m_aItems2, 0));
  EXPECT_EQ(later->GetNext(), ItemAt(relationship->m_aItems2, 0));
}

}  // namespace
