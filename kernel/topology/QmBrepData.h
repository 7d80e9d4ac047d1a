#pragma once
// QmBrepData: a B-rep body (type id 1000012, PRC type 154): counted
// connexes of shells of faces.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "topology/QmBody.h"
#include "topology/QmConnex.h"

class QM_KERNEL_API QmBrepData : public QmBody {
  QM_IDENTITY(QmBrepData)

 public:
  QmBrepData() = default;
  QmBrepData(const QmBrepData&) = delete;
  QmBrepData& operator=(const QmBrepData&) = delete;
  // Releases the connexes.
  ~QmBrepData() override;

  // The connex array, after the content of a swapped-out context was read
  // back.
  QmArrayBase<QmCstPtr<QmConnex>>& GetConnexes();
  // Connexes present now (0: the body is empty, or swapped out).
  uint32_t GetNumberOfConnexes() const { return m_aConnexes.m_uiCount; }
  // Faces over all connexes and shells present now.
  uint32_t CountFaces() const;

  // Counted block (QmCountedArrays.h); emptied by the out-of-core store
  // while the context is on disk.
  QmArrayBase<QmCstPtr<QmConnex>> m_aConnexes;
};
