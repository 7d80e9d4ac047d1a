#pragma once
// QmProductTessellation: the tessellation made for a whole part (the job
// handed to every item of the part, and the record the part keeps): the
// request and the small settings, then the tessellations produced.
//
// Fields, in order:
//  - m_oSettings: the request (m_oParameters), the two flag bytes (the
//    16-bit word m_usMode: the first byte, 1 when new, in its low byte, the
//    second, 0, in its high byte), the first two integers (m_uiOptions 0,
//    m_iLevel 8);
//  - m_uiTessellationForm: the third integer (0 when new: the stored form
//    is wanted; another value asks for the computed form);
//  - m_aEntities: the tessellations produced (counted references; the
//    items add their stored tessellations).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmTessellationSettings.h"


class QM_KERNEL_API QmProductTessellation : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmProductTessellation)

 public:
  QmProductTessellation() = default;
  // The request (QmGraphicParameters::operator=), the two flag bytes, the
  // three integers and the produced tessellations (one more reference
  // each); the copy starts uncounted.
  QmProductTessellation(const QmProductTessellation& other);
  // The same into an existing record (its former tessellations released);
  // nothing on self-assignment. The reference count stays.
  QmProductTessellation& operator=(const QmProductTessellation& other);
  // Releases the tessellations, then the settings.
  ~QmProductTessellation() override;

  QmTessellationSettings m_oSettings;
  uint32_t m_uiTessellationForm = 0;
  QmArrayBase<QmCstPtr<QmMemoryManageableObject>> m_aEntities;
};
