// Coordinate operations of stored solid tessellations: placements and
// scaling, frame boxes and texture axes, normals of fans and strips, merging
// coincident points with the index remap, and removing a face.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmTessFrameBox.h"
#include "tessellation/anytessdata/QmPrimitiveTessParameters.h"
#include "tessellation/anytessdata/QmPrimitiveTessellation.h"
#include "qmkgeom/QmgBox.h"

namespace {

// Copies the array into a std::vector so that EXPECT_EQ compares length and elements at once and
// prints both on failure.
template <class T>
std::vector<T> Values(const QmTArray<T>& a) {
  return std::vector<T>(a.GetData(), a.GetData() + a.GetCount());
}

// Takes a flat list of floats, three per point, and leaves normals, indexes and faces empty. An
// index into these arrays is the offset of a point's first float, so the second point is 3 and the
// third is 6.
QmCstPtr<QmStoredSCalcTessData> WithPoints(std::initializer_list<float> points) {
  QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
  for (float v : points) t->GetCoordinatesForWrite().Append(v);
  return t;
}

TEST(QmStoredSTessDataCoordinates, PlacementsAndScalesMovePointsAndNormals) {
  QmCstPtr<QmStoredSCalcTessData> t = WithPoints({1, 1, 1});
  for (float v : {0.f, 0.f, 1.f}) t->GetNormalsForWrite().Append(v);
  const double scale[3] = {2, 3, 4};
  // The three factors act on the coordinates, (1, 1, 1) becoming (2, 3, 4), while the unit normal
  // must come out unchanged.
  ASSERT_EQ(t->ScaleCoordinates(scale), 0);
  EXPECT_EQ(Values(t->m_pCoordinates->m_aValues), (std::vector<float>{2, 3, 4}));
  EXPECT_EQ(Values(t->m_pNormals->m_aValues), (std::vector<float>{0, 0, 1}));

  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d{10.0, 0.0, 0.0};
  // The factor is applied before the origin is added: x is 2 * 2 + 10 = 14, not (2 + 10) * 2 = 24.
  // Normals take the factor but not the origin, so z goes from 1 to 2 and the normal is no longer
  // of unit length.
  ASSERT_EQ(t->TransformScaled(placement, 2.0), 0);
  EXPECT_EQ(Values(t->m_pCoordinates->m_aValues), (std::vector<float>{14, 6, 8}));
  EXPECT_EQ(Values(t->m_pNormals->m_aValues), (std::vector<float>{0, 0, 2}));

  QmTessFrameBox box;
  QmCstPtr<QmStoredSCalcTessData> two = WithPoints({1, 2, 3, -1, 5, 0});
  // The default box is widened by both points, (1, 2, 3) and (-1, 5, 0). Exact comparison works
  // because small integers are represented exactly in float and double.
  EXPECT_EQ(two->ExtendBoxInFrame(box), 0);
  EXPECT_EQ(box.m_adIntervals[0][0], -1.0);
  EXPECT_EQ(box.m_adIntervals[0][1], 1.0);
  EXPECT_EQ(box.m_adIntervals[1][0], 2.0);
  EXPECT_EQ(box.m_adIntervals[1][1], 5.0);
  EXPECT_EQ(box.m_adIntervals[2][0], 0.0);
  EXPECT_EQ(box.m_adIntervals[2][1], 3.0);
}

TEST(QmStoredSTessDataCoordinates, TextureAxesFollowTheLongestExtents) {
  struct Case {
    double ex, ey, ez;
    bool chosen;
    uint32_t first, second;
  };
  // The longest extent gives the first axis and the next longest the second, so 4, 1, 2 gives axes
  // 0 and 2. In 2, 2, 1 the tie goes to x first. When y and z tie for longest, as in 1, 3, 3,
  // nothing is chosen and both outputs become 0xFFFFFFFF.
  const Case cases[] = {{4, 1, 2, true, 0, 2}, {2, 2, 1, true, 0, 1}, {1, 3, 2, true, 1, 2},
                        {1, 2, 3, true, 2, 1}, {1, 3, 3, false, 0xFFFFFFFFu, 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ex << " " << c.ey << " " << c.ez);
    QmTessFrameBox box;
    const double e[3] = {c.ex, c.ey, c.ez};
    // With the lower ends at 0, the upper ends are the extents themselves.
    for (int k = 0; k < 3; ++k) box.m_adIntervals[k][0] = 0.0, box.m_adIntervals[k][1] = e[k];
    uint32_t first = 0, second = 0;
    EXPECT_EQ(QmStoredSTessData::ChooseTextureAxes(box, &first, &second), c.chosen);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
  // Planar coordinates of a flat square over x and y.
  QmCstPtr<QmStoredSCalcTessData> t = WithPoints({0, 0, 0, 2, 0, 0, 2, 1, 0});
  EXPECT_EQ(t->ComputeTextureCoordinates(2), -1);
  // The extents are 2, 1 and 0, so x and y are used, each divided by its own extent: the point (2,
  // 1, 0) gives 2 / 2 and 1 / 1, that is (1, 1).
  ASSERT_EQ(t->ComputeTextureCoordinates(1), 0);
  EXPECT_EQ(Values(t->m_pTextureCoordinates->m_aValues), (std::vector<float>{0, 0, 1, 0, 1, 1}));
  // Now that texture coordinates exist, the same call is refused.
  EXPECT_EQ(t->ComputeTextureCoordinates(1), -1);
}

TEST(QmStoredSTessDataCoordinates, FanAndStripNormalIndexes) {
  // A square in the z = 0 plane, counter-clockwise: every triangle has +z.
  QmCstPtr<QmStoredSCalcTessData> t = WithPoints({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
  QmTArray<uint32_t> fan, normals;
  for (uint32_t p : {0u, 3u, 6u, 9u}) fan.Append(p);
  // The fan splits into (0, 3, 6) and (0, 6, 9). A rim point takes the normal of the triangle that
  // starts at it, and the last point repeats the last triangle's normal, hence 0, 3, 3 after the
  // centre's 6.
  ASSERT_TRUE(t->ComputeFanNormalIndexes(fan, normals));
  // Triangles 1 and 2 at 0 and 3, the centre's average at 6.
  EXPECT_EQ(Values(normals), (std::vector<uint32_t>{6, 0, 3, 3}));
  EXPECT_EQ(Values(t->m_pNormals->m_aValues), (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}));

  QmTArray<uint32_t> strip, stripNormals;
  // Swapping the last two points turns the outline into a zigzag: the strip's triangles are (0, 3,
  // 9) and (3, 9, 6), and the second one runs clockwise as listed.
  for (uint32_t p : {0u, 3u, 9u, 6u}) strip.Append(p);
  ASSERT_TRUE(t->ComputeStripNormalIndexes(strip, stripNormals));
  // The fan left nine floats of normals, so the strip's two triangle normals are appended at 9 and
  // 12. Element 14 below is the z of the second.
  EXPECT_EQ(Values(stripNormals), (std::vector<uint32_t>{9, 12, 9, 9}));
  // The odd triangle is reversed, so both face +z.
  EXPECT_EQ(t->m_pNormals->m_aValues[14], 1.0f);

  // A degenerate triangle reuses normal 0, or adds the zero vector first.
  QmCstPtr<QmStoredSCalcTessData> flat = WithPoints({1, 1, 1});
  // Starting from 5 shows that the call really writes the index.
  uint32_t index = 5;
  EXPECT_TRUE(flat->AddTriangleNormal(0, 0, 0, &index));
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(flat->GetNumberOfNormals(), 3u);
  // The zero vector from the first call is now normal 0, so the array must stay at three floats.
  EXPECT_TRUE(flat->AddTriangleNormal(0, 0, 0, &index));
  EXPECT_EQ(flat->GetNumberOfNormals(), 3u);
}

// Two triangles of one face over four distinct points given twice each.
QmCstPtr<QmStoredSCalcTessData> DuplicatedSquare() {
  // Six points are stored: offset 9 repeats offset 0 and offset 12 repeats offset 6, while 3 and
  // 15 occur once. Each triangle also has its own copy of the same +z normal, at 0 and 3.
  QmCstPtr<QmStoredSCalcTessData> t =
      WithPoints({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0});
  for (float v : {0.f, 0.f, 1.f, 0.f, 0.f, 1.f}) t->GetNormalsForWrite().Append(v);
  // Entries are pairs of normal and point, so one triangle takes six of them and the face's two
  // triangles take twelve.
  for (uint32_t i : {0u, 0u, 0u, 3u, 0u, 6u, 3u, 9u, 3u, 12u, 3u, 15u}) t->GetTriangulatedIndicesForWrite().Append(i);
  // The wire runs round the square and closes on 9, the duplicate of its starting point. After a
  // merge its first and last entries must therefore be equal.
  for (uint32_t w : {0u, 3u, 12u, 15u, 9u}) t->GetWireIndicesForWrite().Append(w);
  QmStoredFaceTessData& face = *t->SetNumberOfFaces(1);
  face.m_usUsedEntities = 0x2;
  face.m_aTriangulatedSizes.Append(2);
  face.m_aWireSizes.Append(0x8005);
  return t;
}

TEST(QmStoredSTessDataCoordinates, MergingCoincidentPointsRemapsWiresAndFaces) {
  QmCstPtr<QmStoredSCalcTessData> t = DuplicatedSquare();
  // Kept points move up in order of first use: 0, 3 and 6 stay, 9 becomes 0, 12 becomes 6 and 15
  // becomes 9. That leaves four points, or 12 floats, and normal 3 folds into normal 0.
  ASSERT_EQ(t->MergeCoincidentPoints(1e-4f, false), 0);
  EXPECT_EQ(t->GetNumberOfCoordinates(), 12u);
  EXPECT_EQ(t->GetNumberOfNormals(), 3u);
  EXPECT_EQ(Values(t->m_pTriangulatedIndexes->m_aValues),
            (std::vector<uint32_t>{0, 0, 0, 3, 0, 6, 0, 0, 0, 6, 0, 9}));
  EXPECT_EQ(Values(t->m_pWireIndexes->m_aValues), (std::vector<uint32_t>{0, 3, 6, 9, 0}));

  // Without normals only the recalculation is asked for.
  QmCstPtr<QmStoredSCalcTessData> bare = WithPoints({0, 0, 0, 0, 0, 0});
  // The call still returns 0 but merges nothing: both identical points remain, and the request
  // shows up as state bit 0x1000.
  ASSERT_EQ(bare->MergeCoincidentPoints(1e-4f, false), 0);
  EXPECT_EQ(bare->GetNumberOfCoordinates(), 6u);
  EXPECT_TRUE(bare->MustRecalculateNormals());
  EXPECT_EQ(bare->GetState() & 0x1000u, 0x1000u);

  // A map too short for an index stops the remap.
  QmCstPtr<QmStoredSCalcTessData> other = DuplicatedSquare();
  // One entry per map covers only point 0 and normal 0, while the square's indexes go up to point
  // 15 and normal 3.
  QmTArray<int32_t> shortMap, normalMap;
  shortMap.Append(0);
  normalMap.Append(0);
  EXPECT_THROW(other->RemapIndexes(shortMap, normalMap), QmStrongAssertFailed);
}

TEST(QmStoredSTessDataCoordinates, RemovingAFaceClosesItsRanges) {
  QmCstPtr<QmStoredSCalcTessData> t = WithPoints({0, 0, 0, 1, 0, 0, 0, 1, 0});
  // The values carry their face number, in hundreds for triangles and in tens for wires, so the
  // surviving ones show which range was cut out.
  for (uint32_t f = 0; f < 3; ++f) {
    for (uint32_t i = 0; i < 12; ++i) t->GetTriangulatedIndicesForWrite().Append(100 * f + i);
    for (uint32_t i = 0; i < 2; ++i) t->GetWireIndicesForWrite().Append(10 * f + i);
  }
  QmStoredFaceTessData* faces = t->SetNumberOfFaces(3);
  for (uint32_t f = 0; f < 3; ++f) {
    faces[f].m_usUsedEntities = 0x2;
    faces[f].m_aTriangulatedSizes.Append(2);
    faces[f].m_uiTriangulatedStart = 12 * f;
    faces[f].m_aWireSizes.Append(0x8002);
    faces[f].m_uiWireStart = 2 * f;
    faces[f].m_aStyles.Append(static_cast<uint16_t>(f));
  }
  // Entries 12 to 23 and wires 2 and 3 disappear. The last face moves to position 1 and its starts
  // drop by the removed lengths, from 24 to 12 and from 4 to 2; its style 2 proves that the whole
  // record moved.
  ASSERT_EQ(t->RemoveFace(1), 0);
  ASSERT_EQ(t->GetNumberOfFaces(), 2u);
  EXPECT_EQ(t->GetNumberOfTriangulatedIndexes(), 24u);
  EXPECT_EQ(t->m_pTriangulatedIndexes->m_aValues[12], 200u);
  EXPECT_EQ(Values(t->m_pWireIndexes->m_aValues), (std::vector<uint32_t>{0, 1, 20, 21}));
  EXPECT_EQ(t->GetFace(1)->m_uiTriangulatedStart, 12u);
  EXPECT_EQ(t->GetFace(1)->m_uiWireStart, 2u);
  EXPECT_EQ(t->GetFace(1)->m_aStyles[0], 2u);
  // Two faces are left, so index 2 is just past the end.
  EXPECT_EQ(t->RemoveFace(2), -1);
  EXPECT_EQ(t->RemoveFace(0), 0);
  EXPECT_EQ(t->RemoveFace(0), 0);
  EXPECT_EQ(t->GetNumberOfFaces(), 0u);
  EXPECT_EQ(t->RemoveFace(0), -1);
}

}  // namespace

namespace {

TEST(QmStoredSTessDataCoordinates, BoxesAndSpheresOfTheFaces) {
  QmCstPtr<QmStoredSCalcTessData> box(new QmStoredSCalcTessData);
  ASSERT_TRUE(CreateBoxTessellation(*box, 1, 2, 3, QmPrimitiveTessParameters()));
  double whole[6];
  QmTArray<QmgBox> faces;
  // The sizes 1, 2, 3 are half extents about the origin. The box array holds the three minima and
  // then the three maxima, so element 0 is -1 and element 5 is 3.
  ASSERT_EQ(box->ComputeFaceBoundingBoxes(whole, faces, nullptr), 0);
  EXPECT_EQ(faces.GetCount(), 6u);
  EXPECT_EQ(whole[0], -1.0);
  EXPECT_EQ(whole[5], 3.0);
  // The -z side is flat at z = -3.
  EXPECT_EQ(faces[0].m_min.m_dZ, -3.0);
  EXPECT_EQ(faces[0].m_max.m_dZ, -3.0);
  // Minimum x lies above maximum x, so this box encloses nothing. The radius must still come out
  // as half the diagonal, the square root of 14.
  double unset[6] = {1, 0, 0, -1, 0, 0};
  ASSERT_EQ(box->ComputeBoundingSphere(unset, false), 0);
  EXPECT_NEAR(box->m_oBoundingSphere.m_fRadius, std::sqrt(1.0 + 4.0 + 9.0), 1e-5);
  EXPECT_FALSE(box->GetFace(0)->m_oBoundingSphere.IsEmpty());
  // A face without entities has no box and is left out.
  box->GetFace(2)->m_usUsedEntities = 0;
  // The array still holds the six boxes of the first call; a count of 5 shows that it is refilled,
  // not appended to.
  ASSERT_EQ(box->ComputeFaceBoundingBoxes(whole, faces, nullptr), 0);
  EXPECT_EQ(faces.GetCount(), 5u);
  QmCstPtr<QmStoredSCalcTessData> empty(new QmStoredSCalcTessData);
  double none[6] = {1, 0, 0, -1, 0, 0};
  EXPECT_EQ(empty->ComputeBoundingSphere(none, true), -1);  // no points bound nothing
  EXPECT_TRUE(empty->m_oBoundingSphere.IsEmpty());
}

}  // namespace
