#pragma once
// The iterative tessellator's body driver: the options of the call, every
// edge tessellated once into a chain shared by its faces, each face meshed
// in its parameter plane from those chains and refined by chord height and
// angle, then the point store written into the pool (scaled by the body's
// scale). A face that cannot be meshed keeps a null entry in out and is
// counted ("Skip %d faces during tessellation\n"; the request's skip
// indicator is set); the call still succeeds.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmArrayOfTessData;
class QmBrepData;
class QmFace;
class QmGraphicParameters;
class QmNormalizedPoolOfPoints;

// 0; 20 for a request whose chord height or angle is not a finite positive
// value, or a body without faces; 200 when the body has no topology.
// faceStatus (optional) receives one status per face (0 meshed).
QM_KERNEL_API uint32_t TessellateBodyIterative(QmGraphicParameters& request, QmArrayOfTessData& out,
                                               QmBrepData& body, QmNormalizedPoolOfPoints& pool,
                                               QmTArray<float>* textureCoordinates,
                                               QmTArray<QmTArray<uint32_t>>* textureIndexes,
                                               QmTArray<uint32_t>* faceStatus = nullptr);
