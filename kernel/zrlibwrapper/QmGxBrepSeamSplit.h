#pragma once
// The split of a freshly converted GxBrep's faces at their surfaces'
// seams, asked by the conversion of a kernel body when its split flag or
// option is set.
#include <cstdint>

class GxBrep;
class QmBrepData;

// 0 when the faces were split (the option is the split's mode: non-zero
// also cuts half-way round each closed direction); 14 when the split
// failed. The retry of a face with its seam moved, from the kernel body,
// is not part of this build: the argument and body are not read.
uint32_t SplitConvertedGxBrepAtSeams(GxBrep* brep, double tolerance, int64_t splitArgument, uint8_t splitOption,
                                     QmBrepData* body);
