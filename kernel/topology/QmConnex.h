#pragma once
// QmConnex: a connected part of a B-rep body (type id 1000011, PRC type
// 151), made of counted shells.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"
#include "topology/QmShell.h"

class QM_KERNEL_API QmConnex : public QmTopoItem {
  QM_IDENTITY(QmConnex)

 public:
  QmConnex() = default;
  QmConnex(const QmConnex&) = delete;
  QmConnex& operator=(const QmConnex&) = delete;
  // Releases the shells.
  ~QmConnex() override;

  // Counted block (QmCountedArrays.h).
  QmArrayBase<QmCstPtr<QmShell>> m_aShells;
};
