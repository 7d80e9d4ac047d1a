#pragma once
// QmAnyWireTessData: one wire record of a stored 2D wire tessellation: a
// list of 32-bit code words and the place in the tessellation's 2D
// coordinate array (two floats a point) where the floats they describe
// begin. Code word: bits 0-19 the value (point count of a polyline, record
// index of a child or fill reference, object index of an object reference,
// float count of another control entry); 0x100000 the polyline is a point
// set; 0x200000 the entry takes no floats; 0x4000000 extra data (type in
// bits 21-25: 0 fill reference, 1 object reference); 0x8000000 a matrix
// (first entry only, 32 float slots holding 16 doubles); 0x10000000 a child
// record (a block); 0x40000000 not drawn. An entry without bits 26-28 is a
// polyline. The data of a child or fill record lie inline, where the parent
// refers to it.
//
// Records come from files too: a reference to a record that does not
// exist, a record reached again below itself, a tree deeper than
// kQmMaxWireRecordDepth, or floats past the coordinate array give a status
// (200 traced, answered 20) instead of being followed. A record may be
// referred to more than once (a block placed again); the walks size such a
// tree by its records, not by its expansion, and a flattening whose
// expansion would exceed 2^26 code words or 2^27 floats is refused the
// same way.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmStoredW2DTessData;
class QmMatrix;

// The deepest nesting of records that the walks follow (they recurse once
// per level).
inline constexpr uint32_t kQmMaxWireRecordDepth = 1024;

inline constexpr uint32_t kQmWireCodeValueMask = 0xFFFFF;
inline constexpr uint32_t kQmWireCodePointSet = 0x100000;
inline constexpr uint32_t kQmWireCodeNoFloats = 0x200000;
inline constexpr uint32_t kQmWireCodeExtraTypeMask = 0x3E00000;
inline constexpr uint32_t kQmWireCodeExtraData = 0x4000000;
inline constexpr uint32_t kQmWireCodeMatrix = 0x8000000;
inline constexpr uint32_t kQmWireCodeChild = 0x10000000;
inline constexpr uint32_t kQmWireCodeNotDrawn = 0x40000000;
inline constexpr uint32_t kQmWireCodeMatrixEntry = 0x8000020;
inline constexpr uint32_t kQmWireCodeObjectReference = 0x4200000;

class QM_KERNEL_API QmAnyWireTessData {
 public:
  QmAnyWireTessData() = default;
  QmAnyWireTessData(const QmAnyWireTessData&) = default;
  QmAnyWireTessData& operator=(const QmAnyWireTessData&) = default;
  ~QmAnyWireTessData() = default;

  // Appends the code; its position.
  uint32_t AppendCode(uint32_t code) { return m_aCodes.Append(code); }
  // Appends a reference to the record of that index whose data lie
  // elsewhere (a block placed again): a child code that takes no floats.
  // 0.
  int32_t AddSubRecordCode(uint32_t recordIndex) {
    AppendCode(kQmWireCodeChild | kQmWireCodeNoFloats | (recordIndex & kQmWireCodeValueMask));
    return 0;
  }
  void SetStart(uint32_t floatOffset) { m_uiStart = floatOffset; }
  uint32_t GetStart() const { return m_uiStart; }
  uint32_t GetCodeCount() const { return m_aCodes.GetCount(); }
  uint32_t GetCode(uint32_t position) const;
  // The matrix as first entry (its 16 doubles in 32 new floats of the
  // coordinate array): 0, or -1 (traced 200, nothing appended) when the
  // record has codes already.
  int32_t SetMatrix(QmStoredW2DTessData& tessellation, const QmMatrix& matrix);
  // 0, or 20 (traced 200) for a position past the codes. The object
  // reference and point-set forms keep the value and bits 29-31.
  int32_t SetCode(uint32_t position, uint32_t code);
  int32_t SetObjectReference(uint32_t position);
  int32_t SetPointSet(uint32_t position);

  // Queries on the code at a position; past the codes ThrowStrongAssertFailed.
  uint32_t GetCodeValue(uint32_t position) const { return GetCode(position) & kQmWireCodeValueMask; }
  uint32_t GetCodeValueAndKind(uint32_t position, bool* control) const;
  bool IsRecordReference(uint32_t position) const { return (GetCode(position) & kQmWireCodeChild) != 0; }
  bool IsFillReference(uint32_t position) const;
  bool IsPointSet(uint32_t position) const;
  bool IsDrawn(uint32_t position) const { return (GetCode(position) & kQmWireCodeNotDrawn) == 0; }
  bool HasNoCoordinates(uint32_t position) const { return (GetCode(position) & kQmWireCodeNoFloats) != 0; }
  bool HasMatrix() const;
  // The 16 doubles of the record's matrix, those of the identity without
  // one (or when its floats lie past the coordinates).
  void GetMatrixValues(const QmStoredW2DTessData& tessellation, double values[16]) const;

  // Both totals, children first: codes of the record and its descendants,
  // floats they occupy (also in *totalFloats). 0, or the status of a
  // damaged tree.
  int32_t ComputeTotals(QmStoredW2DTessData& tessellation, uint32_t* totalFloats);
  uint32_t GetTotalCodes() const { return m_uiTotalCodes; }
  uint32_t GetTotalFloats() const { return m_uiTotalFloats; }

  // Finds entry number target of the tree below this record (the record
  // takes the counter's number, then its entries and its children's in
  // order). Found: the record, the entry position (-1: the record as a
  // whole) and in *matrix the product of the matrices of the records above
  // it (null when none; the caller deletes it). Not found: the counter
  // moves past the tree. The totals must be computed. 0, or the status of
  // a damaged tree.
  int32_t LocateEntry(QmStoredW2DTessData& tessellation, uint32_t& counter, uint32_t target, bool& found,
                      QmAnyWireTessData*& record, int32_t& entry, QmMatrix*& matrix);
  // The polylines as 3D floats (z 0) through the record's matrix and the
  // given outer one: entry -1 every drawn polyline of the tree (point sets
  // left out), else the polyline at that position (nothing for a control
  // entry). The outputs are emptied first. 0, or the status of a damaged
  // tree.
  int32_t GetPolylines(QmStoredW2DTessData& tessellation, int32_t entry, const QmMatrix* matrix,
                       QmTArray<float>& coordinates, QmTArray<unsigned int>* sizes);
  int32_t AppendFlatPolylines(QmStoredW2DTessData& tessellation, const QmMatrix* matrix,
                              QmTArray<float>& coordinates, QmTArray<unsigned int>* sizes);
  // 3 floats per polyline point of the tree (drawn or not, point sets too).
  uint32_t GetFlatFloatCount(QmStoredW2DTessData& tessellation);
  uint32_t GetPointCount(QmStoredW2DTessData& tessellation) { return GetFlatFloatCount(tessellation) / 3; }

  // The floats entry k occupies (a child its total floats, a fill its
  // points); 0 for an entry without floats.
  uint32_t GetEntryFloats(QmStoredW2DTessData& tessellation, uint32_t k) const;

  uint32_t m_uiStart = 0;
  QmTArray<unsigned int> m_aCodes;
  uint32_t m_uiTotalCodes = 0;
  uint32_t m_uiTotalFloats = 0;
};
