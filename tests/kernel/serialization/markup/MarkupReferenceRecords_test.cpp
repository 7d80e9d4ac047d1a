// References on topology items in PRC form (inside entity references, at
// and below the version that gives them a code), native markups carrying
// their linked items and the leaders that name them, and damaged records
// of both, the markups block's lists and leader entities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "MarkupTestSupport.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupSymbol.h"
#include "markup/QmMarkupText.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "model/QmFileStructure.h"
#include "product/QmFilter.h"
#include "product/QmStepEntityReference.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "serialization/markup/QmMarkupLeaderPRCStream.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/markup/QmPRCBaseReference.h"
#include "serialization/markup/QmReferenceOnTopoItemStream.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "markup/QmDftRow.h"
#include "markup/QmDrwDatum.h"
#include "markup/QmDrwRow.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupLeaderStub.h"
#include "markup/QmMarkupPosition3d.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "serialization/markup/QmAnnotationEntityStream.h"
#include "serialization/markup/QmViewStream.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/stream/QmSerializationNestedBlock.h"
#include "view/QmAnnotationTreeElement.h"
#include "view/QmReferenceFrame.h"
#include "serialization/prc/QmPRCReferencesAndFilters.h"
#include "view/QmView.h"

namespace {

using gfxtest::Read;
using gfxtest::Write;
using gfxtest::Written;

QmReferenceOnTopoItem* Reference(uint32_t kind, std::initializer_list<uint32_t> indexes) {
  auto* r = new QmReferenceOnTopoItem;
  r->m_uiKind = kind;
  for (uint32_t i : indexes) r->m_aIndexes.Append(i);
  return r;
}

std::vector<uint32_t> Indexes(const QmReferenceOnTopoItem& r) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < r.m_aIndexes.GetCount(); ++i) out.push_back(r.m_aIndexes[i]);
  return out;
}

class MarkupReferenceRecordsTest : public gfxtest::SessionTest {};

}  // namespace

TEST_F(MarkupReferenceRecordsTest, TopologyCodesBothWays) {
  struct Case {
    uint32_t typeId, code, back;
  };
  for (const Case c : {Case{1000009, 149, 1000009}, Case{1000006, 146, 1000006}, Case{1000004, 144, 1000002},
                       Case{1000016, 148, 1000008}, Case{1000005, 143, 1000003}, Case{1000019, 157, 1000019},
                       Case{1000001, 0, 0}}) {
    EXPECT_EQ(QmReferenceOnTopoItemStream::TopologyTypeIdToPRCType(c.typeId), c.code) << c.typeId;
    if (c.code != 0) {
      EXPECT_EQ(QmReferenceOnTopoItemStream::PRCTopologyTypeToTypeId(c.code), static_cast<int32_t>(c.back));
    }
  }
  EXPECT_EQ(QmReferenceOnTopoItemStream::PRCTopologyTypeToTypeId(152), -1);
  for (uint32_t code : {143u, 144u, 145u, 146u, 148u, 149u, 150u, 151u})
    EXPECT_TRUE(QmReferenceOnTopoItemStream::IsReferencableTopologyType(code)) << code;
  for (uint32_t code : {141u, 147u, 152u, 153u, 157u, 205u})
    EXPECT_FALSE(QmReferenceOnTopoItemStream::IsReferencableTopologyType(code)) << code;
}

// An entity reference whose target is a reference on topology items: from
// 7046 the record has its code, below it starts with the items' kind; a
// face keeps its first index only; a body without written place travels as
// none.
TEST_F(MarkupReferenceRecordsTest, TopologyTargetsOfReferences) {
  struct Case {
    uint32_t version, kind;
    std::vector<uint32_t> indexes, back;
  };
  const Case cases[] = {{8137, 1000009, {4, 5, 6}, {4}},
                        {8137, 1000006, {0, 1, 2}, {0, 1, 2}},
                        {7000, 1000002, {1, 0, 0, 1}, {1, 0, 0, 1}},
                        {6300, 1000009, {}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.kind));
    QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference);
    auto* target = new QmReferenceOnTopoItem;
    target->m_uiKind = c.kind;
    for (uint32_t i : c.indexes) target->m_aIndexes.Append(i);
    reference->SetTarget(target);
    QmSerializationHelper writeData(c.version);
    const Written w =
        Write(writeData, [&](QmSerialization& s) { QmPRCReferencesAndFilters::WriteReferenceContent(*reference, s); });
    // Picks of the fuzz target: entity references, version index 5 (8137).
    if (c.version == 8137) markuptest::KeepAsSeed(w, 0x80 | 5 << 4 | 2, "reference_topology_" + std::to_string(c.kind));
    QmDeserializationHelper readData(c.version);
    QmCstPtr<QmStepEntityReference> back(new QmStepEntityReference);
    ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return QmPRCReferencesAndFilters::ReadReferenceContent(*back, r); }),
              1);
    auto* topology = dynamic_cast<QmReferenceOnTopoItem*>(back->GetTarget());
    ASSERT_NE(topology, nullptr);
    EXPECT_EQ(topology->m_uiKind, c.kind);
    EXPECT_EQ(Indexes(*topology), c.back);
    EXPECT_EQ(topology->m_pBody.Get(), nullptr);
  }
}

// Damaged topology records: each truncation, a body in a file structure
// the read does not know, and an index count far beyond the data.
TEST_F(MarkupReferenceRecordsTest, DamagedTopologyRecordsFail) {
  QmCstPtr<QmReferenceOnTopoItem> reference(Reference(1000006, {0, 1, 2}));
  QmSerializationHelper writeData(8137);
  const Written whole =
      Write(writeData, [&](QmSerialization& s) { QmReferenceOnTopoItemStream::Write(*reference, s); }, false);
  auto read = [](QmDeserialization& r) {
    uint32_t code = 0;
    if (!r.ReadUnsignedInteger(&code) || code != 206) return 0;
    QmCstPtr<QmReferenceOnTopoItem> back(new QmReferenceOnTopoItem);
    return QmReferenceOnTopoItemStream::ReadContent(*back, r);
  };
  EXPECT_EQ(gfxtest::AcceptedPrefixes(whole, 8137, read), 0);
  markuptest::KeepAsSeed(whole, 0x80 | 5 << 4 | 1, "topology_reference_8137");
  auto expectFailure = [&](const std::function<void(QmSerialization&)>& write) {
    markuptest::ExpectReadFails(8137, write, read);
  };
  expectFailure([](QmSerialization& s) {
    s.WriteUnsignedInteger(206);
    s.WriteUnsignedInteger(149);
    s.WriteBoolean(true);
    s.WriteBit(false);  // another file structure, which the read does not know
    for (int i = 0; i < 4; ++i) s.WriteUnsignedInteger(77);
    s.WriteUnsignedInteger(1);
    s.WriteUnsignedInteger(1);
    s.WriteUnsignedInteger(0);
  });
  expectFailure([](QmSerialization& s) {
    s.WriteUnsignedInteger(206);
    s.WriteUnsignedInteger(149);
    s.WriteBoolean(false);
    s.WriteUnsignedInteger(4000000000u);
    s.WriteUnsignedInteger(1);
  });
}

// Native markups from 6131 carry their linked items; a leader names its
// link by position, and a link outside the markup's list travels as none.
TEST_F(MarkupReferenceRecordsTest, NativeMarkupsCarryTheirLinkedItems) {
  for (uint32_t v : {6131u, 6299u}) {
    SCOPED_TRACE(v);
    QmCstPtr<QmMarkupText> text(new QmMarkupText);
    text->m_aLines = {QmString(u"R5")};
    auto* first = new QmMarkupLinkedItem;
    first->SetTarget(Reference(1000009, {3}));
    auto* second = new QmMarkupLinkedItem;
    second->SetTarget(Reference(1000006, {7}));
    text->m_aLinkedItems.Append(first);
    text->m_aLinkedItems.Append(second);
    QmCstPtr<QmMarkupLinkedItem> stranger(new QmMarkupLinkedItem);
    auto* linked = new QmMarkupLeader;
    linked->m_pLinkedItem = second;
    auto* unlinked = new QmMarkupLeader;
    unlinked->m_pLinkedItem = stranger.Get();
    text->m_aLeaders.Append(linked);
    text->m_aLeaders.Append(unlinked);
    // The native record of a link has no place for its flags or its
    // value: a link holding either is refused, one without travels.
    for (const auto& [flags, value] : {std::pair<uint8_t, uint8_t>{0x3, 0}, std::pair<uint8_t, uint8_t>{0, 5}}) {
      first->m_ucFlags = flags;
      first->m_ucValue = value;
      QmSerializationHelper refusing(v);
      Write(refusing, [&](QmSerialization& s) {
        QmMarkupNativeStream::Prepare(*text, s);
        EXPECT_EQ(QmMarkupNativeStream::Write(*text, s), 0u);
        EXPECT_TRUE(s.HasError());
      });
    }
    first->m_ucFlags = 0;
    first->m_ucValue = 0;
    QmSerializationHelper writeData(v);
    const Written w = Write(writeData, [&](QmSerialization& s) {
      QmMarkupNativeStream::Prepare(*text, s);
      ASSERT_EQ(QmMarkupNativeStream::Write(*text, s), 1u);
    });
    QmDeserializationHelper readData(v);
    QmCstPtr<QmMarkup> back;
    if (v == 6299) markuptest::KeepAsSeed(w, 4 << 4 | 0, "linked_items_native_6299");
    ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return QmMarkupNativeStream::ReadNativeMarkup(r, back); }), 1);
    ASSERT_EQ(back->m_aLinkedItems.GetCount(), 2u);
    QmMarkupLinkedItem* firstBack = back->m_aLinkedItems.GetAt(0);
    EXPECT_EQ(firstBack->m_pOwner, back.Get());
    auto* face = dynamic_cast<QmReferenceOnTopoItem*>(firstBack->GetTarget());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->m_uiKind, 1000009u);
    EXPECT_EQ(Indexes(*face), std::vector<uint32_t>{3});
    ASSERT_EQ(back->m_aLeaders.GetCount(), 2u);
    EXPECT_EQ(back->m_aLeaders.GetAt(0)->m_pLinkedItem, back->m_aLinkedItems.GetAt(1));
    EXPECT_EQ(back->m_aLeaders.GetAt(1)->m_pLinkedItem, nullptr);
  }
}

// A native record of 6300 or later has no place for linked items: they
// travel in a PRC markup's standard part, and a native record refuses them.
TEST_F(MarkupReferenceRecordsTest, NativeRecordsFromThePRCVersionRefuseLinkedItems) {
  QmCstPtr<QmMarkupSymbol> m(new QmMarkupSymbol);
  m->m_aLinkedItems.Append(new QmMarkupLinkedItem);
  QmSerializationHelper writeData(8137);
  Write(writeData, [&](QmSerialization& s) {
    EXPECT_EQ(QmMarkupNativeStream::Write(*m, s), 0u);
    EXPECT_TRUE(s.HasError());
  });
}

// The markups block's lists and leader entities: references to entities
// not read (past the tables), lying counts, and a leader naming itself.
TEST_F(MarkupReferenceRecordsTest, DamagedBlockListsAndLeadersFail) {
  auto readLists = [](QmDeserialization& r) {
    std::vector<QmCstPtr<QmPRCAllBase>> kept;
    return QmMarkupLeaderPRCStream::ReadBlockLists(r, kept);
  };
  struct Case {
    const char* what;
    std::function<void(QmSerialization&)> write;
  };
  const std::vector<Case> cases = {
      {"a count of four billion items", [](QmSerialization& s) { s.WriteUnsignedInteger(4000000000u); }},
      {"a leader whose linked item was never read",
       [](QmSerialization& s) {
         s.WriteUnsignedInteger(0);
         s.WriteUnsignedInteger(1);
         s.WriteUnsignedInteger(503);
         QmCstPtr<QmMarkupLeader> leader(new QmMarkupLeader);
         QmNativeBaseContent::WriteStep(*leader, s);  // stands in for the base content
         s.WriteBoolean(true);
         s.WriteUnsignedInteger(205);
         s.WriteUnsignedInteger(204);
         s.WriteBit(true);
         s.WriteUnsignedInteger(999);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmSerializationHelper data(8137);
    const Written bad = Write(data, c.write, false);
    QmDeserializationHelper readData(8137);
    gfxtest::Reader reader(bad, readData);
    EXPECT_EQ(readLists(reader.reader), 0);
    EXPECT_NE(reader.reader.GetError(), 0u);
  }
}

// What a view holds beyond its annotations travels only from the versions
// that carry it, and a linked item the file does not write cannot be
// named: each is refused rather than left out.
TEST_F(MarkupReferenceRecordsTest, ViewsRefuseWhatTheirVersionCannotCarry) {
  struct Case {
    const char* what;
    uint32_t version;
    std::function<void(QmView&)> fill;
  };
  const std::vector<Case> cases = {
      {"scene parameters below 7046", 7000, [](QmView& v) { v.SetSceneDisplayParameters(new QmSceneDisplayParameters()); }},
      {"a display filter below 8016", 8000, [](QmView& v) { v.m_aDisplayFilters.Append(new QmFilter); }},
      {"a linked item below 8016", 8000, [](QmView& v) { v.m_aLinkedItems.Append(new QmMarkupLinkedItem); }},
      {"a linked item the file does not write", 8137, [](QmView& v) { v.m_aLinkedItems.Append(new QmMarkupLinkedItem); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmView> view(new QmView);
    c.fill(*view);
    QmSerializationHelper writeData(c.version);
    Write(writeData, [&](QmSerialization& s) {
      EXPECT_EQ(QmViewStream::SerializePRC(*view, s), 0u);
      EXPECT_TRUE(s.HasError());
    });
  }
}

// A view whose filter list claims four billion entries fails at the end of
// the data; so does every truncation of a view with a filter.
TEST_F(MarkupReferenceRecordsTest, DamagedViewsFail) {
  QmCstPtr<QmView> view(new QmView);
  auto* filter = new QmFilter;
  filter->m_bIsActive = true;
  view->m_aDisplayFilters.Append(filter);
  QmSerializationHelper writeData(8137);
  const Written whole = Write(
      writeData, [&](QmSerialization& s) { ASSERT_EQ(QmViewStream::SerializePRC(*view, s), 1u); }, false);
  markuptest::KeepAsSeed(whole, 0x80 | 5 << 4 | 3, "view_filter_8137");
  auto read = [](QmDeserialization& r) {
    uint32_t code = 0;
    if (!r.ReadUnsignedInteger(&code) || code != QmViewStream::kPRCType) return 0;
    QmCstPtr<QmView> back(new QmView);
    return QmViewStream::DeserializePRC(*back, r);
  };
  EXPECT_EQ(gfxtest::AcceptedPrefixes(whole, 8137, read), 0);
  QmDeserializationHelper readData(8137);
  gfxtest::Reader reader(whole, readData);
  EXPECT_EQ(read(reader.reader), 1) << "the whole view reads";
}

// Annotation tree elements: a plain element has no PRC form and is
// refused on write; a reference frame carries its rows in the GD&T row
// records (a drawing row with its datums, a drafting row with its texts
// and nested drawing row) and reads them back; a frame claiming a row it
// does not hold fails.
TEST_F(MarkupReferenceRecordsTest, ReferenceFramesAndTreeElements) {
  QmCstPtr<QmAnnotationTreeElement> element(new QmAnnotationTreeElement);
  {
    QmSerializationHelper writeData(8137);
    Write(writeData, [&](QmSerialization& s) {
      EXPECT_EQ(QmAnnotationEntityStream::Write(*element, s), 0u);
      EXPECT_TRUE(s.HasError());
    });
  }
  QmCstPtr<QmReferenceFrame> frame(new QmReferenceFrame);
  frame->SetNameW(u"frame");
  auto* drawing = new QmDrwRow;
  drawing->m_uiKind = 3;
  drawing->m_sText = QmString(u"0.05");
  auto* first = new QmDrwDatum;
  first->m_sLabel = QmString(u"A");
  first->m_uiCode = 2;
  auto* nestedDatum = new QmDrwDatum;
  nestedDatum->m_sLabel = QmString(u"A1");
  first->m_pNestedDatum = nestedDatum;
  drawing->m_pDatum = first;
  auto* third = new QmDrwDatum;
  third->m_sLabel = QmString(u"C");
  drawing->m_pThirdDatum = third;
  frame->m_aRows.Append(drawing);
  auto* drafting = new QmDftRow;
  drafting->m_uiKind = 7;
  drafting->m_asTexts = {QmString(u"x"), QmString(u"y")};
  auto* inner = new QmDrwRow;
  inner->m_sText = QmString(u"inner");
  drafting->m_pNestedRow = inner;
  frame->m_aRows.Append(drafting);

  QmSerializationHelper writeData(8137);
  writeData.GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
  const Written w = Write(writeData, [&](QmSerialization& s) { ASSERT_EQ(QmAnnotationEntityStream::Write(*frame, s), 1u); });
  markuptest::KeepAsSeed(w, 5 << 4 | 7, "reference_frame_8137");
  QmDeserializationHelper readData(8137);
  readData.GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
  readData.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  QmCstPtr<QmAnnotationEntity> back;
  ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return QmAnnotationEntityStream::Read(r, back); }), 1);
  const auto* read = dynamic_cast<QmReferenceFrame*>(back.Get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::u16string(back->GetName()), u"frame");
  ASSERT_EQ(read->m_aRows.GetCount(), 2u);
  const auto* drawingBack = dynamic_cast<const QmDrwRow*>(read->m_aRows.GetAt(0));
  ASSERT_NE(drawingBack, nullptr);
  EXPECT_EQ(drawingBack->m_uiKind, 3u);
  EXPECT_EQ(std::u16string(drawingBack->m_sText), u"0.05");
  const auto* firstBack = dynamic_cast<const QmDrwDatum*>(drawingBack->m_pDatum.Get());
  ASSERT_NE(firstBack, nullptr);
  EXPECT_EQ(std::u16string(firstBack->m_sLabel), u"A");
  EXPECT_EQ(firstBack->m_uiCode, 2u);
  ASSERT_NE(firstBack->m_pNestedDatum.Get(), nullptr);
  EXPECT_EQ(std::u16string(firstBack->m_pNestedDatum->m_sLabel), u"A1");
  EXPECT_EQ(drawingBack->m_pSecondDatum.Get(), nullptr);
  ASSERT_NE(drawingBack->m_pThirdDatum.Get(), nullptr);
  EXPECT_EQ(std::u16string(drawingBack->m_pThirdDatum->m_sLabel), u"C");
  const auto* draftingBack = dynamic_cast<const QmDftRow*>(read->m_aRows.GetAt(1));
  ASSERT_NE(draftingBack, nullptr);
  EXPECT_EQ(draftingBack->m_uiKind, 7u);
  ASSERT_EQ(draftingBack->m_asTexts.size(), 2u);
  EXPECT_EQ(std::u16string(draftingBack->m_asTexts[1]), u"y");
  ASSERT_NE(draftingBack->m_pNestedRow.Get(), nullptr);
  EXPECT_EQ(std::u16string(draftingBack->m_pNestedRow->m_sText), u"inner");

  // The same frame claiming one row in its user data.
  QmSerializationHelper badData(8137);
  badData.GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
  const Written bad = Write(
      badData,
      [&](QmSerialization& s) {
        s.WriteUnsignedInteger(QmAnnotationEntityStream::kReferenceFrameType);
        QmPRCBaseContent::WriteStep(*frame, s);
        s.WriteUnsignedInteger(0);
        QmSerializationNestedBlock block(s);
        s.WriteUnsignedInteger(1);
        block.End();
      },
      false);
  QmDeserializationHelper badRead(8137);
  badRead.GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
  badRead.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  gfxtest::Reader reader(bad, badRead);
  EXPECT_EQ(QmAnnotationEntityStream::Read(reader.reader, back), 0);
  EXPECT_NE(reader.reader.GetError(), 0u);
}

// A leader entity's own fields travel in its user data: positions (a null
// one as type id 0), symbol, value, doubles, integer and stub.
TEST_F(MarkupReferenceRecordsTest, LeaderEntitiesCarryTheirFields) {
  QmCstPtr<QmMarkupLeader> leader(new QmMarkupLeader);
  leader->SetNameW(u"leader");
  auto* point = new QmMarkupPosition3d;
  point->m_adPoint[2] = -1.5;
  leader->m_aPositions.Append(point);
  leader->m_aPositions.Append(static_cast<QmMarkupPosition*>(nullptr));
  auto* symbol = new QmLeaderSymbol;
  symbol->m_iKind = 6;
  leader->m_pSymbol = symbol;
  leader->m_uiLeaderValue = 8;
  leader->m_adPoints.Append(0.75);
  leader->m_iSymbolKind = 3;
  auto* stub = new QmMarkupLeaderStub;
  stub->m_aiAnchors.Append(2);
  leader->m_pStub = stub;
  QmSerializationHelper writeData(8137);
  writeData.GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
  const Written w = Write(writeData, [&](QmSerialization& s) { ASSERT_EQ(QmMarkupLeaderPRCStream::SerializePRC(*leader, s), 1u); });
  QmDeserializationHelper readData(8137);
  readData.GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
  readData.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  QmCstPtr<QmMarkupLeader> back(new QmMarkupLeader);
  ASSERT_EQ(Read(w, readData,
                 [&](QmDeserialization& r) {
                   uint32_t code = 0;
                   if (!r.ReadUnsignedInteger(&code) || code != QmMarkupLeaderPRCStream::kPRCType) return 0;
                   return QmMarkupLeaderPRCStream::ReadContent(*back, r);
                 }),
            1);
  EXPECT_EQ(std::u16string(back->GetName()), u"leader");
  ASSERT_EQ(back->m_aPositions.GetCount(), 2u);
  auto* pointBack = dynamic_cast<QmMarkupPosition3d*>(back->m_aPositions.GetAt(0));
  ASSERT_NE(pointBack, nullptr);
  EXPECT_EQ(pointBack->m_adPoint[2], -1.5);
  EXPECT_EQ(back->m_aPositions.GetAt(1), nullptr);
  ASSERT_NE(back->m_pSymbol.Get(), nullptr);
  EXPECT_EQ(back->m_pSymbol->m_iKind, 6);
  EXPECT_EQ(back->m_uiLeaderValue, 8u);
  ASSERT_EQ(back->m_adPoints.GetCount(), 1u);
  EXPECT_EQ(back->m_adPoints[0], 0.75);
  EXPECT_EQ(back->m_iSymbolKind, 3);
  ASSERT_NE(back->m_pStub.Get(), nullptr);
  ASSERT_EQ(back->m_pStub->m_aiAnchors.GetCount(), 1u);
  EXPECT_EQ(back->m_pStub->m_aiAnchors[0], 2);
  EXPECT_EQ(back->m_pNextLeader.Get(), nullptr);
  EXPECT_EQ(back->m_pLinkedItem, nullptr);
}

// A reference to another entity starts with its code 205 from 7046 only;
// older streams start with the target's type. The kernel writes each
// version's form (the same bytes as the form made by hand), and reads it
// back to the entity read.
TEST_F(MarkupReferenceRecordsTest, EntityReferencesTakeTheFormOfTheirVersion) {
  for (const uint32_t version : {8137u, 7046u, 7045u, 6300u}) {
    std::vector<uint8_t> kernelForm;
    for (const bool byHand : {false, true}) {
      SCOPED_TRACE(std::to_string(version) + (byHand ? " by hand" : " by the kernel"));
      QmCstPtr<QmMarkupLeader> target(new QmMarkupLeader);
      // Entities are named within one file structure.
      QmCstPtr<QmFileStructure> fileStructure(new QmFileStructure);
      QmSerializationHelper writeData(version);
      writeData.GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
      writeData.GetFileStructureInfo().SetFileStructure(fileStructure.Get(), 0);
      writeData.MakeNestedWriteData();
      const Written w = Write(writeData, [&](QmSerialization& s) {
        QmMarkupLeaderPRCStream::PrepareSerializationPRC(*target, s);
        ASSERT_EQ(QmMarkupLeaderPRCStream::SerializePRC(*target, s), 1u);
        if (!byHand) {
          ASSERT_EQ(QmPRCBaseReference::Write(target.Get(), s), 1u);
          return;
        }
        QmPRCEntityReference record;
        ASSERT_EQ(writeData.FindWrittenEntityIndex(target.Get(), record), 0);
        if (version >= 7046) s.WriteUnsignedInteger(QmPRCBaseReference::kPRCType);
        s.WriteUnsignedInteger(QmMarkupLeaderPRCStream::kPRCType);
        s.WriteBit(true);
        s.WriteUnsignedInteger(record.m_uiId);
      });
      if (!byHand) kernelForm = w.bytes;
      else EXPECT_EQ(w.bytes, kernelForm);
      QmDeserializationHelper readData(version);
      readData.GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
      readData.MakeNestedReadData();
      readData.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
      QmCstPtr<QmMarkupLeader> back(new QmMarkupLeader);
      QmPRCAllBase* named = nullptr;
      EXPECT_EQ(Read(w, readData,
                     [&](QmDeserialization& r) {
                       uint32_t code = 0;
                       if (!r.ReadUnsignedInteger(&code) || code != QmMarkupLeaderPRCStream::kPRCType) return 0;
                       return QmMarkupLeaderPRCStream::ReadContent(*back, r) && QmPRCBaseReference::Read(r, named) ? 1 : 0;
                     }),
                1)
          << markuptest::TraceText();
      EXPECT_EQ(named, back.Get());
    }
  }
}
