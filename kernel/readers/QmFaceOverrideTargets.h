#pragma once
// QmFaceOverrideTargets: the faces of an occurrence's part by the key they
// carry, gathered once so that the overrides of many entries on faces of
// the same part each cost a lookup.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "representation/CreateTopologyReferences.h"
#include "representation/QmReferenceOnTopoItem.h"

class QmProductInformationEntry;
class QmProductOccurrence;
class QmStepEntityReference;

class QM_KERNEL_API QmFaceOverrideTargets {
 public:
  // The faces, through the topology of the representation items of the
  // part the occurrence finds (its own, else up its prototype chain).
  explicit QmFaceOverrideTargets(QmProductOccurrence* occurrence);
  QmFaceOverrideTargets(const QmFaceOverrideTargets&) = delete;
  QmFaceOverrideTargets& operator=(const QmFaceOverrideTargets&) = delete;

  // The entry's overrides on each face that carries the key, each face
  // once (by its topology item, else by its tessellation record), started
  // from its current graphics; every reference that overrides something,
  // on a reference of its own to the face, is appended to out.
  void Collect(QmCountedPtrArray<QmStepEntityReference>& out, const QmProductInformationEntry* entry,
               uint32_t key) const;

 private:
  QmCountedPtrArray<QmReferenceOnTopoItem> m_aFaces;
  QmTopologyReferenceMap m_oByKey;
};
