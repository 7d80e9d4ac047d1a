// The thread's stack of surfaces whose solves keep to their face.
#include "geomlib/cache/GxFaceSolveScope.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

thread_local std::vector<const GxSurface*> tlSurfaces;

}  // namespace

GxFaceSolveScope::GxFaceSolveScope(const GxSurface* surface) : m_pSurface(surface) {
  if (m_pSurface == nullptr) return;
  // Without room for the entry the solves see the whole surface.
  try {
    tlSurfaces.push_back(m_pSurface);
    m_bOpen = true;
  } catch (...) {
  }
}

GxFaceSolveScope::~GxFaceSolveScope() {
  if (!m_bOpen) return;
  // Scopes nest: the last entry for the surface is this scope's.
  const auto at = std::find(tlSurfaces.rbegin(), tlSurfaces.rend(), m_pSurface);
  if (at != tlSurfaces.rend()) tlSurfaces.erase(std::next(at).base());
}

bool GxFaceSolveScope::Covers(const GxSurface* surface) {
  return surface != nullptr && std::find(tlSurfaces.begin(), tlSurfaces.end(), surface) != tlSurfaces.end();
}
