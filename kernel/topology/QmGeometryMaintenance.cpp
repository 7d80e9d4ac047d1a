// Body-level maintenance of the geometry of a B-rep body: missing edge
// curves built from UV curves, outer loops found by tessellating the
// loops, redundant curves dropped, UV curves brought into the surface
// domain, shared geometry copied, geometry stripped or collected, and the
// queries of what geometry is present. The work of the bridge to the NURBS
// library, of the tessellators and of several topology-context tools goes
// through FaceGeometryServices().
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomStraightCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoCheckSupport.h"
#include "topology/QmTopoContext.h"
#include "topology/QmTopologyStatus.h"

namespace {

constexpr char16_t kSource[] = u"topology/brepdata";

// Hands back the result of QmTopoTrace, so a failure can be traced and returned in one expression.
uint32_t Trace(uint32_t status, int32_t line) { return QmTopoTrace(status, kSource, line); }

void RecordFailure(const char* name) {
  RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, name, "Failure", nullptr);
}

// Calls the visitor on every face of the body in connex, shell and face
// order; stops when it returns false.
template <class Visit>
void ForEachFace(const QmBrepData& body, Visit visit) {
  qm::topocheck::ForEachFaceWhile(body, [&](QmFace& face, QmShell&, uint32_t) { return visit(face); });
}

// Every co-edge of the face with its loop, in loop and co-edge order.
template <class Visit>
void ForEachCoEdge(const QmFace& face, Visit visit) {
  // The visitor cannot stop this walk. One that is done has to return early by itself, as the one
  // in ComputeEdgeCurvesFromUVCurves does once its status is set.
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr) ThrowStrongAssertFailed();
    for (uint32_t i = 0; i < loop->GetCoEdgeCount(); ++i) {
      QmCoEdge* coEdge = loop->GetCoEdge(i);
      if (coEdge == nullptr) ThrowStrongAssertFailed();
      visit(*loop, *coEdge);
    }
  }
}

// The B-rep bodies whose co-edges a context tool works on: the body when it
// is listed in its context, else every B-rep body of the context.
std::vector<QmBrepData*> ToolBodies(QmBrepData& body, bool& listed) {
  std::vector<QmBrepData*> bodies;
  QmTopoContext* context = body.GetTopoContext();
  listed = context != nullptr && context->HasBody(&body);
  // Without a context there is no list to search, so the body is returned alone with listed still
  // false.
  if (listed || context == nullptr) {
    bodies.push_back(&body);
    return bodies;
  }
  for (int32_t i = 0; i < context->GetNumberOfBodies(); ++i) {
    QmBody* other = context->GetBody(i);
    // The kind test is what makes the downcast valid; null entries and bodies of other kinds are
    // passed over.
    if (other != nullptr && other->IsKindOf(1000012)) bodies.push_back(static_cast<QmBrepData*>(other));
  }
  return bodies;
}

// Rank of a co-edge for the choice of the one that defines an edge curve
// (smaller is better); exact when the curve is an iso curve of the surface.
struct CurveSource {
  QmCoEdge* coEdge = nullptr;
  QmgSurface* surface = nullptr;
  bool exact = false;
  bool alongV = false;  // the UV line keeps u
  // UV end points of the straight line, x being u and y being v. They are read only when exact is
  // set.
  QmgVector3d start, end;
};

// The ranks are keys of an ordered map, so the smallest one wins. An iso line on a cylinder gets 1
// and beats a curved UV line on a plane with 10, while a slanted line on that cylinder gets 11 and
// loses to the plane. An iso line on a B-spline surface is not marked exact and ranks 12.
uint32_t SurfaceRank(uint32_t kind, bool isoLine, bool& exact) {
  exact = false;
  const bool elementary = kind == kQmgTypeCone || kind == kQmgTypeCylinder || kind == kQmgTypeTorus ||
                          kind == kQmgTypeSphere;
  if (isoLine && kind == kQmgTypePlane) {
    exact = true;
    return 0;
  }
  if (isoLine && elementary) {
    exact = true;
    return 1;
  }
  if (kind == kQmgTypePlane) return 10;
  if (elementary) return 11;
  if (kind == kQmgTypeBSplineSurface) return 12;
  if (kind == kQmgTypeRevolutionSurface || kind == kQmgTypeExtrusionSurface || kind == kQmgTypeRuledSurface)
    return 13;
  if (kind == 15039 || kind == 15040 || kind == 15041 || (kind >= 15043 && kind <= 15049)) return 14;
  if (kind == kQmgTypeOffsetSurface) return 15;
  return 16;
}

// Runs a context tool on this body alone: directly when the body is alone
// in its context, else on a deep copy in a context of its own whose
// content then replaces the body's.
template <class Tool>
uint32_t RunOnBodyAlone(QmBrepData& body, Tool tool) {
  QmTopoContext* context = body.GetTopoContext();
  if (context == nullptr) ThrowStrongAssertFailed();
  // The tools work on a whole context, so they may run in place only when no other body would be
  // changed along with this one.
  if (context->GetNumberOfBodies() <= 1) return tool(body, *context);
  body.OpenEditingAccess();
  QmCstPtr<QmBrepData> copy;
  uint32_t status = CopyBrepData(body, copy);
  // A copy that reports success but yields no body is turned into kQmTopoMissing, so the caller
  // does not take it for success.
  if (status != 0 || !copy) return Trace(status != 0 ? status : kQmTopoMissing, __LINE__);
  QmTopoContext* own = copy->GetTopoContext();
  if (own == nullptr) ThrowStrongAssertFailed();
  status = tool(*copy, *own);
  if (status != 0) return Trace(status, __LINE__);
  // The swap comes last: when the copy or the tool fails, the method has returned before the
  // body's content is replaced.
  status = body.SwapContent(*copy);
  if (status != 0) return Trace(status, __LINE__);
  return 0;
}

}  // namespace

// Works in two passes. The first only gathers candidates, so an absent surface or UV curve ends
// the call before an edge is changed; the second builds one curve for each gathered edge. With
// flag 0 a last walk checks that the edges outside point loops have their curves; another value
// returns 0 without that check.
uint32_t QmBrepData::ComputeEdgeCurvesFromUVCurves(uint8_t flag) {
  OpenEditingAccess();
  const double tolerance = GetTolerance();
  // Per edge, the candidate co-edges by rank (the first one met wins among
  // equal ranks), edges in the order they are met.
  std::vector<QmEdge*> edges;
  // The outer map is ordered by address, which can differ from run to run, so the work follows the
  // edges vector instead. In the inner map the first entry is the best rank.
  std::map<QmEdge*, std::map<uint32_t, CurveSource>> sources;
  uint32_t status = 0;
  ForEachFace(*this, [&](QmFace& face) {
    QmgSurface* surface = face.GetSurface();
    if (surface == nullptr) {
      status = Trace(kQmTopoMissing, __LINE__);
      return false;
    }
    // A face bounded by a single co-edge may lack its UV curve; its edge then just stays out of
    // the candidates.
    const bool pointFace = face.GetNumberOfLoops() == 1 && face.GetLoop(0)->GetCoEdgeCount() == 1;
    ForEachCoEdge(face, [&](QmLoop& loop, QmCoEdge& coEdge) {
      if (status != 0) return;
      QmEdge* edge = coEdge.GetEdge();
      // An edge that already has a curve keeps it, so calling the method again fills only the
      // gaps.
      if (edge == nullptr || edge->GetCurve() != nullptr) return;
      const QmgCurve* uv = coEdge.GetUVCurve();
      if (uv == nullptr) {
        // A point loop (an apex, a pole) needs no curve, whatever the
        // number of loops of its face.
        if (!pointFace && !loop.IsVertexLoop()) status = Trace(kQmTopoMissing, __LINE__);
        return;
      }
      CurveSource source;
      source.coEdge = &coEdge;
      source.surface = surface;
      bool isoLine = false;
      if (QmKGeomIsStraightCurve(*uv, 1e-12, &source.start, &source.end)) {
        QmgVector3d d = source.end - source.start;
        source.alongV = std::fabs(d.m_dX) < 1e-12;
        const bool alongU = std::fabs(d.m_dY) < 1e-12;
        // Exactly one coordinate has to stay constant. From (0.5, 0) to (0.5, 2) the difference is
        // (0, 2), so alongV is true, alongU false and the line is iso. A line shrunk to a point
        // has both true and is not iso.
        isoLine = source.alongV != alongU;
      }
      const uint32_t rank = SurfaceRank(surface->GetType(), isoLine, source.exact);
      // The search has to come before sources[edge], which creates the entry; the other way round
      // no edge would reach the list.
      if (sources.find(edge) == sources.end()) edges.push_back(edge);
      // emplace leaves an existing entry alone, which is how the first co-edge of a rank keeps its
      // place.
      sources[edge].emplace(rank, source);
    });
    return status == 0;
  });
  if (status != 0) return status;

  const bool noClamp = GetTopoContext() != nullptr && GetTopoContext()->IsNoClamp();
  for (QmEdge* edge : edges) {
    const CurveSource& source = sources[edge].begin()->second;
    const QmgSurface& surface = *source.surface;
    const QmgCurve& uv = *source.coEdge->GetUVCurve();
    QmCstPtr<QmgCurve> curve;
    // Without clamping, a UV curve may run across the seam of a periodic surface, so this way is
    // tried first. Its outcome is read from curve alone: when that stays empty, the next ways are
    // tried.
    if (noClamp && (surface.IsPeriodic(true) || surface.IsPeriodic(false))) {
      double error = 0.0;
      ComputeSeamCrossingEdgeCurve(surface, surface.IsPeriodic(true), surface.IsPeriodic(false), uv, tolerance,
                                   error, curve);
    }
    if (!curve && source.exact) {
      // The iso curve is cut to the range of the UV line and turned when the line runs downwards.
      // From (0.5, 2) to (0.5, 0), fixed is 0.5, w0 is 2 and w1 is 0: the interval becomes 0 to 2
      // and the curve is reversed.
      const double fixed = source.alongV ? source.start.m_dX : source.start.m_dY;
      const double w0 = source.alongV ? source.start.m_dY : source.start.m_dX;
      const double w1 = source.alongV ? source.end.m_dY : source.end.m_dX;
      QmgCountedPtr<QmgCurve> iso;
      // A failure in any of these steps leaves curve empty, and the edge falls through to the
      // general computation below.
      if (surface.GetIsoCurve(fixed, tolerance, source.alongV, &iso) == 0 && iso &&
          iso->SetInterval(QmgInterval(std::min(w0, w1), std::max(w0, w1))) == 0 &&
          (w1 >= w0 || iso->Reverse() == 0))
        curve = iso.Get();
    }
    if (!curve) {
      // The call takes the tolerance by address, so each edge gets a fresh copy and the value for
      // the next edge stays unchanged.
      double t = tolerance;
      QmgCountedPtr<QmgCurve> image;
      const QmgInterval interval = uv.GetInterval();
      // An edge whose image cannot be computed is passed over and the others still get their
      // curves. With flag 0 the closing check then answers kQmTopoRefused, unless the edge lies in
      // a point loop.
      if (surface.ComputeCurveOnSurface(&uv, &interval, &t, &image) != 0 || !image) continue;
      curve = image.Get();
    }
    // The new curve runs the way of the UV curve. When the two orientations of the co-edge differ,
    // that is against the edge, so the curve is turned before the edge gets it. If the reversal
    // fails, edges handled earlier keep their new curves.
    if (source.coEdge->GetOrientation() != source.coEdge->GetUVOrientation() && curve->Reverse() != 0)
      return Trace(kQmTopoRefused, __LINE__);
    edge->SetCurve(curve.Get());
    // Read after the possible reversal, which can change the parameter range, so that edge and
    // curve agree.
    edge->SetInterval(curve->GetInterval());
  }
  if (flag != 0) return 0;
  // Point loops (apexes, poles) never get a curve and are not waited for.
  QmBodyReadingAccess access(*this);
  bool all = true;
  // The lambda assigns and returns the same value, so the walk ends at the first face that fails
  // and all keeps that answer.
  ForEachFace(*this, [&](QmFace& face) { return all = face.HasAllEdgeCurvesOutsidePointLoops(); });
  return all ? 0 : kQmTopoRefused;
}

// Settles the outer loop of the faces whose index is still -1, trying the loop tessellator with
// finer and finer chords. The result is that of the last pass made, so a face that fails with a
// coarse chord and succeeds with a finer one does not count as a failure.
uint32_t QmBrepData::TessellateWithContextTolerances() {
  // A tolerance that is not a finite distance gives no chord to tessellate
  // with.
  const double tolerance = GetTolerance();
  if (!std::isfinite(tolerance) || tolerance < 0.0) return Trace(kQmTopoRefused, __LINE__);
  QmBodyReadingAccess access(*this);
  QmTopoContext* context = GetTopoContext();
  if (context != nullptr) {
    // The scaled values below come from the context, so tolerances it does not have yet are first
    // taken from the session.
    if (!context->AreTolerancesSet()) context->SetTolerancesFromSession();
    SetTessGranularity(context->GetScaledGranularity());
    SetTessSmallestFaceThickness(context->GetScaledSmallestFaceThickness());
  }
  QmGraphicParameters parameters;
  parameters.m_dAngle = 5.0;
  auto* tessellateFaceLoops = FaceGeometryServices().tessellateFaceLoops;
  uint32_t status = 0;
  // Passes at the chord tolerances 100 t, 10 t and t (one pass for a body
  // without tolerance); a chord too large to be represented is skipped.
  const int passes = tolerance > 0.0 ? 3 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    // With a tolerance of 0.001 the chords are 0.1, 0.01 and 0.001. With tolerance 0 the one pass
    // has chord 0.
    const double chord = tolerance * std::pow(10.0, passes - 1 - pass);
    // The last pass uses the tolerance itself, tested as finite above, so at least one pass is
    // made.
    if (!std::isfinite(chord)) continue;
    status = 0;
    // Both counters run over the whole body and advance in the loop headers, so faces skipped by
    // continue still count and a face has the same numbers in each pass.
    uint32_t shellPosition = 0, faceCounter = 0;
    const auto& connexes = GetConnexArray();
    for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
      const QmConnex* connex = connexes.m_pData[c].Get();
      if (connex == nullptr) ThrowStrongAssertFailed();
      for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s, ++shellPosition) {
        QmShell* shell = connex->GetShell(s);
        if (shell == nullptr) ThrowStrongAssertFailed();
        for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f, ++faceCounter) {
          QmFace* face = shell->GetFace(f);
          if (face == nullptr) ThrowStrongAssertFailed();
          // Faces settled before the call or in an earlier pass are not tessellated again.
          if (face->GetOuterLoopIndexSigned() != -1) continue;
          // A single loop is taken as the outer one without tessellation.
          if (face->GetNumberOfLoops() == 1) {
            OpenEditingAccess();
            face->SetOuterLoopIndex(0);
            continue;
          }
          // A face without loops keeps its index of -1 and does not count as a failure.
          if (face->GetNumberOfLoops() == 0) continue;
          uint32_t result = tessellateFaceLoops != nullptr
                                ? tessellateFaceLoops(*face, *this, shellPosition, faceCounter, chord, parameters)
                                : Trace(kQmFaceGeometryNotAvailable, __LINE__);
          const QmgSurface* surface = face->GetSurface();
          // On a periodic surface there may be no outer loop at all: a band of a cylinder is
          // bounded by two circles and neither encloses the other. An index still at -1 is
          // therefore accepted there, but an error from the tessellator is not.
          const bool periodic = surface != nullptr && (surface->IsPeriodic(true) || surface->IsPeriodic(false));
          if (result != 0 || (face->GetOuterLoopIndexSigned() == -1 && !periodic)) status = kQmTopoRefused;
        }
      }
    }
    if (status == 0) break;
  }
  return status;
}

uint32_t QmBrepData::ClampUVCurves() {
  QmTopoContext* context = GetTopoContext();
  if (context == nullptr) ThrowStrongAssertFailed();
  if (!context->IsNoClamp()) return 0;
  if (!context->HasBody(this)) return kQmTopoRefused;
  uint32_t result = 0;
  // The walk goes on after a face fails, so the other faces are still brought into the domain; the
  // status returned is that of the last face that failed.
  ForEachFace(*this, [&](QmFace& face) {
    const uint32_t status = face.MoveUVCurvesIntoDomain(*context);
    if (status != 0) result = status;
    return true;
  });
  // The mark belongs to the whole context. It is cleared only when this is the single body, since
  // others could still have UV curves outside the domain.
  if (result == 0 && context->GetNumberOfBodies() == 1) context->SetNoClamp(false);
  return result;
}

// Checks before it removes: the co-edges of all bodies concerned are gathered first, and no UV
// curve is dropped unless each edge outside a point loop has its own curve. Otherwise an edge
// could be left with no geometry to rebuild it from.
uint32_t QmBrepData::CleanUVCurves() {
  bool listed = false;
  std::vector<QmBrepData*> bodies = ToolBodies(*this, listed);
  std::vector<QmCoEdge*> coEdges;
  bool allEdgeCurves = true;
  for (QmBrepData* body : bodies) {
    body->OpenEditingAccess();
    ForEachFace(*body, [&](QmFace& face) {
      ForEachCoEdge(face, [&](QmLoop& loop, QmCoEdge& coEdge) {
        coEdges.push_back(&coEdge);
        const QmEdge* edge = coEdge.GetEdge();
        if ((edge == nullptr || edge->GetCurve() == nullptr) && !loop.IsVertexLoop()) allEdgeCurves = false;
      });
      return true;
    });
  }
  if (!allEdgeCurves) {
    RecordFailure("QMKERNEL_CLEANUVCURVES");
    return kQmTopoRefused;
  }
  for (QmCoEdge* coEdge : coEdges) coEdge->SetUVCurve(nullptr);
  return 0;
}

// The counterpart of CleanUVCurves, dropping edge curves once the UV curves are known to be there.
// It works on this body alone and refuses one that its context does not list.
uint32_t QmBrepData::Clean3DCurves() {
  QmTopoContext* context = GetTopoContext();
  if (context == nullptr || !context->HasBody(this)) {
    RecordFailure("QMKERNEL_CLEAN3DCURVES");
    return kQmTopoNotFound;
  }
  OpenEditingAccess();
  std::vector<QmCoEdge*> coEdges;
  bool allUV = true;
  ForEachFace(*this, [&](QmFace& face) {
    ForEachCoEdge(face, [&](QmLoop& loop, QmCoEdge& coEdge) {
      coEdges.push_back(&coEdge);
      if (coEdge.GetUVCurve() != nullptr) return;
      const QmEdge* edge = coEdge.GetEdge();
      // In a point loop, a co-edge may lack its UV curve only while its edge has no curve either.
      // An edge curve without a UV curve beside it would be lost for good, so it makes the call
      // refuse.
      const bool pointUse = (edge == nullptr || edge->GetCurve() == nullptr) && loop.IsVertexLoop();
      if (!pointUse) allUV = false;
    });
    return true;
  });
  if (!allUV) {
    RecordFailure("QMKERNEL_CLEAN3DCURVES");
    return kQmTopoRefused;
  }
  // An edge used by two co-edges comes up twice; clearing it again changes nothing.
  for (QmCoEdge* coEdge : coEdges)
    if (QmEdge* edge = coEdge->GetEdge()) edge->SetCurve(nullptr);
  return 0;
}

uint32_t QmBrepData::ComputeUVTrimmedCurves(uint8_t option, uint32_t* output, bool pointLoops, bool force) {
  OpenEditingAccess();
  // On this early return, as on the refusal below, the bridge is not called and output is not
  // written.
  if (HasAllUVCurves(pointLoops) && !force) return 0;
  QmTopoContext* context = GetTopoContext();
  if (context != nullptr && context->GetNumberOfBodies() > 1) return kQmTopoRefused;
  // The service may not be installed. That gives kQmFaceGeometryNotAvailable, which is recorded as
  // a failure just like an error from the bridge.
  auto* bridge = FaceGeometryServices().computeBodyUVTrimmedCurves;
  const uint32_t status = bridge != nullptr ? bridge(*this, option, output, pointLoops, force)
                                            : Trace(kQmFaceGeometryNotAvailable, __LINE__);
  if (status != 0) RecordFailure("QMKERNEL_COMPUTEUVTRIMMEDCURVES");
  return status;
}

uint32_t QmBrepData::ShrinkGeometry(uint8_t optionA, uint8_t optionB) {
  OpenEditingAccess();
  QmTopoContext* context = GetTopoContext();
  // The tool takes the context by reference, so a body without one ends in an assertion and not in
  // a status.
  if (context == nullptr) ThrowStrongAssertFailed();
  auto* shrink = FaceGeometryServices().shrinkContextGeometry;
  const uint32_t status = shrink != nullptr ? shrink(*context, *this, optionA, optionB)
                                            : Trace(kQmFaceGeometryNotAvailable, __LINE__);
  if (status != 0) RecordFailure("QMKERNEL_SHRINKGEOMETRY");
  return status;
}

uint32_t QmBrepData::DuplicateSharedGeometry(bool surfaces, bool curves) {
  if (!surfaces && !curves) return 0;
  OpenEditingAccess();
  uint32_t result = 0;
  if (surfaces) {
    std::set<const QmgSurface*> seen;
    ForEachFace(*this, [&](QmFace& face) {
      QmgSurface* surface = face.GetSurface();
      if (surface == nullptr) return true;
      // The first face keeps the original and later ones get a clone each: of three faces on one
      // surface, the second and third end up with their own. When a clone fails the face stays on
      // the shared surface, the walk goes on and the call returns kQmTopoRefused.
      if (seen.count(surface) != 0) {
        QmCstPtr<QmgSurface> copy(surface->Clone());
        if (copy)
          face.SetSurface(copy.Get());
        else
          result = Trace(kQmTopoRefused, __LINE__);
      }
      seen.insert(surface);
      return true;
    });
  }
  if (curves) {
    // An edge is met once for each of its co-edges. Without this set, the second meeting would
    // look like a second user of the curve and clone it for nothing. UV curves are not examined
    // here.
    std::set<const QmEdge*> edges;
    std::set<const QmgCurve*> seen;
    ForEachFace(*this, [&](QmFace& face) {
      ForEachCoEdge(face, [&](QmLoop&, QmCoEdge& coEdge) {
        QmEdge* edge = coEdge.GetEdge();
        if (edge == nullptr || !edges.insert(edge).second) return;
        QmgCurve* curve = edge->GetCurve();
        if (curve == nullptr) return;
        if (seen.count(curve) != 0) {
          QmCstPtr<QmgCurve> copy(curve->Clone());
          if (copy)
            edge->SetCurve(copy.Get());
          else
            result = Trace(kQmTopoRefused, __LINE__);
        }
        seen.insert(curve);
      });
      return true;
    });
  }
  return result;
}

// Unlike the two Clean methods, this one does not ask whether other geometry remains: surfaces, UV
// curves and edge curves all go, and the faces, loops and co-edges stay.
uint32_t QmBrepData::RemoveGeometry() {
  OpenEditingAccess();
  ForEachFace(*this, [&](QmFace& face) {
    ForEachCoEdge(face, [&](QmLoop&, QmCoEdge& coEdge) {
      coEdge.SetUVCurve(nullptr);
      if (QmEdge* edge = coEdge.GetEdge()) edge->SetCurve(nullptr);
    });
    face.SetSurface(nullptr);
    return true;
  });
  return 0;
}

uint32_t QmBrepData::CollectGeometry(QmTArray<QmgCountedObject*>& collection) {
  QmBodyReadingAccess access(*this);
  auto add = [&collection](QmgCountedObject* object) {
    if (object == nullptr) return;
    // The caller's collection is added to, not emptied, so the search also covers objects it
    // already held. Being linear, it makes the cost grow with the square of the number of objects.
    for (uint32_t i = 0; i < collection.GetCount(); ++i)
      if (collection[i] == object) return;
    collection.Append(object);
  };
  ForEachFace(*this, [&](QmFace& face) {
    ForEachCoEdge(face, [&](QmLoop&, QmCoEdge& coEdge) {
      add(coEdge.GetUVCurve());
      if (const QmEdge* edge = coEdge.GetEdge()) add(edge->GetCurve());
    });
    add(face.GetSurface());
    return true;
  });
  return 0;
}

// The list holds the UV curves as well as the curves of the edges, each once, in the order they
// are first met.
uint32_t QmBrepData::GetEdgeCurves(QmTArray<QmgCurve*>& out) {
  OpenEditingAccess();
  // The list starts anew here, unlike in CollectGeometry, so the set of curves met is enough to
  // keep out duplicates.
  out.SetCapacity(0);
  std::set<const QmgCurve*> met;
  auto add = [&](QmgCurve* curve) {
    if (curve != nullptr && met.insert(curve).second) out.Append(curve);
  };
  ForEachFace(*this, [&](QmFace& face) {
    ForEachCoEdge(face, [&](QmLoop&, QmCoEdge& coEdge) {
      add(coEdge.GetUVCurve());
      if (const QmEdge* edge = coEdge.GetEdge()) add(edge->GetCurve());
    });
    return true;
  });
  return 0;
}

uint32_t QmBrepData::GetSurfaces(QmTArray<QmgSurface*>& out) {
  OpenEditingAccess();
  out.SetCapacity(0);
  std::set<const QmgSurface*> met;
  ForEachFace(*this, [&](QmFace& face) {
    QmgSurface* surface = face.GetSurface();
    // A surface shared by several faces is listed once, at the place of the first of them.
    if (surface != nullptr && met.insert(surface).second) out.Append(surface);
    return true;
  });
  return 0;
}

uint32_t QmBrepData::RescaleUVParametrisation(int64_t argument, uint8_t flag) {
  // The tool gets only the context and would rescale whatever is in it, hence the detour through
  // RunOnBodyAlone. The lambda leaves its body parameter unnamed because the context it is given
  // stands for that body.
  return RunOnBodyAlone(*this, [argument, flag](QmBrepData&, QmTopoContext& context) -> uint32_t {
    auto* tool = FaceGeometryServices().rescaleContextUVParametrisation;
    return tool != nullptr ? tool(context, argument, flag) : Trace(kQmFaceGeometryNotAvailable, __LINE__);
  });
}

uint32_t QmBrepData::ApplyFaceDomainTool(void* argument) {
  // The argument goes to the tool unread. As in RescaleUVParametrisation, an absent tool is
  // noticed only inside the lambda, after the copy when the context has several bodies.
  return RunOnBodyAlone(*this, [argument](QmBrepData&, QmTopoContext& context) -> uint32_t {
    auto* tool = FaceGeometryServices().applyContextFaceDomainTool;
    return tool != nullptr ? tool(context, argument) : Trace(kQmFaceGeometryNotAvailable, __LINE__);
  });
}

bool QmBrepData::HasAllUVCurves(bool skipPointLoops) const {
  QmBodyReadingAccess access(*this);
  bool all = true;
  // Stops at the first face that answers false; a body without faces answers true.
  ForEachFace(*this, [&](QmFace& face) { return all = face.HasAllUVCurves(skipPointLoops); });
  return all;
}

bool QmBrepData::HasUVCurves() const {
  QmBodyReadingAccess access(*this);
  bool any = false;
  // The negation turns a hit into false, which ends the walk at the first face with a UV curve. A
  // body without faces answers false.
  ForEachFace(*this, [&](QmFace& face) { return !(any = face.HasUVCurves()); });
  return any;
}

bool QmBrepData::HasAllEdgeCurves() const {
  QmBodyReadingAccess access(*this);
  bool all = true;
  // Asks for all edge curves, not for those outside point loops as the closing check of
  // ComputeEdgeCurvesFromUVCurves does.
  ForEachFace(*this, [&](QmFace& face) { return all = face.HasAllEdgeCurves(); });
  return all;
}

bool QmBrepData::HasAnyEdgeCurve() const {
  QmBodyReadingAccess access(*this);
  bool any = false;
  ForEachFace(*this, [&](QmFace& face) { return !(any = face.HasAnyEdgeCurve()); });
  return any;
}

bool QmBrepData::HasNonNurbsGeometry() const {
  QmBodyReadingAccess access(*this);
  const QmTopoContext* context = GetTopoContext();
  // The mark of the context serves as a quick filter: when it is not set, or there is no context,
  // the answer is false without looking at a face.
  if (context == nullptr || !context->HasNonNurbs()) return false;
  bool any = false;
  ForEachFace(*this, [&](QmFace& face) { return !(any = face.HasNonNurbsGeometry()); });
  return any;
}
