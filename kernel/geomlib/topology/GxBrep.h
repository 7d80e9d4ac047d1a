#pragma once
// GxBrep: the library's radial-edge boundary representation. It owns its
// regions (the infinite region first) and five list heads holding its
// faces, edges, compound faces, compound edges and vertices, so that whole
// model walks need not descend through regions and shells. Every entity
// lives in the B-rep's context and is deleted by the B-rep's destructor,
// with the curves and surfaces the entities own.
//
// The drop-single-compound flag lets a compound edge left with one edge
// go at once (the destructor and the editing operations set it); the
// compound-keeping flag groups the pieces of a split face or edge in a
// compound.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/topology/GxSAGObject.h"

struct GxAxis2Placement;
class GxBSplineCurve;
class GxCEdge;
class GxCFace;
class GxContext;
class GxCurve;
class GxCurveClass;
class GxEdge;
class GxFace;
class GxLoop;
class GxRegion;
class GxShell;
class GxSurface;
class GxVertex;

// A valid B-rep holds its face, edge and vertex tolerances within this
// many times its own tolerance (and above 0.99 times it).
inline constexpr double kGxToleranceBand = 1000.0;

class QM_GEOMLIB_API GxBrep : public GxSAGObject {
 public:
  // The empty B-rep: its infinite region (void) and the five list heads.
  GxBrep();
  // A deep copy of the source's topology and geometry in this B-rep's
  // context; compound entities become plain ones (each edge and face its
  // own copy of the geometry). A copy that fails part way keeps what it
  // made and reports the status through GetCopyStatus.
  explicit GxBrep(const GxBrep& source);
  GxBrep& operator=(const GxBrep&) = delete;
  ~GxBrep() override;

  uint32_t GetTypeId() const override { return kGxClassBrep; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassBrep || GxSAGObject::IsKindOf(classId);
  }
  // 1 split (the piece as second argument) groups the pieces in compounds
  // while the compound-keeping flag is set, when the piece lies on the
  // split entity's geometry; 3 and 6 drop the B-rep's cache
  // entry; 5 (a member's geometry changed) drops it too, so that the box
  // cache is made again from the changed geometry.
  void Notify(uint32_t event, void* argument1, void* argument2) override;

  // The edges lying on the curve (the compound's members, or its owning
  // edge) and the faces lying on the surface; emptied first.
  static void GetEdgesOfCurve(const GxCurve* curve, GxTA<GxEdge*>& edges);
  static void GetFacesOfSurface(const GxSurface* surface, GxTA<GxFace*>& faces);
  // The curves owned by edges, then the compounds' curves (and the same
  // for surfaces); emptied first.
  void GetCurves(GxTA<GxCurve*>& curves) const;
  void GetSurfaces(GxTA<GxSurface*>& surfaces) const;
  // The B-rep takes the surface and deletes it when it goes.
  GxStatus AddOwnedSurface(GxSurface* surface);
  // The box of the vertex points, the edge curves over their intervals and
  // the faces; the first failing status with the output untouched.
  GxStatus GetBoundingBox(GxExtent3d* box) const;
  // Takes the compound edge out of its list and deletes it; kGxBadArgument
  // (nothing changes) while the drop-single-compound flag is clear or for
  // a compound of another B-rep.
  GxStatus RemoveCEdge(GxCEdge* cedge);
  // Sets the tolerance and raises every smaller face, edge and vertex
  // tolerance to it.
  void SetTolerance(double tolerance);
  // Copies the source's whole topology with copies of its geometry into
  // this B-rep, which holds only its infinite region (mode 0; other modes
  // copy nothing). The source is not changed.
  GxStatus CopyTopology(const GxBrep& source, uint32_t mode);

  // Maps the vertex points, edge curves and face surfaces in place by the
  // frame, after scaling each axis by its factor when scales (three
  // factors) are given; the B-rep's and the faces' tolerances are
  // multiplied by the largest factor's size, vertex and edge tolerances
  // raised to that many times themselves. kGxOutOfMemory for a missing
  // curve or surface, kGxBadArgument (nothing changed) for a frame or
  // factor that is not finite; a failing transformation of a curve or
  // surface is passed on, what came before it staying mapped.
  GxStatus Transform(const GxAxis2Placement& frame, const double* scales);
  // Checks the links of the radial-edge structure and the tolerance rules
  // (face, edge and vertex tolerances within 0.99 to kGxToleranceBand
  // times the B-rep's) and answers the first violation: kGxBadArgument for a broken
  // rule, kGxOutOfMemory for a missing link (a face without surface
  // among them), or the status of a failing edge check. Changes nothing;
  // every walk is bounded by the number of uses the B-rep holds.
  GxStatus Validate() const;

  // Splits the edge at the curve parameter t with a new vertex there, in
  // every loop that uses it: the edge keeps the part of its interval from
  // its first use's start, the new edge takes the rest, each use gets a
  // companion on the new edge next to it in its loop, and parameter
  // curves are cut to the two intervals (dropped, to be made again, when
  // t does not lie inside theirs). Without compound keeping each edge owns
  // its part of the curve, with it they share the curve through a
  // compound edge. At an end of the interval (in parameter, or nearer
  // than the end vertex's tolerance along the curve) nothing is split
  // unless force is set: kGxBadArgument with that end's vertex. Also
  // kGxBadArgument (all outputs null) while the drop-single-compound flag
  // is clear, for t outside the interval or an edge of another B-rep;
  // kGxOutOfMemory for an edge without curve, a failed allocation or a
  // parameter curve outside a face with a surface. Everything that can
  // fail is done before the B-rep changes, which a failure leaves whole.
  // Removes an edge too short to keep from every loop that uses it: its
  // other end is merged into the vertex (the edges that met there now
  // meet the vertex, their curves unchanged) and a loop that was only
  // this edge becomes a vertex loop on it. kGxBadArgument, nothing
  // changed, for a wire edge, a closed edge or a vertex that is not an
  // end of it.
  GxStatus CollapseEdge(GxEdge* edge, GxVertex* vertex);
  // Measures over every face how far the vertices lie from the ends of
  // their edges and, through the parameter curves, from the surface, and
  // how far the edge curves lie from their curves on the surface; gap is
  // 1 when a measure exceeds half the tolerance it is held to, which
  // unless reportOnly is raised to twice the measure. keepMissing skips
  // uses without a parameter curve instead of computing one.
  // kGxOutOfMemory for a use without start vertex or a parameter curve
  // that cannot be made, kGxDegenerate for a measure that is not a
  // number; a failing evaluation or measure is passed on, what was
  // raised and measured before it staying so.
  GxStatus CheckTolerances(uint32_t reportOnly, uint32_t keepMissing, uint32_t* gap, double* edgeDeviation,
                           double* vertexGap);
  // Gives every edge-use of every face a parameter curve (the faces'
  // UpdateCurvesOnSurface). A face on a plain B-spline surface whose
  // natural domain is far longer one way than the other (spans below
  // 12345, one over 1000 times the other) is worked on the unit square:
  // its surface, box and parameter curves are mapped there and back. A
  // failing face does not stop the pass: failed counts them and the last
  // failure is answered. kGxInterrupted stops the pass; the faces already
  // mapped are mapped back whatever ends it, the first failure to map
  // back being answered.
  GxStatus ComputeFaceCurvesOnSurface(uint32_t* failed);
  // Brings the parameter information up to date after the topology
  // changed: every edge-use of every face gets a parameter curve, each
  // face's box becomes the box of its loops' parameter curves (the whole
  // period of a closed direction its loops cross the seam in) within its
  // present box, or failing that within its surface's domain, compound
  // faces the union of their members', and each curve is trimmed to the
  // intervals of the edges on it. kGxOutOfMemory when a parameter curve
  // cannot be made, kGxDegenerate for a box that misses both, or a failing
  // box, evaluation or trim; what came before stays updated.
  GxStatus UpdateParameterRanges();
  // A new vertex at the point in the empty space of the region, held by a
  // shell of its own (a vertex shell). kGxOutOfMemory for a null region
  // or a failed allocation.
  virtual GxStatus MakeVertexInRegion(GxRegion* region, const GxVector3d& point, GxShell** shell, GxVertex** vertex);
  // A new vertex at the point inside the face, as a vertex loop of it
  // (rank 2 on both sides), with the face's tolerance. kGxOutOfMemory,
  // nothing made, for a face without both face-uses or a failed
  // allocation.
  virtual GxStatus MakeVertexInFace(GxFace* face, const GxVector3d& point, GxLoop** loop, GxVertex** vertex);
  // A new wire edge from the first vertex to the second over the curve's
  // interval (sense 1 along the curve, 2 against it), in the region; the
  // vertices' shells become one. The edge takes a curve nobody owns and
  // joins the compound edge or the other edge of this B-rep that owns it.
  // kGxBadArgument, nothing made, for a curve of anything else or a
  // vertex with no use in the region; kGxOutOfMemory for a null
  // argument. A vertex farther than a quarter of the B-rep's tolerance
  // from its end of the curve has its tolerance brought up to date; a
  // failing evaluation there is passed on with the edge made.
  virtual GxStatus MakeWireEdge(GxRegion* region, GxVertex* first, GxVertex* second, GxCurve* curve,
                                const GxExtent1d& interval, uint32_t sense, GxEdge** edge);
  // The workers: a vertex shell with a new vertex at the origin, and an
  // edge without curve or senses whose two uses lie in the merged shell
  // of the two vertices.
  GxStatus MakeVertexShell(GxRegion* region, GxShell** shell, GxVertex** vertex);
  GxStatus MakeEdgeBetweenVertices(GxRegion* region, GxVertex* first, GxVertex* second, GxEdge** edge);
  virtual GxStatus SplitEdge(GxEdge* edge, double t, GxEdge** first, GxEdge** second, GxVertex** vertex,
                             uint8_t force);

  // A new edge across the inside of the face from the first vertex to the
  // second (the same vertex for a closed edge), both used by the face's
  // loops, on the curve over [t0, t1] (sense 1: from the first vertex along
  // the curve, 2: against it), with the parameter curve (which the edge's
  // uses take) when given. The edge owns the curve, and has four uses, two
  // on each side of the face, entering the face at the corners where the
  // curve runs into it. Ends on two loops join them into one (the outer
  // loop stays, a vertex loop goes); ends on one loop split the face: the
  // new face takes the part the new loop bounds, with the holes that lie
  // in it, and shares the surface in a compound face while compounds are
  // kept (else it owns a copy). With wholeCurve, a split that leaves the
  // new face a single edge and no hole gives its loop back (the new face
  // is marked as a degenerate remainder). kGxBadArgument while the
  // drop-single-compound flag is clear; kGxOutOfMemory for a null face or
  // curve, a failed allocation or an end with no corner in the face.
  // Before the first splice a failure leaves the B-rep as it was and the
  // curves with the caller; after it the failing status is answered with
  // the topology made so far left linked.
  virtual GxStatus MakeEdgeInFace(GxFace* face, GxVertex* first, GxVertex* second, GxCurve* curve,
                                  GxCurve* parameterCurve, double t0, double t1, uint32_t sense, double tolerance,
                                  uint8_t wholeCurve, GxEdge** edge, GxLoop** loop, GxFace** newFace);

  // Imprints the curves, which lie on the surface, into the face (or the
  // faces of the compound face) that owns the surface: each curve is cut
  // at the face's edges and vertices and its pieces become vertices and
  // edges, splitting the face where a piece closes a loop. A curve no
  // longer than the tolerance is skipped; one whose pieces keep open ends
  // inside the face (ends that do not lie at a pole of the surface) is
  // classified again at 10, 25, 50 and 100 times the tolerance. Exactly two
  // curves (or any number, strict) are taken in reverse order when the
  // first starts two pieces on one loop of the face; strict then answers
  // kGxDegenerate instead. The parameter curves, when given, run parallel
  // to the curves. The faces made and the edges carrying the curves (an
  // edge as often as a piece runs along it) come back; after the last
  // curve the edges and vertices the pieces touched get tolerances
  // covering the gap to the curves. seamDirection, when given, is the
  // parameter direction whose seam the curves follow (a whole curve along
  // it closes no sliver face). kGxBadArgument while either compound flag is
  // clear (nothing touched), for a curve refused at every tolerance, or an
  // open piece end outside the face. On a failure the curves merged before
  // stay merged and no tolerance is raised. Runs with the loop-classifier
  // fallback switched on, its switches restored on every way out.
  virtual GxStatus MergeCurvesOnSurface(GxSurface* surface, double tolerance, const GxTA<GxCurve*>& curves,
                                        const GxTA<GxBSplineCurve*>* parameterCurves, GxTA<GxFace*>* newFaces,
                                        GxTA<GxEdge*>* edges, uint8_t strict, const uint32_t* seamDirection);
  // Cuts every face that has holes (loops that bound an area besides its
  // outer loop; vertex loops are no holes) along iso-curves of its surface
  // until each face has one such loop: the holes, by their ranges in the
  // fixed parameter, are grouped where one iso-line crosses them all, and
  // each group's iso-curve, run across the face, is merged into it
  // (MergeCurvesOnSurface with both compound flags set for the call), which
  // joins every hole it crosses to the face's boundary and splits the face
  // where the curve leaves it. The curve is fixed in u unless the surface is
  // closed in v only; a cut the merge refuses, or that takes no hole away,
  // is tried at two other places and then across the other parameter (the
  // pieces it made kept). A face with a loop that
  // winds round a closed direction of its surface is left as it is (the
  // seam split cuts it open). The faces made are appended to faces when
  // given (emptied first), each with its own copy of the cut face's bridge
  // attribute when it carries one. kGxInterrupted when the host's flag is
  // found set before a cut; for a face whose holes no cut takes away, the
  // merge's status of the last cut when it refused it, else kGxDegenerate;
  // a failing layout of a face's loops is passed on. The cuts made before
  // a failure stay (the caller abandons the B-rep).
  GxStatus SplitFaceLoops(GxContext* context, double tolerance, GxTA<GxFace*>* faces);
  // 1 when every piece inside a face has its open ends (unclassified) at
  // points of the curve's natural ends that project onto a pole of the
  // surface or onto no point of it, or the curve is smoothly closed; else 0.
  static uint32_t AcceptCurveClassification(const GxCurveClass& classifier, const GxSurface& surface,
                                            double tolerance);

  GxRegion* GetInfiniteRegion() const { return m_pInfiniteRegion; }
  GxOwningTopology* GetFaceList() const { return m_pFaces; }
  GxOwningTopology* GetEdgeList() const { return m_pEdges; }
  GxOwningTopology* GetCFaceList() const { return m_pCFaces; }
  GxOwningTopology* GetCEdgeList() const { return m_pCEdges; }
  GxOwningTopology* GetVertexList() const { return m_pVertices; }
  uint32_t GetDropSingleCEntity() const { return m_uiDropSingleCEntity; }
  void SetDropSingleCEntity(uint32_t flag) { m_uiDropSingleCEntity = flag; }
  uint32_t GetKeepCEntities() const { return m_uiKeepCEntities; }
  void SetKeepCEntities(uint32_t flag) { m_uiKeepCEntities = flag; }
  // When set, a curve classification against this B-rep's edges searches
  // no wider than the classifier's tolerance cap (GxCurveClass).
  uint8_t GetCapTolerance() const { return m_ucCapTolerance; }
  void SetCapTolerance(uint8_t flag) { m_ucCapTolerance = flag; }
  double GetTolerance() const { return m_dTolerance; }
  const GxTA<GxSurface*>* GetOwnedSurfaces() const { return m_pOwnedSurfaces; }
  uint8_t IsCompressed() const { return m_ucCompressed; }
  void SetCompressed(uint8_t compressed) { m_ucCompressed = compressed; }
  // The status of the copy constructor's topology copy (kGxSuccess for a
  // B-rep that was not copied); kGxOutOfMemory when a part of the empty
  // B-rep could not be allocated.
  GxStatus GetCopyStatus() const { return m_uiCopyStatus; }

 private:
  void MakeEmpty();
  // The children of a list head; none for a head that could not be made.
  template <typename T>
  static void ListChildren(const GxOwningTopology* list, GxTA<T*>& children) {
    children.SetSize(0);
    if (list != nullptr) list->GetChildrenAs(children);
  }

  uint32_t m_uiDropSingleCEntity = 0;
  uint32_t m_uiKeepCEntities = 0;
  GxRegion* m_pInfiniteRegion = nullptr;
  GxOwningTopology* m_pFaces = nullptr;
  GxOwningTopology* m_pEdges = nullptr;
  GxOwningTopology* m_pCFaces = nullptr;
  GxOwningTopology* m_pCEdges = nullptr;
  GxOwningTopology* m_pVertices = nullptr;
  double m_dTolerance = 1e-5;
  GxTA<GxSurface*>* m_pOwnedSurfaces = nullptr;
  uint8_t m_ucCompressed = 0;
  uint8_t m_ucCapTolerance = 0;
  GxStatus m_uiCopyStatus = kGxSuccess;
};
