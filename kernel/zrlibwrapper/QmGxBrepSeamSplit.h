#pragma once
// The split of a freshly converted GxBrep's faces at their surfaces'
// seams, asked by the conversion of a kernel body when its split flag or
// option is set.
#include <cstdint>

class GxBrep;
class QmBrepData;

// 0 when the faces were split; 14 when the split failed; 22 while the
// split is not available in this build (the B-rep is left as it was).
uint32_t SplitConvertedGxBrepAtSeams(GxBrep* brep, double tolerance, int64_t splitArgument, uint8_t splitOption,
                                     QmBrepData* body);
