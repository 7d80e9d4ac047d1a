// The linked items of product relationships in native model files: a
// relationship's items, their data and their targets (entities of the
// related definition) come back at every version that carries them; an
// item chained after a relationship item travels through its target's
// written index in the item's data below 5343; what a version cannot
// carry is refused on write; the reader takes items by type id as the
// version says; damaged streams give a status.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "base/QmString.h"
#include "kernel/serialization/LinkedItemTestSupport.h"
#include "markup/QmOldMarkupLinkedItem.h"
#include "model/QmModelFile.h"
#include "product/QmLinkedItemData.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductRelationship.h"
#include "product/QmProductRelationshipItem.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmPoint.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeLinkedItems.h"
#include "serialization/native/QmNativeModelFile.h"
#include "serialization/native/QmNativeProductFilters.h"

namespace {

using gfxtest::AcceptedPrefixes;
using gfxtest::Read;
using gfxtest::Reader;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

using NativeLinkedItemsTest = SessionTest;

// An entity without a name gives "unnamed". A null one gives "none", which the expected texts
// below rely on for items without a target, as in "old->none".
std::string Utf8Name(const QmPRCAllBase* entity) { return linktest::AsciiName(entity, "unnamed"); }

// Gives a bare new point at (x, 0, 0). The callers here put it in a QmCstPtr at once, so that a
// reference is held before the point is used. The coordinates come from malloc and are not freed
// here once the point has been given their address.
QmPoint* NamedPoint(const char16_t* name, double x) {
  auto* coordinates = static_cast<double*>(std::malloc(3 * sizeof(double)));
  coordinates[0] = x;
  coordinates[1] = 0.0;
  coordinates[2] = 0.0;
  auto* point = new QmPoint(coordinates);
  point->SetNameW(name);
  return point;
}

// A null dataName makes an item without data, a null target an item that points at nothing. The
// result is a bare pointer, so callers wrap it in a QmCstPtr before they hand it on.
template <class Item>
Item* LinkTo(QmPRCAllBase* target, const char16_t* dataName = nullptr) {
  return linktest::NewLinkedItem<Item>(target, dataName);
}

// A model of two definitions: "top" uses "leaf" through the relationship
// "use", whose items point at the leaf's two points.
struct LinkedModel {
  QmModelFile model;
  QmCstPtr<QmProductDefinition> top{new QmProductDefinition};
  QmCstPtr<QmProductDefinition> leaf{new QmProductDefinition};
  QmCstPtr<QmPoint> corner{NamedPoint(u"corner", 1.0)};
  QmCstPtr<QmPoint> axis{NamedPoint(u"axis", 2.0)};
  // Filled in the constructor body and not by an initializer, since the relationship is made from
  // leaf.
  QmCstPtr<QmProductRelationship> use;

  LinkedModel() {
    top->SetNameW(u"top");
    leaf->SetNameW(u"leaf");
    // The points have to be among the leaf's representation items: a target is written as an
    // entity of the related definition, and a point that belongs to no definition makes the write
    // fail (see "a target outside the file").
    leaf->AddRepresentationItem(corner.Get());
    leaf->AddRepresentationItem(axis.Get());
    use = new QmProductRelationship(leaf.Get(), nullptr, nullptr);
    use->SetNameW(u"use");
    top->AddRelationship(use.Get());
    top->AddSubProduct(leaf.Get());
    model.AddProductDefinition(top.Get());
    model.AddProductDefinition(leaf.Get());
  }
  // One item with data and one without, so both forms go through the stream. The temporary
  // QmCstPtr lives until the end of the full expression and so holds the new item while
  // InsertItem1 runs.
  void AddFirstItems() {
    use->InsertItem1(QmCstPtr<QmLinkedItem>(LinkTo<QmProductRelationshipItem>(corner.Get(), u"override")).Get());
    use->InsertItem1(QmCstPtr<QmLinkedItem>(LinkTo<QmProductRelationshipItem>(axis.Get())).Get());
  }
  // Kept apart from AddFirstItems because a relationship with second items can be written only
  // from 5343. Below that the whole write is refused, so tests over several versions call this by
  // version.
  void AddSecondItem() {
    use->InsertItem2(QmCstPtr<QmLinkedItem>(LinkTo<QmOldMarkupLinkedItem>(axis.Get(), u"note")).Get());
  }
};

// One item as text: its kind, data name, target and chained item.
std::string ItemText(const QmMemoryManageableObject* object) {
  // The lists hold plain QmMemoryManageableObject pointers, so an entry need not be a linked item.
  // The cast finds that out and the text says so, where a static cast would read a wrong object.
  const auto* item = dynamic_cast<const QmLinkedItem*>(object);
  if (item == nullptr) return "not a linked item";
  std::string out = dynamic_cast<const QmProductRelationshipItem*>(item) != nullptr ? "rel"
                    : dynamic_cast<const QmOldMarkupLinkedItem*>(item) != nullptr ? "old"
                                                                                   : "other";
  if (item->GetData() != nullptr) {
    out += "(" + Utf8Name(item->GetData()) + ")";
    int32_t index = 0;
    // An index still in the data shows up in the text. Comparing texts thus also proves that
    // neither the write nor the read leaves its helper integer behind.
    if (QmNativeLinkedItems::GetLinkedItemTargetIndex(*item, index)) out += "(index left)";
  }
  out += "->" + Utf8Name(item->GetTarget());
  // Follows the chain by recursion, which ends at the first item without a next one. Two chained
  // items give "rel(override)->corner then rel(override)->axis".
  if (item->GetNext() != nullptr) out += " then " + ItemText(item->GetNext());
  return out;
}

// The relationships of every definition, items sorted (they are kept by
// address).
std::string RelationshipsText(QmModelFile& model) {
  // One line for each relationship, the first items in the first brackets and the second items in
  // the other. With the first items of LinkedModel this is "top: use -> leaf
  // [rel(override)->corner;rel->axis;] []": the item with data sorts first because "(" comes
  // before "-". A definition without relationships adds nothing, so leaf has no line of its own.
  std::string out;
  const QmCountedPtrArray<QmProductDefinition>& definitions = model.GetProductDefinitions();
  for (uint32_t d = 0; d < definitions.GetCount(); ++d) {
    const QmProductDefinition& definition = *definitions.GetAt(d);
    for (uint32_t r = 0; r < definition.m_aRelationships.GetCount(); ++r) {
      const auto* link = dynamic_cast<const QmProductRelationship*>(definition.m_aRelationships.GetAt(r));
      if (link == nullptr) continue;
      out += Utf8Name(&definition) + ": " + Utf8Name(link) + " -> " + Utf8Name(link->GetRelatedDefinition());
      for (const QmCountedPtrArray<QmMemoryManageableObject>* list : {&link->m_aItems1, &link->m_aItems2}) {
        std::vector<std::string> items;
        for (uint32_t i = 0; i < list->GetCount(); ++i) items.push_back(ItemText(list->GetAt(i)));
        std::sort(items.begin(), items.end());
        out += " [";
        for (const std::string& item : items) out += item + ";";
        out += "]";
      }
      out += "\n";
    }
  }
  return out;
}

uint32_t WriteModel(QmModelFile& model, QmSerialization& writer) { return QmNativeModelFile::Write(model, writer); }

TEST_F(NativeLinkedItemsTest, RelationshipItemsReadBackAtEveryVersionThatCarriesThem) {
  // The flag says whether the version carries second items. It turns true at 5343, because with a
  // second item the write at 5000 would fail and leave nothing to read back.
  const struct {
    uint32_t version;
    bool second;
  } cases[] = {{3336, false}, {4200, false}, {5000, false}, {5343, true}, {6131, true}, {6299, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    LinkedModel written;
    written.AddFirstItems();
    if (c.second) written.AddSecondItem();
    // Taken before the write, so that the same text can be held against both the model read and
    // the model written.
    const std::string expected = RelationshipsText(written.model);
    QmSerializationHelper writeData(c.version);
    const Written bytes = Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(WriteModel(written.model, w), 0u); });
    QmModelFile read;
    QmDeserializationHelper readData(c.version);
    // The model file's Read gives 0 for success while the helper is expected to give 1, so the
    // lambda turns one into the other.
    ASSERT_EQ(Read(bytes, readData, [&](QmDeserialization& r) { return QmNativeModelFile::Read(read, r) == 0 ? 1 : 0; }),
              1);
    EXPECT_EQ(RelationshipsText(read), expected);
    // The items in memory are as they were.
    EXPECT_EQ(RelationshipsText(written.model), expected);
  }
}

TEST_F(NativeLinkedItemsTest, ChainedItemTravelsByTargetIndexInOlderStreams) {
  // 5342 is the last version below the limit, the first refused one being 5343.
  for (uint32_t version : {4200u, 5000u, 5342u}) {
    SCOPED_TRACE(version);
    LinkedModel written;
    // The chained item's target reads back in a new item that carries a
    // copy of the first item's data.
    QmCstPtr<QmProductRelationshipItem> first(LinkTo<QmProductRelationshipItem>(written.corner.Get(), u"override"));
    first->SetNext(QmCstPtr<QmLinkedItem>(LinkTo<QmProductRelationshipItem>(written.axis.Get(), u"override")).Get());
    written.use->InsertItem1(first.Get());
    // Neither item of this chain has data, so the writer must make some to have a place for the
    // index.
    QmCstPtr<QmProductRelationshipItem> bare(LinkTo<QmProductRelationshipItem>(written.corner.Get()));
    bare->SetNext(QmCstPtr<QmLinkedItem>(LinkTo<QmProductRelationshipItem>(written.axis.Get())).Get());
    written.use->InsertItem1(bare.Get());
    // Here the bare chain reads "rel->corner then rel->axis". Data left over from the write would
    // turn "rel" into "rel(unnamed)" and the comparison after the write would fail.
    const std::string before = RelationshipsText(written.model);
    QmSerializationHelper writeData(version);
    const Written bytes = Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(WriteModel(written.model, w), 0u); });
    // The index lived only for the write: the bare item has no data again.
    EXPECT_EQ(RelationshipsText(written.model), before);
    QmModelFile read;
    QmDeserializationHelper readData(version);
    ASSERT_EQ(Read(bytes, readData, [&](QmDeserialization& r) { return QmNativeModelFile::Read(read, r) == 0 ? 1 : 0; }),
              1);
    // The data that carried the index stays with the bare item, empty.
    EXPECT_EQ(RelationshipsText(read), "top: use -> leaf [rel(override)->corner then rel(override)->axis;"
                                       "rel(unnamed)->corner then rel(unnamed)->axis;] []\n");
  }
}

TEST_F(NativeLinkedItemsTest, WhatTheVersionCannotCarryIsRefused) {
  const struct {
    const char* what;
    uint32_t version;
    // A plain function pointer, so the lambdas in the table can capture nothing and work only on
    // the model they are given.
    void (*build)(LinkedModel&);
  } cases[] = {
      {"items before relationships had any", 3000, [](LinkedModel& m) { m.AddFirstItems(); }},
      {"second items below 5343", 5000, [](LinkedModel& m) { m.AddSecondItem(); }},
      {"a chained item from 5343", 5343,
       [](LinkedModel& m) {
         QmCstPtr<QmLinkedItem> item(LinkTo<QmProductRelationshipItem>(m.corner.Get()));
         item->SetNext(QmCstPtr<QmLinkedItem>(LinkTo<QmProductRelationshipItem>(m.axis.Get())).Get());
         m.use->InsertItem1(item.Get());
       }},
      {"a target outside the file", 5000,
       [](LinkedModel& m) {
         // The point is never added to the leaf or to another definition, so there is no entity of
         // the file the item could name.
         QmCstPtr<QmPoint> elsewhere(NamedPoint(u"elsewhere", 3.0));
         m.use->InsertItem1(QmCstPtr<QmLinkedItem>(LinkTo<QmProductRelationshipItem>(elsewhere.Get())).Get());
       }},
      {"an item of no linked-item kind", 5000,
       [](LinkedModel& m) { m.use->InsertItem1(QmCstPtr<QmPoint>(NamedPoint(u"stray", 4.0)).Get()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinkedModel model;
    c.build(model);
    QmSerializationHelper writeData(c.version);
    // Starts as success, so the check below holds only if the write itself reports a failure.
    uint32_t status = 0;
    Write(writeData, [&](QmSerialization& w) { status = WriteModel(model.model, w); });
    EXPECT_NE(status, 0u);
  }
}

// A relationship record by hand: base content, definition 0, no placement,
// no filter, the first items, the character, then the second items as
// written by the callback.
Written RelationshipBytes(uint32_t version, const std::function<void(QmSerialization&)>& secondItems) {
  QmSerializationHelper writeData(version);
  return Write(writeData, [&](QmSerialization& w) {
    QmCstPtr<QmStep> base(new QmStep);
    QmNativeBaseContent::WriteStep(*base, w);
    // The index of the related definition, so a model this record is read into needs at least one
    // definition.
    w.WriteInteger(0);
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    w.WriteUnsignedInteger(0);
    w.WriteCharacter(0);
    secondItems(w);
  });
}

TEST_F(NativeLinkedItemsTest, SecondItemsOfOlderStreamsBecomeOldMarkupItems) {
  QmModelFile model;
  // The record names definition 0, which this one provides for both reads below.
  model.AddProductDefinition(QmCstPtr<QmProductDefinition>(new QmProductDefinition).Get());
  auto second = [](QmSerialization& w) {
    w.WriteUnsignedInteger(2);
    // Has data but no target, and goes through the real writer, so its bytes follow the version of
    // the stream it is written to.
    QmCstPtr<QmLinkedItem> relationshipItem(LinkTo<QmProductRelationshipItem>(nullptr, u"kept"));
    QmNativeLinkedItems::Write(*relationshipItem, w);
    // A linked item of these versions: no data, next or target.
    w.WriteTypeId(QmNativeLinkedItems::kLinkedItemTypeId);
    w.WriteBoolean(false);
    w.WriteBoolean(false);
  };
  {
    QmCstPtr<QmProductRelationship> read(new QmProductRelationship);
    QmDeserializationHelper readData(4300);
    ASSERT_EQ(Read(RelationshipBytes(4300, second), readData,
                   [&](QmDeserialization& r) { return QmNativeProductFilters::ReadRelationship(*read, model, r); }),
              1);
    ASSERT_EQ(read->m_aItems2.GetCount(), 2u);
    // Both come back as old markup items: the relationship item changes its kind but keeps its
    // data name. The sort puts "old(kept)->none" before "old->none".
    std::vector<std::string> items{ItemText(read->m_aItems2.GetAt(0)), ItemText(read->m_aItems2.GetAt(1))};
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<std::string>{"old(kept)->none", "old->none"}));
  }
  {
    // From 5343 a relationship item has no place among the second items.
    QmCstPtr<QmProductRelationship> read(new QmProductRelationship);
    QmDeserializationHelper readData(5400);
    const Written bytes = RelationshipBytes(5400, second);
    // The reader is kept in the test's own hands here, so that its error can be looked at after
    // the failed read.
    Reader r(bytes, readData);
    EXPECT_EQ(QmNativeProductFilters::ReadRelationship(*read, model, r.reader), 0);
    EXPECT_EQ(r.reader.GetError(), kQmgStreamCorrupt);
  }
}

TEST_F(NativeLinkedItemsTest, LinkedItemKindsByVersion) {
  // 1000043 is read at 4000 and refused at 5400, 1000602 the other way round, and both give an old
  // markup item where they are read. 1000076 is read at both. Type id 0 stands for no item: the
  // read succeeds and leaves the pointer empty.
  const struct {
    uint32_t version;
    uint32_t type;
    const char* expected;  // the kind read, or "fails"
  } cases[] = {
      {4000, 1000043, "old"}, {4000, 1000076, "rel"}, {4000, 0, "none"},   {4000, 1000602, "fails"},
      {5400, 1000043, "fails"}, {5400, 1000602, "old"}, {5400, 1000076, "rel"}, {5400, 0, "none"},
      {5400, 1000078, "fails"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.type));
    QmSerializationHelper writeData(c.version);
    const Written bytes = Write(writeData, [&](QmSerialization& w) {
      w.WriteTypeId(c.type);
      // Type id 0 is a whole record by itself, with no flags after it.
      if (c.type == 0) return;
      if (c.version >= QmNativeLinkedItems::kDataInContentVersion) w.WriteBoolean(false);  // data
      w.WriteBoolean(false);                                                            // next
      w.WriteBoolean(false);                                                            // target
      // A relationship item has one more flag below 5343. At 4000 it follows next and target, and
      // at 5400 it is not written.
      if (c.type == QmNativeLinkedItems::kRelationshipItemTypeId && c.version < 5343) w.WriteBoolean(false);
    });
    QmDeserializationHelper readData(c.version);
    QmCstPtr<QmLinkedItem> item;
    if (std::string(c.expected) == "fails") {
      Reader r(bytes, readData);
      EXPECT_EQ(QmNativeLinkedItems::ReadLinkedItem(r.reader, item), 0);
      EXPECT_EQ(r.reader.GetError(), kQmgStreamCorrupt);
      continue;
    }
    ASSERT_EQ(Read(bytes, readData, [&](QmDeserialization& r) { return QmNativeLinkedItems::ReadLinkedItem(r, item); }),
              1);
    // The first three letters are enough to tell the kinds apart: "old->none" becomes "old". A
    // kind of "other" would become "oth", which matches no expected value.
    const std::string kind = item.Get() == nullptr ? "none" : ItemText(item.Get()).substr(0, 3);
    EXPECT_EQ(kind, c.expected);
  }
}

TEST_F(NativeLinkedItemsTest, TargetIndexIsOneIntegerOfItsOwnKind) {
  // Starts without data, so the first query must fail and the first set has to make the data.
  QmCstPtr<QmLinkedItem> item(new QmProductRelationshipItem);
  int32_t index = 0;
  EXPECT_FALSE(QmNativeLinkedItems::GetLinkedItemTargetIndex(*item, index));
  QmNativeLinkedItems::SetLinkedItemTargetIndex(*item, 7);
  ASSERT_NE(item->GetData(), nullptr) << "the data is made for the index";
  QmNativeLinkedItems::SetLinkedItemTargetIndex(*item, 9);
  ASSERT_TRUE(QmNativeLinkedItems::GetLinkedItemTargetIndex(*item, index));
  EXPECT_EQ(index, 9) << "set again, the one integer changes";
  // Setting 7 and then 9 leaves one integer, not two, so repeated writes cannot pile up indexes in
  // the data.
  EXPECT_EQ(item->GetData()->GetAdditionalDataConst()->GetCount(), 1u);
  QmNativeLinkedItems::RemoveLinkedItemTargetIndex(*item);
  EXPECT_FALSE(QmNativeLinkedItems::GetLinkedItemTargetIndex(*item, index));
}

TEST_F(NativeLinkedItemsTest, TruncatedRecordsGiveAStatus) {
  // One version on either side of 5343, since second items are written only from there.
  for (uint32_t version : {4200u, 5343u}) {
    SCOPED_TRACE(version);
    LinkedModel written;
    written.AddFirstItems();
    if (version >= 5343) written.AddSecondItem();
    QmSerializationHelper writeData(version);
    const Written bytes = Write(writeData, [&](QmSerialization& w) { WriteModel(written.model, w); }, false);
    // The callback gives 1 for a stream it accepts, and no shortened stream may be accepted.
    EXPECT_EQ(AcceptedPrefixes(bytes, version,
                               [](QmDeserialization& r) {
                                 // A new model for each call, so that what one broken read left
                                 // behind cannot affect the next.
                                 QmModelFile read;
                                 const uint32_t result = QmNativeModelFile::Read(read, r);
                                 // A failed read must also leave an error in the reader. A bad
                                 // result with the error still 0 fails the test.
                                 EXPECT_TRUE(result == 0 || r.GetError() != 0);
                                 return result == 0 ? 1 : 0;
                               }),
              0);
  }
}

}  // namespace
