#pragma once
// The stored wire tessellations: the common wire part with its index list,
// its calculated and raw forms, and the 2D wire form.
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "core/QmCountedPtrLists.h"
#include "tessellation/anytessdata/QmAnyWireTessData.h"
#include "tessellation/anytessdata/QmStoredTessData.h"

class QmWireframeTessData;

class QM_KERNEL_API QmStoredWTessData : public QmStoredTessData {
  QM_IDENTITY(QmStoredWTessData)

 public:
  QmStoredWTessData() = default;
  ~QmStoredWTessData() override;

  // Coordinates, then the wire starts.
  int32_t WriteToFile(std::FILE* stream, uint32_t* bytes) override;
  int32_t ReadFromFile(QmCstPtr<QmFileMapMgr> image, uint32_t* bytes) override;
  uint64_t GetSwapByteCount() const override;
  uint32_t* GetWireStarts() override { return m_aWireIndexes.GetData(); }
  // The box of the points, through the matrix when given. Returns 0.
  int32_t ComputeBoundingBox(double box[6], const QmMatrix* matrix) override;
  int32_t ExtendBoxInFrame(QmTessFrameBox& box) override;
  // The PRC wire tessellation (created in *target when null) sharing the
  // coordinates: per wire a word (point count; closed 0x10000000, else
  // 0x20000000 for the later wires and for a last open wire) and its point
  // indexes. 0.
  int32_t ToWireTessData(Qm3DWireTessData** target) override;
  // Fills this empty tessellation from a PRC wire tessellation: the points
  // of its wires one after the other and one start per wire. 0, or -1
  // (nothing taken) when a wire runs past its wire indexes or a point index
  // past its coordinates.
  int32_t FromWireTessData(Qm3DWireTessData& source) override;
  // 4 bytes per coordinate float and per wire start.
  uint32_t GetMemorySize() const override;
  // Appends the points of a computed wireframe after this tessellation's
  // c points, and its wire starts plus c; a wireframe without starts adds
  // the start c when there were points before (its points make one more
  // wire). 0, or -1 (nothing changed) when the wireframe has no point
  // pool, or 200 when a start lies past its points.
  int32_t AppendWireframe(const QmWireframeTessData& wireframe);

  // The wire starts: per wire the number of its first point (bits 0-27)
  // and 0x10000000 when it is closed; a wire runs to the next one's start.
  QmTArray<unsigned int> m_aWireIndexes;
};

class QM_KERNEL_API QmStoredWCalcTessData : public QmStoredWTessData {
  QM_IDENTITY(QmStoredWCalcTessData)

 public:
  QmStoredWCalcTessData() = default;
  ~QmStoredWCalcTessData() override;
};

class QM_KERNEL_API QmStoredWRawTessData : public QmStoredWTessData {
  QM_IDENTITY(QmStoredWRawTessData)

 public:
  QmStoredWRawTessData() = default;
  ~QmStoredWRawTessData() override;
};

// The stored 2D wire tessellation of drawings: the default wire record
// (index -1, the root of the record tree), further wire records and the
// objects that object-reference entries name. Two coordinate floats a
// point (z is 0 wherever 3D values come out). Only the coordinates go to
// the swap file; the records and objects stay in memory.
class QM_KERNEL_API QmStoredW2DTessData : public QmStoredTessData {
  QM_IDENTITY(QmStoredW2DTessData)

 public:
  QmStoredW2DTessData() = default;
  ~QmStoredW2DTessData() override;

  // The coordinates, then one 40-byte block per wire record (passed over
  // on reload).
  int32_t WriteToFile(std::FILE* stream, uint32_t* bytes) override;
  int32_t ReadFromFile(QmCstPtr<QmFileMapMgr> image, uint32_t* bytes) override;
  uint64_t GetSwapByteCount() const override;
  // The box of the points (x, y, 0), through the matrix when given: 0.
  int32_t ComputeBoundingBox(double box[6], const QmMatrix* matrix) override;
  int32_t ExtendBoxInFrame(QmTessFrameBox& box) override;
  // The 2D tessellation gives no representation items: 0, nothing added.
  int32_t ExtractRepresentationItems(const QmTessExtractionRequest& request, QmCoordinateSystem* system,
                                     QmCountedPtrArray<QmRepresentationItem>& items) override;
  // 4 bytes per coordinate float and per code.
  uint32_t GetMemorySize() const override;

  // The default record for -1, else record index; past the count
  // ThrowStrongAssertFailed. FindWireRecord answers null instead.
  QmAnyWireTessData* GetWireRecord(int32_t index);
  QmAnyWireTessData* FindWireRecord(int32_t index);
  uint32_t GetWireRecordCount() const { return static_cast<uint32_t>(m_aWireRecords.size()); }
  // A new record starting at the current coordinate count: 0.
  int32_t AddWireRecord(uint32_t* index);
  // A new record, and the code flags | index appended to the parent (-1
  // the default record): 0, or 20 (traced 200) for a parent that does not
  // exist or an index past the value bits.
  int32_t AddChildWireRecord(int32_t parent, uint32_t* index, uint32_t flags);
  // Appends the object (one more reference): 0.
  int32_t AddReferencedObject(QmMemoryManageableObject* object, uint32_t* index);
  QmMemoryManageableObject* GetReferencedObject(uint32_t index) const;
  uint32_t GetReferencedObjectCount() const { return m_aReferencedObjects.GetCount(); }

  // The totals of the tree: 0 or its status.
  int32_t ComputeTotals();
  // 0 when no record refers to itself or to a record above it and no walk
  // from any record goes deeper than kQmMaxWireRecordDepth; else 20
  // (traced 200). References to missing records are left to the walks. Costs the
  // records and their codes once, shared records included.
  int32_t CheckRecordTree();
  uint32_t GetPointCount() { return m_oDefaultRecord.GetPointCount(*this); }
  // Entry number of the tree (computed totals): see QmAnyWireTessData.
  int32_t LocateEntry(uint32_t entry, bool& found, QmAnyWireTessData*& record, int32_t& position,
                      QmMatrix*& matrix);
  // The polylines of entry number entry (-1 all) as 3D floats: 0; 20
  // (traced 200) for an entry the tree does not have; the status of a
  // damaged tree.
  int32_t GetEntryPolylines(int32_t entry, QmTArray<float>& coordinates, QmTArray<unsigned int>* sizes);
  // The outline of each triangle group of a fill record (edges used once,
  // chained): per group its point count in sizes and its point numbers.
  // 0, or 20 (traced 200) for a record whose header or groups run past its
  // codes.
  int32_t ComputeFillOutline(const QmAnyWireTessData& fill, QmTArray<unsigned int>& sizes,
                             QmTArray<unsigned int>& points);

  QmAnyWireTessData m_oDefaultRecord;
  std::vector<QmAnyWireTessData> m_aWireRecords;
  QmCountedPtrArray<QmMemoryManageableObject> m_aReferencedObjects;
};
