#pragma once
// Starting and stopping the kernel. The host constructs one QmKernelStarter
// to start the kernel and destroys it to stop it; inside the library
// StartKernel and StopKernel do the work.
//
// This form creates and destroys the global session and gives the sibling
// library its start and stop notices. The other process-wide objects of a
// start (the NURBS library's context, reader handlers, feature-function
// handlers, default line patterns, tessellation allocator, triangulator
// state, default read parameters, font manager) join the sequence with
// their subsystems.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmStepSession;
struct QmFontMgrInitializationData;

// The global session: null before a start and after a stop.
QM_KERNEL_API QmStepSession* GetGlobalSession();

// Starts the kernel: creates the global session and notifies the sibling
// library. A session that is still running is kept. Returns 0.
QM_KERNEL_API uint32_t StartKernel(int32_t createFontManager, const QmFontMgrInitializationData* fontData);
// Stops the kernel: clears the global pointer and destroys the session
// (whose destructor gives the sibling library its stop notice). Returns 0.
QM_KERNEL_API uint32_t StopKernel();

class QM_KERNEL_API QmKernelStarter {
 public:
  // StartKernel(1, null); its result is ignored.
  QmKernelStarter();
  // StopKernel.
  ~QmKernelStarter();
  QmKernelStarter(const QmKernelStarter&) = delete;
  QmKernelStarter& operator=(const QmKernelStarter&) = delete;
};
