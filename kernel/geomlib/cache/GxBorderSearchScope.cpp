// The thread's count of live border-search scopes.
#include "geomlib/cache/GxBorderSearchScope.h"

#include <cstdint>

namespace {

thread_local uint32_t tlScopes = 0;

}  // namespace

GxBorderSearchScope::GxBorderSearchScope() { ++tlScopes; }

GxBorderSearchScope::~GxBorderSearchScope() { --tlScopes; }

bool GxBorderSearchScope::IsActive() { return tlScopes != 0; }
