#pragma once
// QmOldPureBrep: the legacy pure B-rep item (type id 1000031, abstract):
// one B-rep body (counted, its owner item this item whenever this item set
// it), one pure-face wrapper per face in the body's face order (or fewer
// when built with an explicit count) and a computed surface tessellation
// (a Qm3DTessData). QmOldBrep is its concrete form; the legacy surfaces
// derive from it and build their own wrapper kinds.
//
// The body copy, scale and owner operations belong to the B-rep topology
// and are reached through BrepDataServices().
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmPureFace.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/Qm3DTessData.h"
#include "topology/QmBrepData.h"

class QM_KERNEL_API QmOldPureBrep : public QmRepresentationItem {
  QM_IDENTITY(QmOldPureBrep)

 public:
  // No body, no wrappers, no tessellation.
  QmOldPureBrep() = default;
  // The body held; when it is not null this item becomes its owner and the
  // wrappers are built, one per face.
  explicit QmOldPureBrep(QmBrepData* body);
  // The representation-item copy; a deep copy of the source's body (owned
  // by this item) and new wrappers; the tessellation is not copied.
  QmOldPureBrep(const QmOldPureBrep& other);
  QmOldPureBrep& operator=(const QmOldPureBrep&) = delete;
  // Releases the tessellation, the wrappers and the body, then the base.
  ~QmOldPureBrep() override;

  QmRepresentationItem* Clone() const override = 0;

  // Null: as RemoveTessellation. Otherwise a Qm3DTessData replaces the
  // field (counted); any other kind is refused with 200 (traced). 0.
  uint32_t SetTessellation(QmBaseTessData* tessellation) override;
  // Releases the tessellation. 0.
  uint32_t RemoveTessellation(bool force) override;
  QmBaseTessData* GetTessellation() const override { return m_pTessellation.Get(); }
  uint32_t GetNumberOfGeometricEntities() const override { return GetNumberOfFaces(); }

  QmArrayBase<QmCstPtr<QmPureFace>>& GetPureFaces() { return m_aPureFaces; }
  // The wrapper at index (one more reference in out); an item without
  // wrappers builds them first. Out of range: null. Returns out.
  QmCstPtr<QmPureFace>& GetPureFace(QmCstPtr<QmPureFace>& out, uint32_t index);
  // The wrapper count when non-zero, else the stored tessellation's face
  // count, else 0.
  uint32_t GetNumberOfFaces() const;
  // Rebuilds n plain wrappers (0xFFFFFFFF: one per face of the body);
  // nothing without body. The legacy surfaces choose their own kinds.
  virtual void RebuildPureFaces(uint32_t n);
  // The body's scale, 1.0 without body.
  double GetScale() const;
  // 200 (traced) without body or value; otherwise the body's scale is set
  // and a failing status is traced and returned.
  uint32_t SetScale(const double* scale);

  QmBrepData* GetBrepData() const { return m_pBrepData.Get(); }
  // Holds the body and makes this item its owner.
  void SetBrepData(QmBrepData* body);

  QmCstPtr<QmBrepData> m_pBrepData;
  QmArrayBase<QmCstPtr<QmPureFace>> m_aPureFaces;
  QmCstPtr<Qm3DTessData> m_pTessellation;
};
