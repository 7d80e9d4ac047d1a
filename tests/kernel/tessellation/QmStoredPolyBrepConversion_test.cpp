#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "accessor/QmAnySolidFaceTessDataIterator.h"
#include "core/QmCstPtr.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/anytessdata/QmPolyBrepStyleLookup.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "transformation/QmMatrix.h"

namespace {

using PB = QmPolyBrepData;
using Tri = std::array<uint32_t, 3>;

// Six points with one normal each.
QmCstPtr<QmNormalizedPoolOfPoints> MakePool(uint32_t points = 6) {
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  for (uint32_t i = 0; i < points; ++i) {
    pool->AddPoint(static_cast<float>(i), static_cast<float>(i * i % 5), static_cast<float>(i % 2));
    for (float v : {0.0f, 0.0f, 1.0f}) pool->m_oNormalizedCoordinates.Append(v);
  }
  return pool;
}

QmPolyBrepTriangle Triangle(int a, int b, int c) {
  QmPolyBrepTriangle t;
  const int p[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) t.m_aVertices[k] = QmPolyFaceIndexPair{3 * p[k], 3 * p[k]};
  return t;
}
template <class R>
R MakeRun(std::initializer_list<int> points) {
  R r;
  for (int p : points) r.AddVertex(3 * p, 3 * p);
  return r;
}
template <class R>
R RunNoNormal(std::initializer_list<int> points, bool perVertex) {
  R r;
  for (int p : points) {
    r.m_aIndexes.Append(3 * p);
    if (perVertex)
      for (float v : {1.0f, 0.0f, 0.0f}) r.m_aNormals.Append(v);
  }
  if (!perVertex)
    for (float v : {0.0f, 1.0f, 0.0f}) r.m_aNormals.Append(v);
  return r;
}
QmPolyBrepTriangleNoNormal TriangleNoNormal(int a, int b, int c) {
  QmPolyBrepTriangleNoNormal t;
  t.m_aiPoints[0] = 3 * a, t.m_aiPoints[1] = 3 * b, t.m_aiPoints[2] = 3 * c;
  t.m_afNormal[2] = -1.0f;
  return t;
}

// Data with one or more entities of every kind but the poly faces, and the
// triangles they stand for in entity order (point numbers).
QmCstPtr<QmPolyBrepData> MakeMixedData(std::vector<Tri>& triangles) {
  QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(MakePool().Get(), 0.01));
  data->m_aTriangles.Append(Triangle(0, 1, 2));
  data->m_aTriangles.Append(Triangle(0, 2, 3));
  data->m_aFans.Append(MakeRun<QmTriangleFan>({0, 1, 2, 3}));
  data->m_aStripes.Append(MakeRun<QmTriangleStripe>({0, 1, 2, 3, 4}));
  data->m_aTrianglesNoNormal.Append(TriangleNoNormal(1, 2, 3));
  data->m_aFansNoNormal.Append(RunNoNormal<QmTriangleFanNoNormal>({0, 2, 4, 5}, false));
  data->m_aStripesNoNormal.Append(RunNoNormal<QmTriangleStripeNoNormal>({5, 4, 3, 2}, true));
  data->UpdateEntityFlags();
  triangles = {{0, 1, 2}, {0, 2, 3}, {0, 1, 2}, {0, 2, 3}, {0, 1, 2}, {3, 2, 1}, {2, 3, 4},
               {1, 2, 3}, {0, 2, 4}, {0, 4, 5}, {5, 4, 3}, {2, 3, 4}};
  return data;
}

std::vector<Tri> TrianglesOf(QmAnyTessData& stored) {
  std::vector<Tri> out;
  uint32_t faces = 0;
  const QmStoredFaceTessData* records = stored.GetFaces(&faces);
  for (uint32_t f = 0; f < faces; ++f) {
    QmAnyIteratorTriangle it(records[f], stored);
    uint32_t t[3];
    while (it.ComputeNext(t) == 0) out.push_back({t[0] / 3, t[1] / 3, t[2] / 3});
  }
  return out;
}

std::vector<uint16_t> StylesOf(const QmStoredSCalcTessData& stored) {
  std::vector<uint16_t> out;
  for (const QmStoredFaceTessData& f : stored.m_aFaces) {
    EXPECT_EQ(f.m_aStyles.GetCount(), 1u);
    out.push_back(f.m_aStyles.GetCount() != 0 ? f.m_aStyles.GetData()[0] : 0);
  }
  return out;
}

std::vector<uint32_t> Sizes(const QmStoredFaceTessData& f) {
  return std::vector<uint32_t>(f.m_aTriangulatedSizes.GetData(), f.m_aTriangulatedSizes.GetData() +
                                                                      f.m_aTriangulatedSizes.GetCount());
}

}  // namespace

TEST(QmStoredPolyBrepConversion, ArrayOfSolidFacesGivesTheSourceTrianglesOneFacePerEntity) {
  std::vector<Tri> expected;
  QmCstPtr<QmPolyBrepData> data = MakeMixedData(expected);
  QmPoolOfPoints* pool = data->GetPoolOfPoints();
  const uint32_t entities = data->GetNumberOfEntities();
  QmCstPtr<QmStoredArrayOfSolidFaceTessData> stored(new QmStoredArrayOfSolidFaceTessData);
  for (uint32_t w : {5u, 6u, 7u}) stored->GetWireIndicesForWrite().Append(w);
  ASSERT_EQ(stored->SetFromPolyBrepData(data), 0);
  EXPECT_EQ(stored->GetNumberOfFaces(), entities);
  EXPECT_EQ(TrianglesOf(*stored), expected);
  // The pool gave its buffers over; the entities are unchanged.
  EXPECT_EQ(pool->GetNumberOfPoints(), 0u);
  EXPECT_EQ(static_cast<QmNormalizedPoolOfPoints*>(pool)->m_oNormalizedCoordinates.GetCount(), 0u);
  EXPECT_EQ(stored->GetNumberOfCoordinates(), 18u);
  EXPECT_EQ(data->GetNumberOfEntities(), entities);
  // The pool's 18 normal floats, then one normal per one-normal triangle
  // and fan and one per vertex of the per-vertex strip, in face order.
  EXPECT_EQ(stored->GetNumberOfNormals(), 18u + 3 + 3 + 12);
  EXPECT_EQ(stored->GetNormals()[18 + 2], -1.0f);
  EXPECT_EQ(stored->GetNormals()[21 + 1], 1.0f);
  const uint16_t words[] = {0x02, 0x02, 0x04, 0x08, 0x20, 0x40, 0x80};
  for (uint32_t f = 0; f < entities; ++f) {
    EXPECT_EQ(stored->m_aFaces[f].m_usUsedEntities, words[f]) << f;
    EXPECT_EQ(stored->m_aFaces[f].m_usBehaviour, 0u);
    EXPECT_TRUE(stored->m_aFaces[f].m_oBoundingSphere.IsEmpty());
  }
  EXPECT_EQ(Sizes(stored->m_aFaces[5]), (std::vector<uint32_t>{1, 4 | kQmStoredOneNormalEntity}));
  EXPECT_EQ(Sizes(stored->m_aFaces[6]), (std::vector<uint32_t>{1, 4}));
  // Wires present before are discarded; the faces' boundary wires are
  // derived from the new records.
  EXPECT_NE(stored->GetNumberOfWireIndexes(), 0u);
  EXPECT_NE(stored->m_aFaces[0].m_aWireSizes.GetCount(), 0u);
  EXPECT_EQ(stored->GetNumberOfTriangles(), static_cast<uint32_t>(expected.size()));
}

TEST(QmStoredPolyBrepConversion, EntityStylesFollowTheRangesInTheirStoredOrder) {
  // Each entity takes the style of the first range, in stored order, that
  // holds it: the same answers as consuming ordered ranges one by one, and
  // a range that no entity reaches, or one stored out of order, hides no
  // range after it.
  struct Case {
    const char* name;
    std::vector<QmPolyBrepStyleRange> ranges;
    std::vector<uint16_t> styles;
  };
  const Case cases[] = {
      {"ordered", {{0, 1, 4}, {2, 3, 7}}, {4, 4, 7, 7}},
      {"gaps", {{0, 0, 4}, {3, 3, 9}}, {4, 0xFFFF, 0xFFFF, 9}},
      {"an empty range between", {{0, 1, 5}, {9, 8, 8}, {2, 3, 7}}, {5, 5, 7, 7}},
      {"an empty range first", {{5, 4, 5}, {0, 3, 6}}, {6, 6, 6, 6}},
      {"an unreached range between", {{0, 0, 4}, {5, 4, 5}, {1, 3, 6}}, {4, 6, 6, 6}},
      {"reverse order", {{2, 3, 7}, {0, 1, 5}}, {5, 5, 7, 7}},
      {"overlapping: the earlier stored wins", {{0, 2, 1}, {1, 3, 2}}, {1, 1, 1, 2}},
      {"a range stored before a wider one keeps its entity", {{2, 2, 3}, {0, 3, 8}}, {8, 8, 3, 8}},
      {"none", {}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(MakePool().Get(), 0.01));
    for (int i = 0; i < 3; ++i) data->m_aTriangles.Append(Triangle(0, 1, 2));
    data->m_aFans.Append(MakeRun<QmTriangleFan>({0, 1, 2, 3}));
    for (const QmPolyBrepStyleRange& r : c.ranges) data->m_aStyleRanges.Append(r);
    data->UpdateEntityFlags();
    QmCstPtr<QmStoredArrayOfSolidFaceTessData> stored(new QmStoredArrayOfSolidFaceTessData);
    ASSERT_EQ(stored->SetFromPolyBrepData(data), 0);
    EXPECT_EQ(StylesOf(*stored), c.styles);
    // The pending poly-face form numbers the same entities the same way.
    QmCstPtr<QmStoredArrayOfSolidFaceTessDataPolyFace> pending(new QmStoredArrayOfSolidFaceTessDataPolyFace);
    ASSERT_EQ(pending->SetFromPolyBrepData(data), 0);
    const QmTArray<unsigned short>& pendingStyles = pending->m_aStyles;
    EXPECT_EQ(std::vector<uint16_t>(pendingStyles.GetData(), pendingStyles.GetData() + pendingStyles.GetCount()),
              c.styles);
    // One look-up at a time gives the same answers, in any order.
    std::vector<uint16_t> single;
    for (int32_t ordinal = 0; ordinal < 4; ++ordinal) {
      int32_t cursor = 0;
      QmPolyBrepStyleRange cached;
      single.push_back(QmStoredArrayOfSolidFaceTessData::LookUpEntityStyle(data->m_aStyleRanges, ordinal, cursor,
                                                                          cached));
    }
    EXPECT_EQ(single, c.styles);
    QmPolyBrepStyleLookup lookup(data->m_aStyleRanges);
    for (int32_t ordinal : {3, 0, 2, 1, 3}) EXPECT_EQ(lookup.StyleOf(ordinal), c.styles[ordinal]) << ordinal;
  }
}

TEST(QmStoredPolyBrepConversion, ArrayOfSolidFacesRefusesPolyFacesEmptyDataAndMissingPool) {
  std::vector<Tri> expected;
  QmCstPtr<QmPolyBrepData> withFace = MakeMixedData(expected);
  withFace->m_aPolyFaces.Append(QmPolyFace());
  withFace->UpdateEntityFlags();
  QmCstPtr<QmPolyBrepData> empty(new QmPolyBrepData(MakePool().Get(), 0.01));
  QmCstPtr<QmPolyBrepData> noPool = MakeMixedData(expected);
  noPool->SetPoolOfPoints(nullptr);
  for (QmCstPtr<QmPolyBrepData>* data : {&withFace, &empty, &noPool}) {
    QmCstPtr<QmStoredArrayOfSolidFaceTessData> stored(new QmStoredArrayOfSolidFaceTessData);
    EXPECT_EQ(stored->SetFromPolyBrepData(*data), -1);
    EXPECT_EQ(stored->GetNumberOfFaces(), 0u);
    EXPECT_EQ(stored->GetNumberOfCoordinates(), 0u);
  }
  // Nothing was taken from the refused data.
  EXPECT_EQ(withFace->GetPoolOfPoints()->GetNumberOfPoints(), 6u);
}

TEST(QmStoredPolyBrepConversion, FaceRecordFromPolyFacesMergedOrKept) {
  QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(MakePool().Get(), 0.01));
  data->m_aTriangles.Append(Triangle(0, 1, 2));
  data->m_aTriangles.Append(Triangle(1, 2, 3));
  QmPolyFace face;
  face.m_pTriangulation = new QmTessDataTriangulated;
  for (int i = 0; i < 3; ++i) face.m_pTriangulation->m_aTriangles.Append(Triangle(3, 4, 5));
  data->m_aPolyFaces.Append(face);
  QmPolyFaceNoNormal flat;
  flat.m_afNormal[0] = 0.5f;
  flat.m_pTriangulation = new QmTessDataTriangulatedNoNormal;
  flat.m_pTriangulation->m_aFans.Append(RunNoNormal<QmTriangleFanNoNormal>({0, 1, 2, 3, 4}, true));
  flat.m_pTriangulation->m_aStripes.Append(QmTriangleStripeNoNormal());
  data->m_aPolyFacesNoNormal.Append(flat);
  data->UpdateEntityFlags();

  struct Case {
    bool merge;
    uint16_t used;
    std::vector<uint32_t> sizes;
    uint32_t indexes;
    uint32_t normals;
  };
  const Case cases[] = {
      // Merged: the poly faces' triangles after the plain ones; the fan and
      // the empty strip of the one-normal poly face take its normal.
      {true, 0x02 | 0x40 | 0x80, {5, 1, 5 | kQmStoredOneNormalEntity, 1, kQmStoredOneNormalEntity}, 30 + 6 + 1, 6},
      {false, 0x02 | 0x01 | 0x10, {2}, 12, 0},
  };
  for (const Case& c : cases) {
    QmCstPtr<QmStoredArrayOfSolidFaceTessData> target(new QmStoredArrayOfSolidFaceTessData);
    target->GetNormalsForWrite();
    for (int i = 0; i < 30; ++i) target->GetNormalsForWrite().Append(0.0f);
    uint32_t cursor = 0;
    const uint32_t ids[3] = {1, 2, 3};
    QmStoredFaceTessData record;
    EXPECT_EQ(record.FillFromPolyBrepData(*target, *data, 7, 1, ids, 0, 30, cursor, c.merge), 0u);
    EXPECT_EQ(record.m_usUsedEntities, c.used) << c.merge;
    EXPECT_EQ(Sizes(record), c.sizes) << c.merge;
    EXPECT_EQ(target->GetNumberOfTriangulatedIndexes(), c.indexes) << c.merge;
    EXPECT_EQ(cursor, c.normals) << c.merge;
    EXPECT_EQ(target->GetNumberOfNormals(), 30u + c.normals);
    EXPECT_EQ(record.m_auiIdentifiers[2], 3u);
    if (c.merge) {
      // The poly faces' triangles come after the plain ones, and the fan's
      // normal index is the first appended normal.
      const uint32_t* ix = target->GetTriangulatedIndexes();
      EXPECT_EQ(ix[13], 9u);
      EXPECT_EQ(ix[30], 30u);
      EXPECT_EQ(ix[36], 33u);  // the empty strip: its normal index only
      EXPECT_EQ(target->GetNormals()[30], 0.5f);
    }
  }
}

TEST(QmStoredPolyBrepConversion, RawFormTakesThePoolAndKeepsTheTriangles) {
  std::vector<Tri> expected;
  QmCstPtr<QmPolyBrepData> data = MakeMixedData(expected);
  QmCstPtr<QmStoredSRawTessData> raw(new QmStoredSRawTessData);
  ASSERT_EQ(RepresentationItemServices().addRawTessData(*raw, *data, 7, 1), 0u);
  EXPECT_EQ(TrianglesOf(*raw), expected);
  EXPECT_EQ(raw->GetNumberOfCoordinates(), 18u);
  EXPECT_EQ(raw->GetNumberOfNormals(), 18u + 18);
  EXPECT_EQ(data->GetPoolOfPoints()->GetNumberOfPoints(), 0u);
  ASSERT_EQ(raw->m_oFace.m_aStyles.GetCount(), 1u);
  EXPECT_EQ(raw->m_oFace.m_aStyles[0], 7u);
  EXPECT_EQ(raw->m_oFace.m_usBehaviour, 1u);

  // A second fill appends: the new points after the old ones, indexes
  // offset by them.
  std::vector<Tri> again;
  QmCstPtr<QmPolyBrepData> more = MakeMixedData(again);
  QmCstPtr<QmStoredSRawTessData> twice(new QmStoredSRawTessData);
  ASSERT_EQ(twice->FillFromPolyBrepData(7, *data, true), 0);  // data's pool is empty now: nothing added
  raw->m_oFace = QmStoredFaceTessData();
  ASSERT_EQ(raw->FillFromPolyBrepData(7, *more, true), 0);
  EXPECT_EQ(raw->GetNumberOfCoordinates(), 36u);
  for (Tri& t : again)
    for (uint32_t& p : t) p += 6;
  EXPECT_EQ(TrianglesOf(*raw), again);

  // A plain pool brings no normals; a missing pool is refused.
  QmCstPtr<QmPolyBrepData> plain(new QmPolyBrepData(new QmPoolOfPoints, 0.01));
  plain->GetPoolOfPoints()->AddPoint(1, 2, 3);
  plain->m_aTrianglesNoNormal.Append(TriangleNoNormal(0, 0, 0));
  plain->UpdateEntityFlags();
  QmCstPtr<QmStoredSRawTessData> bare(new QmStoredSRawTessData);
  ASSERT_EQ(bare->FillFromPolyBrepData(1, *plain, true), 0);
  EXPECT_EQ(bare->GetNumberOfCoordinates(), 3u);
  EXPECT_EQ(bare->GetNumberOfNormals(), 3u);
  plain->SetPoolOfPoints(nullptr);
  EXPECT_EQ(bare->FillFromPolyBrepData(1, *plain, true), -1);
}

TEST(QmStoredPolyBrepConversion, RawEntityStylesFromRanges) {
  struct Case {
    std::vector<QmPolyBrepStyleRange> ranges;
    std::vector<uint16_t> styles;
  };
  const Case cases[] = {
      {{{2, 4, 5}}, {1, 1, 5, 5, 5, 1, 1, 1, 1, 1}},
      // A range whose last entity is below its first adds nothing of its
      // own and moves the position past it.
      {{{2, 1, 5}, {3, 3, 6}}, {1, 1, 1, 6, 1, 1, 1, 1, 1, 1}},
      // Neither a range that no entity reaches nor one stored out of order
      // hides the ranges after it.
      {{{0, 1, 5}, {12, 11, 8}, {2, 3, 7}}, {5, 5, 7, 7, 1, 1, 1, 1, 1, 1}},
      {{{0, 1, 5}, {20, 30, 8}, {2, 3, 7}}, {5, 5, 7, 7, 1, 1, 1, 1, 1, 1}},
      {{{8, 9, 7}, {0, 1, 5}}, {5, 5, 1, 1, 1, 1, 1, 1, 7, 7}},
      {{}, {1}},
  };
  for (const Case& c : cases) {
    QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(MakePool().Get(), 0.01));
    for (int i = 0; i < 10; ++i) data->m_aTriangles.Append(Triangle(0, 1, 2));
    for (const QmPolyBrepStyleRange& r : c.ranges) data->m_aStyleRanges.Append(r);
    data->UpdateEntityFlags();
    QmCstPtr<QmStoredSRawTessData> raw(new QmStoredSRawTessData);
    ASSERT_EQ(raw->FillFromPolyBrepData(1, *data, true), 0);
    const QmTArray<uint16_t>& s = raw->m_oFace.m_aStyles;
    EXPECT_EQ(std::vector<uint16_t>(s.GetData(), s.GetData() + s.GetCount()), c.styles);
  }
}

namespace {
// A poly face whose triangulation holds four triangles, with a style range.
QmCstPtr<QmPolyBrepData> MakePolyFaceData() {
  QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(MakePool().Get(), 0.01));
  QmPolyFace face;
  face.m_aLoops.Resize(1);
  for (int p : {0, 1, 2, 3}) face.m_aLoops[0].Append(QmPolyFaceIndexPair{3 * p, 3 * p});
  face.m_pTriangulation = new QmTessDataTriangulated;
  for (int i = 0; i < 4; ++i) face.m_pTriangulation->m_aTriangles.Append(Triangle(0, 1, 2));
  data->m_aPolyFaces.Append(face);
  data->m_aTriangles.Append(Triangle(3, 4, 5));
  data->m_aStyleRanges.Append(QmPolyBrepStyleRange{0, 0, 3});
  data->m_aStyleRanges.Append(QmPolyBrepStyleRange{1, 1, 8});
  data->UpdateEntityFlags();
  return data;
}
}  // namespace

TEST(QmStoredPolyBrepConversion, PendingArrayAnswersFromItsEntriesUntilFlushed) {
  QmCstPtr<QmPolyBrepData> data = MakePolyFaceData();
  QmCstPtr<QmStoredArrayOfSolidFaceTessDataPolyFace> pending(new QmStoredArrayOfSolidFaceTessDataPolyFace);
  EXPECT_EQ(pending->FlushPolyBrepData(), -1);  // nothing pending
  ASSERT_EQ(pending->SetFromPolyBrepData(data), 0);
  ASSERT_EQ(pending->m_aPending.size(), 2u);
  EXPECT_EQ(pending->m_aStyles[0], 3u);
  EXPECT_EQ(pending->m_aStyles[1], 8u);
  EXPECT_TRUE(pending->HasSeveralStyles());
  EXPECT_EQ(pending->GetNumberOfPrimitives(), 2u);
  EXPECT_EQ(pending->GetNumberOfTriangles(), 2u);
  double box[6];
  ASSERT_EQ(pending->ComputeBoundingBox(box, nullptr), 0);
  EXPECT_EQ(box[3], 5.0);

  // A copy while pending keeps the entries' styles and has its own pool.
  QmStoredTessData* copy = nullptr;
  ASSERT_EQ(pending->CloneInto(&copy), 0);
  QmCstPtr<QmStoredTessData> held(copy);
  auto* pendingCopy = static_cast<QmStoredArrayOfSolidFaceTessDataPolyFace*>(copy);
  ASSERT_EQ(pendingCopy->m_aPending.size(), 2u);
  EXPECT_EQ(pendingCopy->m_aStyles[1], 8u);
  EXPECT_NE(pendingCopy->m_aPending[0]->GetPoolOfPoints(), data->GetPoolOfPoints());

  // Scaling while pending reaches the stored points.
  const double scale[3] = {2.0, 1.0, 1.0};
  EXPECT_EQ(pending->ScaleCoordinates(scale), 0);
  ASSERT_EQ(pending->FlushPolyBrepData(), 0);
  EXPECT_EQ(pending->FlushPolyBrepData(), 0);  // once
  EXPECT_TRUE(pending->m_aPending.empty());
  ASSERT_EQ(pending->GetNumberOfFaces(), 2u);
  EXPECT_EQ(StylesOf(*pending), (std::vector<uint16_t>{3, 8}));
  EXPECT_EQ(pending->m_aFaces[0].m_usUsedEntities, 0x02u);  // the poly face merged
  EXPECT_EQ(pending->GetNumberOfTriangles(), 5u);
  EXPECT_EQ(TrianglesOf(*pending), (std::vector<Tri>{{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {3, 4, 5}}));
  ASSERT_EQ(pending->ComputeBoundingBox(box, nullptr), 0);
  EXPECT_EQ(box[3], 10.0);
  // The copy is still pending and unscaled.
  ASSERT_EQ(pendingCopy->ComputeBoundingBox(box, nullptr), 0);
  EXPECT_EQ(box[3], 5.0);

  // Merging the copy's entries keeps each entity's style in ranges.
  ASSERT_EQ(pendingCopy->MergePendingPolyBrepData(), 0);
  ASSERT_EQ(pendingCopy->m_aPending.size(), 1u);
  const QmPolyBrepData& merged = *pendingCopy->m_aPending[0];
  EXPECT_EQ(merged.m_ucEntityFlags, 0x03u);
  ASSERT_EQ(merged.m_aStyleRanges.GetCount(), 2u);
  EXPECT_EQ(merged.m_aStyleRanges[1].m_iFirst, 1);
  EXPECT_EQ(merged.m_aStyleRanges[1].m_usStyle, 8u);
}

TEST(QmStoredPolyBrepConversion, PendingRawFormConvertsOnceOnDemand) {
  QmCstPtr<QmStoredSRawTessDataPolyFace> raw(new QmStoredSRawTessDataPolyFace);
  // Empty: nothing to flush, nothing to copy.
  EXPECT_EQ(raw->FlushPolyBrepData(), -1);
  QmStoredTessData* untouched = reinterpret_cast<QmStoredTessData*>(0x10);
  EXPECT_EQ(raw->CloneInto(&untouched), 0);
  EXPECT_EQ(untouched, reinterpret_cast<QmStoredTessData*>(0x10));
  QmTessellationRequest request;
  request.m_ucKeepStoredForm = 1;
  Qm3DTessData* prc = nullptr;
  EXPECT_EQ(raw->ToBaseTessData(request, &prc), -1);

  raw->m_pPendingData = MakePolyFaceData();
  raw->m_usStyle = 12;
  EXPECT_EQ(raw->GetNumberOfPrimitives(), 2u);  // one poly face, one triangle
  double box[6] = {1, 0, 0, -1, 0, 0};
  double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
  const QmMatrix shift(matrix);
  ASSERT_EQ(raw->ComputeBoundingBox(box, &shift), 0);
  EXPECT_EQ(box[0], 0.0);  // the pending data's own box, untransformed
  QmStoredTessData* copy = nullptr;
  ASSERT_EQ(raw->CloneInto(&copy), 0);
  QmCstPtr<QmStoredTessData> held(copy);
  EXPECT_EQ(static_cast<QmStoredSRawTessDataPolyFace*>(copy)->m_usStyle, 12u);

  ASSERT_EQ(raw->ToBaseTessData(request, &prc), 0);
  QmCstPtr<Qm3DTessData> heldPrc(prc);
  EXPECT_EQ(raw->m_ucConverted, 1u);
  EXPECT_FALSE(raw->m_pPendingData);
  EXPECT_EQ(raw->FlushPolyBrepData(), 0);
  EXPECT_EQ(raw->GetNumberOfTriangles(), 5u);
  EXPECT_EQ(TrianglesOf(*raw), (std::vector<Tri>{{3, 4, 5}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}}));
  // The record's entity styles follow its entities: the plain triangle,
  // then the poly face's four.
  const QmTArray<uint16_t>& s = raw->m_oFace.m_aStyles;
  EXPECT_EQ(std::vector<uint16_t>(s.GetData(), s.GetData() + s.GetCount()),
            (std::vector<uint16_t>{8, 3, 3, 3, 3}));
  ASSERT_EQ(raw->ComputeBoundingBox(box, &shift), 0);
  EXPECT_EQ(box[0], 10.0);
  // The pending copy converts on its own.
  EXPECT_EQ(copy->GetNumberOfPrimitives(), 2u);
}
