#pragma once
// QmStepSession: the one global session of the running kernel (type id
// 1000048), created by StartKernel and destroyed by StopKernel
// (product/QmKernelStart.h).
//
// This form holds the session's table of shared entities: the coordinate
// systems that representation items and entity references use as their
// placements. Equal placements (within the caller's tolerance) are one
// table entry, so that they can be compared by address. The session holds
// one reference on each entry; items point at entries without counting
// them. The session's other tables (model files, graphics tables, reader
// handlers, out-of-core state) join this class with their subsystems.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QmCoordinateSystem;

class QM_KERNEL_API QmStepSession : public QmStep {
  QM_IDENTITY(QmStepSession)

 public:
  QmStepSession() = default;
  QmStepSession(const QmStepSession&) = delete;
  QmStepSession& operator=(const QmStepSession&) = delete;
  // Gives the sibling library its stop notice, then releases every shared
  // entity.
  ~QmStepSession() override;

  // The index of entity in the table of shared entities: the entry that is
  // the same object, else the first entry equal to it within tolerance
  // (QmCoordinateSystem::IsEqual), else entity appended with a new
  // reference (the new last index). -1 for null.
  int32_t FindOrAddSharedEntity(const QmCoordinateSystem* entity, double tolerance);
  uint32_t GetSharedEntityCount() const { return m_aSharedEntities.m_uiCount; }
  // The entry at index; an index outside the table is a broken invariant
  // (ThrowStrongAssertFailed).
  QmCoordinateSystem* GetSharedEntity(int32_t index) const;

  // Counted pointers in a counted block (core/QmCountedArrays.h).
  QmArrayBase<QmCstPtr<QmCoordinateSystem>> m_aSharedEntities;
};
