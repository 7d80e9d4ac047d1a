#pragma once
// The tessellation of a whole part: every representation item and drawing
// of the part tessellated with the product tessellation's request and one
// fresh edge map, so the bodies of the part share their edges.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"

class QmPartDefinition;
class QmProductDefinition;
class QmModelFile;
class QmRepresentationItem;
class QmProductTessellation;

// Empties the tessellations, then tessellates the items (force off) and the
// drawings. kQmTessRequestUnmet when an item or drawing was meshed short
// of the request (faces left out, a given chord height raised; its mesh is
// kept), else 0: each item reports its own other failures.
QM_KERNEL_API uint32_t ComputePartTessellation(QmProductTessellation& tessellation, QmPartDefinition& part);

// The same over a product definition's items and drawings. A definition
// marked as tessellated apart (flag 2 of its flag word) is skipped unless
// forced; one that is not also tessellates the marked definitions its
// sub-products reach (through marked definitions only, each once, at most
// kQmMaxTessellatedSubProductDepth levels deep), each into its own product
// tessellation (a copy of this one's settings when it has none) with
// force. kQmTessRequestUnmet when any of them was meshed short of the
// request, else 0.
inline constexpr uint32_t kQmMaxTessellatedSubProductDepth = 256;
QM_KERNEL_API uint32_t ComputeDefinitionTessellation(QmProductTessellation& tessellation,
                                                     QmProductDefinition& definition, bool force);

// Each item tessellated again (forced) into the product tessellation over
// one fresh edge map, with its own chord height and with its model file as
// the session's current one (when the kernel has a session); items past
// the shorter of the two lists are left alone. The session's current
// model file is restored afterwards, and both lists are emptied.
// kQmTessRequestUnmet when an item was meshed short of the request, else 0.
QM_KERNEL_API uint32_t ComputeTessellationsWithHeights(QmProductTessellation& tessellation,
                                                       const QmCountedPtrArray<QmRepresentationItem>& items,
                                                       QmTArray<QmModelFile*>& modelFiles,
                                                       QmTArray<double>& chordHeights);
