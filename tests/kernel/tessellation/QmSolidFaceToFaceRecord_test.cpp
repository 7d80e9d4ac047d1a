// Computed face tessellations over a shared pool: stripes and loops, and the
// face records made from them in a 3D tessellation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "StripeTestSupport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/QmTessDataPhysicalProperties.h"

namespace {

using stripetest::Stripe;
using stripetest::Values;

TEST(QmSolidFaceToFaceRecord, StripesAndLoops) {
  const uint8_t kinds[] = {0, 1, 2, 3, 4, 7};
  const uint8_t expected[] = {2, 1, 2, 3, 2, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Stripe({}, kinds[i])->GetKind(), expected[i]) << int(kinds[i]);
  QmCstPtr<QmStripe> s = Stripe({3, 6, 9}, 1);
  s->Reverse();
  EXPECT_EQ(Values(s->m_aIndexes), (std::vector<int>{9, 6, 3}));
  QmCstPtr<QmStripe> copy(s->Clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetKind(), 1u);
  copy->m_aIndexes[0] = 0;
  EXPECT_EQ(s->m_aIndexes[0], 9);

  // Two triangles sharing an edge use four distinct points.
  QmSolidFaceTessData face;
  face.m_aTriangles.Append(QmFaceTriangle{{{0, 0}, {3, 0}, {6, 0}}});
  face.m_aTriangles.Append(QmFaceTriangle{{{6, 0}, {3, 0}, {9, 0}}});
  const QmFaceVertex strip[] = {{9, 0}, {12, 0}, {0, 0}};
  face.AddTriangleStrip(strip, 3);
  QmTArray<uint32_t> points;
  points.Append(99);
  EXPECT_EQ(face.CollectPointIndexes(points), 0u);
  EXPECT_EQ(Values(points), (std::vector<uint32_t>{0, 3, 6, 9, 12}));
}

TEST(QmSolidFaceToFaceRecord, OffsetsMapsTexturesAndWires) {
  QmSolidFaceTessData face;
  face.m_usStyle = 7;
  face.m_usBehaviour = 3;
  face.m_auiIdentifiers[0] = 11;
  face.m_auiIdentifiers[1] = 12;
  face.m_auiIdentifiers[2] = 13;
  face.m_aTriangles.Append(QmFaceTriangle{{{0, 0}, {3, 3}, {6, 6}}});
  face.m_aTriangles.Append(QmFaceTriangle{{{6, 0}, {3, 3}, {9, 6}}});
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  loop->Add(Stripe({0, 3}).Get());
  loop->Add(Stripe({3, -1, 6}, 2).Get());  // a negative index is skipped
  loop->Add(Stripe({6, 9, 0}).Get());
  face.AddLoop(loop.Get());

  // Offsets, no map, no texture indexes.
  QmCstPtr<Qm3DTessData> target(new Qm3DTessData);
  target->m_aWireIndexes.Append(77);
  target->m_aTriangulatedIndexes.Append(88);
  QmFaceTessData r;
  EXPECT_EQ(r.SetFromSolidFaceTessData(*target, face, 30, 12, nullptr, nullptr), 0u);
  EXPECT_EQ(r.m_usUsedEntitiesFlag, kQmTessTriangle);
  EXPECT_EQ(Values(r.m_aSizesTriangulated), (std::vector<uint32_t>{2}));
  EXPECT_EQ(r.m_uiStartTriangulated, 1u);
  EXPECT_EQ(Values(target->m_aTriangulatedIndexes),
            (std::vector<unsigned int>{88, 12, 30, 15, 33, 18, 36, 12, 36, 15, 33, 18, 39}));
  EXPECT_EQ(r.m_uiStartWire, 1u);
  EXPECT_EQ(Values(r.m_aSizesWire), (std::vector<uint32_t>{2, 2 | 0x4000u, 3 | 0x8000u}));
  EXPECT_EQ(Values(target->m_aWireIndexes), (std::vector<unsigned int>{77, 30, 33, 33, 36, 36, 39, 30}));
  EXPECT_EQ(r.m_uiIdentifier, 11u);
  EXPECT_EQ(r.m_uiPersistentIdentifier, 12u);
  EXPECT_EQ(r.m_uiUniqueIdentifier, 13u);
  EXPECT_EQ(r.m_usBehaviour, 3u);
  EXPECT_EQ(Values(r.m_aStyles), (std::vector<uint16_t>{7}));
  // The working loops were filled from the loops.
  ASSERT_EQ(face.m_aWorkLoops.m_uiCount, 1u);
  EXPECT_EQ(face.m_aWorkLoops.m_pData[0].Get(), loop.Get());
  EXPECT_EQ(r.GetTriangleCount(), 2u);
  EXPECT_EQ(r.GetNumberOfClosedWires(), 1u);

  // A point map and texture indexes.
  QmTArray<uint32_t> map;
  for (uint32_t p : {5u, 4u, 3u, 2u}) map.Append(p);
  QmTArray<uint32_t> textures;
  for (uint32_t t : {0u, 2u, 4u, 4u, 2u, 6u}) textures.Append(t);
  QmCstPtr<Qm3DTessData> mapped(new Qm3DTessData);
  QmFaceTessData m;
  EXPECT_EQ(m.SetFromSolidFaceTessData(*mapped, face, 0, 0, &map, &textures), 0u);
  EXPECT_EQ(m.m_usUsedEntitiesFlag, kQmTessTriangleTextured);
  EXPECT_EQ(m.m_usNumberOfTextureCoordinateIndexes, 1u);
  EXPECT_EQ(Values(mapped->m_aTriangulatedIndexes),
            (std::vector<unsigned int>{0, 0, 15, 3, 2, 12, 6, 4, 9, 0, 4, 9, 3, 2, 12, 6, 6, 6}));
  EXPECT_EQ(Values(mapped->m_aWireIndexes), (std::vector<unsigned int>{15, 12, 12, 9, 9, 6, 15}));
}

// Records appended one at a time to a target whose index block is full
// grow the block as appending grows an array, not to the exact room their
// entries need: otherwise every record would copy the whole block again.
TEST(QmSolidFaceToFaceRecord, RecordsAppendedOneAtATimeGrowTheIndexBlockByTheArraysRule) {
  QmSolidFaceTessData face;
  face.m_aTriangles.Append(QmFaceTriangle{{{0, 0}, {3, 3}, {6, 6}}});
  QmTArray<uint32_t> textures;
  for (uint32_t t : {0u, 2u, 4u}) textures.Append(t);
  const struct {
    const char* name;
    uint32_t held;  // entries the target holds, its block full
    const QmTArray<uint32_t>* textures;
  } cases[] = {
      {"a few entries held", 3, nullptr},
      {"a thousand entries held", 1000, nullptr},
      {"a thousand entries held, a textured record", 1000, &textures},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<Qm3DTessData> target(new Qm3DTessData);
    QmTArray<unsigned int>& ix = target->m_aTriangulatedIndexes;
    ix.SetCapacity(c.held);
    for (uint32_t i = 0; i < c.held; ++i) ix.Append(7);
    ASSERT_EQ(ix.GetCapacity(), c.held);
    QmFaceTessData record;
    ASSERT_EQ(record.SetFromSolidFaceTessData(*target, face, 0, 0, nullptr, c.textures), 0u);
    const uint32_t entries = c.textures != nullptr ? 9u : 6u;
    ASSERT_EQ(ix.GetCount(), c.held + entries);
    EXPECT_GE(ix.GetCapacity(), std::max(c.held + entries, QmArrayGrowth(c.held)));
    EXPECT_EQ(ix[c.held - 1], 7u);
    EXPECT_EQ(ix[c.held], 0u);
    EXPECT_EQ(ix[c.held + entries - 1], 6u);
  }
}

// The unit cube as six computed faces over one shared pool: each face a
// loop of four edge stripes, alternately two triangles and one strip.
TEST(QmSolidFaceToFaceRecord, CubeFacesBecomeValidRecordsWithExactProperties) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  for (uint32_t i = 0; i < 8; ++i) pool->AddPoint(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
  const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  QmCstPtr<Qm3DTessData> cube(new Qm3DTessData);
  cube->SetCoordinatesCopy(*pool->GetCoordinates());
  for (int i = 0; i < 18; ++i) cube->GetNormalsForWrite().Append(0.0f);
  QmFaceTessData* records = cube->SetNumberOfFaces(6);
  for (uint32_t f = 0; f < 6; ++f) {
    QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData(pool.Get(), 1, static_cast<uint16_t>(f), 0xFFFF));
    const uint32_t a = 3 * quads[f][0], b = 3 * quads[f][1], c = 3 * quads[f][2], d = 3 * quads[f][3];
    const uint32_t n = 3 * f;
    if (f % 2 == 0) {
      face->m_aTriangles.Append(QmFaceTriangle{{{a, n}, {b, n}, {c, n}}});
      face->m_aTriangles.Append(QmFaceTriangle{{{a, n}, {c, n}, {d, n}}});
    } else {
      const QmFaceVertex strip[] = {{a, n}, {b, n}, {d, n}, {c, n}};
      face->AddTriangleStrip(strip, 4);
    }
    QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
    const int corners[5] = {int(a), int(b), int(c), int(d), int(a)};
    for (int e = 0; e < 4; ++e) loop->Add(Stripe({corners[e], corners[e + 1]}).Get());
    face->AddLoop(loop.Get());
    EXPECT_EQ(records[f].SetFromSolidFaceTessData(*cube, *face, 0, 0, nullptr, nullptr), 0u);
  }
  EXPECT_EQ(cube->GetNumberOfTriangles(), 12u);
  EXPECT_EQ(cube->m_aWireIndexes.GetCount(), 48u);
  uint32_t skipped = 0;
  QmTessPhysicalAccumulator sums;
  const double centre[3] = {0.5, 0.5, 0.5};
  const double unit[3] = {1, 1, 1};
  for (uint32_t f = 0; f < 6; ++f) {
    EXPECT_TRUE(records[f].CheckIndexesAfterRead(*cube, cube->m_aTriangulatedIndexes, cube->m_aWireIndexes, false,
                                                 skipped))
        << f;
    EXPECT_EQ(records[f].GetNumberOfClosedWires(), 1u);
    ComputeTessDataPhysicalProperties(records[f], *cube, unit, centre, sums);
  }
  EXPECT_NEAR(sums.m_dArea, 6.0, 1e-12);
  EXPECT_NEAR(sums.m_dVolume, 1.0, 1e-12);
  EXPECT_EQ(sums.m_uiTriangles, 12u);
}

}  // namespace

namespace {

// A unit cube of six records, each a quad as two triangles or one strip.
QmCstPtr<Qm3DTessData> TriangleCube(uint32_t faces = 6) {
  QmCstPtr<Qm3DTessData> cube(new Qm3DTessData);
  for (uint32_t i = 0; i < 8; ++i)
    for (float v : {float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)}) cube->GetCoordinatesForWrite().Append(v);
  const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  QmFaceTessData* records = cube->SetNumberOfFaces(faces);
  for (uint32_t f = 0; f < faces; ++f) {
    QmFaceTessData& r = records[f];
    r.m_uiStartTriangulated = cube->m_aTriangulatedIndexes.GetCount();
    const uint32_t a = 3 * quads[f][0], b = 3 * quads[f][1], c = 3 * quads[f][2], d = 3 * quads[f][3];
    if (f % 2 == 0) {
      r.m_usUsedEntitiesFlag = kQmTessTriangle;
      r.m_aSizesTriangulated.Append(2);
      for (uint32_t p : {a, b, c, a, c, d}) cube->m_aTriangulatedIndexes.Append(0), cube->m_aTriangulatedIndexes.Append(p);
    } else {
      r.m_usUsedEntitiesFlag = kQmTessTriangleStripe;
      r.m_aSizesTriangulated.Append(1);
      r.m_aSizesTriangulated.Append(4);
      for (uint32_t p : {a, b, d, c}) cube->m_aTriangulatedIndexes.Append(0), cube->m_aTriangulatedIndexes.Append(p);
    }
  }
  return cube;
}

TEST(QmFaceWires, BoundaryLoopsGiveOneClosedWirePerLoop) {
  for (uint32_t f : {0u, 1u}) {  // two triangles, a strip
    SCOPED_TRACE(f);
    QmCstPtr<Qm3DTessData> cube = TriangleCube(2);
    QmFaceTessData& r = *cube->GetFaceTessData(f);
    QmTArray<QmTessEdgeRecord> free;
    r.GetFreeEdges(*cube, free);
    EXPECT_EQ(free.GetCount(), 4u);  // the diagonal is an inner edge
    cube->m_aWireIndexes.Append(5);
    EXPECT_EQ(r.ComputeWiresFromBoundaryLoops(*cube), 0u);
    EXPECT_EQ(r.m_uiStartWire, 1u);
    EXPECT_EQ(Values(r.m_aSizesWire), (std::vector<uint32_t>{4 | kQmTessClosedWire}));
    EXPECT_EQ(cube->m_aWireIndexes.GetCount(), 5u);
  }
  // A record without triangles gets no wire.
  QmCstPtr<Qm3DTessData> cube = TriangleCube(1);
  QmFaceTessData empty;
  EXPECT_EQ(empty.ComputeWiresFromBoundaryLoops(*cube), 0u);
  EXPECT_EQ(empty.m_aSizesWire.GetCount(), 0u);
}

TEST(QmFaceWires, SharedEdgesOfAClosedCube) {
  QmCstPtr<Qm3DTessData> cube = TriangleCube();
  QmTArray<QmTessEdgeRecord> table;
  for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(cube->GetFaceTessData(f)->CollectBoundaryEdges(*cube, f, table), 0u);
  ASSERT_EQ(table.GetCount(), 12u);
  for (uint32_t i = 0; i < table.GetCount(); ++i) {
    EXPECT_NE(table[i].m_uiWord1, 0xFFFFFFFFu) << i;  // closed: every edge has two faces
    EXPECT_NE(table[i].m_uiWord0, table[i].m_uiWord1);
  }
  for (uint32_t f = 0; f < 6; ++f) {
    QmFaceTessData& r = *cube->GetFaceTessData(f);
    EXPECT_EQ(r.ComputeWiresFromSharedEdges(*cube, f, table), 0u);
    // Each side is shared with another neighbour: four wires of two points.
    EXPECT_EQ(Values(r.m_aSizesWire), (std::vector<uint32_t>{2, 2, 2, 2 | kQmTessClosedWire})) << f;
  }
  EXPECT_EQ(cube->m_aWireIndexes.GetCount(), 48u);
  // An open box: the edges of the missing face have one face only.
  QmCstPtr<Qm3DTessData> open = TriangleCube(5);
  QmTArray<QmTessEdgeRecord> openTable;
  for (uint32_t f = 0; f < 5; ++f) open->GetFaceTessData(f)->CollectBoundaryEdges(*open, f, openTable);
  uint32_t single = 0;
  for (uint32_t i = 0; i < openTable.GetCount(); ++i) single += openTable[i].m_uiWord1 == 0xFFFFFFFFu ? 1 : 0;
  EXPECT_EQ(single, 4u);
}

}  // namespace

namespace {

TEST(QmSolidFaceToFaceRecord, RegisteredRecordOperations) {
  const QmBrepTessellators& t = BrepTessellators();
  ASSERT_NE(t.scaleRecordSpheres, nullptr);
  ASSERT_NE(t.isOnClosedSurface, nullptr);
  ASSERT_NE(t.clearRecordCounts, nullptr);
  QmArrayOfTessData faces;
  QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData);
  face->m_sBoundingSphere = QmBoundingSphere(1, 2, 3, 4);
  face->m_ucOnClosedSurface = 1;
  face->m_uiTriangleCount = 5;
  face->m_uiStripCount = 2;
  face->m_aTriangles.Append(QmFaceTriangle{});
  AddToCountedPtrArray(faces.m_aTessData, face.Get());
  AddToCountedPtrArray(faces.m_aTessData, static_cast<QmTessData*>(new QmTessData));  // not a face: left alone
  t.scaleRecordSpheres(faces, 2.0);
  EXPECT_EQ(face->m_sBoundingSphere.m_afCenter[2], 6.0f);
  EXPECT_EQ(face->m_sBoundingSphere.m_fRadius, 8.0f);
  EXPECT_TRUE(t.isOnClosedSurface(*face));
  EXPECT_FALSE(t.isOnClosedSurface(*faces.GetAt(1)));
  t.clearRecordCounts(*face);
  t.clearRecordCounts(*faces.GetAt(1));
  EXPECT_EQ(face->m_uiTriangleCount, 0u);
  EXPECT_EQ(face->m_uiStripCount, 0u);
  EXPECT_EQ(face->m_aTriangles.GetCount(), 0u);
}

}  // namespace

namespace {

TEST(QmFaceWires, BoundaryLoopsSplitAtCorners) {
  // A square of two triangles: a new wire at every corner the walk passes.
  {
    QmCstPtr<Qm3DTessData> square = TriangleCube(1);
    QmFaceTessData& r = *square->GetFaceTessData(0);
    QmTArray<QmTessEdgeRecord> pairs;
    const QmTArray<float>& xyz = square->GetCoordinatesForWrite();
    EXPECT_EQ(r.ComputeWiresFromBoundary(*square, xyz.GetData(), xyz.GetCount(), 30.0, &pairs), 0u);
    EXPECT_EQ(Values(r.m_aSizesWire), (std::vector<uint32_t>{2, 2, 2 | kQmTessClosedWire}));
    EXPECT_EQ(square->m_aWireIndexes.GetCount(), 6u);
    EXPECT_EQ(pairs.GetCount(), 6u);  // every boundary edge of both triangles
    // A point index at the float count ends the face with 1.
    QmFaceTessData again = r;
    again.m_aSizesWire.SetCapacity(0);
    EXPECT_EQ(again.ComputeWiresFromBoundary(*square, xyz.GetData(), 9, 30.0, nullptr), 1u);
  }
  // A regular 36-gon as one fan: one wire, since no turn exceeds 30 degrees
  // and the sense never changes.
  {
    QmCstPtr<Qm3DTessData> disc(new Qm3DTessData);
    QmTArray<float>& xyz = disc->GetCoordinatesForWrite();
    for (float v : {0.f, 0.f, 0.f}) xyz.Append(v);
    for (int i = 0; i < 36; ++i) {
      xyz.Append(static_cast<float>(std::cos(i * M_PI / 18)));
      xyz.Append(static_cast<float>(std::sin(i * M_PI / 18)));
      xyz.Append(0.0f);
    }
    QmFaceTessData* r = disc->SetNumberOfFaces(1);
    r->m_usUsedEntitiesFlag = kQmTessTriangleFan;
    r->m_aSizesTriangulated.Append(1);
    r->m_aSizesTriangulated.Append(38);
    for (int i = 0; i < 38; ++i) {
      disc->m_aTriangulatedIndexes.Append(0);
      disc->m_aTriangulatedIndexes.Append(i == 0 ? 0 : 3 * (1 + (i - 1) % 36));
    }
    EXPECT_EQ(r->ComputeWiresFromBoundary(*disc, xyz.GetData(), xyz.GetCount(), 30.0, nullptr), 0u);
    EXPECT_EQ(Values(r->m_aSizesWire), (std::vector<uint32_t>{36 | kQmTessClosedWire}));
  }
  // A closed cube held as one face record has no free edge: the wires of
  // its primitives, each closed.
  {
    QmCstPtr<Qm3DTessData> cube = TriangleCube();
    QmFaceTessData whole;
    whole.m_usUsedEntitiesFlag = kQmTessTriangle | kQmTessTriangleStripe;
    // The triangle faces (0, 2, 4) and the strip faces (1, 3, 5) of the cube
    // lie interleaved in the index array; gather them kind by kind.
    QmTArray<unsigned int> ordered;
    for (uint32_t pass = 0; pass < 2; ++pass)
      for (uint32_t f = pass; f < 6; f += 2) {
        const QmFaceTessData& r = *cube->GetFaceTessData(f);
        for (uint32_t e = 0; e < (pass == 0 ? 12u : 8u); ++e) ordered.Append(cube->m_aTriangulatedIndexes[r.m_uiStartTriangulated + e]);
      }
    cube->m_aTriangulatedIndexes = ordered;
    for (uint32_t v : {6u, 3u, 4u, 4u, 4u}) whole.m_aSizesTriangulated.Append(v);
    const QmTArray<float>& xyz = cube->GetCoordinatesForWrite();
    EXPECT_EQ(whole.ComputeWiresFromBoundary(*cube, xyz.GetData(), xyz.GetCount(), 30.0, nullptr), 0u);
    EXPECT_EQ(whole.m_aSizesWire.GetCount(), 9u);
    for (uint32_t i = 0; i < 9; ++i)
      EXPECT_EQ(whole.m_aSizesWire[i], (i < 6 ? 3u : 4u) | kQmTessClosedWire) << i;
  }
}

}  // namespace
