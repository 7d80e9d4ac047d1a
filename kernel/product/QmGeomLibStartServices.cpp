// Fills the kernel start's NURBS library entries
// (product/QmKernelStartServices.h) when the library loads: the start makes
// the process-wide library context before the session, the stop deletes it
// after the session.
#include "geomlib/base/GxContext.h"
#include "product/QmKernelStartServices.h"

namespace {

void RegisterGeomLibStartServices() {
  QmKernelStartServices& s = KernelStartServices();
  s.createGxContext = [] { GxCreateLibraryContext(); };
  s.deleteGxContext = [] { GxDeleteLibraryContext(); };
}

// Registers when the library loads.
const bool g_bGeomLibStartServicesRegistered = (RegisterGeomLibStartServices(), true);

}  // namespace
