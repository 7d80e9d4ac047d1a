// The stored 2D wire tessellation: its record tree, referenced objects,
// polylines of an entry, fill outlines, boxes and swap blocks.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"
#include "tessellation/anytessdata/QmTessEdgeChain.h"
#include "tessellation/anytessdata/QmTessFrameBox.h"
#include "transformation/QmMatrix.h"

namespace {

constexpr char16_t kSource[] = u"tessellation/anytessdata/storedw2dtessdata";
// Ten 32-bit words, of which WriteToFile fills the first four. GetSwapByteCount and ReadFromFile
// count with the same constant, so the three have to change together.
constexpr uint32_t kRecordImageBytes = 40;

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};

}  // namespace

QmAnyWireTessData* QmStoredW2DTessData::GetWireRecord(int32_t index) {
  QmAnyWireTessData* record = FindWireRecord(index);
  if (record == nullptr) ThrowStrongAssertFailed();
  return record;
}

// The pointer leads into the vector or to the default record. One into the vector holds only until
// the next record is added, as push_back may move the records.
QmAnyWireTessData* QmStoredW2DTessData::FindWireRecord(int32_t index) {
  if (index == -1) return &m_oDefaultRecord;
  if (index < 0 || static_cast<std::size_t>(index) >= m_aWireRecords.size()) return nullptr;
  return &m_aWireRecords[static_cast<std::size_t>(index)];
}

int32_t QmStoredW2DTessData::AddWireRecord(uint32_t* index) {
  QmAnyWireTessData record;
  // The start counts floats, not points: with 5 points stored, a new record starts at 10.
  record.SetStart(GetNumberOfCoordinates());
  m_aWireRecords.push_back(record);
  if (index != nullptr) *index = static_cast<uint32_t>(m_aWireRecords.size() - 1);
  return 0;
}

int32_t QmStoredW2DTessData::AddChildWireRecord(int32_t parent, uint32_t* index, uint32_t flags) {
  // The new record's index will be the present size, so a size equal to the mask is still accepted
  // as the largest index that fits. Testing before the record is added leaves the tree unchanged
  // on refusal.
  if (FindWireRecord(parent) == nullptr || m_aWireRecords.size() > kQmWireCodeValueMask) {
    Traced(200, __LINE__);
    return 20;
  }
  uint32_t made = 0;
  AddWireRecord(&made);
  // The parent is looked up again: adding a record may have moved it.
  FindWireRecord(parent)->AppendCode(flags | made);
  if (index != nullptr) *index = made;
  return 0;
}

int32_t QmStoredW2DTessData::AddReferencedObject(QmMemoryManageableObject* object, uint32_t* index) {
  const uint32_t at = m_aReferencedObjects.Append(object);
  if (index != nullptr) *index = at;
  return 0;
}

QmMemoryManageableObject* QmStoredW2DTessData::GetReferencedObject(uint32_t index) const {
  return index < m_aReferencedObjects.GetCount() ? m_aReferencedObjects.m_pData[index].Get() : nullptr;
}

int32_t QmStoredW2DTessData::ComputeTotals() {
  const int32_t status = m_oDefaultRecord.ComputeTotals(*this, nullptr);
  return status == 0 ? 0 : Traced(status, __LINE__);
}

namespace {

// The height of each record's tree (1 for a record without children),
// each record measured once; 0 once a record is met again below itself or
// a walk from some record would go deeper than kQmMaxWireRecordDepth.
class RecordHeights {
 public:
  explicit RecordHeights(QmStoredW2DTessData& t)
      : m_rT(t), m_aHeight(t.m_aWireRecords.size(), 0), m_aOnPath(t.m_aWireRecords.size(), 0) {}

  // Depth-first: a record is one higher than its tallest child. If record 0 has children 1 and 2,
  // and 2 has child 3, then 1 and 3 get height 1, 2 gets 2 and 0 gets 3. The result 0 means
  // refused and is passed straight up; the path marks then stay set, which does no harm because
  // CheckRecordTree stops at the first 0.
  uint32_t Measure(const QmAnyWireTessData& r, int32_t index, uint32_t depth) {
    const std::size_t at = static_cast<std::size_t>(index);
    // The default record comes in as -1 and has no slot in either vector, so its height is not
    // kept.
    if (index >= 0) {
      // A stored height is returned whatever the present depth is. A walk that gets too deep
      // through such a record is still caught, because the callers above add their levels and
      // compare the sum with tallest.
      if (m_aHeight[at] != 0) return m_aHeight[at];
      // Still on the path from the start of this walk, so the record lies below itself.
      if (m_aOnPath[at] != 0) return 0;
      m_aOnPath[at] = 1;
    }
    if (depth > kQmMaxWireRecordDepth) return 0;
    // A walk from the record goes height - 1 levels down.
    const uint32_t tallest = kQmMaxWireRecordDepth + 1;
    uint32_t height = 1;
    for (uint32_t k = 0; k < r.m_aCodes.GetCount(); ++k) {
      const uint32_t code = r.m_aCodes[k];
      if ((code & kQmWireCodeChild) == 0) continue;
      const auto child = static_cast<int32_t>(code & kQmWireCodeValueMask);
      const QmAnyWireTessData* record = m_rT.FindWireRecord(child);
      if (record == nullptr) continue;
      const uint32_t below = Measure(*record, child, depth + 1);
      if (below == 0) return 0;
      height = std::max(height, below + 1);
      if (height > tallest) return 0;
    }
    if (index >= 0) {
      m_aOnPath[at] = 0;
      m_aHeight[at] = height;
    }
    return height;
  }

 private:
  QmStoredW2DTessData& m_rT;
  std::vector<uint32_t> m_aHeight;
  std::vector<uint8_t> m_aOnPath;
};

}  // namespace

int32_t QmStoredW2DTessData::CheckRecordTree() {
  RecordHeights heights(*this);
  bool bounded = heights.Measure(m_oDefaultRecord, -1, 0) != 0;
  // Records that the default record does not reach are measured as well. Those already met cost
  // one look at their stored height.
  for (std::size_t i = 0; bounded && i < m_aWireRecords.size(); ++i)
    bounded = heights.Measure(m_aWireRecords[i], static_cast<int32_t>(i), 0) != 0;
  if (bounded) return 0;
  Traced(200, __LINE__);
  return 20;
}

int32_t QmStoredW2DTessData::LocateEntry(uint32_t entry, bool& found, QmAnyWireTessData*& record, int32_t& position,
                                         QmMatrix*& matrix) {
  uint32_t counter = 0;
  const int32_t status = m_oDefaultRecord.LocateEntry(*this, counter, entry, found, record, position, matrix);
  return status == 0 ? 0 : Traced(status, __LINE__);
}

// Both arrays are emptied before anything is checked, so results of an earlier call are gone even
// when this one fails.
int32_t QmStoredW2DTessData::GetEntryPolylines(int32_t entry, QmTArray<float>& coordinates,
                                               QmTArray<unsigned int>* sizes) {
  coordinates.m_uiCount = 0;
  if (sizes != nullptr) sizes->m_uiCount = 0;
  if (entry == -1) {
    const int32_t status = m_oDefaultRecord.GetPolylines(*this, -1, nullptr, coordinates, sizes);
    return status == 0 ? 0 : Traced(status, __LINE__);
  }
  bool found = false;
  QmAnyWireTessData* record = nullptr;
  int32_t position = -1;
  QmMatrix* matrix = nullptr;
  // Has to come before the cast below, which would turn -2 into entry 4294967294.
  if (entry < 0) {
    Traced(200, __LINE__);
    return 20;
  }
  if (const int32_t status = LocateEntry(static_cast<uint32_t>(entry), found, record, position, matrix); status != 0)
    return Traced(status, __LINE__);
  // The located matrix belongs to this method from here on and is freed on each of the returns
  // below.
  const std::unique_ptr<QmMatrix> held(matrix);
  if (!found || record == nullptr) {
    Traced(200, __LINE__);
    return 20;
  }
  const int32_t status = record->GetPolylines(*this, position, held.get(), coordinates, sizes);
  return status == 0 ? 0 : Traced(status, __LINE__);
}

// Word 5 of the codes holds the number of groups; from word 6 on, each group is a triangle count
// followed by three point numbers per triangle. Triangles (0,1,2) and (0,2,3) share edge 0-2,
// which drops out; the edges 0-1, 0-3, 1-2 and 2-3 remain and chain to the points 0,1,2,3,0 with
// size 5. Results are appended, so groups done before an error stay in the arrays.
int32_t QmStoredW2DTessData::ComputeFillOutline(const QmAnyWireTessData& fill, QmTArray<unsigned int>& sizes,
                                                QmTArray<unsigned int>& points) {
  const QmTArray<unsigned int>& c = fill.m_aCodes;
  if (c.GetCount() < 6) {
    Traced(200, __LINE__);
    return 20;
  }
  const uint32_t groups = c[5];
  uint64_t at = 6;
  for (uint32_t g = 0; g < groups; ++g) {
    if (at >= c.GetCount()) {
      Traced(200, __LINE__);
      return 20;
    }
    const uint32_t triangles = c[static_cast<uint32_t>(at)];
    ++at;
    // Computed in 64 bits, so a huge triangle count cannot wrap around and pass the test.
    if (at + 3 * uint64_t{triangles} > c.GetCount()) {
      Traced(200, __LINE__);
      return 20;
    }
    std::vector<QmTessEdge> all;
    all.reserve(3 * std::size_t{triangles});
    // The smaller point goes first, so that an edge run through in opposite directions by two
    // triangles gets one key and the sort brings both copies together.
    auto edge = [&](uint32_t a, uint32_t b) {
      QmTessEdge e;
      e.m_iFirstPoint = static_cast<int32_t>(std::min(a, b));
      e.m_iSecondPoint = static_cast<int32_t>(std::max(a, b));
      all.push_back(e);
    };
    for (uint32_t t = 0; t < triangles; ++t) {
      const uint32_t a = c[static_cast<uint32_t>(at)], b = c[static_cast<uint32_t>(at + 1)],
                     d = c[static_cast<uint32_t>(at + 2)];
      at += 3;
      edge(a, b);
      edge(b, d);
      // When the third point repeats the first there is no closing edge. The other two edges then
      // share a key and cancel each other in the count below.
      if (d != a) edge(d, a);
    }
    std::sort(all.begin(), all.end(), [](const QmTessEdge& x, const QmTessEdge& y) {
      return CompareEdgeKeys(&x, &y) < 0;
    });
    QmTArray<QmTessEdge> boundary;
    for (std::size_t i = 0; i < all.size();) {
      std::size_t j = i + 1;
      while (j < all.size() && CompareEdgeKeys(&all[i], &all[j]) == 0) ++j;
      // A run of length one is an edge of a single triangle and so part of the outline; longer
      // runs lie inside the group.
      if (j - i == 1) {
        QmTessEdge e = all[i];
        // All edges get the same face pair: key 0 makes Start select each of them, and the equal
        // pairs let Next go on from any edge to any other that touches it.
        e.m_iFirstFace = 0;
        e.m_iSecondFace = -1;
        boundary.Append(e);
      }
      i = j;
    }
    QmTessEdgeChain chain(boundary);
    if (chain.Start(triangles, 0) == 0) return 0;
    QmTArray<uint32_t> piece;
    uint32_t count = 0;
    int32_t cursor = -1;
    uint8_t closed = 0;
    // Next appends to piece, so several loops of one group follow each other there and are counted
    // by a single size.
    while (chain.Next(piece, count, cursor, closed) != -1) {
    }
    if (piece.GetCount() != 0) {
      sizes.Append(piece.GetCount());
      for (uint32_t i = 0; i < piece.GetCount(); ++i) points.Append(piece[i]);
    }
  }
  return 0;
}

int32_t QmStoredW2DTessData::ComputeBoundingBox(double box[6], const QmMatrix* matrix) {
  // A minimum above its maximum, here x from 1 to -1, marks the box as empty. Without points it is
  // handed back in this state.
  box[0] = 1.0, box[1] = 0.0, box[2] = 0.0, box[3] = -1.0, box[4] = 0.0, box[5] = 0.0;
  const QmSharedFloatArray* holder = GetCoordinatesHolder();
  if (holder == nullptr) return 0;
  const QmTArray<float>& c = holder->m_aValues;
  // Two floats a point; an odd float at the end is passed over.
  for (uint32_t i = 0; i + 1 < c.GetCount(); i += 2) {
    double p[3] = {c[i], c[i + 1], 0.0};
    if (matrix != nullptr) {
      const double* m = matrix->m_ad;
      const double x = p[0], y = p[1];
      // The matrix is stored by columns with the translation in 12 to 14. The third column is left
      // out because z is 0, yet the result may leave the plane: a translation by (10,0,5) takes
      // (1,2) to (11,2,5).
      p[0] = m[0] * x + m[4] * y + m[12];
      p[1] = m[1] * x + m[5] * y + m[13];
      p[2] = m[2] * x + m[6] * y + m[14];
    }
    // True only until the first point, which replaces both corners; merely extending would keep
    // the placeholder values in the box.
    if (box[3] < box[0] || box[4] < box[1] || box[5] < box[2]) {
      for (int k = 0; k < 3; ++k) box[k] = box[k + 3] = p[k];
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      if (p[k] < box[k]) box[k] = p[k];
      if (p[k] > box[k + 3]) box[k + 3] = p[k];
    }
  }
  return 0;
}

// Adds to whatever the box already holds, unlike ComputeBoundingBox, which starts over.
int32_t QmStoredW2DTessData::ExtendBoxInFrame(QmTessFrameBox& box) {
  const QmSharedFloatArray* holder = GetCoordinatesHolder();
  if (holder == nullptr) return 0;
  const QmTArray<float>& c = holder->m_aValues;
  for (uint32_t i = 0; i + 1 < c.GetCount(); i += 2) {
    const double p[3] = {c[i], c[i + 1], 0.0};
    ExtendFrameBoxWithPoint(box, p);
  }
  return 0;
}

int32_t QmStoredW2DTessData::ExtractRepresentationItems(const QmTessExtractionRequest&, QmCoordinateSystem*,
                                                        QmCountedPtrArray<QmRepresentationItem>&) {
  return 0;
}

uint32_t QmStoredW2DTessData::GetMemorySize() const {
  uint64_t codes = m_oDefaultRecord.m_aCodes.GetCount();
  for (const QmAnyWireTessData& r : m_aWireRecords) codes += r.m_aCodes.GetCount();
  // Summed in 64 bits and capped at 0xFFFFFFFF, so a very large tessellation does not report a
  // small size.
  const uint64_t bytes = 4 * (uint64_t{GetNumberOfCoordinates()} + codes);
  return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

uint64_t QmStoredW2DTessData::GetSwapByteCount() const {
  return QmStoredTessData::GetSwapByteCount() + uint64_t{kRecordImageBytes} * m_aWireRecords.size();
}

int32_t QmStoredW2DTessData::WriteToFile(std::FILE* stream, uint32_t* bytes) {
  if (const int32_t status = QmStoredTessData::WriteToFile(stream, bytes); status != 0) return status;
  for (const QmAnyWireTessData& r : m_aWireRecords) {
    // The record's start, code count and totals; the records themselves
    // stay in memory.
    uint32_t image[kRecordImageBytes / 4] = {};
    image[0] = r.m_uiStart;
    image[1] = r.m_aCodes.GetCount();
    image[2] = r.m_uiTotalCodes;
    image[3] = r.m_uiTotalFloats;
    if (std::fwrite(image, 1, sizeof image, stream) != sizeof image) return -1;
    // Added to the caller's running total, whereas ReadFromFile stores its count outright.
    if (bytes != nullptr) *bytes += kRecordImageBytes;
  }
  return 0;
}

int32_t QmStoredW2DTessData::ReadFromFile(QmCstPtr<QmFileMapMgr> image, uint32_t* bytes) {
  uint32_t running = 0;
  if (const int32_t status = QmStoredTessData::ReadFromFile(image, &running); status != 0) return status;
  // The record blocks are counted, not read. The length comes out right only while the number of
  // records is the same as when the file was written. On failure above, bytes is not touched.
  running += kRecordImageBytes * static_cast<uint32_t>(m_aWireRecords.size());
  if (bytes != nullptr) *bytes = running;
  return 0;
}
