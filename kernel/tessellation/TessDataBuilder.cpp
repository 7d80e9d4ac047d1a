/*
 * Appends face meshes to the shared arrays of one Qm3DTessData. AddVertices comes first: it finds
 * or adds each point, appends normals and optional texture coordinates, and records the resulting
 * indexes by mesh vertex number in a map or list. RemapTrianglesToTessData then rewrites triangles
 * from mesh vertex numbers to those indexes, and AddFaceTriangles appends them to the index stream
 * and notes in the face where they start and how many there are.
 */
#include "tessellation/TessDataBuilder.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

namespace QmKernel::Tessellation {

namespace {
constexpr char16_t kSource[] = u"tessellation/tessdata/helper/tessdata_builder";

void AppendFloats(QmTArray<float>& array, std::initializer_list<double> values) {
  for (double value : values) array.Append(static_cast<float>(value));
}

// Room for n elements before a face's batch is appended. A block grown to
// exactly each face's need would be copied whole for every face, so a
// block too small grows at least by the append rule.
template <class T>
void ReserveGrowing(QmTArray<T>& array, uint32_t n) {
  // Here n is the total count wanted, not the number to add. If the growth rule offers 160, a need
  // of 100 takes 160 and a need of 500 takes 500.
  if (n <= array.GetCapacity()) return;
  const uint32_t grown = QmArrayGrowth(array.GetCapacity());
  array.SetCapacity(n > grown ? n : grown);
}
}  // namespace

namespace {
uint32_t AppendPoolPoint(QmPoolOfSharedVector3d& pool, const QmgVector3d& point) {
  QmTArray<float>* coordinates = pool.GetCoordinates();
  if (coordinates == nullptr) return TriangleIndices::kNone;
  // Taken before the append, this is the float offset of the new point: with four points already
  // stored it is 12, not 4.
  const uint32_t index = coordinates->GetCount();
  AppendFloats(*coordinates, {point.m_dX, point.m_dY, point.m_dZ});
  return index;
}
}  // namespace

uint32_t FindOrAddPoolPoint(QmPoolOfSharedVector3d& pool, const QmgVector3d& point, double tolerance) {
  uint32_t found = TriangleIndices::kNone;
  if (pool.FindPoint(point, tolerance, found)) return found;
  return AppendPoolPoint(pool, point);
}

namespace {
// RemapTrianglesToTessData over a lookup of a vertex number's indexes
// (null where missing).
template <class Find>
uint32_t RemapTriangles(const std::vector<TriangleIndices>& triangles, Find&& find, std::vector<TriangleIndices>& out) {
  // The output is cleared before the input is read, so the two must be different vectors.
  out.clear();
  out.reserve(triangles.size());
  for (const TriangleIndices& triangle : triangles) {
    const TessDataVertexIndexes* corners[3] = {};
    for (uint32_t k = 0; k < 3; ++k) {
      corners[k] = find(triangle.GetPointIndex(k));
      // One unknown corner ends the whole call with 20; the output then holds just the triangles
      // made before it.
      if (corners[k] == nullptr) return 20;
    }
    const uint32_t p0 = corners[0]->m_uiPoint, p1 = corners[1]->m_uiPoint, p2 = corners[2]->m_uiPoint;
    // Mesh vertices within the tolerance can share one pool point, so corners such as 0, 3, 3 have
    // collapsed and are dropped. The output may therefore be shorter than the input although the
    // result is 0.
    if (p0 == p1 || p1 == p2 || p0 == p2) continue;
    TriangleIndices& made = out.emplace_back(triangle.GetFaceIndex(), triangle.GetTriangleIndex(), p0, p1, p2);
    made.SetNormalIndices(corners[0]->m_uiNormal, corners[1]->m_uiNormal, corners[2]->m_uiNormal);
  }
  return 0;
}
}  // namespace

uint32_t RemapTrianglesToTessData(const std::vector<TriangleIndices>& triangles, const TessDataVertexMap& map,
                                  std::vector<TriangleIndices>& out) {
  return RemapTriangles(
      triangles,
      [&map](uint32_t v) -> const TessDataVertexIndexes* {
        const auto it = map.find(v);
        return it == map.end() ? nullptr : &it->second;
      },
      out);
}

uint32_t RemapTrianglesToTessData(const std::vector<TriangleIndices>& triangles, const TessDataVertexList& list,
                                  std::vector<TriangleIndices>& out) {
  return RemapTriangles(
      triangles,
      [&list](uint32_t v) -> const TessDataVertexIndexes* {
        // The list has a slot for unselected vertices too, so a normal index still at kNone marks
        // a vertex that was never stored. The bounds test must come first.
        return v < list.size() && list[v].m_uiNormal != TriangleIndices::kNone ? &list[v] : nullptr;
      },
      out);
}

// The grid's initialiser reads m_oPool, so m_oPool has to stay declared before m_oGrid in the
// class.
TessDataBuilder::TessDataBuilder(Qm3DTessData& target)
    : m_pTarget(&target), m_oPool(&target.GetCoordinatesForWrite()), m_oGrid(m_oPool.GetCoordinates()) {}

// Differs from FindOrAddPoolPoint in searching through the grid built on the pool's coordinates; a
// miss appends to that same pool.
uint32_t TessDataBuilder::FindOrAddPoint(const QmgVector3d& point, double tolerance) {
  uint32_t found = TriangleIndices::kNone;
  if (m_oGrid.FindPoint(point, tolerance, found)) return found;
  return AppendPoolPoint(m_oPool, point);
}

void TessDataBuilder::AddVertices(const TessDataMesh& mesh, bool withTexture, TessDataVertexMap& map, double scale,
                                  double tolerance) {
  map.reserve(mesh.m_aVertices.size());
  AddVerticesTo(mesh, withTexture, scale, tolerance,
                [&map](uint32_t i, const TessDataVertexIndexes& indexes) { map[i] = indexes; });
}

void TessDataBuilder::AddVertices(const TessDataMesh& mesh, bool withTexture, TessDataVertexList& list, double scale,
                                  double tolerance) {
  // Drops whatever the list held, while the map overload keeps entries of earlier calls and
  // overwrites equal vertex numbers.
  list.assign(mesh.m_aVertices.size(), TessDataVertexIndexes());
  AddVerticesTo(mesh, withTexture, scale, tolerance,
                [&list](uint32_t i, const TessDataVertexIndexes& indexes) { list[i] = indexes; });
}

template <class Store>
void TessDataBuilder::AddVerticesTo(const TessDataMesh& mesh, bool withTexture, double scale, double tolerance,
                                    Store&& store) {
  const std::size_t n = mesh.m_aVertices.size();
  // The selection counts only when it has one flag per vertex; with 4 vertices and 3 flags, all 4
  // are taken.
  const bool selected = mesh.m_aSelection.size() == n;
  std::size_t taken = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (!selected || mesh.m_aSelection[i]) ++taken;
  if (taken == 0) return;
  // Room for every point taken as a new one (a point found in the pool
  // takes none), so that the coordinates grow once a batch.
  if (QmTArray<float>* coordinates = m_oPool.GetCoordinates(); coordinates != nullptr)
    ReserveGrowing(*coordinates, coordinates->GetCount() + static_cast<uint32_t>(3 * taken));
  QmTArray<float>& normals = m_pTarget->GetNormalsForWrite();
  ReserveGrowing(normals, normals.GetCount() + static_cast<uint32_t>(3 * taken));
  QmTArray<float>* textures = withTexture ? &m_pTarget->GetTextureCoordinatesForWrite() : nullptr;
  if (textures != nullptr) ReserveGrowing(*textures, textures->GetCount() + static_cast<uint32_t>(2 * taken));
  for (std::size_t i = 0; i < n; ++i) {
    if (selected && !mesh.m_aSelection[i]) continue;
    const TessDataMeshVertex& vertex = mesh.m_aVertices[i];
    TessDataVertexIndexes indexes;
    const QmgVector3d& p = vertex.m_oPoint;
    // Scaling precedes the search, so the tolerance applies to scaled coordinates: with scale
    // 0.001, (1000, 0, 0) is looked up as (1, 0, 0).
    indexes.m_uiPoint = FindOrAddPoint(QmgVector3d(scale * p.m_dX, scale * p.m_dY, scale * p.m_dZ), tolerance);
    // Normals are appended without a search, so vertices that share a pool point across a crease
    // keep their own normals. The index is again a float offset and must be read before the
    // append.
    indexes.m_uiNormal = normals.GetCount();
    AppendFloats(normals, {vertex.m_oNormal.m_dX, vertex.m_oNormal.m_dY, vertex.m_oNormal.m_dZ});
    if (textures != nullptr) {
      indexes.m_uiTexture = textures->GetCount();
      AppendFloats(*textures, {vertex.m_dU, vertex.m_dV});
    }
    // The key is the vertex's number in the mesh, not its rank among the selected ones, because
    // the triangles refer to mesh numbers.
    store(static_cast<uint32_t>(i), indexes);
  }
}

uint32_t TessDataBuilder::AddFaceTriangles(QmFaceTessData& face, const std::vector<TriangleIndices>& triangles) {
  uint32_t perTriangle = 0;
  if (TriangleIndices::GetTessIndexCount(TriangleIndices::kTriangle, 0, perTriangle) != 0) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  QmTArray<unsigned int>& stream = m_pTarget->m_aTriangulatedIndexes;
  // The stream is shared by the faces, so the start must be read before this face's entries go in.
  // If it already holds 27 entries, this face starts at 27.
  const uint32_t start = stream.GetCount();
  ReserveGrowing(stream, start + perTriangle * static_cast<uint32_t>(triangles.size()));
  face.m_usUsedEntitiesFlag = static_cast<uint16_t>(TriangleIndices::kTriangle);
  face.m_uiStartTriangulated = start;
  std::vector<uint32_t> entries;
  for (const TriangleIndices& triangle : triangles) {
    if (triangle.WriteTessIndexes(TriangleIndices::kTriangle, entries, 0) != 0) {
      QmKGeomTraceError(200, kSource, __LINE__, 0);
      return 200;
    }
    for (uint32_t entry : entries) stream.Append(entry);
  }
  face.m_aSizesTriangulated.SetCapacity(0);
  // The single size is a count of triangles, not of stream entries, and an empty triangle list
  // records 0.
  face.m_aSizesTriangulated.Append(static_cast<uint32_t>(triangles.size()));
  return 0;
}

}  // namespace QmKernel::Tessellation
