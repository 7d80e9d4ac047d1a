// Fills the body operations that the representation items call with the
// topology's own functions when the library loads: the B-rep body table
// (BrepDataServices(), QmBrepDataServices.h), the wire-body entries of the
// curve item's table (CurveBodyServices(), QmCurveBodyServices.h), the
// walks of the references on topology (TopologyPathServices()), the loop
// and face fields and body checks of the preparation for compressed
// writing (CompressionPreparationServices()), the edge and co-edge walks
// of the CAD identifier maps (CadIdentifierServices()) and the shells'
// closed flag of the physical properties (PhysicalPropertiesServices()),
// and the seam-aware 3D curve of a UV curve on a periodic surface that the
// pure faces ask for (PureFaceCurveServices()).
// The loop and face tessellation and the curve item's box and
// tessellation belong to the tessellators and stay with them.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmHandOut.h"
#include "representation/QmCadIdentifierServices.h"
#include "representation/QmCompressionPreparationServices.h"
#include "representation/QmCurveBodyServices.h"
#include "representation/QmPureFaceCurveServices.h"
#include "representation/QmTopologyPathServices.h"
#include "tools/physicalproperties/QmPhysicalPropertiesServices.h"
#include "topology/QmBodyGeometry.h"
#include "topology/QmBrepChecks.h"
#include "topology/QmBrepData.h"
#include "topology/QmBrepDataServices.h"
#include "topology/QmCoEdge.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmHoleRemoval.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"

namespace {

// Whether some (every) face of the body answers the query.
template <class Query>
bool AnyFace(const QmBrepData& body, Query query) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  // Stops at the first face that answers true. Null entries are passed over, and a body without
  // faces gives false.
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (faces[i] != nullptr && query(*faces[i])) return true;
  return false;
}

template <class Query>
bool EveryFace(const QmBrepData& body, Query query) {
  // True when no face fails the query, hence also true for a body without faces. With three faces
  // answering yes, yes and no, the negated query is true on the third, AnyFace returns true and
  // the result here is false.
  return !AnyFace(body, [&query](const QmFace& face) { return !query(face); });
}

uint32_t ComputeBodyBox(QmBrepData& body, QmgBox& box, int32_t flag) {
  double values[6];
  if (const uint32_t r = body.ComputeBoundingBox(values, flag != 0, nullptr); r != 0) return r;
  // Reached only with status 0: on failure the caller's box keeps its earlier content and the
  // uninitialised values are not read.
  box = QmgBox(values[0], values[1], values[2], values[3], values[4], values[5]);
  return 0;
}

void SetBodyBox(QmBrepData& body, const QmgBox& box, uint32_t mode) {
  // Minimum corner first, then maximum, the same layout that ComputeBodyBox reads. A box from (0,
  // 0, 0) to (1, 2, 3) becomes 0, 0, 0, 1, 2, 3.
  const double values[6] = {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ,
                            box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
  body.SetBoundingBox(static_cast<uint8_t>(mode), values);
}

int32_t FaceSurfaceKind(const QmFace& face, bool& bounded) {
  const QmgSurface* surface = face.GetSurface();
  // Without a surface the kind is 0 and bounded is not written, so the caller has to give it a
  // value beforehand.
  if (surface == nullptr) return 0;
  bounded = !surface->IsUnbounded();
  return static_cast<int32_t>(surface->GetType());
}

QmBrepData* CreateFromSurface(QmgSurface& surface, QmTopoContext* context, uint32_t flags) {
  QmBrepData* body = nullptr;
  // A nonzero status turns into null and its value is lost; CreateFromSurfaceWithTolerance returns
  // the status instead. Only the low eight bits of flags are passed on.
  return CreateBrepDataFromSurface(&surface, context, static_cast<uint8_t>(flags), body) == 0 ? body : nullptr;
}

uint32_t CreateFromSurfaceWithTolerance(QmgSurface& surface, double tolerance, QmBrepData*& out) {
  // Cleared first, so that both early returns below leave the caller with null and not with an old
  // pointer.
  out = nullptr;
  QmBrepData* body = nullptr;
  if (const uint32_t r = CreateBrepDataFromSurface(&surface, nullptr, 0, body); r != 0) return r;
  // The handle owns the new body from here on: if SetTolerance fails, the early return lets go of
  // it. On success QmHandOut passes the body out as a plain pointer.
  QmCstPtr<QmBrepData> held(body);
  if (const uint32_t r = body->SetTolerance(tolerance); r != 0) return r;
  out = QmHandOut(held);
  return 0;
}

uint32_t CreateFromFace(const QmFace& face, uint8_t orientation, QmTopoContext& context, uint8_t behaviour,
                        QmBrepData*& out) {
  out = nullptr;
  QmFace* copied = nullptr;
  if (const uint32_t r = face.CopyFace(copied); r != 0) return r;
  // The body is built on this copy, not on the caller's const face. The handle keeps the copy
  // alive during the call below and gives up its reference on return, after which only references
  // held elsewhere, such as in the new body, keep it.
  const QmCstPtr<QmFace> copy(copied);
  return CreateBrepDataFromFace(copy.Get(), orientation, &context, behaviour, out);
}

QmLoop* LoopOfFace(const QmFace& face, uint32_t index) {
  // With two loops, indices 0 and 1 reach GetLoop and index 2 gives null.
  return index < face.GetNumberOfLoops() ? face.GetLoop(index) : nullptr;
}

// The counted copies of a boundary query handed to the caller as plain
// pointers, each with count 0 (the caller's first counted reference owns
// it); a null entry stays null.
void HandOut(QmCountedPtrArray<QmgCurve>& from, QmTArray<QmgCurve*>& to) {
  // Earlier entries are dropped without touching their counts, since this array holds plain
  // pointers and owns nothing.
  to.m_uiCount = 0;
  std::vector<QmgCurve*> curves;
  for (uint32_t i = 0; i < from.GetCount(); ++i) {
    QmgCurve* curve = from.GetAt(i);
    // This extra reference carries the curve over from.Clear() below, which gives up the
    // references of the list. Without it, a curve held by the list alone would be gone before it
    // reached the caller.
    if (curve != nullptr) curve->AddReference();
    curves.push_back(curve);
  }
  from.Clear();
  for (QmgCurve* curve : curves) {
    // Lowers the count directly, because a regular release that reaches 0 would destroy the curve.
    // A curve held only by the list goes from 1 to 2 at AddReference, to 1 at Clear and to 0 here.
    // If it is in the list twice, it goes 2, 4, 2, 0. A curve whose count equals
    // kQmgExclusiveCount is not counted down.
    if (curve != nullptr && curve->m_uiCount != kQmgExclusiveCount) --curve->m_uiCount;
    to.Append(curve);
  }
}

uint32_t FaceEdgeCurves(const QmFace& face, QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves,
                        QmTArray<uint8_t>& sameSense) {
  QmCountedPtrArray<QmgCurve> copies;
  const uint32_t r = face.GetBoundaryCurves(loopSizes, copies, sameSense);
  // Runs whatever the status is, so on failure curves holds the copies made up to then, not its
  // earlier content.
  HandOut(copies, curves);
  return r;
}

uint32_t FaceUVCurves(const QmFace& face, QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves,
                      QmTArray<uint8_t>& sameSense) {
  QmCountedPtrArray<QmgCurve> copies;
  const uint32_t r = face.GetBoundaryUVCurves(loopSizes, copies, sameSense);
  HandOut(copies, curves);
  return r;
}

uint32_t FaceCoEdgeCurves(const QmFace& face, QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves,
                          QmTArray<QmgCurve*>& uvCurves, QmTArray<uint8_t>& sameSense,
                          QmTArray<uint8_t>& uvSameSense) {
  QmCountedPtrArray<QmgCurve> copies;
  QmCountedPtrArray<QmgCurve> uvCopies;
  const uint32_t r = face.GetBoundaryCurvesAndUVCurves(loopSizes, copies, uvCopies, sameSense, uvSameSense);
  // A curve present in both lists survives this first hand-out, because uvCopies still counts it.
  // Its count goes from 2 to 1 here and to 0 in the second hand-out.
  HandOut(copies, curves);
  HandOut(uvCopies, uvCurves);
  return r;
}

void RegisterTopologyServices() {
  // Has to be a reference: with a copy of the table, the assignments below would be lost at the
  // end of the function.
  QmBrepDataServices& s = BrepDataServices();
  s.getScale = [](const QmBody& body) { return body.GetScale(); };
  s.setScale = [](QmBody& body, double scale) { return body.SetScale(scale); };
  s.getTolerance = [](const QmBody& body) { return body.GetTolerance(); };
  s.setOwnerItem = [](QmBody& body, QmRepresentationItem* owner) { body.SetOwner(owner); };
  s.computeBoundingBox = &ComputeBodyBox;
  s.isClosed = [](const QmBrepData& body) { return body.IsClosed(); };
  s.countLoops = [](const QmFace& face) { return face.GetNumberOfLoops(); };
  s.faceSurfaceKind = &FaceSurfaceKind;
  s.faceSurface = [](const QmFace& face) { return face.GetSurface(); };
  s.createFromSurface = &CreateFromSurface;
  // A body without faces gives false here but true for hasAll3DEdgeCurves, so the "all" answer
  // does not imply the "any" answer.
  s.hasAny3DEdgeCurve = [](const QmBrepData& body) {
    return AnyFace(body, [](const QmFace& face) { return face.HasAnyEdgeCurve(); });
  };
  s.hasAll3DEdgeCurves = [](const QmBrepData& body) {
    return EveryFace(body, [](const QmFace& face) { return face.HasAllEdgeCurves(); });
  };
  // The flag goes unchanged to each face asked, and the search ends at the first face that lacks
  // UV curves.
  s.hasAllUVCurves = [](const QmBrepData& body, bool skipPointLoops) {
    return EveryFace(body, [skipPointLoops](const QmFace& face) { return face.HasAllUVCurves(skipPointLoops); });
  };
  s.hasAnyUVCurve = [](const QmBrepData& body) {
    return AnyFace(body, [](const QmFace& face) { return face.HasUVCurves(); });
  };
  // Complex means here that HasNonNurbsGeometry is true for at least one face.
  s.hasComplexFace = [](const QmBrepData& body) {
    return AnyFace(body, [](const QmFace& face) { return face.HasNonNurbsGeometry(); });
  };
  s.checkConsistency = &QmCheckBrepDataConsistency;
  s.setBoundingBox = &SetBodyBox;
  // The status of OrientShells is dropped. CheckFaceOrientations runs the same function and
  // returns it, for callers that need to know whether it worked.
  s.recomputeShellOrientations = [](QmBrepData& body) { body.OrientShells(); };
  s.getLoop = &LoopOfFace;
  s.isVertexLoop = [](const QmLoop& loop) { return loop.IsVertexLoop(); };
  s.neighboursInSameLoop = [](const QmLoop& loop) { return loop.IsSelfAdjacent(); };
  // The loop mode of this table is the loop's orientation, the same value that the compression
  // table offers as loopOrientation.
  s.getLoopMode = [](const QmLoop& loop) { return loop.GetOrientation(); };
  s.setLoopMode = [](QmLoop& loop, uint8_t mode) { loop.SetOrientation(mode); };
  s.faceEdgeCurves = &FaceEdgeCurves;
  s.faceUVCurves = &FaceUVCurves;
  s.faceCoEdgeCurves = &FaceCoEdgeCurves;
  s.createFromFace = &CreateFromFace;
  s.createFromSurfaceWithTolerance = &CreateFromSurfaceWithTolerance;
  s.copyBrepData = &CopyBrepDataOrNull;
  s.removeHoles = &RemoveHolesOfBody;
}

void RegisterWireBodyServices() {
  QmCurveBodyServices& s = CurveBodyServices();
  s.createWireBody = &QmSingleWireBody::Create;
  s.contextBehaviour = [](const QmTopoContext& context) { return context.GetBehaviour(); };
  // The edge comes straight from new with no counted handle around it, so the receiver has to take
  // it over. Its interval is a default-constructed one until setEdgeInterval replaces it.
  s.newWireEdge = [](QmgCurve& curve) { return new QmWireEdge(&curve, QmgInterval()); };
  s.setWireEdge = [](QmSingleWireBody& body, QmWireEdge* edge) { return body.SetWireEdge(edge); };
  s.getWireEdge = [](const QmSingleWireBody& body) {
    // Keep this order: the edge is read after editing access is opened, so the pointer reflects
    // any change that call makes to the body.
    body.OpenEditingAccess();
    return body.GetWireEdge();
  };
  s.edgeCurve = [](const QmWireEdge& edge) { return edge.GetCurve(); };
  s.edgeInterval = [](const QmWireEdge& edge) { return edge.GetInterval(); };
  s.setEdgeInterval = [](QmWireEdge& edge, const QmgInterval& interval) { return edge.SetInterval(interval); };
  s.isCurveInterval = [](const QmWireEdge& edge) { return edge.IsCurveInterval(); };
  s.isBodyEmpty = [](const QmSingleWireBody& body) { return body.IsBodyEmpty(); };
  s.copyWireBody = &CopySingleWireBodyOrNull;
  s.scaleBody = &ScaleBody;
  s.transformBody = [](QmBody& body, const QmTransformation3d& transformation, double value) {
    return TransformBody(body, transformation, value);
  };
  s.setCompressed = [](QmTopoContext& context, bool compressed) { context.SetCompressed(compressed ? 1 : 0); };
  s.restrictCurveToInterval = [](QmSingleWireBody& body) { return body.TrimCurveToInterval(); };
}

QmFace* FaceOfBody(const QmBody& body, uint32_t index) {
  // The static_cast below is valid only behind this test. A body of another type gives null, the
  // same answer as for a face that is not found.
  if (!body.IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepData>())) return nullptr;
  return static_cast<const QmBrepData&>(body).GetFace(index, nullptr, nullptr);
}

QmCoEdge* CoEdgeOfLoop(const QmLoop& loop, uint32_t index) {
  // An index equal to the count or above gives null and does not reach GetCoEdge.
  return index < loop.GetCoEdgeCount() ? loop.GetCoEdge(index) : nullptr;
}

void RegisterTopologyPathServices() {
  QmTopologyPathServices& s = TopologyPathServices();
  s.facePointer = &FaceOfBody;
  s.coEdgeCount = [](const QmLoop& loop) { return loop.GetCoEdgeCount(); };
  s.coEdgeAt = &CoEdgeOfLoop;
  s.coEdgeHasEdge = [](const QmCoEdge& coEdge) { return coEdge.GetEdge() != nullptr; };
}

// Every co-edge of the body with its path (global face index, loop index,
// co-edge index), faces in connex, shell and face order.
template <class Visit>
void ForEachCoEdgeWithPath(const QmBrepData& body, Visit visit) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    const QmFace* face = faces[f];
    // Skipping does not shift the numbering: f still counts the null entry, as l and c do further
    // in. With faces A, null, B, the co-edges of B are reported with face index 2, which is their
    // position in the full list.
    if (face == nullptr) continue;
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = face->GetLoop(l);
      if (loop == nullptr) continue;
      for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c)
        if (QmCoEdge* coEdge = loop->GetCoEdge(c); coEdge != nullptr) visit(*coEdge, f, l, c);
    }
  }
}

template <class T>
QmTopologyEntityWithPath<T> WithPath(T* entity, uint32_t face, uint32_t loop, uint32_t coEdge) {
  // The second co-edge in the first loop of the face at index 3 gets the path 3, 0, 1.
  QmTopologyEntityWithPath<T> entry;
  entry.m_pEntity = entity;
  entry.m_aPath.Append(face);
  entry.m_aPath.Append(loop);
  entry.m_aPath.Append(coEdge);
  return entry;
}

// Each edge once, with the path of its first co-edge.
uint32_t EdgesWithPaths(QmBrepData& body, std::vector<QmTopologyEntityWithPath<QmEdge>>& out) {
  // Covers this call only. Entries already in out are neither cleared nor compared, so a caller
  // that wants just this body's edges passes an empty vector.
  std::unordered_set<const QmEdge*> seen;
  ForEachCoEdgeWithPath(body, [&](QmCoEdge& coEdge, uint32_t f, uint32_t l, uint32_t c) {
    QmEdge* edge = coEdge.GetEdge();
    // An edge shared by two faces is met once per co-edge, and insert reports true only the first
    // time. If its co-edges sit at 0, 0, 2 and 1, 0, 0, the edge is listed once with 0, 0, 2, as
    // the walk goes by ascending face index. Co-edges without an edge add nothing.
    if (edge != nullptr && seen.insert(edge).second) out.push_back(WithPath(edge, f, l, c));
  });
  return 0;
}

uint32_t CoEdgesWithPaths(QmBrepData& body, std::vector<QmTopologyEntityWithPath<QmCoEdge>>& out) {
  // No filter for repeated edges here: both co-edges of a shared edge are listed, each with its
  // own path, and a co-edge without an edge is listed too.
  ForEachCoEdgeWithPath(body, [&](QmCoEdge& coEdge, uint32_t f, uint32_t l, uint32_t c) {
    out.push_back(WithPath(&coEdge, f, l, c));
  });
  return 0;
}

// The body check before compressed writing: the shells' face orientations
// worked out again; 0 when that passes.
uint32_t CheckFaceOrientations(QmBrepData& body) { return body.OrientShells(); }

// The second check: no face orientation is left undetermined. 0, or 4.
uint32_t CheckOrientationsSettled(QmBrepData& body) {
  // Only reads the stored orientations, so the answer describes the state that the last
  // OrientShells run left behind.
  QmArrayBase<QmCstPtr<QmConnex>>& connexes = body.GetConnexes();
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    const QmConnex* connex = connexes.m_pData[c].Get();
    if (connex == nullptr) continue;
    for (uint32_t h = 0; h < connex->m_aShells.m_uiCount; ++h) {
      const QmShell* shell = connex->m_aShells.m_pData[h].Get();
      if (shell == nullptr) continue;
      // The value 2 marks an undetermined orientation. Stored values 0, 1, 2 give 4 at the third
      // entry, and the remaining shells are not looked at. A body without shells passes with 0.
      for (uint32_t f = 0; f < shell->m_aFaceOrientations.GetCount(); ++f)
        if (shell->m_aFaceOrientations[f] == 2) return 4;
    }
  }
  return 0;
}

void RegisterCompressionPreparationServices() {
  QmCompressionPreparationServices& s = CompressionPreparationServices();
  s.loopOrientation = [](const QmLoop& loop) { return loop.GetOrientation(); };
  s.outerLoopIndex = [](const QmFace& face) { return face.GetOuterLoopIndex(); };
  // Indices up to 32767 pass unchanged through the cast; 65535 arrives as -1.
  s.setOuterLoopIndex = [](QmFace& face, uint16_t index) { face.SetOuterLoopIndex(static_cast<int16_t>(index)); };
  s.faceTolerance = [](const QmFace& face) { return face.GetTolerance(); };
  // The two checks build on each other: the first recomputes the orientations and so may change
  // the body, the second inspects the result.
  s.firstBodyCheck = &CheckFaceOrientations;
  s.secondBodyCheck = &CheckOrientationsSettled;
  s.setTolerancesFromSession = [](QmTopoContext& context) { context.SetTolerancesFromSession(); };
}

void RegisterCadIdentifierServices() {
  QmCadIdentifierServices& s = CadIdentifierServices();
  s.edgesWithPaths = &EdgesWithPaths;
  s.coEdgesWithPaths = &CoEdgesWithPaths;
}

void RegisterPhysicalPropertiesServices() {
  PhysicalPropertiesServices().updateShellClosedFlag = [](QmShell& shell) {
    // A failed update leaves the stored flag, which is then the answer.
    shell.UpdateClosedFlag();
    return shell.IsClosed();
  };
}

void RegisterPureFaceCurveServices() {
  // A UV curve that leaves the parameter domain of a periodic surface gets
  // the seam-aware construction of the edge curves; no curve when every
  // piece maps harmlessly (the caller then takes the surface's own image).
  PureFaceCurveServices().computeCurveOnPeriodicSurface = [](const QmgSurface& surface, bool uPeriodic,
                                                             bool vPeriodic, const QmgCurve& uvCurve,
                                                             double tolerance, QmgCountedPtr<QmgCurve>* out) {
    // Tested before any work is done. The u suffix matters: the lambda declares no return type, so
    // this value and the unsigned status at the end must deduce to the same type.
    if (out == nullptr) return 200u;
    double error = 0.0;
    // Starts out null and is assigned to *out whatever the status, so the caller's earlier curve
    // is replaced even when no new one was made.
    QmCstPtr<QmgCurve> curve;
    // The error value is an output that the call requires; it is not passed on to the caller.
    const uint32_t status = ComputeSeamCrossingEdgeCurve(surface, uPeriodic, vPeriodic, uvCurve, tolerance, error, curve);
    *out = curve;
    // A status of 0 does not promise a curve, so the caller has to test *out as well.
    return status;
  };
}

// Registers when the library loads.
const bool g_bTopologyServicesRegistered =
    (RegisterTopologyServices(), RegisterWireBodyServices(), RegisterTopologyPathServices(),
     RegisterCompressionPreparationServices(), RegisterCadIdentifierServices(), RegisterPhysicalPropertiesServices(),
     RegisterPureFaceCurveServices(), true);

}  // namespace
