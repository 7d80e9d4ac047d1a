#pragma once
// The surfaces of a list of topology slots made private to them (one copy
// per distinct surface, every listed slot redirected to its copy), with
// each copy's source kept alive for as long as the caller holds the
// result: the tools that trim or transform surfaces key their tables by
// the surfaces the faces held before.
#include <cstdint>
#include <vector>

#include "core/QmCstPtr.h"

class QmgSurface;

struct QmUnsharedSurface {
  QmgSurface* copy = nullptr;       // held by its slots
  QmCstPtr<QmgSurface> source;      // the surface the slots held before
};

// slots: the counted surface members of faces (or of surfaces holding a
// basis). 0 or the status of the sibling library's unsharing (traced there and
// here with the caller's unit). out receives what was made, also on a
// failure.
uint32_t QmUnshareSurfaceSlots(const std::vector<QmgCountedPtr<QmgSurface>*>& slots, std::vector<QmUnsharedSurface>& out,
                               const char16_t* unit);
