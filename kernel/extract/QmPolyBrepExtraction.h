#pragma once
// Faces, triangles and wires of an item's stored tessellation as items of
// their own.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"

class QmBrepExtractParameters;
class QmCoordinateSystem;
class QmRepresentationItem;

// The selection (face, loop and edge indexes; the first index of the face
// selection is the face, -1 none) of the item's one poly B-rep model's
// stored tessellation: a wire as a curve, the face's triangles as planar
// B-rep models or, with either poly output switch, the face as a poly
// B-rep model; out is emptied first. 0 when something was made; -1 when
// the item has not exactly one poly B-rep model with a stored tessellation,
// or nothing could be made; 200 for a null item.
QM_KERNEL_API int32_t ExtractPolyBrepParameters(const QmRepresentationItem* item,
                                                const QmBrepExtractParameters& selection, QmCoordinateSystem* system,
                                                QmCountedPtrArray<QmRepresentationItem>& out);
