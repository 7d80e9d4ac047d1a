#pragma once
// The topology walks a reference on a topology item needs: a body's face
// by global index, a face's loops, a loop's co-edges and a co-edge's edge.
// They belong to the B-rep topology (kernel/topology), which registers its
// functions here; an unregistered entry answers null, 0 or false, so that
// a path through it counts as missing.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBody;
class QmFace;
class QmLoop;
class QmCoEdge;

struct QmTopologyPathServices {
  // QmBrepData::GetFacePointer (no orientation asked): faces numbered over
  // the connexes and shells of the body.
  QmFace* (*facePointer)(const QmBody& body, uint32_t index) = nullptr;
  // The loops of a face are the topology table's entries
  // (BrepDataServices(): countLoops, getLoop).
  uint32_t (*coEdgeCount)(const QmLoop& loop) = nullptr;
  QmCoEdge* (*coEdgeAt)(const QmLoop& loop, uint32_t index) = nullptr;
  bool (*coEdgeHasEdge)(const QmCoEdge& coEdge) = nullptr;
};

// The process-wide table (all entries null until their owner registers).
QM_KERNEL_API QmTopologyPathServices& TopologyPathServices();
