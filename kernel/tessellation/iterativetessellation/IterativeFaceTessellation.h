#pragma once
// The face stage of the iterative tessellator: one face at a time, its
// loops in the parameter plane from the shared edge chains, the pieces cut
// where they cross a seam of a periodic surface and joined along the
// seams and the degenerate sides, a constrained Delaunay mesh of those
// points, refined by chord height and angle, written as triangles of pool
// indexes with surface normals.
#include <cstdint>

#include "tessellation/iterativetessellation/IterativeTessContext.h"

class QmFace;
class QmSolidFaceTessData;
class QmNormalizedPoolOfPoints;

// Status of one face.
inline constexpr uint32_t kIterativeFaceOk = 0;
inline constexpr uint32_t kIterativeFaceNoSurface = 200;
inline constexpr uint32_t kIterativeFaceOpenBoundary = 21;  // a loop that does not close
inline constexpr uint32_t kIterativeFaceCrossingLoops = 22;  // constraint segments cross
inline constexpr uint32_t kIterativeFaceEmpty = 23;  // no triangle inside the loops
inline constexpr uint32_t kIterativeFaceEdgeFailed = 24;  // an edge of the face has no chain

// Inserts, into the chains of the face's edges, the points where they
// cross a seam of the face's periodic surface. Run for every face before
// any face is meshed.
void InsertIterativeSeamCrossings(IterativeTessContext& context, const QmFace& face);

// Meshes one face into out (triangles with point indexes 3 x store index
// and normal indexes into the pool's normals). A status above.
uint32_t TessellateIterativeFace(IterativeTessContext& context, const QmFace& face, bool reversed,
                                 QmNormalizedPoolOfPoints& pool, QmSolidFaceTessData& out);
