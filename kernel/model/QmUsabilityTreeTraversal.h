#pragma once
// The traversal that fills a usability tree: from the model's root
// occurrences down their effective sons, through the representation items
// of each occurrence's part definition and the items of sets, and (by
// level) into the faces of B-rep models and the co-edges of faces. For each
// visited entity it records a node entry and, under the path extended by
// the entity, the cascaded attributes carried down from the father and the
// placement accumulated from the locations and coordinate systems on the
// way (none for the identity).
//
// The visitor framework's own traversal (a visitor container with the
// transformation, colours-and-materials and tree-builder visitors, accepted
// by the model file) takes its place once that framework registers it.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "model/QmUsabilityTree.h"

namespace zrvq::usability::model {

// 0, or 0xFFFFFFFF when an entity could not be recorded (no memory). Sets
// the tree's root to the model's default occurrence (null when none).
QM_KERNEL_API uint32_t TraverseModelIntoTree(QmModelFile& model, Tree& tree, TreeLevel level);

struct QM_KERNEL_API UsabilityTreeServices {
  // The visitor framework's traversal (ZRVQVisitorContainer with
  // ZRVQVisitorTransfo, ZRVQVisitorColorMaterials and
  // ZRVQVisitorTreeNodeBuilder, through the model's Accept): its status, 0
  // when it succeeded. Unregistered: BuildTree uses TraverseModelIntoTree.
  uint32_t (*acceptModel)(QmModelFile& model, Tree& tree, TreeLevel level) = nullptr;
};

// The process-wide table (null until the visitor framework registers).
QM_KERNEL_API UsabilityTreeServices& GetUsabilityTreeServices();

}  // namespace zrvq::usability::model
