#pragma once
// QmCurve: a curve item (type id 1000052, PRC 233): a wire body of one edge
// over the curve (counted, null when the item has no curve) and the wire
// tessellation computed from it (counted). Its operations come with the
// representation items.
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/Qm3DWireTessData.h"
#include "topology/QmSingleWireBody.h"

class QmgCurve;
class QmTopoContext;

// The curve of a curve item with its interval and the context of its body
// (a plain value, nothing counted); the interval starts empty.
struct QmCurveRecord {
  QmgCurve* m_pCurve = nullptr;
  double m_dStart = 1.0;
  double m_dEnd = -1.0;
  QmTopoContext* m_pContext = nullptr;
};

class QM_KERNEL_API QmCurve : public QmRepresentationItem {
  QM_IDENTITY(QmCurve)

 public:
  QmCurve() = default;
  QmCurve(const QmCurve&) = delete;
  QmCurve& operator=(const QmCurve&) = delete;
  ~QmCurve() override;

  QmCstPtr<QmSingleWireBody> m_pBody;
  QmCstPtr<Qm3DWireTessData> m_pTessellation;
};
