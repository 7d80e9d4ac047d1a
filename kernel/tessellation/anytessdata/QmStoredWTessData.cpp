/*
 * Fills, measures and converts stored wire tessellations, whose points take three floats each and
 * whose wires are runs of consecutive points, given by start numbers. AppendWireframe and
 * FromWireTessData bring points in and renumber the starts to fit; both test their input before
 * they change the stored arrays. ToWireTessData goes the other way and turns starts into sizes
 * with explicit indexes, while the coordinates are shared.
 */
#include "tessellation/anytessdata/QmStoredWTessData.h"

#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmWireframeTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmTessFrameBox.h"

QM_CHECK_IDENTITY(QmStoredWTessData, QmStoredTessData);
QM_CHECK_IDENTITY(QmStoredWCalcTessData, QmStoredWTessData);
QM_CHECK_IDENTITY(QmStoredWRawTessData, QmStoredWTessData);
QM_CHECK_IDENTITY(QmStoredW2DTessData, QmStoredTessData);

QmStoredWTessData::~QmStoredWTessData() = default;
QmStoredWCalcTessData::~QmStoredWCalcTessData() = default;
QmStoredWRawTessData::~QmStoredWRawTessData() = default;
QmStoredW2DTessData::~QmStoredW2DTessData() = default;

namespace {

// The low 28 bits of a start are the point number, and flags sit above them, so starts have to be
// masked before they are compared or subtracted.
constexpr uint32_t kStartMask = 0x0FFFFFFFu;
constexpr uint32_t kClosed = 0x10000000u;
constexpr uint32_t kJoined = 0x20000000u;

}  // namespace

uint32_t QmStoredWTessData::GetMemorySize() const { return 4 * (GetNumberOfCoordinates() + m_aWireIndexes.GetCount()); }

// With 4 points already stored, the starts 0 and 0x10000003 become 4 and 0x10000007. The plain
// addition keeps the flag bits because the loop below refuses sums that would carry out of the low
// 28 bits.
int32_t QmStoredWTessData::AppendWireframe(const QmWireframeTessData& wireframe) {
  if (wireframe.GetPoolOfPoints() == nullptr) return -1;
  const uint32_t before = GetNumberOfCoordinates() / 3;
  const uint32_t n = wireframe.GetNumberOfPoints();
  const float* from = wireframe.GetPoints();
  const QmTArray<unsigned int>& starts = wireframe.m_aWireIndexes;
  for (uint32_t i = 0; i < starts.GetCount(); ++i)
    if ((starts[i] & kStartMask) > n || uint64_t{before} + (starts[i] & kStartMask) > kStartMask) return 200;
  if (n != 0 && from == nullptr) return 200;
  QmTArray<float>& coordinates = GetCoordinatesForWrite();
  const uint64_t floats = uint64_t{coordinates.GetCount()} + 3 * uint64_t{n};
  // This limit also keeps 3 * n in the copying loop from wrapping.
  if (floats > 0xFFFFFFFFu) return 200;
  if (coordinates.GetCapacity() < floats) coordinates.SetCapacity(static_cast<uint32_t>(floats));
  for (uint32_t i = 0; i < 3 * n; ++i) coordinates.Append(from[i]);
  if (starts.GetCount() != 0) {
    const uint32_t count = m_aWireIndexes.GetCount() + starts.GetCount();
    if (m_aWireIndexes.GetCapacity() < count) m_aWireIndexes.SetCapacity(count);
    for (uint32_t i = 0; i < starts.GetCount(); ++i) m_aWireIndexes.Append(starts[i] + before);
  } else if (before > 0) {
    m_aWireIndexes.Append(before);
  }
  return 0;
}

int32_t QmStoredWTessData::ComputeBoundingBox(double box[6], const QmMatrix* matrix) {
  qmstored::SetEmptyBox(box);
  const uint32_t floats = GetNumberOfCoordinates();
  for (uint32_t i = 0; i + 2 < floats; i += 3) qmstored::AddPointToBox(box, m_pCoordinates->m_aValues.GetData() + i, matrix);
  return 0;
}

int32_t QmStoredWTessData::ExtendBoxInFrame(QmTessFrameBox& box) {
  const uint32_t floats = GetNumberOfCoordinates();
  for (uint32_t i = 0; i + 2 < floats; i += 3) {
    const float* c = m_pCoordinates->m_aValues.GetData() + i;
    // The dot product with an axis gives the point's position along it; for the axis (0,1,0) that
    // is simply y.
    for (int k = 0; k < 3; ++k)
      box.Extend(k, c[0] * box.m_adAxes[k][0] + c[1] * box.m_adAxes[k][1] + c[2] * box.m_adAxes[k][2]);
  }
  return 0;
}

// With 5 points and the starts 0x10000000 and 3, the words are 0x10000003, 0, 3, 6, 0x20000002, 9,
// 12. Points are numbered by a running count, so the wires are taken to follow one another from
// point 0.
int32_t QmStoredWTessData::ToWireTessData(Qm3DWireTessData** target) {
  if (target == nullptr) return -1;
  if (*target == nullptr) *target = new Qm3DWireTessData;
  Qm3DWireTessData& prc = **target;
  prc.ShareCoordinates(m_pCoordinates);
  const uint32_t wires = m_aWireIndexes.GetCount();
  // Without starts only the coordinates are shared, and the target's wire indexes stay as they
  // were.
  if (wires == 0) return 0;
  const uint32_t points = GetNumberOfCoordinates() / 3;
  QmTArray<unsigned int>& out = prc.m_aWireIndexes;
  out.SetCapacity(0);
  out.SetCapacity(wires + points);
  uint32_t written = 0, point = 0;
  for (uint32_t i = 0; i < wires; ++i) {
    const uint32_t start = m_aWireIndexes.GetData()[i];
    const bool closed = (start & kClosed) != 0;
    uint32_t size;
    if (i + 1 < wires) {
      const uint32_t next = m_aWireIndexes.GetData()[i + 1] & kStartMask;
      size = next > (start & kStartMask) ? next - (start & kStartMask) : 0;
      // Starts that do not rise give nothing; points past the end neither.
      if (written + size > points) size = points - written;
      out.Append(size | (closed ? kClosed : (i > 0 ? kJoined : 0)));
    } else {
      // The last wire takes all points that remain. With none left it gets no word, while an
      // earlier empty wire still writes one with count 0.
      if (points <= written) break;
      size = points - written;
      out.Append(size | (closed ? kClosed : kJoined));
    }
    // An index names the point's first float, hence the factor 3.
    for (uint32_t k = 0; k < size; ++k) out.Append(3 * point++);
    written += size;
  }
  return 0;
}

// Each wire gets its own copy of its points, so a point used by two wires is stored twice: the
// words 2, 0, 3, 2, 3, 6 give four points and the starts 0 and 2. Of the flags only the closed one
// is kept.
int32_t QmStoredWTessData::FromWireTessData(Qm3DWireTessData& source) {
  const QmTArray<unsigned int>& words = source.m_aWireIndexes;
  if (words.GetCount() == 0) return TakeCoordinates(source);
  const uint32_t floats = source.GetNumberOfCoordinates();
  const float* c = floats == 0 ? nullptr : source.m_pCoordinates->m_aValues.GetData();
  // Checked first, so that a bad stream leaves both sides as they were.
  uint64_t total = 0;
  for (uint64_t at = 0; at < words.GetCount();) {
    const uint32_t n = words.GetData()[at] & kQmWireCountMask;
    if (at + 1 + n > words.GetCount()) return -1;
    // The index has to leave room for y and z too, hence the 2; in 64 bits the sum cannot wrap.
    for (uint32_t k = 0; k < n; ++k)
      if (uint64_t{words.GetData()[at + 1 + k]} + 2 >= floats) return -1;
    total += n;
    at += 1 + n;
  }
  if (3 * total > 0xFFFFFFFFull) return -1;
  QmTArray<float>& coordinates = GetCoordinatesForWrite();
  coordinates.SetCapacity(0);
  coordinates.SetCapacity(static_cast<uint32_t>(3 * total));
  m_aWireIndexes.SetCapacity(0);
  uint32_t copied = 0;
  for (uint32_t at = 0; at < words.GetCount();) {
    const uint32_t word = words.GetData()[at];
    const uint32_t n = word & kQmWireCountMask;
    m_aWireIndexes.Append(copied | (word & kClosed));
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t p = words.GetData()[at + 1 + k];
      for (int x = 0; x < 3; ++x) coordinates.Append(c[p + x]);
    }
    copied += n;
    at += 1 + n;
  }
  SetCompressed((source.m_usFlags & 0x80) != 0);
  return 0;
}
