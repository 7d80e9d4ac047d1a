#pragma once
// The box of a markup's tessellation, which the bounding-box visitor asks
// for when the markup does not carry its drawing yet (a markup that does
// is measured by its drawing). The markup tessellation registers it here;
// until then the entry is null and the visitor answers 0xFFFFFFFF (no
// box) for such a markup.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgBox.h"

class QmMarkup;

struct QmMarkupBoxServices {
  // Loads the fonts, makes sure the markup carries a tessellation (built
  // with the default font, option bit 0x10 and, when withUnit, the unit
  // factor and the scale 2 / unit; a markup that has one keeps it) and
  // gives the box of that tessellation: 0, or 0xFFFFFFFF when there is
  // nothing to measure or the fonts or the tessellation fail.
  uint32_t (*tessellationBox)(QmMarkup& markup, bool withUnit, double unitFactor, QmgBox& box) = nullptr;
};

// The process-wide table (null until the markup tessellation registers).
QM_KERNEL_API QmMarkupBoxServices& MarkupBoxServices();
