#pragma once
// Versions of the data this library writes.
//
// PRC version: 8137, the ISO 14739-1 version written by current PRC
// writers (and the highest PRC-version gate the kernel tests); files whose
// minimal version for reading is newer are refused. Kernel (authoring)
// version: 23311, the highest kernel-version gate the kernel tests, so
// every versioned kernel field is written.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"

inline constexpr uint32_t kQmKGeomCurrentPRCVersion = 8137;
inline constexpr uint32_t kQmKGeomCurrentKernelVersion = 23312;
// The version from which streams use the data layer (file header and
// compressed sections).
inline constexpr uint32_t kQmKGeomDataStreamVersion = 6300;

QMKGEOM_API uint32_t QmKGeomGetCurrentPRCVersion();
QMKGEOM_API uint32_t QmKGeomGetCurrentKernelVersion();
// Same value under the name the serialization uses.
QMKGEOM_API uint32_t QmKGeomGetCurrentAuthoringVersion();
