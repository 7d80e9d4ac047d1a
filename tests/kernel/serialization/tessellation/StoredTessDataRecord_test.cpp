// The native records of the stored tessellations, in the tessellation
// section of streams below 6300, and references to them.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "representation/QmRepresentationItemServices.h"
#include "serialization/tessellation/QmStoredTessDataRecord.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmAnyTessDataPointer.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"

#include "../PrcTessellationStreams.h"

namespace id = qm::ident;
using prctest::MemoryReader;
using prctest::MemoryWriter;
using prctest::WriteTessellationSection;

namespace {

// Builds the stored form through the registered service, which reports success as 0. A missing
// service or a nonzero code gives an empty pointer, so callers assert the result before using it.
QmCstPtr<QmAnyTessData> Stored(uint32_t type, QmBaseTessData& from) {
  QmAnyTessData* out = nullptr;
  auto make = RepresentationItemServices().makeStoredTessData;
  if (make == nullptr || make(type, from, out) != 0) return QmCstPtr<QmAnyTessData>();
  return QmCstPtr<QmAnyTessData>(out);
}

// Converts a stored form back to a PRC tessellation, so that a test can compare geometry. The
// result is empty if the service is missing, fails, or makes nothing or another type.
QmCstPtr<Qm3DTessData> AsPRC(QmAnyTessData& stored) {
  QmBaseTessData* out = nullptr;
  auto create = RepresentationItemServices().createBaseTessData;
  // The order matters: out is tested for null before IsKindOf is called on it, and IsKindOf is
  // what makes the static_cast below valid.
  if (create == nullptr || create(stored, QmGraphicParameters(), out) != 0 || out == nullptr ||
      !out->IsKindOf(id::TypeOf<id::Qm3DTessData>()))
    return QmCstPtr<Qm3DTessData>();
  return QmCstPtr<Qm3DTessData>(static_cast<Qm3DTessData*>(out));
}

// Returns a copy, so the values remain comparable after the source array has been handed on. A
// null handle reads as an empty vector.
std::vector<float> Floats(const QmSharedFloatArray* h) {
  return h != nullptr ? std::vector<float>(h->m_aValues.GetData(), h->m_aValues.GetData() + h->m_aValues.GetCount())
                      : std::vector<float>();
}

std::vector<uint8_t> Bytes(const QmTArray<uint8_t>& a) {
  return std::vector<uint8_t>(a.GetData(), a.GetData() + a.GetCount());
}

}  // namespace

TEST(StoredTessDataRecord, SolidClassesThroughTheNativeSection) {
  // single and colours go straight to MakeSampleCube; type selects the stored class that the cube
  // is turned into.
  struct Case {
    uint32_t type;
    bool single;
    bool colours;
  };
  const Case cases[] = {
      {id::TypeOf<id::QmStoredSRawTessData>(), true, true},
      {id::TypeOf<id::QmStoredArrayOfSolidFaceTessData>(), false, true},
      {id::TypeOf<id::QmCalcArrayOfSolidFaceTessData>(), false, false},
  };
  // The versions lie on both sides of two gates: 5000 is below 6158, so face colours are lost,
  // while 6200 and 6290 keep them; 5000 and 6200 number their section entries, while 6290 is past
  // 6261 and does not.
  for (uint32_t version : {5000u, 6200u, 6290u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << version << " " << c.type);
      QmCstPtr<Qm3DTessData> cube;
      Qm3DTessData::MakeSampleCube(cube, c.single, 0x2, 0xFFFF, c.colours);
      // The stored form takes the cube's arrays over.
      const std::vector<float> points = Floats(cube->m_pCoordinates);
      QmCstPtr<QmAnyTessData> stored = Stored(c.type, *cube);
      ASSERT_TRUE(stored);
      ASSERT_TRUE(QmStoredTessDataRecord::HasRecord(*stored));
      // Only the second identifier is set, because the first is no longer carried from 4029 on
      // (see IdentifierPairByVersion).
      stored->m_auiIdentifiers[1] = 77;
      MemoryReader r(WriteTessellationSection({stored.Get()}, version), version);
      QmTessellationSerializationHelper& table = r.Data().GetTessellationTable();
      // The readers here return nonzero for success, the reverse of the services used by Stored
      // and AsPRC.
      ASSERT_NE(table.ReadNativeSection(r.Reader(), true), 0) << r.Reader().GetError();
      ASSERT_EQ(table.GetCount(), 1u);
      QmMemoryManageableObject* read = table.GetTessellation(0);
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->GetType(), c.type);
      QmAnyTessData& back = *static_cast<QmAnyTessData*>(read);
      EXPECT_EQ(back.m_auiIdentifiers[1], version >= 4195 ? 77u : 0u);
      QmCstPtr<Qm3DTessData> prc = AsPRC(back);
      ASSERT_TRUE(prc);
      // Six sides of two triangles each make 12.
      EXPECT_EQ(prc->GetNumberOfTriangles(), 12u);
      EXPECT_EQ(Floats(prc->m_pCoordinates), points);
      uint32_t faces = 0, originalFaces = 0;
      const QmStoredFaceTessData* f = static_cast<const QmAnyTessData&>(back).GetFaces(&faces);
      const QmStoredFaceTessData* o = static_cast<const QmAnyTessData&>(*stored).GetFaces(&originalFaces);
      // Must stop the test on a mismatch, since the loop indexes both face arrays with one count.
      ASSERT_EQ(faces, originalFaces);
      for (uint32_t i = 0; i < faces; ++i) {
        EXPECT_EQ(f[i].m_usUsedEntities, o[i].m_usUsedEntities);
        const bool coloursTravel = version >= 6158;
        // Below 6158 the colour array must come back empty even if the original had one: at 5000
        // the expected count is 0, at 6200 it is the original's count.
        EXPECT_EQ(f[i].m_aucVertexColors.GetCount(), coloursTravel ? o[i].m_aucVertexColors.GetCount() : 0u);
        // A difference in length has already been reported above, so bytes are compared only when
        // the lengths agree.
        if (coloursTravel && f[i].m_aucVertexColors.GetCount() == o[i].m_aucVertexColors.GetCount()) {
          EXPECT_EQ(Bytes(f[i].m_aucVertexColors), Bytes(o[i].m_aucVertexColors)) << "face " << i;
        }
      }
    }
  }
}

// Face colours in both codings: repeated colours go compact, nine
// different RGB colours (where the compact estimate equals the plain size)
// as plain bytes below 6300, every array compact from 6300; each comes back
// byte for byte.
TEST(StoredTessDataRecord, FaceColoursComeBackByteForByte) {
  // One leading byte and nine RGB triples, 1 + 9 * 3 = 28 bytes, with no triple repeated.
  std::vector<uint8_t> nine{0};
  for (uint8_t i = 1; i <= 27; ++i) nine.push_back(i);
  // After a leading 0 the colours come in threes, after a leading 1 in fours. The third array is 1
  // + 3 * 4 = 13 bytes with its first two colours equal; the fourth, 1 + 3 * 3 = 10 bytes, mixes a
  // repeated colour with a new one.
  const std::vector<std::vector<uint8_t>> arrays = {
      {0, 1, 2, 3, 1, 2, 3}, nine, {1, 10, 20, 30, 40, 10, 20, 30, 40, 5, 6, 7, 8}, {0, 1, 2, 3, 1, 2, 3, 4, 5, 6}};
  for (uint32_t version : {6158u, 6200u, 6299u}) {
    SCOPED_TRACE(version);
    QmCstPtr<Qm3DTessData> cube;
    // The cube is made without colours, as the face arrays are filled by hand below.
    Qm3DTessData::MakeSampleCube(cube, false, 0x2, 0xFFFF, false);
    QmCstPtr<QmAnyTessData> stored = Stored(id::TypeOf<id::QmStoredArrayOfSolidFaceTessData>(), *cube);
    ASSERT_TRUE(stored);
    uint32_t faces = 0;
    QmStoredFaceTessData* f = stored->GetFaces(&faces);
    // The loop writes to the first four faces, one for each array.
    ASSERT_GE(faces, arrays.size());
    for (size_t i = 0; i < arrays.size(); ++i) {
      f[i].m_aucVertexColors.SetCapacity(0);
      for (uint8_t b : arrays[i]) f[i].m_aucVertexColors.Append(b);
    }
    MemoryReader r(WriteTessellationSection({stored.Get()}, version), version);
    QmTessellationSerializationHelper& table = r.Data().GetTessellationTable();
    ASSERT_NE(table.ReadNativeSection(r.Reader(), true), 0) << r.Reader().GetError();
    ASSERT_EQ(table.GetCount(), 1u);
    uint32_t readFaces = 0;
    const QmStoredFaceTessData* back =
        static_cast<const QmAnyTessData*>(table.GetTessellation(0))->GetFaces(&readFaces);
    ASSERT_EQ(readFaces, faces);
    for (size_t i = 0; i < arrays.size(); ++i) EXPECT_EQ(Bytes(back[i].m_aucVertexColors), arrays[i]) << "face " << i;
  }
}

TEST(StoredTessDataRecord, WireClassesBelow6300Only) {
  QmCstPtr<QmStoredWCalcTessData> stored(new QmStoredWCalcTessData);
  for (int i = 0; i < 9; ++i) stored->GetCoordinatesForWrite().Append(static_cast<float>(i));
  for (uint32_t e : {0u, 2u}) stored->m_aWireIndexes.Append(e);
  const std::vector<float> points = Floats(stored->m_pCoordinates);
  MemoryWriter w(6200);
  // Writes the bare record without a section around it. ReadNativeTessellation then creates the
  // object from the type in the stream, whereas Deserialize further down fills an object the
  // caller has made.
  ASSERT_EQ(QmStoredTessDataRecord::Serialize(*stored, w.Writer()), 1u);
  MemoryReader r(w.Finish(), 6200);
  QmCstPtr<QmMemoryManageableObject> back;
  ASSERT_NE(QmStoredTessDataRecord::ReadNativeTessellation(r.Reader(), back), 0);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetType(), id::TypeOf<id::QmStoredWCalcTessData>());
  EXPECT_EQ(Floats(static_cast<QmStoredWTessData&>(*back).m_pCoordinates), points);
  EXPECT_EQ(static_cast<QmStoredWTessData&>(*back).m_aWireIndexes.GetCount(), 2u);
  // From 6300 the wire classes have no native form: refused without a
  // stream error.
  MemoryWriter later(8137);
  // Gives the reader a value it could read, so the refusal does not come from an empty stream.
  later.Writer().WriteUnsignedInteger(1);
  MemoryReader lr(later.Finish(), 8137);
  QmCstPtr<QmStoredWCalcTessData> empty(new QmStoredWCalcTessData);
  EXPECT_EQ(QmStoredTessDataRecord::Deserialize(*empty, lr.Reader()), 0);
  EXPECT_EQ(lr.Reader().GetError(), 0u);
}

// Below 6261 each entry of the native section carries its number: the
// table follows the numbers, not the entries' positions; a number far past
// the entries fails the read.
TEST(StoredTessDataRecord, OlderNativeSectionsNumberTheirEntries) {
  // Makes a wire of six floats counting up from first. That first float serves as a label: 10, 20
  // or 30 tells which of the three wires ended up under a table number.
  auto wire = [](float first) {
    QmCstPtr<QmStoredWCalcTessData> stored(new QmStoredWCalcTessData);
    for (int i = 0; i < 6; ++i) stored->GetCoordinatesForWrite().Append(first + static_cast<float>(i));
    stored->m_aWireIndexes.Append(0);
    return stored;
  };
  QmCstPtr<QmStoredWCalcTessData> a = wire(10.0f), b = wire(20.0f), c = wire(30.0f);
  // In the rotated case a, b and c are written with numbers 1, 2 and 0, so table number 0 holds c
  // (30), number 1 holds a (10) and number 2 holds b (20).
  const struct {
    const char* name;
    uint32_t version;
    std::vector<uint32_t> numbers;  // the numbers written for a, b, c
    bool ok;
    std::vector<float> firsts;  // first coordinate by table number
  } cases[] = {
      {"in order", 6200, {0, 1, 2}, true, {10, 20, 30}},
      {"reversed", 6200, {2, 1, 0}, true, {30, 20, 10}},
      {"rotated", 5000, {1, 2, 0}, true, {30, 10, 20}},
      {"a number far past the entries", 6200, {0, 9, 1}, false, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The section is laid out by hand so that the test can choose the numbers: an integer below
    // 6174, the entry count, then for each entry a bit from 6166 on, the record and its number. At
    // 5000 the integer is present and the bit is not; at 6200 it is the other way round.
    MemoryWriter w(k.version);
    QmSerialization& writer = w.Writer();
    if (k.version < 6174) writer.WriteInteger(0);  // a value without use
    writer.WriteUnsignedInteger(3);
    const QmStoredWCalcTessData* entries[] = {a.Get(), b.Get(), c.Get()};
    for (int i = 0; i < 3; ++i) {
      if (k.version >= 6166) writer.WriteBit(false);  // not compressed
      ASSERT_EQ(QmStoredTessDataRecord::Serialize(*const_cast<QmStoredWCalcTessData*>(entries[i]), writer), 1u);
      writer.WriteUnsignedInteger(k.numbers[i]);
    }
    MemoryReader r(w.Finish(), k.version);
    QmTessellationSerializationHelper& table = r.Data().GetTessellationTable();
    const int read = table.ReadNativeSection(r.Reader(), true);
    ASSERT_EQ(read != 0, k.ok) << r.Reader().GetError();
    // A refused section must also leave an error on the reader; the table is then not looked at.
    if (!k.ok) {
      EXPECT_NE(r.Reader().GetError(), 0u);
      continue;
    }
    ASSERT_EQ(table.GetCount(), 3u);
    for (uint32_t n = 0; n < 3; ++n) {
      auto* entry = static_cast<QmStoredWTessData*>(table.GetTessellation(n));
      ASSERT_NE(entry, nullptr) << n;
      EXPECT_EQ(Floats(entry->m_pCoordinates).front(), k.firsts[n]) << n;
    }
  }
}

// A pointer names a stored tessellation by its number + 1; a number that
// names none, or names a PRC tessellation, gives none.
TEST(StoredTessDataRecord, PointerToAStoredTessellation) {
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, true, 0x2, 0xFFFF, false);
  QmCstPtr<QmAnyTessData> stored = Stored(id::TypeOf<id::QmStoredSRawTessData>(), *cube);
  ASSERT_TRUE(stored);
  MemoryWriter w(6200);
  QmTessellationSerializationHelper& table = w.Data().GetTessellationTable();
  // The order of adding sets the numbers: the stored form gets 0 and is named by 1 in a pointer,
  // the PRC cube gets 1 and is named by 2.
  table.AddTessellation(stored.Get());
  table.AddTessellation(cube.Get());
  QmCstPtr<QmAnyTessDataPointer> p(new QmAnyTessDataPointer), none(new QmAnyTessDataPointer);
  p->m_pTessData = stored;
  p->m_iIndex = 5;
  // The section precedes the pointers because they hold only numbers, which the reader resolves
  // against the table it has already filled.
  table.WriteSection(w.Writer());
  QmStoredTessDataRecord::SerializePointer(*p, w.Writer());
  QmStoredTessDataRecord::SerializePointer(*none, w.Writer());
  w.Writer().WriteUnsignedInteger(2);  // a pointer naming the PRC tessellation
  w.Writer().WriteInteger(0);
  MemoryReader r(w.Finish(), 6200);
  ASSERT_NE(r.Data().GetTessellationTable().ReadNativeSection(r.Reader(), true), 0) << r.Reader().GetError();
  QmCstPtr<QmAnyTessDataPointer> a(new QmAnyTessDataPointer), b(new QmAnyTessDataPointer), c(new QmAnyTessDataPointer);
  // All three reads succeed, including those that give no tessellation, so naming none is not a
  // stream failure.
  ASSERT_NE(QmStoredTessDataRecord::DeserializePointer(*a, r.Reader()), 0);
  ASSERT_NE(QmStoredTessDataRecord::DeserializePointer(*b, r.Reader()), 0);
  ASSERT_NE(QmStoredTessDataRecord::DeserializePointer(*c, r.Reader()), 0);
  // The pointer must share the very object in the table, not hold an equal copy.
  EXPECT_EQ(a->m_pTessData.Get(), r.Data().GetTessellationTable().GetTessellation(0));
  EXPECT_EQ(a->m_iIndex, 5);
  EXPECT_FALSE(b->m_pTessData);
  EXPECT_FALSE(c->m_pTessData) << "not a stored tessellation";
}

TEST(StoredTessDataRecord, IdentifierPairByVersion) {
  // 3000 carries only the first identifier, 3500 carries both, and from 4100 on only the second is
  // left.
  for (uint32_t version : {3000u, 3500u, 4100u, 4195u, 6200u}) {
    SCOPED_TRACE(version);
    const uint32_t pair[2] = {11, 0x01020304};
    MemoryWriter w(version);
    QmStoredTessDataRecord::WriteIdentifierPair(w.Writer(), pair);
    // A marker after the pair: if the reader took one value too many or too few for the version,
    // the next read would not give 999.
    w.Writer().WriteUnsignedInteger(999);
    MemoryReader r(w.Finish(), version);
    uint32_t back[2] = {0, 0};
    ASSERT_NE(QmStoredTessDataRecord::ReadIdentifierPair(r.Reader(), back), 0);
    EXPECT_EQ(back[0], version < 4029 ? 11u : 0u);
    EXPECT_EQ(back[1], version < 3336 ? 0u : 0x01020304u);
    uint32_t next = 0;
    ASSERT_TRUE(r.Reader().ReadUnsignedInteger(&next));
    EXPECT_EQ(next, 999u);
  }
}

namespace {

// The unit square as two triangles of one face, with three wire points;
// the form read back must hold what every later query will follow.
void FillSquare(QmStoredSTessData& t, QmStoredFaceTessData& face) {
  // Four points of three floats, so valid float offsets are 0 to 11 and the last point starts at
  // 9.
  for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 0.f}) t.GetCoordinatesForWrite().Append(v);
  for (float v : {0.f, 0.f, 1.f}) t.GetNormalsForWrite().Append(v);
  // Each corner adds a normal offset and a point offset, both counted in floats: point 2 is
  // written as 0, 6. Six corners give 12 entries, and entry 3 is the point of the second corner,
  // which the damage cases overwrite.
  for (uint32_t p : {0u, 1u, 2u, 0u, 2u, 3u}) {
    t.GetTriangulatedIndicesForWrite().Append(0);
    t.GetTriangulatedIndicesForWrite().Append(3 * p);
  }
  for (uint32_t w : {0u, 3u, 6u}) t.GetWireIndicesForWrite().Append(w);
  face.m_usUsedEntities = 0x2;
  face.m_aTriangulatedSizes.Append(2);
}

}  // namespace

TEST(StoredTessDataRecord, IndexesPastTheArraysAreRefusedOnRead) {
  const struct {
    const char* name;
    // Changes one value after FillSquare has built a valid square. Offset 12 is just past the last
    // float, and 4 is in range but not a multiple of 3. A size of 0x3FFFFFFF at six entries a
    // triangle needs more than 32 bits can count, and a start of 7 leaves five entries where
    // twelve are needed.
    void (*damage)(QmStoredSTessData&, QmStoredFaceTessData&);
    bool accepted;
  } cases[] = {
      {"sound", [](QmStoredSTessData&, QmStoredFaceTessData&) {}, true},
      {"point past the coordinates",
       [](QmStoredSTessData& t, QmStoredFaceTessData&) { t.GetTriangulatedIndicesForWrite()[3] = 0xFFFFFF00u; }, false},
      {"point at the float count",
       [](QmStoredSTessData& t, QmStoredFaceTessData&) { t.GetTriangulatedIndicesForWrite()[3] = 12; }, false},
      {"point between points",
       [](QmStoredSTessData& t, QmStoredFaceTessData&) { t.GetTriangulatedIndicesForWrite()[3] = 4; }, false},
      {"more triangles than entries",
       [](QmStoredSTessData&, QmStoredFaceTessData& f) { f.m_aTriangulatedSizes[0] = 0x3FFFFFFF; }, false},
      {"entries start past the array",
       [](QmStoredSTessData&, QmStoredFaceTessData& f) { f.m_uiTriangulatedStart = 7; }, false},
      {"wire point past the coordinates",
       [](QmStoredSTessData& t, QmStoredFaceTessData&) { t.GetWireIndicesForWrite()[1] = 99; }, false},
  };
  for (const auto& c : cases) {
    for (bool raw : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (raw ? ", raw form" : ", computed form"));
      // Declared outside the branches so that it keeps the object alive after r or s goes out of
      // scope.
      QmCstPtr<QmStoredSTessData> t;
      if (raw) {
        QmCstPtr<QmStoredSRawTessData> r(new QmStoredSRawTessData);
        FillSquare(*r, r->m_oFace);
        c.damage(*r, r->m_oFace);
        t = r.Get();
      } else {
        QmCstPtr<QmStoredSCalcTessData> s(new QmStoredSCalcTessData);
        // The computed form has to be given its face first; the raw form has a single one as a
        // member.
        QmStoredFaceTessData& face = *s->SetNumberOfFaces(1);
        FillSquare(*s, face);
        c.damage(*s, face);
        t = s.Get();
      }
      MemoryWriter w(6200);
      // Writing does not check the indexes, so damaged data reaches the stream and the refusal has
      // to come from the read.
      ASSERT_EQ(QmStoredTessDataRecord::Serialize(*t, w.Writer()), 1u);
      MemoryReader r(w.Finish(), 6200);
      QmCstPtr<QmMemoryManageableObject> back;
      EXPECT_EQ(QmStoredTessDataRecord::ReadNativeTessellation(r.Reader(), back) != 0, c.accepted);
      // Unlike the wire classes from 6300, a refusal here must set a stream error.
      EXPECT_EQ(r.Reader().GetError() == 0, c.accepted);
    }
  }
}
