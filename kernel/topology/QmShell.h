#pragma once
// QmShell: a set of faces of a connex (type id 1000010, PRC type 150):
// counted faces, one orientation byte per face (0, 1, or 2 undetermined)
// and the closed byte.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"
#include "topology/QmFace.h"

class QM_KERNEL_API QmShell : public QmTopoItem {
  QM_IDENTITY(QmShell)

 public:
  QmShell() = default;
  QmShell(const QmShell&) = delete;
  QmShell& operator=(const QmShell&) = delete;
  // Releases the faces.
  ~QmShell() override;

  uint32_t GetNumberOfFaces() const { return m_aFaces.m_uiCount; }

  // Counted block (QmCountedArrays.h).
  QmArrayBase<QmCstPtr<QmFace>> m_aFaces;
  QmTArray<uint8_t> m_aFaceOrientations;
  uint8_t m_ucClosed = 0;
};
