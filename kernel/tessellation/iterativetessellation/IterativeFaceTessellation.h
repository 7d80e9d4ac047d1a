#pragma once
// The face stage of the iterative tessellator: one face at a time, its
// loops in the parameter plane from the shared edge chains, the pieces cut
// where they cross a seam of a periodic surface and joined along the
// seams and the degenerate sides, a constrained Delaunay mesh of those
// points, refined by chord height and angle, written as triangles of pool
// indexes with surface normals.
#include <cstdint>
#include <vector>

#include "base/QmTArray.h"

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

class IterativeFaceGrid;

// Where a loop segment of a face crosses one of the face's grid lines: the
// parameter on the edge's curve.
struct IterativeGridCrossing {
  IterativeEdgeTess* edge = nullptr;
  double t = 0.0;
};

// What a face run takes and gives besides its triangles (all optional).
struct IterativeFaceExtras {
  // Grid mode: the face's grid, built by its first run and used as it
  // stands by a later one.
  IterativeFaceGrid* grid = nullptr;
  // Receives the crossings of the loops with a grid built by this run.
  std::vector<IterativeGridCrossing>* crossings = nullptr;
  // The raw u and v of each mesh point once, and per triangle corner the
  // offset of its u there (in the order of the written corners).
  QmTArray<float>* textureCoordinates = nullptr;
  QmTArray<uint32_t>* textureIndexes = nullptr;
};

// Meshes one face into out (triangles with point indexes 3 x store index
// and normal indexes into the pool's normals). A status above.
uint32_t TessellateIterativeFace(IterativeTessContext& context, const QmFace& face, bool reversed,
                                 QmNormalizedPoolOfPoints& pool, QmSolidFaceTessData& out);
uint32_t TessellateIterativeFace(IterativeTessContext& context, const QmFace& face, bool reversed,
                                 QmNormalizedPoolOfPoints& pool, QmSolidFaceTessData& out,
                                 const IterativeFaceExtras& extras);
