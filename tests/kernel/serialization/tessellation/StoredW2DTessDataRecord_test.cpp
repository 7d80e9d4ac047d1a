// The native record of the stored 2D wire tessellation: its coordinates and
// state, its default wire record and its other wire records, alone and in
// the tessellation section of streams below 6300 and in the global tables
// of a native file.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "serialization/native/QmNativeGlobalTables.h"
#include "serialization/tessellation/QmStoredTessDataRecord.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmAnyWireTessData.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"

#include "../GraphicsStreamSupport.h"
#include "../PrcTessellationStreams.h"

namespace id = qm::ident;

namespace {

constexpr uint32_t kW2DType = 1000225;

std::vector<float> Floats(const QmSharedFloatArray* h) {
  return h != nullptr ? std::vector<float>(h->m_aValues.GetData(), h->m_aValues.GetData() + h->m_aValues.GetCount())
                      : std::vector<float>();
}

std::vector<unsigned int> Codes(const QmAnyWireTessData& r) {
  return std::vector<unsigned int>(r.m_aCodes.GetData(), r.m_aCodes.GetData() + r.m_aCodes.GetCount());
}

// A polyline of three points in the default record, then a child record
// holding a polyline of two points, its data inline after the parent's.
QmCstPtr<QmStoredW2DTessData> MakeDrawing() {
  QmCstPtr<QmStoredW2DTessData> t(new QmStoredW2DTessData);
  QmTArray<float>& xy = t->GetCoordinatesForWrite();
  for (float v : {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f}) xy.Append(v);
  t->m_oDefaultRecord.AppendCode(3);
  uint32_t child = 0;
  EXPECT_EQ(t->AddChildWireRecord(-1, &child, kQmWireCodeChild), 0);
  for (float v : {2.0f, 2.0f, 3.0f, 2.5f}) t->GetCoordinatesForWrite().Append(v);
  t->GetWireRecord(static_cast<int32_t>(child))->AppendCode(2);
  // A second record placed again from the default record.
  uint32_t block = 0;
  EXPECT_EQ(t->AddWireRecord(&block), 0);
  t->GetWireRecord(static_cast<int32_t>(block))->AppendCode(kQmWireCodeNoFloats | 7);
  t->m_auiIdentifiers[0] = 11;
  t->m_auiIdentifiers[1] = 0x01020304;
  t->SetStateFlags(0x40);
  EXPECT_EQ(t->ComputeTotals(), 0);
  return t;
}

void ExpectSameRecords(const QmStoredW2DTessData& back, const QmStoredW2DTessData& original) {
  const std::vector<const QmAnyWireTessData*> a = [&] {
    std::vector<const QmAnyWireTessData*> v{&back.m_oDefaultRecord};
    for (const QmAnyWireTessData& r : back.m_aWireRecords) v.push_back(&r);
    return v;
  }();
  ASSERT_EQ(back.m_aWireRecords.size(), original.m_aWireRecords.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "record " << i);
    const QmAnyWireTessData& o = i == 0 ? original.m_oDefaultRecord : original.m_aWireRecords[i - 1];
    EXPECT_EQ(a[i]->m_uiStart, o.m_uiStart);
    EXPECT_EQ(Codes(*a[i]), Codes(o));
    EXPECT_EQ(a[i]->m_uiTotalCodes, o.m_uiTotalCodes);
    EXPECT_EQ(a[i]->m_uiTotalFloats, o.m_uiTotalFloats);
  }
}

// Reads a record: by its type through the native factory below 6300; from
// 6300 (where the factory takes PRC codes only) the id, then the content.
int ReadRecord(QmDeserialization& r, uint32_t version, QmCstPtr<QmMemoryManageableObject>& out) {
  if (version < 6300) return QmStoredTessDataRecord::ReadNativeTessellation(r, out);
  uint32_t type = 0;
  if (!r.ReadTypeId(&type) || type != kW2DType) return 0;
  QmCstPtr<QmStoredW2DTessData> t(new QmStoredW2DTessData);
  out = t.Get();
  return QmStoredTessDataRecord::Deserialize(*t, r);
}

using StoredW2DTessDataInGlobalTables = gfxtest::SessionTest;

}  // namespace

TEST(StoredW2DTessDataRecord, RoundTripAroundTheVersionGates) {
  QmCstPtr<QmStoredW2DTessData> drawing = MakeDrawing();
  ASSERT_TRUE(QmStoredTessDataRecord::HasRecord(*drawing));
  QmTArray<float> expectedLines;
  ASSERT_EQ(drawing->GetEntryPolylines(-1, expectedLines, nullptr), 0);
  const std::vector<float> expected(expectedLines.GetData(), expectedLines.GetData() + expectedLines.GetCount());
  ASSERT_EQ(expected.size(), 15u);
  const struct {
    uint32_t version;
    uint32_t firstIdentifier;
    uint32_t secondIdentifier;
    uint16_t state;
  } cases[] = {
      {3000, 11, 0, 0},           {4100, 0, 0x01020304, 0},    {6157, 0, 0x01020304, 0},
      {6158, 0, 0x01020304, 0x40}, {6299, 0, 0x01020304, 0x40}, {6300, 0, 0x01020304, 0x40},
      {8137, 0, 0x01020304, 0x40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    QmSerializationHelper writeData(c.version);
    const gfxtest::Written written = gfxtest::Write(
        writeData, [&](QmSerialization& w) { EXPECT_EQ(QmStoredTessDataRecord::Serialize(*drawing, w), 1u); });
    QmDeserializationHelper readData(c.version);
    QmCstPtr<QmMemoryManageableObject> out;
    ASSERT_NE(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return ReadRecord(r, c.version, out); }), 0);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->GetType(), kW2DType);
    QmStoredW2DTessData& back = static_cast<QmStoredW2DTessData&>(*out);
    EXPECT_EQ(Floats(back.m_pCoordinates), Floats(drawing->m_pCoordinates));
    EXPECT_EQ(back.m_auiIdentifiers[0], c.firstIdentifier);
    EXPECT_EQ(back.m_auiIdentifiers[1], c.secondIdentifier);
    EXPECT_EQ(back.GetState(), c.state);
    ExpectSameRecords(back, *drawing);
    // The tree read back draws what the original draws.
    QmTArray<float> lines;
    ASSERT_EQ(back.GetEntryPolylines(-1, lines, nullptr), 0);
    EXPECT_EQ(std::vector<float>(lines.GetData(), lines.GetData() + lines.GetCount()), expected);
  }
}

TEST(StoredW2DTessDataRecord, TruncatedOrOverclaimingRecordsFailCleanly) {
  QmCstPtr<QmStoredW2DTessData> drawing = MakeDrawing();
  for (uint32_t version : {4100u, 6200u, 6300u}) {
    SCOPED_TRACE(version);
    QmSerializationHelper writeData(version);
    const gfxtest::Written written = gfxtest::Write(
        writeData, [&](QmSerialization& w) { QmStoredTessDataRecord::Serialize(*drawing, w); }, false);
    EXPECT_EQ(gfxtest::AcceptedPrefixes(written, version,
                                        [version](QmDeserialization& r) {
                                          QmCstPtr<QmMemoryManageableObject> out;
                                          const int ok = ReadRecord(r, version, out);
                                          EXPECT_TRUE(ok != 0 || r.GetError() != 0) << "a failure without an error";
                                          return ok;
                                        }),
              0);
  }
  // Counts far beyond the bytes that follow them: refused, nothing of
  // their size reserved.
  const struct {
    const char* name;
    uint32_t codes;
    uint32_t records;
  } claims[] = {{"codes of the default record", 0x7FFFFFFF, 0}, {"further records", 0, 0xFFFFFFFF}};
  for (const auto& c : claims) {
    SCOPED_TRACE(c.name);
    QmSerializationHelper writeData(6200);
    const gfxtest::Written written = gfxtest::Write(
        writeData,
        [&](QmSerialization& w) {
          w.WriteTypeId(kW2DType);
          const uint32_t pair[2] = {0, 0};
          QmStoredTessDataRecord::WriteIdentifierPair(w, pair);
          w.WriteUnsignedInteger(0);  // bit count
          w.WriteUnsignedInteger(0);  // coordinates
          w.WriteUnsignedInteger(0);  // state
          w.WriteUnsignedInteger(0);  // start
          w.WriteUnsignedInteger(c.codes);
          if (c.codes == 0) {
            w.WriteUnsignedInteger(0);
            w.WriteUnsignedInteger(0);
            w.WriteUnsignedInteger(c.records);
            w.WriteUnsignedInteger(0);  // one record's start
          }
        },
        false);
    QmDeserializationHelper readData(6200);
    gfxtest::Reader r(written, readData);
    QmCstPtr<QmMemoryManageableObject> out;
    EXPECT_EQ(QmStoredTessDataRecord::ReadNativeTessellation(r.reader, out), 0);
    EXPECT_NE(r.reader.GetError(), 0u);
  }
}

// Below 6300 the tessellation section carries the 2D tessellation as its
// own native record, between other entries that keep their places.
TEST(StoredW2DTessDataRecord, InTheNativeTessellationSection) {
  QmCstPtr<QmStoredW2DTessData> drawing = MakeDrawing();
  QmCstPtr<QmStoredWCalcTessData> wire(new QmStoredWCalcTessData);
  for (int i = 0; i < 6; ++i) wire->GetCoordinatesForWrite().Append(static_cast<float>(i));
  wire->m_aWireIndexes.Append(0);
  for (uint32_t version : {5000u, 6200u, 6290u}) {
    SCOPED_TRACE(version);
    prctest::MemoryReader r(prctest::WriteTessellationSection({drawing.Get(), wire.Get()}, version), version);
    QmTessellationSerializationHelper& table = r.Data().GetTessellationTable();
    ASSERT_NE(table.ReadNativeSection(r.Reader(), true), 0) << r.Reader().GetError();
    ASSERT_EQ(table.GetCount(), 2u);
    QmMemoryManageableObject* first = table.GetTessellation(0);
    QmMemoryManageableObject* second = table.GetTessellation(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->GetType(), kW2DType);
    const QmStoredW2DTessData& back = static_cast<const QmStoredW2DTessData&>(*first);
    EXPECT_EQ(Floats(back.m_pCoordinates), Floats(drawing->m_pCoordinates));
    ExpectSameRecords(back, *drawing);
    EXPECT_EQ(second->GetType(), id::TypeOf<id::QmStoredWCalcTessData>());
    EXPECT_EQ(Floats(static_cast<QmStoredWTessData&>(*second).m_pCoordinates), Floats(wire->m_pCoordinates));
  }
}

// The global tables of a native file carry the tessellation section from
// 4181: the 2D tessellation registered for writing is the file's first
// tessellation when read back.
TEST_F(StoredW2DTessDataInGlobalTables, ReadBackAsTheFilesTessellation) {
  QmCstPtr<QmStoredW2DTessData> drawing = MakeDrawing();
  for (uint32_t version : {4181u, 5300u, 6200u}) {
    SCOPED_TRACE(version);
    QmSerializationHelper writeData(version);
    writeData.GetTessellationTable().AddTessellation(drawing.Get());
    const gfxtest::Written written = gfxtest::Write(
        writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeGlobalTables::Write(w, false), 1u); });
    QmDeserializationHelper readData(version);
    ASSERT_EQ(gfxtest::Read(written, readData, [](QmDeserialization& r) { return QmNativeGlobalTables::Read(r, false); }),
              1);
    QmTessellationSerializationHelper& table = readData.GetTessellationTable();
    ASSERT_EQ(table.GetCount(), 1u);
    QmMemoryManageableObject* read = table.GetTessellation(0);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetType(), kW2DType);
    const QmStoredW2DTessData& back = static_cast<const QmStoredW2DTessData&>(*read);
    EXPECT_EQ(Floats(back.m_pCoordinates), Floats(drawing->m_pCoordinates));
    ExpectSameRecords(back, *drawing);
  }
}

// An older section numbers its entries: a count and a number far beyond
// the entries the stream holds fail the read once the entries run out,
// without the table being sized by them; numbers given out of order still
// place each entry where its number says.
TEST(StoredW2DTessDataRecord, EntryNumbersOfAnOlderSectionNeverSizeTheTableAlone) {
  QmCstPtr<QmStoredW2DTessData> drawing = MakeDrawing();
  QmCstPtr<QmStoredWCalcTessData> wire(new QmStoredWCalcTessData);
  for (int i = 0; i < 6; ++i) wire->GetCoordinatesForWrite().Append(static_cast<float>(i));
  wire->m_aWireIndexes.Append(0);
  constexpr uint32_t kVersion = 6200;
  const auto section = [&](uint32_t count, std::initializer_list<std::pair<QmAnyTessData*, uint32_t>> entries) {
    prctest::MemoryWriter w(kVersion);
    w.Writer().WriteUnsignedInteger(count);
    for (const auto& [entry, number] : entries) {
      w.Writer().WriteBit(false);
      QmStoredTessDataRecord::Serialize(*entry, w.Writer());
      w.Writer().WriteUnsignedInteger(number);
    }
    return w.Finish();
  };
  {
    prctest::MemoryReader r(section(0xFFFFFFF0u, {{drawing.Get(), 0xFFFFFFE0u}}), kVersion);
    EXPECT_EQ(r.Data().GetTessellationTable().ReadNativeSection(r.Reader(), true), 0);
    EXPECT_EQ(r.Data().GetTessellationTable().GetTessellation(0), nullptr);
  }
  prctest::MemoryReader r(section(2, {{drawing.Get(), 1}, {wire.Get(), 0}}), kVersion);
  QmTessellationSerializationHelper& table = r.Data().GetTessellationTable();
  ASSERT_NE(table.ReadNativeSection(r.Reader(), true), 0) << r.Reader().GetError();
  ASSERT_NE(table.GetTessellation(0), nullptr);
  ASSERT_NE(table.GetTessellation(1), nullptr);
  EXPECT_EQ(table.GetTessellation(0)->GetType(), wire->GetType());
  EXPECT_EQ(table.GetTessellation(1)->GetType(), drawing->GetType());
}

namespace {

// Records nested in a chain of the given length below the default
// record, each record also naming its child a second time when shared
// (a block placed again), the last holding a polyline of one point; or a
// record that names itself.
QmCstPtr<QmStoredW2DTessData> RecordTree(uint32_t length, bool shared, bool selfReference) {
  QmCstPtr<QmStoredW2DTessData> t(new QmStoredW2DTessData);
  int32_t parent = -1;
  for (uint32_t i = 0; i < length; ++i) {
    uint32_t child = 0;
    EXPECT_EQ(t->AddChildWireRecord(parent, &child, kQmWireCodeChild), 0);
    if (shared) t->GetWireRecord(parent)->AddSubRecordCode(child);
    parent = static_cast<int32_t>(child);
  }
  if (selfReference) t->GetWireRecord(parent)->AppendCode(kQmWireCodeChild | static_cast<uint32_t>(parent));
  t->GetWireRecord(parent)->AppendCode(1);
  t->GetCoordinatesForWrite().Append(1.0f);
  t->GetCoordinatesForWrite().Append(2.0f);
  return t;
}

}  // namespace

// The record tree comes from the file: one that refers to itself or nests
// deeper than the walks follow is refused at once; shared records are kept.
TEST(StoredW2DTessDataRecord, ARecordTreeThatLoopsOrNestsWithoutEndIsRefused) {
  const struct {
    const char* name;
    uint32_t length;
    bool shared;
    bool selfReference;
    bool accepted;
  } cases[] = {
      {"a chain within the depth limit", kQmMaxWireRecordDepth - 1, false, false, true},
      {"a chain of 100000 records", 100000, false, false, false},
      {"a record that names itself", 3, false, true, false},
      {"40 records naming their child twice", 40, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmStoredW2DTessData> tree = RecordTree(c.length, c.shared, c.selfReference);
    for (uint32_t version : {6200u, 6300u}) {
      SCOPED_TRACE(version);
      QmSerializationHelper writeData(version);
      const gfxtest::Written written = gfxtest::Write(
          writeData, [&](QmSerialization& w) { EXPECT_EQ(QmStoredTessDataRecord::Serialize(*tree, w), 1u); }, false);
      QmDeserializationHelper readData(version);
      gfxtest::Reader r(written, readData);
      QmCstPtr<QmMemoryManageableObject> out;
      EXPECT_EQ(ReadRecord(r.reader, version, out) != 0, c.accepted);
      EXPECT_EQ(r.reader.GetError() == 0, c.accepted);
      if (!c.accepted) continue;
      ASSERT_TRUE(out);
      QmStoredW2DTessData& back = static_cast<QmStoredW2DTessData&>(*out);
      EXPECT_EQ(back.GetWireRecordCount(), c.length);
      EXPECT_EQ(back.CheckRecordTree(), 0);
    }
  }
}
