#pragma once
// QmPictures: the session's table of pictures, each held by a counted
// reference. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmPicture.h"

class QM_KERNEL_API QmPictures : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmPictures)

 public:
  // No picture.
  QmPictures() = default;
  QmPictures(const QmPictures&) = default;
  // Releases every picture.
  ~QmPictures() override;

  QmCountedPtrArray<QmPicture> m_apPictures;
};
