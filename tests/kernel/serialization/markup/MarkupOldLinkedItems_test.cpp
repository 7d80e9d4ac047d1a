// The old linked items of markups in older native streams (below 6131):
// the markup's list of old markup linked items, each with its data, next
// item and target, and its leaders' links into that list, come back at
// every version that carries them; older relationship items become old
// markup linked items; items without a target that markups may reference
// are dropped; damaged records fail with a status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "MarkupTestSupport.h"
#include "kernel/serialization/LinkedItemTestSupport.h"
#include "markup/QmArrayOfOldMarkupLinkedItem.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupOldLinks.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupSymbol.h"
#include "markup/QmMarkupText.h"
#include "markup/QmOldMarkupLinkedItem.h"
#include "model/QmModelFile.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductDefinitionConversion.h"
#include "view/QmAnnotationItem.h"
#include "product/QmLinkedItemData.h"
#include "product/QmProductRelationshipItem.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeLinkedItems.h"
#include "serialization/stream/QmLinkTargetTables.h"

namespace {

using gfxtest::Read;
using gfxtest::Write;
using gfxtest::Written;
using linktest::NamedPoint;

class MarkupOldLinkedItemsTest : public gfxtest::SessionTest {};

std::string Name(const QmPRCAllBase* entity) { return linktest::AsciiName(entity, "unnamed"); }

QmOldMarkupLinkedItem* OldItem(QmPRCAllBase* target, const char16_t* dataName = nullptr) {
  return linktest::NewLinkedItem<QmOldMarkupLinkedItem>(target, dataName);
}

// The markup's old linked items and its leaders' links as text: per item
// its kind, data name, target and the position of its next item; per
// leader the position of the item it names.
std::string LinksText(const QmMarkup& markup) {
  std::string out;
  for (uint32_t i = 0; i < QmMarkupOldLinks::GetOldLinkedItemCount(markup); ++i) {
    const QmOldMarkupLinkedItem* item = QmMarkupOldLinks::GetOldLinkedItem(markup, i);
    out += "[" + std::to_string(i) + "] ";
    if (item->GetData() != nullptr) out += "(" + Name(item->GetData()) + ")";
    out += "->" + Name(item->GetTarget());
    if (item->GetNext() != nullptr) {
      const int32_t next = QmMarkupOldLinks::FindOldLinkedItem(markup, dynamic_cast<QmOldMarkupLinkedItem*>(item->GetNext()));
      out += " next " + std::to_string(next);
    }
    out += "; ";
  }
  for (uint32_t i = 0; i < markup.m_aLeaders.GetCount(); ++i) {
    const QmMarkupLeader* leader = markup.m_aLeaders.GetAt(i);
    out += "leader ";
    out += leader == nullptr ? "none" : std::to_string(QmMarkupOldLinks::FindOldLinkedItem(
                                            markup, QmMarkupOldLinks::GetLeaderOldLink(*leader)));
    out += "; ";
  }
  return out;
}

// Two targets that the write data has written (indexes 0 and 1) and the
// read data has read (positions 0 and 1 of its target list); the linked
// items take the indexes that follow.
struct Targets {
  QmCstPtr<QmPoint> corner{NamedPoint(u"corner", 1)};
  QmCstPtr<QmPoint> axis{NamedPoint(u"axis", 2)};
  QmCstPtr<QmPoint> cornerRead{NamedPoint(u"corner", 1)};
  QmCstPtr<QmPoint> axisRead{NamedPoint(u"axis", 2)};

  void MarkWritten(QmSerializationHelper& data) {
    QmLinkWriteTables& tables = data.GetLinkWriteTables();
    const uint32_t first = tables.AddLinkEntity(corner.Get());
    const uint32_t second = tables.AddLinkEntity(axis.Get());
    tables.ResetWrittenIndexes();
    tables.m_iCounter = 0;
    tables.SetWrittenEntityIndex(first);
    tables.m_iCounter = 1;
    tables.SetWrittenEntityIndex(second);
    tables.m_iCounter = 2;
  }
  void MarkRead(QmDeserializationHelper& data) {
    QmLinkReadTables& tables = data.GetLinkReadTables();
    tables.RegisterLinkTarget(cornerRead.Get());
    tables.RegisterLinkTarget(axisRead.Get());
    tables.m_bEnterReadEntities = true;
  }
};

Written WriteOne(QmMarkup& markup, uint32_t version, Targets& targets, bool sentinel = true) {
  QmSerializationHelper writeData(version);
  return Write(
      writeData,
      [&](QmSerialization& s) {
        QmMarkupNativeStream::Prepare(markup, s);
        targets.MarkWritten(writeData);
        ASSERT_EQ(QmMarkupNativeStream::Write(markup, s), 1u) << markuptest::TraceText();
      },
      sentinel);
}

QmCstPtr<QmMarkup> ReadOne(const Written& w, uint32_t version, Targets& targets) {
  QmDeserializationHelper readData(version);
  targets.MarkRead(readData);
  QmCstPtr<QmMarkup> back;
  EXPECT_EQ(Read(w, readData, [&](QmDeserialization& r) { return QmMarkupNativeStream::ReadNativeMarkup(r, back); }), 1)
      << markuptest::TraceText();
  return back;
}

// A text with three old linked items (the last one chained after the
// first where the version names next items) and three leaders: one on the
// second item, one without link, one on the first item.
QmCstPtr<QmMarkupText> TextWithOldLinks(Targets& targets, uint32_t version) {
  QmCstPtr<QmMarkupText> text(new QmMarkupText);
  text->SetNameW(u"note");
  text->m_aLines = {QmString(u"see here")};
  const bool data = version >= QmNativeLinkedItems::kDataInContentVersion;
  QmCstPtr<QmOldMarkupLinkedItem> first(OldItem(targets.corner.Get(), data ? u"first" : nullptr));
  QmCstPtr<QmOldMarkupLinkedItem> second(OldItem(targets.axis.Get()));
  QmCstPtr<QmOldMarkupLinkedItem> third(OldItem(targets.axis.Get(), data ? u"third" : nullptr));
  if (version >= QmNativeLinkedItems::kNextByIndexVersion) third->SetNext(first.Get());
  QmMarkupOldLinks::AddOldLinkedItem(*text, first.Get());
  QmMarkupOldLinks::AddOldLinkedItem(*text, second.Get());
  QmMarkupOldLinks::AddOldLinkedItem(*text, first.Get());  // once only
  QmMarkupOldLinks::AddOldLinkedItem(*text, third.Get());
  if (version >= QmMarkupNativeStream::kLeadersVersion) {
    for (QmOldMarkupLinkedItem* link : {second.Get(), static_cast<QmOldMarkupLinkedItem*>(nullptr), first.Get()}) {
      QmCstPtr<QmMarkupLeader> leader(new QmMarkupLeader);
      QmMarkupOldLinks::SetLeaderOldLink(*leader, link);
      text->m_aLeaders.Append(leader.Get());
    }
    QmCstPtr<QmMarkupPosition3d> at(new QmMarkupPosition3d);
    text->m_pPosition = at;
  }
  return text;
}

TEST_F(MarkupOldLinkedItemsTest, OldLinkedItemsAndLeaderLinksComeBackAtEveryVersionThatCarriesThem) {
  // Around the gates: the oldest form of linked items (3336), leaders
  // (3139), next items by index (4195), data and the new leader link
  // (5343), the last version before the linked items' own form (6131).
  for (uint32_t version : {3101u, 3138u, 3139u, 3335u, 3336u, 4194u, 4195u, 5342u, 5343u, 6130u}) {
    SCOPED_TRACE(version);
    Targets targets;
    QmCstPtr<QmMarkupText> text = TextWithOldLinks(targets, version);
    ASSERT_EQ(QmMarkupOldLinks::GetOldLinkedItemCount(*text), 3u);
    const std::string expected = LinksText(*text);
    const Written w = WriteOne(*text, version, targets);
    QmCstPtr<QmMarkup> back = ReadOne(w, version, targets);
    ASSERT_NE(back.Get(), nullptr);
    EXPECT_EQ(LinksText(*back), expected);
    EXPECT_EQ(Name(back.Get()), "note");
    // The items name the entities read, not those written.
    for (uint32_t i = 0; i < QmMarkupOldLinks::GetOldLinkedItemCount(*back); ++i) {
      QmPRCAllBase* target = QmMarkupOldLinks::GetOldLinkedItem(*back, i)->GetTarget();
      EXPECT_TRUE(target == targets.cornerRead.Get() || target == targets.axisRead.Get()) << i;
    }
    auto* textBack = dynamic_cast<QmMarkupText*>(back.Get());
    ASSERT_NE(textBack, nullptr);
    ASSERT_EQ(textBack->m_aLines.size(), 1u);
    EXPECT_EQ((version >= QmMarkupNativeStream::kLeadersVersion), back->m_pPosition.Get() != nullptr);
    // Every truncation fails.
    const Written cut = WriteOne(*text, version, targets, false);
    EXPECT_EQ(gfxtest::AcceptedPrefixes(cut, version,
                                        [&](QmDeserialization& r) {
                                          QmCstPtr<QmMarkup> m;
                                          targets.MarkRead(*r.GetFileReadData());
                                          return QmMarkupNativeStream::ReadNativeMarkup(r, m);
                                        }),
              0);
  }
}

// What an older stream keeps as old linked items becomes the markup's
// linked items when its product definition becomes a part: written, read
// back and converted, each entry gives the item at its position (naming
// the entity read), and the leaders follow the entries they named.
TEST_F(MarkupOldLinkedItemsTest, OldLinksReadBackBecomeLinkedItemsOfThePart) {
  for (uint32_t version : {5343u, 6130u}) {
    SCOPED_TRACE(version);
    Targets targets;
    QmCstPtr<QmMarkupText> text = TextWithOldLinks(targets, version);
    const Written w = WriteOne(*text, version, targets);
    QmCstPtr<QmMarkup> back = ReadOne(w, version, targets);
    ASSERT_NE(back.Get(), nullptr);
    const uint32_t entries = QmMarkupOldLinks::GetOldLinkedItemCount(*back);
    ASSERT_EQ(entries, 3u);
    std::vector<QmPRCAllBase*> entryTargets;
    for (uint32_t i = 0; i < entries; ++i) entryTargets.push_back(QmMarkupOldLinks::GetOldLinkedItem(*back, i)->GetTarget());

    QmCstPtr<QmModelFile> model = new QmModelFile();
    QmCstPtr<QmProductDefinition> part = new QmProductDefinition(nullptr);
    part->AddRepresentationItem(targets.cornerRead.Get());
    QmCstPtr<QmAnnotationItem> item = new QmAnnotationItem;
    item->m_pMarkup = back;
    part->AddAnnotationEntity(item.Get());
    model->AddProductDefinition(part.Get());
    ASSERT_EQ(BuildRootOccurrencesFromProductDefinitions(*model, true, nullptr), 0u);

    ASSERT_EQ(back->m_aLinkedItems.GetCount(), entries);
    for (uint32_t i = 0; i < entries; ++i) {
      ASSERT_NE(back->m_aLinkedItems.GetAt(i), nullptr) << i;
      EXPECT_EQ(back->m_aLinkedItems.GetAt(i)->GetEntity(), entryTargets[i]) << i;
    }
    EXPECT_EQ(back->m_aLinkedItems.GetAt(0)->GetEntity(), targets.cornerRead.Get());
    ASSERT_EQ(back->m_aLeaders.GetCount(), 3u);
    EXPECT_EQ(back->m_aLeaders.GetAt(0)->m_pLinkedItem, back->m_aLinkedItems.GetAt(1));
    EXPECT_EQ(back->m_aLeaders.GetAt(1)->m_pLinkedItem, nullptr);
    EXPECT_EQ(back->m_aLeaders.GetAt(2)->m_pLinkedItem, back->m_aLinkedItems.GetAt(0));
    while (back->m_aLinkedItems.GetCount() != 0) back->RemoveLinkedItem(back->m_aLinkedItems.GetAt(0));
  }
}

TEST_F(MarkupOldLinkedItemsTest, OldLinksAreNotWrittenWhereTheyHaveNoPlace) {
  // From 6131 the markup's own linked items travel; the old ones stay in
  // memory and read back absent. The leaders' links to them too.
  Targets targets;
  QmCstPtr<QmMarkupText> text = TextWithOldLinks(targets, 6130);
  const Written w = WriteOne(*text, 6131, targets);
  QmCstPtr<QmMarkup> back = ReadOne(w, 6131, targets);
  ASSERT_NE(back.Get(), nullptr);
  EXPECT_EQ(LinksText(*back), "leader -1; leader -1; leader -1; ");
  EXPECT_EQ(QmMarkupOldLinks::GetOldLinkedItemCount(*text), 3u);
}

TEST_F(MarkupOldLinkedItemsTest, DataTheVersionHasNoPlaceForIsRefused) {
  // Below 5343 an old markup linked item carries no data: refused rather
  // than lost; from 5343 it travels.
  for (uint32_t version : {3200u, 4000u, 5342u, 5343u}) {
    SCOPED_TRACE(version);
    Targets targets;
    QmCstPtr<QmMarkupSymbol> symbol(new QmMarkupSymbol);
    QmCstPtr<QmOldMarkupLinkedItem> item(OldItem(targets.corner.Get(), u"data"));
    QmMarkupOldLinks::AddOldLinkedItem(*symbol, item.Get());
    QmSerializationHelper writeData(version);
    Write(writeData, [&](QmSerialization& s) {
      QmMarkupNativeStream::Prepare(*symbol, s);
      targets.MarkWritten(writeData);
      const bool carried = version >= QmNativeLinkedItems::kDataInContentVersion;
      EXPECT_EQ(QmMarkupNativeStream::Write(*symbol, s), carried ? 1u : 0u);
      EXPECT_EQ(s.HasError(), !carried);
    }, false);
  }
}

// A symbol's record up to its linked items, then the rest of its base
// content at a version below 4071 (no leaders, no position).
Written SymbolWithItems(uint32_t version, Targets& targets,
                        const std::function<void(QmSerialization&)>& items) {
  QmSerializationHelper writeData(version);
  return Write(writeData, [&](QmSerialization& s) {
    targets.MarkWritten(writeData);
    QmCstPtr<QmMarkupSymbol> symbol(new QmMarkupSymbol);
    s.WriteTypeId(symbol->GetType());
    ASSERT_EQ(QmNativeBaseContent::WriteStep(*symbol, s), 1u);
    items(s);
    if (version >= QmMarkupNativeStream::kLeadersVersion) {
      s.WriteUnsignedInteger(0);
      s.WriteBoolean(false);
    }
    if (version >= QmMarkupNativeStream::kFlagVersion) {
      s.WriteBit(false);
      s.WriteBit(false);
    }
  });
}

TEST_F(MarkupOldLinkedItemsTest, OlderRelationshipItemsBecomeOldMarkupLinkedItems) {
  const struct {
    uint32_t version;
    bool reads;
  } cases[] = {{3336, true}, {4000, true}, {5342, true}, {5343, false}, {6000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    Targets targets;
    QmCstPtr<QmProductRelationshipItem> relationshipItem(new QmProductRelationshipItem);
    relationshipItem->SetTarget(targets.axis.Get());
    QmCstPtr<QmLinkedItemData> data(new QmLinkedItemData);
    data->SetNameW(u"kept");
    relationshipItem->SetData(data.Get());
    const Written w = SymbolWithItems(c.version, targets, [&](QmSerialization& s) {
      s.WriteUnsignedInteger(1);
      ASSERT_EQ(QmNativeLinkedItems::Write(*relationshipItem, s), 1u);
    });
    QmDeserializationHelper readData(c.version);
    targets.MarkRead(readData);
    QmCstPtr<QmMarkup> back;
    gfxtest::Reader r(w, readData);
    const int read = QmMarkupNativeStream::ReadNativeMarkup(r.reader, back);
    if (!c.reads) {
      EXPECT_EQ(read, 0);
      EXPECT_NE(r.reader.GetError(), 0u);
      continue;
    }
    ASSERT_EQ(read, 1) << markuptest::TraceText();
    ASSERT_NE(back.Get(), nullptr);
    EXPECT_EQ(LinksText(*back), "[0] (kept)->axis; ");
    EXPECT_EQ(QmMarkupOldLinks::GetOldLinkedItem(*back, 0)->GetTarget(), targets.axisRead.Get());
  }
}

TEST_F(MarkupOldLinkedItemsTest, ItemsWithoutReferencableTargetAreDropped) {
  for (uint32_t version : {3400u, 5343u, 6130u}) {
    SCOPED_TRACE(version);
    Targets targets;
    QmCstPtr<QmMarkupSymbol> symbol(new QmMarkupSymbol);
    QmCstPtr<QmOldMarkupLinkedItem> untargeted(OldItem(nullptr));
    QmCstPtr<QmOldMarkupLinkedItem> aimed(OldItem(targets.corner.Get()));
    QmMarkupOldLinks::AddOldLinkedItem(*symbol, untargeted.Get());
    QmMarkupOldLinks::AddOldLinkedItem(*symbol, aimed.Get());
    const Written w = WriteOne(*symbol, version, targets);
    QmCstPtr<QmMarkup> back = ReadOne(w, version, targets);
    ASSERT_NE(back.Get(), nullptr);
    EXPECT_EQ(LinksText(*back), "[0] ->corner; ");
  }
}

TEST_F(MarkupOldLinkedItemsTest, DamagedOldLinksFail) {
  auto expectFailure = [](uint32_t version, const std::function<void(QmSerialization&)>& write) {
    Targets targets;
    QmSerializationHelper data(version);
    const Written bad = Write(data, [&](QmSerialization& s) {
      targets.MarkWritten(data);
      QmCstPtr<QmMarkupSymbol> symbol(new QmMarkupSymbol);
      s.WriteTypeId(symbol->GetType());
      QmNativeBaseContent::WriteStep(*symbol, s);
      write(s);
    }, false);
    QmDeserializationHelper readData(version);
    targets.MarkRead(readData);
    gfxtest::Reader reader(bad, readData);
    QmCstPtr<QmMarkup> m;
    EXPECT_EQ(QmMarkupNativeStream::ReadNativeMarkup(reader.reader, m), 0);
    EXPECT_NE(reader.reader.GetError(), 0u);
  };
  auto leaderWith = [](uint32_t version, bool owner, int32_t index) {
    return [=](QmSerialization& s) {
      s.WriteUnsignedInteger(0);  // no old linked items
      s.WriteUnsignedInteger(1);  // one leader
      s.WriteBoolean(true);
      QmCstPtr<QmMarkupLeader> leader(new QmMarkupLeader);
      QmNativeBaseContent::WriteStep(*leader, s);
      s.WriteBoolean(owner);
      if (version >= QmNativeLinkedItems::kDataInContentVersion) s.WriteBoolean(true);
      s.WriteInteger(index);
      s.WriteUnsignedInteger(0);  // positions
    };
  };
  // Lying counts: two billion items, then the stream ends; a type id of
  // no linked item; "no item" where an item is due.
  expectFailure(5343, [](QmSerialization& s) { s.WriteUnsignedInteger(2000000000u); });
  expectFailure(5343, [](QmSerialization& s) {
    s.WriteUnsignedInteger(1);
    s.WriteTypeId(1000603);
  });
  expectFailure(4000, [](QmSerialization& s) {
    s.WriteUnsignedInteger(1);
    s.WriteTypeId(0);
  });
  // A leader naming an old linked item the markup does not have.
  expectFailure(4000, leaderWith(4000, true, 0));
  expectFailure(5343, leaderWith(5343, true, 0));
  expectFailure(5343, leaderWith(5343, true, -2));
}

}  // namespace
