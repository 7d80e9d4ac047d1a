#pragma once
// The quadtree tessellation of one face: its loops become poly loops in
// parameter space, a quad tree covers the face's UV box, the cells the
// loops cut or that lie outside the face are taken out, the inner cells are
// triangulated one by one and the band between the loops and the inner
// cells by ear clipping with segments tying every loop vertex to its cell
// (on a plane swept first, BandSweep.h), its slivers then flipped out
// (BandEdgeFlips.h).
//
// Point indices of the triangles are indices of the face's pool; the pool
// holds one normal per point (the triangles' normal indices are their
// point indices).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "tessellation/TriangleIndices.h"
#include "tessellation/quadtreetessellation/EdgeTessellation.h"
#include "tessellation/quadtreetessellation/PolyLoop.h"
#include "tessellation/quadtreetessellation/PoleClosingPath.h"
#include "tessellation/quadtreetessellation/QuadTree.h"
#include "tessellation/triangulate_ear_clipping/EarClipping.h"

class QmLoop;
class QmgSurface;
namespace Kernel::Topology {
class IFace;
}

namespace kernel::tessellation::quadtreetessellation {

using triangulate_ear_clipping::EnforcedSegment;
using FaceTriangles = std::vector<QmKernel::Tessellation::TriangleIndices>;

// The rounds of a band met again over finer cells along the loops, the
// longest cell side each allows, in loop segments, and the most cells a
// face's first tree may hold for the rounds to be run where its band could
// not be met (a band met beyond the chord height is met again over any).
inline constexpr int kBandRounds = 3;
inline constexpr double kBandCellFactors[kBandRounds] = {4.0, 2.0, 1.0};
inline constexpr size_t kMaxBandRetryCells = 1024;
// The share of an ear's diagonal within which a vertex of the band blocks
// the ear (see EarClipping::diagonalClearance).
inline constexpr double kBandDiagonalClearance = 1e-3;
// How many times its distance from a triangle's centre a loop segment runs
// for LoopSidesBeyondChord to list it beside the triangle.
inline constexpr double kLoopSideReach = 4.0;
// How much longer in space than its other side a cell under a triangle
// left beyond the chord height may be (see TessellateRound).
inline constexpr double kHotCellRatio = 2.0;
// The most rounds over such cells (see Tessellate).
inline constexpr int kHotRounds = 4;

class QM_KERNEL_API FaceTessellator {
 public:
  explicit FaceTessellator(const QuadTreeTessellationParameters& parameters) : parameters(parameters) {}

  // UV domain, pool tolerance, poly loops and quad tree. The orientation
  // flag 0 turns the triangles against the surface's sense; 1 and the
  // undetermined 2 keep it (as the other methods take it).
  int32_t Prepare(const Kernel::Topology::IFace& face, uint8_t orientation, EdgeTessellationMap& edges);
  // The face's triangles; where the band cannot be met or lies beyond the
  // chord height, met again over trees whose cells along the loops are
  // halved down to a few loop segments (at most kBandRounds rounds).
  int32_t Tessellate(FaceTriangles& triangles);
  // One round alone, on the pool taken back to the points the loops made in
  // Prepare: a new tree (round 0 its own cells, round r its cells along the
  // loops halved down to kBandCellFactors[r - 1] loop segments) and its
  // mesh, in the surface's sense (Tessellate turns it). 20 for a round out
  // of range or an unprepared face.
  int32_t TessellateRound(int round, FaceTriangles& triangles);
  // The same over a tree whose cells under the parameter boxes (the
  // triangles an earlier mesh left beyond the chord height) are halved
  // across their longer side in space until it is at most kHotCellRatio
  // times the shorter.
  int32_t TessellateRound(int round, const std::vector<QmgDomain>& hot, FaceTriangles& triangles);

  // A side of the face's outline (a loop segment, used by one triangle),
  // its two pool points, and how far its triangle lies from the surface.
  struct LoopSide {
    uint32_t a = 0, b = 0;
    double deviation = 0.0;
  };
  // The loop segments beside triangles that lie beyond the chord height at
  // their parameter centre or the middle of one of their inner sides (as
  // the refinement measures them; triangles at a pole left out): a
  // triangle's own sides on the outline, and the loop segment nearest its
  // centre in the parameters where that segment is longer than
  // kLoopSideReach times its distance from the centre. Such a segment is
  // longer than the surface beside it allows, and only the edge's own
  // tessellation can cut it (a segment may be listed more than once). 0,
  // or the status of a surface evaluation.
  int32_t LoopSidesBeyondChord(const FaceTriangles& triangles, std::vector<LoopSide>& sides);

  // The steps.
  int32_t ComputeUVDomain(const Kernel::Topology::IFace& face, const EdgeTessellationMap& edges, QmgDomain& box);
  int32_t SetPoolTolerance(const QmgDomain& box);
  int32_t BuildPolyLoops(const Kernel::Topology::IFace& face, EdgeTessellationMap& edges);
  int32_t BuildPolyLoop(const QmLoop& loop, EdgeTessellationMap& edges, const QmgSurface& surface);
  int32_t BuildQuadTree(const QmgSurface& surface, const QmgDomain& box);
  int32_t ClassifyCells();
  int32_t MarkUsedPoints();
  int32_t TriangulateInnerCells(FaceTriangles& triangles);
  int32_t TriangulateCell(const QuadCell& cell, FaceTriangles& triangles);
  int32_t TriangulateBand(FaceTriangles& triangles);
  int32_t ComputeEnforcedSegments(std::vector<EnforcedSegment>& segments);

  // The ear score of the band: (pi - the largest angle between a corner's
  // normal and the corners' mean normal) / pi.
  double NormalDeviationQuality(uint32_t a, uint32_t b, uint32_t c) const;
  // The ear score of the band away from a pole: the normals' quality times
  // the triangle's better shape, in space or in the parameters (1 for an
  // equilateral one, 0 for a flat one), less 1 for an ear whose middle, or
  // the middle of the side it leaves (from a to c), lies farther from the
  // surface than the chord height.
  double BandEarQuality(uint32_t a, uint32_t b, uint32_t c) const;

  uint8_t sameSense = 1;
  // How far the last Tessellate's triangles lie from the surface where
  // they were measured (see RefineFaceTrianglesByChord).
  double largestDeviation = 0.0;
  // Whether Tessellate meets a mesh still beyond the chord height inside
  // the face again over cells halved under its triangles beyond (see
  // TessellateRound).
  bool halveCellsUnderTrianglesBeyond = true;
  // The round whose mesh the last Tessellate kept (0: the first tree's),
  // and the boxes its tree's cells were halved under (see TessellateRound).
  int bandRoundKept = 0;
  std::vector<QmgDomain> hotBoxesKept;
  QuadTreeTessellationParameters parameters;
  PoolOfEvaluatedSurfacePoint pointPool;
  std::unique_ptr<QuadTree> quadTree;
  std::vector<PolyLoop> polyLoops;

 private:
  triangulate_ear_clipping::PointAccessor2d Accessor() const;
  // Classification, inner cells, band and chord refinement over the
  // current tree.
  int32_t TessellateWithTree(FaceTriangles& triangles);
  // Per triangle, how far it lies from the surface at its parameter centre
  // and the middles of its inner sides (0 for a triangle at a pole).
  int32_t MeasureTriangles(const FaceTriangles& triangles, std::vector<double>& deviations);
  // The band swept between the loops (the outer counter-clockwise, the
  // holes clockwise) and the cells' boundary loops, given the cells'
  // triangles (the first cellsEnd of triangles), on a plane only; false
  // where it cannot be.
  bool SweepBand(const FaceTriangles& triangles, size_t cellsEnd, const std::vector<std::vector<uint32_t>>& loops,
                 const std::vector<std::vector<uint32_t>>& regions, FaceTriangles& band) const;
  // The seam and pole sides that close the face's only loop when it goes
  // round a pole inside the face (found with the UV domain, which they
  // extend up to the pole); empty for any other face.
  PoleClosingPath m_oPoleClosing;
  const QmgSurface* m_pSurface = nullptr;  // the face's, from Prepare
  QmgDomain m_oTreeBox;                    // the box the tree covers
  int m_iBandRound = 0;                    // 0: the tree's own cells
  size_t m_uiLoopPoints = 0;               // the pool's points before the first tree
  std::vector<QmgDomain> m_aHotBoxes;      // see TessellateRound
  std::vector<uint32_t> m_aCellPolygon;    // TriangulateCell's, held for the next cell
  FaceTriangles m_aCellTriangles;          // the same for a cell's clipped triangles
};

}  // namespace kernel::tessellation::quadtreetessellation
