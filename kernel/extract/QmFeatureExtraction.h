#pragma once
// Construction geometry of feature trees: a copy of each representation
// item a feature is tied to (or the faces a topology reference names), an
// axis for each direction feature, and transformed copies of what the
// features under a copy parameter give. Each entity is extracted once along
// one branch of the tree, and each feature once at one placement (a feature
// that several parameters hold gives its items once, not once per path).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFeature;
class QmFeatureExtractParameters;
class QmgCountedObject;

// Appends to the request's result array (it is not emptied). 0; 200 without
// result array; -1, the array left as it was, for a tree that leads back to
// itself, nests deeper than the feature tree bound, or asks for more than
// 2^18 features walked and items made (copies of copies multiply).
QM_KERNEL_API uint32_t ExtractFeatureParameters(QmFeature& feature, QmFeatureExtractParameters& parameters);

// Adds entity to the request's visited entities unless it is there; true
// when added.
QM_KERNEL_API bool AddVisitedEntity(QmFeatureExtractParameters& parameters, QmgCountedObject* entity);
