#pragma once
// The mark of a face read as an iso face: the integer attribute of kind
// 109 (QmVJSharedHelpers.h) whose characters hold 'I' and, for an iso
// B-spline face, whose integers hold its side code a + 2 b + 4 d. A writer
// that works on a body read from compressed data knows such faces from
// the mark.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFace;

// Attaches the mark, with the value in its integers when given. 0.
QM_KERNEL_API int32_t AddVJIsoFaceMark(QmFace& face, const uint32_t* value);
// True when the face carries the mark; the value of its integers (when it
// has one) goes to value.
QM_KERNEL_API bool FindVJIsoFaceMark(const QmFace& face, uint32_t* value, bool* hasValue);
