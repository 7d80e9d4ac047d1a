#pragma once
// QmRefinementMesh: tessellates one B-rep body as a whole, so that faces
// meeting at an edge share the points of that edge. Every edge is
// discretised once into a polyline of points of one shared pool, by
// bisection until the chord deviation is below the chord height and the
// turning angle at every point below the maximum angle; edges meeting at a
// vertex share the vertex's pool point.
//
// Calling order: construct, Prepare, TessellateEdges, PrepareFaces,
// TessellateFaces, destroy. The work of one edge is bounded: at most
// kMaxNodesPerEdge points and a bisection depth of kMaxBisectionDepth, so a
// zero, negative or NaN chord height or angle ends in a bounded polyline
// (reported as 0xFFFFFFFF when a bound was reached) instead of a hang.
//
// The face passes triangulate every face with the refinement-driven
// Delaunay triangulation on the edge polylines (points the refinement puts
// on an edge are written back into its polyline, and the faces that had
// already used that edge are triangulated again, without splitting their
// boundary, so neighbours share every boundary point). A face whose
// refinement fails is given the standard tessellator's mesh, stitched to
// its edge polylines (its own points along an edge go into the edge's
// polyline, and the neighbours that used the edge are triangulated again)
// so that its neighbours meet it without T-junctions;
// when that gives no triangle, the constrained triangulation of its
// boundary alone. While the standard tessellator works on such a face, the
// boundary points of its co-edges are published to it (QmRefinementContext,
// per thread); when that attempt gives no triangle it is made once more
// without them.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmRefinementContext.h"

class QmArrayOfTessData;
class QmBrepData;
class QmEdge;
class QmGraphicParameters;
class QmNormalizedPoolOfPoints;
class QmFace;
class QmSolidFaceTessData;
struct QmRefinementMeshImpl;
namespace qmrefinement {
struct QmStandardFaceBoundary;
}
namespace qmdelaunay {
struct RefinementEdgeTessellation;
}

class QM_KERNEL_API QmRefinementMesh {
 public:
  static constexpr uint32_t kMaxNodesPerEdge = 5000;
  static constexpr uint32_t kMaxBisectionDepth = 64;

  // The arena capacity is kept for the face records.
  explicit QmRefinementMesh(uint32_t arenaBytes = 0x100000);
  QmRefinementMesh(const QmRefinementMesh&) = delete;
  QmRefinementMesh& operator=(const QmRefinementMesh&) = delete;
  virtual ~QmRefinementMesh();

  // The body and the pool (counted), the chord height (body units, as the
  // pool's points are: scaled by the body's scale), the maximum angle in
  // radians, the second angle in degrees and a copy of the request; the
  // edge polylines of an earlier body are dropped. 0; 200 without body or
  // pool.
  uint32_t Prepare(QmBrepData* body, QmNormalizedPoolOfPoints* pool, double chordHeight, double maxAngle,
                   double secondAngle, const QmGraphicParameters& request);
  // One polyline per edge. 0; 200 (nothing more done) for a face or loop
  // of orientation 2, or without Prepare; 0xFFFFFFFF when some edge reached
  // a bound (its polyline keeps the points placed so far).
  uint32_t TessellateEdges();
  // The polyline of the edge: pool float indexes from its start vertex to
  // its end vertex; null for an edge not discretised.
  const std::vector<uint32_t>* GetEdgePolyline(const QmEdge* edge) const;
  // The edge's polyline with the parameters of its points on the faces.
  const qmdelaunay::RefinementEdgeTessellation* GetEdgeTessellation(const QmEdge* edge) const;
  // One record per face: its loops on the edge polylines with the
  // parameters of each co-edge's side. 0; 200 (nothing more done) for a
  // face or loop of orientation 2 or a co-edge without polyline; 20 when
  // some face has no surface or its boundary points could not be placed on
  // its surface (that face will not be meshed).
  uint32_t PrepareFaces();
  // Triangulates and refines every face and appends one face tessellation
  // per face, in the body's order, to the array (on the mesh's pool; a face
  // that could not be meshed gets an empty one, so records and faces pair
  // by position). 0; 0xFFFFFFFF when some face got no triangles, or when a
  // face's standard mesh strays beyond the chord height (its mesh is kept).
  uint32_t TessellateFaces(QmArrayOfTessData& faces, void* extra);
  // After TessellateFaces: the faces left without triangles.
  uint32_t GetFacesLeftOut() const;
  // The boundary points of the face's co-edges, as the standard
  // tessellator of a face fallback receives them (after PrepareFaces): the
  // map is cleared and gets one array per co-edge (tied to it), in loop order, of the
  // points of the edge's polyline in the co-edge's direction with their
  // curve parameter and their parameters on the face. 0; 200 for a face
  // without record or a co-edge without polyline.
  uint32_t GetBoundaryPoints(const QmFace* face, QmRefinementBoundaryPointMap& map) const;
  // The tessellation of the face after TessellateFaces (null when none).
  QmSolidFaceTessData* GetFaceTessellation(const QmFace* face) const;
  // The boundary the re-triangulation of the face's last standard mesh
  // handed back (null for a face without record; empty maps when the face
  // was never re-triangulated).
  const qmrefinement::QmStandardFaceBoundary* GetFallbackBoundary(const QmFace* face) const;
  // Faces whose refinement failed (they got the standard mesh or the
  // boundary triangulation).
  uint32_t GetFallbackCount() const;
  // The face skips the refinement and takes the standard tessellator's
  // mesh at once (a face known to defeat the refinement). Before
  // TessellateFaces; kept until the mesh is destroyed. Without boundary
  // points, the standard tessellator meshes the face's edges its own way
  // (as on the fallback's second attempt) and the mesh is stitched to the
  // shared polylines afterwards.
  void ForceStandardMesh(const QmFace* face, bool withBoundaryPoints = true);

 private:
  std::unique_ptr<QmRefinementMeshImpl> m_pImpl;
};
