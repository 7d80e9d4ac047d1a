#pragma once
// QmClientBrepData: a B-rep body built for a client of the kernel (type id
// 1000013, PRC 154): the QmBrepData body plus the client's indexes, flags,
// the surfaces it was given and two lists of counted entries.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObject.h"
#include "topology/QmBrepData.h"

class QmgSurface;

class QM_KERNEL_API QmClientBrepData : public QmBrepData {
  QM_IDENTITY(QmClientBrepData)

 public:
  QmClientBrepData() = default;
  // Releases the second entry list, the surface list and the first entry
  // list, then the body.
  ~QmClientBrepData() override;

  int32_t m_iClientIndex = -1;
  uint32_t m_uiClientValue = 0;
  uint8_t m_aucFlags[3] = {0, 0, 0};
  int32_t m_iFirstIndex = -1;
  int32_t m_iSecondIndex = -1;
  void* m_pClientData = nullptr;  // the client's, not owned
  QmArrayBase<QmCstPtr<QmgCountedObject>> m_aFirstEntries;
  QmTArray<QmgSurface*> m_aSurfaces;
  QmArrayBase<QmCstPtr<QmgCountedObject>> m_aSecondEntries;
};
