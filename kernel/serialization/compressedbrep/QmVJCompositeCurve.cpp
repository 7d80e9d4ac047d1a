// The composite curve record: one stand-alone curve record per piece.
#include <algorithm>
#include <vector>

#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJCurve.h"
#include "serialization/compressedbrep/QmVJCurveBuilder.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "serialization/compressedbrep/QmVJTopologyRecords.h"

namespace {

// Pieces per composite and composites inside one another that a stream
// may hold; beyond them the record is refused.
constexpr uint32_t kMaxPieces = 1u << 20;
// A composite met at depth 15 is still read; at 16 it is refused, which bounds the recursion
// through Read.
constexpr uint32_t kMaxDepth = 16;

}  // namespace

// Asks the composite for its pieces within range, puts them in travel order and builds one record
// for each. The result is all or nothing: null when a piece gets no record, otherwise a new record
// that the caller owns. The shared grid tolerance must be set beforehand, since s and e are
// snapped on it.
QmVJCompositeCurve* BuildVJCompositeCurve(const QmgCurve& curve, const QmgInterval& range, const QmgVector3d& s,
                                          const QmgVector3d& e, bool against) {
  if (curve.GetType() != kQmgTypeCompositeCurve || range.IsEmpty()) return nullptr;
  const auto& composite = static_cast<const QmgCompositeCurve&>(curve);
  QmgArray<QmgCurve*> parts;
  QmgArray<QmgInterval> intervals;
  QmgArray<uint8_t> senses;
  if (composite.GetDefinition(&range, &parts, &intervals, &senses) != 0 || parts.Count() == 0 ||
      intervals.Count() != parts.Count() || senses.Count() != parts.Count())
    return nullptr;
  struct Piece {
    const QmgCurve* curve;
    QmgInterval range;
    bool against;
  };
  std::vector<Piece> pieces;
  for (uint32_t i = 0; i < parts.Count(); ++i) {
    if (parts[i] == nullptr || intervals[i].IsEmpty()) return nullptr;
    // A piece runs against the composite when its sense is false.
    pieces.push_back({parts[i], intervals[i], senses[i] == 0});
  }
  // Travelling backwards reverses the order and also flips each piece: A, B, C with flags 0, 1, 0
  // become C, B, A with 1, 0, 1.
  if (against) {
    std::reverse(pieces.begin(), pieces.end());
    for (Piece& piece : pieces) piece.against = !piece.against;
  }
  auto* record = new QmVJCompositeCurve();
  if (record == nullptr) return nullptr;
  const double grid = GetVJSharedHundredthTolerance();
  record->m_start = SnapVJVectorToGrid(s, grid);
  record->m_end = SnapVJVectorToGrid(e, grid);
  record->m_uiDimension = curve.GetDimension() == 2 ? 2 : 3;
  record->m_ucClosed = composite.IsClosedFlag() ? 1 : 0;
  for (const Piece& piece : pieces) {
    // The piece's ends in the travel direction.
    QmgVector3d a, b;
    if (piece.curve->EvaluatePoint(piece.range.m_dMin, &a) != 0 ||
        piece.curve->EvaluatePoint(piece.range.m_dMax, &b) != 0)
      break;
    // A piece over [0, 2] that runs backwards starts at the point of parameter 2.
    if (piece.against) std::swap(a, b);
    QmCstPtr<QmVJCurve> sub(BuildVJCurveOf(piece.curve, piece.range, a, b, piece.against));
    if (!sub) break;
    record->m_aSubRecords.push_back(sub);
  }
  // A break above leaves fewer records than pieces; a composite with a gap must not be written, so
  // the partial record is dropped.
  if (record->m_aSubRecords.size() != pieces.size()) {
    delete record;
    return nullptr;
  }
  return record;
}

int32_t QmVJCompositeCurve::Write(QmVJSerialization& state, QmCoEdge* coEdge) const {
  QmgSerialization& stream = state.Stream();
  // The set bit says that a record follows; Read refuses a piece whose bit is clear. Dimension,
  // closed flag and count must stay in the order Read takes them.
  stream.WriteBit(true);
  WriteVJKindCode(stream, kQmVJCompositeCurve);
  WriteVJCurveEnds(state, coEdge, m_start, m_end);
  stream.WriteUnsignedInteger(m_uiDimension);
  stream.WriteBit(m_ucClosed != 0);
  stream.WriteUnsignedInteger(static_cast<uint32_t>(m_aSubRecords.size()));
  for (const QmCstPtr<QmVJCurve>& sub : m_aSubRecords)
    if (!sub || sub->Write(state, nullptr) != 1) return 0;
  return 1;
}

// The leading bit, the kind code and the two ends are taken by the caller, as the loop below does
// for each piece, so reading starts at the dimension. The pieces end up as curves for BuildCurve,
// not as records for Write.
int32_t QmVJCompositeCurve::Read(QmVJDeserialization& state) {
  QmgDeserialization& stream = state.Stream();
  uint32_t dimension = 0, count = 0;
  bool closed = false;
  if (!stream.ReadUnsignedInteger(&dimension) || !stream.ReadBit(&closed) || !stream.ReadUnsignedInteger(&count))
    return 0;
  if ((dimension != 2 && dimension != 3) || count > kMaxPieces || state.m_uiCompositeDepth >= kMaxDepth) {
    state.SetStatus(1);
    return 0;
  }
  m_uiDimension = dimension;
  m_ucClosed = closed ? 1 : 0;
  m_aSubCurves.clear();
  // Restores the depth on each of the returns below; otherwise composites lying side by side would
  // count as nested.
  struct Depth {
    QmVJDeserialization& state;
    explicit Depth(QmVJDeserialization& s) : state(s) { ++state.m_uiCompositeDepth; }
    ~Depth() { --state.m_uiCompositeDepth; }
  } depth(state);
  for (uint32_t i = 0; i < count; ++i) {
    bool present = false;
    if (!stream.ReadBit(&present)) return 0;
    if (!present) {
      // A piece is never a reference to an edge.
      state.SetStatus(1);
      return 0;
    }
    uint32_t kind = 0;
    if (!ReadVJKindCode(stream, &kind)) return 0;
    QmCstPtr<QmVJCurve> sub(CreateVJCurveRecord(state, kind));
    if (!sub) return 0;
    QmgVector3d start, end;
    if (!ReadVJPoint(stream, &start) || !ReadVJPoint(stream, &end)) return 0;
    if (sub->Read(state) != 1) {
      if (state.GetStatus() == 0) state.SetStatus(1);
      return 0;
    }
    QmgCountedPtr<QmgCurve> piece;
    // A piece whose curve cannot be built becomes a straight line between its ends; this step
    // fails only when the line cannot be made either.
    if (!sub->BuildCurve(start, end, &piece) && !MakeVJStraightLine(start, end, &piece)) {
      state.SetStatus(1);
      return 0;
    }
    m_aSubCurves.push_back(piece);
  }
  return 1;
}

bool QmVJCompositeCurve::BuildCurve(const QmgVector3d&, const QmgVector3d&, QmgCountedPtr<QmgCurve>* out) const {
  // Read accepts a count of zero, and such a composite is refused here; as a piece of another it
  // falls back on the line.
  if (m_aSubCurves.empty()) return false;
  // Each call clones the pieces, so the record keeps its own. The references in copies keep the
  // raw pointers in parts valid until Create has run.
  std::vector<QmgCountedPtr<QmgCurve>> copies;
  std::vector<QmgCurve*> parts;
  for (const QmgCountedPtr<QmgCurve>& piece : m_aSubCurves) {
    if (!piece) return false;
    QmgCountedPtr<QmgCurve> copy(piece->Clone());
    if (!copy) return false;
    parts.push_back(copy.Get());
    copies.push_back(copy);
  }
  QmgCountedPtr<QmgCompositeCurve> composite;
  if (QmgCompositeCurve::Create(parts.data(), nullptr, static_cast<uint32_t>(parts.size()), &composite) != 0 ||
      !composite)
    return false;
  *out = QmgCountedPtr<QmgCurve>(composite.Get());
  return true;
}
