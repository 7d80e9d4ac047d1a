#pragma once
// The vertices of the B-rep topology: the abstract QmVertex (type id
// 1000002, PRC 140), the single-point QmUniqueVertex (1000004, PRC 144),
// the QmMultipleVertex that keeps several points (1000003, PRC 143) and
// QmMultipleParamVertex (1000005, PRC 143), which also keeps the topology
// items and parameters its points lie on.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmVertex : public QmTopoItem {
  QM_IDENTITY(QmVertex)

 public:
  ~QmVertex() override;

 protected:
  QmVertex() = default;
};

class QM_KERNEL_API QmUniqueVertex : public QmVertex {
  QM_IDENTITY(QmUniqueVertex)

 public:
  QmUniqueVertex() = default;
  QmUniqueVertex(const QmUniqueVertex&) = delete;
  QmUniqueVertex& operator=(const QmUniqueVertex&) = delete;
  ~QmUniqueVertex() override;
};

class QM_KERNEL_API QmMultipleVertex : public QmVertex {
  QM_IDENTITY(QmMultipleVertex)

 public:
  QmMultipleVertex() = default;
  QmMultipleVertex(const QmMultipleVertex&) = delete;
  QmMultipleVertex& operator=(const QmMultipleVertex&) = delete;
  // Frees the point block (sibling-library memory).
  ~QmMultipleVertex() override;

  double* m_pPoints = nullptr;  // three doubles per point, QmKGeomAllocate
  uint32_t m_uiPointCount = 0;
  double m_dTolerance = 0.0;
  uint64_t m_aullReserved[3] = {0, 0, 0};
  uint8_t m_ucFlags = 0;
  uint64_t m_ullValue = 0;
};

class QM_KERNEL_API QmMultipleParamVertex : public QmMultipleVertex {
  QM_IDENTITY(QmMultipleParamVertex)

 public:
  QmMultipleParamVertex() = default;
  ~QmMultipleParamVertex() override;

  QmTArray<const QmTopoItem*> m_aItems;
  QmTArray<double> m_aParameters;
};
