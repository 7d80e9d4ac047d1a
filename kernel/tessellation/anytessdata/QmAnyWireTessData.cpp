#include "tessellation/anytessdata/QmAnyWireTessData.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "base/QmStrongAssertFailed.h"
#include "core/QmWalkPath.h"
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

// A record tree cannot be deeper than the tessellation has records (a
// deeper walk has met a record again below itself), and the walks, which
// recurse once per level, follow no tree deeper than kQmMaxWireRecordDepth.
bool TooDeep(const QmStoredW2DTessData& t, uint32_t depth) {
  return depth > t.m_aWireRecords.size() + 1 || depth > kQmMaxWireRecordDepth;
}

// The records on the way from a walk's start down to the record being
// walked: a child found here would lead the walk round for ever.
using RecordPath = QmWalkPath<QmAnyWireTessData>;

// Sizes past this are kept at this: a shared record counts once per
// reference, so a tree of a few records can stand for more than 64 bits
// can count.
constexpr uint64_t kSizeCeiling = uint64_t{1} << 62;

uint64_t AddSizes(uint64_t a, uint64_t b) {
  return a >= kSizeCeiling - std::min(b, kSizeCeiling) ? kSizeCeiling : a + b;
}

// The size of a record's tree with every child expanded where it is
// referenced: its code words and the 3D floats of its polylines (drawn or
// not, point sets too). Each record is measured once, so a tree of shared
// records costs its records and codes, not its expansion. A missing child,
// or one that leads back up the path or too deep, adds nothing.
class TreeSizes {
 public:
  struct Size {
    uint64_t codes = 0;
    uint64_t flatFloats = 0;
  };
  explicit TreeSizes(QmStoredW2DTessData& t) : m_rT(t) {}

  Size Measure(const QmAnyWireTessData& r, uint32_t depth) {
    if (const auto found = m_mDone.find(&r); found != m_mDone.end()) return found->second;
    Size size;
    if (TooDeep(m_rT, depth) || m_oPath.Holds(&r)) return size;
    const RecordPath::Step onPath(m_oPath, &r);
    size.codes = r.m_aCodes.GetCount();
    for (uint32_t k = 0; k < r.m_aCodes.GetCount(); ++k) {
      const uint32_t code = r.m_aCodes[k];
      if (IsPolyline(code)) {
        size.flatFloats = AddSizes(size.flatFloats, 3 * uint64_t{code & kQmWireCodeValueMask});
      } else if (IsChild(code)) {
        const auto index = static_cast<int32_t>(code & kQmWireCodeValueMask);
        if (const QmAnyWireTessData* child = m_rT.FindWireRecord(index)) {
          const Size below = Measure(*child, depth + 1);
          size.codes = AddSizes(size.codes, below.codes);
          size.flatFloats = AddSizes(size.flatFloats, below.flatFloats);
        }
      }
    }
    m_mDone.emplace(&r, size);
    return size;
  }

 private:
  QmStoredW2DTessData& m_rT;
  RecordPath m_oPath;
  std::unordered_map<const QmAnyWireTessData*, Size> m_mDone;
};

// The most a flattening expands to: code words walked and 3D floats
// written. A tree that stands for more (shared blocks placed again and
// again) is refused rather than walked for hours.
constexpr uint64_t kMaxFlattenedCodes = uint64_t{1} << 26;
constexpr uint64_t kMaxFlattenedFloats = uint64_t{1} << 27;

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

// The totals of the record and of every record below it; a record whose
// totals this walk computed already (a shared block) is not walked again.
int32_t Totals(QmStoredW2DTessData& t, QmAnyWireTessData& r, uint32_t depth, RecordPath& path,
               std::unordered_set<const QmAnyWireTessData*>& done) {
  if (done.count(&r) != 0) return 0;
  if (TooDeep(t, depth) || path.Holds(&r)) return Damaged(__LINE__);
  const RecordPath::Step onPath(path, &r);
  uint64_t codes = r.m_aCodes.GetCount();
  uint64_t floats = 0;
  for (uint32_t k = 0; k < r.m_aCodes.GetCount(); ++k) {
    const uint32_t code = r.m_aCodes[k];
    if (IsChild(code)) {
      QmAnyWireTessData* child = t.FindWireRecord(static_cast<int32_t>(code & kQmWireCodeValueMask));
      if (child == nullptr) return Damaged(__LINE__);
      if (const int32_t status = Totals(t, *child, depth + 1, path, done); status != 0) {
        QmKGeomTraceError(static_cast<uint32_t>(status), kSource, __LINE__, 0);
        return status;
      }
      codes += child->m_uiTotalCodes;
    }
    uint64_t f = 0;
    if (!EntryFloats(t, r, k, f)) return Damaged(__LINE__);
    floats += f;
    if (codes > 0xFFFFFFFFu || floats > 0xFFFFFFFFu) return Damaged(__LINE__);
  }
  r.m_uiTotalCodes = static_cast<uint32_t>(codes);
  r.m_uiTotalFloats = static_cast<uint32_t>(floats);
  done.insert(&r);
  return 0;
}

// The totals send the walk down one path only: a record whose totals
// cover the target but whose entries do not hold it has totals that do not
// describe its tree, which is a status, not a reason to search on.
int32_t Locate(QmStoredW2DTessData& t, QmAnyWireTessData& r, uint32_t depth, RecordPath& path, uint32_t& counter,
               uint32_t target, bool& found, QmAnyWireTessData*& record, int32_t& entry, QmMatrix*& matrix) {
  found = false;
  record = nullptr;
  entry = -1;
  matrix = nullptr;
  if (TooDeep(t, depth) || path.Holds(&r)) return Damaged(__LINE__);
  if (uint64_t{target} > uint64_t{counter} + r.m_uiTotalCodes) {
    counter += r.m_uiTotalCodes;
    return 0;
  }
  if (target == counter) {
    found = true;
    record = &r;
    return 0;
  }
  const RecordPath::Step onPath(path, &r);
  for (uint32_t j = 0; j < r.m_aCodes.GetCount(); ++j) {
    ++counter;
    const uint32_t code = r.m_aCodes[j];
    if (IsChild(code)) {
      QmAnyWireTessData* child = t.FindWireRecord(static_cast<int32_t>(code & kQmWireCodeValueMask));
      if (child == nullptr) return Damaged(__LINE__);
      if (const int32_t status = Locate(t, *child, depth + 1, path, counter, target, found, record, entry, matrix);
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
  return Damaged(__LINE__);
}

int32_t Flatten(QmStoredW2DTessData& t, QmAnyWireTessData& r, uint32_t depth, RecordPath& path,
                const QmMatrix* outer, QmTArray<float>& coordinates, QmTArray<unsigned int>* sizes) {
  if (TooDeep(t, depth) || path.Holds(&r)) return Damaged(__LINE__);
  const RecordPath::Step onPath(path, &r);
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
      if (const int32_t status = Flatten(t, *child, depth + 1, path, m.get(), coordinates, sizes); status != 0) {
        QmKGeomTraceError(static_cast<uint32_t>(status), kSource, __LINE__, 0);
        return status;
      }
    }
    at += floats;
  }
  return 0;
}

// The flattening of the record's tree after the floats already in
// coordinates, once its size is known to be within bounds; with reserve
// the array is first made large enough for all of it.
int32_t FlattenTree(QmStoredW2DTessData& t, QmAnyWireTessData& r, const QmMatrix* outer, bool reserve,
                    QmTArray<float>& coordinates, QmTArray<unsigned int>* sizes) {
  const TreeSizes::Size size = TreeSizes(t).Measure(r, 0);
  const uint64_t floats = AddSizes(size.flatFloats, coordinates.GetCount());
  if (size.codes > kMaxFlattenedCodes || floats > kMaxFlattenedFloats) return Damaged(__LINE__);
  if (reserve && floats > coordinates.GetCapacity()) coordinates.SetCapacity(static_cast<uint32_t>(floats));
  RecordPath path;
  return Flatten(t, r, 0, path, outer, coordinates, sizes);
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
  RecordPath path;
  std::unordered_set<const QmAnyWireTessData*> done;
  const int32_t status = Totals(tessellation, *this, 0, path, done);
  if (totalFloats != nullptr) *totalFloats = m_uiTotalFloats;
  return status;
}

int32_t QmAnyWireTessData::LocateEntry(QmStoredW2DTessData& tessellation, uint32_t& counter, uint32_t target,
                                       bool& found, QmAnyWireTessData*& record, int32_t& entry, QmMatrix*& matrix) {
  RecordPath path;
  const int32_t status = Locate(tessellation, *this, 0, path, counter, target, found, record, entry, matrix);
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
    if (const int32_t status = FlattenTree(tessellation, *this, matrix, true, coordinates, sizes); status != 0) {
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
  return FlattenTree(tessellation, *this, matrix, false, coordinates, sizes);
}

uint32_t QmAnyWireTessData::GetFlatFloatCount(QmStoredW2DTessData& tessellation) {
  const uint64_t count = TreeSizes(tessellation).Measure(*this, 0).flatFloats;
  return count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(count);
}

uint32_t QmAnyWireTessData::GetEntryFloats(QmStoredW2DTessData& tessellation, uint32_t k) const {
  uint64_t floats = 0;
  if (k >= m_aCodes.GetCount() || !EntryFloats(tessellation, *this, k, floats) || floats > 0xFFFFFFFFu) return 0;
  return static_cast<uint32_t>(floats);
}
