// Default construction, destruction and copies of the tessellation classes:
// every class is made alone and as an array and held to its catalogue row;
// the starting values that differ from zero are checked class by class;
// ownership (shared point pools, the face array of a request) and the copy
// of poly B-rep data with its element arrays.
#include <gtest/gtest.h>

#include "accessor/QmAnySolidFaceTessDataIterator.h"
#include "support/QmClassCatalogueCheck.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBaseTessData.h"
#include "tessellation/QmBoundingSphere.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmMarkupTessSettings.h"
#include "tessellation/QmMesh.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/QmRefinementMesh.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/QmStripe.h"
#include "tessellation/QmTessAlloc.h"
#include "tessellation/QmTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "tessellation/QmTessDataTriangulated.h"
#include "tessellation/QmTessellationSettings.h"
#include "tessellation/QmPolyFace.h"
#include "tessellation/QmTriangleBasedEntity.h"
#include "tessellation/QmWireframeTessData.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "tessellation/anytessdata/QmAnyTessDataPointer.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmStoredTessData.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"

namespace {

using qm::test::CheckDefaultConstruction;
using qm::test::QmClassCase;

// The empty state is a radius of exactly -1 round a zero centre, so a radius alone tells an empty
// sphere. Exact float comparison is right here because these are stored constants, not computed
// results.
void ExpectEmptySphere(const QmBoundingSphere& s) {
  EXPECT_EQ(s.m_afCenter[0], 0.0f);
  EXPECT_EQ(s.m_afCenter[1], 0.0f);
  EXPECT_EQ(s.m_afCenter[2], 0.0f);
  EXPECT_EQ(s.m_fRadius, -1.0f);
  EXPECT_TRUE(s.IsEmpty());
}

// The table is kept by hand: a class without a row here is not checked, so a new counted class
// needs its own. The macro takes the class name alone, and all the rows then go through the same
// check.
TEST(TessellationClasses, CountedClassesConstructAsTheCatalogueSays) {
  const QmClassCase cases[] = {
      QM_CLASS_CASE(QmTessData),
      QM_CLASS_CASE(QmSolidFaceTessData),
      QM_CLASS_CASE(QmSolidFaceTessDataLClosed),
      QM_CLASS_CASE(QmPolyBrepData),
      QM_CLASS_CASE(QmWireframeTessData),
      QM_CLASS_CASE(QmBaseTessData),
      QM_CLASS_CASE(Qm3DTessData),
      QM_CLASS_CASE(Qm3DWireTessData),
      QM_CLASS_CASE(QmMarkupTessData),
      QM_CLASS_CASE(QmMesh),
      QM_CLASS_CASE(QmArrayOfTessData),
      QM_CLASS_CASE(QmGraphicParameters),
      QM_CLASS_CASE(QmStripe),
      QM_CLASS_CASE(QmArrayOfStripes),
      QM_CLASS_CASE(QmTessAlloc),
      QM_CLASS_CASE(QmBaseTessDataTriangulated),
      QM_CLASS_CASE(QmTessDataTriangulated),
      QM_CLASS_CASE(QmTessDataTriangulatedNoNormal),
      QM_CLASS_CASE(QmProductTessellation),
      QM_CLASS_CASE(QmAnyTessData),
      QM_CLASS_CASE(QmAnyTessDataPointer),
      QM_CLASS_CASE(QmStoredTessData),
      QM_CLASS_CASE(QmStoredSTessData),
      QM_CLASS_CASE(QmStoredSRawTessData),
      QM_CLASS_CASE(QmStoredSRawTessDataPolyFace),
      QM_CLASS_CASE(QmStoredSCalcTessData),
      QM_CLASS_CASE(QmSCalcTessData),
      QM_CLASS_CASE(QmCalcArrayOfSolidFaceTessData),
      QM_CLASS_CASE(QmStoredArrayOfSolidFaceTessData),
      QM_CLASS_CASE(QmStoredArrayOfSolidFaceTessDataPolyFace),
      QM_CLASS_CASE(QmStoredWTessData),
      QM_CLASS_CASE(QmStoredWCalcTessData),
      QM_CLASS_CASE(QmStoredWRawTessData),
      QM_CLASS_CASE(QmStoredW2DTessData),
  };
  for (const auto& c : cases) CheckDefaultConstruction(c);
}

// The classes outside the counted family: single and array new and delete
// (the destructors run through the root for the polymorphic ones).
template <class T, class Root = T>
void CheckPlain() {
  // The conversion to Root makes the compiler confirm that T derives from it. There are no
  // expectations in this helper: a wrong constructor or destructor shows as a crash or in a memory
  // checker.
  Root* one = new T;
  // When T is not Root this delete goes through the base pointer, which is defined only if Root
  // has a virtual destructor.
  delete one;
  // The array stays a T pointer, since deleting an array through a base pointer is undefined even
  // with a virtual destructor.
  T* many = new T[3];
  delete[] many;
}

// A second template argument names the root through which the single object is deleted. The
// classes given alone are deleted as themselves, so for them nothing is said about deletion
// through a base.
TEST(TessellationClasses, PlainClassesConstructAndDestroy) {
  CheckPlain<QmTriangleBasedEntity>();
  CheckPlain<QmTriangleFan, QmTriangleBasedEntity>();
  CheckPlain<QmTriangleStripe, QmTriangleBasedEntity>();
  CheckPlain<QmTriangleFanNoNormal, QmTriangleBasedEntity>();
  CheckPlain<QmTriangleStripeNoNormal, QmTriangleBasedEntity>();
  CheckPlain<QmPolyFace, QmTriangleBasedEntity>();
  CheckPlain<QmPolyFaceNoNormal, QmTriangleBasedEntity>();
  CheckPlain<QmRefinementMesh>();
  CheckPlain<QmTessDataIterator>();
  CheckPlain<QmTessDataIteratorTriangleNormal, QmTessDataIterator>();
  CheckPlain<QmTessDataIteratorEntitiesBounds, QmTessDataIterator>();
  CheckPlain<QmTessDataIteratorEntitiesEdges, QmTessDataIterator>();
  CheckPlain<QmTessDataIteratorWire, QmTessDataIterator>();
  CheckPlain<QmAnySolidFaceTessDataIterator>();
  CheckPlain<QmAnyIteratorPoint, QmAnySolidFaceTessDataIterator>();
  CheckPlain<QmAnyIteratorNormal, QmAnySolidFaceTessDataIterator>();
  CheckPlain<QmAnyIteratorPointNormal, QmAnySolidFaceTessDataIterator>();
  CheckPlain<QmAnyIteratorTriangle, QmAnySolidFaceTessDataIterator>();
  CheckPlain<QmAnyIteratorTriangleNormal, QmAnySolidFaceTessDataIterator>();
  CheckPlain<QmAnyIteratorTriangleNormalSimple, QmAnySolidFaceTessDataIterator>();
  CheckPlain<QmAnyIteratorEntitiesBounds, QmAnySolidFaceTessDataIterator>();
  CheckPlain<QmAnyIteratorEntitiesEdges, QmAnySolidFaceTessDataIterator>();
  CheckPlain<QmAnyIteratorWire, QmAnySolidFaceTessDataIterator>();
  CheckPlain<QmBoundingSphere>();
  CheckPlain<QmFaceTessData>();
  CheckPlain<QmStoredFaceTessData>();
  CheckPlain<QmTessellationSettings>();
  CheckPlain<QmTessellationGridSettings>();
  CheckPlain<QmMarkupTessSettings>();
  CheckPlain<QmMarkupTessGraphicState>();
}

// A fresh graphic state has no points, but it already holds one placement and one colour, so the
// first entry of both lists can be read at once.
TEST(TessellationClasses, MarkupTessellationRecordsDefaults) {
  QmMarkupTessSettings settings;
  EXPECT_EQ(settings.m_oParameters.m_dDivisor, 600.0);
  EXPECT_EQ(settings.m_usMode, 1u);
  QmMarkupTessGraphicState state;
  EXPECT_EQ(state.m_aPoints.GetCount(), 0u);
  // The count is asserted rather than expected, because the next line reads entry 0 and must not
  // run on an empty array.
  ASSERT_EQ(state.m_aPlacements.GetCount(), 1u);
  EXPECT_TRUE(state.m_aPlacements[0].IsIdentity());
  ASSERT_EQ(state.m_aColours.GetCount(), 1u);
  for (uint8_t c : state.m_aColours[0]) EXPECT_EQ(c, 255u);
  for (uint8_t c : state.m_oCurrentColour) EXPECT_EQ(c, 255u);
}

// Scale returns 0 when it has scaled and 1 when it refuses the factor. The sphere is given a
// radius first, so that the refused calls have something they could spoil.
TEST(TessellationClasses, BoundingSphereStartsEmptyAndScalesOnlyByPositiveFactors) {
  QmBoundingSphere s;
  ExpectEmptySphere(s);
  s.m_afCenter[0] = 1.0f;
  s.m_fRadius = 2.0f;
  EXPECT_EQ(s.Scale(0.0f), 1u);
  EXPECT_EQ(s.Scale(-2.0f), 1u);
  // Both refused calls must have left the radius at 2: a factor of 0 would have made it 0, and -2
  // would have made it -4, a negative radius like that of the empty state.
  EXPECT_EQ(s.m_fRadius, 2.0f);
  // The centre is scaled along with the radius: with factor 3, centre 1 becomes 3 and radius 2
  // becomes 6.
  EXPECT_EQ(s.Scale(3.0f), 0u);
  EXPECT_EQ(s.m_afCenter[0], 3.0f);
  EXPECT_EQ(s.m_fRadius, 6.0f);
  s.Reset();
  ExpectEmptySphere(s);
}

// The order of the steps matters here: each reference count checked below includes the objects
// made earlier in the test, which all live until its end.
TEST(TessellationClasses, GraphicParametersDefaultsAndSharedFaceArray) {
  QmGraphicParameters p;
  EXPECT_EQ(p.m_dDivisor, 600.0);
  EXPECT_EQ(p.m_dAngle, 40.0);
  EXPECT_EQ(p.m_dChordHeight, 0.0);
  EXPECT_EQ(p.m_dThirdTolerance, 10.0);
  EXPECT_EQ(p.m_dAbsoluteChordHeight, 0.5);
  EXPECT_EQ(p.m_dMergeDistance, 0.0);
  EXPECT_EQ(p.m_dSecondChordValue, 0.0);
  EXPECT_EQ(p.m_uiFaceSkipStatus, 0u);
  EXPECT_EQ(p.m_uiFlags, 1u);
  // The empty box is inverted, with its minimum at 1 and its maximum at -1, so it cannot be taken
  // for a box of one point at the origin.
  EXPECT_TRUE(p.m_oReferenceBox.IsEmpty());
  EXPECT_EQ(p.m_oReferenceBox.m_min.m_dX, 1.0);
  EXPECT_EQ(p.m_oReferenceBox.m_max.m_dX, -1.0);
  EXPECT_EQ(p.m_pPreviousResult.Get(), nullptr);
  EXPECT_EQ(p.m_pEdgeMap, nullptr);
  // The constructor makes the face array itself, so a default request has an empty array rather
  // than a null one, and is its single holder.
  ASSERT_NE(p.GetFaceTessellations(), nullptr);
  EXPECT_EQ(p.GetFaceTessellations()->GetCount(), 0u);
  EXPECT_EQ(p.GetFaceTessellations()->GetReferenceCount(), 1u);

  // This constructor takes the divisor, the angle and the flags in that order. The other values
  // keep their defaults, as the absolute chord height of 0.5 shows.
  QmGraphicParameters q(300.0, 20.0, 5);
  EXPECT_EQ(q.m_dDivisor, 300.0);
  EXPECT_EQ(q.m_dAngle, 20.0);
  EXPECT_EQ(q.m_uiFlags, 5u);
  EXPECT_EQ(q.m_dAbsoluteChordHeight, 0.5);

  // Copies share the face array; assignment drops the former one.
  QmGraphicParameters copy(p);
  // Equal pointers mean the copy is shallow for this member: faces added through one request are
  // seen through the other.
  EXPECT_EQ(copy.GetFaceTessellations(), p.GetFaceTessellations());
  EXPECT_EQ(p.GetFaceTessellations()->GetReferenceCount(), 2u);
  // Until now q had an array of its own. After the assignment p, copy and q hold the same one,
  // which gives the count of 3, and q's divisor and flags go from 300 and 5 back to 600 and 1.
  q = p;
  EXPECT_EQ(q.m_dDivisor, 600.0);
  EXPECT_EQ(q.m_uiFlags, 1u);
  EXPECT_EQ(p.GetFaceTessellations()->GetReferenceCount(), 3u);
}

TEST(TessellationClasses, TessellationDataDefaults) {
  Qm3DTessData t;
  EXPECT_EQ(t.m_fCreaseAngle, -1.0f);
  ExpectEmptySphere(t.m_oBoundingSphere);
  // A new tessellation has no coordinate array at all, not an empty one, so code that reads this
  // pointer directly must expect null.
  EXPECT_EQ(t.m_pCoordinates, nullptr);
  EXPECT_EQ(t.m_usFlags, 0u);

  QmStoredSTessData s;
  // The state a constructor sets differs by class: 32 for this one and the calculated ones, 1040
  // for the two raw solid ones, and 0 for the plain base and the raw wire one.
  EXPECT_EQ(s.GetState(), 32u);
  EXPECT_EQ(s.m_fCreaseAngle, -1.0f);
  ExpectEmptySphere(s.m_oBoundingSphere);
  EXPECT_EQ(s.m_pCoordinates, nullptr);
  EXPECT_EQ(s.m_pNormals, nullptr);
  EXPECT_EQ(s.m_pTextureCoordinates, nullptr);
  EXPECT_EQ(s.m_pWireIndexes, nullptr);
  EXPECT_EQ(s.m_pTriangulatedIndexes, nullptr);
  QmStoredSRawTessData raw;
  EXPECT_EQ(raw.GetState(), 1040u);
  EXPECT_EQ(raw.m_fCreaseAngle, -1.0f);
  QmStoredSRawTessDataPolyFace rawPoly;
  EXPECT_EQ(rawPoly.GetState(), 1040u);
  EXPECT_EQ(rawPoly.m_usStyle, 0xFFFFu);
  EXPECT_EQ(QmStoredSCalcTessData().GetState(), 32u);
  EXPECT_EQ(QmStoredTessData().GetState(), 0u);
  EXPECT_EQ(QmStoredWRawTessData().GetState(), 0u);
  QmCalcArrayOfSolidFaceTessData calc;
  EXPECT_EQ(calc.GetState(), 32u);
  // The calculated array carries graphic parameters of its own, which start with the same divisor
  // and angle as a request made alone.
  EXPECT_EQ(calc.m_oParameters.m_dDivisor, 600.0);
  EXPECT_EQ(calc.m_oParameters.m_dAngle, 40.0);

  QmAnyTessDataPointer pointer;
  // The index starts at -1 because 0 would already name a first entry.
  EXPECT_EQ(pointer.m_iIndex, -1);
  EXPECT_EQ(pointer.m_pTessData.Get(), nullptr);

  QmArrayOfTessData array;
  EXPECT_EQ(array.GetCount(), 0u);
  EXPECT_EQ(array.GetPoolOfPoints(), nullptr);
  ExpectEmptySphere(array.m_oBoundingSphere);

  QmStripe stripe;
  EXPECT_EQ(stripe.m_ucKind, 3u);
  EXPECT_EQ(stripe.m_iNext, -1);

  QmMesh mesh;
  EXPECT_EQ(mesh.m_usStyle, 0xFFFFu);
  // A use count of 0 means the shared pointer is empty: a new mesh shares nothing yet.
  EXPECT_EQ(mesh.m_pShared.use_count(), 0);

  QmPolyBrepData poly;
  EXPECT_EQ(poly.m_dTolerance, 0.001);
  EXPECT_EQ(poly.m_ucEntityFlags, 0u);
  ExpectEmptySphere(poly.m_oBoundingSphere);
  EXPECT_EQ(poly.m_aFans.GetCount(), 0u);
}

// The first half checks the default values. The second gives the constructor values that differ
// from them, so that an argument stored in the wrong member, or not at all, is noticed.
TEST(TessellationClasses, SolidFaceTessDataDefaultsAndThePoolItHolds) {
  QmSolidFaceTessData face;
  EXPECT_EQ(face.GetPoolOfPoints(), nullptr);
  EXPECT_EQ(face.m_ucSameSense, 1u);
  EXPECT_EQ(face.m_usStyle, 0xFFFFu);
  EXPECT_EQ(face.m_usBackStyle, 0xFFFFu);
  EXPECT_EQ(face.m_ucKind, 2u);
  EXPECT_EQ(face.m_dParam1, -1.0);
  EXPECT_EQ(face.m_dParam2, -1.0);
  ExpectEmptySphere(face.m_sBoundingSphere);

  QmSolidFaceTessDataLClosed closed;
  EXPECT_EQ(closed.m_ucSameSense, 1u);
  EXPECT_EQ(closed.m_usStyle, 0xFFFFu);
  EXPECT_EQ(closed.m_ucKind, 2u);
  EXPECT_EQ(closed.m_ucSeamFlags, 0u);

  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  {
    // The arguments after the pool are the same-sense flag, the style and the back style, here 0,
    // 4 and 5 against defaults of 1, 0xFFFF and 0xFFFF. The kind is not among them and stays 2.
    QmCstPtr<QmSolidFaceTessData> held(new QmSolidFaceTessData(pool.Get(), 0, 4, 5));
    EXPECT_EQ(held->GetPoolOfPoints(), pool.Get());
    // One reference is the test's and one the face's. When the inner scope ends the face goes and
    // must give its reference back, leaving 1.
    EXPECT_EQ(pool->GetReferenceCount(), 2u);
    EXPECT_EQ(held->m_ucSameSense, 0u);
    EXPECT_EQ(held->m_usStyle, 4u);
    EXPECT_EQ(held->m_usBackStyle, 5u);
    EXPECT_EQ(held->m_ucKind, 2u);
  }
  EXPECT_EQ(pool->GetReferenceCount(), 1u);
}

// The test keeps its own references to the pool and to one face, so that it can still read their
// counts after the array is gone.
TEST(TessellationClasses, ArrayOfTessDataReleasesItsFacesAndPool) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmCstPtr<QmTessData> kept(new QmSolidFaceTessData);
  {
    QmCstPtr<QmArrayOfTessData> array(new QmArrayOfTessData);
    array->SetPoolOfPoints(pool.Get());
    // Add returns the index of the new entry, so the first face gets 0 and the second 1.
    EXPECT_EQ(array->Add(kept.Get()), 0u);
    EXPECT_EQ(array->Add(new QmSolidFaceTessData), 1u);  // held only by the array
    EXPECT_EQ(array->GetAt(0), kept.Get());
    EXPECT_EQ(kept->GetReferenceCount(), 2u);
    EXPECT_EQ(pool->GetReferenceCount(), 2u);
    // With two faces held, 0 and 1 are the valid indexes. The index equal to the count is the
    // first bad one, and it throws instead of returning null.
    EXPECT_THROW(array->GetAt(2), QmStrongAssertFailed);
  }
  EXPECT_EQ(kept->GetReferenceCount(), 1u);
  EXPECT_EQ(pool->GetReferenceCount(), 1u);
}

TEST(TessellationClasses, TriangleEntityDefaults) {
  QmPolyFace face;
  ExpectEmptySphere(face.m_oBoundingSphere);
  EXPECT_EQ(face.m_aLoops.GetCount(), 0u);
  EXPECT_EQ(face.m_afNormal[0], 0.0f);
  EXPECT_EQ(face.m_pTriangulation.Get(), nullptr);  // destroying it with a null reference is fine

  QmPolyFaceIndexPair pair;
  // Unset numbers are -1 in these records, as 0 would be a usable first index. The normals start
  // at zero instead.
  EXPECT_EQ(pair.m_iFirst, -1);
  EXPECT_EQ(pair.m_iSecond, -1);
  QmPolyBrepTriangle record;
  for (const QmPolyFaceIndexPair& v : record.m_aVertices) {
    EXPECT_EQ(v.m_iFirst, -1);
    EXPECT_EQ(v.m_iSecond, -1);
  }
  QmPolyBrepTriangleNoNormal triangle;
  EXPECT_EQ(triangle.m_aiPoints[2], -1);
  EXPECT_EQ(triangle.m_afNormal[0], 0.0f);
  QmPolyBrepStyleRange edge;
  EXPECT_EQ(edge.m_iLast, -1);
  EXPECT_EQ(edge.m_usStyle, 0xFFFFu);
}

TEST(TessellationClasses, PolyFaceReleasesItsSource) {
  QmCstPtr<QmTessDataTriangulated> source(new QmTessDataTriangulated);
  {
    QmPolyFace face;
    // Assigning the raw pointer to the counted member takes a reference, and copying the face
    // takes another: source, face and copy make 3.
    face.m_pTriangulation = source.Get();
    QmPolyFace copy(face);
    EXPECT_EQ(source->GetReferenceCount(), 3u);
  }
  EXPECT_EQ(source->GetReferenceCount(), 1u);
}

// Poly B-rep data with a few entities of each kind that the copy must
// carry over.
QmCstPtr<QmPolyBrepData> MakePolyBrepData(QmPoolOfPoints* pool, QmTessDataTriangulated* source) {
  // The values set here differ from the defaults wherever the copy test looks for them, for
  // instance a tolerance of 0.25 against 0.001. A member the copy forgets therefore shows up as
  // its default.
  QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData);
  data->SetPoolOfPoints(pool);
  QmPolyFace face;
  QmPolyFaceIndexPair pair{3, 4};
  face.m_aLoops.Resize(1);
  face.m_aLoops[0].Append(pair);
  face.m_afNormal[1] = 7.0f;
  face.m_pTriangulation = source;
  // Append stores a copy of the face, which holds its own reference to the source. The local face
  // drops its reference on return, so the finished data accounts for one.
  data->m_aPolyFaces.Append(face);
  // A second face left at its defaults makes the copy handle a null triangulation too.
  data->m_aPolyFaces.Append(QmPolyFace());
  QmPolyBrepTriangle record;
  // Just one number of the record is set. Its partner stays -1, and the test checks both in the
  // copy.
  record.m_aVertices[0].m_iFirst = 11;
  data->m_aTriangles.Append(record);
  QmTriangleStripe stripe;
  stripe.m_aIndexes.Append(1);
  stripe.m_aIndexes.Append(2);
  data->m_aStripes.Append(stripe);
  QmTriangleFanNoNormal fan;
  fan.m_aIndexes.Append(9);
  fan.m_aNormals.Append(0.5f);
  data->m_aFansNoNormal.Append(fan);
  QmPolyBrepStyleRange edge;
  edge.m_usStyle = 2;
  data->m_aStyleRanges.Append(edge);
  data->m_dTolerance = 0.25;
  data->m_ucEntityFlags = 3;
  // The sphere is made non-empty on purpose: with an empty one, the test could not tell a sphere
  // left out of the copy from one copied.
  data->m_oBoundingSphere.m_fRadius = 5.0f;
  return data;
}

TEST(TessellationClasses, PolyBrepDataCopyAssignsItsElementArrays) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmCstPtr<QmTessDataTriangulated> source(new QmTessDataTriangulated);
  QmCstPtr<QmPolyBrepData> original = MakePolyBrepData(pool.Get(), source.Get());
  // The count is read here instead of being written as a number, so the checks below measure what
  // the copy adds and later gives back.
  const uint32_t poolCount = pool->GetReferenceCount();
  {
    QmCstPtr<QmPolyBrepData> copy(new QmPolyBrepData(*original));
    // The copy starts a reference count of its own; taking over the original's would keep it from
    // being freed at the right time.
    EXPECT_EQ(copy->GetReferenceCount(), 1u);
    EXPECT_EQ(copy->GetPoolOfPoints(), pool.Get());  // shared
    EXPECT_EQ(pool->GetReferenceCount(), poolCount + 1);
    ExpectEmptySphere(copy->m_oBoundingSphere);  // not copied
    EXPECT_EQ(copy->m_dTolerance, 0.25);
    EXPECT_EQ(copy->m_ucEntityFlags, 3u);
    ASSERT_EQ(copy->m_aPolyFaces.GetCount(), 2u);
    // Storage is sized to the two faces at once, with no spare room as growth by appending might
    // leave.
    EXPECT_EQ(copy->m_aPolyFaces.GetCapacity(), 2u);  // exactly the source's count
    const QmPolyFace& face = copy->m_aPolyFaces[0];
    ASSERT_EQ(face.m_aLoops.GetCount(), 1u);
    ASSERT_EQ(face.m_aLoops[0].GetCount(), 1u);
    EXPECT_EQ(face.m_aLoops[0][0].m_iFirst, 3);
    EXPECT_EQ(face.m_aLoops[0][0].m_iSecond, 4);
    EXPECT_EQ(face.m_afNormal[1], 7.0f);
    EXPECT_EQ(face.m_pTriangulation.Get(), source.Get());
    EXPECT_EQ(source->GetReferenceCount(), 3u);  // test, original, copy
    EXPECT_EQ(copy->m_aTriangles[0].m_aVertices[0].m_iFirst, 11);
    EXPECT_EQ(copy->m_aTriangles[0].m_aVertices[0].m_iSecond, -1);
    ASSERT_EQ(copy->m_aStripes.GetCount(), 1u);
    EXPECT_EQ(copy->m_aStripes[0].m_aIndexes.GetCount(), 2u);
    EXPECT_EQ(copy->m_aStripes[0].m_aIndexes[1], 2);
    EXPECT_EQ(copy->m_aFansNoNormal[0].m_aIndexes[0], 9);
    EXPECT_EQ(copy->m_aFansNoNormal[0].m_aNormals[0], 0.5f);
    EXPECT_EQ(copy->m_aStyleRanges[0].m_usStyle, 2u);
    // The kinds the source does not have stay empty, with no storage.
    EXPECT_EQ(copy->m_aFans.GetCount(), 0u);
    EXPECT_EQ(copy->m_aFans.GetCapacity(), 0u);
    EXPECT_EQ(copy->m_aTrianglesNoNormal.GetCapacity(), 0u);
    // The copy's arrays are its own.
    copy->m_aStripes[0].m_aIndexes[1] = 42;
    // The copy has just had 42 written over its 2. The original must still hold 2, which shows
    // that the index array inside each stripe is copied as well, not just the outer array of
    // stripes.
    EXPECT_EQ(original->m_aStripes[0].m_aIndexes[1], 2);
  }
  EXPECT_EQ(pool->GetReferenceCount(), poolCount);
  // The two left are the test's own reference and the one in the original's first face.
  EXPECT_EQ(source->GetReferenceCount(), 2u);
}

TEST(TessellationClasses, ElementArrayAssignmentFromAnEmptySourceFreesTheTarget) {
  QmObjectArray<QmTriangleFan> target;
  target.Append(QmTriangleFan());
  target.Append(QmTriangleFan());
  QmObjectArray<QmTriangleFan> empty;
  // Assigning an empty array does more than set the count to 0: the storage goes too, so pointers
  // into the target's former elements are no longer valid.
  target = empty;
  EXPECT_EQ(target.GetCount(), 0u);
  EXPECT_EQ(target.GetCapacity(), 0u);
  // A source smaller than the target's storage keeps the storage.
  QmObjectArray<QmTriangleFan> one;
  one.Append(QmTriangleFan());
  QmObjectArray<QmTriangleFan> big;
  for (int i = 0; i < 6; ++i) big.Append(QmTriangleFan());
  // The capacity after six appends depends on how the array grows, so it is read rather than
  // assumed. Going from 6 elements to 1 must leave it unchanged.
  const uint32_t capacity = big.GetCapacity();
  big = one;
  EXPECT_EQ(big.GetCount(), 1u);
  EXPECT_EQ(big.GetCapacity(), capacity);
}

TEST(TessellationClasses, SettingsRecordsDefaults) {
  QmTessellationSettings settings;
  EXPECT_EQ(settings.m_oParameters.m_dDivisor, 600.0);
  EXPECT_EQ(settings.m_usMode, 1u);
  EXPECT_EQ(settings.m_uiOptions, 0u);
  EXPECT_EQ(settings.m_iLevel, 8);

  QmTessellationGridSettings grid;
  EXPECT_EQ(grid.m_usCells, 16u);
  EXPECT_EQ(grid.m_ucFlags, 0u);
  // The three zero parameters are there from the start, in storage for exactly three, so a fourth
  // would need the array to grow.
  ASSERT_EQ(grid.m_aParameters.GetCount(), 3u);
  EXPECT_EQ(grid.m_aParameters.GetCapacity(), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(grid.m_aParameters[i], 0.0f);
  EXPECT_EQ(grid.m_uiIterations, 50u);
  // The divisor and angle repeat the 600 and 40 of the graphic parameters, but as floats held in
  // this record itself.
  EXPECT_EQ(grid.m_fDivisor, 600.0f);
  EXPECT_EQ(grid.m_fAngle, 40.0f);

  QmProductTessellation job;
  // The job contains its settings record, so its level is the same default of 8 as checked above.
  EXPECT_EQ(job.m_oSettings.m_iLevel, 8);
  EXPECT_EQ(job.m_aEntities.m_uiCount, 0u);

  QmFaceTessData face;
  EXPECT_EQ(face.m_usStyle, 0xFFFFu);
  EXPECT_EQ(face.m_ucFailed, 0u);
  QmTessDataIterator iterator;
  EXPECT_EQ(iterator.m_aIndexes.GetCount(), 0u);
}

// There are no expectations here: without a leak checker this test passes even if a destructor
// forgets a block.
TEST(TessellationClasses, WorkingStorageIsFreedWithItsOwner) {
  QmCstPtr<QmTessAlloc> alloc(new QmTessAlloc);
  // The blocks are handed to the object by plain pointer and the test does not free them. From
  // here on they belong to the object, whose destructor releases them, so freeing them here as
  // well would free them twice.
  alloc->m_pPointBlock = QmKGeomAllocate(64);
  alloc->m_pWorkBlock = QmKGeomAllocate(8);
  alloc->m_aParameters.Append(1.0);
  alloc->m_aSplitStatus.Append(kSplitStatusNone);
  QmCstPtr<QmStripe> stripe(new QmStripe);
  stripe->m_pBlock1 = QmKGeomAllocate(16);
  stripe->m_aIndexes.Append(3);
  // Under the leak checker: every block goes with its owner.
}

}  // namespace
