// The merge pass of the face tessellations of a body: points of the shared
// pool closer than the merge distance become one point, so that faces
// meeting along an edge share its vertices.
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

namespace {

constexpr char16_t kSource[] = u"tessellation/arrayoftessdata";
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Cells of the grid whose side is the merge distance. Keys are clamped so
// that tiny distances over large coordinates stay defined (the clamped
// cells only hold more points; the distance test still decides).
struct CellKey {
  int64_t k[3];
  bool operator==(const CellKey& o) const { return k[0] == o.k[0] && k[1] == o.k[1] && k[2] == o.k[2]; }
};
struct CellKeyHash {
  size_t operator()(const CellKey& key) const {
    uint64_t h = 1469598103934665603ull;
    for (int64_t v : key.k) h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

int64_t CellOf(double coordinate, double distance) {
  constexpr double kLimit = 4.0e18;
  const double q = std::floor(coordinate / distance);
  if (!(q > -kLimit)) return static_cast<int64_t>(-kLimit);
  if (!(q < kLimit)) return static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(q);
}

// remap[i]: the float index of the point that point i becomes (3 i when
// it is kept).
void MergePoints(const QmTArray<float>& coordinates, double distance, std::vector<uint32_t>& remap) {
  const uint32_t points = coordinates.GetCount() / 3;
  remap.resize(points);
  std::unordered_map<CellKey, std::vector<uint32_t>, CellKeyHash> cells;
  for (uint32_t i = 0; i < points; ++i) {
    remap[i] = 3 * i;
    const double p[3] = {coordinates[3 * i], coordinates[3 * i + 1], coordinates[3 * i + 2]};
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
    const CellKey key{{CellOf(p[0], distance), CellOf(p[1], distance), CellOf(p[2], distance)}};
    uint32_t found = kNone;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          const CellKey near{{key.k[0] + dx, key.k[1] + dy, key.k[2] + dz}};
          const auto cell = cells.find(near);
          if (cell == cells.end()) continue;
          for (uint32_t kept : cell->second) {
            // In units of the distance, so that tiny distances do not
            // underflow.
            const double ex = (coordinates[kept] - p[0]) / distance;
            const double ey = (coordinates[kept + 1] - p[1]) / distance;
            const double ez = (coordinates[kept + 2] - p[2]) / distance;
            if (ex * ex + ey * ey + ez * ez < 1.0 && (found == kNone || kept < found)) found = kept;
          }
        }
    if (found != kNone)
      remap[i] = found;
    else
      cells[key].push_back(3 * i);
  }
}

// The index a corner takes: indexes outside the pool or not at a point's
// first float stay as they are.
uint32_t Remapped(uint32_t index, const std::vector<uint32_t>& remap) {
  if (index % 3 != 0 || index / 3 >= remap.size()) return index;
  return remap[index / 3];
}

void RemapStripeSets(const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& sets, const std::vector<uint32_t>& remap) {
  for (uint32_t s = 0; s < sets.m_uiCount; ++s) {
    const QmArrayOfStripes* set = sets.m_pData[s].Get();
    if (set == nullptr) continue;
    for (uint32_t i = 0; i < set->GetCount(); ++i) {
      QmStripe* stripe = set->m_aStripes.m_pData[i].Get();
      if (stripe == nullptr) continue;
      for (uint32_t j = 0; j < stripe->m_aIndexes.GetCount(); ++j) {
        const int index = stripe->m_aIndexes[j];
        if (index >= 0) stripe->m_aIndexes[j] = static_cast<int>(Remapped(static_cast<uint32_t>(index), remap));
      }
    }
  }
}

void RemapFace(QmSolidFaceTessData& face, const std::vector<uint32_t>& remap) {
  const uint32_t triangles = face.m_aTriangles.GetCount();
  const bool edgeFlags = face.m_aEdgeVisibility.GetCount() == 3 * triangles;
  uint32_t kept = 0;
  for (uint32_t t = 0; t < triangles; ++t) {
    QmFaceTriangle triangle = face.m_aTriangles[t];
    for (QmFaceVertex& corner : triangle.m_aVertices) corner.m_uiPoint = Remapped(corner.m_uiPoint, remap);
    const uint32_t a = triangle.m_aVertices[0].m_uiPoint;
    const uint32_t b = triangle.m_aVertices[1].m_uiPoint;
    const uint32_t c = triangle.m_aVertices[2].m_uiPoint;
    if (a == b || b == c || a == c) continue;
    face.m_aTriangles[kept] = triangle;
    if (edgeFlags)
      for (uint32_t e = 0; e < 3; ++e) face.m_aEdgeVisibility[3 * kept + e] = face.m_aEdgeVisibility[3 * t + e];
    ++kept;
  }
  if (kept != triangles) {
    // The record's count follows the array when it described it.
    if (face.m_uiTriangleCount == triangles) face.m_uiTriangleCount = kept;
    face.m_aTriangles.m_uiCount = kept;
    if (edgeFlags) face.m_aEdgeVisibility.m_uiCount = 3 * kept;
  }
  for (uint32_t v = 0; v < face.m_aStripVertices.GetCount(); ++v)
    face.m_aStripVertices[v].m_uiPoint = Remapped(face.m_aStripVertices[v].m_uiPoint, remap);
  RemapStripeSets(face.m_aLoops, remap);
  RemapStripeSets(face.m_aWorkLoops, remap);
  RemapStripeSets(face.m_aIsoULines, remap);
  RemapStripeSets(face.m_aIsoVLines, remap);
  RemapStripeSets(face.m_aInnerWires, remap);
}

}  // namespace

uint32_t QmArrayOfTessData::MergeFaceTessellations(double distance) {
  if (!(distance > 0.0) || !std::isfinite(distance)) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  QmPoolOfPoints* pool = GetPoolOfPoints();
  if (pool == nullptr || pool->GetCoordinates() == nullptr) return 0;
  std::vector<uint32_t> remap;
  MergePoints(*pool->GetCoordinates(), distance, remap);
  bool merged = false;
  for (uint32_t i = 0; i < remap.size() && !merged; ++i) merged = remap[i] != 3 * i;
  if (!merged) return 0;
  for (uint32_t i = 0; i < GetCount(); ++i) {
    QmTessData* item = GetAt(i);
    // Only the faces over this pool refer to its indexes.
    if (item == nullptr || !item->IsKindOf(qm::ident::TypeOf<qm::ident::QmSolidFaceTessData>()) ||
        item->GetPoolOfPoints() != pool)
      continue;
    RemapFace(*static_cast<QmSolidFaceTessData*>(item), remap);
  }
  return 0;
}
