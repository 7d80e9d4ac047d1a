// The validity check of a B-rep: the links of the radial-edge structure,
// the ends of the edges and the tolerance rules, answered by the first
// violation met. Nothing is changed, and every walk stops after at most
// as many steps as the B-rep holds uses.
#include <cmath>
#include <initializer_list>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxRegion.h"
#include "geomlib/topology/GxShell.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

// The two answers the validator gives for findings of its own. kBroken stands for a link, rank,
// side or tolerance that contradicts the structure, kMissing for a required pointer that is null.
// Both share their values with general statuses, so a caller can't tell them from a bad argument
// or a lack of memory.
constexpr GxStatus kBroken = kGxBadArgument;
constexpr GxStatus kMissing = kGxOutOfMemory;

// A face, edge or vertex tolerance fits the B-rep's when it lies within
// 0.99 to 1000 times it; a tolerance that is not a number never fits.
bool stInBand(double tolerance, double brepTolerance) {
  // With a B-rep tolerance of 0.001 the band starts at 0.00099, and both ends belong to it.
  return tolerance >= 0.99 * brepTolerance && tolerance <= kGxToleranceBand * brepTolerance;
}

// The parameter box lies in the surface's natural domain, within a
// relative 1e-12 of its size.
bool stBoxInDomain(const GxExtent2d& box, const GxExtent2d& domain) {
  // The slack follows the size of the bounds, not the width of the box, and the 1.0 keeps it above
  // zero for a box at the origin. A box from 0 to 9 in u gets (9 + 0 + 1) * 1e-12 = 1e-11.
  const double eu = (std::fabs(box.UMax()) + std::fabs(box.UMin()) + 1.0) * 1e-12;
  const double ev = (std::fabs(box.VMax()) + std::fabs(box.VMin()) + 1.0) * 1e-12;
  return domain.UMin() - eu <= box.UMin() && domain.VMin() - ev <= box.VMin() && box.UMax() <= domain.UMax() + eu &&
         box.VMax() <= domain.VMax() + ev;
}

// Holds the child lists of one B-rep while its passes run over them. The passes build on one
// another, so their order in Run matters.
class Validator {
 public:
  explicit Validator(const GxBrep& brep) : m_oBrep(brep), m_pContext(brep.GetContext()) {}

  GxStatus Run() {
    const double t = m_oBrep.GetTolerance();
    // Negated so that a NaN tolerance is refused too. It comes first because the bands of faces,
    // edges and vertices are measured against this value.
    if (!(t >= 1e-12)) return kBroken;
    if (m_oBrep.GetFaceList() == nullptr || m_oBrep.GetEdgeList() == nullptr || m_oBrep.GetVertexList() == nullptr)
      return kMissing;
    if (m_oBrep.GetFaceList()->GetChildrenAs(m_oFaces) != kGxSuccess ||
        m_oBrep.GetEdgeList()->GetChildrenAs(m_oEdges) != kGxSuccess ||
        m_oBrep.GetVertexList()->GetChildrenAs(m_oVertices) != kGxSuccess ||
        m_oBrep.GetChildrenAs(m_oRegions) != kGxSuccess)
      return kBroken;
    // A cycle of a loop-use holds each edge-use at most once.
    m_uiUseBound = 1;
    // Twelve edges with four children each give a bound of 49. CheckCycle relies on this sum, so
    // it has to be complete before the first face is checked.
    for (uint32_t i = 0; i < m_oEdges.GetCount(); ++i) m_uiUseBound += m_oEdges[i]->GetChildCount();
    GxStatus status = kGxSuccess;
    // A status other than success ends this loop and keeps the later ones from starting, so a
    // later pass may rely on what the earlier ones established.
    for (uint32_t i = 0; i < m_oFaces.GetCount() && status == kGxSuccess; ++i) status = CheckFace(*m_oFaces[i]);
    for (uint32_t i = 0; i < m_oEdges.GetCount() && status == kGxSuccess; ++i) status = CheckEdge(*m_oEdges[i]);
    for (uint32_t i = 0; i < m_oVertices.GetCount() && status == kGxSuccess; ++i)
      status = CheckVertex(*m_oVertices[i]);
    for (uint32_t i = 0; i < m_oRegions.GetCount() && status == kGxSuccess; ++i) status = CheckRegion(*m_oRegions[i]);
    // Runs after CheckEdge, which has refused edges with an odd number of uses; CheckRadialPairs
    // steps through the uses two at a time and counts on that.
    for (uint32_t i = 0; i < m_oEdges.GetCount() && status == kGxSuccess; ++i)
      status = CheckRadialPairs(*m_oEdges[i]);
    for (uint32_t i = 0; i < m_oFaces.GetCount() && status == kGxSuccess; ++i) status = CheckLoopRanks(*m_oFaces[i]);
    return status;
  }

 private:
  // Compares context pointers, so objects of another context are refused. The object is
  // dereferenced, so callers test for null first.
  bool Here(const GxRootObject* object) const { return object->GetContext() == m_pContext; }

  // Checks the face's tolerance and surface, then its two face-uses, then the loops with their
  // loop-uses on both sides. Links are followed in both directions: an object reached from its
  // partner has to point back.
  GxStatus CheckFace(const GxFace& face) {
    const double t = m_oBrep.GetTolerance();
    if (!Here(&face) || !stInBand(face.GetTolerance(), t)) return kBroken;
    const GxSurface* surface = face.GetSurface();
    if (surface == nullptr) return kMissing;
    if (!Here(surface) || !stBoxInDomain(face.GetParameterBox(), surface->GetNaturalUVDomain())) return kBroken;
    const GxFaceuse* use = face.GetFaceuse();
    const GxFaceuse* mate = use != nullptr ? use->GetMate() : nullptr;
    // A null mate also covers a face without any face-use, since mate is then set to null above.
    if (mate == nullptr) return kMissing;
    // The use the face answers must be the one on side 1, and its mate must lie on a different
    // side. The mate pointers must lead to each other and both uses to this face.
    if (!Here(use) || !Here(mate) || use->GetSide() != 1 || face.GetBrep() != &m_oBrep || use->GetFace() != &face ||
        mate->GetFace() != &face || mate->GetMate() != use || use->GetSide() == mate->GetSide())
      return kBroken;
    // The two shells are not compared with each other, so a face with the same shell on both sides
    // passes.
    const GxShell* shells[2] = {use->GetShell(), mate->GetShell()};
    for (const GxShell* shell : shells) {
      if (shell == nullptr) return kMissing;
      if (!Here(shell) || shell->GetChildKind() != kGxClassFaceuse) return kBroken;
    }
    GxTA<GxLoop*> loops;
    face.GetLoops(loops);
    // A face without loops skips this body and passes.
    for (uint32_t k = 0; k < loops.GetCount(); ++k) {
      const GxLoop* loop = loops[k];
      const GxLoopuse* loopuse = loop->GetLoopuse();
      if (loopuse == nullptr) return kMissing;
      const GxLoopuse* loopmate = loopuse->GetMate();
      if (loopmate == nullptr) return kMissing;
      if (loopuse->GetFaceuse() != use || !Here(loop) || !Here(loopuse) || !Here(loopmate)) return kBroken;
      // The order of the loops carries meaning: a face with three loops must show the ranks 1, 2,
      // 2, and the mates must show the same.
      const uint32_t rank = k == 0 ? 1 : 2;
      if (loopuse->GetRank() != rank || loopmate->GetRank() != rank) return kBroken;
      if (k == 0 && (loopuse->IsVertexLoop() || loopmate->IsVertexLoop())) return kBroken;
      if (loopuse->GetLoop() != loop || loopmate->GetLoop() != loop || loopmate->GetMate() != loopuse) return kBroken;
      // A vertex loop has no ring of edge-uses to walk.
      if (loopuse->IsVertexLoop()) continue;
      if (GxStatus status = CheckCycle(*loopuse); status != kGxSuccess) return status;
      // Each side of the face has its own ring of edge-uses, so the mate's is walked separately.
      if (!loopmate->IsVertexLoop())
        if (GxStatus status = CheckCycle(*loopmate); status != kGxSuccess) return status;
    }
    return kGxSuccess;
  }

  // The cycle of the loop-use, from its first edge-use back to it.
  GxStatus CheckCycle(const GxLoopuse& loopuse) {
    const GxTopology* first = loopuse.GetFirstElement();
    if (first == nullptr) return kMissing;
    // The first element can also be a vertex-use, as in a vertex loop, so the kind is tested
    // before the cast.
    if (!first->IsKindOf(kGxClassEdgeuse)) return kBroken;
    // The const is cast away because the two parameter curve checks called below are not const
    // methods.
    auto* use = const_cast<GxEdgeuse*>(static_cast<const GxEdgeuse*>(first));
    for (uint32_t steps = 0;; ++steps) {
      // Ends the walk when it has not come back to the first use within the bound, so damaged
      // links can't keep it running.
      if (steps >= m_uiUseBound) return kBroken;
      if (!Here(use)) return kBroken;
      if (GxStatus status = use->CheckParameterCurveStart(); status != kGxSuccess) return status;
      if (GxStatus status = use->CheckParameterCurveAlongEdge(); status != kGxSuccess) return status;
      if (use->GetParentKind() != kGxClassLoopuse || use->GetParent() != &loopuse) return kBroken;
      GxEdgeuse* next = use->GetNextInLoop();
      if (next == nullptr) return kMissing;
      if (next->GetPreviousInLoop() != use) return kBroken;
      // Compared only after the back link was tested, so the link that closes the ring is verified
      // like the others.
      if (next == first) return kGxSuccess;
      use = next;
    }
  }

  // Checks the edge's vertices, tolerance and curve first, then goes round its uses and tests the
  // links of each to its neighbours, its start vertex-use and its mate.
  GxStatus CheckEdge(GxEdge& edge) {
    if (!Here(&edge)) return kBroken;
    const GxEdgeuse* first = edge.GetFirstEdgeuse();
    if (first == nullptr) return kMissing;
    const uint32_t sense = first->GetSense();
    GxVertex* v0 = edge.GetFirstVertex();
    GxVertex* v1 = edge.GetOtherVertex(v0);
    GxVertex* start = edge.GetStartVertex();
    // Sense 1 asks that the edge start at v0, sense 2 that it start at v1; a first use with
    // another sense is refused.
    if (!((sense == 1 && start == v0) || (sense == 2 && start == v1))) return kBroken;
    if (GxStatus status = edge.CheckEndVertices(false); status != kGxSuccess) return status;
    if (!stInBand(edge.GetTolerance(), m_oBrep.GetTolerance())) return kBroken;
    if (GxStatus status = edge.CheckCurveEnds(); status != kGxSuccess) return status;
    GxTA<GxEdgeuse*> uses;
    if (edge.GetEdgeuses(uses) != kGxSuccess || uses.GetCount() % 2 != 0) return kBroken;
    // Decided from the first use alone. For an edge whose first use hangs on a shell, the loop and
    // face comparison of mates below is skipped.
    const bool inLoops = first->GetParentKind() != kGxClassShell;
    // Primed with the last use so that the alternation is also tested across the end of the list.
    // For senses 1, 2, 1, 2 it starts as 2 and the first use passes; for 1, 2, 1 it would start as
    // 1 and fail.
    uint32_t previous = uses.GetCount() > 0 ? uses[uses.GetCount() - 1]->GetSense() : 0;
    for (uint32_t i = 0; i < uses.GetCount(); ++i) {
      const GxEdgeuse* use = uses[i];
      if (use->GetSense() == previous || use->GetOwner() != &edge) return kBroken;
      if (use->GetParentKind() != kGxClassShell) {
        const GxEdgeuse* next = use->GetNextInLoop();
        const GxEdgeuse* before = use->GetPreviousInLoop();
        if (next == nullptr || before == nullptr) return kMissing;
        if (next->GetPreviousInLoop() != use || before->GetNextInLoop() != use) return kBroken;
      } else {
        // A use outside a loop hangs on a shell directly, and that shell must not be one made of a
        // vertex-use.
        const GxTopology* parent = use->GetParent();
        if (parent == nullptr) return kMissing;
        if (!parent->IsKindOf(kGxClassShell) || static_cast<const GxShell*>(parent)->GetChildKind() == kGxClassVertexuse)
          return kBroken;
      }
      const GxVertexuse* vertexuse = use->GetStart();
      if (vertexuse == nullptr) return kMissing;
      // The vertex-use belongs to this edge-use alone: its parent must be this use, so two
      // edge-uses can't share one.
      if (vertexuse->GetParentKind() != kGxClassEdgeuse || vertexuse->GetParent() != use) return kBroken;
      const GxEdgeuse* radial = use->GetRadialNeighbour();
      const GxEdgeuse* mate = use->GetSideRecord();
      // Both relations must be symmetric: the neighbour's neighbour and the mate's mate are the
      // use itself.
      if (radial == nullptr || mate == nullptr || radial->GetRadialNeighbour() != use || mate->GetSideRecord() != use)
        return kBroken;
      if (inLoops) {
        const GxLoopuse* loopuse = use->GetLoopuse();
        const GxLoopuse* matesLoopuse = mate->GetLoopuse();
        // Mates are the two sides of one loop, so their loop-uses differ in side but must name the
        // same loop, and below the same face.
        if (loopuse == nullptr || matesLoopuse == nullptr || loopuse->GetLoop() != matesLoopuse->GetLoop())
          return kBroken;
        const GxFaceuse* faceuse = loopuse->GetFaceuse();
        const GxFaceuse* matesFaceuse = matesLoopuse->GetFaceuse();
        if (faceuse == nullptr || matesFaceuse == nullptr) return kMissing;
        if (faceuse->GetFace() != matesFaceuse->GetFace()) return kBroken;
      }
      previous = use->GetSense();
    }
    return kGxSuccess;
  }

  GxStatus CheckVertex(const GxVertex& vertex) const {
    if (!stInBand(vertex.GetTolerance(), m_oBrep.GetTolerance())) return kBroken;
    GxTA<GxVertexuse*> uses;
    if (vertex.GetChildrenAs(uses) != kGxSuccess) return kBroken;
    for (uint32_t i = 0; i < uses.GetCount(); ++i) {
      const GxVertexuse* use = uses[i];
      if (use->GetOwner() != &vertex) return kBroken;
      const GxTopology* parent = use->GetParent();
      // The parent kind selects the cast, and each case then asks that the parent lead back to
      // this vertex-use.
      switch (use->GetParentKind()) {
        case kGxClassShell: {
          if (parent == nullptr) return kMissing;
          const auto* shell = static_cast<const GxShell*>(parent);
          if (shell->GetChildKind() != kGxClassVertexuse || shell->GetFirstChild() != use) return kBroken;
          break;
        }
        case kGxClassLoopuse: {
          if (parent == nullptr) return kMissing;
          const auto* loopuse = static_cast<const GxLoopuse*>(parent);
          if (!loopuse->IsVertexLoop() || loopuse->GetFirstElement() != use) return kBroken;
          break;
        }
        case kGxClassEdgeuse: {
          if (parent == nullptr) return kMissing;
          const auto* edgeuse = static_cast<const GxEdgeuse*>(parent);
          // The counterpart of the test in CheckEdge, reached from the vertex: it also finds a
          // vertex-use whose edge-use has meanwhile taken another start.
          if (edgeuse->GetStart() != use || edgeuse->GetOwner() == nullptr) return kBroken;
          break;
        }
        default:
          break;
      }
    }
    return kGxSuccess;
  }

  GxStatus CheckRegion(const GxRegion& region) const {
    GxTA<GxShell*> shells;
    if (region.GetChildrenAs(shells) != kGxSuccess) return kBroken;
    GxTA<GxFaceuse*> faceuses;
    for (uint32_t i = 0; i < shells.GetCount(); ++i) {
      const GxShell* shell = shells[i];
      if (shell->GetOwner() != &region) return kBroken;
      // Only shells of face-uses are followed down here; CheckEdge and CheckVertex look at shells
      // from the uses that hang on them.
      if (shell->GetChildKind() != kGxClassFaceuse) continue;
      if (shell->GetChildrenAs(faceuses) != kGxSuccess) return kBroken;
      for (uint32_t k = 0; k < faceuses.GetCount(); ++k)
        if (faceuses[k]->GetShell() != shell) return kBroken;
    }
    return kGxSuccess;
  }

  // Around an edge the uses come in mate pairs whose senses alternate in
  // the order of the first pair, each pair's second use facing the next
  // pair's first across one region.
  static GxStatus CheckRadialPairs(const GxEdge& edge) {
    GxTA<GxEdgeuse*> uses;
    if (edge.GetEdgeuses(uses) != kGxSuccess) return kBroken;
    const uint32_t n = uses.GetCount();
    // i stands on the second use of each pair, and the modulo leads the last pair back to the
    // first. With four uses the triples are 0, 1, 2 and 2, 3, 0; with two uses q is p itself.
    for (uint32_t i = 1; i < n; i += 2) {
      const GxEdgeuse* p = uses[i - 1];
      const GxEdgeuse* c = uses[i];
      const GxEdgeuse* q = uses[(i + 1) % n];
      const GxShell* cShell = c->GetShell();
      const GxShell* qShell = q->GetShell();
      if (cShell == nullptr || qShell == nullptr) return kMissing;
      // Comparing with the first two uses fixes one order for the whole ring. Inside this loop n
      // is at least 2, so uses[1] exists.
      if (cShell->GetRegion() != qShell->GetRegion() || p->GetSense() == c->GetSense() ||
          p->GetSense() != uses[0]->GetSense() || c->GetSense() != uses[1]->GetSense())
        return kBroken;
    }
    return kGxSuccess;
  }

  // Reads the ranks in the order of each face-use's children, whereas CheckFace reads them in the
  // order of the face's loops.
  static GxStatus CheckLoopRanks(const GxFace& face) {
    const GxFaceuse* use = face.GetFaceuse();
    const GxFaceuse* mate = use != nullptr ? use->GetMate() : nullptr;
    if (use == nullptr || mate == nullptr) return kMissing;
    if (use->GetFirstChild() == nullptr) return kGxSuccess;
    GxTA<GxLoopuse*> loopuses;
    for (const GxFaceuse* side : {use, mate}) {
      if (side->GetChildrenAs(loopuses) != kGxSuccess) return kBroken;
      for (uint32_t i = 0; i < loopuses.GetCount(); ++i)
        if (loopuses[i]->GetRank() != (i == 0 ? 1u : 2u)) return kBroken;
    }
    GxTA<GxLoop*> loops;
    face.GetLoops(loops);
    for (uint32_t i = 0; i < loops.GetCount(); ++i) {
      const GxLoopuse* loopuse = loops[i]->GetLoopuse();
      const GxLoopuse* loopmate = loopuse != nullptr ? loopuse->GetMate() : nullptr;
      if (loopmate == nullptr) return kMissing;
      // The loop's own loop-use must sit on the face's first use and its mate on the other one, so
      // swapped sides are found.
      if (loopuse->GetOwner() != use || loopmate->GetOwner() != mate) return kBroken;
    }
    return kGxSuccess;
  }

  // Held by reference, so the B-rep must outlive the validator; Validate meets this with a
  // temporary.
  const GxBrep& m_oBrep;
  GxContext* m_pContext;
  GxTA<GxFace*> m_oFaces;
  GxTA<GxEdge*> m_oEdges;
  GxTA<GxVertex*> m_oVertices;
  GxTA<GxRegion*> m_oRegions;
  uint32_t m_uiUseBound = 1;
};

}  // namespace

GxStatus GxBrep::Validate() const { return Validator(*this).Run(); }

// Evaluates the curve at both ends of the edge's interval and measures each point against its
// vertex within that vertex's own tolerance, then asks that the interval lie in the curve's
// natural one.
GxStatus GxEdge::CheckCurveEnds() const {
  const GxEdgeuse* first = GetFirstEdgeuse();
  if (first == nullptr || m_pCurve == nullptr) return kGxOutOfMemory;
  // A use of sense 2 runs against the curve, so its side record is taken instead. That makes v0
  // the vertex at t0; without it the ends would be compared crosswise.
  const GxEdgeuse* along = first->GetSense() == 2 ? first->GetSideRecord() : first;
  const GxVertex* v0 = along != nullptr && along->GetStart() != nullptr ? along->GetStart()->GetVertex() : nullptr;
  const GxVertex* v1 = GetOtherVertex(v0);
  if (v0 == nullptr || v1 == nullptr) return kGxOutOfMemory;
  const double t0 = m_oInterval.m_dMin, t1 = m_oInterval.m_dMax;
  GxVector3d p0, p1;
  GxStatus status = m_pCurve->EvaluatePoint(t0, &p0);
  if (status == kGxSuccess) status = m_pCurve->EvaluatePoint(t1, &p1);
  if (status != kGxSuccess) return status;
  // Negated so that a distance that is not a number fails.
  if (!((p0 - v0->GetPoint()).Length() <= v0->GetTolerance()) ||
      !((p1 - v1->GetPoint()).Length() <= v1->GetTolerance()))
    return kGxBadArgument;
  GxExtent1d natural;
  m_pCurve->GetNaturalInterval(&natural);
  // An interval from 0 to 9 gets a slack of (0 + 1 + 9) * 1e-12 = 1e-11 at each end.
  const double e = (std::fabs(t0) + 1.0 + std::fabs(t1)) * 1e-12;
  return t0 + e >= natural.m_dMin && natural.m_dMax >= t1 - e ? kGxSuccess : kGxBadArgument;
}

// Answers whether the start can be evaluated through the parameter plane and the surface. The
// distance to the edge is measured by CheckParameterCurveAlongEdge, whose first place is this same
// start.
GxStatus GxEdgeuse::CheckParameterCurveStart() {
  const GxEdgeuse* mate = GetSideRecord();
  // A parameter curve on either mate is enough to go on; with none on both there is nothing to
  // check.
  if (m_pParameterCurve == nullptr && (mate == nullptr || mate->GetParameterCurve() == nullptr)) return kGxSuccess;
  const GxFace* face = GetFace();
  if (face == nullptr || face->GetSurface() == nullptr || m_pStart == nullptr || m_pStart->GetVertex() == nullptr)
    return kGxOutOfMemory;
  GxVector3d uv, point;
  GxStatus status = Evaluate(0.0, true, &uv, nullptr);
  if (status == kGxSuccess) status = face->GetSurface()->EvaluatePoint(uv.x, uv.y, &point);
  return status;
}

// Compares two paths to the same place, one through the parameter plane and the surface, the other
// along the edge in space, and falls back on a nearest-point search where they disagree between
// the ends.
GxStatus GxEdgeuse::CheckParameterCurveAlongEdge() {
  const GxEdgeuse* mate = GetSideRecord();
  if (m_pParameterCurve == nullptr && (mate == nullptr || mate->GetParameterCurve() == nullptr)) return kGxSuccess;
  const GxFace* face = GetFace();
  const GxEdge* edge = GetEdge();
  if (face == nullptr || face->GetSurface() == nullptr || edge == nullptr || edge->GetCurve() == nullptr)
    return kGxOutOfMemory;
  const GxCurve& curve = *edge->GetCurve();
  const GxExtent1d interval = edge->GetInterval();
  const double limit = kGxParameterCurveSlack * edge->GetTolerance();
  constexpr int kPlaces = 9;
  for (int i = 0; i < kPlaces; ++i) {
    // The 1.0 makes this a floating-point division: the places run 0, 0.125, 0.25 and so on to 1,
    // both ends included.
    const double t = i / (kPlaces - 1.0);
    GxVector3d uv, onSurface, onEdge;
    GxStatus status = Evaluate(t, true, &uv, nullptr);
    if (status == kGxSuccess) status = face->GetSurface()->EvaluatePoint(uv.x, uv.y, &onSurface);
    if (status == kGxSuccess) status = Evaluate(t, false, &onEdge, nullptr);
    if (status != kGxSuccess) return status;
    if ((onSurface - onEdge).Length() <= limit) continue;
    // The ends meet the edge's ends; between them a parameter curve need
    // not follow the edge's parameter (a rational circle against an arc of
    // angles): its point then lies near the edge on its interval.
    if (i == 0 || i == kPlaces - 1) return kGxBadArgument;
    GxSolution buffer[4];
    GxSolutionArray nearest(buffer, 4);
    // The search is confined to the edge's interval, so a point that is close only to a part of
    // the curve beyond the edge's ends does not pass.
    status = curve.SolvePointDistance(interval, kGxProblemNearest, onSurface, 1e-9, nullptr, nullptr, 1, nearest);
    if (status != kGxSuccess) return status;
    // An empty answer counts as too far, and the negation also refuses a distance that is not a
    // number.
    if (nearest.GetCount() == 0 || !(nearest[0].a.value <= limit)) return kGxBadArgument;
  }
  return kGxSuccess;
}
