#pragma once
// The pieces into which the sewing's preparation cuts free edges at the
// breaks of their curves, joined again where the sewing left them free.
// The cut lets a side made of one curve with breaks pair with the several
// edges its neighbour has there; where nothing paired, the pieces would
// only leave the sewn body with more free edges than its source had.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "topology/QmCoEdge.h"
#include "topology/QmVertex.h"

class QmBrepData;

namespace QmKernelTools::Sewing {

// What the cuts at the breaks made: the new vertices, and the parameter
// curve each co-edge that was cut had before (the co-edge held with it).
struct BreakCuts {
  std::vector<QmCstPtr<QmVertex>> m_aVertices;
  std::map<const QmCoEdge*, std::pair<QmCstPtr<QmCoEdge>, QmgCountedPtr<QmgCurve>>> m_oUVCurves;
};

// Every break vertex of the body (those of other bodies are passed over)
// at which exactly two edges meet, each with one free co-edge, the two
// co-edges neighbours in one loop of three co-edges or more, the edges on
// one curve over adjacent intervals, and the first's co-edge one that was
// cut, whose parameter curve before the cut runs through both pieces': the
// first edge and its co-edge take both pieces again, the second and the
// vertex go. A piece joined to the next first is met again, so that a
// curve cut at several breaks comes back whole. joined (when given)
// receives the number of vertices removed. 0, or the failing edit's
// status (traced).
QM_KERNEL_API uint32_t JoinFreeBreakPieces(QmBrepData& body, const BreakCuts& cuts, uint32_t* joined);

}  // namespace QmKernelTools::Sewing
