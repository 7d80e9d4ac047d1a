// The PRC tessellation root: the counted coordinate holder shared between
// tessellations, its accessors, the bounding box and the copies.
#include "tessellation/QmBaseTessData.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "transformation/QmMatrix.h"

namespace {

// Exercises the tessellation base and its 3D and wire kinds through the coordinate array kept in a
// counted holder. Fill appends floats through the write accessor, which also works on an object
// without coordinates, and the tests read them back as a bounding box, as points or through a
// second owner. Tessellations live in counted pointers, while the holder is watched through a raw
// pointer that adds no owner, so the owner counts are those of the tessellations alone.
// Coordinates are flat floats, three to a point.
void Fill(QmBaseTessData& t, const std::vector<float>& values) {
  QmTArray<float>& c = t.GetCoordinatesForWrite();
  for (float v : values) c.Append(v);
}

TEST(QmBaseTessData, BoundingBoxOfThePoints) {
  struct Case {
    const char* name;
    bool fill;
    std::vector<float> values;
    uint32_t status;
    double box[6];
  };
  // An object that was not filled answers 0xFFFFFFFF and one with too short an array answers 0,
  // yet both give the same inverted box, x from 1 down to -1. Only whole triples count: in {2, 3,
  // 4, 100} the 100 starts a point that has no y or z.
  const Case cases[] = {
      {"never filled", false, {}, 0xFFFFFFFFu, {1, 0, 0, -1, 0, 0}},
      {"fewer than three floats", true, {5, 6}, 0, {1, 0, 0, -1, 0, 0}},
      {"one point", true, {2, 3, 4}, 0, {2, 3, 4, 2, 3, 4}},
      {"trailing partial point ignored", true, {2, 3, 4, 100}, 0, {2, 3, 4, 2, 3, 4}},
      {"points", true, {1, 5, -2, -3, 0, 4, 2, 2, 2}, 0, {-3, 0, -2, 2, 5, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBaseTessData> t(new QmBaseTessData);
    if (c.fill) Fill(*t, c.values);
    // No expected box holds a 9, so an element the call leaves unwritten shows up.
    double box[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(t->ComputeBoundingBox(box, nullptr), c.status);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(box[i], c.box[i]) << i;
    // The write accessor is used only after the box is taken; calling it earlier could give the
    // unfilled object an array and blur that case.
    EXPECT_EQ(t->GetCoordinatesForWrite().GetCount(), static_cast<uint32_t>(c.values.size()));
  }
  // Through a matrix: a translation by (10, 20, 30) and a doubled x axis.
  QmCstPtr<QmBaseTessData> t(new QmBaseTessData);
  Fill(*t, {1, 1, 1, -1, 2, 0});
  QmMatrix m;
  // The doubling applies before the shift: (1, 1, 1) and (-1, 2, 0) go to (12, 21, 31) and (8, 22,
  // 30), so x runs from 8 to 12. Scaling the shift too would give 18 to 22.
  m.ScaleAxes(2.0, 1.0, 1.0);
  m.SetTranslation(10, 20, 30);
  double box[6];
  EXPECT_EQ(t->ComputeBoundingBox(box, &m), 0u);
  const double expected[6] = {8, 21, 30, 12, 22, 31};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(box[i], expected[i]) << i;
}

TEST(QmBaseTessData, SharedCoordinatesAreWrittenInPlaceAndClonesArePrivate) {
  QmCstPtr<Qm3DTessData> a(new Qm3DTessData);
  Fill(*a, {1, 2, 3, 4, 5, 6});
  QmSharedFloatArray* holder = a->GetCoordinatesHolder();
  ASSERT_NE(holder, nullptr);
  QmCstPtr<Qm3DWireTessData> b(new Qm3DWireTessData);
  b->ShareCoordinates(holder);
  EXPECT_EQ(holder->GetOwnerCount(), 2u);
  // The write accessor never copies a shared array.
  QmTArray<float>& written = b->GetCoordinatesForWrite();
  EXPECT_EQ(&written, &a->GetCoordinatesForWrite());
  written[4] = 50.0f;
  QmgVector3d p;
  // The 3 is a float offset, not a point number: the second point starts there, so its y is
  // element 4, just written through b.
  EXPECT_EQ(a->GetPoint(p, 3).m_dY, 50.0);
  EXPECT_EQ(holder->GetOwnerCount(), 2u);
  // Sharing the same holder again changes nothing.
  b->ShareCoordinates(holder);
  EXPECT_EQ(holder->GetOwnerCount(), 2u);

  // Clones get private copies of coordinates, normals and texture coordinates.
  a->GetNormalsForWrite().Append(0.0f);
  a->GetTextureCoordinatesForWrite().Append(0.5f);
  QmCstPtr<QmBaseTessData> copy(a->Clone());
  ASSERT_NE(copy.Get(), nullptr);
  EXPECT_EQ(copy->GetReferenceCount(), 1u);
  ASSERT_NE(copy->GetCoordinatesHolder(), nullptr);
  EXPECT_NE(copy->GetCoordinatesHolder(), holder);
  EXPECT_EQ(copy->GetCoordinatesHolder()->GetOwnerCount(), 1u);
  auto* copy3d = static_cast<Qm3DTessData*>(copy.Get());
  EXPECT_NE(copy3d->GetNormalsHolder(), a->GetNormalsHolder());
  EXPECT_NE(copy3d->GetTextureCoordinatesHolder(), a->GetTextureCoordinatesHolder());
  EXPECT_EQ(copy3d->GetNumberOfNormalCoordinates(), 1u);
  EXPECT_EQ(copy3d->GetNumberOfTextureCoordinates(), 1u);
  copy->GetCoordinatesForWrite()[0] = -7.0f;
  EXPECT_EQ(a->GetCoordinatesForWrite()[0], 1.0f);
  QmCstPtr<QmBaseTessData> wireCopy(b->Clone());
  ASSERT_NE(wireCopy.Get(), nullptr);
  EXPECT_NE(wireCopy->GetCoordinatesHolder(), holder);
  EXPECT_EQ(wireCopy->GetCoordinatesForWrite()[4], 50.0f);

  // Releasing one owner keeps the array for the other.
  a = nullptr;
  // b is now the sole owner and keeps the raw holder pointer valid. That ends once
  // SetCoordinatesCopy replaces b's holder, so holder is not used after it.
  EXPECT_EQ(holder->GetOwnerCount(), 1u);
  EXPECT_EQ(b->GetCoordinatesForWrite()[4], 50.0f);
  // A copy of an array replaces the holder; the base makes no clone.
  QmTArray<float> values;
  for (float f : {7.0f, 8.0f, 9.0f}) values.Append(f);
  b->SetCoordinatesCopy(values);
  EXPECT_NE(b->GetCoordinatesHolder(), nullptr);
  EXPECT_EQ(b->GetNumberOfCoordinates(), 3u);
  QmCstPtr<QmBaseTessData> base(new QmBaseTessData);
  EXPECT_EQ(base->Clone(), nullptr);
}

TEST(QmBaseTessData, ReserveShrinkAndClear) {
  QmCstPtr<QmBaseTessData> t(new QmBaseTessData);
  Fill(*t, {1, 2, 3, 4, 5, 6, 7});
  t->ReserveCoordinates(20);
  EXPECT_EQ(t->GetCoordinatesForWrite().GetCapacity(), 20u);
  EXPECT_EQ(t->GetNumberOfCoordinates(), 7u);
  // Reserving below the current count cuts the array: of seven floats the first four stay. The
  // call is therefore more than a capacity hint.
  t->ReserveCoordinates(4);
  EXPECT_EQ(t->GetNumberOfCoordinates(), 4u);
  EXPECT_EQ(t->GetCoordinatesForWrite()[3], 4.0f);
  t->ReserveCoordinates(10);
  t->ShrinkCoordinates();
  EXPECT_EQ(t->GetCoordinatesForWrite().GetCapacity(), 4u);
  t->ReserveCoordinates(0);
  EXPECT_EQ(t->GetNumberOfCoordinates(), 0u);
  EXPECT_EQ(t->GetCoordinatesForWrite().GetData(), nullptr);
  Fill(*t, {1, 2, 3});
  t->Clear();
  EXPECT_EQ(t->GetCoordinatesHolder(), nullptr);
  EXPECT_EQ(t->GetNumberOfCoordinates(), 0u);
}

TEST(QmBaseTessData, PointReadsCheckTheirIndexes) {
  QmTArray<float> values;
  for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) values.Append(f);
  QmgVector3d p;
  EXPECT_EQ(ReadPoint3dFromFloats(p, values, 0).m_dZ, 3.0);
  EXPECT_EQ(ReadPoint3dFromFloats(p, values, 2).m_dX, 3.0);
  // With five floats the last start that fits is 2. Offset 3 would need element 5, and 0xFFFFFFFE
  // plus 2 wraps to 0 in 32 bits, so a check on the sum alone would let it through.
  for (uint32_t index : {3u, 5u, 0xFFFFFFFEu}) EXPECT_THROW(ReadPoint3dFromFloats(p, values, index), QmStrongAssertFailed) << index;
}

TEST(QmBaseTessData, KindsWithoutFacesAnswerEmpty) {
  QmCstPtr<QmBaseTessData> kinds[] = {QmCstPtr<QmBaseTessData>(new QmBaseTessData),
                                      QmCstPtr<QmBaseTessData>(new Qm3DWireTessData),
                                      QmCstPtr<QmBaseTessData>(new Qm3DTessData)};
  for (const auto& t : kinds) {
    // Starting at 7 proves that the call writes the 0 itself.
    uint32_t count = 7;
    EXPECT_EQ(t->GetFaceTessDataArray(count), nullptr) << t->GetClassName();
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(t->GetNumberOfFaceTessData(), 0u);
    EXPECT_EQ(t->GetNumberOfTriangles(), 0u);
    EXPECT_EQ(t->GetFaceTessData(0), nullptr);
  }
}

}  // namespace
