#pragma once
// QmFeatureFrameControl: a feature control frame: its indicators, its
// datum reference and its rows, held by counted references. Type id
// 1000631.
#include <cstdint>
#include <functional>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmRow.h"
#include "markup/QmTolerance.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

class QM_KERNEL_API QmFeatureFrameControl : public QmTolerance {
  QM_IDENTITY(QmFeatureFrameControl)

 public:
  // No indicator, no datum reference, no row.
  QmFeatureFrameControl() = default;
  QmFeatureFrameControl(const QmFeatureFrameControl&) = default;
  // Releases the rows, the datum reference, then the indicators.
  ~QmFeatureFrameControl() override;

  // The frame with each row cloned, each indicator of the frame form
  // cloned (its datum chain duplicated), the datum reference shared and
  // the chain of nested frames cloned frame by frame (a chain that comes
  // back ends before the return).
  QmTolerance* Clone() const override;
  // Calls visit on this frame and every frame nested in it, each once.
  void ForEachFrame(const std::function<void(QmFeatureFrameControl&)>& visit);

  QmCountedPtrArray<QmgCountedObjectWithType> m_apIndicators;
  QmCstPtr<QmgCountedObjectWithType> m_pDatumReference;
  QmCountedPtrArray<QmRow> m_apRows;
  // The frame nested in this one, may be null (the indicators are QmFCFIndicator objects).
  QmCstPtr<QmFeatureFrameControl> m_pNestedFrame;
};
