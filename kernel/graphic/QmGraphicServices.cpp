// Fills the kernel start's graphics entries (product/QmKernelStartServices.h)
// with the graphics tables' own functions when the library loads: the ten
// default dash arrays, created at start and deleted with the session, and
// the ten default line patterns that a start and every session reset put
// at indices 0 to 9 of the session's line patterns.
#include "graphic/QmLinePatterns.h"
#include "graphic/QmStandardLinePatternDashes.h"
#include "product/QmKernelStartServices.h"

namespace {

void* CreateDashTables() {
  CreateDefaultDashArrays();
  return GetStandardLinePatternDashes0();
}

void DeleteDashTables(void*) { DeleteDefaultDashArrays(); }

void RegisterGraphicServices() {
  QmKernelStartServices& s = KernelStartServices();
  s.createDefaultDashTables = &CreateDashTables;
  s.deleteDefaultDashTables = &DeleteDashTables;
  s.addDefaultLinePatterns = &BuildDefaultLinePatterns;
}

// Registers when the library loads.
const bool g_bGraphicServicesRegistered = (RegisterGraphicServices(), true);

}  // namespace
