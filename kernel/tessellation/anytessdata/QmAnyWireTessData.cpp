#include "tessellation/anytessdata/QmAnyWireTessData.h"

#include <cstring>
#include <memory>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"
#include "transformation/QmMatrix.h"

namespace {

constexpr char16_t kSource[] = u"tessellation/anytessdata/anywiretessdata";

int32_t Damaged(int line) {
  QmKGeomTraceError(200, kSource, line, 0);
  return 20;
}

bool IsPolyline(uint32_t code) { return (code & (kQmWireCodeExtraData | kQmWireCodeMatrix | kQmWireCodeChild)) == 0; }
bool IsFill(uint32_t code) {
  return (code & kQmWireCodeExtraData) != 0 && (code & kQmWireCodeExtraTypeMask) == 0 && (code & kQmWireCodeChild) == 0;
}
bool IsChild(uint32_t code) { return (code & kQmWireCodeChild) != 0; }

// A record tree cannot be deeper than the tessellation has records: a
// deeper walk has met a record again below itself.
bool TooDeep(const QmStoredW2DTessData& t, uint32_t depth) { return depth > t.m_aWireRecords.size() + 1; }

uint32_t CoordinateCount(const QmStoredW2DTessData& t) {
  const QmSharedFloatArray* holder = t.GetCoordinatesHolder();
  return holder == nullptr ? 0 : holder->m_aValues.GetCount();
}

const float* CoordinateData(const QmStoredW2DTessData& t) {
  const QmSharedFloatArray* holder = t.GetCoordinatesHolder();
  return holder == nullptr ? nullptr : holder->m_aValues.GetData();
}

// The floats entry k occupies; false for a reference to a missing record.
bool EntryFloats(QmStoredW2DTessData& t, const QmAnyWireTessData& r, uint32_t k, uint64_t& floats) {
  const uint32_t code = r.m_aCodes[k];
  floats = 0;
  if ((code & kQmWireCodeNoFloats) != 0) return true;
  const uint32_t value = code & kQmWireCodeValueMask;
  if (IsPolyline(code)) {
    floats = 2 * uint64_t{value};
    return true;
  }
  if (IsChild(code)) {
    const QmAnyWireTessData* child = t.FindWireRecord(static_cast<int32_t>(value));
    if (child == nullptr) return false;
    floats = child->m_uiTotalFloats;
    return true;
  }
  if (IsFill(code)) {
    const QmAnyWireTessData* fill = t.FindWireRecord(static_cast<int32_t>(value));
    if (fill == nullptr || fill->m_aCodes.GetCount() < 5) return false;
    floats = 2 * (uint64_t{fill->m_aCodes[3]} + fill->m_aCodes[4]);
    return true;
  }
  floats = value;
  return true;
}

// The transformation of a record's points: outer x own, either alone, or
// none (null).
std::unique_ptr<QmMatrix> RecordTransformation(const QmStoredW2DTessData& t, const QmAnyWireTessData& r,
                                               const QmMatrix* outer) {
  if (!r.HasMatrix()) return outer != nullptr ? std::make_unique<QmMatrix>(*outer) : nullptr;
  double values[16];
  r.GetMatrixValues(t, values);
  auto own = std::make_unique<QmMatrix>(values);
  if (outer == nullptr) return own;
  return std::make_unique<QmMatrix>(*outer * *own);
}

// Appends n points (x, y, 0) from float offset at through the matrix.
bool AppendPoints(const QmStoredW2DTessData& t, uint64_t at, uint32_t n, const QmMatrix* m, QmTArray<float>& out) {
  if (at + 2 * uint64_t{n} > CoordinateCount(t)) return false;
  const float* c = CoordinateData(t) + at;
  for (uint32_t i = 0; i < n; ++i) {
    const double x = c[2 * i], y = c[2 * i + 1];
    if (m == nullptr) {
      out.Append(c[2 * i]), out.Append(c[2 * i + 1]), out.Append(0.0f);
      continue;
    }
    const double* a = m->m_ad;
    out.Append(static_cast<float>(a[0] * x + a[4] * y + a[12]));
    out.Append(static_cast<float>(a[1] * x + a[5] * y + a[13]));
    out.Append(static_cast<float>(a[2] * x + a[6] * y + a[14]));
  }
  return true;
}

int32_t Totals(QmStoredW2DTessData& t, QmAnyWireTessData& r, uint32_t depth) {
  if (TooDeep(t, depth)) return Damaged(__LINE__);
  uint64_t codes = r.m_aCodes.GetCount();
  uint64_t floats = 0;
  for (uint32_t k = 0; k < r.m_aCodes.GetCount(); ++k) {
    const uint32_t code = r.m_aCodes[k];
    if (IsChild(code)) {
      QmAnyWireTessData* child = t.FindWireRecord(static_cast<int32_t>(code & kQmWireCodeValueMask));
      if (child == nullptr) return Damaged(__LINE__);
      if (const int32_t status = Totals(t, *child, depth + 1); status != 0) {
        QmKGeomTraceError(static_cast<uint32_t>(status), kSource, __LINE__, 0);
        return status;
      }
      codes += child->m_uiTotalCodes;
    }
    uint64_t f = 0;
    if (!EntryFloats(t, r, k, f)) return Damaged(__LINE__);
    floats += f;
  }
  if (codes > 0xFFFFFFFFu || floats > 0xFFFFFFFFu) return Damaged(__LINE__);
  r.m_uiTotalCodes = static_cast<uint32_t>(codes);
  r.m_uiTotalFloats = static_cast<uint32_t>(floats);
  return 0;
}

int32_t Locate(QmStoredW2DTessData& t, QmAnyWireTessData& r, uint32_t depth, uint32_t& counter, uint32_t target,
               bool& found, QmAnyWireTessData*& record, int32_t& entry, QmMatrix*& matrix) {
  found = false;
  record = nullptr;
  entry = -1;
  matrix = nullptr;
  if (TooDeep(t, depth)) return Damaged(__LINE__);
  if (uint64_t{target} > uint64_t{counter} + r.m_uiTotalCodes) {
    counter += r.m_uiTotalCodes;
    return 0;
  }
  if (target == counter) {
    found = true;
    record = &r;
    return 0;
  }
  for (uint32_t j = 0; j < r.m_aCodes.GetCount(); ++j) {
    ++counter;
    const uint32_t code = r.m_aCodes[j];
    if (IsChild(code)) {
      QmAnyWireTessData* child = t.FindWireRecord(static_cast<int32_t>(code & kQmWireCodeValueMask));
      if (child == nullptr) return Damaged(__LINE__);
      if (const int32_t status = Locate(t, *child, depth + 1, counter, target, found, record, entry, matrix);
          status != 0) {
        QmKGeomTraceError(static_cast<uint32_t>(status), kSource, __LINE__, 0);
        return status;
      }
      if (!found) continue;
      if (r.HasMatrix()) {
        double values[16];
        r.GetMatrixValues(t, values);
        const QmMatrix own(values);
        if (matrix == nullptr) {
          matrix = new QmMatrix(own);
        } else {
          *matrix = own * *matrix;
        }
      }
      return 0;
    }
    if (target == counter) {
      found = true;
      record = &r;
      entry = static_cast<int32_t>(j);
      return 0;
    }
  }
  return 0;
}

int32_t Flatten(QmStoredW2DTessData& t, QmAnyWireTessData& r, uint32_t depth, const QmMatrix* outer,
                QmTArray<float>& coordinates, QmTArray<unsigned int>* sizes) {
  if (TooDeep(t, depth)) return Damaged(__LINE__);
  const std::unique_ptr<QmMatrix> m = RecordTransformation(t, r, outer);
  uint64_t at = r.m_uiStart;
  for (uint32_t k = 0; k < r.m_aCodes.GetCount(); ++k) {
    const uint32_t code = r.m_aCodes[k];
    uint64_t floats = 0;
    if (!EntryFloats(t, r, k, floats)) return Damaged(__LINE__);
    if (IsPolyline(code)) {
      // A polyline that is not drawn is left out; its floats are passed
      // like those of a point set, so that the next entries read their own.
      if ((code & (kQmWireCodeNotDrawn | kQmWireCodePointSet)) == 0) {
        const uint32_t n = code & kQmWireCodeValueMask;
        if (!AppendPoints(t, at, n, m.get(), coordinates)) return Damaged(__LINE__);
        if (sizes != nullptr) sizes->Append(n);
      }
    } else if (IsChild(code)) {
      QmAnyWireTessData* child = t.FindWireRecord(static_cast<int32_t>(code & kQmWireCodeValueMask));
      if (child == nullptr) return Damaged(__LINE__);
      if (const int32_t status = Flatten(t, *child, depth + 1, m.get(), coordinates, sizes); status != 0) {
        QmKGeomTraceError(static_cast<uint32_t>(status), kSource, __LINE__, 0);
        return status;
      }
    }
    at += floats;
  }
  return 0;
}

uint64_t FlatFloats(QmStoredW2DTessData& t, const QmAnyWireTessData& r, uint32_t depth) {
  if (TooDeep(t, depth)) return 0;
  uint64_t count = 0;
  for (uint32_t k = 0; k < r.m_aCodes.GetCount(); ++k) {
    const uint32_t code = r.m_aCodes[k];
    if (IsPolyline(code)) {
      count += 3 * uint64_t{code & kQmWireCodeValueMask};
    } else if (IsChild(code)) {
      if (const QmAnyWireTessData* child = t.FindWireRecord(static_cast<int32_t>(code & kQmWireCodeValueMask)))
        count += FlatFloats(t, *child, depth + 1);
    }
  }
  return count;
}

}  // namespace

uint32_t QmAnyWireTessData::GetCode(uint32_t position) const {
  if (position >= m_aCodes.GetCount()) ThrowStrongAssertFailed();
  return m_aCodes[position];
}

int32_t QmAnyWireTessData::SetMatrix(QmStoredW2DTessData& tessellation, const QmMatrix& matrix) {
  if (m_aCodes.GetCount() != 0) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return -1;
  }
  QmTArray<float>& c = tessellation.GetCoordinatesForWrite();
  float slots[32];
  static_assert(sizeof slots == 16 * sizeof(double), "a matrix takes 32 float slots");
  std::memcpy(slots, matrix.m_ad, sizeof slots);
  for (float f : slots) c.Append(f);
  m_aCodes.Append(kQmWireCodeMatrixEntry);
  return 0;
}

int32_t QmAnyWireTessData::SetCode(uint32_t position, uint32_t code) {
  if (position >= m_aCodes.GetCount()) return Damaged(__LINE__);
  m_aCodes[position] = code;
  return 0;
}

int32_t QmAnyWireTessData::SetObjectReference(uint32_t position) {
  if (position >= m_aCodes.GetCount()) return Damaged(__LINE__);
  m_aCodes[position] = (m_aCodes[position] & 0xE01FFFFFu) | kQmWireCodeObjectReference;
  return 0;
}

int32_t QmAnyWireTessData::SetPointSet(uint32_t position) {
  if (position >= m_aCodes.GetCount()) return Damaged(__LINE__);
  m_aCodes[position] = (m_aCodes[position] & 0xE00FFFFFu) | kQmWireCodePointSet;
  return 0;
}

uint32_t QmAnyWireTessData::GetCodeValueAndKind(uint32_t position, bool* control) const {
  const uint32_t code = GetCode(position);
  if (control != nullptr) *control = !IsPolyline(code);
  return code & kQmWireCodeValueMask;
}

bool QmAnyWireTessData::IsFillReference(uint32_t position) const {
  const uint32_t code = GetCode(position);
  return (code & kQmWireCodeExtraData) != 0 && (code & kQmWireCodeExtraTypeMask) == 0;
}

bool QmAnyWireTessData::IsPointSet(uint32_t position) const {
  const uint32_t code = GetCode(position);
  return (code & kQmWireCodeExtraData) == 0 && (code & kQmWireCodePointSet) != 0;
}

bool QmAnyWireTessData::HasMatrix() const {
  return m_aCodes.GetCount() != 0 && (m_aCodes[0] & kQmWireCodeMatrix) != 0;
}

void QmAnyWireTessData::GetMatrixValues(const QmStoredW2DTessData& tessellation, double values[16]) const {
  static const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  if (!HasMatrix() || uint64_t{m_uiStart} + 32 > CoordinateCount(tessellation)) {
    std::memcpy(values, kIdentity, sizeof kIdentity);
    return;
  }
  std::memcpy(values, CoordinateData(tessellation) + m_uiStart, 16 * sizeof(double));
}

int32_t QmAnyWireTessData::ComputeTotals(QmStoredW2DTessData& tessellation, uint32_t* totalFloats) {
  const int32_t status = Totals(tessellation, *this, 0);
  if (totalFloats != nullptr) *totalFloats = m_uiTotalFloats;
  return status;
}

int32_t QmAnyWireTessData::LocateEntry(QmStoredW2DTessData& tessellation, uint32_t& counter, uint32_t target,
                                       bool& found, QmAnyWireTessData*& record, int32_t& entry, QmMatrix*& matrix) {
  const int32_t status = Locate(tessellation, *this, 0, counter, target, found, record, entry, matrix);
  if (status != 0) {
    delete matrix;
    matrix = nullptr;
    found = false;
    record = nullptr;
  }
  return status;
}

int32_t QmAnyWireTessData::GetPolylines(QmStoredW2DTessData& tessellation, int32_t entry, const QmMatrix* matrix,
                                        QmTArray<float>& coordinates, QmTArray<unsigned int>* sizes) {
  coordinates.m_uiCount = 0;
  if (sizes != nullptr) sizes->m_uiCount = 0;
  if (entry < 0) {
    const uint32_t wanted = GetFlatFloatCount(tessellation);
    if (wanted > coordinates.GetCapacity()) coordinates.SetCapacity(wanted);
    if (const int32_t status = Flatten(tessellation, *this, 0, matrix, coordinates, sizes); status != 0) {
      QmKGeomTraceError(static_cast<uint32_t>(status), kSource, __LINE__, 0);
      return status;
    }
    return 0;
  }
  const uint32_t k = static_cast<uint32_t>(entry);
  if (k >= m_aCodes.GetCount() || !IsPolyline(m_aCodes[k])) return 0;
  uint64_t at = m_uiStart;
  for (uint32_t j = 0; j < k; ++j) {
    uint64_t floats = 0;
    if (!EntryFloats(tessellation, *this, j, floats)) return Damaged(__LINE__);
    at += floats;
  }
  const uint32_t n = m_aCodes[k] & kQmWireCodeValueMask;
  const std::unique_ptr<QmMatrix> m = RecordTransformation(tessellation, *this, matrix);
  if (!AppendPoints(tessellation, at, n, m.get(), coordinates)) {
    coordinates.m_uiCount = 0;
    return Damaged(__LINE__);
  }
  if (sizes != nullptr) sizes->Append(n);
  return 0;
}

int32_t QmAnyWireTessData::AppendFlatPolylines(QmStoredW2DTessData& tessellation, const QmMatrix* matrix,
                                               QmTArray<float>& coordinates, QmTArray<unsigned int>* sizes) {
  return Flatten(tessellation, *this, 0, matrix, coordinates, sizes);
}

uint32_t QmAnyWireTessData::GetFlatFloatCount(QmStoredW2DTessData& tessellation) {
  const uint64_t count = FlatFloats(tessellation, *this, 0);
  return count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(count);
}

uint32_t QmAnyWireTessData::GetEntryFloats(QmStoredW2DTessData& tessellation, uint32_t k) const {
  uint64_t floats = 0;
  if (k >= m_aCodes.GetCount() || !EntryFloats(tessellation, *this, k, floats) || floats > 0xFFFFFFFFu) return 0;
  return static_cast<uint32_t>(floats);
}
