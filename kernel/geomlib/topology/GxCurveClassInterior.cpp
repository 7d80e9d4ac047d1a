// The interior of one piece of a curve classification against a face (or
// the faces of a compound face): decided from the ends of the piece where
// they lie on the face's boundary, else by a point test inside the piece.
#include <algorithm>

#include "geomlib/base/GxAObject.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxCFace.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

// Faces carrying this attribute take no part in the classification.
constexpr uint32_t kExcludedFaceAttribute = 111;

}  // namespace

// Asks one end of piece i whether the curve goes into the face there; side 1 means the start, any
// other value the end. An end that is neither at a vertex nor on an edge has no say: tested stays
// false and enters and error are not written, so a caller must look at tested first.
GxStatus GxCurveClass::TestEndAgainstFace(GxFace* face, uint32_t i, uint32_t side, EndAnswerRecord* answer) const {
  const GxClassInterval& piece = m_pPieces[i];
  const GxClassRecord& state = side == 1 ? piece.m_oStart : piece.m_oEnd;
  const double t = side == 1 ? piece.m_oInterval.m_dMin : piece.m_oInterval.m_dMax;
  answer->tested = false;
  if (state.m_uiKind != kGxClassAtVertex && state.m_uiKind != kGxClassOnEdge) return kGxSuccess;
  // The casts below trust the kind to match the element, so a vertex or edge state without one
  // stops the whole classification instead of counting as doubt.
  if (state.m_pTopology == nullptr) return kGxOutOfMemory;
  answer->tested = true;
  uint32_t unsettled = 0;
  GxStatus status = kGxSuccess;
  if (state.m_uiKind == kGxClassAtVertex) {
    GxVertexuse* use = nullptr;
    status = face->ClassifyCurveAtVertex(static_cast<GxVertex*>(state.m_pTopology), m_pCurve, t, side, m_dTolerance,
                                         true, &use, &unsettled);
    answer->enters = status == kGxSuccess && use != nullptr;
  } else {
    uint32_t stop = 0;
    status = face->ClassifyCurveAtEdge(static_cast<GxEdge*>(state.m_pTopology), state.m_dEdgeParameter, m_pCurve,
                                       piece.m_oInterval, side, m_dTolerance, &stop, &unsettled);
    answer->enters = status == kGxSuccess && stop != 0;
  }
  // A missing element is bad data; any other failure only leaves the
  // answer of this end in doubt.
  if (status == kGxOutOfMemory) return status;
  // A failed call has already made enters false, so a doubtful yes can come only from the
  // unsettled flag.
  answer->error = status != kGxSuccess || unsettled != 0;
  return kGxSuccess;
}

// Tries the candidate faces in order and records the first one the piece enters. Success does not
// mean that such a face was found; the caller has to read m_oInside for that.
GxStatus GxCurveClass::ClassifyPieceInterior(uint32_t i, bool pointTest, bool wide, GxTopology* faces,
                                             GxFace* filter) {
  if (i >= m_uiCount || m_pCurve == nullptr || faces == nullptr) return kGxOutOfMemory;
  {
    const GxClassRecord& inside = m_pPieces[i].m_oInside;
    // Work is done on an undecided piece, or, with a filter, on one already recorded inside the
    // filter face, which is then decided again. Any other piece returns untouched.
    const bool open = inside.m_uiKind == kGxClassUnclassified &&
                      (filter == nullptr || inside.m_pTopology == nullptr || inside.m_pTopology == filter);
    const bool onFilter = filter != nullptr && inside.m_uiKind == kGxClassInside && inside.m_pTopology == filter;
    if (!open && !onFilter) return kGxSuccess;
  }
  GxTA<GxFace*> candidates;
  if (faces->IsKindOf(kGxClassCFace)) {
    static_cast<GxCFace*>(faces)->GetFaces(candidates);
  } else if (faces->IsKindOf(kGxClassFace)) {
    candidates.Add(static_cast<GxFace*>(faces));
  } else {
    return kGxBadArgument;
  }
  for (uint32_t f = 0; f < candidates.GetCount(); ++f) {
    GxFace* face = candidates[f];
    if (face == nullptr || face->FindAttribute(kExcludedFaceAttribute) != nullptr) continue;
    EndAnswerRecord start, end;
    if (GxStatus status = TestEndAgainstFace(face, i, 1, &start); status != kGxSuccess) return status;
    if (GxStatus status = TestEndAgainstFace(face, i, 2, &end); status != kGxSuccess) return status;
    bool inconclusive = false, enters = false;
    if (start.tested && end.tested) {
      // Ends that agree settle the face even if both are in doubt. If they differ, the end without
      // error wins: a start that enters without error against a doubtful end that does not gives
      // true. Differing ends with equal error flags settle nothing.
      if (start.enters == end.enters) {
        enters = start.enters;
      } else if (start.error != end.error) {
        enters = start.error ? end.enters : start.enters;
      } else {
        inconclusive = true;
      }
    } else if (start.tested || end.tested) {
      const EndAnswerRecord& one = start.tested ? start : end;
      // A single doubtful yes needs the point test to confirm it, while a single no stands even
      // with its error flag set.
      if (one.enters && one.error) {
        inconclusive = true;
      } else {
        enters = one.enters;
      }
    }
    // With the point test switched off nothing can break the tie, so the call fails here and later
    // candidates are not tried.
    if (inconclusive && !pointTest) return kGxBadArgument;
    const bool both = start.tested && end.tested, none = !start.tested && !end.tested;
    // Two ends that agree on no are final in both modes. With wide set, a no from one end is still
    // checked by a point; without it, a point is tried only if neither end was tested or the ends
    // were inconclusive.
    if (!enters && pointTest && (inconclusive || (wide && !both) || (!wide && none))) {
      const GxExtent1d& range = m_pPieces[i].m_oInterval;
      // A piece from 2 to 4 is probed at 2 + 0.4895 * 2 = 2.979. The clamp keeps rounding on very
      // short pieces from leaving the interval, and needs m_dMin not above m_dMax.
      const double t = std::clamp(range.m_dMin + 0.4895 * (range.m_dMax - range.m_dMin), range.m_dMin, range.m_dMax);
      // The parameter-plane image of a 3D curve decides where it has one.
      const bool image = m_pCurve->GetDimension() == 3 && m_pParameterCurve != nullptr &&
                         m_pParameterCurve->GetDimension() == 2;
      const bool inPlane = m_pCurve->GetDimension() == 2 || image;
      const GxCurve* probe = image ? m_pParameterCurve : m_pCurve;
      GxVector3d point;
      if (GxStatus status = probe->EvaluatePoint(t, &point); status != kGxSuccess) return status;
      // The old verdict is dropped before the test, so a piece that was inside the filter face and
      // now fails the test ends up unclassified.
      m_pPieces[i].m_oInside.m_uiKind = kGxClassUnclassified;
      GxClassRecord found;
      GxStatus status = kGxSuccess;
      if (inPlane) {
        status = face->ClassifyParameterPoint(point.x, point.y, 0, 1, &found, nullptr, nullptr);
      } else {
        status = face->ClassifyPoint(point, m_dTolerance, 0, &found);
      }
      // A point beside the face's box lies outside the face.
      if (status != kGxSuccess && status != kGxUVOffDomain) return status;
      // Only a strict inside result counts; a probe point found on an edge or at a vertex does not
      // claim the face.
      enters = status == kGxSuccess && found.m_uiKind == kGxClassInside;
    }
    if (enters) {
      GxClassInterval& piece = m_pPieces[i];
      piece.m_oInside.m_uiKind = kGxClassInside;
      piece.m_oInside.m_pTopology = face;
      // Ends that lie in a face's interior must name the same face as the piece, whereas ends at a
      // vertex or on an edge keep their own element.
      if (piece.m_oStart.m_uiKind == kGxClassInside) piece.m_oStart.m_pTopology = face;
      if (piece.m_oEnd.m_uiKind == kGxClassInside) piece.m_oEnd.m_pTopology = face;
      return kGxSuccess;
    }
  }
  return kGxSuccess;
}
