// A feature-function module for the feature-handler tests: its entry fills
// functions 0 to 3 (function 2 answers every feature's kind as 4, function
// 3 answers 77), a context and a release function that counts its calls.
#include <cstdint>

#include "feature/QmFeatureFunctionsHandler.h"

namespace {
int g_releases = 0;
int g_context = 0;

int32_t Zero(void*) { return 0; }
int32_t Kind(void* request) {
  static_cast<QmFeatureRequest*>(request)->m_iKind = 4;
  return 0;
}
int32_t Run(void*) { return 77; }
void Release(void* context) {
  if (context == &g_context) ++g_releases;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t Cv5corvelLoadFeatureFunctions(
    QmFeatureFunctionsHandler* handler) {
  handler->m_pContext = &g_context;
  handler->m_pfRelease = &Release;
  handler->m_oFunctions.m_apfFunctions[0] = &Zero;
  handler->m_oFunctions.m_apfFunctions[1] = &Zero;
  handler->m_oFunctions.m_apfFunctions[2] = &Kind;
  handler->m_oFunctions.m_apfFunctions[3] = &Run;
  return 0;
}

extern "C" __attribute__((visibility("default"))) int Cv5corvelReleaseCount() { return g_releases; }
