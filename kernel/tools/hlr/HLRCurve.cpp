/*
 * Turns projected model points into a polyline in the view and decides which of its stretches are
 * seen. BuildPoints comes first, since it makes the points, the box, the run bounds and the
 * interval list that the later steps read. A parameter counts segments: its whole part is the
 * segment, its fraction the place within it, so 2.5 is halfway along the third segment. ClipToView
 * marks what lies outside, HideByFace what one face covers, and ComputeHiddenIntervals settles
 * what is still undecided; AppendPieces then hands out the result. The curve is first cut where
 * visibility may change, and the middle of a stretch then speaks for all of it.
 */
#include "tools/hlr/HLRCurve.h"

#include <algorithm>
#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "base/ThreadScratch.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/boolean/MeetingBoxPairs.h"
#include "tools/hlr/HLRFace.h"
#include "tools/hlr/HLRGrid.h"
#include "tools/hlr/HLRMap.h"
#include "tools/hlr/HLRSegmentIntersection.h"

namespace QmKernelTools::HLR {

namespace {

constexpr const char16_t* kUnit = u"tools/hlr/hlr_curve";

// Traces the status and hands it back, so a caller can report and return in one statement. The
// line is a parameter because __LINE__ must be expanded at the place of failure.
int32_t Fail(int32_t status, int line) {
  QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, line, 0);
  return status;
}

// The comparisons are strict, so a point exactly on the border counts as inside.
bool OutsideRectangle(const QmgDomain& r, double x, double y) {
  return x < r.m_min.m_dX || x > r.m_max.m_dX || y < r.m_min.m_dY || y > r.m_max.m_dY;
}

// Sorted, each value once.
void SortUnique(std::vector<double>& parameters) {
  std::sort(parameters.begin(), parameters.end());
  // std::unique drops equal neighbours only, hence the sort before it. Values that differ by a
  // rounding error both stay.
  parameters.erase(std::unique(parameters.begin(), parameters.end()), parameters.end());
}

// The lists of the visibility stages keep their room from curve to curve
// on each thread (neither stage runs another curve's); found once a call.
struct VisibilityScratch {
  std::vector<HLRInterval> spans;
  std::vector<HLRFace*> faces;
};

}  // namespace

HLRCurve::~HLRCurve() = default;

// The value is an offset into the projected coordinates, not a point number: 12 stands for the
// floats 12, 13 and 14.
uint32_t HLRCurve::GetPointIndex(uint32_t i) const {
  if (i >= m_aPointIndices.size()) ThrowStrongAssertFailed();
  return m_aPointIndices[i];
}

int32_t HLRCurve::BuildPoints(const std::vector<float>& projected) {
  if (const int32_t status = FillIndices(); status != 0) return Fail(status, __LINE__);
  const uint32_t n = GetNumberOfPoints();
  if (n < 2) return Fail(-1, __LINE__);
  if ((m_ucFlags & kPointsBuilt) != 0) return 0;
  m_aPoints.resize(3 * size_t{n});
  m_sBox.SetEmpty();
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t k = GetPointIndex(i);
    // The sum is taken in 64 bits, so an offset near the top of the 32-bit range cannot wrap round
    // and pass the test.
    if (uint64_t{k} + 3 > projected.size()) ThrowStrongAssertFailed();
    for (int c = 0; c < 3; ++c) m_aPoints[3 * size_t{i} + c] = projected[k + c];
    m_sBox.Extend(QmgVector3d(m_aPoints[3 * size_t{i}], m_aPoints[3 * size_t{i} + 1], m_aPoints[3 * size_t{i} + 2]));
  }
  // One run for each kRunLength segments, rounded up: 18 points have 17 segments, so (17 + 7) / 8
  // = 3 runs. They cover the points 0 to 8, 8 to 16 and 16 to 17; the shared end point belongs to
  // both runs because the segment ending there needs it in its bounds.
  m_aRuns.assign((n - 1 + kRunLength - 1) / kRunLength, RunBox{});
  m_sRunsWhole.Reset();
  for (size_t r = 0; r < m_aRuns.size(); ++r) {
    RunBox& run = m_aRuns[r];
    run.Reset();
    const uint32_t last = std::min<uint32_t>(n - 1, static_cast<uint32_t>(r + 1) * kRunLength);
    for (uint32_t k = static_cast<uint32_t>(r) * kRunLength; k <= last; ++k)
      run.Add(m_aPoints[3 * size_t{k}], m_aPoints[3 * size_t{k} + 1]);
    m_sRunsWhole.Add(run.xLo, run.yLo);
    m_sRunsWhole.Add(run.xHi, run.yHi);
    // The corners of a run do not show that it held a point that is not a number, since the
    // comparisons in Add pass over such values, so the mark is carried over separately.
    m_sRunsWhole.walk = m_sRunsWhole.walk || run.walk;
  }
  if (!m_pIntervals) m_pIntervals = std::make_unique<HLRIntervalList>(static_cast<double>(n - 1));
  m_ucFlags |= kPointsBuilt;
  return 0;
}

void HLRCurve::EvaluateAt(double t, double out[3]) const {
  const uint32_t n = GetNumberOfBuiltPoints();
  if (n < 2) ThrowStrongAssertFailed();
  t = std::clamp(t, 0.0, static_cast<double>(n - 1));
  // The last parameter has no segment of its own and is read as the end of the one before. With 4
  // points, t = 3 gives i = 2 and f = 1, which is point 3; without the limit, point i + 1 would
  // lie past the array.
  const uint32_t i = std::min(static_cast<uint32_t>(t), n - 2);
  const double f = t - i;
  for (int c = 0; c < 3; ++c) out[c] = (1.0 - f) * m_aPoints[3 * size_t{i} + c] + f * m_aPoints[3 * size_t{i + 1} + c];
}

void HLRCurve::GetSubPolyline(double t0, double t1, std::vector<QmgVector3d>& points) const {
  points.clear();
  double p[3];
  EvaluateAt(t0, p);
  points.emplace_back(p[0], p[1], p[2]);
  // Starting one above the floor and stopping before t1 keeps a vertex at either end from
  // appearing twice: 1.25 to 3 gives the point at 1.25, vertex 2 and the point at 3. The vertices
  // are read without clamping, so t1 must not exceed the last parameter.
  for (double k = std::floor(t0) + 1.0; k < t1; k += 1.0) {
    const size_t at = 3 * static_cast<size_t>(k);
    points.emplace_back(m_aPoints[at], m_aPoints[at + 1], m_aPoints[at + 2]);
  }
  EvaluateAt(t1, p);
  points.emplace_back(p[0], p[1], p[2]);
}

int32_t HLRCurve::ClipToView(const HLRMap& map) {
  const QmgDomain& r = map.GetViewRectangle();
  // A rectangle whose maximum is below its minimum sets no limits: the intervals stay as they are.
  if (r.m_max.m_dX < r.m_min.m_dX || r.m_max.m_dY < r.m_min.m_dY) return 0;
  if (!m_pIntervals) return Fail(-1, __LINE__);
  const QmgBox& b = m_sBox;
  if (b.m_max.m_dX < r.m_min.m_dX || b.m_min.m_dX > r.m_max.m_dX || b.m_max.m_dY < r.m_min.m_dY ||
      b.m_min.m_dY > r.m_max.m_dY) {
    m_pIntervals->SetAll(kHLROutside);
    return 0;
  }
  if (b.m_min.m_dX >= r.m_min.m_dX && b.m_max.m_dX <= r.m_max.m_dX && b.m_min.m_dY >= r.m_min.m_dY &&
      b.m_max.m_dY <= r.m_max.m_dY)
    return 0;
  // The first corner is repeated at the end so that side + 1 is valid for the fourth side too.
  const double corners[5][2] = {{r.m_min.m_dX, r.m_min.m_dY},
                                {r.m_max.m_dX, r.m_min.m_dY},
                                {r.m_max.m_dX, r.m_max.m_dY},
                                {r.m_min.m_dX, r.m_max.m_dY},
                                {r.m_min.m_dX, r.m_min.m_dY}};
  std::vector<double> parameters;
  const uint32_t n = GetNumberOfBuiltPoints();
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const double* a = &m_aPoints[3 * size_t{i}];
    const double* c = &m_aPoints[3 * size_t{i + 1}];
    // The small margin keeps segments that just touch the border, whose contact could otherwise be
    // lost to rounding.
    if (std::max(a[0], c[0]) < r.m_min.m_dX - 1e-12 || std::min(a[0], c[0]) > r.m_max.m_dX + 1e-12 ||
        std::max(a[1], c[1]) < r.m_min.m_dY - 1e-12 || std::min(a[1], c[1]) > r.m_max.m_dY + 1e-12)
      continue;
    const double d[2] = {c[0] - a[0], c[1] - a[1]};
    // A segment seen along the depth axis shrinks to a point in the picture and has no direction
    // to intersect with. The limit is the square of 1e-12, as it is compared with a squared
    // length.
    if (d[0] * d[0] + d[1] * d[1] <= 1e-24) continue;
    for (int side = 0; side < 4; ++side) {
      const double e[2] = {corners[side + 1][0] - corners[side][0], corners[side + 1][1] - corners[side][1]};
      if (e[0] * e[0] + e[1] * e[1] <= 1e-24) continue;
      const HLRSegmentContact contact = IntersectSegments2d(a, d, corners[side], e);
      if (contact.m_eKind == HLRSegmentContact::kNone) continue;
      // The fraction along the segment becomes a curve parameter. If segment 0 runs from x = -5 to
      // 15 across a view from 0 to 10, the contacts at 0.25 and 0.75 leave three stretches, the
      // middle one inside. A segment lying along a side gives both ends of the overlap.
      parameters.push_back(i + contact.m_dS);
      if (contact.m_eKind == HLRSegmentContact::kOverlap) parameters.push_back(i + contact.m_dS1);
    }
  }
  SortUnique(parameters);
  m_pIntervals->SplitAtAll(parameters);
  // After the split a stretch no longer crosses the border, so its middle decides for the whole.
  // Stretches inside keep the state they had.
  for (HLRInterval& interval : m_pIntervals->m_aIntervals) {
    double mid[3];
    EvaluateAt(0.5 * (interval.m_dStart + interval.m_dEnd), mid);
    if (OutsideRectangle(r, mid[0], mid[1])) interval.m_uiState = kHLROutside;
  }
  return 0;
}

int32_t HLRCurve::ClassifyPoint(const std::vector<HLRFace*>& faces, const double p[3], bool& hidden) const {
  hidden = false;
  // The face that hid the last point asked about on this thread is asked
  // first when it is among these: neighbouring stretches are mostly hidden
  // by the same face.
  thread_local const HLRFace* lastHiding = nullptr;
  // The remembered pointer may outlive its face, so it is only compared until it has been found in
  // the list, and followed after that.
  const bool lastAmong = lastHiding != nullptr && std::find(faces.begin(), faces.end(), lastHiding) != faces.end();
  if (lastAmong && !SkipsFace(lastHiding) && lastHiding->IsPointHidden(p)) {
    hidden = true;
    return 0;
  }
  for (const HLRFace* face : faces) {
    if (face == nullptr || (lastAmong && face == lastHiding) || SkipsFace(face)) continue;
    if (face->IsPointHidden(p)) {
      hidden = true;
      lastHiding = face;
      break;
    }
  }
  return 0;
}

int32_t HLRCurve::HideByFace(std::vector<double>& parameters, const HLRFace* face) {
  if (!m_pIntervals) return Fail(-1, __LINE__);
  const double last = m_pIntervals->m_aIntervals.back().m_dEnd;
  // Cuts beyond the ends of the curve are drawn back to them; the duplicates this makes go in the
  // next step.
  for (double& t : parameters) t = std::clamp(t, 0.0, last);
  SortUnique(parameters);
  if (face == nullptr) {
    m_pIntervals->SplitAtAll(parameters);
    return 0;
  }
  // This asks IsOnFace and not SkipsFace: even an edge that may be hidden by its own face in
  // ClassifyPoint is left alone here.
  if (IsOnFace(face)) return 0;
  std::vector<HLRInterval>& spans = ThreadScratch<VisibilityScratch>().spans;
  m_pIntervals->UncoveredSpans(parameters, spans);
  // Each span is judged by its probe point, which a derived class may move off the curve. For a
  // span from 1.0 to 2.5 the parameter asked is 1.75. Spans found not hidden stay as they were,
  // since another face may still hide them.
  for (const HLRInterval& span : spans) {
    double mid[3];
    GetProbePoint(0.5 * (span.m_dStart + span.m_dEnd), mid);
    if (face->IsPointHidden(mid)) m_pIntervals->Apply(span.m_dStart, span.m_dEnd, kHLRHidden);
  }
  return 0;
}

void HLRCurve::SplitAtOwnCrossings() {
  const uint32_t n = GetNumberOfBuiltPoints();
  const size_t runs = m_aRuns.size();
  // Two segments that are not neighbours need at least four points. The second test makes sure
  // that the runs match the points: (n - 2) / kRunLength + 1 is the count BuildPoints makes, for
  // 18 points 16 / 8 + 1 = 3. The interval list must exist as well.
  if (n < 4 || runs != (n - 2) / kRunLength + 1) return;
  std::vector<double> parameters;
  // The crossings of the segments of run r with those of run q >= r (two
  // segments apart at least: neighbours only meet at their common point).
  auto crossRuns = [&](size_t r, size_t q) {
    const RunBox& a = m_aRuns[r];
    const RunBox& b = m_aRuns[q];
    if (b.Off(a.xLo, a.xHi, a.yLo, a.yHi) || a.Off(b.xLo, b.xHi, b.yLo, b.yHi)) return;
    const uint32_t i0 = static_cast<uint32_t>(r) * kRunLength, i1 = std::min<uint32_t>(i0 + kRunLength, n - 1);
    const uint32_t j0 = static_cast<uint32_t>(q) * kRunLength, j1 = std::min<uint32_t>(j0 + kRunLength, n - 1);
    // Starting j at i + 2 also serves a run paired with itself or with the next one: for i = 7 the
    // first partner is segment 9, so segment 8, which shares a point with 7, is left out.
    for (uint32_t i = i0; i < i1; ++i)
      for (uint32_t j = std::max(j0, i + 2); j < j1; ++j) {
        const double* p0 = &m_aPoints[3 * size_t{i}];
        const double* p1 = p0 + 3;
        const double* q0 = &m_aPoints[3 * size_t{j}];
        const double* q1 = q0 + 3;
        if (std::fmax(p0[0], p1[0]) < std::fmin(q0[0], q1[0]) || std::fmax(q0[0], q1[0]) < std::fmin(p0[0], p1[0]) ||
            std::fmax(p0[1], p1[1]) < std::fmin(q0[1], q1[1]) || std::fmax(q0[1], q1[1]) < std::fmin(p0[1], p1[1]))
          continue;
        const double d[2] = {p1[0] - p0[0], p1[1] - p0[1]}, e[2] = {q1[0] - q0[0], q1[1] - q0[1]};
        const HLRSegmentContact contact = IntersectSegments2d(p0, d, q0, e);
        if (contact.m_eKind != HLRSegmentContact::kCrossing) continue;
        // The curve passes a crossing twice, so it is cut in both places: segments 2 and 9 that
        // cross at their middles give 2.5 and 9.5.
        parameters.push_back(i + contact.m_dS);
        parameters.push_back(j + contact.m_dT);
      }
  };
  // The direct walk stays cheap for short curves: 31 runs make at most 31 * 32 / 2 = 496 pairs,
  // most of which the box test can end early.
  if (runs < kRunsWalkedInPairs) {
    for (size_t r = 0; r < runs; ++r)
      for (size_t q = r; q < runs; ++q) crossRuns(r, q);
  } else {
    // Only the pairs of runs whose boxes meet, found through a grid: a
    // long curve that winds over itself (a helix seen along its axis)
    // costs its length and the pairs that meet, not the square of its
    // length. A run with a point that is not a number meets every run.
    std::vector<QmgBox> boxes(runs);
    for (size_t r = 0; r < runs; ++r) {
      const RunBox& run = m_aRuns[r];
      if (run.walk) {
        boxes[r].m_min = QmgVector3d(-HUGE_VAL, -HUGE_VAL, 0.0);
        boxes[r].m_max = QmgVector3d(HUGE_VAL, HUGE_VAL, 0.0);
      } else {
        boxes[r].m_min = QmgVector3d(run.xLo, run.yLo, 0.0);
        boxes[r].m_max = QmgVector3d(run.xHi, run.yHi, 0.0);
      }
    }
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    Boolean::Tessellated::CollectMeetingBoxPairsWithin(boxes, pairs);
    for (size_t r = 0; r < runs; ++r) crossRuns(r, r);
    // crossRuns needs the lower run first; with q below r its inner loop has no segment to visit.
    // The order of the pairs does not matter, as the parameters are sorted below.
    for (const auto& [r, q] : pairs) crossRuns(r, q);
  }
  if (parameters.empty()) return;
  SortUnique(parameters);
  m_pIntervals->SplitAtAll(parameters);
}

int32_t HLRCurve::ComputeHiddenIntervals(const HLRGrid* grid) {
  if (!m_pIntervals) return Fail(-1, __LINE__);
  if (m_pIntervals->m_bSettled) return 0;
  m_bDone = true;
  // Splitting changes the interval list, so it has to be finished before the loop below holds
  // references into that list.
  if (m_pIntervals->HasUndecided()) SplitAtOwnCrossings();
  std::vector<HLRFace*>& faces = ThreadScratch<VisibilityScratch>().faces;
  for (HLRInterval& interval : m_pIntervals->m_aIntervals) {
    if (interval.m_uiState != kHLRUndecided) continue;
    double mid[3];
    GetProbePoint(0.5 * (interval.m_dStart + interval.m_dEnd), mid);
    // Starting from missed makes the stretch visible when there is no grid to ask.
    bool missed = true;
    faces.clear();
    if (grid != nullptr) {
      // Larger z is nearer the viewer, so the ray climbs from the probe point towards the eye and
      // meets what could cover it.
      const double up[3] = {0.0, 0.0, 1.0};
      if (const int32_t status = grid->FindFacesAlongRay(mid, up, missed, faces); status != 0)
        return Fail(status, __LINE__);
    }
    if (missed) {
      interval.m_uiState = kHLRVisible;
      continue;
    }
    bool hidden = false;
    ClassifyPoint(faces, mid, hidden);
    interval.m_uiState = hidden ? kHLRHidden : kHLRVisible;
  }
  // Merging waits until the loop is over, because it changes the list the loop walks.
  m_pIntervals->Merge();
  return 0;
}

// A plain curve belongs to no face and no wire; HLREdge replaces this with its own numbers.
void HLRCurve::FillPieceTemplate(HLRCurvePiece& piece) const {
  piece.m_iTag = GetTag();
  piece.m_uFace1Number = piece.m_uFace2Number = piece.m_uWireId = kHLRNone;
  piece.m_bSilhouette = piece.m_bOfFlaggedFace = 0;
}

int32_t HLRCurve::AppendPieces(std::vector<HLRCurvePiece>& pieces, bool includeHidden) const {
  if (GetNumberOfBuiltPoints() < 2 || !m_pIntervals) return Fail(-1, __LINE__);
  HLRCurvePiece model;
  // The values shared by all pieces are filled in once and copied for each stretch.
  FillPieceTemplate(model);
  std::vector<QmgVector3d> points;
  for (const HLRInterval& interval : m_pIntervals->m_aIntervals) {
    if (interval.m_uiState == kHLRUndecided || interval.m_uiState == kHLROutside) continue;
    if (interval.m_uiState == kHLRHidden && !includeHidden) continue;
    GetSubPolyline(interval.m_dStart, interval.m_dEnd, points);
    for (QmgVector3d& p : points) p.m_dZ = 0.0;
    QmgCountedPtr<QmgCurve> curve;
    // A stretch for which no curve can be made is left out, and the others are still delivered
    // with status 0.
    if (QmKGeomCreatePolylineCurve(points.data(), static_cast<uint32_t>(points.size()), 2, &curve) != 0 ||
        curve.Get() == nullptr)
      continue;
    HLRCurvePiece piece = model;
    piece.m_pCurve = curve;
    piece.m_uState = interval.m_uiState;
    pieces.push_back(piece);
  }
  return 0;
}

}  // namespace QmKernelTools::HLR
