// Clone of the computed tessellations: the class of the copy, its count,
// the point pool shared, the members copied.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/QmStripe.h"
#include "tessellation/QmTessData.h"
#include "tessellation/QmWireframeTessData.h"

namespace {

// Gives each class a function of the same signature, so that a table can hold them as plain
// pointers. The new object is handed over bare, and the callers here put it into a counted pointer
// at once.
template <class T>
QmTessData* MakeData() {
  return new T;
}

TEST(QmTessDataClone, CloneMakesTheNearestClassWithACopyOfItsOwnAndSharesThePool) {
  struct Case {
    QmTessData* (*make)();
    const char* cloneName;
  };
  const Case cases[] = {
      {&MakeData<QmTessData>, "QmTessData"},
      {&MakeData<QmPolyBrepData>, "QmPolyBrepData"},
      {&MakeData<QmWireframeTessData>, "QmWireframeTessData"},
      {&MakeData<QmSolidFaceTessData>, "QmSolidFaceTessData"},
      {&MakeData<QmSolidFaceTessDataLClosed>, "QmSolidFaceTessDataLClosed"},
  };
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  for (const Case& c : cases) {
    QmCstPtr<QmTessData> source(c.make());
    SCOPED_TRACE(source->GetClassName());
    source->SetPoolOfPoints(pool.Get());
    // One reference is the local pointer's and one the source's. The source of the pass before is
    // already gone, so each pass starts again from 1.
    ASSERT_EQ(pool->GetReferenceCount(), 2u);
    QmTessData* clone = source->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetClassName(), c.cloneName);
    // Clone returns an object nobody has counted yet: the caller either puts it into a counted
    // pointer, as the tests below do, or deletes it, as here.
    EXPECT_EQ(clone->GetReferenceCount(), 0u);
    EXPECT_EQ(clone->GetPoolOfPoints(), pool.Get());
    EXPECT_EQ(pool->GetReferenceCount(), 3u);
    delete clone;
    // The clone held a counted reference of its own to the pool and gives it back when destroyed:
    // 3 falls to 2.
    EXPECT_EQ(pool->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(pool->GetReferenceCount(), 1u);
}

TEST(QmTessDataClone, ClonesCopyTheirMembers) {
  // The sources of this test live on the stack and are never given to a counted pointer; only
  // their clones are.
  QmPolyBrepData poly;
  QmPolyBrepStyleRange edge;
  edge.m_iFirst = 7;
  edge.m_usStyle = 3;
  poly.m_aStyleRanges.Append(edge);
  // 0.25 has an exact binary form and a copy does no arithmetic, so the test below compares
  // without a tolerance.
  poly.m_dTolerance = 0.25;
  poly.m_ucEntityFlags = 5;
  QmCstPtr<QmTessData> polyClone(poly.Clone());
  ASSERT_NE(polyClone.Get(), nullptr);
  // The cast is unchecked; it rests on Clone returning the source's own class, which the test
  // above verifies by name.
  const auto& polyCopy = static_cast<const QmPolyBrepData&>(*polyClone.Get());
  ASSERT_EQ(polyCopy.m_aStyleRanges.GetCount(), 1u);
  EXPECT_EQ(polyCopy.m_aStyleRanges[0].m_iFirst, 7);
  EXPECT_EQ(polyCopy.m_aStyleRanges[0].m_usStyle, 3u);
  EXPECT_EQ(polyCopy.m_dTolerance, 0.25);
  EXPECT_EQ(polyCopy.m_ucEntityFlags, 5u);

  QmWireframeTessData wire;
  for (unsigned int i : {4u, 1u, 9u}) wire.m_aWireIndexes.Append(i);
  QmCstPtr<QmTessData> wireClone(wire.Clone());
  ASSERT_NE(wireClone.Get(), nullptr);
  auto& wireCopy = static_cast<QmWireframeTessData&>(*wireClone.Get());
  ASSERT_EQ(wireCopy.m_aWireIndexes.GetCount(), 3u);
  EXPECT_EQ(wireCopy.m_aWireIndexes[2], 9u);
  // The copy has its own block: changing it leaves the source alone.
  wireCopy.m_aWireIndexes[2] = 2;
  EXPECT_EQ(wire.m_aWireIndexes[2], 9u);
}

// A loop of stripes with the given point indexes, each stripe with one
// parameter pair per point and one pair in each boundary list.
QmArrayOfStripes* MakeLoop(std::initializer_list<std::initializer_list<int>> stripes, uint8_t kind) {
  auto* loop = new QmArrayOfStripes;
  for (const auto& points : stripes) {
    auto* stripe = new QmStripe;
    stripe->m_ucKind = kind;
    for (int p : points) {
      stripe->m_aIndexes.Append(p);
      // Parameters are derived from the point index, so a copy that mixes up stripes or order
      // shows. The stripe {3, 6, 9} gets the pairs (1.5, 0.75), (3.0, 1.5), (4.5, 2.25).
      stripe->m_aParameters.Append(p * 0.5);
      stripe->m_aParameters.Append(p * 0.25);
    }
    stripe->m_aBoundaryStart.Append(1.5);
    stripe->m_aBoundaryStart.Append(2.5);
    stripe->m_aBoundaryEnd.Append(-1.0);
    stripe->m_aBoundaryEnd.Append(-2.0);
    loop->Add(stripe);
  }
  // The loop is returned without an owner; callers pass it straight to a counted list, which keeps
  // it alive.
  return loop;
}

// A face with every member the clone carries set to a value of its own.
void FillFace(QmSolidFaceTessData& face) {
  // The literals set here are repeated in ExpectFaceCopy, and ChangeFace relies on the shape of
  // the loops, so a change to one of the three must be carried into the others.
  face.m_ucSameSense = 0;
  face.m_usOuterLoop = 1;
  face.m_usStyle = 7;
  face.m_usBackStyle = 8;
  face.m_usBehaviour = 9;
  face.m_auiIdentifiers[0] = 11, face.m_auiIdentifiers[1] = 12, face.m_auiIdentifiers[2] = 13;
  face.m_ucOnClosedSurface = 1;
  face.m_sBoundingSphere = QmBoundingSphere(1.0f, 2.0f, 3.0f, 4.0f);
  // The first loop needs two stripes, the second of them with several points: ChangeFace reverses
  // and edits that one.
  face.AddLoop(MakeLoop({{0, 3}, {3, 6, 9}}, 1));
  face.AddLoop(MakeLoop({{12, 15, 18}}, 2));
  for (uint8_t m : {1, 0}) face.m_aLoopFlags.Append(m);
  AddToCountedPtrArray(face.m_aIsoULines, MakeLoop({{21, 24}}, 3));
  AddToCountedPtrArray(face.m_aIsoVLines, MakeLoop({{27}}, 3));
  AddToCountedPtrArray(face.m_aInnerWires, MakeLoop({{30, 33}}, 1));
  // Filled although a clone leaves work loops out: only with a source that has some does the count
  // of 0 in ExpectFaceCopy mean anything.
  AddToCountedPtrArray(face.m_aWorkLoops, MakeLoop({{36}}, 3));
  QmFaceTriangle triangle;
  // Point and normal indexes differ after the first vertex, (0, 0), (3, 1), (6, 2), so a copy that
  // swapped them would be noticed.
  for (uint32_t i = 0; i < 3; ++i) triangle.m_aVertices[i] = QmFaceVertex{3 * i, i};
  face.m_aTriangles.Append(triangle);
  // The count is a member apart from the array; appending a triangle does not change it, so it is
  // set by hand.
  face.m_uiTriangleCount = 1;
  for (bool visible : {true, false, true}) face.m_aEdgeVisibility.Append(visible);
  const QmFaceVertex strip[] = {{0, 0}, {3, 1}, {6, 2}, {9, 3}};
  // One strip of four vertices is later expected as a single length of 4 and four entries in the
  // vertex list.
  face.AddTriangleStrip(strip, 4);
  face.m_uiStripCount = 1;
  face.m_aLoopIndexes.Append(1);
  // The tessellators' own values, which a clone does not take.
  face.m_ucKind = 1;
  face.m_usCountU = 5, face.m_usCountV = 6;
  face.m_dParam1 = 0.5, face.m_dParam2 = 0.75;
  face.m_aParamBox[2] = 3.0;
  face.m_bParamFlag = 1;
}

// The loop lists hold equal stripes, none of them the same object.
void ExpectSameLoopsNotShared(const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& a,
                              const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& b) {
  // Counts are asserted before the elements are read, since the loops below index both sides by
  // the first side's count. A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(a.m_uiCount, b.m_uiCount);
  for (uint32_t l = 0; l < a.m_uiCount; ++l) {
    ASSERT_NE(a.m_pData[l].Get(), nullptr);
    ASSERT_NE(b.m_pData[l].Get(), nullptr);
    const QmArrayOfStripes& x = *a.m_pData[l];
    const QmArrayOfStripes& y = *b.m_pData[l];
    // Identity is checked at both levels, the loop here and each stripe below, because a new loop
    // could still refer to the source's stripes.
    EXPECT_NE(&x, &y);
    ASSERT_EQ(x.GetCount(), y.GetCount());
    for (uint32_t s = 0; s < x.GetCount(); ++s) {
      const QmStripe& p = x.GetStripe(s);
      const QmStripe& q = y.GetStripe(s);
      EXPECT_NE(&p, &q);
      EXPECT_EQ(p.GetKind(), q.GetKind());
      ASSERT_EQ(p.m_aIndexes.GetCount(), q.m_aIndexes.GetCount());
      for (uint32_t i = 0; i < p.m_aIndexes.GetCount(); ++i) EXPECT_EQ(p.m_aIndexes[i], q.m_aIndexes[i]);
      ASSERT_EQ(p.m_aParameters.GetCount(), q.m_aParameters.GetCount());
      for (uint32_t i = 0; i < p.m_aParameters.GetCount(); ++i) EXPECT_EQ(p.m_aParameters[i], q.m_aParameters[i]);
      ASSERT_EQ(p.m_aBoundaryStart.GetCount(), 2u);
      ASSERT_EQ(q.m_aBoundaryStart.GetCount(), 2u);
      ASSERT_EQ(q.m_aBoundaryEnd.GetCount(), 2u);
      // Each boundary list is sampled at one entry, the start list at its second and the end list
      // at its first; the sizes asserted above make these reads valid.
      EXPECT_EQ(q.m_aBoundaryStart[1], p.m_aBoundaryStart[1]);
      EXPECT_EQ(q.m_aBoundaryEnd[0], p.m_aBoundaryEnd[0]);
    }
  }
}

// Expects a source just filled by FillFace: most values are compared with that function's
// literals, not with the source. It must therefore run before ChangeFace. It takes the base face
// type, so closed faces go through it too.
void ExpectFaceCopy(const QmSolidFaceTessData& source, const QmSolidFaceTessData& copy) {
  EXPECT_EQ(copy.GetPoolOfPoints(), source.GetPoolOfPoints());
  EXPECT_EQ(copy.m_ucSameSense, 0u);
  EXPECT_EQ(copy.m_usOuterLoop, 1u);
  EXPECT_EQ(copy.m_usStyle, 7u);
  EXPECT_EQ(copy.m_usBackStyle, 8u);
  EXPECT_EQ(copy.m_usBehaviour, 9u);
  EXPECT_EQ(copy.m_auiIdentifiers[0], 11u);
  EXPECT_EQ(copy.m_auiIdentifiers[2], 13u);
  EXPECT_EQ(copy.m_ucOnClosedSurface, 1u);
  EXPECT_EQ(copy.m_sBoundingSphere.m_afCenter[1], 2.0f);
  EXPECT_EQ(copy.m_sBoundingSphere.m_fRadius, 4.0f);
  ExpectSameLoopsNotShared(source.m_aLoops, copy.m_aLoops);
  ExpectSameLoopsNotShared(source.m_aIsoULines, copy.m_aIsoULines);
  ExpectSameLoopsNotShared(source.m_aIsoVLines, copy.m_aIsoVLines);
  ExpectSameLoopsNotShared(source.m_aInnerWires, copy.m_aInnerWires);
  ASSERT_EQ(copy.m_aLoopFlags.GetCount(), 2u);
  EXPECT_EQ(copy.m_aLoopFlags[0], 1u);
  EXPECT_EQ(copy.m_aLoopFlags[1], 0u);
  // The source has one work loop, so an empty list here shows that it was left out on purpose of
  // the copy.
  EXPECT_EQ(copy.m_aWorkLoops.m_uiCount, 0u);
  ASSERT_EQ(copy.m_aTriangles.GetCount(), 1u);
  EXPECT_EQ(copy.m_aTriangles[0].m_aVertices[2].m_uiPoint, 6u);
  EXPECT_EQ(copy.m_aTriangles[0].m_aVertices[2].m_uiNormal, 2u);
  EXPECT_EQ(copy.m_uiTriangleCount, 1u);
  ASSERT_EQ(copy.m_aEdgeVisibility.GetCount(), 3u);
  EXPECT_FALSE(copy.m_aEdgeVisibility[1]);
  ASSERT_EQ(copy.m_aStripLengths.GetCount(), 1u);
  EXPECT_EQ(copy.m_aStripLengths[0], 4u);
  ASSERT_EQ(copy.m_aStripVertices.GetCount(), 4u);
  EXPECT_EQ(copy.m_aStripVertices[3].m_uiPoint, 9u);
  EXPECT_EQ(copy.m_uiStripCount, 1u);
  ASSERT_EQ(copy.m_aLoopIndexes.GetCount(), 1u);
  EXPECT_EQ(copy.m_aLoopIndexes[0], 1);
  QmTArray<uint32_t> a, b;
  source.CollectPointIndexes(a);
  copy.CollectPointIndexes(b);
  EXPECT_EQ(a.GetCount(), b.GetCount());
  // The tessellators' values are the defaults.
  EXPECT_EQ(copy.m_ucKind, 2u);
  // FillFace gave the source 5 and 6 here, so a 0 can only come from the clone's own construction.
  EXPECT_EQ(copy.m_usCountU, 0u);
  EXPECT_EQ(copy.m_usCountV, 0u);
  EXPECT_EQ(copy.m_dParam1, -1.0);
  EXPECT_EQ(copy.m_dParam2, -1.0);
  EXPECT_EQ(copy.m_aParamBox[2], 0.0);
  EXPECT_EQ(copy.m_bParamFlag, 0u);
}

// Changing the source after the clone leaves the clone as it was.
void ChangeFace(QmSolidFaceTessData& face) {
  // Works only on a face filled by FillFace, as it indexes loops and stripes without checking. The
  // edits go to different depths: values inside a stripe, the stripe list of a loop, the flat
  // arrays and plain members, so that sharing at any of these levels would show.
  face.m_aLoops.m_pData[0]->GetStripe(1).Reverse();
  face.m_aLoops.m_pData[0]->GetStripe(1).m_aIndexes[0] = 99;
  face.m_aIsoULines.m_pData[0]->GetStripe(0).m_aParameters[0] = 99.0;
  // Adds a stripe instead of editing one: this tells whether the loop object itself is shared, not
  // just its stripes.
  face.m_aInnerWires.m_pData[0]->Add(new QmStripe);
  face.m_aLoopFlags[0] = 5;
  face.m_aTriangles[0].m_aVertices[0].m_uiPoint = 99;
  face.m_aStripVertices[0].m_uiPoint = 99;
  face.m_sBoundingSphere.Reset();
  face.m_usStyle = 1;
}

TEST(QmTessDataClone, AFaceCloneCopiesTheFaceAndSharesOnlyThePool) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  // The 14 points are counted again at the end of the test, through the clone alone.
  for (int i = 0; i < 14; ++i) pool->AddPoint(float(i), float(2 * i), 0.0f);
  QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData(pool.Get(), 1, 0, 0));
  FillFace(*face);
  QmCstPtr<QmTessData> clone(face->Clone());
  ASSERT_NE(clone.Get(), nullptr);
  ASSERT_STREQ(clone->GetClassName(), "QmSolidFaceTessData");
  auto& copy = static_cast<QmSolidFaceTessData&>(*clone.Get());
  ExpectFaceCopy(*face, copy);

  // Each side changes without the other: the source's change leaves the
  // clone as it was, and the clone then changed leaves the source.
  ChangeFace(*face);
  // The source's stripe now starts with 99; the clone still has the first index of {3, 6, 9} and
  // its parameter 3 * 0.5 = 1.5.
  EXPECT_EQ(copy.m_aLoops.m_pData[0]->GetStripe(1).m_aIndexes[0], 3);
  EXPECT_EQ(copy.m_aLoops.m_pData[0]->GetStripe(1).m_aParameters[0], 1.5);
  // The isoline starts at point 21, and 21 * 0.5 = 10.5.
  EXPECT_EQ(copy.m_aIsoULines.m_pData[0]->GetStripe(0).m_aParameters[0], 10.5);
  EXPECT_EQ(copy.m_aInnerWires.m_pData[0]->GetCount(), 1u);
  EXPECT_EQ(copy.m_aLoopFlags[0], 1u);
  EXPECT_EQ(copy.m_aTriangles[0].m_aVertices[0].m_uiPoint, 0u);
  EXPECT_EQ(copy.m_aStripVertices[0].m_uiPoint, 0u);
  EXPECT_EQ(copy.m_sBoundingSphere.m_fRadius, 4.0f);
  EXPECT_EQ(copy.m_usStyle, 7u);

  // A fresh pair is needed for the other direction, since the first source has already been
  // changed and no longer holds FillFace's values.
  QmCstPtr<QmSolidFaceTessData> other(new QmSolidFaceTessData(pool.Get(), 1, 0, 0));
  FillFace(*other);
  QmCstPtr<QmTessData> otherClone(other->Clone());
  ASSERT_NE(otherClone.Get(), nullptr);
  ChangeFace(static_cast<QmSolidFaceTessData&>(*otherClone.Get()));
  EXPECT_EQ(other->m_aLoops.m_pData[0]->GetStripe(1).m_aIndexes[0], 3);
  EXPECT_EQ(other->m_aLoopFlags[0], 1u);
  EXPECT_EQ(other->m_aTriangles[0].m_aVertices[0].m_uiPoint, 0u);
  EXPECT_EQ(other->m_usStyle, 7u);

  // The clone keeps its loops and the pool when the source goes.
  face = QmCstPtr<QmSolidFaceTessData>();
  // Reads the second loop, which ChangeFace does not touch: its only stripe is {12, 15, 18}.
  EXPECT_EQ(copy.m_aLoops.m_pData[1]->GetStripe(0).m_aIndexes[2], 18);
  EXPECT_EQ(copy.GetNumberOfPoints(), 14u);
}

TEST(QmTessDataClone, AClosedFaceCloneCopiesItsClosedLoopsAndSeam) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmCstPtr<QmSolidFaceTessDataLClosed> face(new QmSolidFaceTessDataLClosed);
  face->SetPoolOfPoints(pool.Get());
  FillFace(*face);
  // The closed loops: the rectangle of the domain (its own stripes), then
  // the face's second loop itself, as the seam tessellation lists it.
  AddToCountedPtrArray(face->m_aClosedLoops, MakeLoop({{40, 43}, {43, 46}}, 3));
  // The same loop object now stands in two lists of the face. The clone has to reproduce that link
  // between its own lists: two separate copies would have equal contents, but an edit through one
  // list would no longer reach the other.
  AddToCountedPtrArray(face->m_aClosedLoops, face->m_aLoops.m_pData[1].Get());
  face->m_aSeamIndexes.Append(0);
  face->m_aullSeam[0] = 21, face->m_aullSeam[1] = 22;
  face->m_ucSeamFlags = 1;
  face->m_ucDomainOuter = 1;
  for (uint16_t s : {4, 5}) face->m_aStyleIndexes.Append(s);

  QmCstPtr<QmTessData> clone(face->Clone());
  ASSERT_NE(clone.Get(), nullptr);
  ASSERT_STREQ(clone->GetClassName(), "QmSolidFaceTessDataLClosed");
  auto& copy = static_cast<QmSolidFaceTessDataLClosed&>(*clone.Get());
  ExpectFaceCopy(*face, copy);
  // Holds for the linked loop as well: it is shared between the clone's two lists, never between
  // clone and source.
  ExpectSameLoopsNotShared(face->m_aClosedLoops, copy.m_aClosedLoops);
  // A closed loop that is one of the face's loops stays that loop.
  EXPECT_EQ(copy.m_aClosedLoops.m_pData[1].Get(), copy.m_aLoops.m_pData[1].Get());
  ASSERT_EQ(copy.m_aSeamIndexes.GetCount(), 1u);
  EXPECT_EQ(copy.m_aSeamIndexes[0], 0);
  EXPECT_EQ(copy.m_aullSeam[1], 22u);
  EXPECT_EQ(copy.m_ucSeamFlags, 1u);
  EXPECT_EQ(copy.m_ucDomainOuter, 1u);
  QmTArray<uint16_t> styles;
  // FillFace set the face's style to 7, yet the answer is the copied list of 4 and 5.
  copy.GetStyleIndexes(styles);
  ASSERT_EQ(styles.GetCount(), 2u);
  EXPECT_EQ(styles[1], 5u);

  face->m_aClosedLoops.m_pData[0]->GetStripe(0).m_aIndexes[0] = 99;
  face->m_aSeamIndexes[0] = 3;
  EXPECT_EQ(copy.m_aClosedLoops.m_pData[0]->GetStripe(0).m_aIndexes[0], 40);
  EXPECT_EQ(copy.m_aSeamIndexes[0], 0);
}

}  // namespace

namespace {

TEST(QmTessDataBox, TheBoxIsThePoolsAndNeedsAPool) {
  for (QmTessData* (*make)() : {&MakeData<QmTessData>, &MakeData<QmWireframeTessData>}) {
    QmCstPtr<QmTessData> data(make());
    SCOPED_TRACE(data->GetClassName());
    // Recognisable values in the box show that a refused call, which returns 0xFFFFFFFF instead of
    // 0, leaves it as it was.
    QmgBox box(7, 7, 7, 8, 8, 8);
    EXPECT_EQ(data->ComputeBoundingBox(box, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(box.m_min.m_dX, 7.0);
    EXPECT_EQ(box.m_max.m_dZ, 8.0);
    QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
    pool->AddPoint(1, -2, 3);
    pool->AddPoint(-1, 4, 0.5f);
    data->SetPoolOfPoints(pool.Get());
    // Starts again from a default box, so that the 7s and 8s can have no part in the result.
    box = QmgBox();
    ASSERT_EQ(data->ComputeBoundingBox(box, nullptr), 0u);
    // The extremes come from both points: the least x, -1, and the greatest y, 4, from the second,
    // the least y, -2, and the greatest z, 3, from the first. A box around either point alone
    // would fail.
    EXPECT_EQ(box.m_min.m_dX, -1.0);
    EXPECT_EQ(box.m_min.m_dY, -2.0);
    EXPECT_EQ(box.m_max.m_dY, 4.0);
    EXPECT_EQ(box.m_max.m_dZ, 3.0);
  }
}

}  // namespace
