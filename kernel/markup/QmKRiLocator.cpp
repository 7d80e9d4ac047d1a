/*
 * Builds and draws a locator symbol: an outline, a horizontal line to its right, six text cells
 * around them and an optional leader with an arrow. SetFromMarkup turns the markup's values into
 * the cell texts, the placement and the leader points. ComputeLayout makes a text block and a
 * width for each filled cell, and GetCellOrigin places the cells from those widths and the text
 * height. BuildMarkupTessData ties this together: it settles the position, runs the layout if it
 * is still due, then draws the leader, the outline and the texts.
 */
#include "markup/QmKRiLocator.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/QmStrongAssertFailed.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLocator.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupRichTextServices.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

QM_CHECK_IDENTITY(QmKRiLocator, QmKRiLink);

// The text blocks are not taken over; ComputeLayout makes them again from the copied texts.
QmKRiLocator::QmKRiLocator(const QmKRiLocator& other)
    : QmKRiLink(other),
      m_uiSymbolType(other.m_uiSymbolType),
      m_aLeaderPoints(other.m_aLeaderPoints),
      m_pLeaderArrow(other.m_pLeaderArrow) {
  CopySymbolSizeIn(m_adSymbolSize, other.m_adSymbolSize);
  for (int k = 0; k < 6; ++k) {
    m_asCellTexts[k] = other.m_asCellTexts[k];
    m_afCellWidths[k] = other.m_afCellWidths[k];
  }
  m_adPosition[0] = other.m_adPosition[0];
  m_adPosition[1] = other.m_adPosition[1];
}

QmKRiLocator::~QmKRiLocator() = default;

// The sub kind is an index into the table of its kind: kind 0 with 2 gives "EK". The same letters
// can have different indices, as "AC" is 6 for kind 1 but 5 for kinds 3 to 5. Numbers outside a
// table give an empty text, so each count passed to pick must match its table's length.
QmString QmKRiLocator::SymbolText(uint32_t kind, int32_t subKind) {
  static const char16_t* const kKind0[] = {u"E", u"e", u"EK", u"CO", u"CE"};
  static const char16_t* const kKind1[] = {u"H", u"h", u"HK", u"hk", u"CH", u"ch", u"AC", u"DL", u"BL"};
  static const char16_t* const kKind2[] = {u"S", u"s", u"SK", u"sk", u"CK", u"CO", u"J", u"CS", u"SL"};
  static const char16_t* const kKind3[] = {u"H", u"h", u"HK", u"hk", u"CH", u"AC", u"DL", u"BL"};
  if (subKind < 0) return QmString(u"");
  const auto pick = [&](const char16_t* const* table, int32_t count) {
    return subKind < count ? QmString(table[subKind]) : QmString(u"");
  };
  switch (kind) {
    case 0: return pick(kKind0, 5);
    case 1: return pick(kKind1, 9);
    case 2: return pick(kKind2, 9);
    case 3: case 4: case 5: return pick(kKind3, 8);
    default: return QmString(u"");
  }
}

// The point is appended before the kind is tested, so it stays even when the result is false. The
// first valid kind makes the arrow and later calls do not replace it; a negative kind adds only
// the point.
bool QmKRiLocator::AddPosition2d(const double point[2], int32_t arrowKind) {
  m_aLeaderPoints.Append(QmgVector2d(point[0], point[1]));
  if (arrowKind >= 34) return false;
  if (arrowKind >= 0 && !m_pLeaderArrow) m_pLeaderArrow = new QmKRiArrow(static_cast<uint8_t>(arrowKind));
  return true;
}

uint32_t QmKRiLocator::SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (!markup) return 0xFFFFFFFFu;
  if (!markup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupLocator>())) ThrowStrongAssertFailed();
  const auto& locator = static_cast<const QmMarkupLocator&>(*markup);
  m_uiSymbolType = locator.m_auiValues[2];
  m_asCellTexts[0] = QmStringWithFont(SymbolText(locator.m_auiValues[0], static_cast<int32_t>(locator.m_auiValues[1])));
  static const char16_t* const kAxes[] = {u"X", u"Y", u"Z", u"XY", u"XZ", u"YZ", u"XYZ"};
  const uint32_t axis = locator.m_auiValues[3];
  m_asCellTexts[1] = QmStringWithFont(QmString(axis < 7 ? kAxes[axis] : u""));
  static const char16_t kLetters[] = u"OSKCF";
  QmString letters(u"");
  // Each of the low five bits adds its letter in table order: 0x05 has bits 0 and 2 set and gives
  // "OK".
  for (int bit = 0; bit < 5; ++bit)
    if ((locator.m_ucCharacter >> bit) & 1u) letters.ConcatInPlace(1, &kLetters[bit]);
  m_asCellTexts[2] = QmStringWithFont(letters);
  // The two texts are taken crosswise: text 1 goes to cell 3, text 0 to cell 4.
  m_asCellTexts[3] = locator.m_asTexts[1];
  m_asCellTexts[4] = locator.m_asTexts[0];
  // A divisor of 0 counts as 1, which keeps the factor from being divided by zero.
  const double divisor = parameters.m_dCoordinateDivisor == 0.0 ? 1.0 : parameters.m_dCoordinateDivisor;
  const double f = parameters.GetEffectiveUnitFactor() / divisor;
  int decimals = GetDecimalCount(locator.m_dDouble);
  if (decimals > 15) decimals = 15;
  char format[16];
  // Builds the number format at run time: 2 decimals give "%.2f ", so the point (1, 2, 3) with
  // factor 1 becomes "1.00 2.00 3.00 ", with a space after each number.
  std::snprintf(format, sizeof format, "%%.%df ", decimals);
  std::string coordinates;
  for (int k = 0; k < 3; ++k) {
    const double v[3] = {locator.m_aoPoints[0].m_dX, locator.m_aoPoints[0].m_dY, locator.m_aoPoints[0].m_dZ};
    char number[64];
    std::snprintf(number, sizeof number, format, v[k] * f);
    coordinates += number;
  }
  m_asCellTexts[5] = QmStringWithFont(QmString(coordinates.c_str()));

  if (locator.m_aLeaders.GetCount() == 0) {
    if (locator.GetPosition() == nullptr) return 0xFFFFFFFFu;
    SetPlacementFromMarkup(locator, locator.GetPosition(), parameters, nullptr);
    return 0;
  }
  const QmMarkupLeader* leader = locator.m_aLeaders.GetAt(0);
  const uint32_t n = leader != nullptr ? leader->m_aPositions.GetCount() : 0;
  const auto planePoint = [](const QmMarkupPosition* p) -> const QmMarkupPosition2d* {
    if (p == nullptr || !p->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupPosition2d>())) return nullptr;
    const auto* p2 = static_cast<const QmMarkupPosition2d*>(p);
    return p2->m_pPlane ? p2 : nullptr;
  };
  // The leader is refused unless its position 0 is a 2D position with a plane. The cell texts have
  // been replaced by then, so a failure status does not mean an unchanged item.
  if (n == 0 || planePoint(leader->m_aPositions.GetAt(0)) == nullptr) return 0xFFFFFFFFu;
  SetPlacementFromMarkup(locator, locator.GetPosition(), parameters, nullptr);
  // Goes from last to first so that point 0 is the arrow end and the final point is where the
  // symbol sits. Positions without a plane are left out.
  for (uint32_t k = n; k-- > 0;) {
    if (const QmMarkupPosition2d* p = planePoint(leader->m_aPositions.GetAt(k))) AddPosition2d(p->m_adPoint, 0);
  }
  return 0;
}

// Width and block are cleared before the empty test, so a cell whose text has gone leaves nothing
// behind. The text height ends up as that of the last cell laid out, before EnsureTextHeight runs.
void QmKRiLocator::ComputeLayout(const QmMarkupTessParam& parameters) {
  QmKRiMarkup::ComputeLayout(parameters);
  for (int k = 0; k < 6; ++k) {
    m_afCellWidths[k] = 0.0f;
    m_apCellBlocks[k].Reset();
    if (m_asCellTexts[k].IsEmpty()) continue;
    if (QmLinesRichText* block = MakeItemRichText(m_asCellTexts[k], parameters, 1.0f)) {
      m_apCellBlocks[k].Adopt(block);
      const QmRichTextMeasures measures = MeasureItemRichText(block);
      m_afCellWidths[k] = measures.m_fChainWidth;
      m_fTextHeight = measures.m_fHeight;
    }
  }
  m_ucNeedsLayout = 0;
  EnsureTextHeight(parameters);
}

// Cell 0 is centred in the outline, which is 2h wide; cells 1 and 2 are centred on the line after
// it, and 3 to 5 follow its end. With h = 2, big = 10 and w[1] = 4, cell 1 starts at 4 + 5 - 2 =
// 7. With w[4] = 3, cell 4 runs from 14 to 17 and cell 5 starts at 19, a gap of 0.2 * big.
void QmKRiLocator::GetCellOrigin(uint32_t cell, double h, double& x, double& y) const {
  double w[6];
  for (int k = 0; k < 6; ++k) w[k] = m_afCellWidths[k];
  const double big = GetCellWidth(h);
  switch (cell) {
    case 0: x = h - w[0] / 2.0; y = -h / 2.0; break;
    case 1: x = 2.0 * h + big / 2.0 - w[1] / 2.0; y = 0.0; break;
    case 2: x = 2.0 * h + big / 2.0 - w[2] / 2.0; y = -h; break;
    case 3: x = 2.0 * h + big; y = 0.0; break;
    case 4: x = 2.0 * h + big; y = -h; break;
    default: x = 2.0 * h + 1.2 * big + w[4]; y = -h; break;
  }
}

// BuildMarkupTessData rewrites m_adPosition, so after a draw this gives the place where the symbol
// was drawn, including any offset.
bool QmKRiLocator::GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const {
  if (!HasPlacement()) return false;
  QmMatrix m;
  m_pPlacement->ComputeMatrix(m, parameters);
  QmgVector3d p;
  m.TransformPoint(QmgVector3d(m_adPosition[0], m_adPosition[1], 0.0), p);
  out[0] = p.m_dX;
  out[1] = p.m_dY;
  out[2] = p.m_dZ;
  return true;
}

void QmKRiLocator::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                       QmMarkupDrawingState& state) {
  // Starts from the saved position on each draw; adding the offset to the current one would move
  // the symbol further every time.
  m_adPosition[0] = m_adSavedPosition[0];
  m_adPosition[1] = m_adSavedPosition[1];
  if (parameters.m_bOffsetSet) {
    m_adPosition[0] += parameters.m_adOffset2d[0];
    m_adPosition[1] += parameters.m_adOffset2d[1];
  }
  if (!HasPlacement()) return;
  // Must come before h is read below, because the layout sets the text height that scales the
  // whole symbol.
  if (m_ucNeedsLayout == 1) ComputeLayout(parameters);
  const uint32_t n = m_aLeaderPoints.GetCount();
  // With a real leader the symbol sits at the leader's last point, which replaces the saved
  // position and the offset.
  if (n > 1) {
    m_adPosition[0] = m_aLeaderPoints[n - 1].m_dX;
    m_adPosition[1] = m_aLeaderPoints[n - 1].m_dY;
  }
  QmMatrix m;
  m_pPlacement->ComputeMatrix(m, parameters);
  state.PushMatrix();
  state.MultiplyMatrix(m);
  const double h = m_fTextHeight;
  const double big = GetCellWidth(h);
  ApplyColor(tess, parameters, state, false);
  QmMarkupTessData* target = &tess;
  // The leader line and its arrow go into a drawing of their own here, while outline, line and
  // texts stay in tess. The extra drawing needs its own colour for that reason.
  if (parameters.m_bPerLeader) {
    parameters.m_aLeaderDrawings.assign(1, new QmMarkupTessData);
    target = parameters.m_aLeaderDrawings[0].Get();
    ApplyColor(*target, parameters, state, true);
  }
  if (n > 1) {
    target->BeginPolyline();
    for (uint32_t k = 0; k < n; ++k)
      target->AddPoint(state.TransformPoint(m_aLeaderPoints[k].m_dX, m_aLeaderPoints[k].m_dY, 0.0));
    target->EndEntity();
  }
  if (m_pLeaderArrow && n > 1) {
    double vx = m_aLeaderPoints[1].m_dX - m_aLeaderPoints[0].m_dX, vy = m_aLeaderPoints[1].m_dY - m_aLeaderPoints[0].m_dY;
    const double len = std::hypot(vx, vy);
    // Two equal points would give a length of 0, so the division is skipped. Points (0, 0) and (3,
    // 4) give the X axis (0.6, 0.8) and the Y axis (-0.8, 0.6), with the arrow's frame at point 0.
    if (len > 0.0) {
      vx /= len;
      vy /= len;
    }
    QmMatrix frame;
    frame[0] = vx;
    frame[1] = vy;
    frame[4] = -vy;
    frame[5] = vx;
    frame.SetTranslation(m_aLeaderPoints[0].m_dX, m_aLeaderPoints[0].m_dY, 0.0);
    state.PushMatrix();
    state.MultiplyMatrix(frame);
    m_pLeaderArrow->Build(*target, parameters, state,
                          static_cast<float>(parameters.GetEffectiveScale()) * parameters.m_fBaseSymbolSize, false);
    state.PopMatrix();
  }
  // From here on coordinates are relative to the middle of the outline's left side. The leader has
  // to be drawn before this, since its points are in placement coordinates.
  state.Translate(m_adPosition[0], m_adPosition[1], 0.0);
  const auto square = [&] {
    const double p[5][2] = {{0, -h}, {2 * h, -h}, {2 * h, h}, {0, h}, {0, -h}};
    AddTransformedPolyline2d(tess, state, p, 5);
  };
  const auto circle = [&] {
    state.PushMatrix();
    state.Translate(h, 0.0, 0.0);
    AddCircle(tess, state, h, true);
    state.PopMatrix();
  };
  switch (m_uiSymbolType) {
    case 0:
      circle();
      break;
    case 4:
      circle();
      square();
      break;
    case 3:
      square();
      break;
    case 2: {
      const double p[5][2] = {{0, 0}, {h, -h}, {2 * h, 0}, {h, h}, {0, 0}};
      AddTransformedPolyline2d(tess, state, p, 5);
      break;
    }
    case 1:
      // Two arcs of radius h/4 meet at x = 5h/4, once above and once below the middle. With h = 4
      // their centres are at x = 4 and 6, they span 3 to 5 and 5 to 7, and y is 3 or -3.
      for (double y : {3.0 * h / 4.0, -3.0 * h / 4.0}) {
        const double c1[2] = {h, y}, s1[2] = {5.0 * h / 4.0, y}, e1[2] = {3.0 * h / 4.0, y};
        AddArcSteps(tess, state, c1, s1, e1, true, false, 10.0);
        const double c2[2] = {1.5 * h, y}, e2[2] = {7.0 * h / 4.0, y};
        AddArcSteps(tess, state, c2, s1, e2, true, false, 10.0);
      }
      break;
    // An unknown symbol type draws no outline, but the line and the texts still follow.
    default:
      break;
  }
  AddSegment2d(tess, state, 2.0 * h, 0.0, 2.0 * h + big, 0.0);
  state.WriteColor(tess, *ResolveItemColor(parameters));
  for (uint32_t k = 0; k < 6; ++k) {
    QmLinesRichText* block = m_apCellBlocks[k].Get();
    if (block == nullptr) continue;
    double x, y;
    GetCellOrigin(k, h, x, y);
    // Each cell gets its own matrix level, so that one cell's shift does not add to the next.
    state.PushMatrix();
    state.Translate(x, y, 0.0);
    DrawItemRichText(*block, tess, parameters, state, 1, 0, 0);
    state.PopMatrix();
  }
  state.PopMatrix();
}
