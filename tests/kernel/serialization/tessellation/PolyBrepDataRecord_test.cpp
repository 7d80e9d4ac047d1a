// The native records of poly-B-rep data, point pools, computed face
// tessellations and the legacy poly-B-rep item.
#include <gtest/gtest.h>

#include <vector>

#include "graphic/QmCategory1LineStyle.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmOldPolyBrep.h"
#include "serialization/tessellation/QmComputedTessRecords.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/graphics/QmFileIndexMaps.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/native/QmNativeRepresentationItems.h"
#include "serialization/tessellation/QmPolyBrepDataRecord.h"
#include "serialization/tessellation/QmStoredTessDataRecord.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/QmStripe.h"
#include "tessellation/QmWireframeTessData.h"
#include "core/QmCountedPtrLists.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "transformation/QmCartesianTransformation3d.h"

#include "../PrcTessellationStreams.h"

using prctest::MemoryReader;
using prctest::MemoryWriter;

namespace {

using PB = QmPolyBrepData;

// Round trips of poly-B-rep data, point pools, computed face tessellations, the legacy item and
// pending stored tessellations through in-memory streams. The helpers build small objects with
// known values, a test writes them at versions on both sides of a format change, and the Expect
// functions compare what comes back. Where styles matter the order is fixed: prepare, build the
// written tables, serialize, map the styles into the reader, then read. The fixture supplies the
// running kernel whose session holds those styles. Several tests write a known number after the
// records, to show that the reader stopped exactly at their end.
QmCstPtr<QmNormalizedPoolOfPoints> MakePool(uint32_t points) {
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  // Point i lies at (i, i/2, 1) with the normal (0, 0, 1), so point 4 is (4, 2, 1). One normal is
  // added per point, which lets the same offset 3 * i address both arrays.
  for (uint32_t i = 0; i < points; ++i) {
    pool->AddPoint(static_cast<float>(i), 0.5f * static_cast<float>(i), 1.0f);
    for (float v : {0.0f, 0.0f, 1.0f}) pool->m_oNormalizedCoordinates.Append(v);
  }
  // A value of its own, so that the round trip can tell a split count that was read from one left
  // at its default.
  pool->m_uiSplitCount = 9;
  return pool;
}

// Turns point numbers into the offsets the records hold, the same for both members of a pair:
// Triangle(2, 1, 0) gives (6,6), (3,3), (0,0).
QmPolyBrepTriangle Triangle(int a, int b, int c) {
  QmPolyBrepTriangle t;
  const int p[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) t.m_aVertices[k] = QmPolyFaceIndexPair{3 * p[k], 3 * p[k]};
  return t;
}

// Data with an entity of every kind over six points.
QmCstPtr<QmPolyBrepData> MakeData() {
  QmCstPtr<QmPolyBrepData> d(new QmPolyBrepData(MakePool(6).Get(), 0.25));
  d->m_aTriangles.Append(Triangle(0, 1, 2));
  QmPolyBrepTriangleNoNormal t;
  // These are offsets too: points 0, 1 and 2 start at floats 0, 3 and 6.
  t.m_aiPoints[0] = 0, t.m_aiPoints[1] = 3, t.m_aiPoints[2] = 6;
  t.m_afNormal[1] = 1.0f;
  d->m_aTrianglesNoNormal.Append(t);
  QmTriangleFan fan;
  // A vertex takes two entries in m_aIndexes, so this fan has eight, and entry 6 is the first one
  // of its last vertex, 9.
  for (int p : {0, 1, 2, 3}) fan.AddVertex(3 * p, 3 * p);
  d->m_aFans.Append(fan);
  QmTriangleStripe strip;
  for (int p : {2, 3, 4}) strip.AddVertex(3 * p, 3 * p);
  d->m_aStripes.Append(strip);
  QmTriangleFanNoNormal fan1;
  for (int p : {5, 4, 3}) fan1.m_aIndexes.Append(3 * p);
  // One normal for the whole fan, three floats. The strip below has one per vertex instead, nine
  // floats, so both layouts are covered.
  for (float v : {0.0f, -1.0f, 0.0f}) fan1.m_aNormals.Append(v);
  d->m_aFansNoNormal.Append(fan1);
  QmTriangleStripeNoNormal strip1;
  for (int p : {1, 2, 5}) {
    strip1.m_aIndexes.Append(3 * p);
    for (float v : {0.5f, 0.5f, 0.0f}) strip1.m_aNormals.Append(v);
  }
  d->m_aStripesNoNormal.Append(strip1);
  QmPolyFace face;
  face.m_aLoops.Resize(2);
  for (int p : {0, 1, 2, 3}) face.m_aLoops[0].Append(QmPolyFaceIndexPair{3 * p, 3 * p});
  // The second loop has a single vertex, point 4, so loops of different lengths have to be kept
  // apart when read.
  face.m_aLoops[1].Append(QmPolyFaceIndexPair{12, 12});
  d->m_aPolyFaces.Append(face);
  QmPolyFaceNoNormal flat;
  flat.m_aLoops.Resize(1);
  for (int p : {3, 4, 5}) flat.m_aLoops[0].Append(3 * p);
  flat.m_afNormal[2] = -1.0f;
  d->m_aPolyFacesNoNormal.Append(flat);
  // Has to follow the last Append, since the flags tell which kinds of entity are present and
  // ExpectSameEntities compares them.
  d->UpdateEntityFlags();
  return d;
}

// Compares the counts and then sample values, not whole arrays, with positions and some literals
// taken from MakeData; change the two together. The ASSERTs on counts guard the element access
// after them. A failed one leaves only this function, and the calling test goes on.
void ExpectSameEntities(const QmPolyBrepData& a, const QmPolyBrepData& b) {
  ASSERT_EQ(a.m_aTriangles.GetCount(), b.m_aTriangles.GetCount());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a.m_aTriangles[0].m_aVertices[k].m_iFirst, b.m_aTriangles[0].m_aVertices[k].m_iFirst);
  ASSERT_EQ(a.m_aTrianglesNoNormal.GetCount(), b.m_aTrianglesNoNormal.GetCount());
  EXPECT_EQ(a.m_aTrianglesNoNormal[0].m_aiPoints[2], b.m_aTrianglesNoNormal[0].m_aiPoints[2]);
  EXPECT_EQ(a.m_aTrianglesNoNormal[0].m_afNormal[1], b.m_aTrianglesNoNormal[0].m_afNormal[1]);
  ASSERT_EQ(a.m_aFans.GetCount(), b.m_aFans.GetCount());
  EXPECT_EQ(a.m_aFans[0].GetVertexCount(), b.m_aFans[0].GetVertexCount());
  EXPECT_EQ(a.m_aFans[0].m_aIndexes[6], b.m_aFans[0].m_aIndexes[6]);
  ASSERT_EQ(a.m_aStripes.GetCount(), b.m_aStripes.GetCount());
  EXPECT_EQ(a.m_aStripes[0].m_aIndexes[5], b.m_aStripes[0].m_aIndexes[5]);
  ASSERT_EQ(a.m_aFansNoNormal.GetCount(), b.m_aFansNoNormal.GetCount());
  EXPECT_EQ(a.m_aFansNoNormal[0].m_aNormals.GetCount(), b.m_aFansNoNormal[0].m_aNormals.GetCount());
  EXPECT_EQ(a.m_aFansNoNormal[0].m_aNormals[1], b.m_aFansNoNormal[0].m_aNormals[1]);
  ASSERT_EQ(a.m_aStripesNoNormal.GetCount(), b.m_aStripesNoNormal.GetCount());
  EXPECT_EQ(a.m_aStripesNoNormal[0].m_aNormals.GetCount(), 9u);
  ASSERT_EQ(a.m_aPolyFaces.GetCount(), b.m_aPolyFaces.GetCount());
  // From here on some expected values are the literals of MakeData: two loops, four vertices in
  // the first, and offset 12 for the only vertex of the second.
  ASSERT_EQ(b.m_aPolyFaces[0].m_aLoops.GetCount(), 2u);
  EXPECT_EQ(b.m_aPolyFaces[0].m_aLoops[0].GetCount(), 4u);
  EXPECT_EQ(b.m_aPolyFaces[0].m_aLoops[1][0].m_iSecond, 12);
  ASSERT_EQ(b.m_aPolyFacesNoNormal.GetCount(), 1u);
  EXPECT_EQ(b.m_aPolyFacesNoNormal[0].m_aLoops[0].GetCount(), 3u);
  EXPECT_EQ(b.m_aPolyFacesNoNormal[0].m_afNormal[2], -1.0f);
  EXPECT_EQ(a.m_dTolerance, b.m_dTolerance);
  EXPECT_EQ(a.m_ucEntityFlags, b.m_ucEntityFlags);
}

// A started kernel with a few session styles; the process-wide maximum of
// the face records restored.
class PolyBrepDataRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    // A session left running by an earlier test would bring its own styles with it, so the test
    // does not start on top of one.
    ASSERT_EQ(GetGlobalSession(), nullptr);
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    // Tests change this value for the whole process, so it is saved here and put back in TearDown.
    m_usMaximum = QmSolidFaceTessData::GetProcessMaximum();
  }
  void TearDown() override {
    QmSolidFaceTessData::SetProcessMaximum(m_usMaximum);
    StopKernel();
    QmKGeomClearTrace();
  }
  // Adds a line style to the running session and returns its number there, so it can be called
  // only between StartKernel and StopKernel. The number is the session's; the one in a written
  // file can differ, which is what MapStyles resolves.
  uint16_t AddStyle(float width) {
    QmCstPtr<QmCategory1LineStyle> style(new QmCategory1LineStyle);
    style->m_fWidth = width;
    return static_cast<uint16_t>(GetGlobalSession()->m_oLineStyles.m_apStyles.Append(style.Get()));
  }
  // The written style table of the writer mapped back for the reader.
  static void MapStyles(MemoryWriter& w, MemoryReader& r, std::initializer_list<uint16_t> styles) {
    // One slot per style handed in; a slot that no written style claims stays -1.
    std::vector<int32_t> bySlot(styles.size(), -1);
    for (uint16_t s : styles) {
      const int32_t written = w.Data().GetGraphicsTables().GetWrittenStyleIndex(s);
      // A style with no written index, or one past the slots, is passed over and does not write
      // outside the vector.
      if (written >= 0 && written < static_cast<int32_t>(bySlot.size())) bySlot[static_cast<size_t>(written)] = s;
    }
    // Appended in slot order, so the position in the map is the written index. If session style 7
    // was written as 0, entry 0 of the map is 7.
    for (int32_t s : bySlot) r.Data().GetIndexMaps().Append(QmFileIndexMaps::kStyles, s);
  }
  uint16_t m_usMaximum = 0;
};

}  // namespace

TEST_F(PolyBrepDataRecord, RoundTripAtTheVersionGates) {
  const uint16_t style = AddStyle(2.0f);
  QmCstPtr<QmPolyBrepData> data = MakeData();
  // This range names no style, but it is kept because the next one does. The test after this one
  // covers the case where none does.
  data->m_aStyleRanges.Append(QmPolyBrepStyleRange{0, 2, 0xFFFF});
  data->m_aStyleRanges.Append(QmPolyBrepStyleRange{3, 7, style});
  // 2100 lies below the step at 2172, where style ranges enter the record; 2172 itself is the
  // first version that has them.
  for (uint32_t version : {2100u, 2172u, 4180u, 5081u, 5286u, 8137u}) {
    SCOPED_TRACE(version);
    MemoryWriter w(version);
    QmPolyBrepDataRecord::PrepareSerialization(*data, w.Data());
    // Comes between preparing and serializing: the styles in use must be known before they are
    // numbered, and numbered before the record refers to them. MapStyles asks the same tables
    // later.
    w.Data().GetGraphicsTables().BuildWrittenTables();
    EXPECT_EQ(QmPolyBrepDataRecord::Serialize(*data, w.Writer()), 1u);
    // Follows the record directly. Reading it back at the end of the loop shows that Deserialize
    // took neither too much nor too little at this version.
    w.Writer().WriteUnsignedInteger(4321);
    MemoryReader r(w.Finish(), version);
    MapStyles(w, r, {style});
    uint32_t type = 0;
    // The caller takes the type number off the stream; Deserialize starts with the content behind
    // it.
    ASSERT_TRUE(r.Reader().ReadTypeId(&type));
    EXPECT_EQ(type, 1000084u);
    QmCstPtr<QmPolyBrepData> read(new QmPolyBrepData);
    ASSERT_NE(QmPolyBrepDataRecord::Deserialize(*read, r.Reader()), 0);
    ExpectSameEntities(*data, *read);
    ASSERT_NE(read->GetPoolOfPoints(), nullptr);
    EXPECT_EQ(read->GetPoolOfPoints()->GetNumberOfPoints(), 6u);
    EXPECT_EQ(read->GetPoolOfPoints()->m_uiSplitCount, 9u);
    EXPECT_TRUE(QmPolyBrepDataRecord::CheckIndexes(*read));
    // The older record has no room for style ranges, so they are lost while the entities still
    // come back complete.
    if (version < 2172) {
      EXPECT_EQ(read->m_aStyleRanges.GetCount(), 0u);
    } else {
      ASSERT_EQ(read->m_aStyleRanges.GetCount(), 2u);
      EXPECT_EQ(read->m_aStyleRanges[0].m_usStyle, 0xFFFFu);
      EXPECT_EQ(read->m_aStyleRanges[1].m_iLast, 7);
      EXPECT_EQ(read->m_aStyleRanges[1].m_usStyle, style);
    }
    uint32_t next = 0;
    ASSERT_TRUE(r.Reader().ReadUnsignedInteger(&next));
    EXPECT_EQ(next, 4321u);
  }
}

TEST_F(PolyBrepDataRecord, TwoTrianglesFieldByFieldAndUnstyledRangesDropped) {
  QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(MakePool(3).Get(), 0.5));
  data->m_aTriangles.Append(Triangle(0, 1, 2));
  data->m_aTriangles.Append(Triangle(2, 1, 0));
  data->m_aStyleRanges.Append(QmPolyBrepStyleRange{0, 0, 0xFFFF});
  data->m_aStyleRanges.Append(QmPolyBrepStyleRange{1, 1, 0xFFFF});
  data->UpdateEntityFlags();
  MemoryWriter w(8137);
  // Writes the bare content with no type number in front, so the first value in the stream is the
  // triangle count. The false here must match the one given to ReadContent below.
  QmPolyBrepDataRecord::WriteContent(*data, w.Writer(), false);
  MemoryReader r(w.Finish(), 8137);
  uint32_t u = 0;
  ASSERT_TRUE(r.Reader().ReadUnsignedInteger(&u));
  EXPECT_EQ(u, 2u);
  // Two entries per corner: the first triangle gives 0,0 3,3 6,6 and the second, with its corners
  // reversed, 6,6 3,3 0,0.
  const uint32_t expected[12] = {0, 0, 3, 3, 6, 6, 6, 6, 3, 3, 0, 0};
  for (uint32_t e : expected) {
    ASSERT_TRUE(r.Reader().ReadUnsignedInteger(&u));
    EXPECT_EQ(u, e);
  }
  // The counts of the other seven kinds of entity, all empty here. They are written even so, as
  // the reader finds its place by them.
  for (int k = 0; k < 7; ++k) {
    ASSERT_TRUE(r.Reader().ReadUnsignedInteger(&u));
    EXPECT_EQ(u, 0u) << k;
  }
  double tolerance = 0;
  ASSERT_TRUE(r.Reader().ReadDouble(&tolerance));
  EXPECT_EQ(tolerance, 0.5);
  ASSERT_TRUE(r.Reader().ReadUnsignedInteger(&u));
  // Both ranges are in the stream although neither names a style; it is the reader that drops
  // them.
  EXPECT_EQ(u, 2u);

  // Read back: both ranges name no style, so none is kept.
  MemoryReader again(w.Finish(), 8137);
  QmCstPtr<QmPolyBrepData> read(new QmPolyBrepData);
  ASSERT_NE(QmPolyBrepDataRecord::ReadContent(*read, again.Reader(), false), 0);
  EXPECT_EQ(read->m_aTriangles.GetCount(), 2u);
  EXPECT_EQ(read->m_aStyleRanges.GetCount(), 0u);
  // The flags come from what was read: with triangles alone, only this one bit is set.
  EXPECT_EQ(read->m_ucEntityFlags, 0x02u);
}

TEST_F(PolyBrepDataRecord, PoolRecords) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  for (int i = 0; i < 10; ++i) pool->AddPoint(float(i), float(i + 1), float(i + 2));
  // Ten points fill 30 floats, but only the first 12 count as used, so the record carries four
  // points.
  pool->m_uiUsedLength = 12;
  MemoryWriter w(8137);
  QmComputedTessRecords::WritePool(pool.Get(), w.Writer());
  // A missing pool has a form of its own in the stream. It is read below as a success that leaves
  // the pointer empty, not as an error.
  QmComputedTessRecords::WritePool(nullptr, w.Writer());
  // The type number of another kind of record, put where a pool is expected, to make the third
  // read fail.
  w.Writer().WriteTypeId(1000084);
  MemoryReader r(w.Finish(), 8137);
  QmCstPtr<QmPoolOfPoints> read;
  ASSERT_NE(QmComputedTessRecords::ReadPool(r.Reader(), read), 0);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetCoordinates()->GetCount(), 12u);
  // The last float kept is the z of point 3, which is 3 + 2 = 5.
  EXPECT_EQ(read->GetCoordinates()->GetData()[11], 5.0f);
  EXPECT_EQ(read->m_uiSplitCount, QmPoolOfPoints::kNoSplit);
  // The pointer still holds the first pool, so this also shows that reading a missing pool clears
  // it.
  ASSERT_NE(QmComputedTessRecords::ReadPool(r.Reader(), read), 0);
  EXPECT_FALSE(read);
  EXPECT_EQ(QmComputedTessRecords::ReadPool(r.Reader(), read), 0);
  EXPECT_EQ(r.Reader().GetError(), 1u);
}

namespace {
// Builds a face whose fields mostly have values of their own, so that one lost or swapped in the
// record shows up. The closed variant adds its closed loops and seam indexes. ExpectPartA and
// ExpectRest repeat some of these numbers as literals, so change them together.
QmCstPtr<QmSolidFaceTessData> MakeFace(bool closed) {
  QmCstPtr<QmSolidFaceTessData> face(closed ? new QmSolidFaceTessDataLClosed
                                            : new QmSolidFaceTessData(nullptr, 1, 0xFFFF, 0xFFFF));
  face->SetPoolOfPoints(MakePool(4).Get());
  face->m_usStyle = 5;
  face->m_usBehaviour = 3;
  face->m_auiIdentifiers[0] = 11, face->m_auiIdentifiers[1] = 12;
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  QmCstPtr<QmStripe> stripe(new QmStripe);
  for (int p : {0, 3, 6}) stripe->m_aIndexes.Append(p);
  // Two parameters for each of the three indexes, six in all; the last, 1.1, is the one
  // ExpectPartA looks at.
  for (double v : {0.0, 0.1, 0.5, 0.6, 1.0, 1.1}) stripe->m_aParameters.Append(v);
  for (double v : {0.25, 0.75}) stripe->m_aBoundaryStart.Append(v);
  stripe->m_ucKind = 2;
  stripe->m_iNext = 4;
  loop->Add(stripe.Get());
  face->AddLoop(loop.Get());
  face->m_aLoopFlags.Append(1);
  // The same loop object serves as boundary, as iso line and, for the closed face, as closed loop.
  // The reader must fill each of these lists again.
  AddToCountedPtrArray(face->m_aIsoULines, loop.Get());
  face->m_usCountV = 9;
  face->m_dParam1 = 2.5;
  face->m_aParamBox[3] = 7.0;
  face->m_bParamFlag = 1;
  QmFaceTriangle t;
  // Point and normal offsets differ here, unlike in the strip below, so an exchange of the two
  // would be noticed.
  t.m_aVertices[1] = QmFaceVertex{3, 6};
  face->m_aTriangles.Append(t);
  const QmFaceVertex strip[4] = {{0, 0}, {3, 3}, {6, 6}, {9, 9}};
  face->AddTriangleStrip(strip, 4);
  face->m_ucKind = 1;
  if (closed) {
    auto& c = static_cast<QmSolidFaceTessDataLClosed&>(*face);
    AddToCountedPtrArray(c.m_aClosedLoops, loop.Get());
    c.m_aSeamIndexes.Append(-4);
  }
  return face;
}

// Checks what the first part of a split record carries: styles, sense, boundary loops and their
// flags. The face test calls it for the whole record, after the first part, and once more after
// the second.
void ExpectPartA(const QmSolidFaceTessData& a, const QmSolidFaceTessData& b, uint32_t version) {
  EXPECT_EQ(b.m_usStyle, a.m_usStyle);
  EXPECT_EQ(b.m_usBackStyle, 0xFFFFu);
  EXPECT_EQ(b.m_ucSameSense, a.m_ucSameSense);
  // Behaviour and identifiers enter the record at 4181; for older versions they are not compared.
  if (version >= 4181) {
    EXPECT_EQ(b.m_usBehaviour, a.m_usBehaviour);
    EXPECT_EQ(b.m_auiIdentifiers[1], a.m_auiIdentifiers[1]);
  }
  ASSERT_EQ(b.m_aLoops.m_uiCount, 1u);
  const QmStripe& s = b.m_aLoops.m_pData[0]->GetStripe(0);
  EXPECT_EQ(s.m_aIndexes.GetCount(), 3u);
  EXPECT_EQ(s.m_aParameters.GetCount(), 6u);
  EXPECT_EQ(s.m_aParameters[5], 1.1);
  EXPECT_EQ(s.m_aBoundaryStart.GetCount(), 2u);
  // Stripe kinds are kept from 2331 on; an older record gives 3 whatever was written.
  EXPECT_EQ(s.m_ucKind, version >= 2331 ? 2u : 3u);
  ASSERT_EQ(b.m_aLoopFlags.GetCount(), 1u);
  EXPECT_EQ(b.m_aLoopFlags[0], 1u);
}

// Checks what the second part adds: iso lines, triangles, strips and parameters. With a split
// record it holds only after both parts have been read.
void ExpectRest(const QmSolidFaceTessData& a, const QmSolidFaceTessData& b, uint32_t version) {
  EXPECT_EQ(b.m_aIsoULines.m_uiCount, 1u);
  EXPECT_EQ(b.m_usCountV, 9u);
  ASSERT_EQ(b.m_aTriangles.GetCount(), 1u);
  EXPECT_EQ(b.m_aTriangles[0].m_aVertices[1].m_uiNormal, 6u);
  // The parameter fields enter at 5159, together with the process-wide maximum that the face test
  // checks.
  if (version >= 5159) {
    EXPECT_EQ(b.m_dParam1, 2.5);
    EXPECT_EQ(b.m_aParamBox[3], 7.0);
    EXPECT_EQ(b.m_bParamFlag, 1u);
  }
  // Before 4127 the strip is not carried. At 4126 its length list comes back empty and the kind is
  // 2 instead of the 1 that was written.
  EXPECT_EQ(b.m_aStripLengths.GetCount(), version >= 4127 ? 1u : 0u);
  EXPECT_EQ(b.m_ucKind, version >= 4127 ? a.m_ucKind : 2u);
}
}  // namespace

TEST_F(PolyBrepDataRecord, FaceRecordsWholeAndInTwoParts) {
  // The versions sit at the steps: 4126 is the last without strips, 4181 the first with behaviour
  // and identifiers, 5159 the first with parameters.
  for (bool closed : {false, true})
    for (uint32_t version : {4126u, 4181u, 5159u, 8137u}) {
      SCOPED_TRACE(testing::Message() << version << (closed ? " closed" : ""));
      QmCstPtr<QmSolidFaceTessData> face = MakeFace(closed);
      // In place before writing, so that records from 5159 on carry 17.
      QmSolidFaceTessData::SetProcessMaximum(17);
      MemoryWriter w(version);
      QmComputedTessRecords::Serialize(*face, w.Writer(), QmTessWriteMode{});
      // A tessellation-only writer sends the first part, then the second.
      QmComputedTessRecords::Serialize(*face, w.Writer(), QmTessWriteMode{true, 0});
      QmComputedTessRecords::Serialize(*face, w.Writer(), QmTessWriteMode{true, 1});
      w.Writer().WriteUnsignedInteger(999);
      // Set to zero between writing and reading; otherwise the 17 checked below could be the one
      // left from the writing side.
      QmSolidFaceTessData::SetProcessMaximum(0);
      MemoryReader r(w.Finish(), version);
      uint32_t type = 0;
      ASSERT_TRUE(r.Reader().ReadTypeId(&type));
      EXPECT_EQ(type, closed ? 1000083u : 1000082u);
      // The object must be of the class that the type number stands for, since the closed record
      // has two more lists to fill.
      QmCstPtr<QmSolidFaceTessData> whole(closed ? new QmSolidFaceTessDataLClosed : new QmSolidFaceTessData);
      ASSERT_NE(QmComputedTessRecords::Deserialize(*whole, r.Reader(), QmTessReadMode{}), 0);
      ASSERT_NE(whole->GetPoolOfPoints(), nullptr);
      EXPECT_EQ(whole->GetPoolOfPoints()->GetNumberOfPoints(), 4u);
      ExpectPartA(*face, *whole, version);
      ExpectRest(*face, *whole, version);
      // Below 5159 the record does not carry the maximum, so it stays at the zero set above.
      EXPECT_EQ(QmSolidFaceTessData::GetProcessMaximum(), version >= 5159 ? 17u : 0u);
      if (closed) {
        const auto& c = static_cast<QmSolidFaceTessDataLClosed&>(*whole);
        EXPECT_EQ(c.m_aClosedLoops.m_uiCount, 1u);
        ASSERT_EQ(c.m_aSeamIndexes.GetCount(), 1u);
        EXPECT_EQ(c.m_aSeamIndexes[0], -4);
      }
      // The two parts read by a server-stream reader into one object.
      QmCstPtr<QmSolidFaceTessData> parts(closed ? new QmSolidFaceTessDataLClosed : new QmSolidFaceTessData);
      // The parts are read in the order they were written, each with its own type number, into the
      // same object.
      for (uint32_t mode : {0u, 1u}) {
        ASSERT_TRUE(r.Reader().ReadTypeId(&type));
        ASSERT_NE(QmComputedTessRecords::Deserialize(*parts, r.Reader(), QmTessReadMode{true, mode}), 0) << mode;
        if (mode == 0) {
          ExpectPartA(*face, *parts, version);
          // The first part must not bring any triangles yet; they belong to the second.
          EXPECT_EQ(parts->m_aTriangles.GetCount(), 0u);
        }
      }
      // Checked again, because reading the second part must leave the fields of the first as they
      // were.
      ExpectPartA(*face, *parts, version);
      ExpectRest(*face, *parts, version);
      EXPECT_EQ(parts->GetPoolOfPoints(), nullptr);  // the server's pool travels with the parameters
      uint32_t next = 0;
      ASSERT_TRUE(r.Reader().ReadUnsignedInteger(&next));
      EXPECT_EQ(next, 999u);
    }
}

TEST_F(PolyBrepDataRecord, WireframeTypeIdByVersionAndStyleOfAFace) {
  const uint16_t style = AddStyle(3.0f);
  // The last version with the old wireframe type number and the first with the new one.
  for (uint32_t version : {2280u, 2281u}) {
    QmWireframeTessData wire;
    MemoryWriter w(version);
    QmComputedTessRecords::Serialize(wire, w.Writer(), QmTessWriteMode{});
    MemoryReader r(w.Finish(), version);
    uint32_t type = 0;
    ASSERT_TRUE(r.Reader().ReadTypeId(&type));
    EXPECT_EQ(type, version >= 2281 ? 1000088u : 1000081u);
  }
  // Once without a back style and once with a session style; 0xFFFF has to come back as it is, not
  // be looked up in the map.
  for (uint16_t s : {uint16_t{0xFFFF}, style}) {
    QmCstPtr<QmSolidFaceTessData> face = MakeFace(false);
    face->m_usBackStyle = s;
    MemoryWriter w(8137);
    QmComputedTessRecords::PrepareSerialization(*face, w.Data());
    w.Data().GetGraphicsTables().BuildWrittenTables();
    // The first part is enough, as the back style is among its fields.
    QmComputedTessRecords::Serialize(*face, w.Writer(), QmTessWriteMode{true, 0});
    MemoryReader r(w.Finish(), 8137);
    MapStyles(w, r, {style});
    uint32_t type = 0;
    ASSERT_TRUE(r.Reader().ReadTypeId(&type));
    QmCstPtr<QmSolidFaceTessData> read(new QmSolidFaceTessData);
    ASSERT_NE(QmComputedTessRecords::Deserialize(*read, r.Reader(), QmTessReadMode{true, 0}), 0);
    EXPECT_EQ(read->m_usBackStyle, s);
  }
}

TEST_F(PolyBrepDataRecord, OldPolyBrepBecomesAStoredTessellationOfItsKind) {
  struct Case {
    bool polyFace;
    uint32_t storedType;
  };
  // The poly face decides the stored type: triangles alone give 1000216, and one poly face among
  // them gives 1000224.
  for (const Case c : {Case{false, 1000216u}, Case{true, 1000224u}}) {
    QmCstPtr<QmOldPolyBrep> item(new QmOldPolyBrep);
    QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(MakePool(6).Get(), 0.01));
    data->m_aTriangles.Append(Triangle(0, 1, 2));
    data->m_aTriangles.Append(Triangle(3, 4, 5));
    // The borrowed face uses offsets up to 12, which fit the pool of six points, whose last point
    // starts at 15.
    if (c.polyFace) data->m_aPolyFaces.Append(MakeData()->m_aPolyFaces[0]);
    data->UpdateEntityFlags();
    item->m_pPolyBrepData = data;
    MemoryWriter w(5000);
    ASSERT_EQ(QmNativeEntityFactory::Prepare(*item, w.Writer()), 0u);
    ASSERT_EQ(QmNativeEntityFactory::Write(*item, w.Writer()), 1u);
    MemoryReader r(w.Finish(), 5000);
    QmCstPtr<QmStep> read;
    uint32_t type = 0;
    ASSERT_NE(QmNativeEntityFactory::ReadEntity(r.Reader(), read, type), 0) << r.Reader().GetError();
    EXPECT_EQ(type, 1000087u);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->IsKindOf(qm::ident::TypeOf<qm::ident::QmOldPolyBrep>()));
    auto& old = static_cast<QmOldPolyBrep&>(*read);
    // Reading does not rebuild the data. It is turned into a stored tessellation, and the item's
    // own pointer stays empty.
    EXPECT_FALSE(old.m_pPolyBrepData);
    ASSERT_NE(old.GetStoredTessellation(), nullptr);
    EXPECT_EQ(old.GetStoredTessellation()->GetType(), c.storedType);
    // Each triangle and each poly face counts as one primitive: 2, or 2 + 1 = 3.
    EXPECT_EQ(old.GetStoredTessellation()->GetNumberOfPrimitives(), c.polyFace ? 3u : 2u);
  }
}

TEST_F(PolyBrepDataRecord, OldPolyBrepScaleFactorScalesItsPlacement) {
  // Without placement the factor makes one; with a placement of uniform
  // scale 1.5 the factor 2 gives 3.
  for (double before : {0.0, 1.5}) {
    // 0.0 is not a scale here but the mark for an item without placement.
    SCOPED_TRACE(before);
    QmCstPtr<QmOldPolyBrep> written(new QmOldPolyBrep);
    QmCstPtr<QmCoordinateSystem> placed;
    if (before != 0.0) {
      QmCstPtr<QmCartesianTransformation3d> t(new QmCartesianTransformation3d);
      t->SetUniformScale(before);
      placed = new QmCoordinateSystem;
      placed->SetTransformation(t.Get());
      written->SetCoordinateSystemPointer(placed.Get());
    }
    MemoryWriter w(5000);
    QmNativeRepresentationItems::PrepareItem(*written, w.Writer());
    // The record is put together by hand: the item content, then the factor, then the flag for the
    // data. No type number is written, so the test calls ReadOldPolyBrep directly and not the
    // entity factory.
    QmNativeRepresentationItems::WriteItemContent(*written, w.Writer());
    // The flag works in reverse: false says that a value follows.
    w.Writer().WriteBoolean(false);  // a scale factor follows
    w.Writer().WriteDouble(2.0);
    w.Writer().WriteBoolean(false);  // no data
    MemoryReader r(w.Finish(), 5000);
    // The item refers to its placement through the reader's list, so the list must be filled
    // before the item is read.
    if (placed) r.Data().GetCoordinateSystems().emplace_back(placed);  // the file's placements
    QmCstPtr<QmOldPolyBrep> item(new QmOldPolyBrep);
    ASSERT_NE(QmPolyBrepDataRecord::ReadOldPolyBrep(*item, r.Reader()), 0) << r.Reader().GetError();
    QmCoordinateSystem* system = item->GetCoordinateSystem();
    ASSERT_NE(system, nullptr);
    QmCstPtr<QmTransformation3d> held(system->GetGlobalTransformation());
    QmTransformation3d* t = held.Get();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->GetType(), 1000061u);
    // The factor multiplies the scale that is there: 1.5 * 2 = 3. Without a placement the new one
    // has the factor itself, 2.
    EXPECT_DOUBLE_EQ(static_cast<QmCartesianTransformation3d*>(t)->GetScale().m_dX, before != 0.0 ? 3.0 : 2.0);
    // The placement read stays as it was; the item has a new shared one.
    if (placed) {
      // Other items may use the same placement, so scaling it in place would move them too.
      EXPECT_NE(system, placed.Get());
      QmCstPtr<QmTransformation3d> original(placed->GetGlobalTransformation());
      EXPECT_DOUBLE_EQ(static_cast<QmCartesianTransformation3d*>(original.Get())->GetScale().m_dX, 1.5);
    }
    // placed goes out of scope before written, so the item lets go of its placement while that
    // handle still exists.
    written->SetCoordinateSystemPointer(nullptr);
  }
}

TEST_F(PolyBrepDataRecord, BadInputGivesAStatus) {
  // Indexes past the pool are refused before any conversion.
  QmCstPtr<QmPolyBrepData> data = MakeData();
  // With six points the offsets run from 0 to 15, so 18 is the first one past the pool.
  data->m_aFans[0].m_aIndexes[4] = 3 * 6;
  EXPECT_FALSE(QmPolyBrepDataRecord::CheckIndexes(*data));
  QmCstPtr<QmPolyBrepData> oddNormals = MakeData();
  // Four floats no longer divide into normals of three.
  oddNormals->m_aFansNoNormal[0].m_aNormals.Append(1.0f);
  EXPECT_FALSE(QmPolyBrepDataRecord::CheckIndexes(*oddNormals));
  QmCstPtr<QmOldPolyBrep> item(new QmOldPolyBrep);
  item->m_pPolyBrepData = data;
  MemoryWriter w(5000);
  QmNativeEntityFactory::Prepare(*item, w.Writer());
  // The bad index goes through the writer; the refusal tested here is that of the reader, with
  // result 0 and error 1.
  QmNativeEntityFactory::Write(*item, w.Writer());
  const std::vector<uint8_t> bytes = w.Finish();
  {
    MemoryReader r(bytes, 5000);
    QmCstPtr<QmStep> read;
    uint32_t type = 0;
    EXPECT_EQ(QmNativeEntityFactory::ReadEntity(r.Reader(), read, type), 0);
    EXPECT_EQ(r.Reader().GetError(), 1u);
  }
  // Every cut of a good record fails cleanly (the last bytes of the stream
  // may be padding).
  MemoryWriter good(8137);
  QmPolyBrepDataRecord::Serialize(*MakeData(), good.Writer());
  const std::vector<uint8_t> whole = good.Finish();
  ASSERT_GT(whole.size(), 16u);
  // Tries prefixes from 0 bytes up to size - 9. The condition adds 8 to n rather than subtracting
  // from the unsigned size, which would wrap for a short stream.
  for (size_t n = 0; n + 8 < whole.size(); ++n) {
    MemoryReader r(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)), 8137);
    uint32_t type = 0;
    // A cut inside the type number already fails here, so there is no record left to read.
    if (!r.Reader().ReadTypeId(&type)) continue;
    QmCstPtr<QmPolyBrepData> read(new QmPolyBrepData);
    EXPECT_EQ(QmPolyBrepDataRecord::Deserialize(*read, r.Reader()), 0) << n;
    // Besides the result, the reader's error must be set, so that a caller looking at the stream
    // alone also sees the failure.
    EXPECT_NE(r.Reader().GetError(), 0u) << n;
  }
}

TEST_F(PolyBrepDataRecord, PendingPolyFaceTessellationsKeepTheirDataThroughTheStoredRecords) {
  const uint16_t style = AddStyle(4.0f);
  // One version on each side of two steps: 5081, where entries share a pool again, and 5123, where
  // the raw form can stay pending.
  for (uint32_t version : {5000u, 5286u}) {
    SCOPED_TRACE(version);
    // The array: one pending entry per entity, sharing the data's pool.
    QmCstPtr<QmPolyBrepData> data = MakeData();
    // Covers entity 0 only, which is why the style is looked for in the first entry of the array
    // that is read.
    data->m_aStyleRanges.Append(QmPolyBrepStyleRange{0, 0, style});
    QmCstPtr<QmStoredArrayOfSolidFaceTessDataPolyFace> array(new QmStoredArrayOfSolidFaceTessDataPolyFace);
    ASSERT_EQ(array->SetFromPolyBrepData(data), 0);
    const size_t entries = array->m_aPending.size();
    // The raw form with pending data and its style.
    QmCstPtr<QmStoredSRawTessDataPolyFace> raw(new QmStoredSRawTessDataPolyFace);
    raw->m_pPendingData = MakeData();
    raw->m_usStyle = style;
    // Taken before the write, as the older version converts the pending data on its way out.
    const uint32_t rawPrimitives = raw->GetNumberOfPrimitives();

    MemoryWriter w(version);
    QmStoredTessDataRecord::PrepareSerialization(*array, w.Data());
    QmStoredTessDataRecord::PrepareSerialization(*raw, w.Data());
    // Both objects are prepared first, because the two records refer to one common set of written
    // tables.
    w.Data().GetGraphicsTables().BuildWrittenTables();
    // The records stand one after the other in one stream, so they are read below in this order.
    ASSERT_EQ(QmStoredTessDataRecord::Serialize(*array, w.Writer()), 1u);
    ASSERT_EQ(QmStoredTessDataRecord::Serialize(*raw, w.Writer()), 1u);
    MemoryReader r(w.Finish(), version);
    MapStyles(w, r, {style});

    QmCstPtr<QmMemoryManageableObject> read;
    ASSERT_NE(QmStoredTessDataRecord::ReadNativeTessellation(r.Reader(), read), 0) << r.Reader().GetError();
    ASSERT_TRUE(read);
    // The type is settled before the cast; with another class the accesses below would be
    // meaningless.
    ASSERT_EQ(read->GetType(), 1000224u);
    auto& readArray = static_cast<QmStoredArrayOfSolidFaceTessDataPolyFace&>(*read);
    // Still pending after reading: the entries come back as data, one for one, not as finished
    // faces.
    ASSERT_EQ(readArray.m_aPending.size(), entries);
    EXPECT_EQ(readArray.m_aStyles[0], style);
    // From 5081 the entries share the first one's pool again.
    if (version >= 5081) {
      // Compares the pointers, not the points, so equal copies of the pool would fail.
      EXPECT_EQ(readArray.m_aPending[3]->GetPoolOfPoints(), readArray.m_aPending[0]->GetPoolOfPoints());
    }
    EXPECT_EQ(readArray.GetNumberOfPrimitives(), array->GetNumberOfPrimitives());

    QmCstPtr<QmMemoryManageableObject> readRaw;
    ASSERT_NE(QmStoredTessDataRecord::ReadNativeTessellation(r.Reader(), readRaw), 0) << r.Reader().GetError();
    ASSERT_TRUE(readRaw);
    ASSERT_EQ(readRaw->GetType(), 1000223u);
    auto& rawRead = static_cast<QmStoredSRawTessDataPolyFace&>(*readRaw);
    if (version >= 5123) {
      // Still pending, with its style.
      ASSERT_TRUE(rawRead.m_pPendingData);
      EXPECT_EQ(rawRead.m_usStyle, style);
      EXPECT_EQ(rawRead.GetNumberOfPrimitives(), rawPrimitives);
    } else {
      // Converted before writing: the face record carries the mesh.
      EXPECT_FALSE(rawRead.m_pPendingData);
      EXPECT_EQ(rawRead.m_ucConverted, 1u);
      // The pending data is gone, so the triangles must be found in the converted mesh itself.
      EXPECT_NE(rawRead.GetNumberOfTriangulatedIndexes(), 0u);
    }
  }
}
