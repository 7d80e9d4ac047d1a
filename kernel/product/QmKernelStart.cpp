#include "product/QmKernelStart.h"

#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomNotices.h"

namespace {
// Plain global: the kernel starts, runs and stops on the host's thread.
QmStepSession* g_pGlobalSession = nullptr;

}  // namespace

QmStepSession* GetGlobalSession() { return g_pGlobalSession; }

uint32_t StartKernel(int32_t, const QmFontMgrInitializationData*) {
  // A second start without a stop keeps the running session: replacing it
  // would leave the placements of live items pointing into a deleted table.
  if (g_pGlobalSession != nullptr) return 0;
  g_pGlobalSession = new QmStepSession();
  QmKGeomKernelStarted();
  return 0;
}

uint32_t StopKernel() {
  QmStepSession* session = g_pGlobalSession;
  g_pGlobalSession = nullptr;
  delete session;
  return 0;
}

QmKernelStarter::QmKernelStarter() { StartKernel(1, nullptr); }

QmKernelStarter::~QmKernelStarter() { StopKernel(); }
