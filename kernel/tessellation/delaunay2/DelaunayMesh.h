#pragma once
// DelaunayMesh: the working mesh of one constrained Delaunay triangulation
// in a (scaled) parameter plane.
//
// Vertices, triangles and constraint segments live in block pools owned by
// the mesh; one mesh object is one triangulation, so two triangulations on
// two threads never share state. A triangle stores its three corners in
// counterclockwise order and, for each edge, the neighbour across it and the
// constraint segment on it (null when none). An oriented triangle names one
// of its edges: with orientation o the edge runs from corner o+1 (origin) to
// corner o+2 (destination) and corner o is the apex; the neighbour across
// that edge is neighbour o. The outside of the mesh is one dummy triangle.
//
// A parameter plane closed (periodic) in u or v is a cylinder or a torus:
// vertices are kept within one period of the domain, and every corner of a
// triangle carries shift bits (bit 0: one period in u, bit 1: one period in
// v) placing it where the triangle sees it. Per direction the bits of a
// triangle are the smallest non-negative ones, so no triangle has a bit on
// all three corners or spans more than one period; on an open plane every
// bit is 0 and the corners are the vertices' own coordinates.
//
// Every geometric decision goes through the exact-sign predicates, so the
// result is a valid triangulation whatever the rounding. Failures inside a
// run throw QmDelaunayException; its callers turn it into a status.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "tessellation/delaunay2/DelaunayLargeAllocator.h"
#include "tessellation/delaunay2/DelaunayPlaceIndex.h"
#include "tessellation/delaunay2/DelaunayPool.h"

class QmPoolOfPoints;

namespace qmdelaunay {

struct DelaunaySegment;
struct DelaunayTriangle;

struct DelaunayVertex {
  double u = 0.0;  // scaled parameter coordinates (u, v)
  double v = 0.0;
  double x = 0.0;  // the 3D point
  double y = 0.0;
  double z = 0.0;
  int32_t m_normalIndex = -1;
  uint32_t m_pointIndex = 0;  // float index of the point in the output pool
  uint32_t m_id = 0;          // number at creation, serial after renumbering
  uint32_t m_mark = 0;        // caller's mark of constraint vertices
  // A triangle that had this vertex as a corner when last built: where a
  // location of the vertex starts (any live triangle is a valid start).
  DelaunayTriangle* m_pTriangle = nullptr;
  const double* UV() const { return &u; }
};

constexpr uint32_t kDeadVertex = 0xC0000000u;
constexpr uint32_t kNoPoint = 0xFFFFFFFFu;

// The edge after and before orientation o (0, 1 or 2) round its triangle,
// without a division.
constexpr int NextOrient(int o) { return o == 2 ? 0 : o + 1; }
constexpr int PrevOrient(int o) { return o == 0 ? 2 : o - 1; }
// Orientation o turned on by k (0, 1 or 2) edges.
constexpr int TurnOrient(int o, int k) { return o + k >= 3 ? o + k - 3 : o + k; }

struct OrientedTriangle {
  DelaunayTriangle* tri = nullptr;
  int orient = 0;
  bool operator==(const OrientedTriangle& o) const { return tri == o.tri && orient == o.orient; }
};

struct DelaunayTriangle {
  DelaunayTriangle* m_neighbour[3] = {nullptr, nullptr, nullptr};
  uint8_t m_neighbourOrient[3] = {0, 0, 0};
  uint8_t m_segmentSide[3] = {0, 0, 0};
  bool m_bExterior = false;
  bool m_bRegion = false;
  bool m_bDead = false;
  uint8_t m_shift[3] = {0, 0, 0};  // per corner: bit 0 one period in u, bit 1 in v
  // Work flags of the refinement run (kRefine* below); 0 elsewhere.
  uint8_t m_uRefineFlags = 0;
  // Work flags of the flips towards space's Delaunay pairs (see
  // FlipTowardsSpaceDelaunay); 0 outside them.
  uint8_t m_uSpaceFlipFlags = 0;
  DelaunayVertex* m_corner[3] = {nullptr, nullptr, nullptr};
  DelaunaySegment* m_segment[3] = {nullptr, nullptr, nullptr};
};

constexpr uint8_t kShiftU = 1;
constexpr uint8_t kShiftV = 2;

// Refinement flags of a triangle: edge o tested by the flip queue since the
// triangle was queued (1 << o), in the flip queue, and a 3D edge shorter
// than the run's short-edge length.
constexpr uint8_t kRefineEdgesTested = 7;
constexpr uint8_t kRefineQueued = 8;
constexpr uint8_t kRefineShortEdge = 64;

struct DelaunaySegment {
  DelaunaySegment* m_next = nullptr;  // the following piece of the same constraint
  DelaunayVertex* m_end[2] = {nullptr, nullptr};
  OrientedTriangle m_tri[2];
  int32_t m_sides = 0;  // 1 or 2: inserted from one direction, 3: from both
};

// A vertex with its coordinates beside it: the sort and the cuts of the
// divide and conquer compare these contiguous keys instead of reading
// scattered vertex records.
struct DelaunaySortKey {
  double u;
  double v;
  DelaunayVertex* vertex;
};
using DelaunaySortKeys = std::vector<DelaunaySortKey, DelaunayLargeAllocator<DelaunaySortKey>>;

// Location results.
enum : int { LocInTriangle = 0, LocOnEdge = 1, LocOnVertex = 2, LocOutside = 3 };
// Direction results.
enum : int { DirWithin = 0, DirLeftCollinear = 1, DirRightCollinear = 2 };
// Insertion results.
enum : int { InsertSuccess = 0, InsertOnSegment = 2, InsertDuplicate = 3 };

class QM_KERNEL_API DelaunayMesh {
 public:
  DelaunayMesh();
  // A mesh whose pools take the given number of records per first block
  // (each later block twice the one before): a mesh known to stay small
  // asks for little memory up front. The records and their order are the
  // same whatever the size.
  explicit DelaunayMesh(uint32_t recordsPerBlock);
  ~DelaunayMesh();
  DelaunayMesh(const DelaunayMesh&) = delete;
  DelaunayMesh& operator=(const DelaunayMesh&) = delete;

  // --- navigation -------------------------------------------------------
  static DelaunayVertex* Org(const OrientedTriangle& t) { return t.tri->m_corner[NextOrient(t.orient)]; }
  static DelaunayVertex* Dest(const OrientedTriangle& t) { return t.tri->m_corner[PrevOrient(t.orient)]; }
  static DelaunayVertex* Apex(const OrientedTriangle& t) { return t.tri->m_corner[t.orient]; }
  static OrientedTriangle Lnext(const OrientedTriangle& t) { return {t.tri, NextOrient(t.orient)}; }
  static OrientedTriangle Lprev(const OrientedTriangle& t) { return {t.tri, PrevOrient(t.orient)}; }
  // The orientation of t whose origin is v; false when v is no corner of t.
  static bool CornerAt(DelaunayTriangle* t, const DelaunayVertex* v, OrientedTriangle& out) {
    for (int o = 0; o < 3; ++o)
      if (t->m_corner[NextOrient(o)] == v) {
        out = {t, o};
        return true;
      }
    return false;
  }
  static OrientedTriangle Sym(const OrientedTriangle& t) {
    return {t.tri->m_neighbour[t.orient], t.tri->m_neighbour[t.orient] ? t.tri->m_neighbourOrient[t.orient] : 0};
  }
  static DelaunaySegment* SegmentOf(const OrientedTriangle& t) { return t.tri->m_segment[t.orient]; }
  static uint8_t OrgShift(const OrientedTriangle& t) { return t.tri->m_shift[NextOrient(t.orient)]; }
  static uint8_t DestShift(const OrientedTriangle& t) { return t.tri->m_shift[PrevOrient(t.orient)]; }
  static uint8_t ApexShift(const OrientedTriangle& t) { return t.tri->m_shift[t.orient]; }
  // Corner i of the triangle where the triangle sees it (its shift bits
  // applied).
  void CornerUV(const DelaunayTriangle* t, int i, double out[2]) const {
    const DelaunayVertex* v = t->m_corner[i];
    out[0] = (t->m_shift[i] & kShiftU) ? v->u + stPeriodU : v->u;
    out[1] = (t->m_shift[i] & kShiftV) ? v->v + stPeriodV : v->v;
  }
  void OrgUV(const OrientedTriangle& t, double out[2]) const { CornerUV(t.tri, NextOrient(t.orient), out); }
  void DestUV(const OrientedTriangle& t, double out[2]) const { CornerUV(t.tri, PrevOrient(t.orient), out); }
  void ApexUV(const OrientedTriangle& t, double out[2]) const { CornerUV(t.tri, t.orient, out); }
  bool IsPeriodic() const { return stClosedU || stClosedV; }
  // Closes the scaled plane in u and/or v with the given periods; the
  // domain's lower corner (stDomain[0], stDomain[1]) starts the period. A
  // direction with a period that is not positive and finite stays open.
  // Set before the vertices are triangulated.
  void SetPeriodic(bool closedU, double periodU, bool closedV, double periodV);
  // The coordinate moved by whole periods into [lower, lower + period) of a
  // closed direction (0: u, 1: v); an open direction's is returned as is.
  double WrapCoordinate(double value, int axis) const;
  // The vertex's coordinates at its copy nearest ref (its own on an open
  // plane), and the middle of a and b's nearest copy, wrapped.
  void NearCopy(const DelaunayVertex* w, const double* ref, double out[2]) const;
  void Midpoint(const DelaunayVertex* a, const DelaunayVertex* b, double out[2]) const;
  // The distance from a to b's copy nearest it.
  double PlaneDistance(const DelaunayVertex* a, const DelaunayVertex* b) const;
  // A corner of the triangle where w lies that is within the distance of
  // w, with t turned to have it as origin (t: where the location starts);
  // null when none is. With located given, that is where w lies when it
  // lies in the mesh (its start otherwise).
  DelaunayVertex* VertexCloseTo(const DelaunayVertex* w, OrientedTriangle& t, double distance,
                                OrientedTriangle* located = nullptr);
  // The four corners of t's edge and of the neighbour's apex in t's frame.
  void QuadInFrame(const OrientedTriangle& t, double org[2], double dest[2], double apex[2], double far[2]) const;
  // Whether flipping the edge org-dest keeps both new triangles within one
  // period (always on an open plane).
  bool CanFlip(const OrientedTriangle& t) const;
  // The three corners of t where t sees them.
  void CornersUV(const DelaunayTriangle* t, double out[3][2]) const {
    for (int i = 0; i < 3; ++i) CornerUV(t, i, out[i]);
  }

  bool IsDummy(const DelaunayTriangle* t) const { return t == &m_dummy; }
  const DelaunayTriangle* Dummy() const { return &m_dummy; }

  // --- vertices ---------------------------------------------------------
  // A new vertex at scaled (u, v) with its 3D point and pool index; it gets
  // the next number. The vertex box is widened.
  DelaunayVertex* NewVertex(double u, double v, double x, double y, double z, uint32_t pointIndex);
  // A vertex record not counted in the numbering (points created while
  // constraints are enforced).
  DelaunayVertex* NewExtraVertex(double u, double v, double x, double y, double z, uint32_t pointIndex);
  // The number of the first live vertex at the same place as the
  // unscaled (u, v) (squared scaled distance below 1e-12), or within the
  // optional 3D tolerance of (x, y, z); 0 when none. A parameter match
  // clears same when a 3D coordinate differs by more than 1e-8.
  uint32_t FindVertexNear(double u, double v, bool& same, double x, double y, double z,
                          DelaunayVertex** found = nullptr, const double* tolerance3d = nullptr);
  // An existing vertex's number at the same place, or a new vertex's.
  uint32_t CreateVertexChecked(const double uv[2], const float xyz[3], uint32_t pointIndex, bool& same);
  uint32_t CreateVertex(const double uv[2], const float xyz[3], uint32_t pointIndex);
  // The vertex created with number n (1-based slot in allocation order).
  DelaunayVertex* GetVertexByNumber(uint32_t n);
  // The vertex number n stands for: the one created with it, or for one
  // dropped as a duplicate the vertex kept at its place (the dropped one's
  // slot may hold a newer vertex by then).
  DelaunayVertex* VertexStandingFor(uint32_t n);
  // Whether live vertex a comes before b in an order that depends on the
  // mesh's history alone: by number, and the points added without one
  // (numbered 0) by their slot in allocation order.
  bool CreatedBefore(const DelaunayVertex* a, const DelaunayVertex* b) const {
    if (a->m_id != b->m_id) return a->m_id < b->m_id;
    return a != b && m_vertices.SlotOf(a) < m_vertices.SlotOf(b);
  }
  // The vertex's position in allocation order (live and dead counted),
  // below VertexSlotCount().
  uint32_t VertexSlot(const DelaunayVertex* v) const { return m_vertices.SlotOf(v); }
  uint32_t VertexSlotCount() const { return m_vertices.SlotCount(); }
  void KillVertex(DelaunayVertex* vertex);
  static bool IsDead(const DelaunayVertex* v) { return v->m_id == kDeadVertex; }
  void RenumberVertices();
  uint32_t VertexCount() const { return m_uiVertexCount; }
  // The points constraint insertions put on their segments since the mesh
  // was made: midpoints and crossings added, and vertices met on the way
  // moved onto a segment's chord.
  uint64_t PointsPutOnConstraints() const { return m_uiPointsPutOnConstraints; }
  // The module's reproducible pseudo-random choice in 0 .. choices - 1.
  uint32_t RandomChoice(uint32_t choices);

  template <class F>
  void ForEachLiveVertex(F&& f) {
    m_vertices.ForEachSlot([&](DelaunayVertex* v) {
      if (!IsDead(v)) f(v);
    });
  }
  template <class F>
  void ForEachLiveTriangle(F&& f) {
    m_triangles.ForEachSlot([&](DelaunayTriangle* t) {
      if (!t->m_bDead) f(t);
    });
  }
  uint32_t LiveTriangleCount() const { return m_triangles.LiveCount(); }
  template <class F>
  void ForEachSegment(F&& f) {
    m_segments.ForEachSlot(f);
  }
  uint32_t SegmentCount() const { return m_segments.SlotCount(); }

  // --- triangles and segments --------------------------------------------
  OrientedTriangle MakeTriangle() { return {m_triangles.Alloc(m_freshTriangle), 0}; }
  void KillTriangle(DelaunayTriangle* t);
  // Removes every live triangle two of whose corners are the same vertex
  // (at whatever copy of the period): the triangles across its two other
  // edges are joined to each other, the one across the collapsed edge
  // faces the outside. The number removed.
  uint32_t RemoveCollapsedTriangles();
  DelaunaySegment* MakeSegment();
  // Joins two oriented triangles across their edges (the dummy side is
  // never written).
  void Bond(const OrientedTriangle& a, const OrientedTriangle& b) {
    if (!IsDummy(a.tri)) {
      a.tri->m_neighbour[a.orient] = b.tri;
      a.tri->m_neighbourOrient[a.orient] = static_cast<uint8_t>(b.orient);
    }
    if (!IsDummy(b.tri)) {
      b.tri->m_neighbour[b.orient] = a.tri;
      b.tri->m_neighbourOrient[b.orient] = static_cast<uint8_t>(a.orient);
    }
  }
  // Bonds a and b, then moves a on to its next edge and b back to its
  // previous one: repeated, it joins two triangles lying back to back edge
  // by edge.
  void BondStep(OrientedTriangle& a, OrientedTriangle& b) {
    Bond(a, b);
    a = Lnext(a);
    b = Lprev(b);
  }

  // --- triangulation of all vertices (divide and conquer) ----------------
  // 0, or -1 with fewer than three vertices or no hull.
  int TriangulateVertices();

  // --- location -----------------------------------------------------------
  void PrepareLocate(const double* point, OrientedTriangle& start, const OrientedTriangle* given = nullptr);
  // The same for an existing vertex, starting near it: from its own
  // triangle when that one is live (HasLiveTriangle), which makes the
  // location a function of the mesh alone; from the recent triangle or the
  // first live one otherwise.
  void PrepareLocateVertex(const DelaunayVertex* vertex, OrientedTriangle& start);
  static bool HasLiveTriangle(const DelaunayVertex* vertex);
  // PrepareLocateVertex and DelaunayLocate of the vertex's parameters, with
  // the same answer and state; the location from the vertex's own triangle
  // is found without the walk where the plane is open.
  int LocateVertex(const DelaunayVertex* vertex, OrientedTriangle& t);
  int DelaunayLocate(const double* point, OrientedTriangle& t, int* crossedCount = nullptr,
                     const double* tolerance3d = nullptr);
  int FindDirection(OrientedTriangle& t, const DelaunayVertex* target);
  // Where the 3D point lies among the triangles' 3D points: a walk from t
  // across the edges that have the point's projection onto the triangle's
  // plane outside (never straight back), along the hull where it leaves the
  // mesh; then, in the triangle reached, LocOnVertex when the point lies
  // within the tolerance of the lines of two edges and of their common
  // corner (t has it as origin), LocOnEdge within it of the line of an edge
  // (t is the nearest such edge), LocInTriangle otherwise. Throws QmDelaunayException past 10000 steps
  // across triangles or turns about a vertex, past 1000 steps along the
  // hull, or when the point lies outside all three edges of a triangle.
  int LocatePointIn3D(const double* point, OrientedTriangle& t, double tolerance);

  // --- insertion ------------------------------------------------------------
  // Inserts the filled vertex: located from t (or, with a split segment, on
  // the edge org-dest of t which carries it). On success t has the vertex as
  // origin.
  int InsertVertex(DelaunayVertex* vertex, OrientedTriangle& t, DelaunaySegment* splitSegment = nullptr);
  // Inserts the filled vertex on the edge org-dest of t, a constraint or
  // not, the vertex lying on it or within a hair of it inside the two
  // triangles; on success t has the vertex as origin.
  int InsertVertexOnEdge(DelaunayVertex* vertex, OrientedTriangle& t);
  // With t the triangle DelaunayLocate just found the vertex inside: when
  // the vertex lies within the share of an edge's length from an edge of t
  // that is no constraint and has a live triangle on its other side,
  // inside or outside alike, with its foot between the edge's ends, t is
  // turned to the nearest such edge and true returned (a middle of an edge
  // that rounding puts a hair inside one of its triangles, whose fan there
  // would hold a sliver).
  bool TurnToInnerEdgeNear(const DelaunayVertex* vertex, OrientedTriangle& t, double share) const;
  // Whether the fan of the vertex inside t folds in space: two of the
  // triangles it would make with t's sides face against each other (the
  // fold test of an insertion with stCrossingCheck set).
  bool FoldsInSpace(const DelaunayVertex* vertex, const OrientedTriangle& t) const;
  // Makes the straight segment between two vertices (by number) a chain of
  // constraint edges; new points go to the pool (may be null). 0 or -1.
  int InsertConstraintSegment(uint32_t first, uint32_t second, QmPoolOfPoints* pool, const uint32_t* mark);
  // The same on vertex records; throws on failure.
  void InsertSegmentBetween(DelaunayVertex* first, DelaunayVertex* second, uint32_t mark, QmPoolOfPoints* pool);

  // Replaces the edge org-dest of t by the other diagonal of its two
  // triangles; nothing happens unless the four corners are distinct.
  void FlipTriangleEdge(const OrientedTriangle& t);
  // Short-edge mode of the flip, for a pair t, Sym(t) where a corner off
  // the edge lies within the tolerance (in 3D) of an end of the edge: the
  // edge of that corner's triangle leaving the short pair is flipped first,
  // so that the next corner out comes in, then the edge of t. The pairs
  // are tried in order: the far corner of Sym(t) near dest, near org, the
  // apex of t near dest, near org. A pair whose flips would cross a
  // constraint is passed over (a flip would lose it). Throws
  // QmDelaunayException when no pair is that short.
  void FlipShortEdge(const OrientedTriangle& t, double tolerance);
  // Sets kRefineShortEdge on the triangle when one of its three 3D edges is
  // shorter than the tolerance, clears it otherwise.
  static void MarkShortEdgeTriangle(DelaunayTriangle* t, double tolerance);
  // Gives every axis-aligned rectangle made of two kept triangles its
  // diagonal from lower left to upper right.
  void StraightenGridDiagonals();
  // Flips the edges between two kept triangles that space sees far from
  // Delaunay (the angles opposite the edge sum to well over a half turn)
  // where the other diagonal keeps the pair in the parameter plane: a
  // triangle that the parameter plane's metric let reach across a row of
  // points to a farther one takes the nearer ones.
  // surfacePoint gives the surface's point (in the vertices' 3D units) and
  // its normal (not necessarily of unit length; zero where it has none) at
  // a pair of scaled parameters; a flip is made only where the new
  // diagonal's middle keeps closer to the surface than the old one's, and,
  // with a chord height above 0, where neither new triangle's centre lies
  // farther from it than the chord height unless one of the old pair's
  // lay as far.
  using SurfacePointAt = std::function<bool(const double uv[2], double xyz[3], double normal[3])>;
  // Gives every such rectangle, straightened, the other diagonal where that
  // one's middle lies nearer the surface: a cell bent and twisted at once
  // strays less from the surface along one of its diagonals.
  void ChooseGridDiagonalsNearerSurface(const SurfacePointAt& surfacePoint);
  void FlipTowardsSpaceDelaunay(const SurfacePointAt& surfacePoint, double chordHeight = 0.0);
  // Whether the flip of the edge (org, dest) to (far, apex), the corners at
  // the parameters a, b, c and d, keeps both new triangles' centres within
  // the chord height, or no farther from the surface than the old pair's
  // farther centre: the chord pass measured the old pair, not the new one.
  static bool FlipKeepsChordHeight(const SurfacePointAt& surfacePoint, const double a[2], const double b[2],
                                   const double c[2], const double d[2], const DelaunayVertex* org,
                                   const DelaunayVertex* dest, const DelaunayVertex* apex, const DelaunayVertex* far,
                                   double chordHeight);

  // --- state read by the drivers --------------------------------------------
  double stScaleU = 1.0;
  double stScaleV = 1.0;
  double stBoxMinU, stBoxMaxU, stBoxMinV, stBoxMaxV;
  double stDomain[4] = {1.0, 0.0, -1.0, 0.0};
  bool stClosedU = false;  // the plane is periodic in u, in v (SetPeriodic)
  bool stClosedV = false;
  double stPeriodU = 0.0;  // scaled periods (0 when open)
  double stPeriodV = 0.0;
  bool stCheckSegments = false;
  bool stSegmentCrossed = false;
  bool stProjectCollinear = false;
  bool stCrossingCheck = false;  // fold test of interior insertions in 3D
  // Constraints go in without new points on them where the scouting meets
  // ordinary edges: the triangles they cross are triangulated again.
  bool stFlipConstraints = false;
  // Vertices the constraint insertion adds: midpoints, crossings of two
  // constraints (the default: no limit). Loops that cross themselves make
  // a crossing at every pair of their segments that meet, and midpoints
  // round each, so a face run bounds them by its own size; past the limit
  // the insertion fails.
  uint64_t stConstraintVertexLimit = UINT64_MAX;
  uint64_t stConstraintVertices = 0;
  // Work of the constraints put in without new points: the triangles they
  // crossed, and every step spent on them (the walk across those
  // triangles and the triangulation of what they leave).
  uint64_t stConstraintCrossed = 0;
  uint64_t stConstraintSteps = 0;
  uint32_t stHullSize = 0;
  uint32_t stWalkCounter = 0;
  uint32_t stScoutCounter = 0;
  DelaunayTriangle* stRecentTriangle = nullptr;
  // After a location: the shift (whole periods) at which the located point
  // lies in the found triangle's own frame.
  int stLocateShiftU = 0;
  int stLocateShiftV = 0;

 private:
  // One edge of a region being re-triangulated: what lies across it.
  struct Edge {
    OrientedTriangle outer;
    DelaunaySegment* segment = nullptr;
    uint8_t side = 0;
  };
  // A corner being placed: the vertex and its shift in whole periods in the
  // frame of the triangles being rebuilt (any integers; each new triangle
  // keeps the smallest non-negative ones).
  struct Corner {
    DelaunayVertex* v = nullptr;
    int su = 0;
    int sv = 0;
  };
  // One triangle of a fan around a new vertex: the record to fill (null:
  // a new one), its corners after the new vertex (origin a, destination
  // b), what lay across a-b, and the triangle whose marks it takes.
  struct FanPiece {
    DelaunayTriangle* reuse = nullptr;
    Corner a, b;
    const Edge* outer = nullptr;
    const DelaunayTriangle* marks = nullptr;
  };
  Edge CaptureEdge(const OrientedTriangle& t) const;
  void AttachEdge(DelaunayTriangle* t, int orient, const Edge& e);
  // The corners of t with the shifts the frame gives them; the shifts are
  // normalised (false, nothing written, when the corners span more than
  // one period in a direction).
  bool SetCorners(DelaunayTriangle* t, const Corner& apex, const Corner& org, const Corner& dest);
  static bool NormaliseShifts(const Corner* c, uint8_t out[3]);
  Corner CornerOf(const OrientedTriangle& t, int which) const;  // which: 0 apex, 1 org, 2 dest, own bits
  // The shift (whole periods) that takes the neighbour n's own frame into
  // the frame of t, n lying across t's edge org-dest.
  void FrameOffset(const OrientedTriangle& t, const OrientedTriangle& n, int& du, int& dv) const;
  // Replaces the triangles of the edge's fan by a fan around p: each piece
  // becomes (p, a, b) with its outer edge; consecutive pieces are joined
  // around p, the last to the first when closed. Throws when a piece would
  // span more than one period.
  void BuildFan(const Corner& p, FanPiece* pieces, int count, bool closed, DelaunayTriangle** out);
  // Inserts the vertex, located from t or (onEdge) on the edge org-dest
  // of t.
  int InsertVertexAt(DelaunayVertex* vertex, OrientedTriangle& t, bool onEdge);
  void Flip(const OrientedTriangle& t);
  // The shift (whole periods) that brings value nearest to target.
  int NearestShift(double value, double target, int axis) const;
  // Triangulation of a periodic plane, from the open triangulation of the
  // vertices and their copies one period away.
  uint32_t TriangulatePeriodic();
  void RestoreDelaunay(std::vector<OrientedTriangle>& stack);
  void RestoreDelaunayEdges(std::vector<OrientedTriangle>& stack);
  // Makes first-second a constraint edge without new points on it (a
  // vertex met on the way becomes a joint of the chain).
  void ForceEdge(DelaunayVertex* first, DelaunayVertex* second, uint32_t mark, int depth, QmPoolOfPoints* pool);
  // The same from t (origin first, the segment leaving through its
  // opposite edge): the crossed triangles are replaced by the constrained
  // Delaunay triangulations of the pseudo-polygons on either side.
  void ForceEdgeByCavity(OrientedTriangle t, DelaunayVertex* second, uint32_t mark, int depth, QmPoolOfPoints* pool);
  // The same by flips where the segment crosses a few triangles and meets
  // no vertex on the way: each crossed edge whose quadrilateral is convex
  // takes the other diagonal until none crosses the segment, and the edges
  // made are flipped back towards Delaunay; t is then the edge from its
  // origin to second. False with the mesh and t as they were.
  bool RecoverEdgeByFlips(OrientedTriangle& t, DelaunayVertex* second, uint32_t mark);
  // Its one step: the crossed triangles up to second, or to the first
  // vertex met on the way, replaced; the vertex the segment goes on from
  // (null: it reached second). Where the crossed triangles close round a
  // vertex, a crossed edge is flipped instead and the segment goes on from
  // first: flipped receives the edges of the two triangles the flip made.
  DelaunayVertex* ReplaceCrossedTriangles(OrientedTriangle t, DelaunayVertex* second, uint32_t mark,
                                          QmPoolOfPoints* pool, std::vector<OrientedTriangle>& flipped);
  // An edge a segment being forced crosses, with the shift (whole
  // periods) from its triangle's frame into the frame of the walk.
  struct CrossedEdge {
    OrientedTriangle edge;
    int du = 0, dv = 0;
  };
  // Flips one of the crossed edges (in walk order) of the segment from a
  // to b (in the walk's frame) whose two triangles make a strictly convex
  // quadrilateral; false when none does. flipped receives the edges of the
  // two triangles made.
  bool FlipCrossedEdge(const std::vector<CrossedEdge>& crossed, const double a[2], const double b[2],
                       std::vector<OrientedTriangle>& flipped);
  // Flip(e), with the edges of the two triangles made appended to flipped.
  void FlipAndKeep(const OrientedTriangle& e, std::vector<OrientedTriangle>& flipped);
  void MarkConstraintEdge(const OrientedTriangle& t, uint32_t mark, int directionFlag);
  bool ScoutSegment(OrientedTriangle& t, DelaunayVertex* target, uint32_t mark, QmPoolOfPoints* pool,
                    int directionFlag);
  // false when the crossed constraint was re-routed instead of split.
  bool SplitAtSegmentCrossing(OrientedTriangle& c, DelaunaySegment* crossed, DelaunayVertex* target,
                              QmPoolOfPoints* pool);
  void RerouteSliverConstraint(const OrientedTriangle& c, DelaunaySegment* crossed, QmPoolOfPoints* pool);
  void ConformingSplit(DelaunayVertex* first, DelaunayVertex* second, uint32_t mark, int depth, QmPoolOfPoints* pool);
  void ProjectOntoConstraint3d(DelaunayVertex* w, QmPoolOfPoints* pool);
  uint32_t AddPoolPoint(QmPoolOfPoints* pool, double x, double y, double z);

  // Sorts the keys by u, then v, and kills all but the first created of
  // the vertices at one place; the kept keys come first: their count.
  // spare: an array of as many keys for the sort's passes, or null.
  uint32_t SortAndDropDuplicates(DelaunaySortKey* keys, uint32_t count, DelaunaySortKey* spare = nullptr);
  uint32_t DivideAndConquer();
  void DivideAndConquerRecurse(const DelaunaySortKey* keys, uint32_t n, int axis, OrientedTriangle& farLeft,
                               OrientedTriangle& farRight);
  void MergeHulls(OrientedTriangle& farLeft, OrientedTriangle& innerLeft, OrientedTriangle& innerRight,
                  OrientedTriangle& farRight, int axis);
  template <bool kLeft>
  void DeleteCandidateEdges(OrientedTriangle& cand, DelaunayVertex*& upper, DelaunayVertex* lowerLeft,
                            DelaunayVertex* lowerRight);

  // The end of the arranged keys while the divide and conquer runs:
  // the leaves, met in array order, prefetch the vertices of those ahead.
  const DelaunaySortKey* m_leafEnd = nullptr;
  std::vector<OrientedTriangle> m_flipStack;  // edges to test after an insertion
  DelaunayPool<DelaunayTriangle> m_triangles;
  DelaunayPool<DelaunaySegment> m_segments;
  DelaunayPool<DelaunayVertex> m_vertices;
  DelaunayTriangle m_dummy;
  DelaunayTriangle m_freshTriangle;  // what MakeTriangle hands out: all neighbours the dummy
  uint32_t m_uiVertexCount = 0;
  // The numbers of the vertices dropped as duplicates, each with the
  // number of the vertex kept at its place (itself perhaps dropped by a
  // later sort).
  std::unordered_map<uint32_t, uint32_t> m_keptForDropped;
  uint32_t m_uiRandomSeed = 1;
  DelaunayVertex* m_constraintOrg = nullptr;
  DelaunayVertex* m_constraintDest = nullptr;
  // A triangle at the second end of the segment inserted last, where the
  // next one of a chain starts (taken only while live with that end at a
  // corner).
  DelaunayTriangle* m_constraintEnd = nullptr;
  // Vertices by cell of the same-place tolerance, built on the first
  // same-place search (so that creating n vertices without duplicates
  // costs O(n) instead of O(n^2)) and kept up to date from then on.
  void AddToPlaceIndex(DelaunayVertex* v);
  bool m_bPlaceIndex = false;
  DelaunayPlaceIndex m_placeIndex;
  uint32_t m_uiUncelledVertices = 0;  // of the index: none, and no search looks them up
  uint32_t m_uiSplitVertices = 0;  // midpoints of the constraint being inserted
  uint64_t m_uiPointsPutOnConstraints = 0;  // see PointsPutOnConstraints
  int m_iReroutes = 0;              // nesting of re-routed constraints
  // The working memory of ReplaceCrossedTriangles, kept from one call to
  // the next: most segments forced cross a handful of triangles, and
  // their lists cost more to allocate than to fill.
  std::unique_ptr<std::byte[]> m_cavityArena;
  std::vector<CrossedEdge> m_cavityCrossed;
  std::vector<OrientedTriangle> m_cavityTouched;
  static constexpr int kRerouteLimit = 8;
  static constexpr uint32_t kSplitVertexLimit = 1000000;
};

}  // namespace qmdelaunay
