/*
 * Keeps a curve's parameter interval as an array of ordered pieces, each with a state at its
 * start, in its interior and at its end, and edits that array by cutting, merging and dropping
 * pieces. Entering a state first locates its parameter in a piece, then either cuts there or folds
 * the state into the boundary found. An inner boundary is stored in both neighbouring pieces, so
 * an edit has two copies to keep in step. Inserting may move the array to new storage, so
 * references into it must not be used afterwards. Unify combines these steps to give two
 * classifications of one curve equal piece counts.
 */
#include "geomlib/topology/GxCurveClass.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxVertex.h"

// Pieces are shifted and copied with memmove and memcpy, which is defined only for trivially
// copyable types; a member with its own copy constructor or destructor would break that.
static_assert(std::is_trivially_copyable_v<GxClassInterval>, "pieces are moved as plain memory");

namespace {

// Owned capacities are 16 times a power of two. Doubling 16 twenty times gives exactly kMaxPieces,
// so an allowed count never pushes the capacity past that limit.
constexpr uint32_t kOwnedStart = 16;
// Far beyond any classification; keeps the doubling and the byte count in
// range.
constexpr uint32_t kMaxPieces = 1u << 24;

// Decides whether two states close together still need separate boundaries. Two edges or two
// vertices differ when their pointers do; a vertex differs from an edge unless it is one of the
// edge's end vertices. Pairs involving a face, a region or an unclassified state count as not
// different, so they can be merged.
bool stOnDifferentElements(const GxClassRecord& a, const GxClassRecord& b) {
  if (a.m_uiKind == b.m_uiKind)
    return (a.m_uiKind == kGxClassOnEdge || a.m_uiKind == kGxClassAtVertex) && a.m_pTopology != b.m_pTopology;
  const GxClassRecord* vertex = a.m_uiKind == kGxClassAtVertex ? &a : (b.m_uiKind == kGxClassAtVertex ? &b : nullptr);
  const GxClassRecord* edge = a.m_uiKind == kGxClassOnEdge ? &a : (b.m_uiKind == kGxClassOnEdge ? &b : nullptr);
  if (vertex == nullptr || edge == nullptr) return false;
  const GxEdge* onEdge = static_cast<const GxEdge*>(edge->m_pTopology);
  if (onEdge == nullptr) return true;
  const GxVertex* start = onEdge->GetStartVertex();
  const GxVertex* end = start != nullptr ? onEdge->GetOtherVertex(start) : nullptr;
  return vertex->m_pTopology != start && vertex->m_pTopology != end;
}

}  // namespace

GxCurveClass::GxCurveClass(const GxCurve* curve, const GxExtent1d& interval, const GxCurve* parameterCurve,
                           double tolerance, uint32_t capacity, GxClassInterval* buffer)
    : m_pPiecesContext(curve != nullptr ? curve->GetContext() : nullptr),
      m_pCurve(curve),
      m_pParameterCurve(parameterCurve),
      m_dTolerance(tolerance),
      m_oInterval(interval) {
  if (buffer != nullptr && capacity > 0) {
    m_pPieces = buffer;
    m_uiCapacity = capacity;
    m_uiCallerBuffer = 1;
  } else {
    m_pPieces = static_cast<GxClassInterval*>(GxCalloc(
        kOwnedStart, sizeof(GxClassInterval), m_pPiecesContext != nullptr ? m_pPiecesContext->GetMemPool() : nullptr));
    // The count is still 0 here, so the other methods see a classifier without pieces.
    if (m_pPieces == nullptr) return;
    m_uiCapacity = kOwnedStart;
  }
  // The first piece is copied from a default-constructed one because neither zeroed memory nor a
  // caller's buffer holds kGxClassUnclassified, which is 100.
  GxClassInterval whole;
  whole.m_oInterval.m_dMin = interval.m_dMin;
  whole.m_oInterval.m_dMax = interval.m_dMax;
  m_pPieces[0] = whole;
  m_uiCount = 1;
}

GxCurveClass::~GxCurveClass() {
  if (m_uiCallerBuffer == 0) GxFree(m_pPieces);
  m_pPieces = nullptr;
}

// Added pieces have kind 0, which is no GxClassKind value, so the caller has to fill them. When
// the array grows beyond its capacity, earlier pointers to pieces become invalid.
GxStatus GxCurveClass::SetPieceCount(uint32_t n) {
  if (n == 0) {
    if (m_uiCallerBuffer == 0) GxFree(m_pPieces);
    m_pPieces = nullptr;
    m_uiCount = 0;
    m_uiCapacity = 0;
    // Clearing the flag matters: storage allocated by a later call is owned and has to be freed.
    m_uiCallerBuffer = 0;
    return kGxSuccess;
  }
  if (n > kMaxPieces) return kGxOutOfMemory;
  if (m_pPieces != nullptr && n <= m_uiCapacity) {
    // Slots past the count may still hold pieces removed earlier, so they are cleared before they
    // are used again.
    if (n > m_uiCount) std::memset(static_cast<void*>(m_pPieces + m_uiCount), 0, (n - m_uiCount) * sizeof(GxClassInterval));
    m_uiCount = n;
    return kGxSuccess;
  }
  // For example, n = 40 takes the capacity from 16 through 32 to 64.
  uint32_t capacity = kOwnedStart;
  while (capacity < n) capacity *= 2;
  auto* pieces = static_cast<GxClassInterval*>(
      GxCalloc(capacity, sizeof(GxClassInterval), m_pPiecesContext != nullptr ? m_pPiecesContext->GetMemPool() : nullptr));
  if (pieces == nullptr) return kGxOutOfMemory;
  if (m_pPieces != nullptr && m_uiCount > 0)
    std::memcpy(static_cast<void*>(pieces), m_pPieces, m_uiCount * sizeof(GxClassInterval));
  // Freed only after the copy, and only when owned; a caller's buffer stays with the caller.
  if (m_uiCallerBuffer == 0) GxFree(m_pPieces);
  m_pPieces = pieces;
  m_uiCapacity = capacity;
  m_uiCallerBuffer = 0;
  m_uiCount = n;
  return kGxSuccess;
}

// The piece passed in must not be an element of this array, since growing or shifting would change
// it before it is stored. SplitAt passes a local copy for that reason.
GxStatus GxCurveClass::InsertPiece(uint32_t i, const GxClassInterval& piece) {
  if (i < m_uiCount) {
    // Taken before the count grows; inserting at 1 among 3 pieces moves 2 of them.
    const uint32_t moved = m_uiCount - i;
    const GxStatus status = SetPieceCount(m_uiCount + 1);
    if (status != kGxSuccess) return status;
    std::memmove(static_cast<void*>(m_pPieces + i + 1), m_pPieces + i, moved * sizeof(GxClassInterval));
  } else {
    if (i >= kMaxPieces) return kGxOutOfMemory;
    const GxStatus status = SetPieceCount(i + 1);
    if (status != kGxSuccess) return status;
  }
  m_pPieces[i] = piece;
  return kGxSuccess;
}

// Only closes the hole in the array: the neighbours' ranges and states and the overall interval
// are left alone, and RemovePiece adjusts them where needed. The storage keeps its capacity.
GxStatus GxCurveClass::RemovePieceRecord(uint32_t i) {
  if (i >= m_uiCount) return kGxBadArgument;
  std::memmove(static_cast<void*>(m_pPieces + i), m_pPieces + i + 1, (m_uiCount - i - 1) * sizeof(GxClassInterval));
  --m_uiCount;
  return kGxSuccess;
}

bool GxCurveClass::IsClosedOn(double start, double end) const {
  if (m_pCurve == nullptr) return false;
  GxExtent1d range;
  range.m_dMin = start;
  range.m_dMax = end;
  return m_pCurve->IsClosed(range, m_dTolerance);
}

// With 3 pieces, boundary 1 is the start of piece 1 and boundary 3 the end of piece 2. The pointer
// refers into the array and must not be kept across an insertion or removal.
GxClassRecord* GxCurveClass::GetBoundaryState(uint32_t i, double* t) {
  if (m_uiCount == 0 || i > m_uiCount) return nullptr;
  if (i == m_uiCount) {
    if (t != nullptr) *t = m_pPieces[i - 1].m_oInterval.m_dMax;
    return &m_pPieces[i - 1].m_oEnd;
  }
  if (t != nullptr) *t = m_pPieces[i].m_oInterval.m_dMin;
  return &m_pPieces[i].m_oStart;
}

// The relation runs one way: boundary 0 of a closed curve leads to the last end, but boundary n
// has no twin. Writing through boundary 0 therefore updates both copies.
GxClassRecord* GxCurveClass::GetTwinBoundaryState(uint32_t i) {
  if (m_uiCount == 0 || i >= m_uiCount) return nullptr;
  if (i > 0) return &m_pPieces[i - 1].m_oEnd;
  return IsClosedOn(m_oInterval.m_dMin, m_oInterval.m_dMax) ? &m_pPieces[m_uiCount - 1].m_oEnd : nullptr;
}

GxStatus GxCurveClass::SetBoundaryState(uint32_t i, const GxClassRecord& state) {
  GxClassRecord* boundary = GetBoundaryState(i, nullptr);
  if (boundary == nullptr) return kGxOutOfMemory;
  *boundary = state;
  if (GxClassRecord* twin = GetTwinBoundaryState(i)) *twin = state;
  return kGxSuccess;
}

// A two-dimensional curve is measured in parameter units, where the element's tolerance as a
// length in space does not apply, so only the given tolerance counts.
double GxCurveClass::StateRadius(const GxClassRecord& state, double tolerance) const {
  return m_pCurve != nullptr && m_pCurve->GetDimension() == 2 ? tolerance : state.GetElementTolerance() + tolerance;
}

// Tries the cheap parameter comparison first and evaluates the curve only when t is not within
// 1e-12 of an end. After that, the start is tested by distance before the end. At a boundary
// shared by [0, 1] and [1, 2], t = 1 is reported as the end of piece 0, because the bisection
// finds the earlier piece.
GxStatus GxCurveClass::LocateParameter(double t, double tolerance, uint32_t* piece, double* distance,
                                       uint32_t* where) const {
  if (distance != nullptr) *distance = 0.0;
  // Piece ends do not decrease: the first piece ending at or after t is
  // found by bisection.
  uint32_t lo = 0;
  uint32_t hi = m_uiCount;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (t <= m_pPieces[mid].m_oInterval.m_dMax + 1e-12) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  const uint32_t i = lo;
  // No piece ends at or after t. In contrast, a t in a gap between pieces, or before the first
  // one, yields the piece that follows it.
  if (i == m_uiCount) return kGxBadArgument;
  const GxClassInterval& p = m_pPieces[i];
  *piece = i;
  if (t > p.m_oInterval.m_dMax - 1e-12) {
    *where = kGxAtPieceEnd;
    return kGxSuccess;
  }
  if (p.m_oInterval.m_dMin < t && t < p.m_oInterval.m_dMin + 1e-12) {
    *where = kGxAtPieceStart;
    return kGxSuccess;
  }
  if (m_pCurve == nullptr) return kGxBadArgument;
  GxVector3d at;
  GxVector3d end;
  GxStatus status = m_pCurve->EvaluatePoint(t, &at);
  if (status != kGxSuccess) return status;
  status = m_pCurve->EvaluatePoint(p.m_oInterval.m_dMin, &end);
  if (status != kGxSuccess) return status;
  double r = StateRadius(p.m_oStart, tolerance);
  double squared = (end - at).SquaredLength();
  if (squared < r * r) {
    *where = kGxAtPieceStart;
    if (distance != nullptr) *distance = std::sqrt(squared);
    // On a closed piece both ends are the same point in space, so the distance cannot tell them
    // apart; the end nearer in parameter is taken.
    if (IsClosedOn(p.m_oInterval.m_dMin, p.m_oInterval.m_dMax) && std::fabs(p.m_oInterval.m_dMin - t) > std::fabs(p.m_oInterval.m_dMax - t))
      *where = kGxAtPieceEnd;
    return kGxSuccess;
  }
  status = m_pCurve->EvaluatePoint(p.m_oInterval.m_dMax, &end);
  if (status != kGxSuccess) return status;
  r = StateRadius(p.m_oEnd, tolerance);
  squared = (end - at).SquaredLength();
  if (squared < r * r) {
    *where = kGxAtPieceEnd;
    if (distance != nullptr) *distance = std::sqrt(squared);
  } else {
    *where = kGxInsidePiece;
  }
  return kGxSuccess;
}

// Has three outcomes: the state is absorbed by a boundary, the cut is refused with *accepted left
// at 0 and kGxSuccess returned, or the piece is cut. Callers must check *accepted as well as the
// status.
GxStatus GxCurveClass::SplitAt(const GxClassRecord& s, double t, uint32_t* accepted) {
  *accepted = 0;
  double tolerance = m_dTolerance;
  if (m_pCurve != nullptr && m_pCurve->GetDimension() == 3) tolerance = std::fmax(tolerance, s.GetElementTolerance());
  uint32_t i = 0;
  uint32_t where = kGxInsidePiece;
  const GxStatus status = LocateParameter(t, tolerance, &i, nullptr, &where);
  if (status != kGxSuccess) return status;

  bool split = where == kGxInsidePiece;
  if (where == kGxAtPieceStart) {
    const GxClassInterval& p = m_pPieces[i];
    // A match by distance may still be cut if the states lie on different elements, so that two
    // vertices close together keep separate boundaries. Parameters that are practically equal are
    // merged regardless, which avoids a piece of no length; at a boundary at 3 the limit is 4e-12.
    split = std::fabs(t - p.m_oInterval.m_dMin) >= (std::fabs(p.m_oInterval.m_dMin) + 1.0) * 1e-12 && stOnDifferentElements(p.m_oStart, s);
  } else if (where == kGxAtPieceEnd) {
    const GxClassInterval& p = m_pPieces[i];
    split = std::fabs(t - p.m_oInterval.m_dMax) >= (std::fabs(p.m_oInterval.m_dMax) + 1.0) * 1e-12 && stOnDifferentElements(p.m_oEnd, s);
  }

  if (!split) {
    GxClassInterval& p = m_pPieces[i];
    if (where == kGxAtPieceStart) {
      p.m_oStart = GxClassRecord::Combine(p.m_oStart, s);
      // The neighbour holds its own copy of this boundary, so the state is combined into both.
      if (i > 0) m_pPieces[i - 1].m_oEnd = GxClassRecord::Combine(m_pPieces[i - 1].m_oEnd, s);
    } else {
      p.m_oEnd = GxClassRecord::Combine(p.m_oEnd, s);
      if (i + 1 < m_uiCount) m_pPieces[i + 1].m_oStart = GxClassRecord::Combine(m_pPieces[i + 1].m_oStart, s);
    }
    *accepted = 1;
    return kGxSuccess;
  }

  const GxClassInterval& p = m_pPieces[i];
  // An interior already known to lie on one element is not cut with a state naming another; an
  // unclassified interior accepts any state.
  if (p.m_oInside.m_uiKind != kGxClassUnclassified && p.m_oInside.m_pTopology != s.m_pTopology)
    return kGxSuccess;
  // A t outside the piece's range (in a gap left by removed pieces) would
  // put the pieces out of order; it is not cut there.
  if (!(t >= p.m_oInterval.m_dMin && t <= p.m_oInterval.m_dMax)) return kGxSuccess;
  // The second half is built as a copy because InsertPiece may move the array and leave p
  // dangling. Both halves inherit the interior state. Cutting [0, 4] at 1 leaves [0, 1] in place
  // and inserts [1, 4] after it.
  GxClassInterval after = p;
  after.m_oInterval.m_dMin = t;
  after.m_oStart = s;
  const GxStatus inserted = InsertPiece(i + 1, after);
  if (inserted != kGxSuccess) return inserted;
  // The first half is shortened only after the insertion succeeded, so a failure leaves the piece
  // whole.
  m_pPieces[i].m_oInterval.m_dMax = t;
  m_pPieces[i].m_oEnd = s;
  *accepted = 1;
  return kGxSuccess;
}

// Relies on the numeric order of GxClassKind: the higher kind is the state to keep, as with a
// start at a vertex (104) against an end on an edge (103), which gives 2. Equal kinds keep the
// state with the smaller distance, the start on a tie. The call can modify the piece, so it
// belongs directly before its removal.
uint32_t GxCurveClass::ChooseMergeSide(uint32_t i) {
  if (i >= m_uiCount) return 0;
  GxClassInterval& p = m_pPieces[i];
  if (p.m_oStart.m_uiKind == p.m_oEnd.m_uiKind) return p.m_oStart.m_dValue > p.m_oEnd.m_dValue ? 0 : 2;
  if (p.m_oStart.m_uiKind > p.m_oEnd.m_uiKind) {
    // The last piece has no next piece to take its start state, and RemovePiece hands its end
    // state to the previous one instead. Copying the start over the end keeps the stronger state.
    if (i + 1 == m_uiCount) p.m_oEnd = p.m_oStart;
    return 2;
  }
  // The mirror case: the first piece is merged into the next, which receives the start state.
  if (i == 0) p.m_oStart = p.m_oEnd;
  return 0;
}

// The neighbour takes over the range and one boundary state but keeps its own interior; the
// removed interior is lost. With [0, 1], [1, 1.2] and [1.2, 3], removing piece 1 gives [0, 1.2] on
// side 0 and [1, 3] on side 2. Any other side value changes nothing and still succeeds.
GxStatus GxCurveClass::RemovePiece(uint32_t i, uint32_t side, uint32_t freeEnd) {
  if (i >= m_uiCount) return kGxBadArgument;
  if (side != 0 && side != 2) return kGxSuccess;
  const bool last = i + 1 == m_uiCount;
  const GxClassInterval p = m_pPieces[i];
  // Side 2 on the last piece has no next piece, so unless the end is free it falls back to the
  // previous one.
  if ((side == 0 && i > 0) || (side == 2 && last && freeEnd == 0 && i > 0)) {
    GxClassInterval& previous = m_pPieces[i - 1];
    if (previous.m_oInterval.m_dMin > p.m_oInterval.m_dMax) previous.m_oInterval.m_dMin = p.m_oInterval.m_dMax;
    if (previous.m_oInterval.m_dMax < p.m_oInterval.m_dMax) previous.m_oInterval.m_dMax = p.m_oInterval.m_dMax;
    previous.m_oEnd = p.m_oEnd;
    return RemovePieceRecord(i);
  }
  if ((side == 2 && !last) || (side == 0 && i == 0 && freeEnd == 0 && !last)) {
    GxClassInterval& next = m_pPieces[i + 1];
    if (next.m_oInterval.m_dMin > p.m_oInterval.m_dMin) next.m_oInterval.m_dMin = p.m_oInterval.m_dMin;
    if (next.m_oInterval.m_dMax < p.m_oInterval.m_dMin) next.m_oInterval.m_dMax = p.m_oInterval.m_dMin;
    next.m_oStart = p.m_oStart;
    return RemovePieceRecord(i);
  }
  // Reached when no neighbour takes the range. After the only piece is dropped, the overall
  // interval keeps its old values.
  const GxStatus status = RemovePieceRecord(i);
  if (status != kGxSuccess) return status;
  if (m_uiCount > 0 && m_pPieces[0].m_oInterval.m_dMin <= m_pPieces[m_uiCount - 1].m_oInterval.m_dMax) {
    m_oInterval.m_dMin = m_pPieces[0].m_oInterval.m_dMin;
    m_oInterval.m_dMax = m_pPieces[m_uiCount - 1].m_oInterval.m_dMax;
  }
  return kGxSuccess;
}

// Passes no free end, so while other pieces remain the range is handed to a neighbour and the
// curve stays covered.
GxStatus GxCurveClass::RemoveShortestPiece() {
  if (m_uiCount == 0) return kGxBadArgument;
  uint32_t shortest = 0;
  for (uint32_t i = 1; i < m_uiCount; ++i)
    if (m_pPieces[i].m_oInterval.m_dMax - m_pPieces[i].m_oInterval.m_dMin < m_pPieces[shortest].m_oInterval.m_dMax - m_pPieces[shortest].m_oInterval.m_dMin)
      shortest = i;
  return RemovePiece(shortest, ChooseMergeSide(shortest), 0);
}

// The larger of the two tolerances, not their sum. For a curve in space, LocateParameter adds the
// tolerance of the boundary it compares against.
double GxCurveClass::BoundaryTolerance(const GxClassRecord& state) const {
  return std::fmax(m_dTolerance, state.GetElementTolerance());
}

double GxCurveClass::PieceLength(uint32_t i) const { return m_pPieces[i].m_oInterval.m_dMax - m_pPieces[i].m_oInterval.m_dMin; }

// Compares the pieces with the same index, so both lists must already correspond. The start is
// tried before the end, and *side is written only when the answer is true.
bool GxCurveClass::IsShortPieceBesideEdge(const GxCurveClass& other, uint32_t i, uint32_t* side) const {
  if (i >= m_uiCount || i >= other.m_uiCount || m_pCurve == nullptr) return false;
  const GxClassInterval& a = m_pPieces[i];
  const GxClassInterval& b = other.m_pPieces[i];
  GxExtent1d range;
  range.m_dMin = a.m_oInterval.m_dMin;
  range.m_dMax = a.m_oInterval.m_dMax;
  const double pieceLength = m_pCurve->ApproximateLength(range, 4);
  const double near = m_dTolerance / 1000.0;
  auto edgeLength = [](const GxClassRecord& state) {
    const GxEdge* edge = static_cast<const GxEdge*>(state.m_pTopology);
    if (edge == nullptr || edge->GetCurve() == nullptr) return 0.0;
    return edge->GetCurve()->ApproximateLength(edge->GetInterval(), 4);
  };
  // The end must be off the edge by more than a thousandth of the tolerance, and the edge over ten
  // times as long as the piece: a piece of length 0.5 needs an edge longer than 5. An edge without
  // a curve has length 0 and never qualifies.
  auto alongEdge = [&](const GxClassInterval& p, const GxClassRecord& at) {
    return p.m_oInside.m_uiKind == kGxClassOnEdge && at.m_uiKind == kGxClassOnEdge && at.m_dValue > near &&
           edgeLength(at) / 10.0 > pieceLength;
  };
  auto sameCode = [](const GxClassInterval& p, const GxClassRecord& at) {
    return p.m_oInside.m_uiKind == at.m_uiKind && at.m_uiKind >= kGxClassOutside && at.m_uiKind <= kGxClassOnEdge;
  };
  // Tested only for this object's piece, so exchanging the two classifications can change the
  // answer.
  auto faceBesideUnknown = [](const GxClassInterval& p, const GxClassRecord& at) {
    return p.m_oInside.m_uiKind == kGxClassInside && at.m_uiKind == kGxClassUnclassified;
  };
  for (const uint32_t end : {0u, 2u}) {
    const GxClassRecord& atA = end == 0 ? a.m_oStart : a.m_oEnd;
    const GxClassRecord& atB = end == 0 ? b.m_oStart : b.m_oEnd;
    if (alongEdge(a, atA) && sameCode(b, atB)) {
      *side = end;
      return true;
    }
    if (alongEdge(b, atB) && (sameCode(a, atA) || faceBesideUnknown(a, atA))) {
      *side = end;
      return true;
    }
  }
  return false;
}

GxStatus GxCurveClass::RemoveShortPiecesInBoth(GxCurveClass& other) {
  // Every removal takes a piece from both, so the scans end.
  uint32_t i = 0;
  while (i < m_uiCount && i < other.m_uiCount) {
    uint32_t side = 0;
    if (!IsShortPieceBesideEdge(other, i, &side)) {
      ++i;
      continue;
    }
    // Both lists lose the same index on the same side, so equal indices go on meaning the same
    // stretch of the curve.
    GxStatus status = RemovePiece(i, side, 1);
    if (status != kGxSuccess) return status;
    status = other.RemovePiece(i, side, 1);
    if (status != kGxSuccess) return status;
    // The pieces before the one removed are unchanged, and the one merged
    // into may now qualify.
    i = i > 0 ? i - 1 : 0;
  }
  return kGxSuccess;
}

GxStatus GxCurveClass::LocateRange(double start, const GxClassRecord& startState, double end,
                                   const GxClassRecord& endState, uint32_t located[2], uint32_t where[2]) const {
  GxStatus status = LocateParameter(start, BoundaryTolerance(startState), &located[0], nullptr, &where[0]);
  if (status != kGxSuccess) return status;
  status = LocateParameter(end, BoundaryTolerance(endState), &located[1], nullptr, &where[1]);
  if (status != kGxSuccess) return status;
  // An end just past the boundary between two pieces belongs to the earlier one; otherwise the
  // range would seem to cover two pieces.
  if (where[1] == kGxAtPieceStart && located[1] > located[0] && located[1] > 0) {
    --located[1];
    where[1] = kGxAtPieceEnd;
  }
  // Runs after the end has been moved. With [0, 1], [1, 2] and [2, 3], the range 1 to 2 first has
  // its start at the end of piece 0 and then comes to lie wholly in piece 1. If both ends met at
  // one boundary, they now share a piece and the start stays, which callers recognise as a
  // collapsed range.
  if (where[0] == kGxAtPieceEnd && located[0] < located[1] && located[0] + 1 < m_uiCount) {
    ++located[0];
    where[0] = kGxAtPieceStart;
  }
  return kGxSuccess;
}

// Locates the ends of each piece in the other classification. Ends in different pieces cost the
// other one the shorter of those two; ends at the same boundary mean that this piece has no
// counterpart, and it is removed here. A piece that cannot be located is passed over.
GxStatus GxCurveClass::AlignPiecesWith(GxCurveClass& other) {
  // Every step either moves on or removes a piece of one of the two.
  uint32_t i = 0;
  while (i < m_uiCount) {
    // A copy, because the removals below change the array.
    const GxClassInterval p = m_pPieces[i];
    uint32_t located[2] = {0, 0};
    uint32_t where[2] = {0, 0};
    if (other.LocateRange(p.m_oInterval.m_dMin, p.m_oStart, p.m_oInterval.m_dMax, p.m_oEnd, located, where) != kGxSuccess) {
      ++i;
      continue;
    }
    if (located[0] != located[1]) {
      const uint32_t shorter =
          other.PieceLength(located[0]) < other.PieceLength(located[1]) ? located[0] : located[1];
      const GxStatus status = other.RemovePiece(shorter, other.ChooseMergeSide(shorter), 0);
      if (status != kGxSuccess) return status;
      ++i;
      continue;
    }
    if (where[0] == where[1] && where[0] != kGxInsidePiece) {
      const GxStatus status = RemovePiece(i, ChooseMergeSide(i), 1);
      if (status != kGxSuccess) return status;
      // The pieces before the neighbour that took this one are unchanged.
      i = i > 0 ? i - 1 : 0;
      continue;
    }
    ++i;
  }
  return kGxSuccess;
}

// First removes pieces until the range lies in a single one, then enters the two ends, and
// combines the interior last. Removals made before a failure are kept.
GxStatus GxCurveClass::MergeOverlapPiece(const GxClassInterval& piece) {
  uint32_t located[2] = {0, 0};
  uint32_t where[2] = {0, 0};
  GxStatus status = LocateRange(piece.m_oInterval.m_dMin, piece.m_oStart, piece.m_oInterval.m_dMax, piece.m_oEnd, located, where);
  if (status != kGxSuccess) return status;
  // The result when the reduction gets stuck: a piece on an edge is then left out with success,
  // any other is an error.
  const GxStatus unreduced = piece.m_oInside.m_uiKind == kGxClassOnEdge ? kGxSuccess : kGxBadArgument;
  // Every pass removes a piece, so there are at most as many passes as
  // pieces.
  while (located[0] != located[1]) {
    uint32_t side = 0;
    uint32_t removed = 0;
    uint32_t removedSide = 0;
    bool remove = false;
    // Passing this object as its own partner tests the piece against its own states.
    if (IsShortPieceBesideEdge(*this, located[0], &side)) {
      removed = located[0];
      removedSide = side;
      remove = true;
    } else if (IsShortPieceBesideEdge(*this, located[1], &side)) {
      removed = located[1];
      removedSide = side;
      remove = true;
    } else if (located[1] != located[0] + 1) {
      return unreduced;
    } else if (10.0 * PieceLength(located[1]) > PieceLength(located[0])) {
      removed = located[0];
      removedSide = 2;
      remove = true;
    } else if (10.0 * PieceLength(located[0]) > PieceLength(located[1])) {
      removed = located[1];
      removedSide = 0;
      remove = true;
    }
    if (!remove) return unreduced;
    status = RemovePiece(removed, removedSide, 0);
    if (status != kGxSuccess) return status;
    // A removal shifts indices and boundaries, so the old locations no longer hold.
    status = LocateRange(piece.m_oInterval.m_dMin, piece.m_oStart, piece.m_oInterval.m_dMax, piece.m_oEnd, located, where);
    if (status != kGxSuccess) return status;
  }

  uint32_t i = located[0];
  // The whole range collapsed onto one boundary; its end states are combined there and its
  // interior is not used.
  if (where[0] == kGxAtPieceStart && where[1] == kGxAtPieceStart) {
    m_pPieces[i].m_oStart =
        GxClassRecord::Combine(GxClassRecord::Combine(m_pPieces[i].m_oStart, piece.m_oStart), piece.m_oEnd);
    return kGxSuccess;
  }
  if (where[0] == kGxAtPieceEnd && where[1] == kGxAtPieceEnd) {
    m_pPieces[i].m_oEnd =
        GxClassRecord::Combine(GxClassRecord::Combine(m_pPieces[i].m_oEnd, piece.m_oStart), piece.m_oEnd);
    return kGxSuccess;
  }
  if (where[0] == kGxInsidePiece) {
    uint32_t accepted = 0;
    status = SplitAt(piece.m_oStart, piece.m_oInterval.m_dMin, &accepted);
    if (status != kGxSuccess || accepted == 0) return status;
    // After the cut, the covered stretch begins with the second half.
    ++i;
  } else {
    m_pPieces[i].m_oStart = GxClassRecord::Combine(m_pPieces[i].m_oStart, piece.m_oStart);
  }
  if (where[1] == kGxAtPieceEnd) {
    m_pPieces[i].m_oEnd = GxClassRecord::Combine(m_pPieces[i].m_oEnd, piece.m_oEnd);
  } else {
    uint32_t at = 0;
    uint32_t whereEnd = 0;
    // Located again because the cut at the start may have changed the index and the range of the
    // piece holding the end.
    status = LocateParameter(piece.m_oInterval.m_dMax, BoundaryTolerance(piece.m_oEnd), &at, nullptr, &whereEnd);
    if (status != kGxSuccess) return status;
    if (whereEnd != kGxInsidePiece) return kGxSuccess;
    uint32_t accepted = 0;
    status = SplitAt(piece.m_oEnd, piece.m_oInterval.m_dMax, &accepted);
    if (status != kGxSuccess) return status;
    // The covered stretch is the first half of this cut, and that half keeps its index.
    i = at;
  }
  m_pPieces[i].m_oInside = GxClassRecord::Combine(m_pPieces[i].m_oInside, piece.m_oInside);
  return kGxSuccess;
}

// Reads the boundaries of this object and changes only the other one. A boundary that cannot be
// located there, or that already matches one of its boundaries, needs no cut.
GxStatus GxCurveClass::CutAtBoundariesOf(GxCurveClass& other) {
  for (uint32_t b = 0; b <= m_uiCount && m_uiCount > 0; ++b) {
    double t = 0.0;
    const GxClassRecord* state = GetBoundaryState(b, &t);
    uint32_t piece = 0;
    uint32_t where = 0;
    if (other.LocateParameter(t, BoundaryTolerance(*state), &piece, nullptr, &where) != kGxSuccess ||
        where != kGxInsidePiece)
      continue;
    // The cut takes the interior state of the piece it divides, so it names the same element and
    // SplitAt does not refuse it for lying on another.
    GxClassRecord cut = other.m_pPieces[piece].m_oInside;
    if (cut.m_uiKind == kGxClassInside || cut.m_uiKind == kGxClassOnEdge) {
      GxVector3d point;
      GxStatus status = m_pCurve != nullptr ? m_pCurve->EvaluatePoint(t, &point) : kGxBadArgument;
      if (status == kGxSuccess) status = cut.ProjectOntoElement(point);
      // An unclassified state names no element, so SplitAt refuses to cut a classified interior
      // with it, and that refusal ends the call with kGxBadArgument.
      if (status != kGxSuccess) cut = GxClassRecord();
    }
    uint32_t accepted = 0;
    const GxStatus status = other.SplitAt(cut, t, &accepted);
    if (status != kGxSuccess) return status;
    if (accepted == 0) return kGxBadArgument;
  }
  return kGxSuccess;
}

// Cutting comes first so that each side has the other's boundaries before the alignment removes
// what has no counterpart. A failing step returns at once and leaves the earlier changes in both
// objects.
GxStatus GxCurveClass::Unify(GxCurveClass& other) {
  GxStatus status = CutAtBoundariesOf(other);
  if (status != kGxSuccess) return status;
  status = other.CutAtBoundariesOf(*this);
  if (status != kGxSuccess) return status;
  status = AlignPiecesWith(other);
  if (status != kGxSuccess) return status;
  status = other.AlignPiecesWith(*this);
  if (status != kGxSuccess) return status;
  // Each pass takes one piece from the longer list, so counts of 5 and 3 agree after two passes.
  while (m_uiCount != other.m_uiCount) {
    status = m_uiCount > other.m_uiCount ? RemoveShortestPiece() : other.RemoveShortestPiece();
    if (status != kGxSuccess) return status;
  }
  return kGxSuccess;
}

bool GxIntervalContains(const GxExtent1d& a, const GxExtent1d& b) {
  // The slack grows with the size of the ends: for a = [0, 9] it is 1e-11, so a b starting at
  // -5e-12 still counts as contained.
  const double e = (std::fabs(a.m_dMin) + 1.0 + std::fabs(a.m_dMax)) * 1e-12;
  return b.m_dMin >= a.m_dMin - e && b.m_dMax <= a.m_dMax + e;
}
