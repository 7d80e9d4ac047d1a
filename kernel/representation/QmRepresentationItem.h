#pragma once
// QmRepresentationItem: the root of the geometric items that part
// definitions hold (type id 1000050, PRC type 0). Its tessellation
// parameters and further operations come with the representation items.
//
// Placement: the item's local coordinate system, null meaning the
// identity. It is always an entry of the global session's table of shared
// entities (QmStepSession::FindOrAddSharedEntity), which holds the
// reference; the item never counts it. Equal placements are therefore one
// object and compare by address.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QmCoordinateSystem;
class QmTransformation3d;
class QmMatrix;

class QM_KERNEL_API QmRepresentationItem : public QmStep {
  QM_IDENTITY(QmRepresentationItem)

 public:
  QmRepresentationItem() = default;
  // The QmStep copy with the geometric-set membership mark (bit 15 of the
  // copied graphics block's behaviour word) cleared; the placement pointer
  // is copied.
  QmRepresentationItem(const QmRepresentationItem& other);
  QmRepresentationItem& operator=(const QmRepresentationItem&) = delete;
  ~QmRepresentationItem() override;

  // Composes the transformation into the placement: the item gets the
  // shared entry of its placement x t (t applies first), or no placement
  // when that is the identity within 1e-12. Nothing for a Cartesian
  // identity (0). Without a global session the placement is
  // unchanged and the result is 0xFFFFFFFF; a failing composition is traced
  // and its status returned, the placement unchanged.
  virtual uint32_t ApplyTransformation(const QmTransformation3d& t);
  // Bakes m into the placement: the new placement is m x (the old global
  // placement), held in the shared table.
  virtual void ApplyMatrix(const QmMatrix& m);

  // Sets the placement through the shared table: null, or a coordinate
  // system equal to the identity within 1e-12, stores null; otherwise the
  // table's entry equal to cs (cs itself, added with a new reference, when
  // none is). Needs the global session (ThrowStrongAssertFailed without
  // one). Returns the stored pointer.
  QmCoordinateSystem* SetCoordinateSystem(const QmCoordinateSystem* cs);
  // Stores a pointer that already is a table entry, or null, untested.
  void SetCoordinateSystemPointer(QmCoordinateSystem* cs) { m_pCoordinateSystem = cs; }
  QmCoordinateSystem* GetCoordinateSystem() const { return m_pCoordinateSystem; }

  // Not owned: a shared-table entry or null.
  QmCoordinateSystem* m_pCoordinateSystem = nullptr;
};
