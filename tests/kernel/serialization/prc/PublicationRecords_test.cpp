// Publications of a product occurrence: the set and publication records
// keep absent entries at their positions and fail cleanly when cut short;
// written with a model, a publication's linked item finds its entity and
// its occurrence again in the model read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "../GraphicsStreamSupport.h"
#include "QmSampleAssembly.h"
#include "base/QmString.h"
#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmFatherList.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmPublication.h"
#include "product/QmPublicationLinkedItem.h"
#include "product/QmPublicationSet.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmPublicationStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"
#include "support/QmFatherUses.h"

namespace {

constexpr uint32_t kVersion = 23306;

class PublicationRecordTest : public gfxtest::SessionTest {};

using qm::test::FatherUses;

std::u16string Name(const QmPRCAllBase* base) { return base != nullptr ? std::u16string(base->GetName()) : u"-"; }

// A set of three entries (present, absent, present); the first publication
// holds a named linked item and an absent one.
void FillSet(QmPublicationSet& set) {
  auto* faces = new QmPublication(QmString(u"faces"));
  auto* item = new QmPublicationLinkedItem();
  item->SetName(QmString(u"top"));
  faces->m_aLinkedItems.emplace_back(item);
  faces->m_aLinkedItems.emplace_back(nullptr);
  set.SetName(QmString(u"published"));
  set.m_aPublications.emplace_back(faces);
  set.m_aPublications.emplace_back(nullptr);
  set.m_aPublications.emplace_back(new QmPublication(QmString(u"empty")));
}

TEST_F(PublicationRecordTest, AbsentEntriesKeepTheirPlaces) {
  QmPublicationSet set;
  FillSet(set);
  QmSerializationHelper writeData(kVersion);
  const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
    QmPublicationStream::PrepareSet(set, w);
    EXPECT_EQ(QmPublicationStream::WriteSet(set, w), 1u);
  });
  QmDeserializationHelper readData(kVersion);
  QmPublicationSet in;
  ASSERT_NE(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return QmPublicationStream::ReadSet(in, r); }),
            0);
  EXPECT_EQ(Name(&in), u"published");
  ASSERT_EQ(in.m_aPublications.size(), 3u);
  EXPECT_EQ(in.m_aPublications[1].Get(), nullptr);
  const QmPublication* faces = in.m_aPublications[0].Get();
  ASSERT_NE(faces, nullptr);
  EXPECT_EQ(Name(faces), u"faces");
  ASSERT_EQ(faces->m_aLinkedItems.size(), 2u);
  EXPECT_EQ(Name(faces->m_aLinkedItems[0].Get()), u"top");
  EXPECT_EQ(faces->m_aLinkedItems[1].Get(), nullptr);
  ASSERT_NE(in.m_aPublications[2].Get(), nullptr);
  EXPECT_EQ(Name(in.m_aPublications[2].Get()), u"empty");
  EXPECT_TRUE(in.m_aPublications[2]->m_aLinkedItems.empty());

  EXPECT_EQ(gfxtest::AcceptedPrefixes(written, kVersion,
                                      [](QmDeserialization& r) {
                                        QmPublicationSet s;
                                        return QmPublicationStream::ReadSet(s, r);
                                      }),
            0);
}

TEST_F(PublicationRecordTest, CountsPastTheStreamFail) {
  // A huge count with nothing after it ends at the stream's end with a
  // failure, without reserving for the count.
  for (bool ofSet : {true, false}) {
    SCOPED_TRACE(ofSet);
    QmPublication base;
    QmSerializationHelper writeData(kVersion);
    const auto written = gfxtest::Write(
        writeData,
        [&](QmSerialization& w) {
          QmPRCBaseContent::WriteBase(base, w);
          w.WriteUnsignedInteger(0xFFFFFFF0u);
          w.WriteBit(true);
        },
        false);
    QmDeserializationHelper readData(kVersion);
    gfxtest::Reader held(written, readData);
    QmPublicationSet set;
    QmPublication publication;
    EXPECT_EQ(ofSet ? QmPublicationStream::ReadSet(set, held.reader)
                    : QmPublicationStream::ReadPublication(publication, held.reader),
              0);
  }
}

// A damaged set whose linked item names a topology entity that fails to
// read: the read fails, and everything it had made is freed (under the
// leak checker, nothing is left behind).
TEST_F(PublicationRecordTest, AFailedTargetReadLeavesNothingBehind) {
  static const uint8_t kBytes[] = {
      0x60, 0x49, 0x49, 0x20, 0x49, 0x60, 0x49, 0x50, 0x85, 0x50, 0xE1, 0xE0,
      0x81, 0x27, 0xD4, 0x01, 0x00, 0x7F, 0x9F, 0x74, 0x46, 0xFF, 0xE8, 0x20,
      0x00, 0x30, 0x16, 0x02, 0x6E, 0x48, 0x53, 0x49, 0x2A, 0xDA, 0x1C, 0x3D,
  };
  {
    QmgMemoryInputStream stream(kBytes, sizeof kBytes);
    QmDeserializationHelper readData(8137);
    readData.GetOptions().m_uiKernelVersion = 23306;
    QmDeserialization reader(&stream, 0, false);
    reader.SetFileReadData(&readData);
    QmCstPtr<QmPublicationSet> set(new QmPublicationSet);
    EXPECT_EQ(QmPublicationStream::ReadSet(*set, reader), 0);
    set->UnlinkAll();
  }
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

// A set whose publication fails on a later item after an earlier item made
// it a reference father of that item's target: the publication read in
// part stays in the set, so unlinking the set frees it (dropped on its own,
// the father cycle kept it alive).
TEST_F(PublicationRecordTest, APublicationReadInPartIsUnlinkedWithItsSet) {
  static const uint8_t kBytes[] = {
      0x1f, 0x12, 0x12, 0x01, 0x2d, 0xe7, 0xc7, 0x38, 0x8f, 0x78, 0x00,
      0x00, 0xb9, 0x12, 0x12, 0x2f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
  };
  {
    QmgMemoryInputStream stream(kBytes, sizeof kBytes);
    QmDeserializationHelper readData(3100);
    readData.GetOptions().m_uiKernelVersion = 17138;
    QmDeserialization reader(&stream, 0, false);
    reader.SetFileReadData(&readData);
    QmCstPtr<QmPublicationSet> set(new QmPublicationSet);
    EXPECT_EQ(QmPublicationStream::ReadSet(*set, reader), 0);
    ASSERT_FALSE(set->m_aPublications.empty());
    EXPECT_NE(set->m_aPublications.back().Get(), nullptr);
    set->UnlinkAll();
  }
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

// The model round: a publication of the root names an item of the column
// part seen in the first column occurrence.
TEST(PublicationModelTest, LinkedItemsFindTheirEntityAndOccurrence) {
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  {
    ScratchDirectory scratch("publications");
    const QmSampleAssembly sample = BuildSampleAssembly();
    QmModelFile model;
    model.AddRootOccurrence(sample.m_pRoot.Get(), true);
    QmRepresentationItem* column = sample.m_pColumnPart->m_aRepresentationItems.GetAt(0);
    auto* publication = new QmPublication(QmString(u"axis"));
    publication->AddLinkedItem(new QmPublicationLinkedItem(column, sample.m_pColumnA.Get()));
    publication->m_aLinkedItems.emplace_back(nullptr);
    sample.m_pRoot->AddPublication(publication);

    QmSerializationHelper data;
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = 1;
    ASSERT_EQ(QmWriteModelFilePRC(model, writerData), 0);
    ASSERT_TRUE(scratch.WriteFile("model.prc", std::string(writerData.m_aBytes.begin(), writerData.m_aBytes.end())));

    QmReadPrcParameters parameters;
    parameters.m_aucPrcOptions[0] = 1;  // the kernel's own user data is read
    QmInfoLoadFile info;
    info.m_pReadParameters = &parameters;
    Utf8ToQmString(scratch.File("model.prc").c_str(), info.m_oFileName);
    QmModelFile read;
    ASSERT_EQ(PrcLoad(info, read), 0);
    QmProductOccurrence* root = read.GetRootOccurrences().GetAt(0);
    const QmPublicationSet* set = root->GetPublications();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->m_aPublications.size(), 1u);
    const QmPublication* got = set->m_aPublications[0].Get();
    EXPECT_EQ(Name(got), u"axis");
    ASSERT_EQ(got->m_aLinkedItems.size(), 2u);
    EXPECT_EQ(got->m_aLinkedItems[1].Get(), nullptr);
    const QmPublicationLinkedItem* item = got->m_aLinkedItems[0].Get();
    QmProductOccurrence* columnA = root->GetChildren().GetAt(1)->GetChildren().GetAt(0);
    ASSERT_NE(columnA->GetPartDefinition(), nullptr);
    EXPECT_EQ(item->GetTarget(), columnA->GetPartDefinition()->m_aRepresentationItems.GetAt(0));
    EXPECT_EQ(item->GetOccurrence(), columnA);
    // The publication read is a reference father of both, once, as when it
    // takes an item through AddLinkedItem; unlinking drops the records.
    EXPECT_EQ(FatherUses(item->GetTarget(), got), 1u);
    EXPECT_EQ(FatherUses(columnA, got), 1u);
    QmPRCAllBase* target = item->GetTarget();
    root->GetPublications()->UnlinkAll();
    EXPECT_EQ(FatherUses(target, got), 0u);
    EXPECT_EQ(FatherUses(columnA, got), 0u);
    sample.m_pRoot->GetPublications()->UnlinkAll();
  }
  StopKernel();
}

}  // namespace
