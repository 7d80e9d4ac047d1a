// The CAD-to-PRC entity map's registration by source entity, its face
// references and lookups by identifier text, and the geometric helpers
// that sit with it.
#include <gtest/gtest.h>

#include <string>

#include "core/QmGraphics.h"
#include "core/QmModellerAttributeFunctions.h"
#include "representation/CadMapGeometry.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmMapCadPrcEntities.h"
#include "representation/QmReferenceOnTopoItem.h"

namespace {

// These are entity type numbers, not map kinds. AddEntity and FindTopoItems take a type and choose
// the kind from it, while EqualRange is given the kind itself.
constexpr uint32_t kFace = 1000009;
constexpr uint32_t kEdge = 1000006;

// Both identifiers are written even when they are 0, so Source(0, 0) has graphics but still counts
// as an entity without identifier.
QmCstPtr<QmStep> Source(uint32_t cadIdentifier, uint32_t persistent) {
  QmCstPtr<QmStep> source(new QmCoordinateSystem);
  source->GetOrCreateGraphics()->m_uiCADIdentifier = cadIdentifier;
  source->GetOrCreateGraphics()->m_uiCADPersistentIdentifier = persistent;
  return source;
}

// Only the index path is filled in. The new reference is handed straight to the counted pointer
// that is returned.
QmCstPtr<QmStep> ReferenceWithPath(std::initializer_list<uint32_t> path) {
  auto* reference = new QmReferenceOnTopoItem;
  for (uint32_t i : path) reference->m_aIndexes.Append(i);
  return QmCstPtr<QmStep>(reference);
}

QmTArray<uint32_t> Path(std::initializer_list<uint32_t> path) {
  QmTArray<uint32_t> out;
  for (uint32_t i : path) out.Append(i);
  return out;
}

TEST(QmMapCadPrcEntitiesLookup, RegistrationBySourceEntity) {
  QmMapCadPrcEntities map;
  QmCstPtr<QmStep> source = Source(12, 0);
  // The result is 1 for a new entry, 0 for a repeat and -1 for a refusal. Each call passes a
  // freshly made reference, so the repeat is known by its source and path and not by the
  // reference's address.
  EXPECT_EQ(map.AddEntity(ReferenceWithPath({0, 1, 2}), source.Get(), kEdge, Path({0, 1, 2})), 1);
  EXPECT_EQ(map.AddEntity(ReferenceWithPath({0, 1, 2}), source.Get(), kEdge, Path({0, 1, 2})), 0);
  EXPECT_EQ(map.AddEntity(ReferenceWithPath({0, 1, 3}), source.Get(), kEdge, Path({0, 1, 3})), 1);
  EXPECT_EQ(map.GetCount(), 2u);
  // No kind for the type, no identifier on the source.
  EXPECT_EQ(map.AddEntity(ReferenceWithPath({}), source.Get(), 1000041, Path({})), -1);
  EXPECT_EQ(map.AddEntity(ReferenceWithPath({}), Source(0, 0).Get(), kEdge, Path({})), -1);
  EXPECT_EQ(map.GetCount(), 2u);

  // "12" and "12" with its terminating zero byte are one key.
  auto range = map.EqualRange(kQmMapKindEdge, std::string("12\0", 3));
  // The explicit length 3 above keeps the zero byte in the string; a plain literal would end
  // before it and test nothing.
  EXPECT_EQ(std::distance(range.first, range.second), 2);
  range = map.EqualRange(kQmMapKindEdge, "12");
  EXPECT_EQ(std::distance(range.first, range.second), 2);
  // The kind is part of the key, so the two edges under "12" do not show up as faces.
  EXPECT_EQ(std::distance(map.EqualRange(kQmMapKindFace, "12").first, map.EqualRange(kQmMapKindFace, "12").second), 0);

  // The persistent identifier wins, then the kind-202 bytes.
  EXPECT_EQ(map.AddEntity(ReferenceWithPath({4}), Source(12, 99).Get(), kFace, Path({4})), 1);
  QmCstPtr<QmStep> named = Source(7, 0);
  // This source also has the CAD identifier 7, but the bytes take its place as key, which is why
  // the search for 7 below adds nothing.
  AddPersistentIdData(named.Get(), "ab\0", 3);
  EXPECT_EQ(map.AddEntity(ReferenceWithPath({5}), named.Get(), kFace, Path({5})), 1);
  QmCountedPtrArray<QmReferenceOnTopoItem> found;
  // Both searches append to the same array: one face from 99 and one from "ab" make the count of
  // 2.
  EXPECT_TRUE(map.FindFacesByNumber(99, found));
  EXPECT_TRUE(map.FindFaces("ab", found));
  EXPECT_EQ(found.GetCount(), 2u);
  EXPECT_TRUE(map.FindFacesByNumber(7, found));  // nothing appended, but found is not empty
  EXPECT_EQ(found.GetCount(), 2u);
  QmCountedPtrArray<QmReferenceOnTopoItem> none;
  // The face made from Source(12, 99) is filed under 99 alone, and the entries under "12" are
  // edges, so the fresh array stays empty and the result is false.
  EXPECT_FALSE(map.FindFacesByNumber(12, none));
  EXPECT_FALSE(map.FindTopoItems("12", 1000041, none));  // a type without kind
  EXPECT_TRUE(map.FindTopoItemsByNumber(12, kEdge, none));
  ASSERT_EQ(none.GetCount(), 2u);
  // Entries of one key come back in the order they were added, so the second has the path {0, 1,
  // 3}.
  EXPECT_EQ(none.GetAt(1)->m_aIndexes[2], 3u);
  // The lookup gives a reference of its own, not the object that the map holds.
  EXPECT_NE(static_cast<const QmStep*>(none.GetAt(0)), map.EqualRange(kQmMapKindEdge, "12").first->second.Get());
}

TEST(QmMapCadPrcEntitiesLookup, FaceReferencesAndDuplicates) {
  for (bool allow : {false, true}) {
    QmMapCadPrcEntities map;
    map.SetAllowDuplicates(allow);
    EXPECT_EQ(map.AddFaceReference(nullptr, nullptr, nullptr, 0, 0, 0), -1);
    // The arguments are the CAD identifier 5, the persistent identifier 0 and the face index i.
    // The results are 1, 0, 0 without duplicates and 1, 1, 1 with them, so a different index alone
    // does not make a new entry.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(map.AddFaceReference(nullptr, nullptr, nullptr, 5, 0, i), i == 0 || allow ? 1 : 0);
    const auto range = map.EqualRange(kQmMapKindFace, "5");
    uint32_t expected = 0;
    // Entries that share kind and text are told apart by an occurrence number that counts up from
    // 0.
    for (auto it = range.first; it != range.second; ++it) EXPECT_EQ(it->first.m_uiOccurrence, expected++);
    EXPECT_EQ(expected, allow ? 3u : 1u);
    QmCountedPtrArray<QmReferenceOnTopoItem> faces;
    EXPECT_TRUE(map.FindFaces("5", faces));
    EXPECT_EQ(faces.GetCount(), allow ? 3u : 1u);
    EXPECT_EQ(faces.GetAt(0)->m_uiKind, kFace);
    // Index 0 shows that the first reference entered is the one kept when the later ones are
    // refused.
    EXPECT_EQ(faces.GetAt(0)->m_aIndexes[0], 0u);
  }
  // The persistent identifier is preferred and kept in its own field.
  QmMapCadPrcEntities map;
  EXPECT_EQ(map.AddFaceReference(nullptr, nullptr, nullptr, 5, 8, 2), 1);
  const auto* reference = dynamic_cast<const QmReferenceOnTopoItem*>(map.EqualRange(kQmMapKindFace, "8").first->second.Get());
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(reference->m_uiCADPersistentIdentifier, 8u);
  EXPECT_EQ(reference->m_uiCADIdentifier, 0u);
}

TEST(QmMapCadPrcEntitiesLookup, SingleEntityLookups) {
  QmMapCadPrcEntities map;
  QmCstPtr<QmStep> entity = Source(1, 0), markup = Source(2, 0);
  // The null entry goes in first on purpose: the lookup has to pass over it and go on to the next
  // entry of the key.
  map.Insert(kQmMapKindEntity, "e", nullptr);
  map.Insert(kQmMapKindEntity, "e", entity.Get());
  map.Insert(kQmMapKindMarkup, "m", markup.Get());
  QmCstPtr<QmStep> out;
  EXPECT_TRUE(map.FindEntity(std::string("e\0", 2), out));
  EXPECT_EQ(out.Get(), entity.Get());  // the first non-null one
  EXPECT_FALSE(map.FindEntity("m", out));
  EXPECT_TRUE(map.FindMarkup("m", out));
  EXPECT_EQ(out.Get(), markup.Get());
  EXPECT_FALSE(map.FindMarkup("e", out));
  EXPECT_EQ(UnsignedToStdString(0), "0");
  EXPECT_EQ(UnsignedToStdString(4294967295u), "4294967295");
}

TEST(CadMapGeometry, PointsAndCentroids) {
  QmTArray<float> floats;
  const double p[3] = {1.0, 2.0, 3.0};
  const double q[3] = {3.0, 4.0, 5.0};
  // The result is the position of the point's first float in the array, 0 and then 3.
  EXPECT_EQ(AppendPointAsFloats(p, floats), 0u);
  EXPECT_EQ(AppendPointAsFloats(q, floats), 3u);
  floats.Append(100.0f);  // a partial triple is ignored
  QmgVector3d c;
  EXPECT_EQ(ComputeCentroidOfFloatPoints(floats, c), 0);
  // Seven floats make two whole points: (1 + 3) / 2 = 2 and (3 + 5) / 2 = 4. The trailing 100 has
  // no share in the mean.
  EXPECT_DOUBLE_EQ(c.m_dX, 2.0);
  EXPECT_DOUBLE_EQ(c.m_dZ, 4.0);
  QmTArray<float> short2;
  short2.Append(1.0f);
  short2.Append(2.0f);
  EXPECT_EQ(ComputeCentroidOfFloatPoints(short2, c), -1);
  QmTArray<QmgVector3d> points;
  EXPECT_EQ(ComputeCentroidOfPoints(points, c), -1);
  points.Append(QmgVector3d(0, 0, 0));
  points.Append(QmgVector3d(2, 4, 6));
  EXPECT_EQ(ComputeCentroidOfPoints(points, c), 0);
  EXPECT_DOUBLE_EQ(c.m_dY, 2.0);
  // The first value is compared with the second divided by 1e-12: 1e-13 gives 0.1, which 1
  // exceeds, while 1e-11 gives 10, which it does not.
  EXPECT_TRUE(IsMuchGreater(1.0, 1e-13));
  EXPECT_FALSE(IsMuchGreater(1.0, 0.5));
  EXPECT_FALSE(IsMuchGreater(1.0, 1e-11));  // not beyond b / 1e-12
  EXPECT_TRUE(IsMuchGreater(-1.0, -2.0));   // a negative bound is far below
}

TEST(CadMapGeometry, LineTriangleIntersection) {
  const QmgVector3d a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
  const float fa[3] = {0, 0, 0}, fb[3] = {1, 0, 0}, fc[3] = {0, 1, 0};
  const struct {
    // The direction does not limit the line to one side: the second case starts at z = 1 and
    // points away from the plane, yet it hits.
    QmgVector3d point, direction;
    bool hits;
  } cases[] = {
      {{0.25, 0.25, 5}, {0, 0, -1}, true},
      {{0, 0, 1}, {0, 0, 1}, true},        // through a vertex
      {{0.5, 0.5, -2}, {0, 0, 1}, true},   // on the hypotenuse
      {{1, 1, 1}, {0, 0, -1}, false},      // outside
      {{0, 0, 1}, {1, 0, 0}, false},       // parallel to the plane
  };
  for (const auto& k : cases) {
    // The start value 9 lies off the plane z = 0, so the check of z below also shows that the
    // point was written.
    QmgVector3d hit(9, 9, 9);
    EXPECT_EQ(IntersectLineWithTriangle(k.point, k.direction, a, b, c, 1e-9, hit), k.hits);
    if (k.hits) {
      EXPECT_NEAR(hit.m_dZ, 0.0, 1e-12);
    }
    QmgVector3d floatHit;
    EXPECT_EQ(IntersectLineWithFloatTriangle(k.point, k.direction, fa, fb, fc, 1e-9, floatHit), k.hits);
  }
}

}  // namespace
