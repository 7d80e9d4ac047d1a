#pragma once
// The curve tools of a topology context: they act on every body of the
// context at once (geometry and caches are shared within it), or on one
// body of it. A body is in the context when it is one of its bodies.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmBrepData;
class QmPartDefinition;
class QmTopoContext;

namespace QmTopoContextTools {

// While the context says its UV curves are not clamped, every face of the
// body (null: of the whole context) brings its UV curves into its surface's
// domain; when that covered the whole context without failure the context
// no longer says so. 0, -1 for a body not in the context, 20 without
// context, or the last failing face's status (every face is processed).
QM_KERNEL_API uint32_t ClampUVCurves(QmTopoContext* context, QmBrepData* body);

// Drops the 3D curves of the edges of the body (of the whole context when
// no body is given or the body is the context's only one), once every
// co-edge of those edges without UV curve is the co-edge of a point loop
// on an edge without curve. 0; -1 (nothing dropped) when one is not; 20
// for a body not in the context or a context without bodies.
QM_KERNEL_API uint32_t Clean3DCurves(QmTopoContext* context, QmBrepData* body);

// Drops the UV curves of the co-edges of the body (null or not in the
// context: of the whole context), once every one of them has an edge with
// a 3D curve (a co-edge of a point loop, or without loop, may do without).
// 0; -1 (nothing dropped) otherwise; 20 without context.
QM_KERNEL_API uint32_t CleanUVCurves(QmTopoContext* context, QmBrepData* body);

// Merges the contexts of curve items that are alone in their contexts:
// those of the part definition's curve items (through geometric sets), or
// the given contexts that hold one single-wire body. Exactly one of the two
// is given (else -1). Contexts of equal behaviour end as one. 0, 200 for a
// curve item without body or context, or the failing merge's status.
QM_KERNEL_API uint32_t MergeCurveContexts(QmPartDefinition* part, const QmTArray<QmTopoContext*>* contexts);

}  // namespace QmTopoContextTools
