// Fills the entries that the standard tessellator provides, when the
// library loads: the body's face tessellation of the B-rep tessellators'
// table.
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/tessellationi/QmStandardTessellationDriver.h"

namespace {
void RegisterStandardTessellatorServices() { BrepTessellators().tessellateFaces = &ComputeBrepTessellation; }

const bool g_bStandardTessellatorRegistered = (RegisterStandardTessellatorServices(), true);
}  // namespace
