#pragma once
// GxFace: the carrier of a surface and its parameter box, used by its two
// face-uses. The face owns its surface when the surface's owner is the
// face; a surface that several faces share is owned by their GxCFace.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/topology/GxTopology.h"

class GxEdge;
struct GxFaceCopyMaps;
class GxEdgeuse;
class GxFaceuse;
struct GxSampledLoops;
class GxLoop;
class GxBSplineCurve;
class GxContext;
class GxCurveClass;
struct GxClassRecord;
struct GxVector3d;
class GxCurve;
class GxLoopuse;
class GxPlane;
class GxSurface;
class GxVertex;
class GxVertexuse;

// The mark SplitAtSeams puts on the iso-curves it cuts a face along (a
// long attribute of value 1).
inline constexpr uint32_t kGxSeamCurveAttribute = 115;

class QM_GEOMLIB_API GxFace : public GxTopology {
 public:
  GxFace() = default;
  // Deletes the surface it owns; a face that shares its surface through a
  // compound leaves the compound's list of faces.
  ~GxFace() override;

  uint32_t GetTypeId() const override { return kGxClassFace; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassFace || GxTopology::IsKindOf(classId); }
  // The geometry changed (3): the face is no longer known to be loopless
  // and its trimmed-surface entry is out of date; every event then goes to
  // the attributes.
  void Notify(uint32_t event, void* argument1, void* argument2) override;
  GxBrep* GetBrep() const override;

  // The loop-uses of the side-1 face-use, in list order.
  virtual void GetLoopuses(GxTA<GxLoopuse*>& loopuses) const;
  // The vertices (edges) of each loop in cycle order, loop after loop;
  // each loop's part holds no repeat. Emptied first.
  virtual void GetVertices(GxTA<GxVertex*>& vertices) const;
  virtual void GetEdges(GxTA<GxEdge*>& edges) const;
  virtual void SetSurface(GxSurface* surface) {
    m_pSurface = surface;
    SetSampledLoops(nullptr);
  }

  void GetLoops(GxTA<GxLoop*>& loops) const;
  // Puts the loop's loop-use into the side-1 face-use and its mate into
  // the mate face-use.
  GxStatus AddLoop(GxLoop* loop);
  // kGxOutOfMemory when a loop-use of the loop has no owner.
  GxStatus RemoveLoop(GxLoop* loop);
  // The face's 3D box: the surface's volume over the parameter box, or for
  // a B-spline surface of degree 1 in a direction the box of its vertices
  // and edge curves. The output is untouched on failure.
  GxStatus GetBoundingBox(GxExtent3d* box) const;

  // What an update of the parameter curves found: the mean and largest
  // deviation of the curves from their edges (with the fits of new ones),
  // of the 3D corners from their vertices and of the parameter-space
  // corners from each other, over the edge-uses visited.
  struct CurveUpdateStats {
    double meanDeviation = 0.0, maxDeviation = 0.0;
    double meanCornerGap = 0.0, maxCornerGap = 0.0;
    double meanParameterGap = 0.0, maxParameterGap = 0.0;
  };
  // Gives every edge-use of the loops a parameter curve close to its edge:
  // missing ones are computed (from the candidates first, when given, with
  // the sense each runs in), poor ones replaced, small parameter-space
  // gaps at the corners closed, and the face's box widened when new curves
  // leave an open surface's domain. With updateTolerances, edge and vertex
  // tolerances rise to what was measured. kGxInterrupted ends it at once;
  // what was stored before a failure stays.
  GxStatus UpdateCurvesOnSurface(bool updateTolerances, GxTA<GxCurve*>* candidates, GxTA<uint32_t>* senses,
                                 CurveUpdateStats* stats);
  GxStatus UpdateCurvesOnSurface() { return UpdateCurvesOnSurface(false, nullptr, nullptr, nullptr); }
  // Copies of the boundary curves loop by loop (vertex loops left out),
  // turned along the loops, in the context: in parameter space (with a
  // straight line across each gap left between consecutive curves) or in
  // 3D over the edges' intervals. counts gets one entry per loop appended;
  // the curves (the caller's) replace the array's content.
  GxStatus GetLoopCurves(GxContext* context, bool inParameterSpace, GxTA<int>& counts, GxTA<GxBSplineCurve*>& curves);
  // The sense of travel of the loop in the face's parameter plane
  // (kGxLoopCounterClockwise or kGxLoopClockwise; clockwise too for a
  // vertex loop or a loop all of whose edges the face uses on both sides)
  // and its parameter box when asked.
  GxStatus GetLoopOrientation(const GxLoop* loop, int32_t* orientation, GxExtent2d* box);
  // The sense of travel of the loop (1 counter-clockwise, 2 clockwise) from
  // points sampled along its uses and projected onto the surface: a loop
  // that winds around a closed direction by the way it crosses the seam
  // (the answer turned for a loop-use of rank 2), any other by its signed
  // area. kGxBadArgument when the loop has no use in this face or a point
  // does not project; a failing evaluation or projection is passed on.
  GxStatus ClassifyLoopByPoints(const GxLoop* loop, uint32_t* code);
  // After this face, on a surface closed in both directions, was split by
  // the new loop added (old being the loop the new edge cut) into itself
  // and newFace: moves the cutting loops to the face that holds them and
  // the other loops of newFace that a ray from them finds outside it back
  // here. placed is 1 when newFace was left without loops and needs no
  // further placement of holes, 0 when holes still need placing; it is left
  // unwritten when a ray cannot be made.
  void DistributeCuttingLoops(GxLoop* old, GxLoop* added, GxFace* newFace, uint8_t* placed);

  // A boundary branch at a point of the face's boundary: an edge-use at a
  // parameter of its edge's curve, with a tolerance, leaving the point along
  // the use (mark 1) or arriving at it (mark 2).
  struct SectorBranch {
    GxEdgeuse* use = nullptr;
    double t = 0.0;
    double tolerance = 0.0;
    uint32_t mark = 1;
  };
  // Whether the curve, over the interval, leaves the boundary point (at the
  // interval's start for end 1, at its end for end 2) into the sector of the
  // face between the branches. A parameter-space curve is taken on the
  // surface. At a pole (its (u, v) given) the directions are compared in the
  // plane normal to the surface's normal there. unsettled is 1 when the
  // directions stayed too close within the reach of the chords (inside then
  // holds the last answer). kGxOutOfMemory for a missing edge-use, edge or
  // curve; a failing evaluation is passed on.
  GxStatus SectorClassifyCurve(const SectorBranch& a, const SectorBranch& b, const GxCurve* curve,
                               const GxExtent1d& interval, uint32_t end, double curveTolerance, const double* pole,
                               uint32_t* inside, uint32_t* unsettled);
  // Whether the curve runs into the face at the edge parameter t where it
  // starts (end 1) or ends (end 2) on the edge: each use of the edge in the
  // face is tried until one answers inside (stop 1); unsettled is 1 when a
  // use could not settle its answer.
  GxStatus ClassifyCurveAtEdge(GxEdge* edge, double t, const GxCurve* curve, const GxExtent1d& interval, uint32_t end,
                               double tolerance, uint32_t* stop, uint32_t* unsettled);
  // The use of the vertex in the face where the curve, at its parameter t
  // (its start for end 1, its end for end 2), runs into the face; null when
  // it runs into none. A vertex used once by the face answers that use at
  // once (with checkSingleUse, only when it closes a closed edge); a vertex
  // loop and a corner between radial neighbours answer at once too.
  GxStatus ClassifyCurveAtVertex(GxVertex* vertex, const GxCurve* curve, double t, uint32_t end, double tolerance,
                                 bool checkSingleUse, GxVertexuse** vertexuse, uint32_t* unsettled);

  // Cuts the classifier's curve at the face's vertices and edges (in the
  // face's parameter plane for a two-dimensional curve, with a tolerance of
  // a millionth of the box's size) and classifies every piece still
  // unclassified; with mode 0 a piece with no end on the boundary is left
  // so. A parameter-plane cut that fails gives kGxBadArgument.
  GxStatus ClassifyCurve(uint32_t mode, GxCurveClass& classifier);
  // The classification of the 3D point: its projection onto the surface
  // within the tolerance (then 10 and 100 times it) over the face's box,
  // classified there. kGxUVOffDomain when it projects onto the surface only
  // beside the box, kGxBadArgument when it does not project at all.
  GxStatus ClassifyPoint(const GxVector3d& point, double tolerance, uint32_t mode, GxClassRecord* record);
  // The classification of the parameter point (u, v): inside (the face),
  // on an edge, at a vertex or not in the face (kind unclassified). A face
  // without boundary holds its whole box. With mode 0 the leaf states of
  // the face's classified trimmed cache answer where they decide: inside
  // and outside leaves at once, a leaf crossed by one edge by the point's
  // side of it (within the edge's tolerance counts as inside). Otherwise rays from the point to
  // the box's sides (straight in the parameter plane with inParameterSpace,
  // else iso-curves on the surface; a side at a pole is traded for the
  // opposite one), then towards the face's vertices and
  // edges (or along the hint edge), are classified until one succeeds; the
  // ray's first piece gives the answer, where with mode 0 a point on an
  // edge is inside, as the cache has it (the answer is the same whether
  // or not the cache is built). With a mode other than 0 a point on
  // the boundary reached by a ray of a single piece answers its boundary
  // record. kGxBadArgument (or the last failure) when no ray succeeds.
  GxStatus ClassifyParameterPoint(double u, double v, uint32_t mode, uint32_t inParameterSpace,
                                  GxClassRecord* record, const double* tolerance, GxEdge* hint);

  // The pieces of the curves that lie in the face or on its boundary, as
  // new curves in the context (the caller's). With 3D curves each is
  // classified through its parameter-space image when those are given too
  // (the lists run in parallel), and out3d gets a null entry where a 3D
  // curve is no B-spline; without them the parameter-space curves alone.
  // Closed curves and pieces shorter than a relative 1e-12 give nothing.
  // The tolerance is the face's, or the given one when larger. The
  // outputs are replaced only on success; on failure every piece made is
  // deleted and the first failing status answered.
  GxStatus TrimCurves(GxContext* context, const double* tolerance, const GxTA<GxCurve*>* parameterCurves,
                      const GxTA<GxCurve*>* curves, GxTA<GxCurve*>* outParameterCurves, GxTA<GxCurve*>* outCurves);
  // The pieces of the plane's section curves of the face's surface that
  // lie in the face or on its boundary, as new curves in the context (the
  // caller's): each curve is cut exactly at the face's vertices on the
  // plane and where its edges cross the plane, so that the pieces of
  // neighbouring faces meet, and the pieces between the cuts are
  // classified. The tolerance is the face's, or the given one when larger.
  // A curve that a crossing of an edge does not project onto the surface
  // for gives no piece; an edge whose crossing lies farther from the
  // surface than its tolerance has it raised. The output is emptied first
  // and filled only on success. kGxBadArgument for a refused cut,
  // kGxOutOfMemory without surface, else the first failing solve,
  // evaluation, classification or copy, every piece made deleted.
  GxStatus TrimPlanarSectionCurves(GxContext* context, const GxPlane& plane, const double* tolerance,
                                   const GxTA<GxCurve*>& curves, GxTA<GxCurve*>& pieces);

  // Cuts the face along the iso-curves at the seam of each direction in
  // which its surface is closed within the tolerance (mode 0), and also
  // half-way round each (any other mode), so that no piece wraps around:
  // each iso-curve is merged into the faces of the surface with both
  // compound flags of the B-rep set for the call. The faces the cuts make
  // are appended, each with its own copy of the face's bridge attribute
  // when the face carries one. A face on a surface closed in no direction
  // is left as it is. A tolerance override (positive and finite) below the
  // tolerance bounds it: the closure test, the iso-curves and the merge run
  // at the override (a coarse tolerance of the source body then does not
  // pass over a face smaller than it). kGxBadArgument for a face without
  // B-rep or surface; else the first failing status, the cuts made before
  // it kept.
  static GxStatus SplitAtSeams(GxContext* context, double tolerance, GxFace* face, GxTA<GxFace*>* faces,
                               uint32_t mode, const double* toleranceOverride = nullptr);

  // A copy of the face's topology that no list of the B-rep holds: new
  // face-uses, loops, loop-uses, edges (with copies of their curves, and
  // every use of each edge, those of the neighbouring faces too) and
  // vertex-uses, recorded in the maps; the copy shares the surface, the
  // vertices and the uses' parameter curves with the source. Null on
  // failure, what was copied before it recorded in the maps (delete it
  // with DeleteDetachedCopy).
  GxFace* CopyDetached(GxFaceCopyMaps& maps) const;
  // Deletes the copies the maps hold (not the copied face itself, the
  // caller's, nor the shared vertices and parameter curves).
  // kGxBadArgument when refused, or at the first copy that is also a
  // source (a key) of its map, the copies not yet deleted left alive.
  static GxStatus DeleteDetachedCopy(GxFace* copy, GxFaceCopyMaps& maps, uint8_t refuse);
  // Undoes the split of the copy's source face: when its B-rep has gained
  // exactly one compound face since it held cfaceCount (and cedgeCount
  // compound edges), the faces of that compound, their edges and new
  // vertices and the compound edges added leave the B-rep's lists (still
  // allocated, the caller's), and the copy takes the source's place: its
  // face-uses, face and edges go where the source's stood, the
  // neighbouring loops and the vertices take the copy's uses, and the copy
  // owns the surface. changed is 0 (and nothing is touched) when no
  // compound was added, else 1. kGxBadArgument without B-rep, for counts
  // that do not match one added compound face or a structure that does not
  // check; a failure part way leaves the B-rep as far as it got.
  static GxStatus RestoreFromDetachedCopy(GxFace* copy, uint32_t cedgeCount, uint32_t cfaceCount,
                                          GxFaceCopyMaps& maps, uint8_t* changed);

  GxFaceuse* GetFaceuse() const { return m_pFaceuse; }
  void SetFaceuse(GxFaceuse* faceuse) { m_pFaceuse = faceuse; }
  uint32_t IsLoopless() const { return m_uiLoopless; }
  void SetLoopless(uint32_t loopless) { m_uiLoopless = loopless; }
  GxSurface* GetSurface() const { return m_pSurface; }
  const GxExtent2d& GetParameterBox() const { return m_oBox; }
  void SetParameterBox(const GxExtent2d& box) {
    m_oBox = box;
    SetSampledLoops(nullptr);
  }
  // The memo of the loops sampled in the parameter plane
  // (GxFaceSampledLoops.h), dropped when the geometry or the loops change
  // (event 3), the surface or the box; null until made.
  const GxSampledLoops* GetSampledLoops() const { return m_pSampledLoops; }
  // Takes the memo, deleting the one held before.
  void SetSampledLoops(GxSampledLoops* loops);
  double GetTolerance() const { return m_dTolerance; }
  void SetTolerance(double tolerance) { m_dTolerance = tolerance; }

 private:
  // The answer of the leaf states of the face's trimmed cache, when it is
  // built, classified and current and its leaf at the point decides
  // (answered); else nothing is written.
  GxStatus ClassifyParameterPointByCache(double u, double v, GxClassRecord* record, bool* answered);
  // The rays of the parameter-point test (the face's edges given).
  GxStatus ClassifyParameterPointByRays(double u, double v, uint32_t mode, uint32_t inParameterSpace,
                                        GxClassRecord* record, const double* tolerance, GxEdge* hint,
                                        const GxTA<GxEdge*>& edges);

  GxFaceuse* m_pFaceuse = nullptr;
  uint32_t m_uiLoopless = 0;
  GxSurface* m_pSurface = nullptr;
  GxSampledLoops* m_pSampledLoops = nullptr;
  GxExtent2d m_oBox;
  double m_dTolerance = 0.0;
};
