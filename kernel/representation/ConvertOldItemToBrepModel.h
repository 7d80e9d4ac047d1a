#pragma once
// The conversion of a legacy exact item into a B-rep model, for the
// readers of old files: a legacy manifold solid B-rep (1000026), a legacy
// shell-based surface model (1000028), a legacy untrimmed (1000057) or
// trimmed (1000058) surface, a legacy CSG solid (1000105) or a legacy
// feature-based solid (1000200).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepModel;
class QmGraphics;
class QmRepresentationItem;

// out := a new model (reference count 0: the caller's first counted
// reference owns it) that shares the body of the item's B-rep part (for
// the surfaces, the item itself when it is a legacy pure B-rep), with the
// item's type id as legacy type id (recomputed from the body for the CSG
// and feature-based solids, 1000026 when that cannot be told), a copy of
// the item's graphics, a clone of its additional data, its placement, the
// part's computed and stored tessellations and one pure face per face.
// A legacy CSG solid's tree is moved out of the item into the model's
// construction link. graphics := the part's graphics block (borrowed, not
// copied; null without part). 200 (traced) for a null item; 20 for any
// other kind of item (no model). Both outs start null.
QM_KERNEL_API uint32_t ConvertOldItemToBrepModel(QmRepresentationItem* item, QmBrepModel*& out,
                                                 QmGraphics*& graphics);
