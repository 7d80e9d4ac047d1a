#pragma once
// QmLeaderSymbol: the end symbol of a leader: its kind, its size and its
// opening angle in degrees. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmLeaderSymbol : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmLeaderSymbol)

 public:
  // Kind 14, size 0, angle 30.0.
  QmLeaderSymbol() = default;
  QmLeaderSymbol(const QmLeaderSymbol&) = default;
  ~QmLeaderSymbol() override;

  // Same kind, size and angle.
  bool IsSame(const QmLeaderSymbol& other) const {
    return m_iKind == other.m_iKind && m_dSize == other.m_dSize && m_dAngle == other.m_dAngle;
  }

  int32_t m_iKind = 14;
  double m_dSize = 0.0;
  double m_dAngle = 30.0;
};
