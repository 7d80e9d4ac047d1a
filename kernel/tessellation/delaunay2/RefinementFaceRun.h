#pragma once
// RefinementFaceRun: the refinement-driven triangulation of one face of a
// body that is tessellated as a whole (QmRefinementMesh). The face's loops
// come from edge tessellations shared with the neighbouring faces, so that
// both faces of an edge start from the same pool points. The boundary
// points become vertices of a constrained Delaunay triangulation in the
// scaled parameter plane; the triangles outside the loops are marked; then
// Steiner points (3D circumcentres projected onto the surface) are
// inserted until every kept triangle lies within the chord height of the
// surface and no smallest 3D angle is below the angle bound. A Steiner
// point that would enter the diametral sphere of a boundary segment splits
// that segment instead (the new point on the edge's curve); the split
// points are written back into the shared edge tessellation, where the
// neighbour finds them. Before the refinement, around every point it
// inserts and at the end the edges are flipped towards larger smallest 3D
// angles; the kept triangles are written into a face tessellation on the
// shared pool. A triangle facing against the surface normal at its
// parameter centroid (where the parametrisation bends hard) is split
// there before anything else, unless the pieces would face against it as
// well (a fold of the surface); no flip turns a triangle against it. A
// loop vertex whose point lies off the surface at its parameters (within
// the edge's tolerance) is treated as a pole is: the triangles at it are
// measured and refined by the projection of their 3D centroid.
//
// Work is bounded: at most kMaxRefinementSteps insertions and splits per
// pass, kMaxConsecutiveSplits splits in a row, a segment split depth of
// kMaxSplitDepth, triangles with a 3D edge shorter than the face tolerance
// are never refined (but for at most kMaxTurnedSplits splits of triangles
// facing against the surface, none closer to a corner than a tenth of the
// chord height); reaching a bound fails the pass (QmDelaunayException),
// so a zero, NaN, negative or infinite chord height or angle ends in
// bounded time. The run owns its mesh: runs on two threads never collide.
#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/RefinementSegmentIndex.h"

class QmNormalizedPoolOfPoints;
class QmSolidFaceTessData;

namespace qmdelaunay {

// The discretisation of one edge, shared by every face that uses it.
struct QM_KERNEL_API RefinementEdgeTessellation {
  // The parameters of the points on the face of one use of the edge (a
  // co-edge): one pair per point, NaN where not known yet.
  struct Side {
    const void* m_pKey = nullptr;
    const QmgSurface* m_pSurface = nullptr;
    std::vector<QmgVector2d> m_uv;
  };
  std::vector<uint32_t> m_points;  // pool float indexes, start vertex to end vertex
  std::vector<double> m_t;         // normalised edge parameter of each point (NaN: inserted by a face)
  std::vector<Side> m_sides;
  std::vector<uint8_t> m_newPoint;  // 1: inserted by the face run that grew it last
  uint32_t m_uiModifiedBy = 0;      // run number of that face (0: never grown)
  const QmgCurve* m_pCurve = nullptr;  // the 3D curve (model units), or null
  double m_dCurveStart = 0.0;          // its interval
  double m_dCurveEnd = 0.0;

  Side* FindSide(const void* key);
  Side& AddSide(const void* key, const QmgSurface* surface);
};

// One co-edge of a face loop: the edge tessellation, read in index order
// when forward.
struct RefinementCoEdgeUse {
  RefinementEdgeTessellation* m_pEdge = nullptr;
  const void* m_pKey = nullptr;  // the side of m_pEdge
  bool m_bForward = true;
  // The co-edge's curve in the face's parameter plane (unscaled), or null.
  const QmgCurve* m_pUVCurve = nullptr;
};

// What one face run reads of its face.
struct RefinementFaceInput {
  const QmgSurface* m_pSurface = nullptr;
  double m_dTolerance = 1e-6;  // model units
  double m_dScale = 1.0;       // model units to pool units
  bool m_bSameSense = true;
  std::vector<std::vector<RefinementCoEdgeUse>> m_loops;
  uint32_t m_uiRun = 1;           // recorded in the edges this face grows
  bool m_bSplitBoundary = true;   // boundary segments may be split
  bool m_bRefine = true;          // false: the boundary triangulation only
  // The surface's poles: every three consecutive pairs are one pole (the
  // first pair is where the surface gives its point, the line from the
  // first pair to the second is its row in the parameter plane, all three
  // lie on that row). At most two poles.
  static constexpr int32_t kMaxSingularPairs = 6;
  int32_t m_iSingularCount = 0;  // pairs in the table
  QmgVector2d m_aSingularUV[kMaxSingularPairs];
};

// Where the line through the parameters a and b meets the line through c
// and d; c when the lines are parallel.
QM_KERNEL_API QmgVector2d IntersectParameterLines(const QmgVector2d& a, const QmgVector2d& b, const QmgVector2d& c,
                                                  const QmgVector2d& d);

class QM_KERNEL_API RefinementFaceRun {
 public:
  static constexpr uint32_t kMaxRefinementSteps = 10000;
  static constexpr uint32_t kMaxConsecutiveSplits = 1000;
  static constexpr uint32_t kMaxSplitDepth = 100;
  static constexpr uint32_t kMaxChainLength = 1000000;
  static constexpr uint32_t kMaxBoundarySweeps = 1000;
  // Splits of triangles facing against the surface (a fold the surface
  // makes cannot be unfolded by splitting: past the budget such triangles
  // are refined as any other).
  static constexpr uint32_t kMaxTurnedSplits = 1000;

  RefinementFaceRun(const RefinementFaceInput& face, QmNormalizedPoolOfPoints& pool, double squaredChord,
                    double angleDegrees);
  RefinementFaceRun(const RefinementFaceRun&) = delete;
  RefinementFaceRun& operator=(const RefinementFaceRun&) = delete;

  // The steps of a pass, in order; each throws QmDelaunayException.
  void ComputeScaleFactors();
  void LoadBoundary();
  // Whether the loops go round a closed surface: then the direction is
  // meshed as periodic (the boundary vertices wrapped into one period),
  // otherwise as open with the parameters the edges give. Part of
  // LoadBoundary.
  void ResolveSeamCrossings();
  // Makes the plane periodic in the directions given (lower end and period
  // scaled) and wraps every vertex into one period.
  void WrapOntoPeriodicPlane(const bool periodic[2], const double lower[2], const double range[2]);
  // Every loop keeps the face outside it (the loops' directions and the
  // face's sense say so); the scaled periods of the directions (0: open).
  bool FaceOutsideEveryLoop(const double periods[2]) const;
  void InsertDomainSampleGrid();
  bool Triangulate();  // false: no triangle (fewer than three vertices)
  void MarkExterior();
  void Refine();
  void FlipEdgesIn3D();
  // Splits every splittable boundary segment whose 3D diametral sphere
  // holds the apex of its triangle inside the face, sweep after sweep
  // until a sweep splits nothing (at most kMaxBoundarySweeps sweeps and
  // kMaxRefinementSteps splits). At a sharp corner (the apex is the next
  // or previous boundary vertex) the piece next to the corner gets the
  // length of the neighbouring segment, so the two sides are split at
  // equal distances from the corner and the splitting stops there.
  void SplitEncroachedBoundarySegments();
  // The kept triangles as a new face tessellation on the pool (null when
  // none).
  QmCstPtr<QmSolidFaceTessData> WriteFaceTessellation();
  // The boundary points the run inserted, written into the edges.
  void UpdateEdgeTessellations();

  DelaunayMesh& Mesh() { return m_mesh; }
  uint32_t Steps() const { return m_uiSteps; }
  uint32_t SplitCount() const { return m_uiSplits; }
  // Flips done through a short edge (both flips of the pair).
  uint32_t ShortEdgeFlipCount() const { return m_uiShortEdgeFlips; }
  // Boundary splits whose point came from the edge's curve with its
  // parameter on the surface, and splits that stayed on the straight
  // segment (the surface's point there) because the curve's parameter
  // would have turned a triangle beside the segment over.
  uint32_t CurveMidpointCount() const { return m_uiCurveMidpoints; }
  uint32_t SegmentSplitCount() const { return m_uiSegmentSplits; }

  // The smallest-angle cosine of a 3D triangle (the cosine at the corner
  // opposite its shortest edge).
  static double SmallestAngleCosine(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c);

 private:
  struct ChainNode {
    DelaunayVertex* m_pVertex = nullptr;
    const RefinementCoEdgeUse* m_pUse = nullptr;  // of the segment to the next node; null: none
    int32_t m_iNext = -1;
    bool m_bInserted = false;
  };
  struct Chain {
    std::vector<ChainNode> m_nodes;
    int32_t m_iFirst = -1;
  };
  // How far a chain goes along direction (0 u, 1 v) in one round, each
  // step taken the short way round the period (scaled): a whole period for
  // a loop that winds once round.
  static double ChainTravel(const Chain& chain, int direction, double period);
  struct NodeRef {
    uint32_t chain = 0;
    int32_t node = -1;
  };
  struct Measure {
    bool small = false;
    double chordSq = 0.0;
    double ratio = 0.0;
  };

  // The triangles beside the loops on the side the face does not keep
  // (the seeds of the exterior where the mesh has no outside).
  std::vector<DelaunayTriangle*> TrianglesOutsideLoops();
  QmgVector2d Unscaled(const DelaunayVertex* v) const;
  static QmgVector3d Point(const DelaunayVertex* v) { return QmgVector3d(v->x, v->y, v->z); }
  bool ProjectOntoSurface(const QmgVector3d& point, const QmgVector2d& guess, QmgVector2d& uv,
                          QmgVector3d& onSurface) const;
  void FillMissingParameters(RefinementEdgeTessellation& edge, RefinementEdgeTessellation::Side& side);
  DelaunayVertex* BoundaryVertex(const QmgVector2d& uv, uint32_t pointIndex);
  void LoadNaturalBoundary();
  // A face without loops on a surface that its domain covers whole (each
  // direction closed, or ending at the rows of two poles of the table):
  // nine seed vertices inside the domain and the pole rows, meshed on the
  // periodic plane. False (nothing added) for any other surface.
  bool SeedWholeSurface();
  void SubdivideDegenerateRuns(Chain& chain);
  // The face's poles in pool units (one per three table pairs).
  void LoadPoles();
  // The index of the pole the point matches (within the minimum length in
  // every coordinate), or -1.
  int MatchPole(const QmgVector3d& p) const;
  // The parameter of the point i of the edge's side moved onto the row of
  // pole k (the row's fixed coordinate, or where the edge's line meets it).
  QmgVector2d OnPoleRow(const RefinementEdgeTessellation::Side& side, size_t i, int k) const;
  // Three vertices on the row of every pole no loop point reached. A
  // single loop that winds once round a closed direction (a cap) is closed
  // by the row of the pole on the face's side: its three vertices become a
  // loop of their own, winding the other way, so the face is the band
  // between the two.
  void AddUnmatchedPoles();
  // Distinct vertices at one pole (the row between them collapses to the
  // pole's point).
  bool OnOnePole(const DelaunayVertex* a, const DelaunayVertex* b) const;
  bool OnPole(const DelaunayVertex* v) const { return MatchPole(Point(v)) >= 0; }
  // At a pole or a seed of a face without loops: a triangle with such a
  // corner has its chord measured at its projected 3D centroid.
  bool Marked(const DelaunayVertex* v) const {
    return OnPole(v) || OffSurface(v) || std::find(m_seeds.begin(), m_seeds.end(), v) != m_seeds.end();
  }
  // A loop vertex whose point lies off the surface's point at its
  // parameters by more than a quarter of the chord height (an edge within
  // its tolerance of the face): the flat triangles at it are measured by
  // projection, as at a pole.
  bool OffSurface(const DelaunayVertex* v) const {
    return std::binary_search(m_offSurface.begin(), m_offSurface.end(), v);
  }
  void FindOffSurfaceVertices();
  // The vertex starts a boundary segment.
  bool OnLoop(const DelaunayVertex* v) const;
  void IndexSegments();
  // The triangles around the vertex, each oriented with the vertex as origin.
  void TrianglesAround(DelaunayVertex* v, std::vector<OrientedTriangle>& out);
  bool FindEdge(DelaunayVertex* a, DelaunayVertex* b, OrientedTriangle& out);
  bool IsBoundaryEdge(DelaunayVertex* a, DelaunayVertex* b, NodeRef* ref = nullptr);
  bool CanSplit(const NodeRef& ref) const;
  // Enters the segment from the node in the encroachment index (when it
  // may be split).
  void IndexForEncroachment(const NodeRef& ref);
  static uint64_t KeyOf(const NodeRef& ref) {
    return (static_cast<uint64_t>(ref.chain) << 32) | static_cast<uint32_t>(ref.node);
  }
  Measure MeasureTriangle(DelaunayTriangle* t);
  // The triangle (corners in the order positive in the parameter plane,
  // with their parameters in one frame) faces against the surface normal
  // at its parameter centroid; a triangle without area never does.
  bool FacesAgainstSurface(const DelaunayVertex* const c[3], const double uv[3][2]) const;
  bool FacesAgainstSurface(const DelaunayTriangle* t) const;
  // Splitting the triangle at the point (pool units) of its parameter
  // centroid leaves at most one of the three pieces facing against the
  // surface.
  bool SplitUnturns(const DelaunayTriangle* t, const QmgVector3d& point) const;
  // The triangle is left as it is: a sharp boundary corner, or (once its
  // chord is met) a pole between two boundary vertices.
  bool IsAcceptedCorner(DelaunayTriangle* t, bool withinChord) const;
  // An edge of the triangle joins two vertices at one pole.
  bool SpansPoleRow(const DelaunayTriangle* t) const;
  // The point lies in the diametral sphere of a boundary segment from a
  // pole that may not be split.
  bool EncroachesFixedSegment(const QmgVector3d& point);
  // Where a triangle on a pole's row is refined (scaled, wrapped).
  QmgVector2d RowPoint(const DelaunayTriangle* t) const;
  // turnedFirst: a triangle facing against the surface is queued to be
  // split for that, before any chord or angle.
  void Queue(DelaunayTriangle* t, bool turnedFirst = true);
  // Splits the segment from the node at the fraction of its way from its
  // first vertex (the parameter there; the point moved onto the edge's
  // curve).
  // A segment of an edge the face uses twice (a seam) is split together
  // with its other copy, at the same point (twin: the copy split with it).
  bool SplitSegment(const NodeRef& ref, uint32_t depth, double fraction = 0.5, NodeRef* twin = nullptr);
  // The other copy of a seam segment (same edge, same two points) and the
  // parameter offset from this copy to it; false when there is none or the
  // two copies are not one translation apart.
  bool SeamTwin(const NodeRef& ref, NodeRef& twin, double offset[2]) const;
  using PieceKey = std::tuple<const RefinementEdgeTessellation*, uint32_t, uint32_t>;
  PieceKey PieceOf(const NodeRef& ref) const;
  void RemovePiece(const NodeRef& ref);
  void AddPiece(const NodeRef& ref);
  // The point of the edge's curve for the split of the segment from a to
  // b: at the middle of the ends' curve parameters, or nearest the guide
  // (pool units) at a corner; uv (unscaled) becomes its parameter on the
  // surface (the copy nearest the proposed one) and point (pool units)
  // the curve's point. false, both unchanged, when no curve gives a point
  // near the segment.
  bool ProjectBoundaryMidpoint(const RefinementCoEdgeUse& use, const DelaunayVertex* a, const DelaunayVertex* b,
                               QmgVector2d& uv, QmgVector3d& point, const QmgVector3d* guide);
  // Whether a vertex at the scaled, wrapped (u, v) put on the edge keeps
  // every triangle beside the edge positive in the parameter plane.
  bool KeepsTrianglesBesideEdge(const OrientedTriangle& edge, double u, double v) const;
  // The co-edge's parameter curve on the surface (made once per run on a
  // copy of the surface); null when it cannot be made.
  const QmgCurve* CurveOnSurface(const RefinementCoEdgeUse& use);
  bool SteinerPoint(DelaunayTriangle* t, QmgVector2d& scaledUV, QmgVector3d& point);
  // forAngle: the point is an angle's circumcentre (not inserted where it
  // enters a segment from a pole that may not be split); turned: it splits
  // a triangle facing against the surface.
  bool InsertInterior(const QmgVector2d& scaledUV, const QmgVector3d& point, DelaunayTriangle* from,
                      bool forAngle = false, bool turned = false);
  // Whether the edge org-dest of t is to be flipped. Next to a triangle
  // with a short 3D edge (kRefineShortEdge) the corner of the short edge
  // is looked through: the test takes the next corner out in its place,
  // and shortPair (else -1) names the edge flipped first to bring it in
  // (0, 1: the edge of Sym(t) from dest, from org; 2, 3: the edge of t
  // from the apex to org, from dest to the apex).
  bool ShouldFlip(const OrientedTriangle& t, int& shortPair);
  // Flips towards larger smallest 3D angles around a new vertex; the
  // changed triangles are queued for measuring.
  void FlipAround(DelaunayVertex* v);
  // Puts a triangle in the flip queue with its edges untested.
  void PushFlipQueue(DelaunayTriangle* t);
  // Flips one edge when the two new triangles stay positive in the
  // parameter plane and no constraint is lost; the two triangles and
  // their outer neighbours are queued again. false: nothing changed.
  bool FlipQueued(const OrientedTriangle& t);
  // How many of the two triangles beside the edge org-dest face against
  // the surface, as they stand or once the edge is flipped (c: org, dest,
  // apex, far; their parameters in one frame).
  int TurnedAroundEdge(const DelaunayVertex* const c[4], const double org[2], const double dest[2],
                       const double apex[2], const double far[2], bool flipped) const;
  // Tests one edge and flips it when ShouldFlip says so (both flips of a
  // short-edge pair, or none); true when the mesh changed.
  bool TryFlip(const OrientedTriangle& e);
  // Tests the queued triangles' edges and flips until the queue is empty
  // (or the flip budget is spent: the mesh is valid as it stands).
  void RunFlipQueue(uint64_t flipBudget, std::vector<DelaunayTriangle*>* changed);
  void CountStep(bool split);
  // The parameter centroid of t (its corners where t sees them), wrapped.
  QmgVector2d Centroid(const DelaunayTriangle* t) const;
  // Removes consecutive nodes on one vertex (after wrapping).
  void CompactChain(Chain& chain);

  DelaunayMesh m_mesh;
  const RefinementFaceInput& m_face;
  QmNormalizedPoolOfPoints& m_pool;
  double m_dSquaredChord;
  double m_dRatioBound;  // 1 / (2 sin angle)
  double m_dMinLength;   // pool units
  double m_dScale = 1.0;  // model units to pool units
  double m_domain[4] = {0.0, 0.0, 0.0, 0.0};  // the surface's own domain (unscaled)
  std::vector<Chain> m_chains;
  std::vector<QmgVector3d> m_poles;  // pool units
  std::vector<bool> m_poleMatched;  // a loop point reached the pole
  std::vector<const DelaunayVertex*> m_seeds;  // the nine of a face without loops
  std::vector<const DelaunayVertex*> m_offSurface;  // sorted
  // Boundary segments by their two vertices (in chain order).
  std::map<std::pair<const DelaunayVertex*, const DelaunayVertex*>, NodeRef> m_segments;
  // The splittable boundary segments by their diametral spheres.
  RefinementSegmentIndex m_encroachment;
  std::vector<uint64_t> m_candidates;
  // The boundary segments from a pole that may not be split, likewise.
  RefinementSegmentIndex m_fixedSegments;
  std::vector<uint64_t> m_fixedCandidates;
  // Edges used twice by the face (seams): split on both copies at once.
  std::map<const RefinementEdgeTessellation*, uint32_t> m_useCount;
  // The segments of such edges by edge and their two points (lower first).
  std::map<PieceKey, std::vector<NodeRef>> m_seamPieces;
  // Work queue of triangles to measure: triangle and its corners when
  // queued (a changed triangle is queued again).
  struct Queued {
    int cls;       // 2: facing against the surface, 1: beyond the chord height, 0: too small an angle
    double value;  // squared deviation, or the radius-edge ratio
    DelaunayTriangle* t;
    DelaunayVertex* c[3];
    bool operator<(const Queued& o) const { return cls != o.cls ? cls < o.cls : value < o.value; }
  };
  std::vector<Queued> m_heap;
  // The flip queue: its last element is the head (kRefineQueued set on
  // every queued triangle, so each is in it once).
  std::vector<DelaunayTriangle*> m_flipQueue;
  std::vector<DelaunayTriangle*>* m_pFlipChanged = nullptr;
  uint64_t m_uiFlipWork = 0;  // flips done by the current queue run
  uint32_t m_uiShortEdgeFlips = 0;
  uint32_t m_uiCurveMidpoints = 0;
  uint32_t m_uiSegmentSplits = 0;
  QmgCountedPtr<QmgSurface> m_surfaceCopy;
  std::map<const QmgCurve*, QmgCountedPtr<QmgCurve>> m_curvesOnSurface;
  uint32_t m_uiSteps = 0;
  uint32_t m_uiTurnedSplits = 0;  // splits of triangles facing against the surface
  uint32_t m_uiSplitsInRow = 0;
  uint32_t m_uiSplits = 0;
  bool m_bSweeping = false;     // the boundary sweep runs: its splits are counted apart
  uint32_t m_uiSweepSplits = 0;
};

// Triangulates and refines the face: 0 (also when the face yields no
// triangle; *result stays null then), or -1 when both passes failed (the
// second with a grid of sample points). Edges grown by a successful pass
// keep their new points.
QM_KERNEL_API int TriangulateRefinementFace(const RefinementFaceInput& face, QmNormalizedPoolOfPoints& pool,
                                            double squaredChord, double angleDegrees,
                                            QmCstPtr<QmSolidFaceTessData>* result);

}  // namespace qmdelaunay
