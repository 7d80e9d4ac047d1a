/*
 * Finds the tessellation wire nearest a point by searching a spatial tree of wire segments.
 * AddFaceWires collects segments, Build makes one box per segment and splits the tree over them,
 * and FindNearestWire walks the leaves. Segments and boxes share their index, so segments have to
 * be added before Build, and the search needs the coordinates that Build checked.
 */
#include "tools/projectpointcloud/FaceTessEdgeTree.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "tools/projectpointcloud/PointCloudTreeWalk.h"

namespace QmKernelTools::ProjectPointCloud {

namespace {

constexpr const char16_t* kSource = u"tools/projectpointcloud/facetessedgetree";

// The index is that of the vertex's first float and is not checked here; Build has tested it for
// each segment.
QmgVector3d VertexAt(const QmTArray<float>& coordinates, uint32_t at) {
  return {coordinates[at], coordinates[at + 1], coordinates[at + 2]};
}

}  // namespace

int32_t FaceTessEdgeTree::AddFaceWires(Qm3DTessData& tessellation, uint32_t face, uint32_t vertexOffset) {
  const QmFaceTessData* record = tessellation.GetFaceTessData(face);
  if (record == nullptr || record->m_aSizesWire.GetCount() == 0) return 0;
  const QmTArray<unsigned int>& indexes = tessellation.m_aWireIndexes;
  QmTessDataIteratorWire wires(*record, tessellation);
  uint32_t wire[5];
  while (wires.GetNextWire(wire) == 0) {
    // The sum is taken in 64 bits, so a large start plus count cannot wrap round and pass the
    // bound.
    const uint64_t first = wire[1], count = wire[2];
    if (first + count > indexes.GetCount()) {
      QmKGeomTraceError(200, kSource, __LINE__, 0);
      return -1;
    }
    // A wire of n points gives n - 1 segments: start 10 and count 4 pair entries 10-11, 11-12 and
    // 12-13. A wire of one point or none adds nothing.
    for (uint64_t k = first + 1; k < first + count; ++k)
      m_aSegments.push_back({indexes[static_cast<uint32_t>(k - 1)] + vertexOffset,
                             indexes[static_cast<uint32_t>(k)] + vertexOffset, wire[0]});
  }
  return 0;
}

int32_t FaceTessEdgeTree::Build(const QmTArray<float>& coordinates) {
  if (m_aSegments.empty()) return 0;
  const uint32_t floats = coordinates.GetCount();
  m_aBoxes.clear();
  m_aBoxes.reserve(m_aSegments.size());
  for (const WireSegment& s : m_aSegments) {
    // Subtracting after the first comparison avoids the wrap that index + 3 could have. With 9
    // floats, index 6 leaves 3 and passes, while 7 leaves 2 and fails.
    if (s.m_uiFirst > floats || floats - s.m_uiFirst < 3 || s.m_uiSecond > floats || floats - s.m_uiSecond < 3) {
      m_aBoxes.clear();
      QmKGeomTraceError(200, kSource, __LINE__, 0);
      return -1;
    }
    const QmgVector3d a = VertexAt(coordinates, s.m_uiFirst), b = VertexAt(coordinates, s.m_uiSecond);
    m_aBoxes.emplace_back(std::min(a.m_dX, b.m_dX), std::min(a.m_dY, b.m_dY), std::min(a.m_dZ, b.m_dZ),
                          std::max(a.m_dX, b.m_dX), std::max(a.m_dY, b.m_dY), std::max(a.m_dZ, b.m_dZ));
  }
  if (const int32_t r = CreateRoot(); r != 0) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return -1;
  }
  if (const int32_t r = Tree::Build(nullptr); r != 0) {
    QmKGeomTraceError(static_cast<uint32_t>(r), kSource, __LINE__, 0);
    return r;
  }
  m_uiDepth = m_uiLevelCount;
  return 0;
}

void FaceTessEdgeTree::FindNearestWire(const double point[3], const QmTArray<float>& coordinates, double maxDistance,
                                       uint32_t& wire, double& distance) const {
  wire = 0xFFFFFFFFu;
  distance = maxDistance;
  if (m_pRoot == nullptr) return;
  // The walk's bound is squared while distance is not, so the two are lowered together.
  double bound = maxDistance * maxDistance;
  const QmgVector3d p(point[0], point[1], point[2]);
  WalkNearestLeaves(m_pRoot, m_uiLevelCount, p, bound, [&](const SpacePartition::TreeNode& leaf, double& bound) {
    for (const uint32_t e : leaf.m_aElements) {
      const QmgBox& b = m_aBoxes[e];
      // A box farther off than the best distance along one axis cannot hold a nearer segment. For
      // x from 2 to 5 and distance 1, a point at x = 7 skips it.
      if (!(p.m_dX >= b.m_min.m_dX - distance && p.m_dX <= b.m_max.m_dX + distance &&
            p.m_dY >= b.m_min.m_dY - distance && p.m_dY <= b.m_max.m_dY + distance &&
            p.m_dZ >= b.m_min.m_dZ - distance && p.m_dZ <= b.m_max.m_dZ + distance))
        continue;
      const WireSegment& s = m_aSegments[e];
      // The distance to the segment itself, not to the line through it.
      const double d =
          QmKGeomDistancePointToSegment(VertexAt(coordinates, s.m_uiFirst), VertexAt(coordinates, s.m_uiSecond), p);
      // The strict test leaves out a segment at exactly maxDistance, and among equals the first
      // one met stays.
      if (d < distance) {
        distance = d;
        bound = d * d;
        wire = s.m_uiWire;
      }
    }
  });
}

}  // namespace QmKernelTools::ProjectPointCloud
