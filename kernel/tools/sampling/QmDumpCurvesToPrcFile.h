#pragma once
// Debug dump of geometric curves, the curve twin of the vertex dump
// (topology/tools/QmBrepDataDumps.h): one curve item per curve ("Curve
// <index>"), all in one set; with groups, one sub-set per group ("Curves
// <group number>") holding a new item for each listed curve index, so a
// curve listed twice appears twice. The groups are read front to back and
// left as they are. Dumped at path unless it is empty (then 0, no file);
// otherwise the status of the PRC dump (0, -1 when the write failed and no
// file is left). The set goes to outSet when given, written or not.
// 20 for an index past the curves (nothing written, no set).
#include <cstdint>
#include <deque>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"

class QmgCurve;
class QmSet;

namespace QmBrepDataTools {

QM_KERNEL_API uint32_t DumpCurvesToPrcFile(const QmTArray<QmgCurve*>& curves, const QmString& path,
                                           const std::deque<std::vector<uint32_t>>* groups,
                                           QmCstPtr<QmSet>* outSet);

}  // namespace QmBrepDataTools
