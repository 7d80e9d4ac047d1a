#pragma once
// Pruning a product tree of the branches that carry nothing: occurrences
// whose referenced files were not loaded (with their sub-trees), and, when
// a configuration of the tree asks for it, branches left without content.
// A root occurrence that goes takes the first file structure that lists it
// with it.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmModelFile;
class QmProductOccurrence;

// The deepest product tree the pruning walks; deeper branches are left as
// they are.
inline constexpr uint32_t kQmPruneMaxDepth = 4096;
// Status of a pruning that met a branch deeper than kQmPruneMaxDepth.
inline constexpr uint32_t kQmPruneTreeTooDeep = 200;

// Prunes the model's tree in place. 0; kQmPruneTreeTooDeep when a branch
// was too deep to examine (the rest is pruned). A null model does nothing.
QM_KERNEL_API uint32_t PruneProductTree(QmModelFile* model);

// Whether target is the occurrence itself or is reached from it through
// its own sons or its external data, at any depth (each occurrence visited
// once).
QM_KERNEL_API bool IsOccurrenceInReach(const QmProductOccurrence& occurrence, const QmProductOccurrence& target);
