// Stream-mode writes of native product definitions and occurrences: the
// children cache travels in the entity's base content and is gone from
// the entity after the write, the record ends after the stream-mode bool
// where the version says, and the reader takes exactly what was written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "graphic/QmCategory1LineStyle.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepSession.h"
#include "representation/QmPoint.h"
#include "serialization/native/QmEntitySnapshotChildren.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeCADIdentifier.h"
#include "serialization/native/QmNativeModelFile.h"
#include "serialization/native/QmNativeProductDefinition.h"
#include "serialization/native/QmNativeProductInformation.h"
#include "serialization/native/QmNativeProductStructure.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

using Children = QmEntitySnapshotChildren;
using gfxtest::Read;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

using NativeStreamModeTest = SessionTest;

// Used on both sides of the occurrence test: the expected record is opened with it by hand, and
// the id read back must equal it before ReadOccurrence is called.
constexpr uint32_t kOccurrenceTypeId = 1000901;

// Returns a bare new object that each caller passes straight into a product's constructor and does
// not release itself. The flags go to m_uLegacyValue, whose bit 0 decides from 5326 to 5339
// whether a stream-mode definition record ends early.
QmProductInformationGeneric* Information(const char16_t* path, uint32_t flags = 0) {
  auto* info = new QmProductInformationGeneric;
  info->m_oFilePath = QmString(path);
  info->m_uLegacyValue = flags;
  return info;
}

// Goes by the kind of the attached data alone and decodes nothing, so a cache left behind is
// counted even if its snapshots could not be read. An entity without an additional data list
// counts as 0.
uint32_t CountCaches(const QmPRCAllBase& entity) {
  const auto* items = entity.GetAdditionalDataConst();
  uint32_t n = 0;
  for (uint32_t i = 0; items != nullptr && i < items->GetCount(); ++i)
    n += items->GetAt(i)->GetKind() == Children::kKind ? 1u : 0u;
  return n;
}

// A non-zero status from GetChildrenSnapshots is reported as 0, so a result of 0 does not tell a
// missing cache from an unreadable or empty one. The depths are filled because the call needs them
// and are then dropped.
uint32_t CachedChildren(const QmPRCAllBase& entity, uint32_t version) {
  std::vector<int32_t> depths;
  std::vector<std::vector<uint8_t>> snapshots;
  if (Children::GetChildrenSnapshots(&entity, version, depths, snapshots) != 0) return 0;
  return static_cast<uint32_t>(snapshots.size());
}

// A null name becomes an empty string, since a std::u16string must not be built from a null
// pointer; a failed comparison then prints instead of crashing.
std::u16string Name(const QmPRCAllBase& entity) {
  const char16_t* name = entity.GetName();
  return name != nullptr ? std::u16string(name) : std::u16string();
}

// The stream-mode record of a definition up to its stream-mode bool, with
// the cache the writer attaches.
Written ExpectedDefinitionHead(QmProductDefinition& definition, uint32_t version) {
  // Stream mode is not set on this helper: the cache and the closing bool are put in by hand
  // below, so the result does not depend on the writer's own stream-mode branch.
  QmSerializationHelper data(version);
  return Write(data, [&](QmSerialization& w) {
    // The cache has to be attached before WriteStep, because it travels in the base content, and
    // removed only afterwards, so that the definition leaves this function without it.
    Children::AttachProductDefinitionChildren(definition, version);
    w.WriteTypeId(QmNativeProductDefinition::kTypeId);
    QmNativeBaseContent::WriteStep(definition, w);
    // Of the versions whose records end early in the test below, only 6100 has the identifier;
    // 5000, 5330 and 5340 go from the base content straight to the product information.
    if (version >= 5355) QmNativeWriteCADIdentifier(definition, w);
    Children::RemoveAdditionalDataKind11001(&definition);
    QmNativeProductInformation::Write(definition.GetProductInformation(), definition.m_sLoadState, w);
    w.WriteBoolean(true);
  });
}

TEST_F(NativeStreamModeTest, DefinitionRecordEndsWhereTheVersionSays) {
  const struct {
    uint32_t version;
    uint32_t flags;
    // True where nothing follows the stream-mode bool. The definition's one point then does not
    // come back as an item and is found only as a snapshot in the cache.
    bool ends;
  } cases[] = {
      {5000, 1, true},    // below 5314 always
      {5320, 0, false},   // 5314 to 5325: no flags in the record, the reader goes on
      {5330, 0, true},    // 5326 to 5339: bit 0 clear
      {5330, 1, false},   // bit 0 set
      {5340, 1, true},    // above 5339 always
      {6100, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " flags " + std::to_string(c.flags));
    QmModelFile model;
    QmCstPtr<QmProductDefinition> definition(new QmProductDefinition(Information(u"top.asm", c.flags)));
    definition->SetNameW(u"top");
    // This one point serves twice: it is the single child the cache must hold, and the item whose
    // presence after reading shows whether the record went on.
    definition->AddRepresentationItem(QmCstPtr<QmPoint>(new QmPoint).Get());
    model.AddProductDefinition(definition.Get());

    QmSerializationHelper writeData(c.version);
    writeData.m_ucStreamMode = 1;
    const Written bytes = Write(writeData, [&](QmSerialization& w) {
      EXPECT_EQ(QmNativeProductDefinition::Write(*definition, model, w), 1u);
    });
    // Checked before ExpectedDefinitionHead runs, because that function attaches and removes a
    // cache of its own and would hide one the writer had left.
    EXPECT_EQ(CountCaches(*definition), 0u) << "the cache is removed after the write";
    // Only a record that ends early can equal the hand-built head. At 5320, or at 5330 with bit 0
    // set, more data follows the bool, and the item count after reading covers that case.
    if (c.ends) {
      const Written expected = ExpectedDefinitionHead(*definition, c.version);
      EXPECT_EQ(bytes.bits, expected.bits);
      EXPECT_EQ(bytes.bytes, expected.bytes) << "the record ends after the stream-mode bool";
    }

    QmModelFile readModel;
    QmCstPtr<QmProductDefinition> read(new QmProductDefinition);
    readModel.AddProductDefinition(read.Get());
    QmDeserializationHelper readData(c.version);
    ASSERT_EQ(Read(bytes, readData,
                   [&](QmDeserialization& r) {
                     // The type id is taken off the stream here, as Read expects to start behind
                     // it. A wrong id returns 0, which fails the assertion that wants 1.
                     uint32_t type = 0;
                     if (!r.ReadTypeId(&type) || type != QmNativeProductDefinition::kTypeId) return 0;
                     return QmNativeProductDefinition::Read(*read, readModel, r);
                   }),
              1);
    EXPECT_EQ(Name(*read), u"top");
    // With version 5330, flags 0 give 0 items because the record stopped at the bool, and flags 1
    // give 1 because the items were written after it.
    EXPECT_EQ(read->m_aRepresentationItems.GetCount(), c.ends ? 0u : 1u);
    EXPECT_EQ(CachedChildren(*read, c.version), 1u) << "the cache was on the definition while it was written";
  }
}

// A model file written in stream mode reads back whole: each definition's
// record takes exactly the bits its reader expects.
TEST_F(NativeStreamModeTest, ModelFileWrittenInStreamModeReadsBack) {
  for (uint32_t version : {5000u, 5320u, 5330u, 5340u, 6100u}) {
    SCOPED_TRACE(version);
    QmModelFile model;
    std::vector<QmCstPtr<QmProductDefinition>> definitions;
    // Two definitions with different flags follow each other in one file. At 5330 the first record
    // ends early and the second goes on, so a reader that misjudged the first would start the
    // second at the wrong bit.
    for (uint32_t flags : {0u, 1u}) {
      definitions.emplace_back(new QmProductDefinition(Information(u"part.prt", flags)));
      definitions.back()->AddRepresentationItem(QmCstPtr<QmPoint>(new QmPoint).Get());
      model.AddProductDefinition(definitions.back().Get());
    }
    QmSerializationHelper writeData(version);
    writeData.m_ucStreamMode = 1;
    const Written bytes = Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeModelFile::Write(model, w), 0u); });
    for (const auto& d : definitions) EXPECT_EQ(CountCaches(*d), 0u);
    QmModelFile read;
    QmDeserializationHelper readData(version);
    // The model file's Read reports success as 0, the opposite of the record readers used in the
    // other tests, so it is turned into the 1 that the assertion expects.
    ASSERT_EQ(Read(bytes, readData, [&](QmDeserialization& r) { return QmNativeModelFile::Read(read, r) == 0 ? 1 : 0; }),
              1);
    ASSERT_EQ(read.GetProductDefinitions().GetCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(CachedChildren(*read.GetProductDefinitions().GetAt(i), version), 1u) << i;
  }
}

// A definition written in stream mode below 4195 has no stream-mode bool:
// its record is the full one.
TEST_F(NativeStreamModeTest, DefinitionBeforeTheStreamModeBoolWritesTheFullRecord) {
  constexpr uint32_t kVersion = 4100;
  QmModelFile model;
  QmCstPtr<QmProductDefinition> definition(new QmProductDefinition(Information(u"top.asm")));
  definition->AddRepresentationItem(QmCstPtr<QmPoint>(new QmPoint).Get());
  model.AddProductDefinition(definition.Get());
  QmSerializationHelper writeData(kVersion);
    // Stream mode is asked for all the same; the version alone makes the record a full one, which
    // the item read back at the end shows.
    writeData.m_ucStreamMode = 1;
  const Written bytes =
      Write(writeData, [&](QmSerialization& w) { QmNativeProductDefinition::Write(*definition, model, w); });
  QmCstPtr<QmProductDefinition> read(new QmProductDefinition);
  QmDeserializationHelper readData(kVersion);
  ASSERT_EQ(Read(bytes, readData,
                 [&](QmDeserialization& r) {
                   uint32_t type = 0;
                   return r.ReadTypeId(&type) ? QmNativeProductDefinition::Read(*read, model, r) : 0;
                 }),
            1);
  EXPECT_EQ(read->m_aRepresentationItems.GetCount(), 1u);
}

// The pre-pass of a definition stops after its base content in stream
// mode from 5340 on and where the record ends with bit 0 of the product
// information's flags clear; wherever the record goes on, its items are
// prepared (the style of an item's graphics is registered).
TEST_F(NativeStreamModeTest, DefinitionPrePassStopsWhereTheRecordEnds) {
  const struct {
    uint32_t version;
    uint32_t flags;
    bool streamMode;
    // Whether the item's style must have an index in the written graphics tables after the
    // pre-pass. For example 5330 with flags 0 stops early and leaves -1, while flags 1 prepares
    // the item and registers its style.
    bool prepared;
  } cases[] = {
      {6100, 0, false, true}, {5340, 1, true, false}, {6100, 1, true, false}, {5330, 0, true, false},
      {5330, 1, true, true},  {5320, 0, true, true},  {4100, 0, true, true},
  };
  // The style is added to the session once and shared by all cases. Each case has its own
  // serialization helper, so an index registered in one case cannot show up in the next.
  const uint16_t style = session->m_oLineStyles.AddLineStyle(QmCategory1LineStyle());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " flags " + std::to_string(c.flags) +
                 (c.streamMode ? " stream mode" : ""));
    QmCstPtr<QmProductDefinition> definition(new QmProductDefinition(Information(u"top.asm", c.flags)));
    QmCstPtr<QmPoint> point(new QmPoint);
    point->m_pGraphics = new QmGraphics;
    point->m_pGraphics->m_usStyle = style;
    definition->AddRepresentationItem(point.Get());
    QmSerializationHelper writeData(c.version);
    writeData.m_ucStreamMode = c.streamMode ? 1 : 0;
    // Only Prepare is called and the bytes are thrown away; what counts is what it leaves in the
    // graphics tables of writeData.
    Write(writeData, [&](QmSerialization& w) { QmNativeProductDefinition::Prepare(*definition, w); });
    EXPECT_EQ(writeData.GetGraphicsTables().GetWrittenStyleIndex(style) != -1, c.prepared);
  }
}

// An occurrence with a location, a part and sons, written in stream mode:
// type id, base content with the cache, the CAD identifier, bool and
// product information, bool true, and nothing more. A son to which no
// product information applies cannot be snapshotted: the occurrence is
// then written without a cache, and the write goes on.
TEST_F(NativeStreamModeTest, OccurrenceEndsAfterTheBoolThatFollowsItsProductInformation) {
  const struct {
    const char* what;
    bool sonInformation;
    bool ownInformation;
    // Snapshots expected in the cache: 3 is the part's one point plus the two sons. A single son
    // without product information makes it 0, not 2, since the cache is dropped as a whole.
    uint32_t cached;
  } cases[] = {
      {"sons with product information: the part's item and the sons", true, true, 3},
      {"a son without product information: no cache", false, true, 0},
      {"no product information of its own", true, false, 3},
  };
  for (uint32_t version : {5000u, 6100u}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(version));
      QmCstPtr<QmProductOccurrence> occurrence(
          new QmProductOccurrence(c.ownInformation ? Information(u"top.asm") : nullptr, nullptr, nullptr));
      occurrence->SetNameW(u"top");
      // Set so that the null location after reading proves the record stopped at the bool, and not
      // merely that there was no location to write.
      occurrence->SetLocation(new QmCartesianTransformation3d);
      QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
      part->m_aRepresentationItems.Append(QmCstPtr<QmPoint>(new QmPoint).Get());
      occurrence->SetPartDefinition(part.Get());
      std::vector<QmCstPtr<QmProductOccurrence>> sons;
      for (uint32_t i = 0; i < 2; ++i) {
        // The first son has product information in every case; only the second loses it when
        // sonInformation is false.
        const bool information = c.sonInformation || i == 0;
        sons.emplace_back(new QmProductOccurrence(information ? Information(u"son.prt") : nullptr, nullptr, nullptr));
        occurrence->AddChild(sons.back().Get());
      }

      QmSerializationHelper writeData(version);
    writeData.m_ucStreamMode = 1;
      const Written bytes = Write(writeData, [&](QmSerialization& w) {
        EXPECT_EQ(QmNativeProductStructure::WriteOccurrence(*occurrence, w), 1u);
      });
      EXPECT_EQ(CountCaches(*occurrence), 0u) << "the cache is removed after the write";

      QmSerializationHelper expectedData(version);
      const Written expected = Write(expectedData, [&](QmSerialization& w) {
        // Where no cache is expected none is attached, so the comparison also shows that the
        // writer left no trace of the failed snapshot in the base content.
        if (c.cached != 0) Children::AttachOccurrenceChildren(*occurrence, version);
        w.WriteTypeId(kOccurrenceTypeId);
        QmNativeBaseContent::WriteStep(*occurrence, w);
        // Unlike in a definition's record, the identifier has no version gate here and is expected
        // at 5000 as well as at 6100.
        QmNativeWriteCADIdentifier(*occurrence, w);
        Children::RemoveAdditionalDataKind11001(occurrence.Get());
        QmProductInformation* information = occurrence->GetProductInformation();
        // This bool tells the reader whether product information follows. Without it the record
        // closes with false and then directly the true of stream mode.
        w.WriteBoolean(information != nullptr);
        if (information != nullptr) QmNativeProductInformation::Write(information, occurrence->m_sLoadState, w);
        w.WriteBoolean(true);
      });
      EXPECT_EQ(bytes.bits, expected.bits);
      EXPECT_EQ(bytes.bytes, expected.bytes);

      QmCstPtr<QmProductOccurrence> read(new QmProductOccurrence);
      QmDeserializationHelper readData(version);
      ASSERT_EQ(Read(bytes, readData,
                     [&](QmDeserialization& r) {
                       uint32_t type = 0;
                       if (!r.ReadTypeId(&type) || type != kOccurrenceTypeId) return 0;
                       return QmNativeProductStructure::ReadOccurrence(*read, r);
                     }),
                1);
      EXPECT_EQ(Name(*read), u"top");
      EXPECT_EQ(read->GetProductInformation() != nullptr, c.ownInformation);
      EXPECT_EQ(read->GetLocation(), nullptr) << "nothing after the stream-mode bool";
      EXPECT_EQ(CachedChildren(*read, version), c.cached);
    }
  }
}

// Out of stream mode nothing of the cache is written or left behind.
TEST_F(NativeStreamModeTest, OrdinaryWritesCarryNoCache) {
  constexpr uint32_t kVersion = 6100;
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence(Information(u"top.asm"), nullptr, nullptr));
  QmCstPtr<QmProductOccurrence> son(new QmProductOccurrence(Information(u"son.prt"), nullptr, nullptr));
  // The son has product information, so it could be snapshotted; the missing cache is then due to
  // the mode and not to a failed snapshot.
  occurrence->AddChild(son.Get());
  QmSerializationHelper writeData(kVersion);
  const Written bytes =
      Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeProductStructure::WriteOccurrence(*occurrence, w), 1u); });
  QmCstPtr<QmProductOccurrence> read(new QmProductOccurrence);
  QmDeserializationHelper readData(kVersion);
  ASSERT_EQ(Read(bytes, readData,
                 [&](QmDeserialization& r) {
                   uint32_t type = 0;
                   return r.ReadTypeId(&type) ? QmNativeProductStructure::ReadOccurrence(*read, r) : 0;
                 }),
            1);
  // CountCaches is used rather than CachedChildren, which would also give 0 for a cache that is
  // there but cannot be decoded.
  EXPECT_EQ(CountCaches(*read), 0u);
  EXPECT_EQ(CountCaches(*occurrence), 0u);
}

}  // namespace
