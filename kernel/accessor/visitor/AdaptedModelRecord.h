#pragma once
// What the B-rep model adapting visitor keeps per converted model: the two
// models, the source faces and edges by their numbers in the source body,
// and for each source face and edge the converted topology made from it.
//
// Numbering of a body: faces 0, 1, 2, ... in connex, shell, face order;
// edges 0, 1, 2, ... in the order they are first met going through the
// faces in that order, their loops and co-edges in order (null co-edges
// and co-edges without edge skipped).
#include <cstdint>
#include <map>
#include <vector>

#include "core/QmCstPtr.h"
#include "representation/QmBrepModel.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"

namespace kernel::visitor {

// A source face and the converted faces made from it (in the order met),
// each with its face number in the converted body.
struct AdaptedFaceRecord {
  QmFace* m_pSourceFace = nullptr;
  std::vector<QmFace*> m_aConvertedFaces;
  std::vector<uint32_t> m_aFaceNumbers;
};

// One co-edge of the converted body whose edge stems from a source edge.
struct AdaptedEdgeUse {
  QmEdge* m_pConvertedEdge = nullptr;
  uint32_t m_uiSourceFaceIndex = 0;
  uint32_t m_uiLoopIndex = 0;
  uint32_t m_uiCoEdgeIndex = 0;
};

struct AdaptedEdgeRecord {
  QmEdge* m_pSourceEdge = nullptr;
  std::vector<AdaptedEdgeUse> m_aUses;
};

// A source face with, per loop, the edges of its co-edges in loop order
// (an edge used twice in a loop is listed twice).
struct SourceFaceEntry {
  QmFace* m_pFace = nullptr;
  std::vector<std::vector<QmEdge*>> m_aLoopEdges;
};

struct AdaptedModelRecord {
  QmCstPtr<QmBrepModel> m_pSourceModel;
  QmCstPtr<QmBrepModel> m_pConvertedModel;
  std::map<const QmFace*, AdaptedFaceRecord> m_oFaceRecords;
  std::map<const QmEdge*, AdaptedEdgeRecord> m_oEdgeRecords;
  std::map<uint32_t, SourceFaceEntry> m_oSourceFaces;
  std::map<uint32_t, QmEdge*> m_oSourceEdges;
};

}  // namespace kernel::visitor
