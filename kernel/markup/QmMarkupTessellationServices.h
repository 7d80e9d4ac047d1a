#pragma once
// The markup tessellation, which turns a markup into its drawing, called
// from the markup model. The markup tessellation registers its entries
// here; until then they are null and the markup answers 0xFFFFFFFF (not
// available).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"

class QmGraphicParameters;
class QmMarkup;
class QmMarkupTessData;
class QmMarkupTessParam;
class QmgAxis2Placement;

struct QmMarkupTessellationServices {
  // Lays the markup out and draws it into slot (a new drawing when the
  // slot is empty); flag is handed through. 0, else a status.
  uint32_t (*tessellate)(QmMarkup& markup, const QmMarkupTessParam& parameters, QmCstPtr<QmMarkupTessData>& slot,
                         bool flag) = nullptr;
  // A new drawing of the markup made with the markup parameters that the
  // graphic parameters hold, in out; keepGraphics tells whether the
  // parameters keep the graphics data of graphics markups. 0, else a
  // status (out then null).
  uint32_t (*tessellateForGraphics)(QmMarkup& markup, const QmGraphicParameters& parameters,
                                    QmCstPtr<QmMarkupTessData>& out, bool& keepGraphics) = nullptr;
  // The drawing of a view: a view item placed in the view's plane (null:
  // the world axes) draws the markups it is handed, each with a drawing,
  // into slot (slot as it was on failure). 0, else a status.
  uint32_t (*tessellateView)(const QmgAxis2Placement* plane, const QmArrayBase<QmCstPtr<QmMarkup>>& markups,
                             const QmMarkupTessParam& parameters, QmCstPtr<QmMarkupTessData>& slot) = nullptr;
};

// The process-wide table (null until the markup tessellation registers).
QM_KERNEL_API QmMarkupTessellationServices& MarkupTessellationServices();
