#pragma once
// The faces of a body meshed one by one, their meshes kept until every
// face is meshed, and the loop segments along which a face stays beyond
// the chord height cut in the edges' own tessellations.
//
// A face's tree may reach a loop with cells as short as the loop's
// segments, and the band between them still lie far from the surface where
// one long segment runs beside a narrow strip climbing steeply: the
// segment itself has to be cut. The new points go into the edge's
// tessellation (EdgeTessellation::SplitSegments), so every face along the
// edge is meshed again with them and the faces still meet at the same
// points. A round whose meshes fail a face that met before, or leave the
// faces it meshed again farther from their surfaces than they were, is
// undone (the edges and the meshes as they were) and ends the rounds.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/TessDataBuilder.h"
#include "tessellation/quadtreetessellation/EdgeTessellation.h"
#include "tessellation/quadtreetessellation/FaceTessellator.h"
#include "base/QmTArray.h"

class QmFace;

namespace kernel::tessellation::quadtreetessellation {

// The most rounds of loop segment cuts a run makes.
inline constexpr int kLoopSplitRounds = 4;

// One face's mesh as the run keeps it until it is written: the points its
// triangles use (in the pool's order) and the triangles by those points,
// with what the writing reads of them and nothing else, as every face is
// held until all are meshed.
struct FaceMesh {
  bool meshed = false;  // false: the face failed, or has no triangle
  struct Vertex {
    QmgVector3d point, normal;
  };
  struct Triangle {
    uint32_t face = 0, number = 0;
    uint32_t corners[3] = {0, 0, 0};  // kNoVertex: a point of the pool no triangle was counted as using
  };
  static constexpr uint32_t kNoVertex = 0xFFFFFFFFu;
  std::vector<Vertex> vertices;
  std::vector<Triangle> triangles;
  double deviation = 0.0;
  // The ends in space of the loop segments whose triangle lies beyond the
  // chord height, and how far it lies.
  struct Side {
    QmgVector3d a, b;
    double deviation = 0.0;
  };
  std::vector<Side> beyond;
};

using EdgeFaceMap = std::unordered_map<const Kernel::Topology::IEdge*, std::vector<uint32_t>>;

// The edges of the face's loops that have a record, each once.
QM_KERNEL_API std::vector<const Kernel::Topology::IEdge*> FaceEdges(const QmFace& face,
                                                                    const EdgeTessellationMap& records);

// The face prepared over the records and meshed into out (halveCells: see
// FaceTessellator::halveCellsUnderTrianglesBeyond): 0 (out.meshed false
// where its tessellation fails or makes no triangle), or the status of its
// preparation.
QM_KERNEL_API int32_t MeshFace(const QmFace& face, uint8_t orientation, const QuadTreeTessellationParameters& parameters,
                               EdgeTessellationMap& records, bool halveCells, FaceMesh& out);

// The face's held mesh as the writing takes it: its points, all selected,
// and its triangles by their numbers there.
QM_KERNEL_API void ExpandFaceMesh(const FaceMesh& mesh, QmKernel::Tessellation::TessDataMesh& vertices,
                                  FaceTriangles& triangles);

// The rounds of cuts over the faces meshed without halving cells
// (orientations as the faces' shells give them, edgeFaces the faces along
// each edge): base holds the edges' tessellations before any face joined
// its co-edges there, records the ones the faces are prepared over; each
// face meshed again first takes its edges' records from base. A face still
// beyond the chord height after them is meshed once more halving cells
// under its triangles beyond, that mesh kept where it lies nearer (no edge
// changes, so its neighbours keep theirs).
QM_KERNEL_API void SplitLoopSegments(const QmTArray<QmFace*>& faces, const QmTArray<uint8_t>& orientations,
                                     const QuadTreeTessellationParameters& parameters, EdgeTessellationMap& base,
                                     EdgeTessellationMap& records, const EdgeFaceMap& edgeFaces,
                                     std::vector<FaceMesh>& meshes);

}  // namespace kernel::tessellation::quadtreetessellation
