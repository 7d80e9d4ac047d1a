#pragma once
// The walk that fills a usability tree. It is the visitor framework's walk
// (a visitor container with the transformation, colours-and-materials and
// tree-node builder visitors, accepted by the model file), which registers
// itself here when the library loads: from the model's root occurrences
// down their effective sons, through the representation items of each
// occurrence's part definition and the items of sets, and (by level) into
// the faces of B-rep models and the co-edges of faces. For each visited
// entity below the model's default occurrence it records a node entry and,
// under the path extended by the entity, the cascaded attributes and the
// placement accumulated on the way (none for the identity).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "model/QmUsabilityTree.h"

namespace zrvq::usability::model {

struct QM_KERNEL_API UsabilityTreeServices {
  // The walk: sets the tree's root to the model's default occurrence (null
  // when none) and records what it visits; its status, 0 when it
  // succeeded. Unregistered: BuildTree fails (status 3).
  uint32_t (*acceptModel)(QmModelFile& model, Tree& tree, TreeLevel level) = nullptr;
};

// The process-wide table.
QM_KERNEL_API UsabilityTreeServices& GetUsabilityTreeServices();

}  // namespace zrvq::usability::model
