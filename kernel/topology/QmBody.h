#pragma once
// QmBody: the root of the bodies (type id 1000020, PRC type 140). A body
// belongs to one topology context, which it counts; the context lists its
// bodies by plain pointer.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"
#include "topology/QmTopoContext.h"

class QM_KERNEL_API QmBody : public QmTopoItem {
  QM_IDENTITY(QmBody)

 public:
  QmBody() = default;
  QmBody(const QmBody&) = delete;
  QmBody& operator=(const QmBody&) = delete;
  // Leaves its context.
  ~QmBody() override;

  QmTopoContext* GetTopoContext() const { return m_pTopoContext.Get(); }
  // Leaves the old context's body list and joins the new one's (counted).
  void SetTopoContext(QmTopoContext* context);

  QmCstPtr<QmTopoContext> m_pTopoContext;
};
