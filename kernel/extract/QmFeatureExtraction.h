#pragma once
// Construction geometry of feature trees: a copy of each representation
// item a feature is tied to (or the faces a topology reference names), an
// axis for each direction feature, and transformed copies of what the
// features under a copy parameter give. Each entity is extracted once along
// one branch of the tree.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFeature;
class QmFeatureExtractParameters;
class QmgCountedObject;

// Appends to the request's result array (it is not emptied). 0; 200 without
// result array. Walks stop at the feature tree depth bound.
QM_KERNEL_API uint32_t ExtractFeatureParameters(QmFeature& feature, QmFeatureExtractParameters& parameters);

// Adds entity to the request's visited entities unless it is there; true
// when added.
QM_KERNEL_API bool AddVisitedEntity(QmFeatureExtractParameters& parameters, QmgCountedObject* entity);
