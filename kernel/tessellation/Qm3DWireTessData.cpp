/*
 * Copies, measures, checks and unrolls a stream of wires, and builds one from a computed
 * wireframe. The walks go from header to header in steps of n + 1, with a 64-bit position so that
 * a large n cannot wrap it. CheckAfterRead tests the stream first and only then uses GetColorCount
 * to work out the length the colour block must have. GetPolylines does not test stream positions
 * itself, so a stream that was read has to pass CheckAfterRead before it.
 */
#include "tessellation/Qm3DWireTessData.h"

#include <new>

#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmWireframeTessData.h"

QM_CHECK_IDENTITY(Qm3DWireTessData, QmBaseTessData);

Qm3DWireTessData::~Qm3DWireTessData() = default;

QmBaseTessData* Qm3DWireTessData::Clone() const {
  Qm3DWireTessData* copy = new Qm3DWireTessData;
  if (copy == nullptr) return nullptr;
  try {
    // Passes the values and not the holder, so that later changes to one object's coordinates do
    // not show in the other.
    if (m_pCoordinates != nullptr) copy->SetCoordinatesCopy(m_pCoordinates->m_aValues);
    copy->m_aWireIndexes = m_aWireIndexes;
    copy->m_aColors = m_aColors;
  } catch (...) {
    // The half-filled copy has no other owner yet, so it is deleted before the exception goes on.
    delete copy;
    throw;
  }
  copy->m_uiValue = m_uiValue;
  copy->m_usFlags = m_usFlags;
  return copy;
}

uint32_t Qm3DWireTessData::GetColorCount(bool perSegment) const {
  if (m_aWireIndexes.GetCount() == 0) return GetNumberOfCoordinates() / 3;
  uint32_t colours = 0;
  for (uint64_t at = 0; at < m_aWireIndexes.GetCount();) {
    const uint32_t header = m_aWireIndexes[static_cast<uint32_t>(at)];
    const uint32_t n = header & kQmWireCountMask;
    // Without this stop, an open wire with n = 0 would add n - 1, which wraps to 0xFFFFFFFF.
    if (n == 0) break;
    const bool closed = (header & kQmWireClosed) != 0;
    const bool joined = (header & kQmWireJoined) != 0;
    // A wire of 4 points has 3 segments when open and 4 when closed. Joined, it also has 4, the
    // extra one leading from the wire before it. Per vertex it takes 4 colours, 5 when closed or
    // joined, and 6 when both.
    if (perSegment)
      colours += closed || joined ? n : n - 1;
    else
      colours += n + (closed ? 1 : 0) + (joined ? 1 : 0);
    at += uint64_t{n} + 1;
  }
  return colours;
}

bool Qm3DWireTessData::CheckAfterRead() {
  const uint32_t floats = GetNumberOfCoordinates();
  const uint32_t size = m_aWireIndexes.GetCount();
  bool damaged = false;
  for (uint64_t at = 0; at < size && !damaged;) {
    const uint32_t n = m_aWireIndexes[static_cast<uint32_t>(at)] & kQmWireCountMask;
    for (uint32_t i = 1; i <= n; ++i) {
      const uint64_t position = at + i;
      if (position >= size) {
        damaged = true;
        break;
      }
      const uint32_t index = m_aWireIndexes[static_cast<uint32_t>(position)];
      // With a float count that is a multiple of 3, an index that passes has its y and z inside
      // the coordinates too.
      if (index >= floats || index % 3 != 0) {
        damaged = true;
        break;
      }
    }
    at += uint64_t{n} + 1;
  }
  if (damaged || m_aColors.GetCount() == 1) {
    m_aWireIndexes.SetCapacity(0);
    m_aColors.SetCapacity(0);
    return true;
  }
  if (m_aColors.GetCount() == 0) return true;
  const uint8_t flags = m_aColors[0];
  // One flag byte, then 3 or 4 bytes per colour. With flags 3 (RGBA, per segment) and one open
  // wire of 4 points, that is 1 + 3 * 4 = 13.
  const uint64_t expected = 1 + uint64_t{GetColorCount((flags & 2) != 0)} * (3 + (flags & 1));
  if (m_aColors.GetCount() != expected) m_aColors.SetCapacity(0);
  return true;
}

void Qm3DWireTessData::GetPolylines(QmTArray<float>& points, QmTArray<unsigned int>& lengths) {
  points.SetCapacity(0);
  lengths.SetCapacity(0);
  const QmTArray<float>& coordinates = GetCoordinatesForWrite();
  if (m_aWireIndexes.GetCount() == 0) {
    for (uint32_t i = 0; i < coordinates.GetCount(); ++i) points.Append(coordinates[i]);
    lengths.Append(coordinates.GetCount() / 3);
    return;
  }
  auto appendPoint = [&](uint32_t index) {
    QmgVector3d p;
    ReadPoint3dFromFloats(p, coordinates, index);
    points.Append(coordinates[index]);
    points.Append(coordinates[index + 1]);
    points.Append(coordinates[index + 2]);
  };
  uint32_t stored = 0;  // points stored before the current polyline
  const uint32_t size = m_aWireIndexes.GetCount();
  for (uint64_t at = 0; at < size;) {
    const uint32_t header = m_aWireIndexes[static_cast<uint32_t>(at)];
    const uint32_t n = header & kQmWireCountMask;
    for (uint32_t i = 1; i <= n; ++i) appendPoint(m_aWireIndexes[static_cast<uint32_t>(at + i)]);
    // For n = 0 the next word is already another header, not a point index, hence the second
    // condition.
    if ((header & kQmWireClosed) != 0 && n != 0) appendPoint(m_aWireIndexes[static_cast<uint32_t>(at + 1)]);
    at += uint64_t{n} + 1;
    // The polyline ends only when the next wire does not continue it: an open wire of 3 points and
    // a joined one of 2 give a single length of 5. A closed wire ends it in any case, and 4 closed
    // points give a length of 5.
    const bool nextJoined = at < size && (m_aWireIndexes[static_cast<uint32_t>(at)] & kQmWireJoined) != 0;
    if ((header & kQmWireClosed) != 0 || !nextJoined) {
      const uint32_t total = points.GetCount() / 3;
      lengths.Append(total - stored);
      stored = total;
    }
  }
}

uint32_t Qm3DWireTessData::FillFromWireframeTessData(const QmWireframeTessData& source) {
  if (source.GetPoolOfPoints() == nullptr || GetNumberOfCoordinates() != 0) return 0xFFFFFFFFu;
  const uint32_t n = source.GetNumberOfPoints();
  const QmTArray<unsigned int>& starts = source.m_aWireIndexes;
  const uint32_t k = starts.GetCount();
  // Polyline starts must run forward inside the points.
  for (uint32_t i = 1; i < k; ++i)
    if (starts[i] < starts[i - 1] || starts[i] - starts[0] > n) {
      QmKGeomTraceError(200, u"tessellation/3dwiretessdata", __LINE__, 0);
      return 200;
    }
  QmTArray<float>& coordinates = GetCoordinatesForWrite();
  if (coordinates.GetCapacity() < 3 * n) coordinates.SetCapacity(3 * n);
  if (const float* from = source.GetPoints(); from != nullptr)
    for (uint32_t i = 0; i < 3 * n; ++i) coordinates.Append(from[i]);
  // The stream stays empty, which makes all the points one open polyline.
  if (k == 0) return 0;
  m_aWireIndexes.SetCapacity(n + k);
  uint32_t used = 0;
  uint32_t next = 0;
  for (uint32_t piece = 0; piece < k; ++piece) {
    // The last piece takes what is left: starts 0 and 4 with 7 points give lengths 4 and 3. The
    // check on the starts keeps used within n, so the subtraction cannot wrap.
    const uint32_t length = piece + 1 < k ? starts[piece + 1] - starts[piece] : n - used;
    used += length;
    m_aWireIndexes.Append(piece == 0 ? length : (length | kQmWireJoined));
    // The point number runs on across the pieces, so in that example the second piece begins at
    // index 12.
    for (uint32_t i = 0; i < length; ++i) m_aWireIndexes.Append(3 * next++);
  }
  return 0;
}
