#pragma once
// TessDataBuilder: moves the mesh of one face (its own vertex and triangle
// lists) into a Qm3DTessData. Vertices become shared points of the
// tessellation (equal points merged within a tolerance), normals and
// optionally texture coordinates; triangles are renumbered to those
// indexes, degenerate ones dropped, and written as the face's triangles
// with per-vertex normals (6 indexes each: normal, point per corner).
//
// Per face: AddVertices, RemapTrianglesToTessData, AddFaceTriangles.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/QmPoolOfSharedVector3d.h"
#include "tessellation/QmPoolPointGrid.h"
#include "tessellation/TriangleIndices.h"

class Qm3DTessData;
struct QmFaceTessData;

namespace QmKernel::Tessellation {

// One vertex of a face mesh: its surface parameters, point and normal.
struct TessDataMeshVertex {
  double m_dU = 0.0;
  double m_dV = 0.0;
  QmgVector3d m_oPoint;
  QmgVector3d m_oNormal;
};

// A face mesh: its vertices and, optionally, one selection bit per vertex
// (a selection of another length takes every vertex).
struct TessDataMesh {
  std::vector<TessDataMeshVertex> m_aVertices;
  std::vector<bool> m_aSelection;
};

// The first-float indexes a mesh vertex received in the tessellation;
// kNone until set (texture: also without texture coordinates).
struct TessDataVertexIndexes {
  uint32_t m_uiPoint = TriangleIndices::kNone;
  uint32_t m_uiNormal = TriangleIndices::kNone;
  uint32_t m_uiTexture = TriangleIndices::kNone;
};

// Mesh vertex number -> its indexes.
using TessDataVertexMap = std::unordered_map<uint32_t, TessDataVertexIndexes>;
// The same by position: entry i for vertex i, a vertex not selected (or
// beyond the list) missing, its normal index kNone.
using TessDataVertexList = std::vector<TessDataVertexIndexes>;

// The first-float index of a point of the pool within the tolerance of the
// given one (the last such point), else of the point appended. The pool's
// own search scans the pool: a caller merging many points goes through
// TessDataBuilder, whose grid answers the same.
QM_KERNEL_API uint32_t FindOrAddPoolPoint(QmPoolOfSharedVector3d& pool, const QmgVector3d& point, double tolerance);

// The triangles (point slots holding mesh vertex numbers) in tessellation
// indexes: the map's point indexes, its normal indexes as normals, the face
// and triangle numbers kept; a triangle with two equal point indexes is
// dropped. 0, or 20 at the first vertex number missing from the map (out
// then holds the triangles made so far).
QM_KERNEL_API uint32_t RemapTrianglesToTessData(const std::vector<TriangleIndices>& triangles,
                                                const TessDataVertexMap& map, std::vector<TriangleIndices>& out);
QM_KERNEL_API uint32_t RemapTrianglesToTessData(const std::vector<TriangleIndices>& triangles,
                                                const TessDataVertexList& list, std::vector<TriangleIndices>& out);

class QM_KERNEL_API TessDataBuilder {
 public:
  // Builds into the target (not owned), its coordinates as the point pool.
  explicit TessDataBuilder(Qm3DTessData& target);
  TessDataBuilder(const TessDataBuilder&) = delete;
  TessDataBuilder& operator=(const TessDataBuilder&) = delete;

  // The selected vertices of the mesh: each point (times scale) merged
  // into the coordinates within the tolerance (FindOrAddPoint), its normal and, with
  // texture, its (u, v) appended; map[vertex number] receives the indexes.
  void AddVertices(const TessDataMesh& mesh, bool withTexture, TessDataVertexMap& map, double scale,
                   double tolerance);
  // The same into a list by vertex number (a mesh of many vertices, each
  // selected: no hashing).
  void AddVertices(const TessDataMesh& mesh, bool withTexture, TessDataVertexList& list, double scale,
                   double tolerance);
  // The triangles (from RemapTrianglesToTessData) written as the face's
  // triangles with per-vertex normals: the face record's used-entities
  // flag, start and one size entry (the triangle count). 0, or the failure
  // of the index layout (traced).
  uint32_t AddFaceTriangles(QmFaceTessData& face, const std::vector<TriangleIndices>& triangles);

  QmPoolOfSharedVector3d& GetPool() { return m_oPool; }
  // FindOrAddPoolPoint on the target's coordinates through the builder's
  // point grid (the same answers without scanning the pool).
  uint32_t FindOrAddPoint(const QmgVector3d& point, double tolerance);
  const QmPoolPointGrid& GetPointGrid() const { return m_oGrid; }

 private:
  // AddVertices' work, each selected vertex's indexes handed to store
  // (vertex number, indexes).
  template <class Store>
  void AddVerticesTo(const TessDataMesh& mesh, bool withTexture, double scale, double tolerance, Store&& store);

  Qm3DTessData* m_pTarget;
  QmPoolOfSharedVector3d m_oPool;
  QmPoolPointGrid m_oGrid;
};

}  // namespace QmKernel::Tessellation
