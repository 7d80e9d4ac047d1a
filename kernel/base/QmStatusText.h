#pragma once
// The English text of a status the kernel's operations answer: the shared
// statuses (0, -1, 20, 22, 200), the kernel start's, and those of reading
// and writing files, of meshing a B-rep and of reading a mesh (1, 3, 21,
// 404), of the planar section and of the model tools (exact physical
// properties, face splitting, sewing, point clouds: 14, 15, 300, 301,
// 305, 406, -2), and of the boolean operand and result checks (-4501 to -4507)
// (base/QmStatusTexts.def). A status of an unsigned call passes as
// its signed value (0xFFFFFFFF is -1). Statuses of one area only (the
// consistency codes of a B-rep check, topology/QmConsistencyCodes.h) have
// their own texts there. A status without a text gives "Unknown status".
#include <cstdint>

#include "base/QmKernelExport.h"

QM_KERNEL_API const char* QmStatusText(int32_t status);
