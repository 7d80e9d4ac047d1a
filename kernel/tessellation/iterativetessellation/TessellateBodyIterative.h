#pragma once
// The iterative tessellator's body driver: the options of the call, every
// edge tessellated once into a chain shared by its faces, each face meshed
// in its parameter plane from those chains and refined by chord height and
// angle, then the point store written into the pool (scaled by the body's
// scale). A face that cannot be meshed is counted ("Skip %d faces during
// tessellation\n"; the request's skip indicator is set) and keeps a null
// entry in out when faces are written one by one, an empty face
// tessellation when all faces are meshed first; the call still succeeds.
// In grid mode with edge points on the grid, the points where the loops
// cross the grid lines join the edge chains, and the faces are meshed
// again on their grids so that both sides of an edge use them.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmArrayOfTessData;
class QmBrepData;
class QmFace;
class QmGraphicParameters;
class QmNormalizedPoolOfPoints;

// 0; 21 (kIterativeBodyShortOfChord) when every face was meshed as on
// success but some face keeps triangles beyond the chord height, its grid
// having stopped at the body's larger tolerance (or its refinement at a
// bound), keeps triangles facing against its surface, or keeps a mesh open
// inside it or with triangles without area (IterativeWrittenMeshCheck.h);
// 20 for a request whose
// chord height or angle is not a finite positive value, or a body without
// faces; 200 when the body has no topology.
// textureCoordinates (optional) receives the raw u and v of every mesh
// point once; textureIndexes (optional, with it) one array per face, three
// offsets of a u value per triangle in the order of the triangle's
// corners. faceStatus (optional) receives one status per face (0 meshed).
// Every written face also gets its loops: one array of stripes per loop,
// one stripe per co-edge with the points of its edge's chain.
inline constexpr uint32_t kIterativeBodyShortOfChord = 21;

QM_KERNEL_API uint32_t TessellateBodyIterative(QmGraphicParameters& request, QmArrayOfTessData& out,
                                               QmBrepData& body, QmNormalizedPoolOfPoints& pool,
                                               QmTArray<float>* textureCoordinates,
                                               std::vector<QmTArray<uint32_t>>* textureIndexes,
                                               QmTArray<uint32_t>* faceStatus = nullptr);
