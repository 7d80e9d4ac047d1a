#pragma once
// The split of a freshly converted GxBrep's faces at their surfaces'
// seams, asked by the conversion of a kernel body when its split flag or
// option is set.
#include <cstdint>

class GxBrep;
class QmBrepData;

// 0 when the faces were split (the option is the split's mode: non-zero
// also cuts half-way round each closed direction); 14 when the split
// failed or left a B-rep that is not valid. A non-zero split argument hands the body the B-rep was made from
// to the split (the argument's value is not read any further): a face
// whose split fails is then tried again with its seam moved
// (SplitFaceAtMovedSeam), and the faces of a compressed context are cut at
// a tolerance their meshes bound.
uint32_t SplitConvertedGxBrepAtSeams(GxBrep* brep, double tolerance, int64_t splitArgument, uint8_t splitOption,
                                     QmBrepData* body);
