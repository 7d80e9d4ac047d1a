#pragma once
// GxCurveClass: how one curve (3D, or a parameter-space curve of a face)
// lies relative to the topology of a B-rep. Its parameter interval is cut
// into pieces (GxClassInterval) in increasing order; every piece records
// where it starts, where its interior lies and where it ends.
//
// For n pieces there are n + 1 boundaries: boundary i < n is the start of
// piece i, boundary n the end of the last piece. An inner boundary is kept
// twice, as the start of piece i and the end of piece i - 1 (its twin);
// boundary 0 has the end of the last piece as twin when the curve is
// closed on the interval.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxObject.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/topology/GxClassRecord.h"

class GxContext;
class GxCurve;
class GxEdge;
class GxEdgeuse;
class GxFace;
class GxSolutionArray;
class GxSurface;
class GxTopology;
class GxVertex;
class GxVertexuse;
struct GxVector3d;

inline constexpr uint32_t kGxClassCurveClass = 16200;

// Where a located parameter lies in its piece.
enum GxCurveClassWhere : uint32_t {
  kGxAtPieceStart = 0,
  kGxInsidePiece = 1,
  kGxAtPieceEnd = 2,
};

class QM_GEOMLIB_API GxCurveClass : public GxObject {
 public:
  // One unclassified piece over the interval. With a buffer the pieces live
  // in it (capacity pieces, never freed here); else in owned storage of 16
  // pieces. Without storage (no memory) the classifier has no piece.
  GxCurveClass(const GxCurve* curve, const GxExtent1d& interval, const GxCurve* parameterCurve, double tolerance,
               uint32_t capacity, GxClassInterval* buffer);
  GxCurveClass(const GxCurveClass&) = delete;
  GxCurveClass& operator=(const GxCurveClass&) = delete;
  ~GxCurveClass() override;

  uint32_t GetTypeId() const override { return kGxClassCurveClass; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassCurveClass || GxObject::IsKindOf(classId);
  }

  const GxCurve* GetCurve() const { return m_pCurve; }
  const GxCurve* GetParameterCurve() const { return m_pParameterCurve; }
  double GetTolerance() const { return m_dTolerance; }
  void SetTolerance(double tolerance) { m_dTolerance = tolerance; }
  const GxExtent1d& GetInterval() const { return m_oInterval; }
  uint32_t GetPieceCount() const { return m_uiCount; }
  uint32_t GetCapacity() const { return m_uiCapacity; }
  bool UsesCallerBuffer() const { return m_uiCallerBuffer != 0; }
  GxClassInterval* GetPiece(uint32_t i) { return i < m_uiCount ? &m_pPieces[i] : nullptr; }
  const GxClassInterval* GetPiece(uint32_t i) const { return i < m_uiCount ? &m_pPieces[i] : nullptr; }

  // Upper bound of the edge search tolerance, and the parameter direction
  // that tells seam edges; null unless the caller sets them.
  const double* GetToleranceCap() const { return m_pToleranceCap; }
  void SetToleranceCap(const double* cap) { m_pToleranceCap = cap; }
  const uint32_t* GetSeamDirection() const { return m_pSeamDirection; }
  void SetSeamDirection(const uint32_t* direction) { m_pSeamDirection = direction; }

  // n = 0 frees owned storage. Otherwise new pieces are zero-filled; beyond
  // the capacity the pieces move to owned storage of 16 pieces doubled
  // until large enough. kGxOutOfMemory leaves the pieces as they were.
  GxStatus SetPieceCount(uint32_t n);
  // Stores a copy of the piece at i, moving pieces i.. one place up; an i
  // at or beyond the count first grows the count to i + 1.
  GxStatus InsertPiece(uint32_t i, const GxClassInterval& piece);
  // Moves pieces i + 1.. one place down; kGxBadArgument when i is not a
  // piece.
  GxStatus RemovePieceRecord(uint32_t i);

  // The state of boundary i and its parameter; null when there is none.
  GxClassRecord* GetBoundaryState(uint32_t i, double* t);
  // The twin of boundary i, or null.
  GxClassRecord* GetTwinBoundaryState(uint32_t i);
  // Writes the state into boundary i and its twin; kGxOutOfMemory (the
  // library's missing-data code) when the boundary has no state.
  GxStatus SetBoundaryState(uint32_t i, const GxClassRecord& state);

  // The piece holding t, where in it t lies and, for a t matched to a
  // boundary within its element's tolerance plus tolerance, the distance.
  // kGxBadArgument when there is no piece or t lies beyond the last one.
  GxStatus LocateParameter(double t, double tolerance, uint32_t* piece, double* distance, uint32_t* where) const;
  // Cuts the piece holding t there with the state s, or lets the boundary
  // at t absorb it. *accepted is 0 when a cut is refused because the
  // piece's interior lies on another element.
  GxStatus SplitAt(const GxClassRecord& s, double t, uint32_t* accepted);

  // The side piece i is removed towards: 0 keeps its end state, 2 its
  // start state.
  uint32_t ChooseMergeSide(uint32_t i);
  // Removes piece i into its neighbour on the side; at a free end (flag
  // set) or for a single piece the piece is dropped and the interval
  // shrinks to the pieces left.
  GxStatus RemovePiece(uint32_t i, uint32_t side, uint32_t freeEnd);
  // Removes the shortest piece (the first of equal ones) towards its
  // merge side.
  GxStatus RemoveShortestPiece();

  // Whether piece i, here or in the other classification of the same
  // curve, runs along an edge for a small part of the edge's length while
  // the other side sees it as outside, in a face or on an edge; *side is
  // the boundary (0 start, 2 end) to drop.
  bool IsShortPieceBesideEdge(const GxCurveClass& other, uint32_t i, uint32_t* side) const;
  // Removes such pieces from both classifications, at a free end where
  // they lie at one.
  GxStatus RemoveShortPiecesInBoth(GxCurveClass& other);
  // Removes the pieces that one classification holds inside a piece of
  // the other, so that both come to the same boundaries.
  GxStatus AlignPiecesWith(GxCurveClass& other);
  // Enters a piece running along one edge (its three states on that edge)
  // over the pieces it covers: short pieces beside edges are folded away,
  // the ends are split in or merged into boundaries, and the interior is
  // combined. kGxBadArgument when the covered pieces cannot be reduced to
  // one and the piece's interior is not on the edge.
  GxStatus MergeOverlapPiece(const GxClassInterval& piece);
  // Brings this and the other classification of the same curve to the
  // same pieces: each is cut at the other's boundaries (with the interior
  // state of the piece cut, projected again at the cut), aligned with the
  // other, and the one with more pieces loses its shortest until the
  // counts agree. kGxBadArgument when a cut is refused.
  GxStatus Unify(GxCurveClass& other);

  // Cuts the curve where it passes within each vertex's tolerance plus the
  // classifier tolerance, with an at-vertex state. kGxBadArgument when a
  // cut is refused, kGxOutOfMemory for a null vertex.
  GxStatus SplitAtVertices(const GxTA<GxVertex*>& vertices);
  // Enters solutions of the curve (first parameter) against the edge's
  // curve (second): an overlap running forward along both becomes a piece
  // on the edge, every other solution a cut with an on-edge state.
  GxStatus ApplyEdgeIntersections(const GxSolutionArray& solutions, GxEdge* edge);
  // Cuts the 3D curve where it meets the edges: meetings within a hundred
  // times the classifier's and the edge's tolerance, kept when they close
  // to within the sum of the two; along an edge, its overlap at that
  // tolerance. An edge whose curve is a point is passed over.
  GxStatus SplitAtEdges(const GxTA<GxEdge*>& edges, const GxSurface* surface);
  // Refines point meetings of a parameter-plane curve with an edge found in
  // the plane by a local meeting of its image on the surface with the
  // edge's curve, kept where that comes closer.
  static GxStatus RefineIntersectionsOnSurface(GxSurface* surface, const GxCurve& uvCurve,
                                               const GxExtent1d& interval, const GxCurve& edgeCurve,
                                               const GxExtent1d& edgeInterval, double tolerance,
                                               GxSolutionArray& solutions);
  // The curve/edge solvers order an overlap along the edge; one running
  // against the edge gets its ends swapped into the curve's order, so that
  // it enters the classification as a piece on the edge.
  static void OrderOverlapsAlongCurve(GxSolutionArray& solutions);
  // For a curve in the face's (u, v) space: cuts at the face's vertex-uses
  // the curve passes within 1e-6 of, and at the crossings and overlaps with
  // the parameter curves of its edge-uses (those of every member when the
  // surface belongs to a compound face). With the face's trimmed cache
  // built, only the elements its leaves list near the curve are visited,
  // within twice the classifier's tolerance. kGxOutOfMemory without surface,
  // kGxBadArgument for a curve that is not two-dimensional.
  GxStatus ClassifyInParameterSpace(GxFace* face);
  // Classifies the interior of piece i, when still unclassified (or inside
  // the filter face), against the face or the faces of a compound face:
  // inside a face when the piece's ends on its boundary agree that the
  // curve runs into it; with pointTest, a point of the piece (of its
  // parameter-plane image when the classifier has one) decides where the
  // ends cannot (with wide, also where only one end lies on the
  // boundary). Faces marked as left out are skipped. kGxBadArgument when
  // the ends disagree and no point test may settle it.
  GxStatus ClassifyPieceInterior(uint32_t i, bool pointTest, bool wide, GxTopology* faces, GxFace* filter);
  // An in-face state of the face for the point: its nearest projection
  // onto the face's surface within tolerance plus the face tolerance over
  // the face's box, else 10 times that, else 100 times it over the whole
  // surface (the retries past the pruning of the face's trimmed cache). kGxBadArgument when none is found, kGxOutOfMemory without
  // face or surface.
  static GxStatus ClassifyPointOnFace(const GxVector3d& point, GxFace* face, double tolerance,
                                      GxClassRecord* state);

  // Turns the pieces into topology of the B-rep they were classified
  // against: vertices at their boundaries, a wire edge for a piece outside
  // every face, a new edge across the face (splitting it when the edge
  // closes a loop) for a piece inside one, a tolerance update of the edge
  // a piece runs along. Pieces whose two ends lie on one loop of their
  // face go last. Each imprinted piece ends on the edge that carries it,
  // at vertices. The outputs that are given are emptied, then receive the
  // new faces, edges (split halves among them) and vertices. The first
  // failing status, with the topology made before it kept.
  GxStatus ImprintPieces(GxTA<GxFace*>* faces, GxTA<GxEdge*>* edges, GxTA<GxVertex*>* vertices);
  // The same for piece i alone; an unclassified piece is left as it is.
  // kGxOutOfMemory for a parameter-plane curve that is no B-spline.
  GxStatus ImprintPiece(uint32_t i, GxTA<GxFace*>* faces, GxTA<GxEdge*>* edges, GxTA<GxVertex*>* vertices);
  // Makes boundary i a vertex (GxClassRecord::MakeVertex) in it and its
  // twin; the states on an edge it splits move to the half they lie on.
  // kGxOutOfMemory when the boundary has no state, kGxBadArgument when no
  // half holds a state's edge parameter.
  GxStatus MakeBoundaryVertex(uint32_t i, GxTA<GxEdge*>* edges, GxTA<GxVertex*>* vertices);

 private:
  // Whether the curve runs into the face at the start (side 1) or the end
  // (side 2) of piece i, where that end lies at a vertex or on an edge.
  struct EndAnswerRecord {
    bool tested = false;
    bool enters = false;
    bool error = false;
  };
  GxStatus TestEndAgainstFace(GxFace* face, uint32_t i, uint32_t side, EndAnswerRecord* answer) const;
  double StateRadius(const GxClassRecord& state, double tolerance) const;
  bool IsClosedOn(double start, double end) const;
  double BoundaryTolerance(const GxClassRecord& state) const;
  // Locates both ends of a range, an end at the start of a later piece
  // moved to the end of the one before it and a start at the end of an
  // earlier piece to the start of the next.
  GxStatus LocateRange(double start, const GxClassRecord& startState, double end,
                       const GxClassRecord& endState, uint32_t located[2], uint32_t where[2]) const;
  double PieceLength(uint32_t i) const;
  // Cuts the other classification at every boundary of this one that lies
  // inside one of its pieces.
  GxStatus CutAtBoundariesOf(GxCurveClass& other);
  // The parameter-plane cuts of ClassifyInParameterSpace: at the vertex-use
  // at (u, v) where the curve passes within reach, and at the meetings
  // with the edge-use's parameter curve within reach, refined on the
  // surface within refineTolerance.
  GxStatus SplitAtVertexuse(GxVertexuse* vertexuse, double u, double v, double reach);
  GxStatus SplitAtEdgeuse(GxEdgeuse* use, GxSurface* surface, double reach, double refineTolerance);
  // The same cuts at the trimming elements the face's trimmed cache lists
  // near the curve; done is false (nothing cut) when the cache is not
  // built or the curve has no curve cache.
  GxStatus SplitInTrimmedCache(GxFace* face, bool* done);
  // The imprinting steps of a piece inside a face and of a piece along an
  // edge (ImprintPiece).
  GxStatus ImprintInFace(uint32_t i, GxVertex* start, GxVertex* end, GxTA<GxFace*>* faces, GxTA<GxEdge*>* edges);
  GxStatus SettleOnEdge(uint32_t i);
  // The edge between the two vertices that already carries piece i inside
  // the face; null when none does.
  GxStatus FindCarryingEdge(uint32_t i, GxVertex* start, GxVertex* end, GxFace* face, GxEdge** carrier,
                            double* distance) const;
  // Moves the states naming the edge, split into the two halves, to the
  // half they lie on.
  GxStatus RedirectSplitEdge(const GxEdge* edge, GxEdge* first, GxEdge* second);

  GxContext* m_pPiecesContext = nullptr;
  const GxCurve* m_pCurve = nullptr;
  const GxCurve* m_pParameterCurve = nullptr;
  double m_dTolerance = 0.0;
  GxExtent1d m_oInterval;
  uint32_t m_uiCallerBuffer = 0;
  GxClassInterval* m_pPieces = nullptr;
  uint32_t m_uiCount = 0;
  uint32_t m_uiCapacity = 0;
  const double* m_pToleranceCap = nullptr;
  const uint32_t* m_pSeamDirection = nullptr;
};

// Whether b lies in a, both widened by (|a.start| + 1 + |a.end|) * 1e-12.
QM_GEOMLIB_API bool GxIntervalContains(const GxExtent1d& a, const GxExtent1d& b);
