/*
 * Builds a capped tube round a curve directly as stored tessellation data. CreateTessellatedPipe
 * places a circle at each curve sample, walks the circles in order so that their starts line up,
 * then evaluates one common list of ring parameters on each of them. The strips and fans that
 * follow address those points purely by position, so the rings have to be written first, in
 * section order and with equal point counts. A failing step traces its status and returns before
 * the output is assigned.
 */
#include "tools/polybrepconstructor/QmTessellatedPipe.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTransformation.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/tessellationi/QmCurveTessellation.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"

namespace QmKernelTools {

namespace {

constexpr const char16_t* kUnit = u"polybrepconstructor/pipe";
constexpr double kEvaluation = 5e-9;
constexpr uint16_t kNoStyle = 65535;
constexpr uint16_t kStripKind = 0x80;
constexpr uint16_t kFanKind = 0x40;
constexpr uint32_t kFanMarker = 0x40000000u;

// Hands the status back after tracing it, so a failing step can trace and return in one statement.
uint32_t Trace(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kUnit, line, 0);
  return status;
}

bool Finite(const QmgVector3d& v) { return std::isfinite(v.m_dX) && std::isfinite(v.m_dY) && std::isfinite(v.m_dZ); }

void AppendPoint(QmTArray<float>& to, const QmgVector3d& p) {
  to.Append(static_cast<float>(p.m_dX));
  to.Append(static_cast<float>(p.m_dY));
  to.Append(static_cast<float>(p.m_dZ));
}

double Squared(const QmgVector3d& v) { return v.m_dX * v.m_dX + v.m_dY * v.m_dY + v.m_dZ * v.m_dZ; }

// The centre is kept beside its circle because lining up works on the vector from centre to start
// point.
struct Section {
  QmgCountedPtr<QmgCurve> circle;
  QmgVector3d centre;
};

}  // namespace

uint32_t CreateTessellatedPipe(const QmgCurve& curve, const double* radius, const double* chord, const double* angle,
                               uint16_t stateFlags, QmCstPtr<QmPolyBrepModel>& out) {
  // The negated comparison also turns away a NaN radius, which a test for radius <= 0 would let
  // through.
  if (radius == nullptr || chord == nullptr || angle == nullptr || !(*radius > 0) || !std::isfinite(*radius) ||
      !std::isfinite(*chord) || !std::isfinite(*angle))
    return Trace(20, __LINE__);
  const QmgInterval interval = curve.GetInterval();

  // Samples of the curve; only their parameters are used.
  QmOwnedEdgeTessPoints samples;
  if (const uint32_t s = TessellateCurveWithTolerances(&curve, nullptr, *chord, *angle, samples); s != 0)
    return Trace(s, __LINE__);
  std::vector<double> t;
  for (uint32_t i = 0; i < samples.m_uiCount; ++i) t.push_back(samples[i].m_dParameter);
  if (t.size() < 2) return Trace(20, __LINE__);

  // A circle at every sample, perpendicular to the curve; a midpoint is
  // inserted (at most four in a row) where the chord from the previous
  // sample turns from the previous axis by more than 12.5 degrees.
  std::vector<Section> sections;
  QmgVector3d previousPoint, previousSecond, previousAxis;
  int refinements = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    QmgVector3d d[2];
    if (const uint32_t s = curve.Evaluate(t[i], kEvaluation, 1, d); s != 0) return Trace(s, __LINE__);
    const QmgVector3d& p = d[0];
    QmgVector3d tangent = d[1];
    if (!Finite(p) || !Finite(tangent)) return Trace(20, __LINE__);
    const double speed = std::sqrt(Squared(tangent));
    if (!(speed > 0)) return Trace(20, __LINE__);
    tangent = QmgVector3d(tangent.m_dX / speed, tangent.m_dY / speed, tangent.m_dZ / speed);
    QmgVector3d first, second;
    if (i == 0) {
      QmgTransformation frame;
      if (const uint32_t s = frame.InitFromDirection(p, tangent); s != 0) return Trace(s, __LINE__);
      first = frame.GetPlacement().m_xAxis;
      second = frame.GetPlacement().m_yAxis;
      tangent = frame.GetPlacement().m_zAxis;
    } else {
      const QmgVector3d c(p.m_dX - previousPoint.m_dX, p.m_dY - previousPoint.m_dY, p.m_dZ - previousPoint.m_dZ);
      const double cc = Squared(c), aa = Squared(previousAxis);
      // Chords up to ten times the chord tolerance are not split, and near-zero vectors are
      // skipped because the quotient below divides by their lengths.
      if (std::sqrt(cc) > 10.0 * *chord && cc >= 1e-24 && aa >= 1e-24 && refinements < 4) {
        // The clamp keeps rounding from handing acos a value just outside -1 to 1, which would
        // give NaN.
        const double cosine = std::clamp(
            (c.m_dX * previousAxis.m_dX + c.m_dY * previousAxis.m_dY + c.m_dZ * previousAxis.m_dZ) / std::sqrt(cc * aa),
            -1.0, 1.0);
        // On a circular arc the chord leaves the end tangent by half the turn between the two
        // ends, so the doubled angle estimates the whole turn. The limit is 25 degrees in radians:
        // a chord 15 degrees off the axis counts as 30 and is split, one 10 degrees off counts as
        // 20 and is kept.
        if (2.0 * std::acos(cosine) > 0.4363323129985824) {
          // The midpoint takes slot i and the old sample moves up; stepping i back makes the
          // loop's increment return to that slot. With t = {0, 8} and i = 1 the list becomes {0,
          // 4, 8}: 4 is tried next and, once accepted, 8 is measured from it. Here i is at least
          // 1, so the decrement cannot wrap.
          t.insert(t.begin() + static_cast<std::ptrdiff_t>(i), (t[i] + t[i - 1]) / 2);
          ++refinements;
          --i;
          continue;
        }
      }
      // The previous second axis seeds the new first one, so along a straight curve the frame
      // turns a quarter at each section: axes x, y are followed by y, -x. The lining-up pass below
      // has to undo this, or the side would be twisted.
      first = previousSecond;
      if (const uint32_t s = QmKGeomMakeOrthogonal(&first, tangent); s != 0) return Trace(s, __LINE__);
      second = QmgVector3d(tangent.m_dY * first.m_dZ - tangent.m_dZ * first.m_dY,
                           tangent.m_dZ * first.m_dX - tangent.m_dX * first.m_dZ,
                           tangent.m_dX * first.m_dY - tangent.m_dY * first.m_dX);
    }
    // An accepted section gives back one refinement rather than clearing the count. After four
    // insertions in a row, one accepted sample allows just one further insertion.
    refinements = std::max(0, refinements - 1);
    QmgTransformation placement;
    if (const uint32_t s = placement.Init(p, first, second, false); s != 0) return Trace(s, __LINE__);
    Section section;
    if (const uint32_t s = QmKGeomCreateCircleCurve(placement.GetPlacement(), *radius, &section.circle, 0.0, 360.0, 3);
        s != 0 || !section.circle)
      return Trace(s != 0 ? s : 0xFFFFFFFFu, __LINE__);
    section.centre = p;
    sections.push_back(std::move(section));
    previousPoint = p;
    previousSecond = second;
    previousAxis = tangent;
  }

  // The circles lined up: each starts where the previous start, carried
  // along, lands on it.
  QmgVector3d start;
  if (const uint32_t s = sections[0].circle->EvaluatePoint(0.0, &start, kEvaluation); s != 0) return Trace(s, __LINE__);
  QmgVector3d v(start.m_dX - sections[0].centre.m_dX, start.m_dY - sections[0].centre.m_dY,
                start.m_dZ - sections[0].centre.m_dZ);
  for (size_t i = 1; i < sections.size(); ++i) {
    QmgCurve& circle = *sections[i].circle;
    const QmgVector3d& c = sections[i].centre;
    // The previous circle's start, moved along with its centre; it need not lie on this circle,
    // hence the projection.
    const QmgVector3d target(c.m_dX + v.m_dX, c.m_dY + v.m_dY, c.m_dZ + v.m_dZ);
    QmgArray<QmgCurvePointResult> feet;
    const QmgInterval own = circle.GetInterval();
    if (const uint32_t s = circle.ProjectPoint(&own, target, true, nullptr, nullptr, 0, &feet); s != 0)
      return Trace(s, __LINE__);
    if (feet.Count() == 0) return Trace(0xFFFFFFFFu, __LINE__);
    const double at = feet[0].m_dParameter;
    // The interval keeps its length and only its start moves: 0 to 360 with a foot at 90 becomes
    // 90 to 450.
    if (const uint32_t s = circle.SetInterval(QmgInterval(at, at + (own.m_dMax - own.m_dMin))); s != 0)
      return Trace(s, __LINE__);
    QmgVector3d q;
    if (const uint32_t s = circle.EvaluatePoint(at, &q, kEvaluation); s != 0) return Trace(s, __LINE__);
    // Renewing the vector from the foot just found aligns each circle with its direct neighbour,
    // so a bend is followed step by step.
    v = QmgVector3d(q.m_dX - c.m_dX, q.m_dY - c.m_dY, q.m_dZ - c.m_dZ);
  }

  // The rings: section 0's samples, as offsets from its interval's start,
  // taken on every section.
  QmOwnedEdgeTessPoints ringSamples;
  // Only the first circle is sampled. Shared offsets give every ring the same count, so point k of
  // one ring belongs to point k of the next.
  if (const uint32_t s = TessellateCurveWithTolerances(sections[0].circle.Get(), nullptr, *chord, *angle, ringSamples);
      s != 0)
    return Trace(s, __LINE__);
  const double ringStart = sections[0].circle->GetInterval().m_dMin;
  std::vector<double> ring;
  for (uint32_t k = 0; k < ringSamples.m_uiCount; ++k) ring.push_back(ringSamples[k].m_dParameter - ringStart);
  // A ring holds its closing point (its start again) last.
  if (ring.size() < 3) return Trace(20, __LINE__);

  QmCstPtr<QmStoredArrayOfSolidFaceTessData> stored(new QmStoredArrayOfSolidFaceTessData);
  stored->SetStateFlags(stateFlags);
  QmTArray<float>& coordinates = stored->GetCoordinatesForWrite();
  QmTArray<uint32_t>& indexes = stored->GetTriangulatedIndicesForWrite();
  const uint32_t n = static_cast<uint32_t>(sections.size()), m = static_cast<uint32_t>(ring.size());
  // The exact total: 2 * m index pairs per strip, and m + 2 single indexes per cap. For n = 3 and
  // m = 9 that is 72 for the side and 22 for the caps, 94 in all.
  indexes.SetCapacity(((n - 1) * 2 * m + m) * 2 + 4);
  for (const Section& section : sections) {
    const double from = section.circle->GetInterval().m_dMin;
    for (double k : ring) {
      QmgVector3d p;
      if (const uint32_t s = section.circle->EvaluatePoint(from + k, &p, kEvaluation); s != 0) return Trace(s, __LINE__);
      AppendPoint(coordinates, p);
    }
  }

  // The side: one strip per pair of consecutive rings, alternating next
  // ring and current ring (closed round by the rings' closing points).
  QmStoredFaceTessData side;
  side.m_uiTriangulatedStart = indexes.GetCount();
  side.m_usUsedEntities = kStripKind;
  side.m_aStyles.Append(kNoStyle);
  QmTArray<uint32_t> strip, normals;
  // The sizes begin with the number of strips; the length of each strip is appended after it in
  // the loop.
  side.m_aTriangulatedSizes.Append(n - 1);
  for (uint32_t i = 0; i + 1 < n; ++i) {
    // Indexes count floats, three to a point. With m = 9, ring 1 starts at 27 and ring 2 at 54, so
    // the strip between them runs 54, 27, 57, 30 and so on.
    const uint32_t b = 3 * m * i;
    strip.m_uiCount = 0;
    for (uint32_t k = 0; k < m; ++k) {
      strip.Append(b + 3 * m + 3 * k);
      strip.Append(b + 3 * k);
    }
    normals.m_uiCount = 0;
    // A strip whose normals cannot be made would leave a hole in the side:
    // the pipe fails rather than answer with a part of its tube.
    if (!stored->ComputeStripNormalIndexes(strip, normals) || normals.GetCount() != strip.GetCount())
      return Trace(0xFFFFFFFFu, __LINE__);
    // Each strip vertex is stored as a pair, normal index first, which is why both lists must be
    // equally long.
    for (uint32_t j = 0; j < strip.GetCount(); ++j) {
      indexes.Append(normals[j]);
      indexes.Append(strip[j]);
    }
    side.m_aTriangulatedSizes.Append(strip.GetCount());
  }
  stored->m_aFaces.push_back(side);

  // The caps: fans of one normal round each end's centre, the normal the
  // curve's end derivative (the start's turned round), so both face out of
  // the tube; the start's ring is listed backwards.
  for (int end = 0; end < 2; ++end) {
    QmgVector3d d[2];
    const double at = end == 0 ? interval.m_dMin : interval.m_dMax;
    if (const uint32_t s = curve.Evaluate(at, kEvaluation, 1, d); s != 0) return Trace(s, __LINE__);
    QmTArray<float>& normalArray = stored->GetNormalsForWrite();
    // The count is read before appending, so it is the index of the new normal's first float
    // whatever the array already holds.
    const uint32_t normal = normalArray.GetCount();
    AppendPoint(normalArray, end == 0 ? QmgVector3d(-d[1].m_dX, -d[1].m_dY, -d[1].m_dZ) : d[1]);
    const uint32_t centre = coordinates.GetCount();
    AppendPoint(coordinates, d[0]);
    QmStoredFaceTessData cap;
    cap.m_uiTriangulatedStart = indexes.GetCount();
    cap.m_usUsedEntities = kFanKind;
    cap.m_aStyles.Append(kNoStyle);
    cap.m_aTriangulatedSizes.Append(1);
    // The fan has m + 1 vertices, the centre and the ring, but a single normal index ahead of
    // them. For m = 9 the size is stored as 10 with the marker bit, and 11 indexes follow.
    cap.m_aTriangulatedSizes.Append((m + 1) | kFanMarker);
    indexes.Append(normal);
    indexes.Append(centre);
    // With n = 3 and m = 9 the start cap lists 24, 21, down to 0, and the end cap 54, 57, up to
    // 78.
    for (uint32_t k = 0; k < m; ++k) indexes.Append(end == 0 ? 3 * (m - 1 - k) : 3 * m * (n - 1) + 3 * k);
    stored->m_aFaces.push_back(cap);
  }
  QmCstPtr<QmPolyBrepModel> model;
  if (QmPolyBrepModel::Create(QmCstPtr<QmAnyTessData>(stored.Get()), QmPolyBrepModel::kFacetedSolid, model) != 0 ||
      !model)
    return Trace(0xFFFFFFFFu, __LINE__);
  // The output is first touched here, once nothing can fail any more.
  out = model;
  return 0;
}

}  // namespace QmKernelTools
