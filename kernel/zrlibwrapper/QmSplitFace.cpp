/*
 * Tries to split one face up to three times, each attempt running the seam split, then the loop
 * split, then the collection of the pieces. The steps hand their results on through the shared
 * context, which is reset before each retry. A failed split moves on to the next attempt, while a
 * stopped loop split or a failed collection ends the call at once. The options, the face's marker
 * and its UV curves decide which splits run, and a face may pass through with neither.
 */
#include "zrlibwrapper/QmSplitFace.h"

#include <limits>

#include "core/QmAdditionalDataLookup.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmFaceSplitUnit.h"
#include "topology/tools/QmPreciseTolerance.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmUVCurvesInsideDomain.h"
#include "zrlibwrapper/QmFaceSplitContext.h"
#include "zrlibwrapper/QmSplitFaceAtSeams.h"

namespace {

constexpr int kAttempts = 3;
constexpr double kLengthPrecision = 5e-9;
constexpr uint32_t kToleranceSamples = 20;

uint32_t Fail(uint32_t status, int32_t line) { return QmToolTrace(status, kQmFaceSplitUnit, line); }

// Puts the context tolerance back as it was on entry once it was lowered,
// however the split of the face ends.
class RestoreTopoContextTolerance {
 public:
  explicit RestoreTopoContextTolerance(QmTopoContext& context)
      : m_rContext(context), m_dTolerance(context.GetTolerance()) {}
  ~RestoreTopoContextTolerance() {
    // Without a call to Lower the destructor leaves the context alone.
    if (m_bArmed) SetTolerance(m_dTolerance);
  }
  RestoreTopoContextTolerance(const RestoreTopoContextTolerance&) = delete;
  RestoreTopoContextTolerance& operator=(const RestoreTopoContextTolerance&) = delete;

  void Lower(double tolerance) {
    m_bArmed = true;
    SetTolerance(tolerance);
  }

 private:
  void SetTolerance(double tolerance) {
    // SetTolerances takes the four values together, so the other three are read back and passed on
    // as they are.
    const double values[4] = {m_rContext.GetGranularity(), tolerance, m_rContext.GetSmallestFaceThickness(),
                              m_rContext.GetScale()};
    m_rContext.SetTolerances(values);
  }

  QmTopoContext& m_rContext;
  double m_dTolerance;
  bool m_bArmed = false;
};

// The length of the shortest 3D curve of the face's edges over the edge's
// interval (lengths that cannot be had are skipped; the largest double
// when there is none).
double ShortestEdgeLength(const QmFace& face) {
  // Starting at the largest double means that a face without a measurable edge never triggers the
  // lowering in SplitFace.
  double shortest = std::numeric_limits<double>::max();
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmEdge* edge = coEdges[i]->GetEdge();
    if (edge == nullptr || edge->GetCurve() == nullptr) continue;
    const QmgInterval interval = edge->GetInterval();
    double length = 0.0;
    if (edge->GetCurve()->ComputeLength(&interval, kLengthPrecision, &length) != 0) continue;
    if (length < shortest) shortest = length;
  }
  return shortest;
}

bool IsMarked(const QmFace& face, const QmKernelTools::SplitFacesOptions& options) {
  return options.m_bSplitMarkedFaces && FindAdditionalDataByKind(&face, kQmSplitFaceMarkerKind) != nullptr;
}

// Whether the face is offered to the seam split.
bool OffersSeamSplit(const QmFace& face, const QmKernelTools::SplitFacesOptions& options, bool complete,
                     bool marked) {
  // The choice takes two steps. Ignoring closure or forcing offers the face outright; otherwise a
  // complete face needs the marker, and an incomplete one needs a periodic surface or the marker.
  // A complete face that is not forced must then also pass the UV curve options.
  bool offered;
  if (options.m_bIgnoreSurfaceClosure || options.m_bForce)
    offered = true;
  else if (complete)
    offered = marked;
  else
    offered = face.GetSurface()->IsPeriodic(true) || face.GetSurface()->IsPeriodic(false) || marked;
  if (!offered || !complete || options.m_bForce) return offered;
  bool allowed;
  if (options.m_bSkipFacesWithUVCurves)
    allowed = false;
  else if (options.m_bCheckUVCurvesInDomain)
    allowed = QmKernelTools::AreUVCurvesInsideDomain(face);
  else
    allowed = true;
  // The marker outweighs a refusal by the UV curve options.
  return allowed || marked;
}

}  // namespace

namespace QmKernelTools {

uint32_t SplitFace(QmFaceSplitContext& context, const SplitFacesOptions& options, QmFace& face,
                   uint8_t orientation, QmCountedPtrArray<QmFace>& pieces, QmTArray<uint8_t>& orientations) {
  pieces.Clear();
  orientations.SetSize(0);
  if (face.GetSurface() == nullptr) return Fail(kQmToolFaceSplitFailed, __LINE__);
  // This stays false when none of the three options is set, even if the face has all its UV
  // curves; the face then counts as incomplete in the choices below.
  const bool complete = (options.m_bSkipFacesWithUVCurves || options.m_bCheckUVCurvesInDomain ||
                         options.m_bSplitLoops) &&
                        face.HasAllUVCurves(options.m_bSkipVertexLoops);
  bool attempted = false;
  QmBrepData& body = context.GetBody();
  // The guard lives until SplitFace returns, so the splits and the collection of the last attempt
  // all run before the tolerance is put back.
  RestoreTopoContextTolerance guard(context.GetTopoContext());

  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const bool last = attempt == kAttempts - 1;
    if (last) {
      const double shortest = ShortestEdgeLength(face);
      // With a body tolerance of 0.01 and a shortest edge of 0.04, 0.05 exceeds 0.04 and the
      // context tolerance drops to 0.004. An edge of 0.06 leaves it as it is.
      if (5.0 * body.GetTolerance() > shortest) guard.Lower(shortest / 10.0);
    }
    if (attempt > 0) {
      ComputePreciseToleranceOfFace(&face, body.GetTolerance(), false, kToleranceSamples);
      context.Reset();
    }
    const bool marked = IsMarked(face, options);
    if (OffersSeamSplit(face, options, complete, marked)) {
      // The flag outlives the attempt, so a seam split offered once keeps the loop split open to a
      // complete face in later attempts.
      attempted = true;
      if (SplitFaceAtSeams(context, face, orientation, options.m_bForce || marked) != 0) {
        if (!last) continue;
        return Fail(kQmToolFaceSplitFailed, __LINE__);
      }
    }
    // A complete face that was not offered the seam split skips the loop split as well and goes
    // straight to the collection.
    if (options.m_bSplitLoops && (!complete || attempted)) {
      const uint32_t status = SplitFaceLoops(context, face, orientation);
      // A stop is tested before the general failure, since otherwise it would be retried like one.
      if (status == kQmToolStopped) return Fail(status, __LINE__);
      if (status != 0) {
        if (!last) continue;
        return Fail(kQmToolLoopSplitFailed, __LINE__);
      }
    }
    if (context.CollectResultFaces(pieces, orientations) != 0) return Fail(kQmToolFaceSplitFailed, __LINE__);
    return 0;
  }
  return 0;
}

}  // namespace QmKernelTools
