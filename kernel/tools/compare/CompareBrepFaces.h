#pragma once
// QmKernelTools::Compare::CompareBrepFaces: which faces of two versions of
// a model, each given as a list of single-face B-rep models, are
// unchanged. Each side's faces go into a face box tree; the faces of both
// sides are visited in the order of their boxes along the old model's
// longest axis, and each is matched: boundaries first, then a point of the
// exact face per triangle of its working tessellation. Optional: coloured
// inspection items in three new sets "Unchanged", "Old" and "New" (or in
// one set of the caller's), a cancel callback asked before each face and a
// progress callback told after each. One run at a time per thread.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "tools/compare/QmCompareRunState.h"

class QmBrepModel;
class QmRepresentationItem;
class QmSet;

namespace QmKernelTools::Compare {

struct QmCompareFaceData;
class QmCompareFaceNode;

// The flags are sized to the items, entry i true when face i is unchanged.
// With an inspection list three new sets are appended to it, each held by
// its counted reference there. 0; 300 when
// cancelled (no flag written); -1 (after the traced status 200) for an
// empty list, a null item, an item whose faces do not lie on one surface,
// or an old model without extent on any axis; else the first failing
// status. A face whose comparison fails is counted as changed.
QM_KERNEL_API int32_t CompareBrepFaces(const QmTArray<QmBrepModel*>& oldItems,
                                       const QmTArray<QmBrepModel*>& newItems, double tolerance,
                                       QmTArray<uint8_t>& oldFlags, QmTArray<uint8_t>& newFlags,
                                       QmCountedPtrArray<QmRepresentationItem>* inspection, QmCompareCancelCallback cancel,
                                       QmCompareProgressCallback progress, QmSet* targetSet);

// One record per item (the array must be empty): closure of its single
// surface, box in the world. 0, or -1 (traced) as above; the status of a
// failing box. On failure the records made are deleted.
QM_KERNEL_API int32_t BuildCompareFaceData(const QmTArray<QmBrepModel*>& items, QmTArray<QmCompareFaceData*>& faces);

// The sweep over the records of both sides. 0, 300 when cancelled, -1 for
// an old tree without extent.
QM_KERNEL_API int32_t CompareAllFaces(QmTArray<QmCompareFaceData*>& oldFaces, QmTArray<QmCompareFaceData*>& newFaces,
                                      QmCompareFaceNode& oldRoot, QmCompareFaceNode& newRoot, double tolerance);

// One face against the other side. 0, or the status of the failing step.
QM_KERNEL_API int32_t CompareOneFace(QmCompareFaceData& face, QmCompareFaceNode& oldRoot, QmCompareFaceNode& newRoot,
                                     double tolerance);

}  // namespace QmKernelTools::Compare
