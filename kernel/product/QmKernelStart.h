#pragma once
// Starting and stopping the kernel. The host constructs one QmKernelStarter
// to start the kernel and destroys it to stop it; inside the library
// StartKernel and StopKernel do the work.
//
// A start creates, in order: the NURBS library's context, the global
// session, the session's reader-handler array (exactly 50 slots) and its
// reader handlers, the feature-function handlers, the dash arrays of the
// default line patterns and the ten default line patterns, the tessellation
// allocator, the triangulator state holder and the default read
// parameters; then it notifies the sibling library and, when asked, creates
// the font manager. The calls into subsystems above the session go through
// product/QmKernelStartServices.h.
//
// A stop deletes the session (whose destructor releases the process-wide
// objects of the start), the NURBS library's context and the loaded
// message files. Start, stop and start again in one process builds
// everything afresh.
//
// Starters nest: the kernel starts with the first live QmKernelStarter and
// stops with the last one, so a library that starts the kernel for its own
// work inside a host that started it leaves the host's kernel running.
// Starts and stops may come from several threads; they are serialised.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmStepSession;
class QmTessAlloc;
struct QmFontMgrInitializationData;

// The status of an operation that needs the running kernel (its session
// and tables) and was called without a start.
inline constexpr int32_t kQmKernelNotStarted = -3001;

// The global session: null before a start and after a stop.
QM_KERNEL_API QmStepSession* GetGlobalSession();

// Starts the kernel (see above). Returns 0, or 0xFFFFFFFF when the reader
// handlers cannot be registered: then the start ends there, with the
// session and the NURBS library's context in place and nothing of the later
// steps made (the kernel is partly started; StopKernel stops it). A kernel
// that is running already is kept: 0 when it is fully started, 0xFFFFFFFF
// while it is partly started.
QM_KERNEL_API uint32_t StartKernel(int32_t createFontManager, const QmFontMgrInitializationData* fontData);
// Stops the kernel: deletes the session and clears the global pointer,
// deletes the NURBS library's context, releases the message files. Also
// after a partial start or without a start. Returns 0.
QM_KERNEL_API uint32_t StopKernel();

// The process-wide tessellation allocator: null before a start and after a
// stop.
QM_KERNEL_API QmTessAlloc* GetTessAlloc();
// Whether the triangulator state holder, the feature-function handlers
// and the default dash arrays of a start are alive (the last two only say
// something once their subsystems registered in the start services).
QM_KERNEL_API bool HasTriangulatorStateHolder();
QM_KERNEL_API void* GetFeatureFunctionsHandlers();
QM_KERNEL_API void* GetDefaultDashTables();

// Releases, in this order, the default read parameters of the start, the
// tessellation allocator, the triangulator state holder, the
// feature-function handlers and the default dash arrays, clearing each
// global. The session's destructor calls it; nothing is left to release a
// second time.
QM_KERNEL_API void ReleaseStartObjects();
// The same for the default read parameters alone (the first step above).
QM_KERNEL_API void ReleaseDefaultReadParameters();

class QM_KERNEL_API QmKernelStarter {
 public:
  // The first live starter calls StartKernel(1, null) (its result is
  // ignored); a starter made while others live only counts itself.
  QmKernelStarter();
  // The last live starter calls StopKernel.
  ~QmKernelStarter();
  // The number of live starters.
  static uint32_t GetLiveCount();
  QmKernelStarter(const QmKernelStarter&) = delete;
  QmKernelStarter& operator=(const QmKernelStarter&) = delete;
};
