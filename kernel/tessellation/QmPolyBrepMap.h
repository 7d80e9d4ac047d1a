#pragma once
// QmPolyBrepMap: the map between the entities of poly B-rep data and the
// faces built from them: four words, the tolerance 0.001, a word and an
// array of counted entries. No type identity; the content comes with the
// poly B-rep conversion.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmPolyBrepMap : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmPolyBrepMap)

 public:
  QmPolyBrepMap() = default;
  // The additional data cloned, the values copied, each entry one more
  // reference.
  QmPolyBrepMap(const QmPolyBrepMap&) = default;
  // Releases every entry.
  ~QmPolyBrepMap() override;

  uint64_t m_aullWords[4] = {0, 0, 0, 0};
  double m_dTolerance = 0.001;
  uint64_t m_ullWord = 0;
  QmCountedPtrArray<QmMemoryManageableObject> m_apEntries;
};
