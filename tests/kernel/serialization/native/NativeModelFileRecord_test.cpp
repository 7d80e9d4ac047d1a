// The native model file record's dealings with its host and with the
// tessellator: the progress it reports while written and read (start,
// steps, end once, also when the host stops it), and the product
// tessellation that each part definition read with its own record gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "../ProductTessellationDouble.h"
#include "QmSampleAssembly.h"
#include "base/TPrintFunctions.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductTessellationServices.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadParameters.h"
#include "representation/QmRepresentationItem.h"
#include "model/QmModellerInformation.h"
#include "product/QmProductLoadState.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeGlobalTables.h"
#include "serialization/native/QmNativeModelFile.h"
#include "serialization/native/QmNativeModellerInformation.h"
#include "serialization/native/QmNativeProductFilters.h"
#include "serialization/native/QmNativeProductInformation.h"
#include "serialization/prc/QmPRCWriteOptions.h"

namespace {

using gfxtest::Read;
using gfxtest::Reader;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

// What the host heard, in order: 'S' start (with its value), 'Z' steps,
// 'E' end.
std::vector<std::pair<char, int32_t>> g_heard;
uint32_t g_stop = 0;

void HeardStart(int32_t value) { g_heard.emplace_back('S', value); }
void HeardSize(int32_t steps) { g_heard.emplace_back('Z', steps); }
void HeardPosition(int32_t) {}
void HeardEnd() { g_heard.emplace_back('E', 0); }

TPrintFunctions RecordingTable() {
  TPrintFunctions table;
  table.m_progressStart = &HeardStart;
  table.m_progressSize = &HeardSize;
  table.m_progressPosition = &HeardPosition;
  table.m_progressEnd = &HeardEnd;
  table.m_stopFlag = &g_stop;
  return table;
}

class NativeModelFileRecordTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    g_heard.clear();
    g_stop = 0;
  }
  void TearDown() override {
    g_heard.clear();
    g_stop = 0;
    SessionTest::TearDown();
  }
};

using Heard = std::vector<std::pair<char, int32_t>>;

// A model of one product definition.
void OneDefinition(QmModelFile& model) {
  QmCstPtr<QmProductDefinition> definition(new QmProductDefinition);
  definition->SetNameW(u"only");
  model.AddProductDefinition(definition.Get());
}

TEST_F(NativeModelFileRecordTest, ProgressStartsWithTheEntityTotalAndEndsOnce) {
  const struct {
    uint32_t version;
    Heard write;
    Heard read;
  } cases[] = {
      // Below 3336 the record has no entity total and reports nothing.
      {3000, {}, {}},
      {3336, {{'S', 2}, {'Z', 20}, {'E', 0}}, {{'S', 3}, {'Z', 20}, {'E', 0}}},
      {5000, {{'S', 2}, {'Z', 20}, {'E', 0}}, {{'S', 3}, {'Z', 20}, {'E', 0}}},
      {6200, {{'S', 2}, {'Z', 20}, {'E', 0}}, {{'S', 3}, {'Z', 20}, {'E', 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    TPrintFunctions table = RecordingTable();
    QmModelFile model;
    OneDefinition(model);
    g_heard.clear();
    QmSerializationHelper writeData(c.version);
    const Written bytes = Write(writeData, [&](QmSerialization& w) {
      w.SetCallbacks(&table);
      EXPECT_EQ(QmNativeModelFile::Write(model, w), 0u);
      w.SetCallbacks(nullptr);
    });
    EXPECT_EQ(g_heard, c.write);
    g_heard.clear();
    QmModelFile read;
    QmDeserializationHelper readData(c.version);
    ASSERT_EQ(Read(bytes, readData,
                   [&](QmDeserialization& r) {
                     r.SetCallbacks(&table);
                     const uint32_t result = QmNativeModelFile::Read(read, r);
                     EXPECT_FALSE(r.GetProgress().IsCounting()) << "the counting ends with the record";
                     r.SetCallbacks(nullptr);
                     return result == 0 ? 1 : 0;
                   }),
              1);
    EXPECT_EQ(g_heard, c.read);
    EXPECT_EQ(read.GetProductDefinitions().GetCount(), 1u);
  }
}

TEST_F(NativeModelFileRecordTest, StoppedRecordEndsItsProgressAndFails) {
  constexpr uint32_t kVersion = 5000;
  TPrintFunctions table = RecordingTable();
  QmModelFile model;
  OneDefinition(model);
  QmSerializationHelper plainData(kVersion);
  const Written bytes = Write(plainData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeModelFile::Write(model, w), 0u); });

  g_stop = 1;
  QmSerializationHelper writeData(kVersion);
  uint32_t status = 0;
  Write(writeData, [&](QmSerialization& w) {
    w.SetCallbacks(&table);
    status = QmNativeModelFile::Write(model, w);
    w.SetCallbacks(nullptr);
  });
  EXPECT_NE(status, 0u) << "a stopped write is no success";
  EXPECT_EQ(g_heard, (Heard{{'S', 2}, {'Z', 20}, {'E', 0}}));

  g_heard.clear();
  QmModelFile read;
  QmDeserializationHelper readData(kVersion);
  Reader r(bytes, readData);
  r.reader.SetCallbacks(&table);
  EXPECT_NE(QmNativeModelFile::Read(read, r.reader), 0u);
  r.reader.SetCallbacks(nullptr);
  EXPECT_NE(r.reader.GetError(), 0u);
  EXPECT_EQ(g_heard, (Heard{{'S', 3}, {'Z', 20}, {'E', 0}}));
}

// The record as the writer writes it for a model without definitions at
// 5000, up to its definition count, which is count; then what rest adds.
Written RecordClaimingDefinitions(uint32_t count, const std::function<void(QmSerialization&)>& rest) {
  QmSerializationHelper writeData(5000);
  return Write(
      writeData,
      [&](QmSerialization& w) {
        QmModelFile model;
        const QmProductLoadState fresh;
        QmNativeProductInformation::Write(&model.m_oProductInformation, fresh, w);
        w.WriteInteger(0);  // entity total
        QmNativeGlobalTables::Write(w, false);
        w.WriteTypeId(QmNativeModelFile::kTypeId);
        QmCstPtr<QmStep> base(new QmStep);
        QmNativeBaseContent::WriteStep(*base, w);
        QmNativeModellerInformation::Write(QmModellerInformation(), w);
        w.WriteWideString(model.GetModelName());
        w.WriteBoolean(false);
        w.WriteUnsignedInteger(count);
        rest(w);
      },
      false);
}

// The end of a record after its definitions: no filter, no link, no
// target.
void RecordEnd(QmSerialization& w) {
  w.WriteUnsignedInteger(0);
  w.WriteUnsignedInteger(0);
  QmNativeProductFilters::WriteTargets(QmNativeProductFilters::TargetTable(), w);
}

TEST_F(NativeModelFileRecordTest, TheClaimingRecordIsTheWritersOwn) {
  QmModelFile model;
  QmSerializationHelper writeData(5000);
  const Written own =
      Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeModelFile::Write(model, w), 0u); }, false);
  EXPECT_EQ(RecordClaimingDefinitions(0, &RecordEnd).bytes, own.bytes);
}

// The definitions are made as their records arrive: a count that the
// data cannot hold makes none (it used to make them all before the first
// record, 2^20 of them in a deflated stream whose size cannot be told),
// and each definition has one record.
TEST_F(NativeModelFileRecordTest, ADefinitionCountTheDataCannotHoldMakesNoDefinitions) {
  // An empty definition record at the index.
  auto empty = [](uint32_t index) {
    return [index](QmSerialization& w) {
      w.WriteUnsignedInteger(index);
      w.WriteTypeId(0);
    };
  };
  const struct {
    const char* what;
    bool deflated;  // the stream cannot tell its remaining bytes
    uint32_t count;
    std::function<void(QmSerialization&)> rest;
    uint32_t result;
    uint32_t definitions;  // in the model after the read
  } cases[] = {
      // The padding of the last byte holds an index 0.
      {"2^20 claimed, nothing follows", true, 1u << 20, [](QmSerialization&) {}, 1, 1},
      {"500 000 claimed, zero bytes follow", false, 500000,
       [](QmSerialization& w) {
         for (int i = 0; i < 65536; ++i) w.WriteCharacter(0);
       },
       1, 1},
      {"a second record for one index", false, 2,
       [&](QmSerialization& w) {
         empty(1)(w);
         empty(1)(w);
         RecordEnd(w);
       },
       1, 1},
      {"an index past the count", true, 2,
       [&](QmSerialization& w) {
         empty(2)(w);
         RecordEnd(w);
       },
       1, 0},
      {"records in any order", true, 3,
       [&](QmSerialization& w) {
         empty(2)(w);
         empty(0)(w);
         empty(1)(w);
         RecordEnd(w);
       },
       0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Written bytes = RecordClaimingDefinitions(c.count, c.rest);
    QmDeserializationHelper readData(5000);
    if (c.deflated) readData.GetOptions().SetSecondFlags(QmPRCWriteOptions::kCompressedStream);
    Reader r(bytes, readData);
    QmModelFile read;
    EXPECT_EQ(QmNativeModelFile::Read(read, r.reader), c.result);
    EXPECT_EQ(read.GetProductDefinitions().GetCount(), c.definitions);
    if (c.result != 0) {
      EXPECT_NE(r.reader.GetError(), 0u);
    }
  }
}

using tesstest::PartsOf;
using tesstest::ProductTessellationDouble;

TEST_F(NativeModelFileRecordTest, OwnPartDefinitionsGetTheirProductTessellation) {
  constexpr uint32_t kVersion = 6200;
  QmModelFile model;
  const QmSampleAssembly sample = BuildSampleAssembly();
  sample.m_pBlockPart->m_aRepresentationItems.Clear();
  sample.m_pColumnPart->m_aRepresentationItems.Clear();
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmSerializationHelper writeData(kVersion);
  const Written bytes = Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeModelFile::Write(model, w), 0u); });

  for (bool withStatus : {false, true}) {
    SCOPED_TRACE(withStatus ? "status record" : "no status record");
    ProductTessellationDouble tessellator;
    QmReadParameters parameters;
    QmInfoLoadFile status;
    status.m_pReadParameters = &parameters;
    QmModelFile read;
    QmDeserializationHelper readData(kVersion);
    ASSERT_EQ(Read(bytes, readData,
                   [&](QmDeserialization& r) {
                     if (withStatus) r.SetStatusRecord(&status);
                     return QmNativeModelFile::Read(read, r) == 0 ? 1 : 0;
                   }),
              1);
    const std::vector<QmPartDefinition*> parts = PartsOf(read);
    ASSERT_EQ(parts.size(), 2u) << "the block's and the columns' parts";
    if (withStatus) {
      std::vector<QmPartDefinition*> created = tessellator.created;
      std::sort(created.begin(), created.end());
      EXPECT_EQ(created, parts) << "each own part once, with the status record's parameters";
      for (const QmReadParameters* p : tessellator.parameters) EXPECT_EQ(p, &parameters);
      EXPECT_TRUE(tessellator.computed.empty());
    } else {
      // Without a status record only a part read with a product
      // tessellation computes it again; these parts carry none.
      EXPECT_TRUE(tessellator.created.empty());
      EXPECT_TRUE(tessellator.computed.empty());
    }
  }
}

TEST_F(NativeModelFileRecordTest, DefinitionsReadInFullGetTheirProductTessellation) {
  // Below 4071 a definition's record ends before the point where it is
  // read in full.
  for (uint32_t version : {4000u, 4100u, 5000u, 6200u}) {
    SCOPED_TRACE(version);
    QmModelFile model;
    OneDefinition(model);
    QmSerializationHelper writeData(version);
    const Written bytes = Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeModelFile::Write(model, w), 0u); });
    ProductTessellationDouble tessellator;
    QmReadParameters parameters;
    QmInfoLoadFile status;
    status.m_pReadParameters = &parameters;
    QmModelFile read;
    QmDeserializationHelper readData(version);
    ASSERT_EQ(Read(bytes, readData,
                   [&](QmDeserialization& r) {
                     r.SetStatusRecord(&status);
                     return QmNativeModelFile::Read(read, r) == 0 ? 1 : 0;
                   }),
              1);
    ASSERT_EQ(read.GetProductDefinitions().GetCount(), 1u);
    const std::vector<QmProductDefinition*> expected =
        version >= 4071 ? std::vector<QmProductDefinition*>{read.GetProductDefinitions().GetAt(0)}
                        : std::vector<QmProductDefinition*>{};
    EXPECT_EQ(tessellator.definitions, expected);
    for (const QmReadParameters* p : tessellator.parameters) EXPECT_EQ(p, &parameters);
  }
}

}  // namespace
