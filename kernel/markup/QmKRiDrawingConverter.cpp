/*
 * Turns a stored 2D wire tessellation into polylines, point sets and filled areas of a markup
 * drawing, and maps line patterns to 16-bit stipple words and back. Convert runs CollectStyles,
 * sets up the matrix and the outer colour, stipple and width, then hands the root wire record to
 * WireWalk. Style records are matched to wire entries purely by position: WalkBlock numbers blocks
 * and entities in one order and WireWalk's counter must follow the same one. Matrices pushed and
 * blocks opened on the way down are closed in reverse. A budget of walked entries bounds the work.
 */
#include "markup/QmKRiDrawingConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "core/QmCascadedAttributes.h"
#include "core/QmStep.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmLinePattern.h"
#include "graphic/QmRgbColor.h"
#include "graphic/QmRgbColors.h"
#include "graphic/QmStandardLinePatternDashes.h"
#include "markup/QmKRiStyleSet.h"
#include "markup/QmKRiPlacement.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmMatrix.h"
#include "view/QmDottingPattern.h"
#include "view/QmDrawingBlock.h"
#include "view/QmHatchingPattern.h"
#include "view/QmPatterns.h"
#include "view/QmSolidPattern.h"
#include "view/QmVPicturePattern.h"

// Each dash gets its share of 16 bits, rounded to the nearest count. Lengths {3, 1} sum to 4, so
// the first takes 12 bits and the second 4, giving 0x0FFF.
uint16_t QmKRiDrawingConverter::DashesToStipple(const QmTArray<float>& dashes) {
  double total = 0.0;
  for (uint32_t i = 0; i < dashes.GetCount(); ++i)
    if (std::isfinite(dashes[i]) && dashes[i] > 0.0f) total += dashes[i];
  // An empty array, or one without a positive finite length, counts as solid; this also keeps the
  // division below away from zero.
  if (!(total > 0.0)) return 0xFFFF;
  uint32_t bit = 0;
  uint16_t stipple = 0;
  for (uint32_t i = 0; i < dashes.GetCount() && bit < 16; ++i) {
    // A zero, negative or non-finite dash takes no bits but keeps its index, so the alternation of
    // set and clear stays with the even and odd positions.
    const double dash = std::isfinite(dashes[i]) && dashes[i] > 0.0f ? dashes[i] : 0.0;
    // Rounding may hand out fewer or more than 16 bits. {1, 1, 1} gives 5 bits each, so bit 15
    // stays clear and the result is 0x7C1F; a surplus is cut off by the bit < 16 tests.
    const uint32_t bits = static_cast<uint32_t>(std::floor(16.0 * dash / total + 0.5));
    for (uint32_t k = 0; k < bits && bit < 16; ++k, ++bit)
      if (i % 2 == 0) stipple = static_cast<uint16_t>(stipple | (1u << bit));
  }
  return stipple;
}

// The dashes matter only for an index of 10 or more; without them such a pattern is drawn solid.
uint16_t QmKRiDrawingConverter::LinePatternToStipple(uint32_t patternIndex, const QmTArray<float>* dashes) {
  switch (patternIndex) {
    case 0: case 9: return 0xFFFF;
    case 1: case 5: return 0x4040;
    case 2: case 6: return 0x00FF;
    case 3: return 0xF18F;
    case 4: return 0xFCCC;
    case 7: return 0xF99F;
    case 8: return 0x0000;
    default: return dashes != nullptr ? DashesToStipple(*dashes) : 0xFFFF;
  }
}

// Not an exact inverse of LinePatternToStipple. Patterns 1 and 5 share 0x4040 and come back as 5,
// patterns 2 and 6 share 0x00FF and come back as 6, and a word made from custom dashes falls to 5
// unless it equals a listed one.
uint32_t QmKRiDrawingConverter::StippleToPattern(uint16_t stipple) {
  switch (stipple) {
    case 0xFCCC: return 4;
    case 0xFFFF: return 0;
    case 0xF99F: return 7;
    case 0x00FF: return 6;
    case 0xF18F: return 3;
    default: return 5;
  }
}

namespace {

// Colour components in [0, 1] to bytes, halves up.
uint8_t ColourByte(float c) {
  // A component of 0.5 gives 127.5 + 0.5 and so 128; values outside the range are clamped before
  // scaling.
  const double v = std::floor(255.0 * std::clamp(static_cast<double>(c), 0.0, 1.0) + 0.5);
  return static_cast<uint8_t>(v);
}

// The merged style of one block or entity, held until CollectStyles knows whether the whole
// drawing agrees.
struct RecordedStyle {
  QmCategory1LineStyle m_oStyle;
  bool m_bShow = true;
};

void RecordAttributes(const QmCascadedAttributes& a, std::vector<RecordedStyle>& out) {
  out.push_back(RecordedStyle{a.m_oLineStyle, a.m_bShow});
}

// Records the block first, then its sub-blocks with everything in them, then its own entities. The
// position in out is the only link to the wire entries that WireWalk counts, so a change of order
// here would give entities the style of a neighbour.
void WalkBlock(const QmDrawingBlock& block, const QmCascadedAttributes& inherited, std::vector<RecordedStyle>& out,
               uint32_t depth) {
  if (depth >= kQmMaxDrawingBlockDepth) return;
  QmCascadedAttributes own;
  // The block's own graphics are merged over the inherited ones, and the result is what sub-blocks
  // and entities inherit in turn.
  own.ApplyGraphics(block.GetGraphics(), inherited, false, false);
  RecordAttributes(own, out);
  for (uint32_t i = 0; i < block.GetSubBlockCount(); ++i)
    if (const QmDrawingBlock* sub = block.GetSubBlock(i); sub != nullptr) WalkBlock(*sub, own, out, depth + 1);
  for (uint32_t i = 0; i < block.GetEntityCount(); ++i) {
    QmCascadedAttributes entity;
    entity.ApplyGraphics(block.GetEntityGraphics(i), own, false, false);
    RecordAttributes(entity, out);
  }
}

// The dash lengths are always passed along, but LinePatternToStipple reads them only for patterns
// beyond the standard ten.
uint16_t StyleStipple(const QmCategory1LineStyle& style) {
  return QmKRiDrawingConverter::LinePatternToStipple(style.GetStandardLinePatternIndex(),
                                                     &style.GetLinePattern().m_afLengths);
}

// The line style a stipple stands for, in the session's table: its index,
// or 0xFFFF without a session.
uint16_t RegisterStipple(uint16_t stipple) {
  // The target refers to stipples by their index in the session's line style table, so without a
  // session no stipple can be opened and BeginStipple leaves the line unstippled.
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return 0xFFFFu;
  QmTArray<float> dashes;
  // The dashes come from the default pattern the word maps to, not from the 16 bits themselves.
  GetDefaultLinePatternLengths(QmKRiDrawingConverter::StippleToPattern(stipple), dashes);
  const QmCategory1LineStyle style(0xFFFFFFFFu, false, dashes, 0.1f, 255, false);
  return session->m_oLineStyles.AddLineStyle(style);
}

// Opens a stipple block for a stipple other than solid; true when opened.
bool BeginStipple(QmMarkupTessData& target, uint16_t stipple) {
  // Solid needs no block. The caller must keep the result and call EndLineStipple only when it is
  // true, or begin and end no longer pair up.
  if (stipple == 0xFFFF) return false;
  const uint16_t index = RegisterStipple(stipple);
  if (index == 0xFFFFu) return false;
  target.BeginLineStipple(index);
  return true;
}

// The entries a conversion may walk, counting each placement of a shared
// record and each filled area's codes again: a drawing that places its
// blocks within blocks costs its placements, not its records.
constexpr uint64_t kMaxWalkedEntries = uint64_t{1} << 22;

// Walks the tree of wire records depth first and writes what it meets to the target. The wires,
// target, state and records are held by reference or pointer, so they must outlive the walk; the
// counter and the budget run on across nested records.
class WireWalk {
 public:
  WireWalk(QmStoredW2DTessData& wires, QmMarkupTessData& target, QmMarkupDrawingState& state,
           const QmTArray<QmKRiStyleRecord>* records)
      : m_rWires(wires), m_rTarget(target), m_rState(state), m_pRecords(records) {}

  void Walk(const QmAnyWireTessData& record, uint32_t depth) {
    // Tested before a matrix is pushed, so this return leaves the state's stack as it was.
    if (depth > kQmMaxWireRecordDepth || !Spend(record.GetCodeCount())) return;
    // A record's matrix is its entry 0. It applies to everything below the record, is popped at
    // the end, and takes no style record, which is why the loop then starts at 1.
    const bool matrix = record.HasMatrix();
    if (matrix) {
      double values[16];
      record.GetMatrixValues(m_rWires, values);
      m_rState.PushMatrix();
      m_rState.MultiplyMatrix(QmMatrix(values));
    }
    // The record stands for its block, and takes the block's style record;
    // each entry after the matrix takes the next one, a child record its
    // block's and its own entries'.
    ++m_uiCounter;
    // Index of the current entry's first float in the shared coordinate array. It moves on by the
    // entry's floats whether or not the entry is drawn, so a skipped entry does not shift the ones
    // after it.
    uint64_t cursor = record.GetStart();
    for (uint32_t k = matrix ? 1 : 0; k < record.GetCodeCount(); ++k) {
      const uint32_t code = record.GetCode(k);
      const uint32_t floats = record.GetEntryFloats(m_rWires, k);
      // No number is taken here, because the child's own Walk takes one for its block on entry.
      if ((code & kQmWireCodeChild) != 0) {
        if (const QmAnyWireTessData* child = m_rWires.FindWireRecord(static_cast<int32_t>(code & kQmWireCodeValueMask)))
          Walk(*child, depth + 1);
        // Leaves the loop rather than the method, so that the matrix pushed above is still popped.
        if (m_bExhausted) break;
      } else if ((code & kQmWireCodeExtraData) != 0 && (code & kQmWireCodeExtraTypeMask) == 0) {
        // The number is used up even when the area is not drawn; otherwise the entries after it
        // would read the wrong style record.
        ++m_uiCounter;
        // Filled areas carry their pattern and are drawn only with the
        // entities' styles.
        if (m_pRecords != nullptr && (code & kQmWireCodeNotDrawn) == 0)
          if (const QmAnyWireTessData* fill = m_rWires.FindWireRecord(static_cast<int32_t>(code & kQmWireCodeValueMask)))
            DrawFilledArea(*fill);
      } else {
        // Taken for every remaining kind of entry, including those the next test leaves undrawn,
        // to stay in step with the style records.
        const uint64_t counter = m_uiCounter++;
        if ((code & (kQmWireCodeExtraData | kQmWireCodeMatrix | kQmWireCodeNotDrawn)) == 0)
          DrawEntity(code, cursor, counter);
      }
      cursor += floats;
    }
    if (matrix) m_rState.PopMatrix();
  }

  uint32_t m_uiWritten = 0;
  // Set when the drawing holds more than the walk may take.
  bool m_bExhausted = false;

 private:
  // Charges entries against kMaxWalkedEntries, 4194304. The amount spent never exceeds the limit,
  // so the subtraction cannot wrap. Once refused, later requests fail too, however small, which
  // ends the whole walk.
  bool Spend(uint64_t entries) {
    if (m_bExhausted || entries > kMaxWalkedEntries - m_uiSpent) {
      m_bExhausted = true;
      return false;
    }
    m_uiSpent += entries;
    return true;
  }

  void DrawEntity(uint32_t code, uint64_t at, uint64_t counter) {
    const uint32_t n = code & kQmWireCodeValueMask;
    const QmTArray<float>& c = m_rWires.GetCoordinatesForWrite();
    // An empty entry, or one reaching past the coordinates, is left out. Three points at float 10
    // occupy floats 10 to 15, so the array must hold at least 16. The sum is 64-bit and does not
    // overflow.
    if (n == 0 || at + 2ull * n > c.GetCount()) return;
    const bool points = (code & kQmWireCodePointSet) != 0;
    const QmKRiStyleRecord* style = nullptr;
    if (m_pRecords != nullptr) {
      // Entities past the records are drawn in the drawing's own style.
      if (counter < m_pRecords->GetCount()) style = &(*m_pRecords)[static_cast<uint32_t>(counter)];
      // Bit 0 is the visibility set by CollectStyles. A hidden entity leaves before any block is
      // opened and is not counted as written.
      if (style != nullptr && (style->m_ucFlags & 1u) == 0) return;
    }
    bool stippled = false;
    if (style != nullptr) {
      m_rState.WriteColor(m_rTarget, {style->m_ucRed, style->m_ucGreen, style->m_ucBlue});
      // Width and stipple apply to lines only; a point set takes just the colour.
      if (!points) {
        m_rTarget.BeginLineWidth(style->m_fWidth);
        stippled = BeginStipple(m_rTarget, style->m_usStipple);
      }
    }
    points ? m_rTarget.BeginPoints() : m_rTarget.BeginPolyline();
    for (uint32_t i = 0; i < n; ++i) {
      const uint64_t p = at + 2ull * i;
      m_rTarget.AddPoint(m_rState.TransformPoint(c[static_cast<uint32_t>(p)], c[static_cast<uint32_t>(p + 1)], 0.0));
    }
    m_rTarget.EndEntity();
    // Closed in the reverse of the opening order, stipple inside width, and under the same
    // conditions as they were opened.
    if (stippled) m_rTarget.EndLineStipple();
    if (style != nullptr && !points) m_rTarget.EndLineWidth();
    ++m_uiWritten;
  }

  // The area's triangles as closed boundary loops, then a pattern block or
  // filled polygons by the kind of its pattern.
  void DrawFilledArea(const QmAnyWireTessData& fill) {
    const uint32_t codes = fill.GetCodeCount();
    // Six header codes and at least one face's triangle count make 7. After the header each face
    // gives its triangle count and then three references per triangle, so one face of two
    // triangles needs 6 + 1 + 6 = 13 codes.
    if (codes < 7 || !Spend(codes)) return;
    auto value = [&](uint32_t k) { return fill.GetCode(k) & kQmWireCodeValueMask; };
    const uint32_t h0 = value(0), pattern = value(1), h2 = value(2), boxPoints = value(3), points = value(4);
    const uint32_t faces = value(5);
    QmStepSession* session = GetGlobalSession();
    // An area whose first face has no triangles is skipped, as is one whose pattern index lies
    // outside the session's table.
    if (session == nullptr || value(6) == 0 || pattern >= session->m_oFillPatterns.m_apPatterns.GetCount()) return;
    const QmTArray<float>& c = m_rWires.GetCoordinatesForWrite();
    // The box points come first in the area's coordinates and are passed over; the triangle
    // references count from base.
    const uint64_t base = uint64_t{fill.GetStart()} + 2ull * boxPoints;
    // The floats that references may reach: those announced by the point count, cut to what the
    // array really holds, and 0 when it ends before base.
    const uint64_t floats = std::min<uint64_t>(2ull * points, c.GetCount() > base ? c.GetCount() - base : 0);
    // Vertices merged by position; each triangle's edges as ordered pairs.
    std::map<std::pair<float, float>, uint32_t> ids;
    std::vector<std::pair<float, float>> vertices;
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    // A reference is a float offset, not a point number: 4 means the third point, its x at base +
    // 4 and y at base + 5. Points with equal coordinates get the same id, so triangles that repeat
    // a corner under different references still share their edges.
    auto vertex = [&](uint32_t ref, uint32_t& id) {
      if (uint64_t{ref} + 1 >= floats) return false;
      const std::pair<float, float> p{c[static_cast<uint32_t>(base + ref)], c[static_cast<uint32_t>(base + ref + 1)]};
      const auto [at, added] = ids.emplace(p, static_cast<uint32_t>(vertices.size()));
      if (added) vertices.push_back(p);
      id = at->second;
      return true;
    };
    uint32_t k = 6;
    for (uint32_t f = 0; f < faces && k < codes; ++f) {
      const uint32_t triangles = value(k++);
      // Makes sure the face's references lie within the codes before they are read; the sum is
      // 64-bit so that a large count cannot wrap past the test. A face that does not fit drops the
      // whole area.
      if (uint64_t{k} + 3ull * triangles > codes) return;
      for (uint32_t t = 0; t < triangles; ++t, k += 3) {
        uint32_t v[3];
        if (!vertex(value(k), v[0]) || !vertex(value(k + 1), v[1]) || !vertex(value(k + 2), v[2])) return;
        for (int e = 0; e < 3; ++e) {
          const uint32_t a = v[e], b = v[(e + 1) % 3];
          // The smaller id goes first, so an edge compares equal whichever way its triangles run.
          // Edges between merged corners have no length and are dropped.
          if (a != b) edges.emplace_back(std::min(a, b), std::max(a, b));
        }
      }
    }
    // Sorting brings equal edges together, and an edge that occurs once is on the outline.
    // Triangles 0 1 2 and 0 2 3 share edge 0-2, which occurs twice and drops out, leaving 0-1,
    // 0-3, 1-2 and 2-3. Edges shared between faces vanish the same way, since the faces feed one
    // list.
    std::sort(edges.begin(), edges.end());
    std::vector<std::pair<uint32_t, uint32_t>> boundary;
    for (std::size_t i = 0; i < edges.size();) {
      std::size_t j = i + 1;
      while (j < edges.size() && edges[j] == edges[i]) ++j;
      if (j - i == 1) boundary.push_back(edges[i]);
      i = j;
    }
    const std::vector<std::vector<QmgVector3d>> loops = ChainLoops(boundary, vertices);
    if (loops.empty()) return;
    const QmPattern* kind = session->m_oFillPatterns.m_apPatterns.GetAt(pattern);
    if (kind == nullptr) return;
    if (kind->IsKindOf(qm::ident::TypeOf<qm::ident::QmHatchingPattern>()) ||
        kind->IsKindOf(qm::ident::TypeOf<qm::ident::QmDottingPattern>()) ||
        kind->IsKindOf(qm::ident::TypeOf<qm::ident::QmVPicturePattern>())) {
      // The pattern block gets the loops with the area's first and third header values passed
      // through unchanged; it counts as written only when AddPattern returns 0.
      if (m_rTarget.AddPattern(pattern, h0, h2, loops) == 0) ++m_uiWritten;
      return;
    }
    if (kind->IsKindOf(qm::ident::TypeOf<qm::ident::QmSolidPattern>())) {
      // The solid pattern's colour is written only if its word passes these tests and the
      // session's table yields it; otherwise the fill keeps the colour already in force.
      const uint32_t word = static_cast<const QmSolidPattern*>(kind)->m_uiColorWord;
      float rgb[3];
      if (word != 0xFFFFFFFFu && (word & 0x80000000u) == 0 && session->m_oColors.GetColor(word, rgb)) {
        // This conversion truncates where ColourByte rounds: 0.5 gives 127 here.
        auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
        m_rState.WriteColor(m_rTarget, {byte(rgb[0]), byte(rgb[1]), byte(rgb[2])});
      }
    }
    for (const auto& loop : loops) m_rTarget.AddPolygon(std::vector<QmgVector3d>(loop));
    // One area counts once, however many loops it has.
    ++m_uiWritten;
  }

  // The boundary edges joined end to end into closed loops (a loop's first
  // point not repeated), mapped by the state; pieces that do not close are
  // left out.
  std::vector<std::vector<QmgVector3d>> ChainLoops(const std::vector<std::pair<uint32_t, uint32_t>>& boundary,
                                                   const std::vector<std::pair<float, float>>& vertices) {
    // For each vertex, the boundary edges that touch it, so that the next edge is found without
    // searching the whole list.
    std::vector<std::vector<uint32_t>> at(vertices.size());
    for (uint32_t e = 0; e < boundary.size(); ++e) {
      at[boundary[e].first].push_back(e);
      at[boundary[e].second].push_back(e);
    }
    std::vector<bool> used(boundary.size(), false);
    std::vector<std::vector<QmgVector3d>> loops;
    for (uint32_t start = 0; start < boundary.size(); ++start) {
      if (used[start]) continue;
      used[start] = true;
      const uint32_t first = boundary[start].first;
      std::vector<uint32_t> chain{first};
      uint32_t current = boundary[start].second;
      // Follows unused edges until the first vertex returns. With edges 0-1, 0-3, 1-2 and 2-3 the
      // chain runs 0, 1, 2, 3 and closes through 0-3. Where several unused edges meet, the one
      // earliest in the boundary is taken. Every step uses up an edge, so the loop ends.
      while (current != first) {
        chain.push_back(current);
        uint32_t next = UINT32_MAX;
        for (uint32_t e : at[current])
          if (!used[e]) {
            next = e;
            break;
          }
        if (next == UINT32_MAX) break;
        used[next] = true;
        current = boundary[next].first == current ? boundary[next].second : boundary[next].first;
      }
      // The edges of a piece that did not close stay used and are not tried again from another
      // start.
      if (current != first || chain.size() < 3) continue;
      std::vector<QmgVector3d> loop;
      for (uint32_t v : chain) {
        const double* p = m_rState.TransformPoint(vertices[v].first, vertices[v].second, 0.0);
        loop.emplace_back(p[0], p[1], p[2]);
      }
      loops.push_back(std::move(loop));
    }
    return loops;
  }

  QmStoredW2DTessData& m_rWires;
  QmMarkupTessData& m_rTarget;
  QmMarkupDrawingState& m_rState;
  // Null when the drawing has one common style; entities are then drawn in the style Convert
  // opened around them.
  const QmTArray<QmKRiStyleRecord>* m_pRecords;
  uint64_t m_uiCounter = 0;
  uint64_t m_uiSpent = 0;
};

// The turn about z of a transformation's frame: the angle of its x axis,
// or for an x axis along z that of its y axis; 0 for zero axes.
double RotationAngle(const QmgVector3d& x, const QmgVector3d& y) {
  // The cosine is the length of a unit x axis seen in the plane. When it is practically zero the
  // direction of x in the plane is meaningless, so y is used, turned back by a quarter. The result
  // is in radians: an x axis of (0, 1, 0) gives pi / 2.
  const double s = std::clamp(-x.m_dZ, -1.0, 1.0);
  if (std::cos(std::asin(s)) < 1e-12) return (y.m_dX == 0.0 && y.m_dY == 0.0) ? 0.0 : std::atan2(-y.m_dX, y.m_dY);
  return (x.m_dX == 0.0 && x.m_dY == 0.0) ? 0.0 : std::atan2(x.m_dY, x.m_dX);
}

// The item's own placement into the state (pushed): a Cartesian frame as
// its 2D move, turn and x and y scale, another transformation by its
// matrix. False (nothing pushed) without a placement.
bool PushItemPlacement(const QmRepresentationItem& item, QmMarkupDrawingState& state) {
  const QmCoordinateSystem* system = item.GetCoordinateSystem();
  if (system == nullptr || system->GetTransformation().Get() == nullptr) return false;
  const QmTransformation3d* transformation = system->GetTransformation().Get();
  // From here on the result is true even if the transformation yields no matrix, because the
  // caller pops exactly when told that something was pushed.
  state.PushMatrix();
  if (transformation->IsKindOf(qm::ident::TypeOf<qm::ident::QmCartesianTransformation3d>())) {
    const auto* cartesian = static_cast<const QmCartesianTransformation3d*>(transformation);
    const QmgAxis2Placement& frame = cartesian->GetPlacement();
    const QmgVector3d& scale = cartesian->GetScale();
    state.Translate(frame.m_origin.m_dX, frame.m_origin.m_dY, 0.0);
    // RotationAngle returns radians, converted here to degrees.
    state.RotateZ(RotationAngle(frame.m_xAxis, frame.m_yAxis) * 180.0 / std::numbers::pi);
    state.Scale(scale.m_dX, scale.m_dY, 0.0);
  } else {
    QmMatrix m;
    if (transformation->GetMatrix(m) == 0) state.MultiplyMatrix(m);
  }
  return true;
}

// A drawing too large to convert: traced, status 20, nothing written.
uint32_t Refuse(int32_t* status) {
  // The returned 0 is the number of entities written, so that Convert can pass it straight on.
  QmKGeomTraceError(20, u"markup/drawingconverter", __LINE__, 0);
  if (status != nullptr) *status = 20;
  return 0;
}

}  // namespace

void QmKRiDrawingConverter::CollectStyles(const QmDrawingBlock& block, QmKRiStyleSet& styles,
                                          const QmMarkupTessParam& parameters) {
  // Clears what the caller's set held before, so the early return below leaves it at its defaults.
  styles = QmKRiStyleSet{};
  std::vector<RecordedStyle> recorded;
  WalkBlock(block, QmCascadedAttributes(), recorded, 0);
  if (recorded.empty()) return;
  const RecordedStyle& first = recorded.front();
  bool colourDiffers = false, showDiffers = false, styleDiffers = false;
  // Comparing each record with the first is enough to tell whether they agree. The width tolerance
  // grows with the widths: around 1.0 it is about 2e-12, far below the spacing of floats there, so
  // only equal widths pass.
  for (const RecordedStyle& r : recorded) {
    colourDiffers |= r.m_oStyle.GetRgbColorIndex() != first.m_oStyle.GetRgbColorIndex();
    showDiffers |= r.m_bShow != first.m_bShow;
    const double w0 = first.m_oStyle.m_fWidth, w1 = r.m_oStyle.m_fWidth;
    styleDiffers |= r.m_oStyle.GetLinePatternIndex() != first.m_oStyle.GetLinePatternIndex() ||
                    std::fabs(w0 - w1) > 1e-12 * (1.0 + std::max(std::fabs(w0), std::fabs(w1)));
  }
  // A common colour is kept even if visibility or line style differ and records follow. Index -1
  // means no colour of its own, and Convert then falls back to the default.
  if (!colourDiffers && first.m_oStyle.GetRgbColorIndex() != -1) {
    QmRgbColor colour;
    first.m_oStyle.GetRgbColor(colour);
    styles.m_bHasColour = true;
    styles.m_aucColour[0] = ColourByte(colour.m_fRed);
    styles.m_aucColour[1] = ColourByte(colour.m_fGreen);
    styles.m_aucColour[2] = ColourByte(colour.m_fBlue);
  }
  if (!styleDiffers) {
    styles.m_usStipple = StyleStipple(first.m_oStyle);
    styles.m_fWidth = first.m_oStyle.m_fWidth;
  }
  // With everything in agreement the record list stays empty, which tells Convert to draw without
  // styles per entity.
  if (!colourDiffers && !showDiffers && !styleDiffers) return;
  // One record per visited block or entity, hidden ones included, since dropping one would shift
  // the positions of those behind it.
  for (const RecordedStyle& r : recorded) {
    QmKRiStyleRecord record;
    if (r.m_oStyle.GetRgbColorIndex() != -1) {
      QmRgbColor colour;
      r.m_oStyle.GetRgbColor(colour);
      record.m_ucRed = ColourByte(colour.m_fRed);
      record.m_ucGreen = ColourByte(colour.m_fGreen);
      record.m_ucBlue = ColourByte(colour.m_fBlue);
    } else {
      record.m_ucRed = parameters.m_aDefaultColor[0];
      record.m_ucGreen = parameters.m_aDefaultColor[1];
      record.m_ucBlue = parameters.m_aDefaultColor[2];
    }
    record.m_usStipple = StyleStipple(r.m_oStyle);
    record.m_ucFlags = r.m_bShow ? 1 : 0;
    record.m_fWidth = r.m_oStyle.m_fWidth;
    styles.m_aRecords.Append(record);
  }
}

uint32_t QmKRiDrawingConverter::Convert(QmStep* entity, QmMarkupTessData& target, const QmMarkupTessParam& parameters,
                                        const QmKRiPlacement* placement, int32_t* status) {
  if (status != nullptr) *status = 0;
  if (entity == nullptr || !entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmRepresentationItem>())) return 0;
  auto* item = static_cast<QmRepresentationItem*>(entity);
  QmKRiStyleSet styles;
  if (item->IsKindOf(qm::ident::TypeOf<qm::ident::QmDrawingBlock>()))
    CollectStyles(*static_cast<const QmDrawingBlock*>(item), styles, parameters);
  QmAnyTessData* stored = item->GetStoredTessellation();
  // An existing tessellation is used as it is; one is computed with default parameters only if the
  // item has none.
  if (stored == nullptr) {
    QmGraphicParameters defaults;
    if (item->ComputeTessellation(defaults) != 0) return 0;
    stored = item->GetStoredTessellation();
  }
  if (stored == nullptr || !stored->IsKindOf(qm::ident::TypeOf<qm::ident::QmStoredW2DTessData>())) return 0;
  auto* wires = static_cast<QmStoredW2DTessData*>(stored);
  // The record tree is checked before the totals are summed over it, and both must succeed before
  // the walk. A failure returns 0 with status still 0.
  if (wires->CheckRecordTree() != 0 || wires->ComputeTotals() != 0) return 0;
  // The totals count every placement: a drawing larger than the walk may
  // take is refused before anything is written.
  if (wires->GetWireRecord(-1)->GetTotalCodes() > kMaxWalkedEntries) return Refuse(status);
  QmMarkupDrawingState state;
  // A given placement takes precedence; the matrix in the parameters is used only without one.
  if (placement != nullptr) {
    QmMatrix m;
    placement->ComputeMatrix(m, parameters);
    state.MultiplyMatrix(m);
  } else if (parameters.m_bMatrixActive && !parameters.m_oMatrix.IsIdentity()) {
    state.MultiplyMatrix(parameters.m_oMatrix);
  }
  // The first record is the root block's own style, because WalkBlock records a block before its
  // contents. It supplies the outer colour and, where set, the stipple and width.
  const QmKRiStyleRecord* first = styles.m_aRecords.GetCount() != 0 ? &styles.m_aRecords[0] : nullptr;
  if (first != nullptr)
    state.WriteColor(target, {first->m_ucRed, first->m_ucGreen, first->m_ucBlue});
  else if (styles.m_bHasColour)
    state.WriteColor(target, {styles.m_aucColour[0], styles.m_aucColour[1], styles.m_aucColour[2]});
  else
    state.WriteColor(target, parameters.m_aDefaultColor);
  const uint16_t stipple =
      first != nullptr && first->m_usStipple != 0xFFFF ? first->m_usStipple : styles.m_usStipple;
  const bool stippled = BeginStipple(target, stipple);
  // 65535 is treated as a width not set: the first record is tried, then the common width, then 1.
  float width = first != nullptr ? first->m_fWidth : 65535.0f;
  if (width == 65535.0f) width = styles.m_fWidth;
  if (width == 65535.0f) width = 1.0f;
  target.BeginLineWidth(width);
  // Pushed on top of the drawing matrix set above, so the item's placement works within it, and
  // popped after the walk only if something was pushed.
  const bool placed = PushItemPlacement(*item, state);
  WireWalk walk(*wires, target, state, first != nullptr ? &styles.m_aRecords : nullptr);
  walk.Walk(*wires->GetWireRecord(-1), 0);
  if (placed) state.PopMatrix();
  target.EndLineWidth();
  if (stippled) target.EndLineStipple();
  // The walk keeps its own count, to which filled areas add their codes, so it can run out after
  // output has begun. The target is then emptied rather than left holding part of a drawing.
  if (walk.m_bExhausted) {
    target.Reset();
    return Refuse(status);
  }
  return walk.m_uiWritten;
}
