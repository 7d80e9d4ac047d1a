#pragma once
// QmReaderHandler: the kernel's handle on one reader module: its reader
// data and the seven entry points resolved in the module. Until the module
// is loaded the entry points are the defaults: "not available" (-1) for
// the first, second, sixth and seventh, "done" (0) for the fifth; the
// third and fourth stay null.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "readers/QmReaderData.h"

using QmReaderCallback = int32_t (*)(void* context);

// The default entry points of a reader handler.
QM_KERNEL_API int32_t QmReaderCallbackNotAvailable(void* context);
QM_KERNEL_API int32_t QmReaderCallbackDone(void* context);

class QM_KERNEL_API QmReaderHandler {
 public:
  static constexpr int kCallbackCount = 7;

  QmReaderHandler() = default;
  QmReaderHandler(const QmReaderHandler&) = delete;
  QmReaderHandler& operator=(const QmReaderHandler&) = delete;
  virtual ~QmReaderHandler();

  QmReaderData m_oData;
  QmReaderCallback m_apCallbacks[kCallbackCount] = {
      &QmReaderCallbackNotAvailable, &QmReaderCallbackNotAvailable, nullptr, nullptr,
      &QmReaderCallbackDone,         &QmReaderCallbackNotAvailable, &QmReaderCallbackNotAvailable};
};
