#pragma once
// QmTessAlloc: the working storage of the standard tessellator for one
// face: sibling-library blocks and the parameter, split-status and index
// arrays it fills while cutting edges and meshing.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

// The state of an edge parameter during splitting.
enum ESplitStatus : uint32_t {
  kSplitStatusNone = 0,
};

class QM_KERNEL_API QmTessAlloc : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmTessAlloc)

 public:
  QmTessAlloc() = default;
  QmTessAlloc(const QmTessAlloc&) = delete;
  QmTessAlloc& operator=(const QmTessAlloc&) = delete;
  // Releases its storage in reverse order: the arrays' blocks, then the
  // sibling-library blocks.
  ~QmTessAlloc() override;

  void* m_pPointBlock = nullptr;  // QmKGeomAllocate
  void* m_pIndexBlock = nullptr;  // QmKGeomAllocate
  QmTArray<double> m_aParameters;
  QmTArray<ESplitStatus> m_aSplitStatus;
  QmTArray<double> m_aUValues;
  QmTArray<double> m_aVValues;
  QmTArray<unsigned int> m_aIndexes;
  QmTArray<double> m_aDistances;
  QmTArray<double> m_aAngles;
  void* m_pWorkBlock = nullptr;  // QmKGeomAllocate
};
