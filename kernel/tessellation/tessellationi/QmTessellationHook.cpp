#include "tessellation/tessellationi/QmTessellationHook.h"

#include <atomic>

namespace {
int DefaultHook(void*, void*) { return -1; }

// Installed once by the host and read by every tessellating thread.
std::atomic<QmTessellationHookFunction> g_hook{&DefaultHook};
}  // namespace

void SetTessellationHook(QmTessellationHookFunction hook) { g_hook.store(hook != nullptr ? hook : &DefaultHook); }

int CallTessellationHook(void* item, void* request) { return g_hook.load()(item, request); }
