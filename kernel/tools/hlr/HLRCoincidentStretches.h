#pragma once
// Visible lines that lie over one another in the picture are drawn once:
// of two visible stretches of different edges along one line of the
// picture, the one behind becomes hidden over their overlap; at one depth
// (two edges at one place, as where two bodies of a model touch) the one
// met later does.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

namespace QmKernelTools::HLR {

class HLRElement;

// Runs over the edges and outlines of the faces among the elements, after
// the edges are classified. The picture's tolerance is a millionth of its
// largest coordinate (the rounding of single precision points). 300 when
// the host asks to stop.
QM_KERNEL_API int32_t HLRHideCoincidentStretches(const std::vector<HLRElement*>& elements);

}  // namespace QmKernelTools::HLR
