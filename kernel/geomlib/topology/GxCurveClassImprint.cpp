// The pieces of a curve classification turned into topology of the B-rep
// they were classified against: vertices at their boundaries, wire edges
// outside the faces, edges across faces (splitting them) and tolerance
// updates of the edges the pieces run along.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "geomlib/base/GxVector3d.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCrvOnSurf.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxRegion.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

// Turns classified pieces into vertices, edges and faces of a B-rep and rewrites the piece records
// so that they name the new topology. ImprintPieces chooses the order and passes each piece to
// ImprintPiece, which makes vertices of both ends before it treats the interior. The interior then
// becomes a wire edge, goes across a face in ImprintInFace, or widens the tolerance of an existing
// edge in SettleOnEdge. A split replaces topology that other pieces still name, so
// RedirectSplitEdge and the end of ImprintInFace bring the shared piece array up to date straight
// away. A failure stops the run, and nothing here takes back what was made before it.
template <typename T>
void stAppend(GxTA<T*>* out, const GxTA<T*>& items) {
  if (out == nullptr) return;
  for (uint32_t i = 0; i < items.GetCount(); ++i) out->Add(items[i]);
}

// ImprintPiece and ImprintPieces call this before their first check, so that an early return
// leaves the caller with empty arrays and not with the items of an earlier call.
template <typename T>
void stEmpty(GxTA<T*>* out) {
  if (out != nullptr) out->SetSize(0);
}

GxClassRecord stOnEdge(GxEdge* edge) {
  GxClassRecord on;
  on.m_uiKind = kGxClassOnEdge;
  on.m_pTopology = edge;
  return on;
}

// The tolerance a vertex takes for a curve point d away from it.
double stVertexReach(double d, double tolerance) { return d > 0.5 * tolerance ? 2.0 * d : tolerance; }

// The loop that a boundary state touches: of the face when one is given,
// else of the element's first use.
GxLoop* stTouchedLoop(const GxClassRecord& state, const GxFace* face) {
  if (state.m_pTopology == nullptr) return nullptr;
  if (state.m_uiKind == kGxClassOnEdge) {
    GxTA<GxEdgeuse*> uses;
    if (static_cast<GxEdge*>(state.m_pTopology)->GetEdgeuses(uses) != kGxSuccess) return nullptr;
    for (uint32_t i = 0; i < uses.GetCount(); ++i) {
      GxLoopuse* loopuse = uses[i]->GetLoopuse();
      // Without a face the first use alone decides, even when it has no loop-use and the answer is
      // null.
      if (face == nullptr) return loopuse != nullptr ? loopuse->GetLoop() : nullptr;
      if (loopuse != nullptr && loopuse->GetFaceuse() != nullptr && loopuse->GetFaceuse()->GetFace() == face)
        return loopuse->GetLoop();
    }
    return nullptr;
  }
  if (state.m_uiKind == kGxClassAtVertex) {
    GxTA<GxVertexuse*> uses;
    if (static_cast<GxVertex*>(state.m_pTopology)->GetChildrenAs(uses) != kGxSuccess) return nullptr;
    // A vertex can be used by several loops of one face; the first use found in the face decides
    // which loop is reported.
    for (uint32_t i = 0; i < uses.GetCount(); ++i) {
      GxLoopuse* loopuse = uses[i]->GetLoopuse();
      if (face == nullptr) return loopuse != nullptr ? loopuse->GetLoop() : nullptr;
      if (uses[i]->GetFaceuse() != nullptr && uses[i]->GetFaceuse()->GetFace() == face)
        return loopuse != nullptr ? loopuse->GetLoop() : nullptr;
    }
  }
  return nullptr;
}

// The nearest point of the edge's curve within the reach; found false
// when none lies there.
GxStatus stNearestOnEdge(const GxEdge& edge, const GxVector3d& point, double reach, bool* found, double* t,
                         double* distance) {
  *found = false;
  GxSolutionArray solutions;
  // The edge must have a curve; both callers test for it before they come here.
  const GxStatus status = edge.GetCurve()->SolvePointDistance(edge.GetInterval(), kGxProblemNearest, point, reach,
                                                              &reach, nullptr, 0, solutions);
  if (status != kGxSuccess) return status;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    // Keeps the closest solution, and the earlier one of two at the same distance. The distance is
    // read only once something has been found, so the caller need not set it; without a hit, t and
    // distance stay untouched.
    if (!(solutions[i].a.value <= reach) || (*found && !(solutions[i].a.value < *distance))) continue;
    *found = true;
    *t = solutions[i].a.t1;
    *distance = solutions[i].a.value;
  }
  return kGxSuccess;
}

// A copy of the curve in the context trimmed to the range; a B-spline
// copy when asked and the curve is of another kind.
GxStatus stTrimmedCopy(const GxCurve& curve, GxContext* context, const GxExtent1d& range, bool bspline,
                       double tolerance, GxCurve** copy) {
  *copy = nullptr;
  GxStatus status = kGxSuccess;
  if (bspline && !curve.IsKindOf(kGxClassBSplineCurve)) {
    GxBSplineCurve* made = nullptr;
    status = curve.CreateNonRationalBSpline(context, tolerance, &made);
    *copy = made;
  } else {
    status = curve.Copy(context, copy);
  }
  // A copy that reports success but hands back nothing counts as a failure, so that Trim is not
  // called through a null pointer. On success the caller owns the copy; on failure it gets null
  // and has nothing to delete.
  if (status == kGxSuccess && *copy == nullptr) status = kGxOutOfMemory;
  if (status == kGxSuccess) status = (*copy)->Trim(range);
  if (status != kGxSuccess) {
    delete *copy;
    *copy = nullptr;
  }
  return status;
}

}  // namespace

// Turns the state into a vertex state: it takes the vertex already there, splits the edge, or
// makes a new vertex in the face or region, and then overwrites this record. The halves are filled
// only when an edge was really split, which tells MakeBoundaryVertex that other pieces need
// redirecting. A failure leaves the record as it was.
GxStatus GxClassRecord::MakeVertex(const GxVector3d& point, double tolerance, GxTA<GxEdge*>* edges,
                                   GxTA<GxVertex*>* vertices, GxEdge** halves) {
  if (halves != nullptr) halves[0] = halves[1] = nullptr;
  // The kind decides which type the topology pointer is cast to below, so a kind out of range is
  // refused first.
  if (m_uiKind < kGxClassOutside || m_uiKind > kGxClassAtVertex) return kGxBadArgument;
  if (m_pTopology == nullptr) return kGxOutOfMemory;
  GxVertex* vertex = nullptr;
  switch (m_uiKind) {
    case kGxClassAtVertex: {
      vertex = static_cast<GxVertex*>(m_pTopology);
      // With a tolerance of 0.01, a point 0.004 away from the vertex asks for 0.01, while one
      // 0.006 away is past the half and asks for 0.012.
      vertex->SetTolerance(stVertexReach((point - vertex->GetPoint()).Length(), tolerance), true);
      break;
    }
    case kGxClassOnEdge: {
      auto* edge = static_cast<GxEdge*>(m_pTopology);
      GxBrep* brep = edge->GetBrep();
      if (brep == nullptr) return kGxOutOfMemory;
      GxEdge* first = nullptr;
      GxEdge* second = nullptr;
      if (brep->SplitEdge(edge, m_dEdgeParameter, &first, &second, &vertex, 0) != kGxSuccess) {
        // A parameter on an end of the edge: that end's vertex.
        if (vertex == nullptr) return kGxBadArgument;
        // Nothing was split, so the arrays get no entry and the halves stay null.
        break;
      }
      if (edges != nullptr) edges->Add(first), edges->Add(second);
      if (vertices != nullptr) vertices->Add(vertex);
      if (halves != nullptr) halves[0] = first, halves[1] = second;
      vertex->SetTolerance(
          std::max(stVertexReach((point - vertex->GetPoint()).Length(), tolerance), edge->GetTolerance()), false);
      if (GxStatus status = vertex->UpdateTolerance(); status != kGxSuccess) return status;
      break;
    }
    default: {
      // A vertex loop in the face, or a vertex of its own in the region.
      GxBrep* brep = m_pTopology->GetBrep();
      if (brep == nullptr) return kGxOutOfMemory;
      const bool inFace = m_uiKind == kGxClassInside;
      const GxStatus status =
          inFace ? brep->MakeVertexInFace(static_cast<GxFace*>(m_pTopology), point, nullptr, &vertex)
                 : brep->MakeVertexInRegion(static_cast<GxRegion*>(m_pTopology), point, nullptr, &vertex);
      if (status != kGxSuccess) return status;
      if (vertices != nullptr) vertices->Add(vertex);
      // The new vertex gets no smaller a tolerance than what it lies in: the face's for a vertex
      // loop, the B-rep's for a vertex in a region.
      const double floor = inFace ? static_cast<GxFace*>(m_pTopology)->GetTolerance() : brep->GetTolerance();
      vertex->SetTolerance(std::max(tolerance, floor), false);
      break;
    }
  }
  // A fresh record is filled so that the edge parameter and the u and v of the old state do not
  // live on in it. The distance is measured again, to the point the vertex really has.
  GxClassRecord at;
  at.m_uiKind = kGxClassAtVertex;
  at.m_pTopology = vertex;
  at.m_dValue = (point - vertex->GetPoint()).Length();
  *this = at;
  return kGxSuccess;
}

// Moves every record that still names a split edge to one of its halves. Ends are placed by their
// edge parameter, which relies on the halves keeping the parameters of the old edge; interiors are
// placed by the distance of their middle point. The old edge is only compared by address and never
// read.
GxStatus GxCurveClass::RedirectSplitEdge(const GxEdge* edge, GxEdge* first, GxEdge* second) {
  GxEdge* halves[2] = {first, second};
  for (uint32_t j = 0; j < m_uiCount; ++j) {
    GxClassInterval& piece = m_pPieces[j];
    for (GxClassRecord* end : {&piece.m_oStart, &piece.m_oEnd}) {
      if (end->m_uiKind != kGxClassOnEdge || end->m_pTopology != edge) continue;
      const GxExtent1d at{end->m_dEdgeParameter, end->m_dEdgeParameter};
      // The first half is asked first, so it gets a parameter that both halves contain, such as
      // the split parameter itself.
      GxEdge* half = GxIntervalContains(first->GetInterval(), at)    ? first
                     : GxIntervalContains(second->GetInterval(), at) ? second
                                                                     : nullptr;
      if (half == nullptr) return kGxBadArgument;
      end->m_pTopology = half;
    }
    GxClassRecord& inside = piece.m_oInside;
    if (inside.m_uiKind != kGxClassOnEdge || inside.m_pTopology != edge) continue;
    GxVector3d middle;
    if (GxStatus status = m_pCurve->EvaluatePoint(
            piece.m_oInterval.m_dMin + 0.5 * (piece.m_oInterval.m_dMax - piece.m_oInterval.m_dMin), &middle);
        status != kGxSuccess)
      return status;
    // The reach doubles from one to 64 times the summed tolerances: with 0.001 for each of the two
    // it grows from 0.002 to 0.128. Starting small keeps distant parts of the halves out of the
    // choice.
    for (double f = 1.0; f <= 64.0; f *= 2.0) {
      bool found[2] = {false, false};
      double t[2] = {0.0, 0.0};
      double distance[2] = {0.0, 0.0};
      for (int h = 0; h < 2; ++h) {
        if (halves[h]->GetCurve() == nullptr) continue;
        const double reach = (m_dTolerance + halves[h]->GetTolerance()) * f;
        if (GxStatus status = stNearestOnEdge(*halves[h], middle, reach, &found[h], &t[h], &distance[h]);
            status != kGxSuccess)
          return status;
      }
      GxEdge* chosen = nullptr;
      // A first half within a hundredth of the tolerance is taken without a look at the second.
      // When both halves are found farther off, the nearer one wins and a tie goes to the second.
      if (found[0] && distance[0] < m_dTolerance / 100.0) {
        chosen = first;
      } else if (found[1]) {
        chosen = found[0] && distance[0] < distance[1] ? first : second;
      }
      if (chosen != nullptr) {
        inside.m_pTopology = chosen;
        break;
      }
    }
  }
  return kGxSuccess;
}

// Makes a vertex of boundary i and writes it into the neighbouring piece's record of the same
// boundary too. When that neighbour is imprinted later, it finds a vertex state and reuses the
// vertex.
GxStatus GxCurveClass::MakeBoundaryVertex(uint32_t i, GxTA<GxEdge*>* edges, GxTA<GxVertex*>* vertices) {
  double t = 0.0;
  GxClassRecord* state = GetBoundaryState(i, &t);
  if (state == nullptr) return kGxOutOfMemory;
  if (m_pCurve == nullptr) return kGxOutOfMemory;
  GxClassRecord* twin = GetTwinBoundaryState(i);
  GxVector3d point;
  if (GxStatus status = m_pCurve->EvaluatePoint(t, &point); status != kGxSuccess) return status;
  // The edge has to be remembered now, because MakeVertex overwrites the state that names it.
  const GxEdge* split = state->m_uiKind == kGxClassOnEdge ? static_cast<const GxEdge*>(state->m_pTopology) : nullptr;
  GxEdge* halves[2] = {nullptr, nullptr};
  if (GxStatus status = state->MakeVertex(point, m_dTolerance, edges, vertices, halves); status != kGxSuccess)
    return status;
  // The twin is set before the redirection. It may still name the split edge, and
  // RedirectSplitEdge would then move it to a half, although it belongs to the new vertex.
  if (twin != nullptr) *twin = *state;
  if (split != nullptr && halves[0] != nullptr && halves[1] != nullptr)
    return RedirectSplitEdge(split, halves[0], halves[1]);
  return kGxSuccess;
}

// Looks for an edge of the face that already joins the two vertices and runs along the piece, so
// that ImprintInFace need not lay a second one beside it. Finding none is a success with a null
// carrier, and the distance is then not written.
GxStatus GxCurveClass::FindCarryingEdge(uint32_t i, GxVertex* start, GxVertex* end, GxFace* face, GxEdge** carrier,
                                        double* distance) const {
  *carrier = nullptr;
  const GxExtent1d& range = m_pPieces[i].m_oInterval;
  GxTA<GxEdge*> edges;
  start->GetEdges(edges);
  for (uint32_t k = 0; k < edges.GetCount(); ++k) {
    GxEdge* edge = edges[k];
    if (edge->GetCurve() == nullptr || edge->GetOtherVertex(start) != end) continue;
    // The bound is generous: tolerances of 0.001 for the edge and the curve accept an edge up to
    // 0.02 away. ImprintInFace then passes the measured distance to the carrier as its tolerance.
    const double bound = 10.0 * (edge->GetTolerance() + m_dTolerance);
    const GxExtent1d& span = edge->GetInterval();
    const bool forward = edge->GetStartVertex() == start;
    // c and d are the edge parameters matched to the two ends of the piece. For an edge over [0,
    // 5] that starts at the piece's end vertex they are 5 and 0, so that the curves are compared
    // in the same direction.
    const double c = forward ? span.m_dMin : span.m_dMax;
    const double d = forward ? span.m_dMax : span.m_dMin;
    double deviation = 0.0;
    // This first measurement weeds out the edges that lie too far away; only one that passes is
    // measured again, and the second result is the one that is judged and returned.
    GxStatus status = m_pCurve->ComputeMaximumDeviation(range, *edge->GetCurve(), c, d, 20, &bound, &deviation);
    if (status != kGxSuccess) return status;
    if (!(deviation < bound)) continue;
    if ((status = m_pCurve->ComputeMaximumDeviation(range, *edge->GetCurve(), c, d, 0, &bound, &deviation)) !=
        kGxSuccess)
      return status;
    // Only an edge of the face carries the piece.
    GxTA<GxFace*> faces;
    edge->GetFaces(faces);
    bool bounds = false;
    for (uint32_t f = 0; f < faces.GetCount(); ++f) bounds = bounds || faces[f] == face;
    if (!bounds || !(deviation < bound)) continue;
    *carrier = edge;
    *distance = deviation;
    return kGxSuccess;
  }
  return kGxSuccess;
}

// Fits the tolerance of the edge that the piece runs along to the distance between the two, and
// then brings its vertices up to date. It makes no topology. The edge is read from the piece's
// interior, so that record must name it before the call.
GxStatus GxCurveClass::SettleOnEdge(uint32_t i) {
  const GxClassInterval& piece = m_pPieces[i];
  auto* edge = static_cast<GxEdge*>(piece.m_oInside.m_pTopology);
  if (edge == nullptr || edge->GetCurve() == nullptr) return kGxOutOfMemory;
  const GxExtent1d& range = piece.m_oInterval;
  GxVector3d along[2];
  GxStatus status = m_pCurve->Evaluate(range.m_dMin + 0.5 * (range.m_dMax - range.m_dMin), 1, false, along);
  if (status != kGxSuccess) return status;
  bool found = false;
  double t = 0.0;
  double distance = 0.0;
  if ((status = stNearestOnEdge(*edge, along[0], 10.0 * m_dTolerance, &found, &t, &distance)) != kGxSuccess)
    return status;
  // Without a near point on the edge there is no tangent to compare, so the deviation is not
  // measured and only the curve's own tolerance is applied below.
  if (found) {
    GxVector3d onEdge[2];
    if ((status = edge->GetCurve()->Evaluate(t, 1, false, onEdge)) != kGxSuccess) return status;
    const GxExtent1d& span = edge->GetInterval();
    // The tangents at the middle tell whether the edge runs against the piece: (1, 0, 0) and (-2,
    // 0, 0) give -2, so an edge over [0, 5] is compared from 5 to 0.
    const bool against = Dot(along[1], onEdge[1]) < 0;
    const double c = against ? span.m_dMax : span.m_dMin;
    const double d = against ? span.m_dMin : span.m_dMax;
    double deviation = 0.0;
    if ((status = m_pCurve->ComputeMaximumDeviation(range, *edge->GetCurve(), c, d, 20, nullptr, &deviation)) !=
        kGxSuccess)
      return status;
    // With an edge tolerance of 0.01, a deviation of 0.004 changes nothing here, while one of
    // 0.006 is measured again and the new value is passed on as the tolerance.
    if (deviation > 0.5 * edge->GetTolerance()) {
      if ((status = m_pCurve->ComputeMaximumDeviation(range, *edge->GetCurve(), c, d, 0, nullptr, &deviation)) !=
          kGxSuccess)
        return status;
      edge->SetTolerance(deviation, true);
    }
  }
  edge->SetTolerance(m_dTolerance, true);
  // The vertices come last, when the edge has its final tolerance. Either pointer may be null and
  // is then skipped.
  GxVertex* start = edge->GetStartVertex();
  GxVertex* other = start != nullptr ? edge->GetOtherVertex(start) : nullptr;
  for (GxVertex* vertex : {start, other})
    if (vertex != nullptr)
      if ((status = vertex->UpdateTolerance()) != kGxSuccess) return status;
  return kGxSuccess;
}

// Lays piece i across its face between two vertices. An edge that already carries the piece is
// used when there is one; otherwise copies of the curves go to the B-rep, whose insertion may
// split the face. The arrays receive only what is newly made, so a carrier is not listed.
GxStatus GxCurveClass::ImprintInFace(uint32_t i, GxVertex* start, GxVertex* end, GxTA<GxFace*>* faces,
                                     GxTA<GxEdge*>* edges) {
  GxClassInterval& piece = m_pPieces[i];
  auto* face = static_cast<GxFace*>(piece.m_oInside.m_pTopology);
  GxBrep* brep = face != nullptr ? face->GetBrep() : nullptr;
  if (brep == nullptr || face->GetSurface() == nullptr) return kGxOutOfMemory;
  const GxExtent1d range = piece.m_oInterval;

  GxEdge* carrier = nullptr;
  double distance = 0.0;
  GxStatus status = FindCarryingEdge(i, start, end, face, &carrier, &distance);
  if (status != kGxSuccess) return status;
  if (carrier != nullptr) {
    // The interior must name the carrier before SettleOnEdge is called, because that method takes
    // the edge from it.
    piece.m_oInside = stOnEdge(carrier);
    carrier->SetTolerance(distance, true);
    for (GxVertex* vertex : {start, end})
      if ((status = vertex->UpdateTolerance()) != kGxSuccess) return status;
    return SettleOnEdge(i);
  }

  GxContext* context = brep->GetContext();
  GxCurve* copy = nullptr;
  GxCurve* parameterCopy = nullptr;
  // From here until the insertion the copies belong to this method, so each failing return in
  // between has to delete those already made.
  if ((status = stTrimmedCopy(*m_pCurve, context, range, false, m_dTolerance, &copy)) != kGxSuccess) return status;
  if (m_pParameterCurve != nullptr) {
    // The parameter curve is copied in its own kind, without conversion, so one that is not a
    // B-spline is refused here.
    if (!m_pParameterCurve->IsKindOf(kGxClassBSplineCurve)) {
      delete copy;
      return kGxOutOfMemory;
    }
    if ((status = stTrimmedCopy(*m_pParameterCurve, context, range, false, m_dTolerance, &parameterCopy)) !=
        kGxSuccess) {
      delete copy;
      return status;
    }
  }
  double tolerance = std::max(face->GetTolerance(), m_dTolerance);
  GxSurface* surface = face->GetSurface();
  if (parameterCopy != nullptr) {
    // The edge's tolerance covers how far the curve lies from its image on
    // the surface.
    GxCrvOnSurf onSurface(parameterCopy, surface, nullptr, false);
    GxExtent1d natural;
    onSurface.GetNaturalInterval(&natural);
    double deviation = 0.0;
    status = copy->ComputeMaximumDeviation(range, onSurface, natural.m_dMin, natural.m_dMax, 20, nullptr, &deviation);
    if (status == kGxSuccess && deviation > 0.5 * tolerance)
      status = copy->ComputeMaximumDeviation(range, onSurface, natural.m_dMin, natural.m_dMax, 0, nullptr, &deviation);
    if (status != kGxSuccess) {
      delete copy;
      delete parameterCopy;
      return status;
    }
    // With a tolerance of 0.01, a deviation of 0.004 leaves it alone, while one of 0.006 raises it
    // to 0.012.
    if (deviation > 0.5 * tolerance) tolerance = 2.0 * deviation;
  }
  uint8_t seam = 0;
  if (m_pSeamDirection != nullptr) {
    GxExtent1d natural;
    copy->GetNaturalInterval(&natural);
    // Containment both ways means that the two intervals coincide. Only a piece covering the whole
    // natural interval of its curve can get the seam flag, and then only on a surface closed in
    // the seam direction.
    if (GxIntervalContains(natural, range) && GxIntervalContains(range, natural))
      seam = surface->IsClosedInDirection(surface->GetNaturalUVDomain(), *m_pSeamDirection, nullptr) == 1 ? 1 : 0;
  }
  GxEdge* edge = nullptr;
  GxLoop* loop = nullptr;
  GxFace* split = nullptr;
  status = brep->MakeEdgeInFace(face, start, end, copy, parameterCopy, range.m_dMin, range.m_dMax, 1, tolerance, seam,
                                &edge, &loop, &split);
  if (status != kGxSuccess) {
    // An insertion that fails before linking its edge hands both copies
    // back; once linked, the edge and its uses own them.
    if (GxGetGeometryOwner(copy) == nullptr) {
      delete copy;
      delete parameterCopy;
    }
    return status;
  }
  if (split != nullptr && faces != nullptr) faces->Add(split);
  if (edges != nullptr) edges->Add(edge);
  edge->SetTolerance(tolerance, true);
  // Set before the loop below, so that this piece no longer names the face and is not classified
  // again.
  piece.m_oInside = stOnEdge(edge);

  if (split != nullptr) {
    // The pieces inside the face may now lie in the part split off. One
    // that does not keeps the face, even where a point decided it.
    for (uint32_t j = 0; j < m_uiCount; ++j) {
      // Pieces already imprinted name an edge by now and are passed over. The old record is kept
      // because the new classification overwrites it.
      const GxClassRecord before = m_pPieces[j].m_oInside;
      if (before.m_pTopology != face ||
          (before.m_uiKind != kGxClassInside && before.m_uiKind != kGxClassUnclassified))
        continue;
      if ((status = ClassifyPieceInterior(j, true, false, split, face)) != kGxSuccess) return status;
      if (before.m_uiKind == kGxClassInside && m_pPieces[j].m_oInside.m_uiKind == kGxClassUnclassified)
        m_pPieces[j].m_oInside = before;
    }
  }
  for (GxVertex* vertex : {start, end})
    if ((status = vertex->UpdateTolerance()) != kGxSuccess) return status;
  return kGxSuccess;
}

// Imprints one piece: it classifies open ends, makes both ends vertices and then treats the
// interior by its kind. Boundaries i and i + 1 are the two ends of the piece, and work on them can
// change the records of neighbouring pieces too. A piece with an unclassified interior is passed
// over as a success.
GxStatus GxCurveClass::ImprintPiece(uint32_t i, GxTA<GxFace*>* faces, GxTA<GxEdge*>* edges,
                                    GxTA<GxVertex*>* vertices) {
  stEmpty(faces);
  stEmpty(edges);
  stEmpty(vertices);
  if (i >= m_uiCount) return kGxBadArgument;
  if (m_pCurve == nullptr) return kGxOutOfMemory;
  GxClassInterval& piece = m_pPieces[i];
  if (piece.m_oInside.m_uiKind == kGxClassUnclassified) return kGxSuccess;
  const GxExtent1d range = piece.m_oInterval;
  GxVector3d ends[2];
  GxStatus status = m_pCurve->EvaluatePoint(range.m_dMin, &ends[0]);
  if (status == kGxSuccess) status = m_pCurve->EvaluatePoint(range.m_dMax, &ends[1]);
  if (status != kGxSuccess) return status;

  // Ends not yet classified take the interior's face or region.
  for (uint32_t side = 0; side < 2; ++side) {
    const GxClassRecord& state = side == 0 ? piece.m_oStart : piece.m_oEnd;
    if (state.m_uiKind != kGxClassUnclassified) continue;
    GxClassRecord made;
    if (piece.m_oInside.m_uiKind == kGxClassInside) {
      status = ClassifyPointOnFace(ends[side], static_cast<GxFace*>(piece.m_oInside.m_pTopology), m_dTolerance, &made);
      if (status != kGxSuccess) return status;
    } else if (piece.m_oInside.m_uiKind == kGxClassOutside) {
      // The interior names the region, which holds for the ends as well, so no search is needed.
      made = piece.m_oInside;
    } else {
      continue;
    }
    if ((status = SetBoundaryState(i + side, made)) != kGxSuccess) return status;
  }

  const bool closed = (ends[1] - ends[0]).Length() < m_dTolerance;
  const auto onBoundary = [](const GxClassRecord& s) {
    return s.m_uiKind == kGxClassOnEdge || s.m_uiKind == kGxClassAtVertex;
  };
  // With a tolerance of 0.01, a closed piece 0.005 long shrinks to a vertex, while one of length 1
  // whose ends meet does not. A short piece inside a face is exempt when both its ends are on
  // edges or vertices, since it may still link two parts of the boundary.
  const bool tiny = closed && m_pCurve->ApproximateLength(range, 10) < m_dTolerance &&
                    !(onBoundary(piece.m_oStart) && onBoundary(piece.m_oEnd) &&
                      piece.m_oInside.m_uiKind == kGxClassInside);
  GxTA<GxEdge*> madeEdges;
  GxTA<GxVertex*> madeVertices;
  if ((status = MakeBoundaryVertex(i, &madeEdges, &madeVertices)) == kGxSuccess) {
    // A tiny piece gives its second boundary the vertex just made for the first, so that no second
    // vertex appears within the tolerance.
    status = tiny ? SetBoundaryState(i + 1, m_pPieces[i].m_oStart) : MakeBoundaryVertex(i + 1, &madeEdges, &madeVertices);
  }
  // Handed over before the status is tested: if the second end fails, the caller still learns
  // which vertex and edges the first one made.
  stAppend(edges, madeEdges);
  stAppend(vertices, madeVertices);
  if (status != kGxSuccess) return status;

  // The casts below depend on both ends being vertices by now.
  if (piece.m_oStart.m_uiKind != kGxClassAtVertex || piece.m_oEnd.m_uiKind != kGxClassAtVertex)
    return kGxBadArgument;
  auto* start = static_cast<GxVertex*>(piece.m_oStart.m_pTopology);
  auto* end = static_cast<GxVertex*>(piece.m_oEnd.m_pTopology);
  if (tiny) {
    // A loop shorter than the tolerance is its vertex: an edge there would
    // be degenerate.
    piece.m_oInside = piece.m_oStart;
    return kGxSuccess;
  }
  // Both ends have ended at one vertex although their points lie farther apart than the tolerance.
  // No edge is laid, and the interior keeps its state.
  if (start == end && !closed) return kGxSuccess;
  GxBrep* brep = start->GetBrep();
  if (brep == nullptr) return kGxOutOfMemory;

  switch (piece.m_oInside.m_uiKind) {
    case kGxClassOutside: {
      GxCurve* copy = nullptr;
      if ((status = stTrimmedCopy(*m_pCurve, brep->GetContext(), range, true, m_dTolerance, &copy)) != kGxSuccess)
        return status;
      GxEdge* edge = nullptr;
      status = brep->MakeWireEdge(static_cast<GxRegion*>(piece.m_oInside.m_pTopology), start, end, copy, range, 1,
                                  &edge);
      // The edge pointer, not the status, tells who owns the copy. Without an edge it is still
      // ours to delete; with one it belongs to the edge, which is reported even when the status is
      // a failure.
      if (edge == nullptr) {
        delete copy;
        return status != kGxSuccess ? status : kGxOutOfMemory;
      }
      if (edges != nullptr) edges->Add(edge);
      if (status != kGxSuccess) return status;
      edge->SetTolerance(std::max(brep->GetTolerance(), m_dTolerance), true);
      piece.m_oInside = stOnEdge(edge);
      return kGxSuccess;
    }
    case kGxClassInside: {
      GxTA<GxFace*> madeFaces;
      // The edges from splitting at the ends have already been handed over; emptying the array
      // keeps them from being listed twice.
      madeEdges.SetSize(0);
      status = ImprintInFace(i, start, end, &madeFaces, &madeEdges);
      stAppend(faces, madeFaces);
      stAppend(edges, madeEdges);
      return status;
    }
    case kGxClassOnEdge:
      return SettleOnEdge(i);
    default:
      return kGxSuccess;
  }
}

// Imprints the pieces in index order, except that those touching one loop with both ends wait
// until the others are done. With piece 0 running from the outer loop back to it and piece 1 from
// the outer loop to a hole, piece 1 goes first.
GxStatus GxCurveClass::ImprintPieces(GxTA<GxFace*>* faces, GxTA<GxEdge*>* edges, GxTA<GxVertex*>* vertices) {
  stEmpty(faces);
  stEmpty(edges);
  stEmpty(vertices);
  GxTA<GxFace*> madeFaces;
  GxTA<GxEdge*> madeEdges;
  GxTA<GxVertex*> madeVertices;
  // ImprintPiece empties the arrays it is given, so each piece works on local ones that are then
  // appended. Passing the caller's arrays would leave only the results of the last piece.
  auto imprint = [&](uint32_t i) {
    const GxStatus status = ImprintPiece(i, &madeFaces, &madeEdges, &madeVertices);
    stAppend(faces, madeFaces);
    stAppend(edges, madeEdges);
    stAppend(vertices, madeVertices);
    return status;
  };
  // A piece whose two ends lie on one loop of its face closes that loop
  // into a new face; it goes after the pieces that reach other loops.
  GxTA<uint32_t> later;
  for (uint32_t i = 0; i < m_uiCount; ++i) {
    // A single piece has no order to choose, so the loops are not looked up.
    if (m_uiCount > 1) {
      const GxClassInterval& piece = m_pPieces[i];
      const GxFace* face = piece.m_oInside.m_uiKind == kGxClassInside
                               ? static_cast<const GxFace*>(piece.m_oInside.m_pTopology)
                               : nullptr;
      const GxLoop* a = stTouchedLoop(piece.m_oStart, face);
      // An end that touches no loop gives null, and two nulls must not pass for one loop; hence
      // the test before the comparison.
      if (a != nullptr && a == stTouchedLoop(piece.m_oEnd, face)) {
        later.Add(i);
        continue;
      }
    }
    if (GxStatus status = imprint(i); status != kGxSuccess) return status;
  }
  // The waiting pieces keep their index order and are not tested again, even if an earlier imprint
  // has changed the loops they touch.
  for (uint32_t k = 0; k < later.GetCount(); ++k)
    if (GxStatus status = imprint(later[k]); status != kGxSuccess) return status;
  return kGxSuccess;
}
