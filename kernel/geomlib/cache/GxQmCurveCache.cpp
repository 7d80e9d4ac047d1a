/*
 * Cuts an adapter curve into pieces that meet the limits held by the base class and stores each as
 * a sub-trim curve inside a base-class record. Build measures the whole range first, then halves
 * rejected ranges on a stack, and ends with BuildTree once the pieces are stored. The pieces are
 * ranges of the one curve, so it is not copied for them; GetRestrictedCurve is what makes a
 * trimmed copy, which the cache owns.
 */
#include "geomlib/cache/GxQmCurveCache.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "geomlib/adapters/GxQmCurve.h"
#include "geomlib/adapters/GxQmSubTrimCurve.h"

namespace {

constexpr uint32_t kInsidePiece = 7;
// The continuity code of an adapter curve's ends.
constexpr uint32_t kEndCode = 1;

}  // namespace

// The last argument is the size of a sub-trim curve, which StorePiece constructs in the room that
// comes with each record.
GxQmCurveCache::GxQmCurveCache(GxCurve* curve, const GxExtent1d& interval, uint32_t volumeSwitch,
                               double chordTolerance, double angleLimit, double boxLimit, uint32_t minimumPieces,
                               uint32_t mergeSwitch, double chordLengthLimit, double minimumRelativeSize)
    : GxCurveCache(curve, interval, volumeSwitch, chordTolerance, angleLimit, boxLimit, minimumPieces, mergeSwitch,
                   chordLengthLimit, minimumRelativeSize, sizeof(GxQmSubTrimCurve)) {}

GxQmCurveCache::~GxQmCurveCache() { delete m_pRestricted; }

GxStatus GxQmCurveCache::GetControlPolygon(uint32_t, uint32_t, GxTA<GxVector3d>&) const { return kGxBadArgument; }

// The copy is made on the first call and kept; the caller must not delete it. A failure is not
// remembered, so the next call tries again. Trimming works on the copy and leaves the cached curve
// as it is.
GxCurve* GxQmCurveCache::GetRestrictedCurve() {
  if (m_pRestricted != nullptr) return m_pRestricted;
  GxCurve* curve = GetCurve();
  if (curve == nullptr || !curve->IsKindOf(kGxClassQmCurve)) return nullptr;
  GxCurve* copy = nullptr;
  if (curve->Copy(GetContext(), &copy) != kGxSuccess || copy == nullptr) return nullptr;
  if (static_cast<GxQmCurve*>(copy)->TrimToInterval(GetInterval()) != kGxSuccess) {
    delete copy;
    return nullptr;
  }
  m_pRestricted = copy;
  return m_pRestricted;
}

// chordTolerance2 is the squared tolerance. After an early return for a long chord, the measures
// other than chordLength hold their defaults.
GxStatus GxQmCurveCache::EvaluatePieceCriteria(const GxCurve& piece, double chordTolerance2, double angleLimit,
                                               double boxLimit, double chordLengthLimit, Measures* measures) {
  *measures = Measures{};
  GxExtent1d range;
  piece.GetNaturalInterval(&range);
  const double t0 = range.m_dMin, t1 = range.m_dMax;
  if (!(t0 <= t1)) return kGxBadArgument;
  const double h = (t1 - t0) / 10.0;
  GxVector3d p0, p1;
  GxStatus status = kGxSuccess;
  if ((status = piece.EvaluatePoint(t0, &p0)) != kGxSuccess || (status = piece.EvaluatePoint(t1, &p1)) != kGxSuccess)
    return status;
  GxVector3d d = p1 - p0;
  if (chordLengthLimit > 1e-12) {
    measures->chordLength = d.Length();
    if (measures->chordLength > chordLengthLimit) return kGxSuccess;
  }
  if (d.SquaredLength() < 1e-24) {
    // A closed piece: the chord to a point past its middle.
    bool found = false;
    // The samples run from the middle to three quarters of the range: for [0, 10] they are 5, 5.5
    // and so on up to 7.5. The later ones help where the curve passes through its start again at
    // the middle. A failed evaluation counts as a zero chord.
    for (uint32_t k = 0; k < 6 && !found; ++k) {
      const double t = std::clamp(t0 + (0.5 + 0.05 * k) * (t1 - t0), t0, t1);
      if (std::fabs(t - t0) < (t1 - t0) / 10000.0) {
        measures->degenerate = true;
        return kGxSuccess;
      }
      GxVector3d p;
      d = piece.EvaluatePoint(t, &p) == kGxSuccess ? p - p0 : GxVector3d{0, 0, 0};
      found = d.SquaredLength() >= 1e-24;
    }
    if (!found) return kGxBadArgument;
  }
  // P0 and the nine points after it; the end point enters only the chord.
  GxVector3d points[10];
  points[0] = p0;
  for (uint32_t i = 1; i <= 9; ++i)
    if ((status = piece.EvaluatePoint(t0 + i * h, &points[i])) != kGxSuccess) return status;
  MeasurePointWalk(points, 10, d, chordTolerance2, angleLimit, boxLimit, measures);
  return kGxSuccess;
}

GxStatus GxQmCurveCache::StorePiece(const GxQmSubTrimCurve& piece, const Measures& measures, uint32_t startCode,
                                    uint32_t endCode) {
  void* room = nullptr;
  GxCurvePiece* record = NewPieceRecord(measures, startCode, endCode, &room);
  if (record == nullptr) return kGxOutOfMemory;
  // The sub-trim curve owns nothing: its copy in the record stays valid
  // after the piece it was made from is gone, and needs no destruction.
  const auto* stored = ::new (room) GxQmSubTrimCurve(piece);
  if (GetVolumeSwitch() == 0) return kGxSuccess;
  GxExtent1d range;
  stored->GetNaturalInterval(&range);
  return stored->ComputeBoundingVolume(range, nullptr, &record->m_oVolume);
}

GxStatus GxQmCurveCache::Build() {
  if (std::fabs(GetChordTolerance()) < 1e-12 && std::fabs(GetAngleLimit()) < 1e-12) return kGxDegenerate;
  GxCurve* curve = GetCurve();
  if (curve == nullptr || !curve->IsKindOf(kGxClassQmCurve)) return kGxBadArgument;
  const double t0 = GetInterval().m_dMin, t1 = GetInterval().m_dMax;
  if (!(t0 < t1) || !std::isfinite(t0) || !std::isfinite(t1)) return kGxBadArgument;
  const uint32_t n = GetMinimumPieces();
  // A minimum of 4 pieces over [0, 8] sets the maximum length to 2; a minimum of 0 counts as 1.
  SetMaximumLength((t1 - t0) / (n > 1 ? n : 1));
  const bool volumes = GetVolumeSwitch() != 0;
  Continuity().SetSize(0);
  if (volumes) {
    Continuity().Add(static_cast<GxContinuityType>(kEndCode));
    Continuity().Add(static_cast<GxContinuityType>(kEndCode));
  }
  GxExtent1d natural;
  curve->GetNaturalInterval(&natural);
  double a = natural.m_dMin, b = natural.m_dMax;
  // This scales with the size of the parameters: for [0, 1] it is 2e-12. An overshoot within it
  // leaves the natural ends untouched.
  const double tolerance = (std::fabs(a) + std::fabs(b) + 1.0) * 1e-12;
  if (!(a <= b)) return kGxBadArgument;
  if (a < t0 - tolerance || b > t1 + tolerance) {
    if (a > t1 || t0 > b) return kGxBadArgument;
    a = std::max(a, t0);
    b = std::min(b, t1);
  }
  const double squaredTolerance = GetChordTolerance() * GetChordTolerance();
  const auto measure = [&](const GxCurve& piece, Measures* measures) {
    return EvaluatePieceCriteria(piece, squaredTolerance, GetAngleLimit(), GetBoxLimit(), GetChordLengthLimit(),
                                 measures);
  };
  Measures measures;
  const GxQmSubTrimCurve whole(*curve, GxExtent1d{a, b});
  GxStatus status = measure(whole, &measures);
  if (status != kGxSuccess) return status;
  if (Accepts(measures, b - a)) {
    if ((status = StorePiece(whole, measures, kInsidePiece, kInsidePiece)) != kGxSuccess) return status;
    return BuildTree();
  }
  // The halves still to look at, the left one on top: intervals of the
  // curve, each measured through a sub-trim curve over it.
  GxTA<GxExtent1d> stack;
  const double m = 0.5 * (a + b);
  // The right half goes in first so that the left one comes out first. Pieces are thus stored in
  // rising parameter order, which the choice of end codes below relies on.
  stack.Add(GxExtent1d{m, b});
  stack.Add(GxExtent1d{a, m});
  bool first = true;
  while (stack.GetCount() != 0) {
    const GxExtent1d range = stack[stack.GetCount() - 1];
    stack.SetSize(stack.GetCount() - 1);
    const GxQmSubTrimCurve piece(*curve, range);
    if ((status = measure(piece, &measures)) != kGxSuccess) return status;
    // A range too narrow to measure is dropped without a record, and first stays as it was for the
    // next piece.
    if (measures.degenerate) continue;
    const double length = range.m_dMax - range.m_dMin;
    // The length floor ends the halving where the limits cannot be met: a rejected piece shorter
    // than 1e-6 is stored all the same.
    if (!Accepts(measures, length) && length >= 1e-6) {
      const double middle = 0.5 * (range.m_dMin + range.m_dMax);
      stack.Add(GxExtent1d{middle, range.m_dMax});
      stack.Add(GxExtent1d{range.m_dMin, middle});
      continue;
    }
    const uint32_t startCode = volumes && first ? kEndCode : kInsidePiece;
    // An empty stack means that no range is left to the right, so this piece is the last.
    const uint32_t endCode = volumes && stack.GetCount() == 0 ? kEndCode : kInsidePiece;
    if ((status = StorePiece(piece, measures, startCode, endCode)) != kGxSuccess) return status;
    first = false;
  }
  return BuildTree();
}
