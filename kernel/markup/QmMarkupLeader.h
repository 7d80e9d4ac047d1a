#pragma once
// QmMarkupLeader: the leader of a markup: its polyline, its end symbol
// kind and the two entities it joins. Type id 1000618, PRC type 503.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QmStep;

class QM_KERNEL_API QmMarkupLeader : public QmStep {
  QM_IDENTITY(QmMarkupLeader)

 public:
  // No point, symbol kind 11, no entity.
  QmMarkupLeader() = default;
  QmMarkupLeader(const QmMarkupLeader&) = default;
  // Frees the points.
  ~QmMarkupLeader() override;

  QmTArray<double> m_adPoints;
  int32_t m_iSymbolKind = 11;
  QmStep* m_pStart = nullptr;
  QmStep* m_pEnd = nullptr;
};
