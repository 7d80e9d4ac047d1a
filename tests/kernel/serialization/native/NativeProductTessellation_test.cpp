// The product tessellation of part and product definitions in native
// streams: a part written with one reads back with the same request, flag
// bytes and settings, and, below 6300, with the stored tessellations of the
// file structure it names (a number the table does not hold leaves no
// entry behind). A record whose list is cut short fails instead of reading
// past it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "core/QmCstPtr.h"
#include "product/QmPartDefinition.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureBasic.h"
#include "model/QmModelFile.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductTessellationServices.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/graphics/QmGraphicParametersRecord.h"
#include "serialization/native/QmNativeProductDefinition.h"
#include "serialization/native/QmNativeProductStructure.h"
#include "serialization/tessellation/QmProductTessellationRecord.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

using gfxtest::Read;
using gfxtest::Reader;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

using NativeProductTessellationTest = SessionTest;

// A job whose every carried value differs from the defaults.
QmProductTessellation* Job() {
  auto* job = new QmProductTessellation;
  job->m_oSettings.m_oParameters.m_dChordHeight = 0.25;
  job->m_oSettings.m_oParameters.m_dAngle = 12.0;
  job->m_oSettings.m_usMode = 0x0100;  // first flag 0, second 1
  job->m_oSettings.m_uiOptions = 2;
  job->m_oSettings.m_iLevel = -3;
  job->m_uiTessellationForm = 1;
  return job;
}

TEST_F(NativeProductTessellationTest, PartRecordCarriesItsProductTessellation) {
  for (const uint32_t version : {6200u, 5000u}) {
    SCOPED_TRACE(version);
    QmCstPtr<QmStoredSRawTessData> named(new QmStoredSRawTessData);
    QmCstPtr<QmStoredSRawTessData> unnamed(new QmStoredSRawTessData);
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    QmProductTessellation* job = Job();
    AddToCountedPtrArray(job->m_aEntities, static_cast<QmMemoryManageableObject*>(unnamed.Get()));
    AddToCountedPtrArray(job->m_aEntities, static_cast<QmMemoryManageableObject*>(named.Get()));
    part->SetProductTessellation(job);

    QmSerializationHelper writeData(version);
    writeData.GetTessellationTable().AddTessellation(named.Get());
    const Written written = Write(writeData, [&](QmSerialization& w) {
      EXPECT_EQ(QmNativeProductStructure::WritePartDefinition(*part, w), 1u);
    });

    // The reader's table holds the tessellation read under that number.
    QmCstPtr<QmStoredSRawTessData> readBack(new QmStoredSRawTessData);
    QmDeserializationHelper readData(version);
    readData.GetTessellationTable().AddTessellation(readBack.Get());
    QmCstPtr<QmPartDefinition> read(new QmPartDefinition);
    ASSERT_EQ(Read(written, readData,
                   [&](QmDeserialization& r) {
                     uint32_t type = 0;
                     if (!r.ReadTypeId(&type) || type != QmNativeProductStructure::kPartDefinitionTypeId) return 0;
                     return QmNativeProductStructure::ReadPartDefinition(*read, r);
                   }),
              1);
    const QmProductTessellation* got = read->GetProductTessellation();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->m_oSettings.m_oParameters.m_dChordHeight, 0.25);
    EXPECT_EQ(got->m_oSettings.m_oParameters.m_dAngle, 12.0);
    EXPECT_EQ(got->m_oSettings.m_usMode, 0x0100);
    EXPECT_EQ(got->m_oSettings.m_uiOptions, 2u);
    EXPECT_EQ(got->m_oSettings.m_iLevel, -3);
    // The form is the job's, not the record's: a job read asks for the
    // stored form.
    EXPECT_EQ(got->m_uiTessellationForm, 0u);
    // Only the tessellation the table named travels.
    ASSERT_EQ(got->m_aEntities.m_uiCount, 1u);
    EXPECT_EQ(got->m_aEntities.m_pData[0].Get(), readBack.Get());
  }
}

TEST_F(NativeProductTessellationTest, PartWithoutOneReadsWithoutOne) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmSerializationHelper writeData(6200);
  const Written written =
      Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeProductStructure::WritePartDefinition(*part, w), 1u); });
  QmDeserializationHelper readData(6200);
  QmCstPtr<QmPartDefinition> read(new QmPartDefinition);
  ASSERT_EQ(Read(written, readData,
                 [&](QmDeserialization& r) {
                   uint32_t type = 0;
                   return r.ReadTypeId(&type) ? QmNativeProductStructure::ReadPartDefinition(*read, r) : 0;
                 }),
            1);
  EXPECT_EQ(read->GetProductTessellation(), nullptr);
}

TEST_F(NativeProductTessellationTest, ProductDefinitionRecordCarriesItsProductTessellation) {
  // The definition read builds the job read over itself (unforced); the
  // tessellator's entry is replaced here to see the call.
  const QmProductTessellationServices saved = ProductTessellationServices();
  static std::vector<std::pair<QmProductDefinition*, bool>> calls;
  calls.clear();
  ProductTessellationServices().computeForDefinition = [](QmProductTessellation&, QmProductDefinition& definition,
                                                          bool force) -> uint32_t {
    calls.emplace_back(&definition, force);
    return 0;
  };
  // It travels whether or not the B-rep is written compressed.
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed B-rep" : "plain B-rep");
    calls.clear();
    QmModelFile model;
    QmCstPtr<QmProductDefinition> written(new QmProductDefinition);
    written->m_pProductTessellation.Adopt(Job());
    QmSerializationHelper writeData(6100);
    writeData.GetOptions().SetBrepCompressed(compressed);
    const Written bytes = Write(writeData, [&](QmSerialization& w) {
      QmNativeProductDefinition::Prepare(*written, w);
      QmNativeProductDefinition::Write(*written, model, w);
    });
    QmDeserializationHelper readData(6100);
    QmCstPtr<QmProductDefinition> read(new QmProductDefinition);
    const int result = Read(bytes, readData, [&](QmDeserialization& r) {
      uint32_t typeId = 0;
      return r.ReadTypeId(&typeId) ? QmNativeProductDefinition::Read(*read, model, r) : 0;
    });
    EXPECT_EQ(result, 1);
    const QmProductTessellation* got = read->m_pProductTessellation.Get();
    EXPECT_NE(got, nullptr);
    if (got != nullptr) {
      EXPECT_EQ(got->m_oSettings.m_uiOptions, 2u);
      EXPECT_EQ(got->m_oSettings.m_usMode, 0x0100);
    }
    EXPECT_EQ(calls.size(), 1u);
    if (!calls.empty()) {
      EXPECT_EQ(calls[0].first, read.Get());
      EXPECT_FALSE(calls[0].second);
    }
  }
  ProductTessellationServices() = saved;
}

// The features a definition reads back are every kind of feature, typed
// ones included (a typed feature whose class the library does not make is
// kept as a plain typed feature).
TEST_F(NativeProductTessellationTest, DefinitionKeepsTypedFeatures) {
  QmModelFile model;
  QmCstPtr<QmProductDefinition> written(new QmProductDefinition);
  written->m_aFeatures.Append(QmCstPtr<zrvq::feature::Basic>(new zrvq::feature::Basic(9)).Get());
  QmSerializationHelper writeData(6100);
  writeData.GetOptions().m_uiKernelVersion = 17139;
  const Written bytes = Write(writeData, [&](QmSerialization& w) {
    QmNativeProductDefinition::Prepare(*written, w);
    QmNativeProductDefinition::Write(*written, model, w);
  });
  QmDeserializationHelper readData(6100);
  readData.GetOptions().m_uiKernelVersion = 17139;
  QmCstPtr<QmProductDefinition> read(new QmProductDefinition);
  ASSERT_EQ(Read(bytes, readData,
                 [&](QmDeserialization& r) {
                   uint32_t typeId = 0;
                   return r.ReadTypeId(&typeId) ? QmNativeProductDefinition::Read(*read, model, r) : 0;
                 }),
            1);
  ASSERT_EQ(read->m_aFeatures.GetCount(), 1u);
  EXPECT_EQ(read->m_aFeatures.GetAt(0)->GetType(), 1000359u);
  EXPECT_EQ(static_cast<const QmFeature*>(read->m_aFeatures.GetAt(0))->m_uiFeatureTypeCode, 9u);
}

// The settings of the record, then a list written by hand.
Written HandMadeList(QmSerializationHelper& writeData, uint32_t count, std::initializer_list<uint32_t> numbers) {
  return Write(writeData, [&](QmSerialization& w) {
    QmGraphicParametersRecord::Serialize(QmGraphicParameters(), w);
    w.WriteBoolean(true);
    w.WriteBoolean(false);
    w.WriteInteger(0);
    w.WriteInteger(8);
    w.WriteUnsignedInteger(count);
    for (const uint32_t number : numbers) w.WriteUnsignedInteger(number);
  });
}

TEST_F(NativeProductTessellationTest, RecordListByVersion) {
  // From 6300 the record ends after the settings.
  QmCstPtr<QmProductTessellation> job(Job());
  QmCstPtr<QmStoredSRawTessData> stored(new QmStoredSRawTessData);
  AddToCountedPtrArray(job->m_aEntities, static_cast<QmMemoryManageableObject*>(stored.Get()));
  for (const uint32_t version : {6200u, 6300u}) {
    SCOPED_TRACE(version);
    QmSerializationHelper writeData(version);
    writeData.GetTessellationTable().AddTessellation(stored.Get());
    const Written written = Write(writeData, [&](QmSerialization& w) { QmProductTessellationRecord::Serialize(*job, w); });
    QmDeserializationHelper readData(version);
    readData.GetTessellationTable().AddTessellation(stored.Get());
    QmCstPtr<QmProductTessellation> read(new QmProductTessellation);
    ASSERT_EQ(Read(written, readData, [&](QmDeserialization& r) { return QmProductTessellationRecord::Deserialize(*read, r); }),
              1);
    EXPECT_EQ(read->m_aEntities.m_uiCount, version < QmProductTessellationRecord::kListEndVersion ? 1u : 0u);
    EXPECT_EQ(read->m_oSettings.m_iLevel, -3);
  }
}

TEST_F(NativeProductTessellationTest, NumbersNamingNoStoredTessellationLeaveEmptyEntries) {
  // 0 (none), 3 (past the table) and 2 (an object that is not a stored
  // tessellation but a computed one) give empty entries; 1 names the stored one.
  QmCstPtr<QmStoredSRawTessData> stored(new QmStoredSRawTessData);
  QmCstPtr<Qm3DTessData> other(new Qm3DTessData);
  QmSerializationHelper writeData(6200);
  const Written written = HandMadeList(writeData, 4, {0, 3, 2, 1});
  QmDeserializationHelper readData(6200);
  readData.GetTessellationTable().AddTessellation(stored.Get());
  readData.GetTessellationTable().AddTessellation(other.Get());
  QmCstPtr<QmProductTessellation> read(new QmProductTessellation);
  ASSERT_EQ(Read(written, readData, [&](QmDeserialization& r) { return QmProductTessellationRecord::Deserialize(*read, r); }),
            1);
  ASSERT_EQ(read->m_aEntities.m_uiCount, 4u);
  EXPECT_EQ(read->m_aEntities.m_pData[0].Get(), nullptr);
  EXPECT_EQ(read->m_aEntities.m_pData[1].Get(), nullptr);
  EXPECT_EQ(read->m_aEntities.m_pData[2].Get(), nullptr);
  EXPECT_EQ(read->m_aEntities.m_pData[3].Get(), stored.Get());
}

TEST_F(NativeProductTessellationTest, ListLongerThanTheStreamFails) {
  QmSerializationHelper writeData(6200);
  const Written written = HandMadeList(writeData, 0x7FFFFFFFu, {1, 1});
  QmDeserializationHelper readData(6200);
  QmCstPtr<QmProductTessellation> read(new QmProductTessellation);
  Reader reader(written, readData);
  EXPECT_EQ(QmProductTessellationRecord::Deserialize(*read, reader.reader), 0);
  EXPECT_TRUE(reader.reader.HasError());
  // Every cut of a whole record fails too.
  QmCstPtr<QmProductTessellation> job(Job());
  const Written whole = Write(writeData, [&](QmSerialization& w) { QmProductTessellationRecord::Serialize(*job, w); });
  EXPECT_EQ(gfxtest::AcceptedPrefixes(whole, 6200, [](QmDeserialization& r) {
              QmCstPtr<QmProductTessellation> t(new QmProductTessellation);
              return QmProductTessellationRecord::Deserialize(*t, r);
            }),
            0);
}

}  // namespace
