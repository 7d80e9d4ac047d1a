// The product-structure records of native streams: a record names only
// records before it (its sons, prototype and the record whose part it
// uses), so a reader builds each occurrence from ones already made; a
// record that names itself or a later one, or whose part record has
// another type id, fails with stream error 1 instead of being followed.
#include <gtest/gtest.h>

#include <string>

#include "../GraphicsStreamSupport.h"
#include "QmSampleAssembly.h"
#include "model/QmModelFile.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/native/QmNativeProductStructure.h"
#include "serialization/native/QmOccurrenceRecordTable.h"

namespace {

using gfxtest::Read;
using gfxtest::Reader;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

using NativeProductStructureTest = SessionTest;

constexpr uint32_t kVersion = 6200;

// The sample tree without items (the records are about the tree).
QmOccurrenceRecordTable SampleTable(QmModelFile& model, const QmSampleAssembly& sample) {
  sample.m_pBlockPart->m_aRepresentationItems.Clear();
  sample.m_pColumnPart->m_aRepresentationItems.Clear();
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmOccurrenceRecordTable table;
  table.Build(model, false);
  return table;
}

TEST_F(NativeProductStructureTest, RecordsRebuildTheTreeInOrder) {
  QmModelFile model;
  const QmSampleAssembly sample = BuildSampleAssembly();
  const QmOccurrenceRecordTable table = SampleTable(model, sample);
  QmSerializationHelper writeData(kVersion);
  const Written written =
      Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeProductStructure::WriteRecords(table, w), 1u); });
  QmModelFile read;
  QmDeserializationHelper readData(kVersion);
  ASSERT_EQ(Read(written, readData, [&](QmDeserialization& r) { return QmNativeProductStructure::ReadRecords(read, r); }),
            1);
  ASSERT_EQ(read.GetRootOccurrences().GetCount(), 1u);
  QmProductOccurrence* root = read.GetRootOccurrences().GetAt(0);
  ASSERT_EQ(root->GetChildren().GetCount(), 3u);
  QmProductOccurrence* pair = root->GetChildren().GetAt(1);
  ASSERT_EQ(pair->GetChildren().GetCount(), 2u);
  EXPECT_EQ(pair->GetParent(), root);
  // One part under both columns, and the block's under the plate and the lid.
  EXPECT_NE(pair->GetChildren().GetAt(0)->GetPartDefinition(), nullptr);
  EXPECT_EQ(pair->GetChildren().GetAt(0)->GetPartDefinition(), pair->GetChildren().GetAt(1)->GetPartDefinition());
  EXPECT_EQ(root->GetChildren().GetAt(0)->GetPartDefinition(), root->GetChildren().GetAt(2)->GetPartDefinition());
}

TEST_F(NativeProductStructureTest, RecordsNamingThemselvesOrLaterOnesFail) {
  const struct {
    const char* what;
    void (*damage)(QmOccurrenceRecordTable&);
  } cases[] = {
      {"son is a later record", [](QmOccurrenceRecordTable& t) { t.m_aRecords[0].m_aSons.push_back(1); }},
      {"son is the record itself", [](QmOccurrenceRecordTable& t) { t.m_aRecords[1].m_aSons.push_back(1); }},
      {"prototype is a later record", [](QmOccurrenceRecordTable& t) { t.m_aRecords[0].m_uiPrototype = 3; }},
      {"part of a later record", [](QmOccurrenceRecordTable& t) {
         QmOccurrenceRecord& first = t.m_aRecords[0];
         first.m_ucFirstUser = 0;
         first.m_uiPart = 4;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmModelFile model;
    const QmSampleAssembly sample = BuildSampleAssembly();
    QmOccurrenceRecordTable table = SampleTable(model, sample);
    ASSERT_GE(table.m_aRecords.size(), 5u);
    c.damage(table);
    QmSerializationHelper writeData(kVersion);
    const Written written = Write(writeData, [&](QmSerialization& w) { QmNativeProductStructure::WriteRecords(table, w); });
    QmModelFile read;
    QmDeserializationHelper readData(kVersion);
    Reader r(written, readData);
    EXPECT_EQ(QmNativeProductStructure::ReadRecords(read, r.reader), 0);
    EXPECT_EQ(r.reader.GetError(), kQmgStreamCorrupt);
  }
}

TEST_F(NativeProductStructureTest, OwnPartOfAnotherTypeFails) {
  QmSerializationHelper writeData(kVersion);
  const Written written = Write(writeData, [](QmSerialization& w) {
    w.WriteUnsignedInteger(1);  // one record
    w.WriteInteger(0);
    w.WriteInteger(0);
    w.WriteUnsignedInteger(0);
    w.WriteBit(true);            // own part ...
    w.WriteTypeId(1000901);      // ... of the occurrence's type id
  });
  QmModelFile read;
  QmDeserializationHelper readData(kVersion);
  Reader r(written, readData);
  EXPECT_EQ(QmNativeProductStructure::ReadRecords(read, r.reader), 0);
  EXPECT_EQ(r.reader.GetError(), kQmgStreamCorrupt);
  EXPECT_EQ(read.GetRootOccurrences().GetCount(), 0u) << "nothing attached";
}

}  // namespace
