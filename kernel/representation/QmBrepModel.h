#pragma once
// QmBrepModel: a representation item holding one B-rep body (type id
// 1000065, PRC type 232).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmRepresentationItem.h"
#include "topology/QmBrepData.h"

class QM_KERNEL_API QmBrepModel : public QmRepresentationItem {
  QM_IDENTITY(QmBrepModel)

 public:
  QmBrepModel() = default;
  QmBrepModel(const QmBrepModel&) = delete;
  QmBrepModel& operator=(const QmBrepModel&) = delete;
  ~QmBrepModel() override;

  // The body, null when the model has none.
  QmBrepData* GetBrepData() const { return m_pBrepData.Get(); }
  // Empties the array, sets its capacity to exactly 1 and appends this
  // model (no reference taken). Returns 0.
  uint32_t GetBrepModels(QmArrayBase<QmBrepModel*>& out) override;

  QmCstPtr<QmBrepData> m_pBrepData;
};
