#include "product/QmKernelStart.h"

#include <atomic>
#include <mutex>

#include "base/MessageCatalogue.h"
#include "geomlib/base/GxInterrupt.h"
#include "core/QmSessionGraphicsTables.h"
#include "core/QmSwapSettings.h"
#include "product/QmKernelStartServices.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomNotices.h"
#include "readers/QmReadParameters.h"
#include "tessellation/QmTessAlloc.h"

namespace {

// The empty object whose destruction frees the triangulator's process-wide
// buffers.
struct QmTriangulatorStateHolder {
  QmTriangulatorStateHolder() = default;
  QmTriangulatorStateHolder(const QmTriangulatorStateHolder&) = delete;
  QmTriangulatorStateHolder& operator=(const QmTriangulatorStateHolder&) = delete;
  ~QmTriangulatorStateHolder() {
    if (KernelStartServices().releaseTriangulatorBuffers != nullptr)
      KernelStartServices().releaseTriangulatorBuffers();
  }
};

// Starts and stops are serialised by this lock; the session pointer is
// read by every thread that works with models.
std::mutex g_startMutex;
std::atomic<QmStepSession*> g_pGlobalSession = nullptr;
// The live QmKernelStarters (guarded by the start lock).
uint32_t g_uiLiveStarters = 0;
QmTessAlloc* g_pTessAlloc = nullptr;
QmTriangulatorStateHolder* g_pTriangulatorState = nullptr;
void* g_pFeatureFunctionsHandlers = nullptr;
void* g_pDefaultDashTables = nullptr;
QmReadParameters* g_pDefaultReadParameters = nullptr;
// Whether the running session's start went through all its steps.
bool g_bStartComplete = false;

constexpr uint32_t kReaderHandlerSlots = 50;

}  // namespace

QmStepSession* GetGlobalSession() { return g_pGlobalSession; }
QmTessAlloc* GetTessAlloc() { return g_pTessAlloc; }
bool HasTriangulatorStateHolder() { return g_pTriangulatorState != nullptr; }
void* GetFeatureFunctionsHandlers() { return g_pFeatureFunctionsHandlers; }
void* GetDefaultDashTables() { return g_pDefaultDashTables; }

static uint32_t StartKernelLocked(int32_t createFontManager, const QmFontMgrInitializationData* fontData) {
  // A second start without a stop keeps the running session: replacing it
  // would leave the placements of live items pointing into a deleted table.
  // A partly started kernel stays partly started until it is stopped.
  if (g_pGlobalSession != nullptr) return g_bStartComplete ? 0 : 0xFFFFFFFFu;
  const QmKernelStartServices& services = KernelStartServices();

  if (services.createGxContext != nullptr) services.createGxContext();
  QmStepSession& session = *new QmStepSession();
  g_pGlobalSession = &session;
  ResetSwapSettings();
  QmSessionGraphicsTables& tables = SessionGraphicsTables();
  tables.colours = &session.m_oColors;
  tables.lineStyles = &session.m_oLineStyles;

  session.SetReaderHandlerCapacity(kReaderHandlerSlots);
  if (services.registerReaderHandlers != nullptr && services.registerReaderHandlers(session) != 0)
    return 0xFFFFFFFFu;

  if (services.createFeatureFunctionsHandlers != nullptr)
    g_pFeatureFunctionsHandlers = services.createFeatureFunctionsHandlers();
  if (services.createDefaultDashTables != nullptr) g_pDefaultDashTables = services.createDefaultDashTables();
  if (services.addDefaultLinePatterns != nullptr) services.addDefaultLinePatterns(session.m_oLinePatterns);
  g_pTessAlloc = new QmTessAlloc();
  g_pTriangulatorState = new QmTriangulatorStateHolder();
  g_pDefaultReadParameters = new QmReadParameters();
  SetCurrentReadParameters(g_pDefaultReadParameters);
  QmKGeomKernelStarted();
  if (createFontManager != 0) session.CreateFontManager(fontData);
  g_bStartComplete = true;
  return 0;
}

void ReleaseDefaultReadParameters() {
  if (g_pDefaultReadParameters == nullptr) return;
  if (GetCurrentReadParameters() == g_pDefaultReadParameters) SetCurrentReadParameters(nullptr);
  delete g_pDefaultReadParameters;
  g_pDefaultReadParameters = nullptr;
}

void ReleaseStartObjects() {
  ReleaseDefaultReadParameters();
  delete g_pTessAlloc;
  g_pTessAlloc = nullptr;
  delete g_pTriangulatorState;
  g_pTriangulatorState = nullptr;
  const QmKernelStartServices& services = KernelStartServices();
  if (g_pFeatureFunctionsHandlers != nullptr && services.deleteFeatureFunctionsHandlers != nullptr)
    services.deleteFeatureFunctionsHandlers(g_pFeatureFunctionsHandlers);
  g_pFeatureFunctionsHandlers = nullptr;
  if (g_pDefaultDashTables != nullptr && services.deleteDefaultDashTables != nullptr)
    services.deleteDefaultDashTables(g_pDefaultDashTables);
  g_pDefaultDashTables = nullptr;
}

static uint32_t StopKernelLocked() {
  QmStepSession* session = g_pGlobalSession;
  if (session != nullptr) {
    // The session's destructor releases the start's objects while it is
    // still the global session.
    delete session;
    g_pGlobalSession = nullptr;
  }
  g_bStartComplete = false;
  if (KernelStartServices().deleteGxContext != nullptr) KernelStartServices().deleteGxContext();
  // A host's stop word registered with its callbacks belongs to the run
  // that ends here: the NURBS library stops reading it (the word may not
  // outlive the run).
  GxSetInterruptFlag(nullptr);
  ReleaseMessageFiles();
  return 0;
}

uint32_t StartKernel(int32_t createFontManager, const QmFontMgrInitializationData* fontData) {
  const std::lock_guard<std::mutex> lock(g_startMutex);
  return StartKernelLocked(createFontManager, fontData);
}

uint32_t StopKernel() {
  const std::lock_guard<std::mutex> lock(g_startMutex);
  return StopKernelLocked();
}

QmKernelStarter::QmKernelStarter() {
  const std::lock_guard<std::mutex> lock(g_startMutex);
  if (g_uiLiveStarters++ == 0) StartKernelLocked(1, nullptr);
}

QmKernelStarter::~QmKernelStarter() {
  const std::lock_guard<std::mutex> lock(g_startMutex);
  if (--g_uiLiveStarters == 0) StopKernelLocked();
}

uint32_t QmKernelStarter::GetLiveCount() {
  const std::lock_guard<std::mutex> lock(g_startMutex);
  return g_uiLiveStarters;
}

QmKernelStartServices& KernelStartServices() {
  static QmKernelStartServices services;
  return services;
}
