/*
 * Cuts a B-spline curve into Bezier pieces that are flat and short enough for the given limits,
 * and puts a binary box tree over them for searches. Build extracts the wanted interval, splits it
 * at the knots, halves the segments until Accepts agrees and hands the pieces to AddPiece;
 * BuildTree then pairs neighbours upwards and can merge their measures into runs. Piece indices
 * follow the curve's parameter, which the interval, end point and merge methods rely on. Records
 * live in pools owned by the cache, so a caller walking them has to keep the entry marked in use.
 */
#include "geomlib/cache/GxCurveCache.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwCurveSegments.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwWorkMemory.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The code CodeAt gives for a parameter that is not on a listed break, and for any parameter when
// the volume switch is 0.
constexpr uint32_t kInsideSegment = 7;

// A w of -DBL_MAX counts as weight 1 and a z of DBL_MAX as 0, so points without a weight or a
// third coordinate pass through unchanged. Otherwise the coordinates are divided by w: x 2, y 4, w
// 2 gives (1, 2).
GxVector3d stCartesian(const GwPoint& p) {
  const double w = p.w == -DBL_MAX ? 1.0 : p.w;
  const double z = p.z == DBL_MAX ? 0.0 : p.z;
  return GxVector3d{p.x / w, p.y / w, z / w};
}

// Rounds up to a multiple of 16, so that what follows a record starts on an aligned address: 16
// stays 16, 17 becomes 32.
std::size_t stAligned(std::size_t size) { return (size + 15) / 16 * 16; }

// Whether a Bezier piece stands still at its start (or its end): its first
// derivative vanishes there, so a halving point inside a segment that
// falls on a cusp is no smooth joint.
bool stStandsStillAt(const GwCurve* piece, bool atEnd) {
  const uint32_t n = piece->points->n;
  // With two control points the derivative cannot vanish at one end alone, so a straight piece is
  // not examined.
  if (n < 2) return false;
  const GxVector3d end = stCartesian(piece->points->points[atEnd ? n : 0]);
  const GxVector3d next = stCartesian(piece->points->points[atEnd ? n - 1 : 1]);
  double size = 0.0;
  for (uint32_t i = 0; i <= n; ++i) size = std::max(size, (stCartesian(piece->points->points[i]) - end).Length());
  // The test is relative to the piece's extent seen from that end: with the farthest control point
  // 10 away, a neighbour within 1e-8 counts as standing still. The equality lets a piece shrunk to
  // one point count too.
  return (next - end).Length() <= 1e-9 * size;
}

// Without a curve the degree is 1. The clamp to 32 does not make higher degrees work: a curve of
// degree 40 gets 32 here, and Build then refuses it because its data has another degree.
uint16_t stDegree(const GxCurve* curve) {
  return static_cast<uint16_t>(std::clamp(curve != nullptr ? curve->GetDegree() : 1, 1, 32));
}

// A piece record with room for a Bezier curve of the degree after it.
std::size_t stRecordSize(uint16_t degree) {
  // The last knot index of a Bezier curve is 2 * degree + 1: a cubic has knots 0 to 7, four at
  // either end.
  return stAligned(sizeof(GxCurvePiece)) + stAligned(GwCurveBlockSize(degree, 2u * degree + 1));
}

// The scratch curves of a build, freed on every exit.
struct ScratchCurves {
  GxTA<GwCurve*> curves;
  GwCurve* Keep(GwCurve* curve) {
    if (curve != nullptr) curves.Add(curve);
    return curve;
  }
  ~ScratchCurves() {
    for (uint32_t i = 0; i < curves.GetCount(); ++i) GxFree(curves[i]);
  }
};

}  // namespace

GxCurveCache::GxCurveCache(GxCurve* curve, const GxExtent1d& interval, uint32_t volumeSwitch,
                           double chordTolerance, double angleLimit, double boxLimit, uint32_t minimumPieces,
                           uint32_t mergeSwitch, double chordLengthLimit, double minimumRelativeSize)
    : GxCurveCache(curve, interval, volumeSwitch, chordTolerance, angleLimit, boxLimit, minimumPieces, mergeSwitch,
                   chordLengthLimit, minimumRelativeSize, 0) {}

// A pieceRoom of 0 sizes the records for Bezier data of the curve's degree; any other value
// reserves that many bytes for a curve object behind the record. The record size kept in the body
// has to match the element size given to the piece pool.
GxCurveCache::GxCurveCache(GxCurve* curve, const GxExtent1d& interval, uint32_t volumeSwitch,
                           double chordTolerance, double angleLimit, double boxLimit, uint32_t minimumPieces,
                           uint32_t mergeSwitch, double chordLengthLimit, double minimumRelativeSize,
                           std::size_t pieceRoom)
    : m_oPieces(pieceRoom != 0 ? stAligned(sizeof(GxCurvePiece)) + stAligned(pieceRoom)
                               : stRecordSize(stDegree(curve)),
                25, GetMemPool()),
      m_oRuns(sizeof(GxCurvePieceRun), 64, GetMemPool()),
      m_pCurve(curve),
      m_oInterval(interval),
      m_uiVolumeSwitch(volumeSwitch),
      m_uiMergeSwitch(mergeSwitch),
      m_dChordTolerance(chordTolerance),
      m_dAngleLimit(angleLimit),
      m_dBoxLimit(boxLimit),
      m_dChordLengthLimit(chordLengthLimit),
      m_dMinimumRelativeSize(minimumRelativeSize),
      m_uiMinimumPieces(minimumPieces) {
  m_usDegree = stDegree(curve);
  m_uRecordSize = pieceRoom != 0 ? stAligned(sizeof(GxCurvePiece)) + stAligned(pieceRoom) : stRecordSize(m_usDegree);
}

// The flag decides what lies behind the record: Bezier data when it is set, a curve object when it
// is not. The offset has to be the one NewPieceRecord hands out as room.
const GxCurve* GxCurveCache::GetPieceObject(const GxCurvePiece* piece) {
  if (piece == nullptr || piece->m_ucHasCurveData != 0) return nullptr;
  return reinterpret_cast<const GxCurve*>(reinterpret_cast<const char*>(piece) + stAligned(sizeof(GxCurvePiece)));
}

GxStatus GxCurveCache::EvaluatePiece(const GxCurvePiece* piece, double t, uint32_t derivatives, bool side,
                                     GxVector3d* out) const {
  // kGxOutOfMemory is also the answer for a missing piece or a piece without curve data, not just
  // for a failed allocation.
  if (piece == nullptr) return kGxOutOfMemory;
  if (const GxCurve* object = GetPieceObject(piece)) return object->Evaluate(t, derivatives, side, out);
  if (piece->m_pCurve == nullptr) return kGxOutOfMemory;
  GxBSplineCurve view(piece->m_pCurve, m_pCurve->GetDimension(), 1);
  return view.Evaluate(t, derivatives, side, out);
}

// Makes a record whose flag still announces a curve object. The caller has to fill the room, or
// set the flag and m_pCurve as AddPiece does, before the piece is read.
GxCurvePiece* GxCurveCache::NewPieceRecord(const Measures& measures, uint32_t startCode, uint32_t endCode,
                                           void** room) {
  const uint32_t index = m_oPieces.GetCount();
  auto* record = static_cast<GxCurvePiece*>(m_oPieces.NewElement());
  if (record == nullptr) return nullptr;
  // A piece is a run of one, from itself to itself, so that leaves and merged runs can be read
  // alike.
  record->m_uiFirst = record->m_uiLast = index;
  record->m_uiStartCode = startCode;
  record->m_uiEndCode = endCode;
  record->m_dChordLength = measures.chordLength;
  record->m_dSquaredDistance = measures.squaredDistance;
  record->m_dTurningAngle = measures.turningAngle;
  record->m_oVolume = GxParallelepiped();
  record->m_ucHasCurveData = 0;
  record->m_pCurve = nullptr;
  *room = reinterpret_cast<char*>(record) + stAligned(sizeof(GxCurvePiece));
  return record;
}

// The Bezier data lies inside the piece records, so it goes with the blocks of the piece pool. The
// tree, whose nodes point to records of both pools, goes first.
GxCurveCache::~GxCurveCache() {
  delete m_pTree;
  delete m_pBSpline;
  delete m_pAnalytic;
  m_oRuns.FreeAllBlocks();
  m_oPieces.FreeAllBlocks();
}

GxCurvePiece* GxCurveCache::GetPiece(uint32_t index) const {
  if (index >= m_oPieces.GetCount()) return nullptr;
  return static_cast<GxCurvePiece*>(m_oPieces.GetElement(index));
}

GxExtent1d GxCurveCache::GetPieceInterval(uint32_t index) const {
  const GxCurvePiece* piece = GetPiece(index);
  if (const GxCurve* object = GetPieceObject(piece)) {
    GxExtent1d range;
    object->GetNaturalInterval(&range);
    return range;
  }
  if (piece == nullptr || piece->m_pCurve == nullptr) return GxExtent1d{};
  const GwCurve* c = piece->m_pCurve;
  // The valid range runs from knot p to knot m - p; for a cubic piece with m = 7 these are knots 3
  // and 4.
  return GxExtent1d{c->knots->knots[c->p], c->knots->knots[c->knots->m - c->p]};
}

// A leaf's record is a piece and a merged node's record is a run, and both are read as a run here,
// so a piece has to begin with the run's fields. Plain interior nodes give null.
const GxCurvePieceRun* GxCurveCache::GetNodeRun(const GxTreeNode* node) {
  if (node == nullptr || node->m_pRecord == nullptr) return nullptr;
  if (node->m_uiKind != kGxTreePiece && node->m_uiKind != kGxTreeMergedRun) return nullptr;
  return static_cast<const GxCurvePieceRun*>(node->m_pRecord);
}

GxExtent1d GxCurveCache::GetNodeInterval(const GxTreeNode* node) const {
  const GxCurvePieceRun* run = GetNodeRun(node);
  if (run == nullptr) return GxExtent1d{};
  const GxExtent1d a = GetPieceInterval(run->m_uiFirst);
  const GxExtent1d b = GetPieceInterval(run->m_uiLast);
  if (a.IsEmpty() || b.IsEmpty()) return GxExtent1d{};
  // Pieces are stored in parameter order, so the first one's start and the last one's end bound
  // the run, including stretches where a degenerate piece was left out.
  return GxExtent1d{a.m_dMin, b.m_dMax};
}

// Either output may be null when it is not wanted. Curve objects are evaluated at the ends of
// their intervals, the start with side true and the end with side false, so that both values come
// from within the run.
GxStatus GxCurveCache::GetPieceRangeEnds(const GxTreeNode* node, GxVector3d* start, GxVector3d* end) const {
  const GxCurvePieceRun* run = GetNodeRun(node);
  const GxCurvePiece* first = run != nullptr ? GetPiece(run->m_uiFirst) : nullptr;
  const GxCurvePiece* last = run != nullptr ? GetPiece(run->m_uiLast) : nullptr;
  if (GetPieceObject(first) != nullptr && GetPieceObject(last) != nullptr) {
    GxVector3d p;
    GxStatus status = kGxSuccess;
    if (start != nullptr) {
      if ((status = EvaluatePiece(first, GetPieceInterval(run->m_uiFirst).m_dMin, 0, true, &p)) != kGxSuccess)
        return status;
      *start = p;
    }
    if (end != nullptr) {
      if ((status = EvaluatePiece(last, GetPieceInterval(run->m_uiLast).m_dMax, 0, false, &p)) != kGxSuccess)
        return status;
      *end = p;
    }
    return kGxSuccess;
  }
  if (first == nullptr || last == nullptr || first->m_pCurve == nullptr || last->m_pCurve == nullptr)
    return kGxOutOfMemory;
  // A Bezier piece starts and ends at its end control points.
  const GwCurve* a = first->m_pCurve;
  const GwCurve* b = last->m_pCurve;
  if (start != nullptr) *start = stCartesian(a->points->points[0]);
  if (end != nullptr) *end = stCartesian(b->points->points[b->points->n]);
  return kGxSuccess;
}

// Only a single piece carries a slab volume. Merged and interior nodes give null, and with the
// volume switch at 0 a piece's volume is still the default one from NewPieceRecord.
const GxParallelepiped* GxCurveCache::GetNodeVolume(const GxTreeNode* node) {
  if (node == nullptr || node->m_uiKind != kGxTreePiece || node->m_pRecord == nullptr) return nullptr;
  return &static_cast<const GxCurvePiece*>(node->m_pRecord)->m_oVolume;
}

// Measures the control polygon, not the curve. The checks stop at the first limit that is
// exceeded, and measures not reached keep their defaults, so after a rejection only the measure
// that caused it is meaningful.
GxStatus GxCurveCache::EvaluatePieceCriteria(const GwCurve* piece, double chordTolerance2, double angleLimit,
                                             double boxLimit, double chordLengthLimit, Measures* measures) {
  *measures = Measures{};
  if (piece == nullptr || piece->points == nullptr) return kGxBadArgument;
  const uint32_t k = piece->points->n;
  const GwPoint* P = piece->points->points;
  const GxVector3d p0 = stCartesian(P[0]);
  GxVector3d d = stCartesian(P[k]) - p0;
  // The chord length is recorded only when it has a limit; without one it stays at its default.
  if (chordLengthLimit > 1e-12) {
    measures->chordLength = d.Length();
    if (measures->chordLength > chordLengthLimit) return kGxSuccess;
  }
  // When the ends coincide (closer than 1e-12) the direction is taken from the last control point
  // that is away from the start. A closed cubic tries P[2], then P[1]; if both sit on the start,
  // the piece is degenerate.
  for (uint32_t j = k; d.SquaredLength() < 1e-24; --j) {
    if (j <= 1) {
      measures->degenerate = true;
      return kGxSuccess;
    }
    d = stCartesian(P[j - 1]) - p0;
  }
  // Room for the 33 points of degree 32 without a heap allocation.
  GxVector3d buffer[34];
  GxTA<GxVector3d> points(buffer, 34);
  for (uint32_t i = 0; i <= k; ++i) points.Add(stCartesian(P[i]));
  // The count shows whether an addition failed, since Add's result is not looked at.
  if (points.GetCount() != k + 1) return kGxOutOfMemory;
  MeasurePointWalk(points.GetData(), k + 1, d, chordTolerance2, angleLimit, boxLimit, measures);
  return kGxSuccess;
}

// Walks the points once, updating box, distance and turning angle together. The chord must not
// have zero length, as it is normalized without a test; it gives a direction only and need not end
// at the last point.
void GxCurveCache::MeasurePointWalk(const GxVector3d* points, uint32_t count, const GxVector3d& chord,
                                    double chordTolerance2, double angleLimit, double boxLimit,
                                    Measures* measures) {
  const GxVector3d& p0 = points[0];
  const GxVector3d unitChord = (1.0 / chord.Length()) * chord;
  GxExtent3d box;
  box.Add(p0);
  double largest = 0.0;
  double total = 0.0;
  GxVector3d previous{0, 0, 0};
  GxVector3d before = p0;
  for (uint32_t i = 1; i < count; ++i) {
    const GxVector3d& pi = points[i];
    box.Add(pi);
    if (boxLimit != 0.0) {
      const GxVector3d e = box.m_oMax - box.m_oMin;
      double extents[3] = {e.x, e.y, e.z};
      std::sort(extents, extents + 3);
      // The middle extent is compared, so a long thin box passes: extents of 10, 0.2 and 0.1 are
      // judged by 0.2.
      if (extents[1] > boxLimit) {
        measures->boxMeasure = extents[1];
        return;
      }
    }
    const GxVector3d offset = pi - p0;
    // The distance is measured from the line through the first point along the chord: an offset of
    // (3, 4, 0) with a chord along x has its foot at (3, 0, 0) and a squared distance of 16.
    const GxVector3d foot = Dot(offset, unitChord) * unitChord;
    largest = std::max(largest, (offset - foot).SquaredLength());
    if (chordTolerance2 != 0.0 && largest > chordTolerance2) {
      measures->squaredDistance = largest;
      return;
    }
    const GxVector3d step = pi - before;
    before = pi;
    const double scale = std::max({std::fabs(pi.x), std::fabs(pi.y), std::fabs(pi.z)}) + 1.0;
    // Steps too short to have a reliable direction add no angle. The bound grows with the
    // coordinates: near 999 it is 1e-9. The last good direction is kept, so a turn across such a
    // step is still counted.
    if (step.Length() < scale * 1e-12) continue;
    const GxVector3d u = (1.0 / step.Length()) * step;
    if (previous.SquaredLength() > 1e-24) {
      // Rounding can push the product of two unit vectors slightly past 1, where acos would give
      // NaN.
      const double c = std::clamp(Dot(previous, u), -1.0, 1.0);
      total += c == 1.0 ? 0.0 : c == -1.0 ? kPi : std::acos(c);
    }
    previous = u;
    // The limit is in degrees and the running total in radians; the measure is stored in degrees.
    if (total > 1e-12 && total > angleLimit * kPi / 180.0) {
      measures->turningAngle = total * 180.0 / kPi;
      return;
    }
  }
  measures->squaredDistance = largest;
  measures->turningAngle = total * 180.0 / kPi;
}

bool GxCurveCache::Accepts(const Measures& m, double length) const {
  const double range = m_oInterval.m_dMax - m_oInterval.m_dMin;
  // Accepted whatever its shape once its halves would fall below the minimum size. With a range of
  // 1 and a minimum of 0.0001, a piece shorter than 0.0002 is not split further.
  if (m_dMinimumRelativeSize != 0.0 && range * m_dMinimumRelativeSize > length * 0.5) return true;
  // A limit of 0 switches its test off, but the 90 degree cap on turning and the maximum length
  // hold in any case.
  return m.turningAngle <= 90.0 &&
         (m_dChordTolerance == 0.0 || m.squaredDistance <= m_dChordTolerance * m_dChordTolerance) &&
         (m_dAngleLimit == 0.0 || m.turningAngle <= m_dAngleLimit) && length <= m_dMaximumLength &&
         (m_dBoxLimit == 0.0 || m.boxMeasure <= m_dBoxLimit) &&
         (m_dChordLengthLimit == 0.0 || m.chordLength <= m_dChordLengthLimit);
}

// Fetches the curve's entry from the global cache, building it when needed. An entry whose tree
// has no root, as after a build without pieces, is refused. The entry is not marked in use here;
// the caller has to do that before anything else can be inserted into the cache.
GxStatus GxCurveCache::GetForCurve(GxCurve* curve, GxCurveCacheEntry** entry, GxCurveCache** cache) {
  *entry = nullptr;
  *cache = nullptr;
  GxObject* found = curve != nullptr ? GxGlobalCache::GetOrCreate(kGxCacheKindCurve, curve) : nullptr;
  if (found == nullptr || !found->IsKindOf(kGxClassCurveCache)) return kGxOutOfMemory;
  auto* held = static_cast<GxCurveCacheEntry*>(found);
  GxCurveCache* pieces = held->AsCurveCache();
  if (pieces == nullptr || pieces->GetTree() == nullptr || pieces->GetTree()->GetRoot() == nullptr)
    return kGxOutOfMemory;
  *entry = held;
  *cache = pieces;
  return kGxSuccess;
}

// Both caches or neither: the two pointers are set at the end, after both lookups have worked. A
// failure on the second curve leaves the first entry marked until the destructor puts its mark
// back.
GxCurveCachePair::GxCurveCachePair(const GxCurve& first, const GxCurve& second) {
  const GxCurve* curves[2] = {&first, &second};
  GxCurveCache* caches[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    if (GxCurveCache::GetForCurve(const_cast<GxCurve*>(curves[i]), &m_aEntries[i], &caches[i]) != kGxSuccess) {
      m_aEntries[i] = nullptr;
      return;
    }
    // Marked before the second lookup, because building the second entry may evict from the same
    // cache, and an entry in use is moved to the front instead of being deleted.
    m_aBefore[i] = m_aEntries[i]->IsInUse();
    m_aEntries[i]->SetInUse(true);
  }
  m_pFirst = caches[0];
  m_pSecond = caches[1];
}

GxCurveCachePair::~GxCurveCachePair() {
  // Reverse order matters when both curves are the same one: the second saved mark is the true set
  // by the first, so undoing it last would leave the entry marked for good.
  for (int i = 1; i >= 0; --i)
    if (m_aEntries[i] != nullptr) m_aEntries[i]->SetInUse(m_aBefore[i]);
}

uint32_t GxCurveCache::CodeAt(double parameter) const {
  if (m_uiVolumeSwitch == 0) return kInsideSegment;
  const double* begin = m_aBreaks.GetData();
  const double* end = begin + m_aBreaks.GetCount();
  const double* at = std::lower_bound(begin, end, parameter);
  // The match is exact: a parameter between breaks, such as a halving point or an interval end
  // inside a span, gets the inside code. The index also has to lie within the continuity list,
  // which runs parallel to the breaks.
  if (at == end || *at != parameter || static_cast<uint32_t>(at - begin) >= m_aContinuity.GetCount())
    return kInsideSegment;
  return m_aContinuity[static_cast<uint32_t>(at - begin)];
}

GxStatus GxCurveCache::AddPiece(const GwCurve* piece, const Measures& measures, uint32_t startCode,
                                uint32_t endCode) {
  // The records have room for exactly this degree, so a larger piece would be copied past the end
  // of its record.
  if (piece->p != m_usDegree || piece->points->n != m_usDegree) return kGxBadArgument;
  const uint32_t index = m_oPieces.GetCount();
  void* room = nullptr;
  GxCurvePiece* record = NewPieceRecord(measures, startCode, endCode, &room);
  if (record == nullptr) return kGxOutOfMemory;
  record->m_ucHasCurveData = 1;
  GwCopyCurveInto(piece, room);
  record->m_pCurve = static_cast<GwCurve*>(room);
  // The box the tree keeps of the piece comes from the same points as its
  // slab volume: both at once, kept for the tree.
  GxBSplineCurve view(record->m_pCurve, m_pCurve->GetDimension(), 1);
  GxExtent3d box;
  const GxStatus status = view.ComputeBoundingVolume(GetPieceInterval(index), &box,
                                                     m_uiVolumeSwitch != 0 ? &record->m_oVolume : nullptr);
  if (status != kGxSuccess) return status;
  // Boxes are kept only while their list is in step with the pieces. If one could not be added,
  // the counts differ and BuildTree computes the boxes again.
  if (m_aPieceBoxes.GetCount() == index) m_aPieceBoxes.Add(box);
  return kGxSuccess;
}

GxStatus GxCurveCache::Build() {
  // Without a chord tolerance and an angle limit nothing about the shape would steer the halving.
  if (std::fabs(m_dChordTolerance) < 1e-12 && std::fabs(m_dAngleLimit) < 1e-12) return kGxDegenerate;
  if (m_pCurve == nullptr || !m_pCurve->IsKindOf(kGxClassBSplineCurve)) return kGxBadArgument;
  auto* bspline = static_cast<GxBSplineCurve*>(m_pCurve);
  const GwCurve* data = bspline->GetCurveData();
  if (data == nullptr) return kGxBadArgument;
  if (data->p != m_usDegree) return kGxBadArgument;
  const double t0 = m_oInterval.m_dMin;
  const double t1 = m_oInterval.m_dMax;
  if (!(t0 < t1) || !std::isfinite(t0) || !std::isfinite(t1)) return kGxBadArgument;
  // A minimum number of pieces becomes an upper bound on their parameter length: an interval from
  // 0 to 8 with a minimum of 4 allows at most 2.
  m_dMaximumLength = (t1 - t0) / (m_uiMinimumPieces > 1 ? m_uiMinimumPieces : 1);
  m_aPieceBoxes.SetSize(0);

  // The distinct knots of the curve's range, with their continuity.
  const double* U = data->knots->knots;
  const uint32_t m = data->knots->m;
  const uint16_t p = data->p;
  m_aBreaks.SetSize(0);
  // Repeated knots count once: a cubic with knots 0 0 0 0 1 1 2 2 2 2 has m = 9, looks at knots 3
  // to 6 and keeps 0, 1 and 2.
  for (uint32_t i = p; i <= m - p; ++i)
    if (m_aBreaks.GetCount() == 0 || U[i] > m_aBreaks[m_aBreaks.GetCount() - 1]) m_aBreaks.Add(U[i]);
  if (m_uiVolumeSwitch != 0) {
    uint32_t overall = 0;
    const GxStatus status = bspline->ComputeKnotContinuity(&overall, m_aContinuity);
    if (status != kGxSuccess) return status;
  }
  // The interval may reach past the curve; what is cut is the overlap, and an empty overlap is
  // refused.
  const double lo = std::max(t0, m_aBreaks[0]);
  const double hi = std::min(t1, m_aBreaks[m_aBreaks.GetCount() - 1]);
  if (!(lo < hi)) return kGxBadArgument;

  // The part of the curve inside the interval, clamped, in Bezier pieces.
  ScratchCurves scratch;
  GwCurve* part = nullptr;
  if (GwExtractCurveSegmentCopy(data, lo, hi, &part, GetContext(), nullptr) != 0 || part == nullptr)
    return kGxBadArgument;
  scratch.Keep(part);
  const uint32_t spans = GwCountKnotSpans(part->knots, p);
  if (spans == 0) return kGxBadArgument;
  GxTA<GwCurve*> segments;
  // The decomposition writes into curves made beforehand, one for each knot span. Scratch owns
  // them, so the early returns below free them too.
  for (uint32_t i = 0; i < spans; ++i) {
    GwCurve* segment = scratch.Keep(GwAllocCurve(p, p, 2u * p + 1, GetContext()));
    if (segment == nullptr) return kGxOutOfMemory;
    segments.Add(segment);
  }
  if (segments.GetCount() != spans || GwDecomposeCurveToBezier(part, segments.GetData()) != 0) return kGxBadArgument;

  const double squaredTolerance = m_dChordTolerance * m_dChordTolerance;
  const auto interval = [](const GwCurve* c) {
    return GxExtent1d{c->knots->knots[c->p], c->knots->knots[c->knots->m - c->p]};
  };
  // The halves a split makes are Bezier curves of the segments' shape:
  // those done with (accepted, dropped or split) take the next halves.
  GxTA<GwCurve*> spare;
  const auto reuse = [&spare]() -> GwCurve* {
    if (spare.GetCount() == 0) return nullptr;
    GwCurve* c = spare[spare.GetCount() - 1];
    spare.SetSize(spare.GetCount() - 1);
    return c;
  };
  for (uint32_t i = 0; i < spans; ++i) {
    GwCurve* segment = segments[i];
    Measures measures;
    GxStatus status =
        EvaluatePieceCriteria(segment, squaredTolerance, m_dAngleLimit, m_dBoxLimit, m_dChordLengthLimit, &measures);
    if (status != kGxSuccess) return status;
    // Segments shrunk to a point are left out, but the last one is let through while there is no
    // piece yet, so that a curve that is a single point can still get one.
    if (measures.degenerate && !(i + 1 == spans && GetPieceCount() == 0)) continue;
    // The halves still to look at, the left one on top.
    GxTA<GwCurve*> stack;
    stack.Add(segment);
    bool first = true;
    bool segmentMeasured = true;
    while (stack.GetCount() != 0) {
      GwCurve* piece = stack[stack.GetCount() - 1];
      stack.SetSize(stack.GetCount() - 1);
      // The first round uses the measures taken of the whole segment above; halves are measured
      // when they come off the stack.
      if (!segmentMeasured) {
        status = EvaluatePieceCriteria(piece, squaredTolerance, m_dAngleLimit, m_dBoxLimit, m_dChordLengthLimit,
                                       &measures);
        if (status != kGxSuccess) return status;
        if (measures.degenerate) {
          spare.Add(piece);
          continue;
        }
      }
      segmentMeasured = false;
      const GxExtent1d range = interval(piece);
      const double length = range.m_dMax - range.m_dMin;
      // The length floor ends the halving where no split would help, as at a sharp bend, whatever
      // the measures say.
      if (Accepts(measures, length) || length < 1e-6) {
        // The first accepted piece of a segment takes the code of the knot it starts at. At a
        // joint made by halving the curve is smooth unless it stands still there, which is coded
        // as G0 so that MergeRuns looks at the angle.
        const uint32_t startCode = first                   ? CodeAt(range.m_dMin)
                                   : stStandsStillAt(piece, false) ? kGxContinuityG0
                                                                   : kInsideSegment;
        // An empty stack means that this piece closes the segment, so its end lies on the
        // segment's end knot.
        const uint32_t endCode = stack.GetCount() == 0      ? CodeAt(range.m_dMax)
                                 : stStandsStillAt(piece, true) ? kGxContinuityG0
                                                                : kInsideSegment;
        status = AddPiece(piece, measures, startCode, endCode);
        if (status != kGxSuccess) return status;
        spare.Add(piece);
        first = false;
        continue;
      }
      // Taken before the piece itself goes to the spares, so a split is not given its own input to
      // write into. Null asks for new curves.
      GwCurve* preparedLeft = reuse();
      GwCurve* preparedRight = reuse();
      GwCurve* left = nullptr;
      GwCurve* right = nullptr;
      if (GwSplitCurve(piece, 0.5 * (range.m_dMin + range.m_dMax), &left, &right, GetContext(), preparedLeft,
                       preparedRight) != 0)
        return kGxBadArgument;
      // Only newly made halves are handed to scratch. Reused ones are already in it, and a second
      // entry would free them twice.
      if (preparedLeft == nullptr) scratch.Keep(left);
      if (preparedRight == nullptr) scratch.Keep(right);
      spare.Add(piece);
      // The right half goes in first so that the left one is taken next; this is what keeps the
      // piece indices in parameter order. A segment from 0 to 1 continues with 0 to 0.5.
      stack.Add(right);
      stack.Add(left);
    }
  }
  return BuildTree();
}

GxStatus GxCurveCache::BuildTree() {
  delete m_pTree;
  m_pTree = new (GetContext()) GxTree(GxExtent3d{});
  if (m_pTree == nullptr) return kGxOutOfMemory;
  m_pTree->SetOwner(this);
  const uint32_t count = GetPieceCount();
  // The dynamic root of the box constructor is not used by a piece tree.
  m_pTree->NodePool().FreeAllBlocks();
  m_pTree->SetRoot(nullptr);
  // No pieces is a success with an empty tree, so users have to check the root.
  if (count == 0) return kGxSuccess;
  // The boxes AddPiece kept, when it made every piece.
  const bool kept = m_aPieceBoxes.GetCount() == count;
  GxTA<GxTreeNode*> level;
  for (uint32_t i = 0; i < count; ++i) {
    auto* node = static_cast<GxTreeNode*>(m_pTree->NodePool().NewElement());
    if (node == nullptr) return kGxOutOfMemory;
    GxCurvePiece* piece = GetPiece(i);
    GxExtent3d box;
    GxStatus status = kGxSuccess;
    if (kept) {
      box = m_aPieceBoxes[i];
    } else if (const GxCurve* object = GetPieceObject(piece)) {
      status = object->ComputeBoundingVolume(GetPieceInterval(i), &box, nullptr);
    } else {
      GxBSplineCurve view(piece->m_pCurve, m_pCurve->GetDimension(), 1);
      status = view.ComputeBoundingVolume(GetPieceInterval(i), &box, nullptr);
    }
    if (status != kGxSuccess) return status;
    *node = GxTreeNode{m_pTree, nullptr, nullptr, nullptr, box, kGxTreePiece, 0, piece};
    level.Add(node);
  }
  // Neighbours are paired level by level; an odd last node moves up.
  GxTA<GxTreeNode*> next;
  // Five pieces give levels of 5, 3, 2 and 1 nodes; the fifth piece moves up twice and ends
  // directly under the root. Order is kept on each level, so a node covers consecutive pieces.
  while (level.GetCount() > 1) {
    next.SetSize(0);
    for (uint32_t i = 0; i + 1 < level.GetCount(); i += 2) {
      GxTreeNode* left = level[i];
      GxTreeNode* right = level[i + 1];
      auto* node = static_cast<GxTreeNode*>(m_pTree->NodePool().NewElement());
      if (node == nullptr) return kGxOutOfMemory;
      GxExtent3d box = left->m_oBox;
      // Adding the two corners of the right box makes the union of both boxes.
      box.Add(right->m_oBox.m_oMin);
      box.Add(right->m_oBox.m_oMax);
      *node = GxTreeNode{m_pTree, nullptr, left, right, box, kGxTreeInterior, 0, nullptr};
      left->m_pParent = right->m_pParent = node;
      // The switch holds for the whole tree, so with it on both children have a record to merge: a
      // piece at the bottom, a run above.
      if (m_uiMergeSwitch != 0) {
        auto* run = static_cast<GxCurvePieceRun*>(m_oRuns.NewElement());
        if (run == nullptr) return kGxOutOfMemory;
        MergeRuns(run, static_cast<const GxCurvePieceRun*>(left->m_pRecord),
                  static_cast<const GxCurvePieceRun*>(right->m_pRecord));
        node->m_uiKind = kGxTreeMergedRun;
        node->m_pRecord = run;
        // Without volumes, a run that still meets the criteria stands for
        // all its pieces.
        if (m_uiVolumeSwitch == 0) {
          const GxExtent1d a = GetPieceInterval(run->m_uiFirst);
          const GxExtent1d b = GetPieceInterval(run->m_uiLast);
          const double length = b.m_dMax - a.m_dMin;
          const double range = m_oInterval.m_dMax - m_oInterval.m_dMin;
          const bool whole =
              (run->m_dTurningAngle <= 90.0 &&
               (m_dChordTolerance == 0.0 || run->m_dSquaredDistance <= m_dChordTolerance * m_dChordTolerance) &&
               (m_dAngleLimit == 0.0 || run->m_dTurningAngle <= m_dAngleLimit) &&
               (m_dChordLengthLimit == 0.0 || run->m_dChordLength <= m_dChordLengthLimit) &&
               length <= m_dMaximumLength) ||
              (m_dMinimumRelativeSize != 0.0 && length < range * m_dMinimumRelativeSize);
          // Without children the run is a leaf to later walks, which then take its range of pieces
          // as one. The nodes below stay in the pool until the tree goes.
          if (whole) node->m_pLeft = node->m_pRight = nullptr;
        }
      }
      next.Add(node);
    }
    if (level.GetCount() % 2 == 1) next.Add(level[level.GetCount() - 1]);
    level.SetSize(0);
    level.Append(next);
  }
  m_pTree->SetRoot(level[0]);
  // The nodes hold the boxes now; a second BuildTree would compute them from the pieces.
  m_aPieceBoxes.SetSize(0);
  return kGxSuccess;
}

// Chord lengths and turning angles are added up; the distance cannot be, so it is measured again
// over the joined control polygon, and only when the volume switch is 0. Otherwise it stays 0 in
// the run.
void GxCurveCache::MergeRuns(GxCurvePieceRun* run, const GxCurvePieceRun* left, const GxCurvePieceRun* right) const {
  *run = GxCurvePieceRun{left->m_uiFirst,
                         right->m_uiLast,
                         left->m_uiStartCode,
                         right->m_uiEndCode,
                         left->m_dChordLength + right->m_dChordLength,
                         0.0,
                         left->m_dTurningAngle + right->m_dTurningAngle};
  if (m_uiVolumeSwitch == 0) {
    GxTA<GxVector3d> polygon;
    if (GetControlPolygon(run->m_uiFirst, run->m_uiLast, polygon) == kGxSuccess && polygon.GetCount() > 1) {
      const GxVector3d start = polygon[0];
      GxVector3d chord = polygon[polygon.GetCount() - 1] - start;
      // Ends closer than 0.001 give no firm direction, so the x axis stands in for the chord.
      chord = chord.SquaredLength() < 1e-6 ? GxVector3d{1, 0, 0} : (1.0 / chord.Length()) * chord;
      for (uint32_t i = 0; i < polygon.GetCount(); ++i) {
        const GxVector3d offset = polygon[i] - start;
        run->m_dSquaredDistance =
            std::max(run->m_dSquaredDistance, (offset - Dot(offset, chord) * chord).SquaredLength());
      }
    }
  }
  // A junction where the tangent may turn adds its angle.
  if (left->m_uiEndCode > kGxContinuityG0) return;
  const GxCurvePiece* a = GetPiece(left->m_uiLast);
  const GxCurvePiece* b = GetPiece(right->m_uiFirst);
  if (a == nullptr || b == nullptr) return;
  GxVector3d da[2], db[2];
  // The derivatives are taken from either side of the joint: the end of the left run's last piece
  // and the start of the right run's first.
  if (EvaluatePiece(a, GetPieceInterval(left->m_uiLast).m_dMax, 1, false, da) != kGxSuccess ||
      EvaluatePiece(b, GetPieceInterval(right->m_uiFirst).m_dMin, 1, true, db) != kGxSuccess)
    return;
  if (da[1].Length() <= 1e-12 || db[1].Length() <= 1e-12) return;
  const double c = Dot((1.0 / da[1].Length()) * da[1], (1.0 / db[1].Length()) * db[1]);
  const double angle = c > 0.999999999999 ? 0.0 : c < -0.999999999999 ? kPi : std::acos(c);
  // Two pieces that turn by 10 degrees each and meet at a right angle give 10 + 10 + 90 = 110,
  // which is over the cap of 90, so BuildTree keeps their children.
  run->m_dTurningAngle += angle * 180.0 / kPi;
}

// Appends to the list without clearing it. It needs Bezier data and fails on pieces that hold
// curve objects.
GxStatus GxCurveCache::GetControlPolygon(uint32_t first, uint32_t last, GxTA<GxVector3d>& points) const {
  if (first > last) return kGxSuccess;
  for (uint32_t i = first; i <= last; ++i) {
    const GxCurvePiece* piece = GetPiece(i);
    if (piece == nullptr || piece->m_pCurve == nullptr) return kGxOutOfMemory;
    const GwCurve* c = piece->m_pCurve;
    // Neighbours share their joint, so pieces after the first skip their point 0: two cubics give
    // 4 + 3 = 7 points.
    for (uint32_t j = i == first ? 0 : 1; j <= c->points->n; ++j) points.Add(stCartesian(c->points->points[j]));
  }
  return kGxSuccess;
}

GxBSplineCurve* GxCurveCache::GetBSplineCurve() {
  if (m_uiBSplineTried != 0) return m_pBSpline;
  // Set before the attempt, so a failure is remembered and later calls return null without copying
  // again. The copy belongs to the cache and is deleted with it.
  m_uiBSplineTried = 1;
  if (m_pCurve == nullptr) return nullptr;
  GxCurve* copy = nullptr;
  if (m_pCurve->Copy(GetContext(), &copy) != kGxSuccess || copy == nullptr) return nullptr;
  if (!copy->IsKindOf(kGxClassBSplineCurve)) {
    delete copy;
    return nullptr;
  }
  m_pBSpline = static_cast<GxBSplineCurve*>(copy);
  return m_pBSpline;
}

// Asks the curve once for an analytic form over the cache's interval and keeps the answer, null
// included. The result stays owned by the cache.
GxCurve* GxCurveCache::GetAnalyticCurve() {
  if (m_uiAnalyticTried != 0) return m_pAnalytic;
  m_uiAnalyticTried = 1;
  if (m_pCurve == nullptr) return nullptr;
  GxCurve* form = nullptr;
  if (m_pCurve->CreateAnalyticCurve(GetContext(), m_oInterval, 0, &form) != kGxSuccess) {
    delete form;
    return nullptr;
  }
  m_pAnalytic = form;
  return m_pAnalytic;
}

// Lists the joints in parameter order, one more than there are leaves: three pieces give four
// entries. One of the lists may be null; an empty tree gives empty lists and success. After a
// failure the lists hold what was found so far.
GxStatus GxCurveCache::GetPieceEndPoints(GxTA<double>* parameters, GxTA<GxVector3d>* points) const {
  if (parameters == nullptr && points == nullptr) return kGxBadArgument;
  if (parameters != nullptr) parameters->SetSize(0);
  if (points != nullptr) points->SetSize(0);
  if (m_pTree == nullptr || m_pTree->GetRoot() == nullptr) return kGxSuccess;
  GxTA<const GxTreeNode*> stack;
  stack.Add(m_pTree->GetRoot());
  bool firstRun = true;
  while (stack.GetCount() != 0) {
    const GxTreeNode* node = stack[stack.GetCount() - 1];
    stack.SetSize(stack.GetCount() - 1);
    if (node->HasChildren()) {
      // Right before left, so that the left child is visited first and the parameters come out
      // rising.
      stack.Add(node->m_pRight);
      stack.Add(node->m_pLeft);
      continue;
    }
    const auto* run = static_cast<const GxCurvePieceRun*>(node->m_pRecord);
    if (run == nullptr) return kGxOutOfMemory;
    const GxExtent1d a = GetPieceInterval(run->m_uiFirst);
    const GxExtent1d b = GetPieceInterval(run->m_uiLast);
    GxVector3d values[1];
    // Only the first leaf adds its start; later ones add their ends, since a start repeats the end
    // before it.
    if (firstRun) {
      const GxStatus status = EvaluatePiece(GetPiece(run->m_uiFirst), a.m_dMin, 0, true, values);
      if (status != kGxSuccess) return status;
      if (parameters != nullptr) parameters->Add(a.m_dMin);
      if (points != nullptr) points->Add(values[0]);
      firstRun = false;
    }
    const GxStatus status = EvaluatePiece(GetPiece(run->m_uiLast), b.m_dMax, 0, false, values);
    if (status != kGxSuccess) return status;
    if (parameters != nullptr) parameters->Add(b.m_dMax);
    if (points != nullptr) points->Add(values[0]);
  }
  return kGxSuccess;
}
