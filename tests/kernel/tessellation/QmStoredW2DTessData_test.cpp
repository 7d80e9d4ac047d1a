// The stored 2D wire tessellation and its wire records: code words, the
// float places of entries, flattening through nested matrices, entry
// numbering, fill outlines, boxes, the swap blocks, and record trees that
// refer to missing records or to themselves.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmFileMapMgr.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmStoredTessSwapFile.h"
#include "tessellation/anytessdata/QmTessFrameBox.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"
#include "transformation/QmMatrix.h"

namespace {

std::vector<float> Values(const QmTArray<float>& a) { return {a.GetData(), a.GetData() + a.GetCount()}; }
std::vector<unsigned> Values(const QmTArray<unsigned int>& a) { return {a.GetData(), a.GetData() + a.GetCount()}; }

// Appends n points (x, y) = (first + i, 10 * record) to the coordinates.
void Points(QmStoredW2DTessData& t, uint32_t n, float first, float y = 0) {
  for (uint32_t i = 0; i < n; ++i) t.GetCoordinatesForWrite().Append(first + i), t.GetCoordinatesForWrite().Append(y);
}

TEST(QmStoredW2DTessData, CodeWordsAndTheirSetters) {
  QmCstPtr<QmStoredW2DTessData> t(new QmStoredW2DTessData);
  QmAnyWireTessData& r = *t->GetWireRecord(-1);
  EXPECT_EQ(t->GetWireRecordCount(), 0u);
  EXPECT_FALSE(r.HasMatrix());
  double identity[16];
  r.GetMatrixValues(*t, identity);
  EXPECT_EQ(identity[0], 1.0);
  EXPECT_EQ(identity[12], 0.0);

  QmMatrix moved;
  moved.SetTranslation(5, 6, 0);
  ASSERT_EQ(r.SetMatrix(*t, moved), 0);
  EXPECT_TRUE(r.HasMatrix());
  EXPECT_EQ(r.GetCode(0), 0x8000020u);
  EXPECT_EQ(t->GetNumberOfCoordinates(), 32u);
  double values[16];
  r.GetMatrixValues(*t, values);
  EXPECT_EQ(values[12], 5.0);
  EXPECT_EQ(values[13], 6.0);
  // A record with codes takes no matrix.
  EXPECT_EQ(r.SetMatrix(*t, moved), -1);
  EXPECT_EQ(t->GetNumberOfCoordinates(), 32u);

  const uint32_t at = r.AppendCode(kQmWireCodeObjectReference | 5);
  ASSERT_EQ(r.SetPointSet(at), 0);
  EXPECT_EQ(r.GetCode(at), 0x100000u | 5);
  EXPECT_TRUE(r.IsPointSet(at));
  ASSERT_EQ(r.SetObjectReference(at), 0);
  EXPECT_EQ(r.GetCode(at), 0x4200000u | 0x100000u | 5);  // the value bits 0-20 stay
  EXPECT_TRUE(r.HasNoCoordinates(at));
  EXPECT_FALSE(r.IsFillReference(at));
  bool control = false;
  EXPECT_EQ(r.GetCodeValueAndKind(at, &control), 5u);
  EXPECT_TRUE(control);
  for (int32_t status : {r.SetCode(9, 1), r.SetPointSet(9), r.SetObjectReference(9)}) EXPECT_EQ(status, 20);
}

TEST(QmStoredW2DTessData, PolylinesPointSetsAndChildrenTakeTheirFloats) {
  QmCstPtr<QmStoredW2DTessData> t(new QmStoredW2DTessData);
  QmAnyWireTessData& root = *t->GetWireRecord(-1);
  // Polylines of 3 and 2 points, a point set of 4, an object reference, a
  // block of 4 points, then a last polyline of 2 points.
  root.AppendCode(3), Points(*t, 3, 0);
  root.AppendCode(2), Points(*t, 2, 10);
  root.AppendCode(kQmWireCodePointSet | 4), Points(*t, 4, 20);
  uint32_t object = 0;
  QmCstPtr<QmStoredW2DTessData> referenced(new QmStoredW2DTessData);
  ASSERT_EQ(t->AddReferencedObject(referenced.Get(), &object), 0);
  root.AppendCode(kQmWireCodeObjectReference | object);
  uint32_t block = 0;
  ASSERT_EQ(t->AddChildWireRecord(-1, &block, kQmWireCodeChild), 0);
  EXPECT_EQ(block, 0u);
  EXPECT_EQ(t->GetWireRecord(0)->GetStart(), 18u);
  t->GetWireRecord(0)->AppendCode(4), Points(*t, 4, 30);
  root.AppendCode(2), Points(*t, 2, 40);

  ASSERT_EQ(t->ComputeTotals(), 0);
  EXPECT_EQ(root.GetTotalCodes(), 7u);
  EXPECT_EQ(root.GetTotalFloats(), 2u * (3 + 2 + 4 + 4 + 2));
  EXPECT_EQ(root.GetEntryFloats(*t, 3), 0u);
  EXPECT_EQ(root.GetEntryFloats(*t, 4), 8u);
  EXPECT_EQ(t->GetPointCount(), 3u + 2 + 4 + 4 + 2);

  QmTArray<float> coordinates;
  QmTArray<unsigned int> sizes;
  ASSERT_EQ(t->GetEntryPolylines(-1, coordinates, &sizes), 0);
  EXPECT_EQ(Values(sizes), (std::vector<unsigned>{3, 2, 4, 2}));
  const std::vector<float> xs = [&] {
    std::vector<float> v;
    for (uint32_t i = 0; i < coordinates.GetCount(); i += 3) v.push_back(coordinates[i]);
    return v;
  }();
  // The point set is left out; the block and the last polyline read their own floats.
  EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 10, 11, 30, 31, 32, 33, 40, 41}));
  // One entry by number: 0 the tree, 1-5 the root's first entries, 6 the
  // block's polyline, 7 the last polyline.
  ASSERT_EQ(t->GetEntryPolylines(7, coordinates, &sizes), 0);
  EXPECT_EQ(Values(coordinates), (std::vector<float>{40, 0, 0, 41, 0, 0}));
  ASSERT_EQ(t->GetEntryPolylines(6, coordinates, &sizes), 0);
  EXPECT_EQ(coordinates[0], 30.0f);
  // A control entry gives nothing; a number past the tree is refused.
  ASSERT_EQ(t->GetEntryPolylines(4, coordinates, &sizes), 0);
  EXPECT_EQ(coordinates.GetCount(), 0u);
  EXPECT_EQ(t->GetEntryPolylines(8, coordinates, &sizes), 20);
  EXPECT_EQ(t->GetReferencedObject(object), referenced.Get());
  EXPECT_EQ(t->GetReferencedObject(1), nullptr);

  // A block placed again refers to its record and takes no floats of its
  // own: the next polyline reads on from where the last one ended.
  EXPECT_EQ(root.AddSubRecordCode(0), 0);
  EXPECT_EQ(root.GetCode(6), kQmWireCodeChild | kQmWireCodeNoFloats | 0u);
  root.AppendCode(1), Points(*t, 1, 50);
  ASSERT_EQ(t->ComputeTotals(), 0);
  EXPECT_EQ(root.GetEntryFloats(*t, 6), 0u);
  EXPECT_EQ(root.GetTotalFloats(), 2u * (3 + 2 + 4 + 4 + 2 + 1));

  QmCstPtr<QmStoredW2DTessData> empty(new QmStoredW2DTessData);
  ASSERT_EQ(empty->GetEntryPolylines(-1, coordinates, &sizes), 0);
  EXPECT_EQ(coordinates.GetCount(), 0u);
  EXPECT_EQ(sizes.GetCount(), 0u);
}

TEST(QmStoredW2DTessData, EntryNumbersAndNestedMatrices) {
  QmCstPtr<QmStoredW2DTessData> t(new QmStoredW2DTessData);
  QmAnyWireTessData& root = *t->GetWireRecord(-1);
  QmMatrix a, b;
  a.SetTranslation(100, 0, 0);
  b.ScaleAxes(2);
  ASSERT_EQ(root.SetMatrix(*t, a), 0);
  uint32_t outer = 0, inner = 0;
  ASSERT_EQ(t->AddChildWireRecord(-1, &outer, kQmWireCodeChild), 0);
  ASSERT_EQ(t->GetWireRecord(int32_t(outer))->SetMatrix(*t, b), 0);
  ASSERT_EQ(t->AddChildWireRecord(int32_t(outer), &inner, kQmWireCodeChild), 0);
  t->GetWireRecord(int32_t(inner))->AppendCode(2), Points(*t, 2, 1, 1);
  root.AppendCode(1), Points(*t, 1, 7);
  ASSERT_EQ(t->ComputeTotals(), 0);

  // 0 root, 1 matrix, 2 outer, 3 outer's matrix, 4 inner, 5 inner's
  // polyline, 6 root's polyline.
  struct Case {
    uint32_t number;
    int32_t record;  // -1 root, -2 none
    int32_t entry;
    bool matrix;
  };
  for (const Case& c : {Case{0, -1, -1, false}, Case{1, -1, 0, false}, Case{2, int32_t(outer), -1, true},
                        Case{5, int32_t(inner), 0, true}, Case{6, -1, 2, false}, Case{7, -2, -1, false}}) {
    SCOPED_TRACE(c.number);
    bool found = false;
    QmAnyWireTessData* record = nullptr;
    int32_t entry = 9;
    QmMatrix* matrix = nullptr;
    ASSERT_EQ(t->LocateEntry(c.number, found, record, entry, matrix), 0);
    EXPECT_EQ(found, c.record != -2);
    EXPECT_EQ(record, c.record == -2 ? nullptr : t->GetWireRecord(c.record));
    EXPECT_EQ(entry, c.entry);
    EXPECT_EQ(matrix != nullptr, c.matrix);
    delete matrix;
  }
  // The inner polyline through A x B: (1, 1) -> (102, 2).
  QmTArray<float> coordinates;
  ASSERT_EQ(t->GetEntryPolylines(5, coordinates, nullptr), 0);
  EXPECT_EQ(Values(coordinates), (std::vector<float>{102, 2, 0, 104, 2, 0}));
  ASSERT_EQ(t->GetEntryPolylines(-1, coordinates, nullptr), 0);
  EXPECT_EQ(Values(coordinates), (std::vector<float>{102, 2, 0, 104, 2, 0, 107, 0, 0}));
}

TEST(QmStoredW2DTessData, DamagedRecordTreesGiveAStatus) {
  // A block that refers to itself, a reference to a record that does not
  // exist, and a polyline whose floats run past the coordinates.
  QmCstPtr<QmStoredW2DTessData> loop(new QmStoredW2DTessData);
  uint32_t self = 0;
  ASSERT_EQ(loop->AddChildWireRecord(-1, &self, kQmWireCodeChild), 0);
  loop->GetWireRecord(0)->AppendCode(kQmWireCodeChild | self);
  EXPECT_EQ(loop->ComputeTotals(), 20);
  QmTArray<float> coordinates;
  EXPECT_EQ(loop->GetEntryPolylines(-1, coordinates, nullptr), 20);
  EXPECT_EQ(loop->GetPointCount(), 0u);
  bool found = true;
  QmAnyWireTessData* record = nullptr;
  int32_t entry = 0;
  QmMatrix* matrix = nullptr;
  loop->GetWireRecord(-1)->m_uiTotalCodes = 100;
  loop->GetWireRecord(0)->m_uiTotalCodes = 100;
  EXPECT_EQ(loop->LocateEntry(50, found, record, entry, matrix), 20);
  EXPECT_FALSE(found);
  EXPECT_EQ(matrix, nullptr);

  QmCstPtr<QmStoredW2DTessData> missing(new QmStoredW2DTessData);
  missing->GetWireRecord(-1)->AppendCode(kQmWireCodeChild | 3);
  EXPECT_EQ(missing->ComputeTotals(), 20);
  missing->GetWireRecord(-1)->SetCode(0, kQmWireCodeExtraData | 3);  // a fill that does not exist
  EXPECT_EQ(missing->ComputeTotals(), 20);
  EXPECT_EQ(missing->AddChildWireRecord(7, nullptr, kQmWireCodeChild), 20);

  QmCstPtr<QmStoredW2DTessData> cut(new QmStoredW2DTessData);
  cut->GetWireRecord(-1)->AppendCode(5);
  Points(*cut, 2, 0);
  EXPECT_EQ(cut->GetEntryPolylines(-1, coordinates, nullptr), 20);
  EXPECT_EQ(cut->GetEntryPolylines(1, coordinates, nullptr), 20);
}

TEST(QmStoredW2DTessData, FillOutlines) {
  QmCstPtr<QmStoredW2DTessData> t(new QmStoredW2DTessData);
  QmAnyWireTessData fill;
  for (uint32_t c : {0u, 0u, 0u, 4u, 0u, 2u}) fill.AppendCode(c);
  // Group 1: the square (0, 1, 2), (0, 2, 3); group 2: one triangle.
  for (uint32_t c : {2u, 0u, 1u, 2u, 0u, 2u, 3u, 1u, 4u, 5u, 6u}) fill.AppendCode(c);
  QmTArray<unsigned int> sizes, points;
  ASSERT_EQ(t->ComputeFillOutline(fill, sizes, points), 0);
  EXPECT_EQ(Values(sizes), (std::vector<unsigned>{5, 4}));
  EXPECT_EQ(Values(points), (std::vector<unsigned>{0, 1, 2, 3, 0, 4, 5, 6, 4}));
  // Groups running past the codes.
  QmAnyWireTessData cut;
  for (uint32_t c : {0u, 0u, 0u, 4u, 0u, 3u, 5u, 0u, 1u}) cut.AppendCode(c);
  QmTArray<unsigned int> s2, p2;
  EXPECT_EQ(t->ComputeFillOutline(cut, s2, p2), 20);
}

TEST(QmStoredW2DTessData, BoxesAndSwap) {
  QmCstPtr<QmStoredW2DTessData> t(new QmStoredW2DTessData);
  double box[6];
  ASSERT_EQ(t->ComputeBoundingBox(box, nullptr), 0);
  EXPECT_GT(box[0], box[3]);
  for (float v : {1.f, 2.f, 3.f, -1.f}) t->GetCoordinatesForWrite().Append(v);
  ASSERT_EQ(t->ComputeBoundingBox(box, nullptr), 0);
  EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{1, -1, 0, 3, 2, 0}));
  QmMatrix moved;
  moved.SetTranslation(0, 0, 4);
  ASSERT_EQ(t->ComputeBoundingBox(box, &moved), 0);
  EXPECT_EQ(box[2], 4.0);
  QmTessFrameBox frame;
  ASSERT_EQ(t->ExtendBoxInFrame(frame), 0);
  EXPECT_EQ(frame.m_adIntervals[1][0], -1.0);

  // The records stay in memory; the swap file holds the coordinates and one
  // block per record, which the reload passes over.
  t->GetWireRecord(-1)->AppendCode(2);
  uint32_t child = 0;
  ASSERT_EQ(t->AddChildWireRecord(-1, &child, kQmWireCodeChild), 0);
  QmStoredTessSwapFile file;
  ASSERT_EQ(file.Open(), 0);
  ASSERT_EQ(file.Write(*t), 0);
  EXPECT_EQ(file.GetBytesWritten(), 16u + 40u);
  QmCstPtr<QmFileMapMgr> image;
  ASSERT_EQ(file.LoadImage(image), 0);
  uint32_t bytes = 0;
  ASSERT_EQ(t->ReadFromFile(image, &bytes), 0);
  EXPECT_EQ(bytes, 56u);
  EXPECT_EQ(Values(t->GetCoordinatesHolder()->m_aValues), (std::vector<float>{1, 2, 3, -1}));
  EXPECT_EQ(t->GetWireRecord(-1)->GetCodeCount(), 2u);
  EXPECT_EQ(t->GetWireRecordCount(), 1u);
}

}  // namespace

namespace {

// A chain of records below the default record, each also naming its child
// a second time when shared (a block placed again); the last holds a
// polyline of one point.
QmCstPtr<QmStoredW2DTessData> RecordChain(uint32_t length, bool shared) {
  QmCstPtr<QmStoredW2DTessData> t(new QmStoredW2DTessData);
  int32_t parent = -1;
  for (uint32_t i = 0; i < length; ++i) {
    uint32_t child = 0;
    EXPECT_EQ(t->AddChildWireRecord(parent, &child, kQmWireCodeChild), 0);
    if (shared) t->GetWireRecord(parent)->AddSubRecordCode(child);
    parent = static_cast<int32_t>(child);
  }
  t->GetWireRecord(parent)->AppendCode(1);
  Points(*t, 1, 5);
  return t;
}

TEST(QmStoredW2DTessData, DeepOrSharedTreesAreWalkedWithinBounds) {
  // A chain up to the depth limit is walked; past it, and for a tree of
  // shared blocks whose expansion no 32-bit total holds, the walks answer
  // 20 at once instead of overflowing the stack or running for ever.
  const struct {
    const char* name;
    uint32_t length;
    bool shared;
    int32_t status;       // totals and flattening
    uint32_t points;      // flattened when the status is 0
    int32_t treeCheck;
  } cases[] = {
      {"chain of 1000", 1000, false, 0, 1, 0},
      {"chain at the depth limit", kQmMaxWireRecordDepth, false, 0, 1, 0},
      {"chain one past the depth limit", kQmMaxWireRecordDepth + 1, false, 20, 0, 20},
      {"chain of 100000", 100000, false, 20, 0, 20},
      {"10 records naming their child twice", 10, true, 0, 1024, 0},
      {"40 records naming their child twice", 40, true, 20, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmStoredW2DTessData> t = RecordChain(c.length, c.shared);
    EXPECT_EQ(t->ComputeTotals(), c.status);
    QmTArray<float> coordinates;
    EXPECT_EQ(t->GetEntryPolylines(-1, coordinates, nullptr), c.status);
    EXPECT_EQ(t->CheckRecordTree(), c.treeCheck);
    if (c.status == 0) {
      EXPECT_EQ(coordinates.GetCount(), 3 * c.points);
      EXPECT_EQ(t->GetPointCount(), c.points);
      // The last entry of the tree is the deepest polyline.
      const uint32_t last = t->GetWireRecord(-1)->GetTotalCodes();
      bool found = false;
      QmAnyWireTessData* record = nullptr;
      int32_t entry = -1;
      QmMatrix* matrix = nullptr;
      ASSERT_EQ(t->LocateEntry(last, found, record, entry, matrix), 0);
      EXPECT_TRUE(found);
      EXPECT_EQ(entry, 0);
      delete matrix;
    } else {
      // Totals that claim the whole range send the search down one path,
      // which ends in a status.
      for (uint32_t i = 0; i < t->GetWireRecordCount(); ++i) t->GetWireRecord(int32_t(i))->m_uiTotalCodes = 0xFFFFFFFFu;
      t->GetWireRecord(-1)->m_uiTotalCodes = 0xFFFFFFFFu;
      bool found = true;
      QmAnyWireTessData* record = nullptr;
      int32_t entry = 0;
      QmMatrix* matrix = nullptr;
      EXPECT_EQ(t->LocateEntry(1u << 30, found, record, entry, matrix), 20);
      EXPECT_FALSE(found);
      EXPECT_EQ(matrix, nullptr);
      QmTArray<float> flat;
      EXPECT_EQ(t->GetWireRecord(-1)->AppendFlatPolylines(*t, nullptr, flat, nullptr), 20);
    }
  }
}

}  // namespace
