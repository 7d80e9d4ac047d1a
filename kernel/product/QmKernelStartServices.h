#pragma once
// The calls that starting and stopping the kernel make into subsystems that
// sit above the session: the NURBS library's context, the reader handlers,
// the feature-function handlers, the default dash arrays and line patterns
// and the triangulator's buffers. Those subsystems register their functions
// here; an entry that nobody registered gives the answer noted beside it,
// so that the kernel starts and stops cleanly before they exist.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmStepSession;
class QmLinePatterns;

struct QmKernelStartServices {
  // CreateGxContext / DeleteGxContext: the NURBS library's process-wide
  // context. Unregistered: nothing.
  void (*createGxContext)() = nullptr;
  void (*deleteGxContext)() = nullptr;
  // RegisterReaderHandlers (session): appends one reader handler per reader
  // module to the session's handler array; 0, or non-zero when the
  // registration failed. Unregistered: no handler, 0.
  uint32_t (*registerReaderHandlers)(QmStepSession& session) = nullptr;
  // CreateFeatureFunctionsHandlers / DeleteFeatureFunctionsHandlers: the
  // handlers' state is the returned pointer. Unregistered: null, nothing.
  void* (*createFeatureFunctionsHandlers)() = nullptr;
  void (*deleteFeatureFunctionsHandlers)(void* handlers) = nullptr;
  // CreateDefaultDashTables / DeleteDefaultDashTables: the dash arrays of
  // the ten default line patterns. Unregistered: null, nothing.
  void* (*createDefaultDashTables)() = nullptr;
  void (*deleteDefaultDashTables)(void* tables) = nullptr;
  // AddDefaultLinePatterns (table): the ten default line patterns at
  // indices 0 to 9. Unregistered: nothing added.
  void (*addDefaultLinePatterns)(QmLinePatterns& table) = nullptr;
  // ReleaseTriangulatorBuffers: frees the Delaunay triangulator's
  // process-wide buffers. Unregistered: nothing.
  void (*releaseTriangulatorBuffers)() = nullptr;
};

// The process-wide table; registration writes into it.
QM_KERNEL_API QmKernelStartServices& KernelStartServices();
