#pragma once
// QmVJProgress: the progress holder of a compressed B-rep writer or
// reader: the host's callback table (may be null), an enabled byte, the
// number of items to do and the number done. The coder reports its
// progress per face in twentieths of the total through the table's
// progress function and stops between faces when the host sets the
// table's stop flag.
#include <cstdint>

#include "base/QmKernelExport.h"

class TPrintFunctions;

struct QM_KERNEL_API QmVJProgress {
  TPrintFunctions* m_pCallbacks = nullptr;
  uint8_t m_ucEnabled = 0;
  uint32_t m_uiTotal = 0;
  uint32_t m_uiDone = 0;
};

// True when the holder has a callback table whose stop flag is set.
QM_KERNEL_API bool IsProgressStopRequested(const QmVJProgress& holder);

// One item done. When the holder's enabled byte is the value and the
// total is not 0, the progress function is called with the new
// twentieth, (done x 20 + 20) / total, whenever it differs from the last
// one; the count of items done grows in every case.
QM_KERNEL_API void ReportVJProgress(QmVJProgress& holder, uint8_t enabled);
