#pragma once
// The small tables the primitive body builders describe their topology
// with: named faces on surface indexes, their loops, and per loop the
// co-edges as (edge index, orientation, and the co-edge's uv curve where
// the builder knows it). BuildNamedFaces turns them into faces of a shell,
// joining the co-edges that use one edge into its ring.
#include <cstdint>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmBrepModel;
class QmCoEdge;
class QmEdge;
class QmLoop;
class QmShell;
class QmVertex;
class QmgSurface;

namespace kernel::tools::brepconstructor {

struct CoEdgeDescription {
  CoEdgeDescription() = default;
  CoEdgeDescription(uint32_t edge, uint8_t orientation) : m_uiEdge(edge), m_ucOrientation(orientation) {}

  uint32_t m_uiEdge = 0;
  uint8_t m_ucOrientation = 1;
  // The image of the edge's curve on the face's surface over the edge's
  // interval, running as the curve does (null: none); set with the
  // co-edge's orientation.
  QmgCountedPtr<QmgCurve> m_uvCurve;
};

struct LoopDescription {
  uint8_t m_ucOrientation = 1;
  std::vector<CoEdgeDescription> m_aCoEdges;
};

struct NamedFaceDescription {
  uint32_t m_uiSurface = 0;
  const char16_t* m_pName = u"";
  uint8_t m_ucShellOrientation = 1;
  std::vector<LoopDescription> m_aLoops;
};

// The edges and surfaces a description's indexes name, and the first
// co-edge made on each edge so far, by the edge's index (null: none yet;
// sized to the edges when the first loop is built).
struct DescribedTopology {
  std::vector<QmgCountedPtr<QmgSurface>> m_aSurfaces;
  std::vector<QmCstPtr<QmEdge>> m_aEdges;
  std::vector<QmCoEdge*> m_aFirstCoEdges;
};

// One loop of the description: 200 for a missing edge, else the topology's
// status; unit names the caller for the traces. The co-edges take the
// description's uv curves (its holders are left empty).
uint32_t BuildDescribedLoop(DescribedTopology& topology, LoopDescription& description, QmCstPtr<QmLoop>& out,
                            const char16_t* unit);
// The same on tables in place: count edges and their first co-edges
// (null: none yet), and the loop's co-edges, for a builder whose tables
// have a fixed size (no vector to allocate). m_bTakeEdges: each edge has
// one co-edge, which takes the table's reference (the slot is left empty;
// a second use of it is a missing edge).
struct EdgeTable {
  QmCstPtr<QmEdge>* m_pEdges = nullptr;
  QmCoEdge** m_pFirstCoEdges = nullptr;
  uint32_t m_uiCount = 0;
  bool m_bTakeEdges = false;
};
uint32_t BuildLoop(const EdgeTable& edges, uint8_t orientation, CoEdgeDescription* coEdges, uint32_t coEdgeCount,
                   QmCstPtr<QmLoop>& out, const char16_t* unit);
// Every face of the descriptions, in order, added to the shell (the
// co-edges take the descriptions' uv curves).
uint32_t BuildNamedFaces(DescribedTopology& topology, std::vector<NamedFaceDescription>& descriptions,
                         QmShell& shell, const char16_t* unit);
// A new edge on the straight curve between the vertices' points, named.
// The edge is in out even when its curve fails.
uint32_t CreateSegmentEdge(QmVertex* start, QmVertex* end, const char16_t* name, QmCstPtr<QmEdge>& out);
// The same on an edge whose vertices are set: its straight curve between
// them, and its name (200 for a missing vertex).
uint32_t SetSegmentCurve(QmEdge& edge, const char16_t* name);
// The shell as the one shell of a new body (no topology context) wrapped
// in a new model of the legacy type; out is set only on success.
uint32_t CreateModelFromShell(const QmCstPtr<QmShell>& shell, bool closed, uint32_t legacyTypeId,
                              QmCstPtr<QmBrepModel>& out, const char16_t* unit);

}  // namespace kernel::tools::brepconstructor
