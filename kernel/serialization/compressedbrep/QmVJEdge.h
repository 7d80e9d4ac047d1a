#pragma once
// QmVJEdge: the edge record of the compressed B-rep coder (type id
// 1001146), attached to a kernel edge while a body is written: its index,
// the co-edge that writes the edge in full and the curve record built for
// it.
#include <cstdint>

#include "core/QmCstPtr.h"
#include "serialization/compressedbrep/QmVJCurve.h"

#include "base/QmKernelExport.h"
#include "core/QmTarget.h"
#include "core/QmTypeIdentity.h"

class QmCoEdge;
class QmVJCurve;

class QM_KERNEL_API QmVJEdge : public QmTarget {
  QM_IDENTITY(QmVJEdge)

 public:
  QmVJEdge() = default;
  QmVJEdge(const QmVJEdge&) = default;
  ~QmVJEdge() override;

  // 1 for the sides an iso face implies.
  uint8_t m_ucImplied = 0;
  uint32_t m_uiIndex = 0;
  QmCoEdge* m_pCreatingCoEdge = nullptr;
  QmCstPtr<QmVJCurve> m_pCurve;
};
