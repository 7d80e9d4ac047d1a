// The imprint of curves lying on a surface into the face that owns it:
// each curve is classified against the face (again at wider tolerances
// while pieces keep open ends inside it), its slivers along edges are
// folded away, its pieces are inserted, and at the end the edges and
// vertices it touched are widened to cover the gaps.
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopClassifyFallback.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertex.h"

namespace {

// The number of pieces the merge's storage array can hold. One array of this size serves all
// attempts and all curves, so the pieces of an earlier attempt are gone once the next has begun.
constexpr uint32_t kPieceStorage = 20;
// Factors on the caller's tolerance, tried in this order until a classification is accepted. With
// a tolerance of 0.001 the attempts run at 0.001, 0.01, 0.025, 0.05 and 0.1. They must rise, or a
// curve would be matched more loosely than it needs.
constexpr double kAttemptScales[] = {1.0, 10.0, 25.0, 50.0, 100.0};

// Puts the loop-classifier switches back however the merge ends.
class LoopClassifierSwitches {
 public:
  // The old values are read in the initialiser list, before the body overwrites them. The switches
  // live outside the object, so a merge started within this one would put back this one's
  // settings.
  LoopClassifierSwitches() : m_ucFallback(GxLoopClassifyFallback()), m_ucUsed(GxLoopClassifyFallbackUsed()) {
    GxLoopClassifyFallback() = 1;
    GxLoopClassifyFallbackUsed() = 0;
  }
  // A copy would write the saved values back when it is destroyed, perhaps while the merge still
  // runs.
  LoopClassifierSwitches(const LoopClassifierSwitches&) = delete;
  LoopClassifierSwitches& operator=(const LoopClassifierSwitches&) = delete;
  ~LoopClassifierSwitches() {
    GxLoopClassifyFallback() = m_ucFallback;
    GxLoopClassifyFallbackUsed() = m_ucUsed;
  }

 private:
  uint8_t m_ucFallback;
  uint8_t m_ucUsed;
};

// The tolerance each touched edge and vertex needs, in single precision,
// kept in the order the entities were first met.
class ToleranceRequirements {
 public:
  // Keeps the largest value asked for an entity: requests of 0.002, 0.005 and 0.003 leave 0.005.
  // Rounding to float comes before the comparison, so both sides have the same precision.
  void Require(GxTopology* entity, double tolerance) {
    const float value = static_cast<float>(tolerance);
    auto [it, added] = m_oValues.emplace(entity, value);
    if (added) {
      m_oOrder.push_back(entity);
    } else if (value > it->second) {
      it->second = value;
    }
  }
  // Throws for an entity that was never required, so ask only for members of Entities().
  double Get(GxTopology* entity) const { return m_oValues.at(entity); }
  const std::vector<GxTopology*>& Entities() const { return m_oOrder; }
  bool Empty() const { return m_oOrder.empty(); }

 private:
  std::unordered_map<GxTopology*, float> m_oValues;
  // The map's own order hangs on pointer values and may differ from run to run. This list keeps
  // the final updates in a repeatable order and holds each entity once.
  std::vector<GxTopology*> m_oOrder;
};

// The requirements of a piece end at a vertex: the vertex itself, and the
// edges of the vertex that bound the face, each by the gap at the end.
void stRequireAtVertex(const GxClassRecord& end, GxFace* face, ToleranceRequirements& required) {
  auto* vertex = static_cast<GxVertex*>(end.m_pTopology);
  if (vertex == nullptr) return;
  // The sum of tolerance and gap is doubled here: 0.001 with a gap of 0.002 asks for 0.006. An
  // edge of the vertex with the same tolerance asks for the plain sum, 0.003.
  required.Require(vertex, 2.0 * (vertex->GetTolerance() + end.m_dValue));
  GxTA<GxEdge*> vertexEdges;
  vertex->GetEdges(vertexEdges);
  for (uint32_t k = 0; k < vertexEdges.GetCount(); ++k) {
    GxTA<GxFace*> faces;
    vertexEdges[k]->GetFaces(faces);
    bool bounds = false;
    for (uint32_t f = 0; f < faces.GetCount() && !bounds; ++f) bounds = faces[f] == face;
    if (bounds) required.Require(vertexEdges[k], vertexEdges[k]->GetTolerance() + end.m_dValue);
  }
}

// The requirements of every piece of the imprinted classification.
void stRequire(const GxCurveClass& classifier, const GxCurve& curve, GxFace* face, double tolerance,
               ToleranceRequirements& required) {
  const uint32_t count = classifier.GetPieceCount();
  for (uint32_t j = 0; j < count; ++j) {
    const GxClassInterval& piece = *classifier.GetPiece(j);
    if (piece.m_oInside.m_uiKind == kGxClassOnEdge && piece.m_oInside.m_pTopology != nullptr) {
      auto* edge = static_cast<GxEdge*>(piece.m_oInside.m_pTopology);
      // This estimate stands when the deviation cannot be measured. An edge tolerance of 0.001 and
      // a gap of 0.004 give 0.01; a measured deviation of 0.003 lowers that to 0.003, but never
      // below the merge tolerance.
      double needed = static_cast<float>(2.0 * (edge->GetTolerance() + piece.m_oInside.m_dValue));
      double a = piece.m_oInterval.m_dMin;
      double b = piece.m_oInterval.m_dMax;
      // When the edge's first vertex is where the piece ends, the two run against each other. The
      // range is then handed over backwards, so that matching points are compared.
      if (piece.m_oStart.m_uiKind == kGxClassAtVertex && edge->GetFirstVertex() == piece.m_oEnd.m_pTopology)
        std::swap(a, b);
      double deviation = 0.0;
      if (edge->GetCurve() != nullptr &&
          edge->GetCurve()->ComputeMaximumDeviation(edge->GetInterval(), curve, a, b, 0, nullptr, &deviation) ==
              kGxSuccess &&
          deviation < needed)
        needed = std::max(deviation, tolerance);
      required.Require(edge, needed);
    }
    if (piece.m_oStart.m_uiKind == kGxClassAtVertex) stRequireAtVertex(piece.m_oStart, face, required);
    // Only the last piece has its end looked at, because an earlier piece ends where the next one
    // starts and that start is handled in its own round.
    if (j + 1 == count && piece.m_oEnd.m_uiKind == kGxClassAtVertex) stRequireAtVertex(piece.m_oEnd, face, required);
  }
}

// Whether the classification starts two of its pieces on one loop of the
// face (at a vertex or on an edge of it).
bool stCutsOneLoopTwice(GxFace& face, const GxCurveClass& classifier) {
  GxTA<GxLoop*> loops;
  face.GetLoops(loops);
  for (uint32_t l = 0; l < loops.GetCount(); ++l) {
    GxLoopuse* use = loops[l]->GetLoopuse();
    if (use == nullptr) continue;
    std::unordered_set<const GxTopology*> members;
    GxTA<GxVertex*> vertices;
    GxTA<GxEdge*> edges;
    use->GetVertices(vertices);
    use->GetEdges(edges);
    for (uint32_t k = 0; k < vertices.GetCount(); ++k) members.insert(vertices[k]);
    for (uint32_t k = 0; k < edges.GetCount(); ++k) members.insert(edges[k]);
    // Counted afresh for each loop, and over starts alone. One start at a vertex of the loop and
    // another on one of its edges make two; one start on each of two loops does not.
    uint32_t starts = 0;
    for (uint32_t j = 0; j < classifier.GetPieceCount(); ++j) {
      const GxClassRecord& start = classifier.GetPiece(j)->m_oStart;
      if ((start.m_uiKind == kGxClassAtVertex || start.m_uiKind == kGxClassOnEdge) &&
          members.count(start.m_pTopology) != 0 && ++starts > 1)
        return true;
    }
  }
  return false;
}

// An open single piece lying inside the face: its ends are made in-face
// states of the face their points classify into (one end for a curve
// closed on the piece). kGxBadArgument when an end lies outside the face.
GxStatus stSettleOpenPiece(GxCurveClass& classifier, const GxCurve& curve, double tolerance) {
  GxClassInterval& piece = *classifier.GetPiece(0);
  auto* face = static_cast<GxFace*>(piece.m_oInside.m_pTopology);
  if (face == nullptr) return kGxBadArgument;
  // The end is overwritten only after its point was evaluated and found inside, so a failure
  // leaves that record as it was. Assigning a fresh record first clears what the old one held.
  auto settle = [&](double t, GxClassRecord* end) {
    GxVector3d point;
    GxStatus status = curve.EvaluatePoint(t, &point);
    if (status != kGxSuccess) return status;
    GxClassRecord record;
    if (face->ClassifyPoint(point, tolerance, 0, &record) != kGxSuccess || record.m_uiKind != kGxClassInside)
      return kGxBadArgument;
    *end = GxClassRecord();
    end->m_uiKind = kGxClassInside;
    end->m_pTopology = record.m_pTopology;
    return kGxSuccess;
  };
  GxStatus status = settle(piece.m_oInterval.m_dMin, &piece.m_oStart);
  if (status != kGxSuccess) return status;
  // Both ends of a closed curve are the same point, so the start's answer is reused without a
  // second classification.
  if (curve.IsSmoothlyClosed(piece.m_oInterval)) {
    piece.m_oEnd = GxClassRecord();
    piece.m_oEnd.m_uiKind = kGxClassInside;
    piece.m_oEnd.m_pTopology = piece.m_oStart.m_pTopology;
    return kGxSuccess;
  }
  return settle(piece.m_oInterval.m_dMax, &piece.m_oEnd);
}

}  // namespace

// Answers 1 when the classification can be used and 0 when a wider tolerance should be tried. Only
// pieces inside a face with an unclassified end are examined. Such an end is let through on a
// smoothly closed curve, where the surface is degenerate, or where the solver gives no solution.
uint32_t GxBrep::AcceptCurveClassification(const GxCurveClass& classifier, const GxSurface& surface,
                                           double tolerance) {
  const GxCurve* curve = classifier.GetCurve();
  if (curve == nullptr) return 1;
  GxExtent1d natural;
  curve->GetNaturalInterval(&natural);
  bool first = true;
  for (uint32_t j = 0; j < classifier.GetPieceCount(); ++j) {
    const GxClassInterval& piece = *classifier.GetPiece(j);
    const bool openStart = piece.m_oStart.m_uiKind == kGxClassUnclassified;
    const bool openEnd = piece.m_oEnd.m_uiKind == kGxClassUnclassified;
    if (piece.m_oInside.m_uiKind != kGxClassInside || (!openStart && !openEnd)) continue;
    // Closedness belongs to the whole curve, so testing it at the first open piece is enough.
    if (first && curve->IsSmoothlyClosed(natural)) return 1;
    first = false;
    for (const bool atStart : {true, false}) {
      if (!(atStart ? openStart : openEnd)) continue;
      GxVector3d point;
      curve->EvaluatePoint(atStart ? natural.m_dMin : natural.m_dMax, &point);
      GxSolutionArray solutions;
      if (surface.SolvePointDistance(surface.GetNaturalUVDomain(), 3, point, 5e-9, nullptr, false, solutions) !=
              kGxSuccess ||
          solutions.GetCount() == 0)
        continue;
      uint32_t direction = 0;
      if (surface.IsDegenerateAt(solutions[0].a.t1, solutions[0].a.t2, &direction, &tolerance, false) != 1) return 0;
    }
  }
  return 1;
}

// Both member switches tested below must be non-zero. The B-rep changes curve by curve: a failure
// at a later curve does not undo earlier imprints, and the collected tolerances are applied only
// after the last curve.
GxStatus GxBrep::MergeCurvesOnSurface(GxSurface* surface, double tolerance, const GxTA<GxCurve*>& curves,
                                      const GxTA<GxBSplineCurve*>* parameterCurves, GxTA<GxFace*>* newFaces,
                                      GxTA<GxEdge*>* edges, uint8_t strict, const uint32_t* seamDirection) {
  const LoopClassifierSwitches switches;
  if (m_uiDropSingleCEntity == 0 || m_uiKeepCEntities == 0) return kGxBadArgument;
  if (newFaces != nullptr) newFaces->SetSize(0);
  if (edges != nullptr) edges->SetSize(0);
  if (surface == nullptr) return kGxOutOfMemory;
  const uint32_t n = curves.GetCount();
  if (parameterCurves != nullptr && parameterCurves->GetCount() < n) return kGxBadArgument;
  ToleranceRequirements required;
  bool reversed = false;
  // Whether any face or carrying edge came out so far.
  bool carried = false;
  GxClassInterval storage[kPieceStorage];
  for (uint32_t i = 0; i < n; ++i) {
    // Asked again for each curve, since the imprint before it may have changed what the surface
    // belongs to.
    GxObject* owner = GxGetGeometryOwner(surface);
    if (owner == nullptr || !owner->IsKindOf(kGxClassFace)) return kGxBadArgument;
    auto* face = static_cast<GxFace*>(owner);
    const uint32_t k = reversed ? n - 1 - i : i;
    const GxCurve* curve = curves[k];
    const GxCurve* parameterCurve = parameterCurves != nullptr ? (*parameterCurves)[k] : nullptr;
    if (curve == nullptr) return kGxOutOfMemory;
    GxExtent1d natural;
    curve->GetNaturalInterval(&natural);
    // A curve no longer than the tolerance is passed over without an error and adds nothing to the
    // outputs.
    if (curve->ApproximateLength(natural, 10) <= tolerance) continue;

    // Each attempt classifies afresh: one unclassified piece over the
    // natural interval at the attempt's tolerance.
    std::optional<GxCurveClass> attempt;
    bool accepted = false;
    double attemptTolerance = tolerance;
    for (const double scale : kAttemptScales) {
      attemptTolerance = tolerance * scale;
      // emplace destroys the previous classifier before building the next, so two never share the
      // storage at once.
      attempt.emplace(curve, natural, parameterCurve, attemptTolerance, kPieceStorage, storage);
      GxCurveClass& classifier = *attempt;
      if (classifier.GetPieceCount() != 1) return kGxOutOfMemory;
      if (seamDirection != nullptr) classifier.SetSeamDirection(seamDirection);
      GxStatus status = kGxSuccess;
      if ((status = face->ClassifyCurve(1, classifier)) != kGxSuccess) return status;
      for (uint32_t j = 0; j < classifier.GetPieceCount();) {
        uint32_t side = 0;
        // After a removal j stays put, because the following piece has moved into its place and
        // would otherwise be skipped.
        if (!classifier.IsShortPieceBesideEdge(classifier, j, &side)) {
          ++j;
          continue;
        }
        if ((status = classifier.RemovePiece(j, side, 0)) != kGxSuccess) return status;
      }
      // Judged at the caller's tolerance, whatever the attempt's scale was.
      if (AcceptCurveClassification(classifier, *surface, tolerance) == 1) {
        accepted = true;
        break;
      }
    }
    if (!accepted) return kGxBadArgument;
    GxCurveClass& classifier = *attempt;

    // A lone piece gets here with both ends open only if the acceptance test let them through, as
    // on a closed curve. The ends are settled at the tolerance of the accepted attempt, to agree
    // with its classification.
    if (classifier.GetPieceCount() == 1) {
      const GxClassInterval& only = *classifier.GetPiece(0);
      if (only.m_oInside.m_uiKind == kGxClassInside && only.m_oStart.m_uiKind == kGxClassUnclassified &&
          only.m_oEnd.m_uiKind == kGxClassUnclassified) {
        if (const GxStatus status = stSettleOpenPiece(classifier, *curve, attemptTolerance); status != kGxSuccess)
          return status;
      }
    }

    // Tested before the imprint, while this curve has changed nothing yet. The reversed flag
    // allows one restart at most, so the loop cannot run forever.
    if ((n == 2 || strict != 0) && !reversed && face->GetFaceuse() != nullptr &&
        stCutsOneLoopTwice(*face, classifier)) {
      if (strict != 0) return kGxDegenerate;
      // The curves are taken again from the last; those merged stay.
      reversed = true;
      // The loop's increment wraps this to 0. With two curves the second pass takes k = 1, then k
      // = 0.
      i = static_cast<uint32_t>(-1);
      continue;
    }

    GxTA<GxFace*> made;
    if (const GxStatus status = classifier.ImprintPieces(&made, nullptr, nullptr); status != kGxSuccess) return status;
    if (newFaces != nullptr)
      for (uint32_t f = 0; f < made.GetCount(); ++f) newFaces->Add(made[f]);
    if (edges != nullptr) {
      for (uint32_t j = 0; j < classifier.GetPieceCount(); ++j) {
        // Read after the imprint, so these are the records it left. An edge that carries two
        // pieces is listed twice.
        const GxClassRecord& inside = classifier.GetPiece(j)->m_oInside;
        if (inside.m_uiKind == kGxClassOnEdge && inside.m_pTopology != nullptr)
          edges->Add(static_cast<GxEdge*>(inside.m_pTopology));
      }
    }
    for (uint32_t j = 0; j < classifier.GetPieceCount(); ++j)
      carried = carried || classifier.GetPiece(j)->m_oInside.m_uiKind == kGxClassOnEdge;
    carried = carried || made.GetCount() > 0;
    // Once one curve has yielded a face or a piece on an edge, carried stays true and later curves
    // add requirements even if they yield neither.
    if (carried) stRequire(classifier, *curve, face, tolerance, required);
  }

  // Edges get a pass of their own, so that all their tolerances are set before the first vertex is
  // updated.
  for (GxTopology* entity : required.Entities())
    if (entity->IsKindOf(kGxClassEdge)) static_cast<GxEdge*>(entity)->SetTolerance(required.Get(entity), true);
  for (GxTopology* entity : required.Entities()) {
    if (!entity->IsKindOf(kGxClassVertex)) continue;
    auto* vertex = static_cast<GxVertex*>(entity);
    if (const GxStatus status = vertex->UpdateTolerance(); status != kGxSuccess) return status;
    // The merge tolerance is the floor: at 0.001, a vertex updated to 0.0004 is lifted to 0.001
    // and one at 0.003 keeps its value.
    if (vertex->GetTolerance() < tolerance) vertex->SetTolerance(tolerance, true);
  }
  return kGxSuccess;
}
