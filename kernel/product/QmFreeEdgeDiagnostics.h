#pragma once
// The model file's diagnostic of its B-rep tessellations: it counts the
// free edges (triangle edges used by one triangle only) and the filiform
// (degenerate, thread-like) triangles of the tessellation of every B-rep
// model, and on request adds marker geometry to each part definition so
// that the defects can be shown.
//
// The search inside one tessellation belongs to the tessellation data,
// which registers it here; until it does, the diagnostic answers "not
// available" (0xFFFFFFFF) without searching.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmBaseTessData;

// Codes of the search in one tessellation (and, OR-ed, of the model).
inline constexpr uint32_t kQmFiliformTrianglesFound = 401;
inline constexpr uint32_t kQmFreeEdgesFound = 402;
inline constexpr uint32_t kQmFreeEdgesAndFiliformTrianglesFound = 403;

struct QmTessellationDiagnosticServices {
  // FindFreeEdgesAndFiliformTriangles (tessellation, solid, out vertex
  // indices of the filiform triangles (three per triangle), out vertex
  // indices of the free edges (two per edge)): 0, 401, 402 or 403.
  // Unregistered: the model's diagnostic gives 0xFFFFFFFF.
  uint32_t (*findFreeEdgesAndFiliformTriangles)(const QmBaseTessData& tessellation, bool solid,
                                                QmTArray<unsigned int>& filiformTriangles,
                                                QmTArray<unsigned int>& freeEdges) = nullptr;
};

QM_KERNEL_API QmTessellationDiagnosticServices& TessellationDiagnosticServices();
