#pragma once
// QmKernelTools::Compare::QmCompareRunState: what one face comparison run
// shares between its steps: the host's callbacks, the progress counters,
// the position of the face being compared in the sweep, the run's
// tessellation parameters, where inspection items go, the sort axis, and
// the matching core's current face, reference face and stored UV. Each
// thread has its own: a run belongs to the thread that started it.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"

class QmGraphicParameters;
class QmSet;

namespace QmKernelTools::Compare {

struct QmCompareFaceData;

using QmCompareCancelCallback = bool (*)();
using QmCompareProgressCallback = void (*)(double);

struct QM_KERNEL_API QmCompareRunState {
  static bool NeverCancel() { return false; }
  static void IgnoreProgress(double) {}

  QmCompareCancelCallback m_pCancel = NeverCancel;
  QmCompareProgressCallback m_pProgress = IgnoreProgress;
  uint32_t m_uiProgressCounter = 0;
  uint32_t m_uiProgressTotal = 10;
  uint32_t m_uiCurrentPosition = 0;
  QmGraphicParameters* m_pParameters = nullptr;
  // The caller's set, used only when there are no inspection sets.
  QmSet* m_pTargetSet = nullptr;
  QmSet* m_pUnchangedSet = nullptr;
  QmSet* m_pOldSet = nullptr;
  QmSet* m_pNewSet = nullptr;
  // 0 x, 1 y, 2 z.
  uint32_t m_uiSortAxis = 0;
  QmCompareFaceData* m_pCurrentFace = nullptr;
  QmCompareFaceData* m_pReferenceFace = nullptr;
  QmgVector2d m_oStoredUV;
};

// The calling thread's run state.
QM_KERNEL_API QmCompareRunState& CompareRunState();

}  // namespace QmKernelTools::Compare
