// The small shared helpers (vector normalisation, point order, counted
// array copy) and the B-rep adaptation records.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "QmSampleBodies.h"
#include "accessor/visitor/BrepModelRecord.h"
#include "accessor/visitor/QmVisitorHelpers.h"
#include "product/QmPartDefinition.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

// A null fallback leaves the input in the output on failure, as the second case's 1e-7 shows. In
// the first case the squared length 9 + 16 = 25 passes, and dividing by 5 gives (0.6, 0, 0.8).
TEST(QmVisitorHelpers, NormalizeVector3ComparesTheSquaredLengthWithTheTolerance) {
  const double fallback[3] = {0, 0, 1};
  struct Case {
    double v[3];
    const double* fallback;
    bool ok;
    double out[3];
  } cases[] = {
      {{3, 0, 4}, nullptr, true, {0.6, 0, 0.8}},
      {{1e-7, 0, 0}, nullptr, false, {1e-7, 0, 0}},  // 1e-14 is not above 1e-12
      {{1e-7, 0, 0}, fallback, false, {0, 0, 1}},
      {{0, 0, 0}, fallback, false, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    // The 9s differ from every expected component, so a failing call that wrote nothing would be
    // noticed.
    double out[3] = {9, 9, 9};
    EXPECT_EQ(NormalizeVector3(c.v, out, c.fallback, 1e-12), c.ok);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(out[i], c.out[i]);
  }
  // In place.
  double v[3] = {0, -2, 0};
  // Input and output are the same array here, so the length has to be taken before a component is
  // overwritten: -2 / 2 = -1.
  EXPECT_TRUE(NormalizeVector3(v, v, nullptr, 1e-12));
  EXPECT_EQ(v[1], -1.0);
}

TEST(QmVisitorHelpers, PointLessOrdersByZThenYThenX) {
  const double a[3] = {5, 0, 1}, b[3] = {0, 9, 2}, c[3] = {1, 2, 3}, d[3] = {2, 2, 3};
  // The larger x of a (5 against 0) has no say, because z already decides with 1 < 2.
  EXPECT_TRUE(PointLess(a, b));  // z decides
  EXPECT_FALSE(PointLess(b, a));
  EXPECT_FALSE(PointLess(c, c));
  EXPECT_TRUE(PointLess(c, d));  // x decides when z and y agree
  // A NaN component does not decide: the next lower one does.
  const double nanPoint[3] = {0, 2, std::nan("")};
  // z is undecided against NaN, y ties at 2, and x decides with 0 < 1.
  EXPECT_TRUE(PointLess(nanPoint, c));
  EXPECT_FALSE(PointLess(c, nanPoint));
  // The keys are pointers, but the comparator orders them by the coordinates they point at. So a
  // comes first although b is inserted first, and the arrays have to outlive the map.
  std::map<const double*, int, QmPointLess> ordered{{b, 1}, {a, 0}};
  EXPECT_EQ(ordered.begin()->first, a);
}

TEST(QmVisitorHelpers, CopyCountedPtrArrayTakesAReferenceOnEachElement) {
  QmCstPtr<QmPartDefinition> parts[3] = {new QmPartDefinition(), new QmPartDefinition(), new QmPartDefinition()};
  QmCountedPtrArray<QmPartDefinition> source;
  for (auto& p : parts) source.Append(p.Get());
  // Read after the source is filled, so any difference from here on comes from the copy alone.
  const uint32_t before = parts[1]->m_uiCount;
  {
    QmArrayBase<QmCstPtr<QmPartDefinition>> copy;
    CopyCountedPtrArray(copy, source);
    EXPECT_EQ(copy.m_uiCount, 3u);
    // The capacity equals the count: the copy has no spare room.
    EXPECT_EQ(copy.m_uiCapacity, 3u);
    EXPECT_EQ(copy.m_pData[1].Get(), parts[1].Get());
    EXPECT_EQ(parts[1]->m_uiCount, before + 1);
    // Gives back the references the copy took; the count checked after the block is again the one
    // read before it.
    ClearCountedPtrArray(copy);
  }
  EXPECT_EQ(parts[1]->m_uiCount, before);
  QmCountedPtrArray<QmPartDefinition> empty;
  QmArrayBase<QmCstPtr<QmPartDefinition>> none;
  CopyCountedPtrArray(none, empty);
  // Copying an empty source allocates nothing.
  EXPECT_EQ(none.m_pData, nullptr);
  EXPECT_EQ(none.m_uiCapacity, 0u);
}

TEST(BrepModelRecord, MovedRecordsStayUsableAndLookupsTakeTheEarlierRecord) {
  using kernel::visitor::BrepModelRecord;
  std::vector<BrepModelRecord> records(2);
  QmCstPtr<QmPartDefinition> entity(new QmPartDefinition());
  records[0].m_pFirst = entity.Get();
  records[0].m_mSecond[7].m_ulWord = 1;
  records[1].m_mSecond[7].m_ulWord = 2;
  records[1].m_mFirst[8].m_ulWord = 3;
  // Key 7 is in m_mSecond of both records, and the first record's value 1 wins over 2. The last
  // argument picks the map: 0 searches m_mFirst, 1 searches m_mSecond. A key missing from the
  // chosen map gives null, as 8 does with 1.
  EXPECT_EQ(kernel::visitor::FindRecordValue(records, 7, 1)->m_ulWord, 1u);
  EXPECT_EQ(kernel::visitor::FindRecordValue(records, 8, 0)->m_ulWord, 3u);
  EXPECT_EQ(kernel::visitor::FindRecordValue(records, 8, 1), nullptr);
  EXPECT_EQ(kernel::visitor::FindRecordValue(records, 0, 0), nullptr);

  BrepModelRecord copy(records[0]);
  EXPECT_EQ(copy.m_pFirst.Get(), entity.Get());
  BrepModelRecord moved(std::move(records[0]));
  EXPECT_EQ(moved.m_pFirst.Get(), entity.Get());
  EXPECT_EQ(moved.m_mSecond.size(), 1u);
  // The standard leaves a moved-from map valid but otherwise unspecified. The record is held to
  // more: a null handle and an empty map.
  EXPECT_EQ(records[0].m_pFirst.Get(), nullptr);
  EXPECT_TRUE(records[0].m_mSecond.empty());
  records[0].m_mFourth[1] = 2;  // reusable
  EXPECT_EQ(records[0].m_mFourth.size(), 1u);
}

TEST(BrepModelRecord, FaceWalksVisitEveryFaceOfTheBodyAndNothingWithoutOne) {
  QmBrepModel* created = nullptr;
  ASSERT_EQ(QmBrepModel::Create(CreateSampleUnitCube(), 0, created), 0u);
  QmCstPtr<QmBrepModel> model(created);
  QmTArray<QmFace*> expected;
  ASSERT_EQ(model->GetBrepData()->GetFaces(expected, nullptr), 0u);
  std::vector<QmFace*> seen;
  // The callback captures nothing; its state travels through the untyped context pointer, so the
  // cast inside must name the type of the object passed as last argument.
  kernel::visitor::ForEachFace(
      model.Get(), [](void* context, QmFace& face) { static_cast<std::vector<QmFace*>*>(context)->push_back(&face); },
      &seen);
  ASSERT_EQ(seen.size(), expected.GetCount());
  for (uint32_t i = 0; i < expected.GetCount(); ++i) EXPECT_EQ(seen[i], expected[i]);
  uint32_t handles = 0;
  // Null handles add 0, so reaching the face count also shows that each handle held a face.
  kernel::visitor::ForEachFaceHandle(
      model.Get(), [](void* context, QmCstPtr<QmFace> face) { *static_cast<uint32_t*>(context) += face ? 1 : 0; },
      &handles);
  EXPECT_EQ(handles, expected.GetCount());
  QmCstPtr<QmCurve> curve(new QmCurve(nullptr, nullptr));
  handles = 0;
  // This callback counts even null handles, so 0 at the end means it was not called at all,
  // neither for a curve nor for a null item.
  kernel::visitor::ForEachFaceHandle(
      curve.Get(), [](void* context, QmCstPtr<QmFace>) { ++*static_cast<uint32_t*>(context); }, &handles);
  kernel::visitor::ForEachFaceHandle(
      nullptr, [](void* context, QmCstPtr<QmFace>) { ++*static_cast<uint32_t*>(context); }, &handles);
  EXPECT_EQ(handles, 0u);
}

}  // namespace
