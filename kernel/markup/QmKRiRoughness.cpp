/*
 * Turns a roughness markup into the parts of a surface texture symbol: its texts, its plane and
 * leader, the places of the texts and the figure of the mark. BuildTextGeometry fills the item and
 * prints texts that the markup leaves empty from its values. LayOutTexts then needs the measured
 * widths, heights and descents of these texts; it may change the text height and stores the bar
 * length. ComputeMarkGeometry follows with that height and the same mode, because it reads the bar
 * length and the width of text 10, which makes the long leg three units high instead of two.
 */
#include "markup/QmKRiRoughness.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupNumberText.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupRoughness.h"
#include "markup/QmRtfTextHelpers.h"
#include "transformation/QmMatrix.h"

QM_CHECK_IDENTITY(QmKRiRoughness, QmKRiLink);

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kTan60 = std::tan(kPi / 3.0);

QmString ToText(const std::string& narrow) { return QmString(narrow.c_str()); }

// The point of a position given in its plane; false for a 3D position.
bool PointInPlane(const QmMarkupPosition* position, QmgVector2d& out) {
  if (position == nullptr || !position->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupPosition2d>())) return false;
  const auto* p2 = static_cast<const QmMarkupPosition2d*>(position);
  out = QmgVector2d(p2->m_adPoint[0], p2->m_adPoint[1]);
  return true;
}

}  // namespace

// Text heights, descents and positions are not taken over, so a copy has to be laid out before its
// texts have places. Bar length, widths and kinds do come along, so ComputeMarkGeometry gives the
// same figure as for the source when called with the same arguments.
QmKRiRoughness::QmKRiRoughness(const QmKRiRoughness& other)
    : QmKRiLink(other),
      m_fBarLength(other.m_fBarLength),
      m_fLayTextWidth(other.m_fLayTextWidth),
      m_ucFlags(other.m_ucFlags),
      m_iLeaderArrowKind(other.m_iLeaderArrowKind),
      m_uiSymbolKind(other.m_uiSymbolKind),
      m_uiLayDirection(other.m_uiLayDirection),
      m_uiBarKind(other.m_uiBarKind),
      m_iAnchorCode(other.m_iAnchorCode),
      m_bHalfTurn(other.m_bHalfTurn),
      m_bLeaderAttached(other.m_bLeaderAttached) {
  CopySymbolSizeIn(m_adSymbolSize, other.m_adSymbolSize);
  for (int i = 0; i < kQmRoughnessTextCount; ++i) {
    m_aTexts[i] = other.m_aTexts[i];
    m_aTextWidths[i] = other.m_aTextWidths[i];
  }
  m_aLeaderPoints = other.m_aLeaderPoints;
}

QmKRiRoughness::~QmKRiRoughness() = default;

bool QmKRiRoughness::SetText(int32_t index, const QmStringWithFont& text) {
  if (index < 0 || index >= kQmRoughnessTextCount) return false;
  QmString trimmed(text);
  trimmed.CopyBeforeWrite();
  trimmed.TrimLeft(u" ");
  if (trimmed.IsEmpty()) {
    m_aTexts[index] = QmStringWithFont(QmString(u""), text.GetFontName());
    return true;
  }
  m_aTexts[index] = text;
  // The bit makes LayOutTexts move text 2 further left, past the room of the signed values.
  if (index == 7 || index == 8) m_ucFlags |= 2u;
  return true;
}

// The point is stored even when the result is false. The first kind accepted stays and later ones
// are ignored, so BuildTextGeometry can pass the same kind along with each point. A negative kind
// means no arrow.
bool QmKRiRoughness::AddLeaderPoint(const QmgVector2d& point, int32_t arrowKind) {
  m_aLeaderPoints.Append(point);
  if (arrowKind < 0 || m_iLeaderArrowKind >= 0) return true;
  if ((arrowKind & 0xFF) >= 34) return false;
  m_iLeaderArrowKind = arrowKind & 0xFF;
  return true;
}

bool QmKRiRoughness::SetTextPosition(const QmgVector2d& point) {
  m_adSymbolSize[0] = point.m_dX;
  m_adSymbolSize[1] = point.m_dY;
  return AddLeaderPoint(point, -1);
}

// The markup's codes: the first tells whether the signed values are
// printed, the second is the symbol word (the low four bits the symbol
// kind, bit 4 set for no base line), the third the lay code and the fourth
// the bar code. Its seventh text is the extra text and its tenth the lay
// text; the trailing flag turns the symbol by a half turn. The values keep
// their unit code and their precision in their last two fields.
int32_t QmKRiRoughness::BuildTextGeometry(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (!markup) return -1;
  const auto* rough = dynamic_cast<const QmMarkupRoughness*>(markup.Get());
  if (rough == nullptr) return 1;
  m_uiBarKind = rough->m_auiCodes[3];
  // A word of 18 gives kind 2 and, through bit 4, no base line.
  m_uiSymbolKind = rough->m_auiCodes[1] & 15u;
  m_uiLayDirection = rough->m_auiCodes[2];
  m_sLayText = rough->m_asTexts[9];

  // Markup texts 1 to 6, the extra text, two signed values, texts 7 and 8.
  const QmStringWithFont* given[kQmRoughnessTextCount] = {
      &rough->m_asTexts[0], &rough->m_asTexts[1], &rough->m_asTexts[2], &rough->m_asTexts[3],
      &rough->m_asTexts[4], &rough->m_asTexts[5], &rough->m_asTexts[6], nullptr,
      nullptr,              &rough->m_asTexts[7], &rough->m_asTexts[8]};
  std::array<QmString, kQmRoughnessTextCount> texts;
  for (int i = 0; i < kQmRoughnessTextCount; ++i) texts[i] = given[i] != nullptr ? QmString(*given[i]) : QmString(u"");
  // The length unit is passed as 0, which is read there as 1 mm; values with unit code -1 thus
  // take the metric factors.
  if (const QmRoughnessValues* values = rough->m_pValues.Get())
    FillTextsFromValues(texts, values->m_adValues, values->m_dScale, values->m_iLayIndex, 0.0, parameters.m_dUnitFactor,
                        rough->m_auiCodes[0] != 0);
  // A text given by the markup goes in as it is, with its font; the printed one is used where it
  // is empty. Texts 7 and 8 have no markup text here and come from the values alone.
  for (int i = 0; i < kQmRoughnessTextCount; ++i) {
    if (given[i] != nullptr && !given[i]->IsEmpty())
      SetText(i, *given[i]);
    else
      SetText(i, QmStringWithFont(texts[i], QmString(u"")));
  }

  m_iAnchorCode = rough->m_uiOptionValue == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(rough->m_uiOptionValue);
  m_bHalfTurn = rough->m_ucTrailingFlag != 0 ? 1 : 0;
  if ((rough->m_auiCodes[1] & 16u) == 0)
    m_ucFlags |= 1u;
  else
    m_ucFlags &= static_cast<uint8_t>(~1u);

  const QmMarkupPosition* position = rough->GetPosition();
  if (position == nullptr) return -1;
  QmgVector2d anchor{0.0, 0.0};
  const bool anchored = PointInPlane(position, anchor);
  const QmMarkupLeader* first = rough->m_aLeaders.GetCount() != 0 ? rough->m_aLeaders.GetAt(0) : nullptr;
  if (first == nullptr) {
    ComputePlacement(*rough, position, parameters, nullptr);
    if (anchored) SetTextPosition(anchor);
    return 0;
  }
  const uint32_t n = first->m_aPositions.GetCount();
  const QmMarkupPosition* start = n != 0 ? first->m_aPositions.GetAt(0) : nullptr;
  if (start == nullptr) return -1;
  QmMatrix plane;
  if (ComputePlacement(*rough, start, parameters, &plane) != 0) return -1;
  // The low five bits all set mean not attached: 31 and 63 give 0, while 2 gives 1.
  m_bLeaderAttached = (first->m_iSymbolKind & 31) != 31 ? 1 : 0;
  const QmLeaderSymbol* symbol = first->m_pSymbol.Get();
  const int32_t arrowKind = symbol != nullptr ? MapArrowKind(symbol->m_iKind) : -1;
  // From the pointed-at end, which carries the arrow, back to the symbol.
  m_aLeaderPoints = QmTArray<QmgVector2d>();
  // k is unsigned, so it is tested before the decrement: three positions are visited as 2, 1, 0
  // without wrapping. Positions not given in a plane are passed over.
  for (uint32_t k = n; k-- > 0;) {
    QmgVector2d point;
    if (PointInPlane(first->m_aPositions.GetAt(k), point)) AddLeaderPoint(point, arrowKind);
  }
  if (const QmMarkupLeader* second = first->m_pNextLeader.Get()) TakeSecondLeader(*second, plane);
  if (anchored) SetTextPosition(anchor);
  return 0;
}

QmString QmKRiRoughness::GetLayDirectionText(uint32_t code) {
  switch (code) {
    case 1: return QmString(u"M");
    case 2: return QmString(u"C");
    case 3: return QmString(u"R");
    case 4: return QmString(u"P");
    case 5: return QmString(u"X");
    case 6: return QmString(u"=");
    case 7: {
      QmString out;
      SymbolsToPlaceholders(QmString(u"\u27C2"), out);
      return out;
    }
    default: return QmString(u"");
  }
}

int QmKRiRoughness::GetLengthUnitCode(double mm) {
  // The index is the code, and FillTextsFromValues takes codes up to 3 as inch based, so the order
  // of the table must stay.
  static const double kUnits[9] = {25.4, 304.8, 914.4, 1609344.0, 0.001, 1.0, 10.0, 1000.0, 1e6};
  for (int i = 0; i < 9; ++i)
    if (std::fabs(mm - kUnits[i]) < 1e-6) return i;
  return 18;
}

void QmKRiRoughness::FillTextsFromValues(std::array<QmString, kQmRoughnessTextCount>& texts, const double values[9],
                                         double precision, int32_t unitCode, double lengthUnit, double unitFactor,
                                         bool signedValues) {
  double lengthFactor = 1.0, roughnessFactor = 1000.0;
  if (unitCode == -1) {
    const int code = GetLengthUnitCode(lengthUnit == 0.0 ? 1.0 : lengthUnit);
    if (code <= 3) {
      // The long factor is a million divided by 25.4. With unit factor 1 a length of 25.4 prints
      // as 1 and a roughness value of 0.0254 as 1000.
      lengthFactor = unitFactor / 25.4;
      roughnessFactor = 39370.07874015748 * unitFactor;
    } else {
      lengthFactor = unitFactor;
      roughnessFactor = 1000.0 * unitFactor;
    }
  } else if (unitCode == 2) {
    lengthFactor = 25.4;
  }
  const int decimals = QmKRiLink::GetDecimalCount(precision);
  auto value = [&](int k) { return values[k - 1]; };
  // Presence is judged on the value before scaling, so the unit factors cannot make a text appear
  // or vanish.
  auto present = [](double v) { return std::fabs(v) >= 1e-12; };
  auto print = [&](double v) { return FormatMarkupNumber(v, decimals); };

  struct Single {
    int text, value;
    bool roughness;
  } const singles[] = {{0, 4, true}, {1, 5, true}, {2, 1, false}, {4, 7, false}, {5, 6, false}};
  for (const Single& s : singles) {
    if (!texts[s.text].IsEmpty()) continue;
    const double v = value(s.value) * (s.roughness ? roughnessFactor : lengthFactor);
    if (present(value(s.value))) texts[s.text] = ToText(print(v));
  }
  if (texts[3].IsEmpty()) {
    const bool lower = present(value(8)), upper = present(value(9));
    // Two limits print in the form "0.8 - 2.5", a lower one alone as "0.8", an upper one alone as
    // "- 2.5".
    const std::string lo = print(value(8) * lengthFactor), hi = print(value(9) * lengthFactor);
    if (lower && upper)
      texts[3] = ToText(lo + " - " + hi);
    else if (lower)
      texts[3] = ToText(lo);
    else if (upper)
      texts[3] = ToText("- " + hi);
  }
  if (signedValues) {
    const int signedTexts[2][2] = {{7, 2}, {8, 3}};
    for (const auto& pair : signedTexts) {
      if (!texts[pair[0]].IsEmpty()) continue;
      // Presence is not tested here: a zero prints with a plus sign, and a negative number brings
      // its own minus.
      const double v = value(pair[1]);
      texts[pair[0]] = ToText((v >= 0.0 ? "+" : "") + print(v * lengthFactor));
    }
  }
}

void QmKRiRoughness::LayOutTexts(float& textHeight, double angle, bool fixed, float unitFactor, float scale) {
  // With a lay text, its height replaces the given one as the starting value, so in proportional
  // mode the given height then has no say in the result.
  float tallest = m_pLayRichText.Get() != nullptr ? m_fLayTextHeight : textHeight;
  float D = m_pLayRichText.Get() != nullptr ? std::max(0.0f, m_fLayTextDescent) : 0.0f;
  for (int i = 0; i < kQmRoughnessTextCount; ++i) {
    tallest = std::max(tallest, m_aTextHeights[i]);
    if (i == 2 || i == 5 || i == 6) D = std::max(D, m_aTextDescents[i]);
  }
  if (!fixed) textHeight = tallest;
  if (textHeight == 0.0f) textHeight = 10.0f / (unitFactor != 0.0f ? unitFactor : 1.0f) * scale;

  const double h = textHeight;
  const bool flip = IsFlipped(angle, fixed);
  const float* w = m_aTextWidths;
  const float* d = m_aTextDescents;
  const int n = w[10] > 0.0f ? 3 : 2;
  const double s = h / kTan60;
  const double wL = m_fLayTextWidth;
  const double m = std::max<double>(w[9], wL);

  double b, Y0, Y1, Yd, Y3, X0, X2, X3, X5, X9, B0;
  if (fixed) {
    const double a = 1.4 * h / kTan60;
    b = 1.5 * h / kTan60;
    Y0 = 3.0 * h;
    Y1 = 1.7 * h;
    Yd = 0.4 * h;
    Y3 = 0.3 * h + n * 1.5 * h;
    X0 = 0.6 * h;
    X2 = -1.1 * h;
    X3 = 2.0 * b + 0.5 * h + (n == 3 ? b : 0.0);
    X5 = n * a + w[9] + 0.6 * h;
    X9 = 1.8 * h;
    // B0 is the x of the long leg's top. ComputeMarkGeometry reaches the same point through 1.4 *
    // 1.0714285, about 1.5, so a change to one of them needs the other changed too.
    B0 = n * b;
  } else {
    b = s;
    Y0 = 2.0 * h;
    Y1 = h;
    Yd = D;
    Y3 = n * h;
    X0 = 0.0;
    X2 = -h;
    X3 = 2.0 * s + (n == 3 ? s : 0.0);
    X5 = m + n * s;
    X9 = 2.0 * s;
    B0 = n * s;
  }
  (void)b;
  QmgVector3d* p = m_aTextPositions;
  auto set = [&](int i, double x, double y) { p[i] = QmgVector3d{x, y, 0.0}; };
  if (!flip) {
    // Texts left of the mark have their widths subtracted, so that they end at a set x instead of
    // starting there. E is the wider signed value plus the width of text 1.
    const double E = (m_ucFlags & 2u) != 0 ? std::max(w[7], w[8]) + w[1] : 0.0;
    set(0, X0 - w[0], Y0);
    set(1, X0 - w[1], Y1);
    set(2, X2 - w[2] - E, Yd - d[2]);
    set(3, X3, Y3);
    set(4, X5, Y1);
    set(5, X5, Yd - d[5]);
    set(6, w[5] + X5 + h, D - d[6]);
    set(7, -w[7] - h - w[1], h);
    set(8, -w[8] - h - w[1], 0.0);
    set(9, X9, Y1);
    set(10, X5, Y0);
    if (fixed)
      for (int i : {0, 1, 3, 4, 9, 10}) p[i].m_dY -= d[i];
  } else {
    set(0, 0.0, 3.0 * h);
    set(1, 0.0, 2.0 * h);
    set(2, -h, h);
    set(3, w[3] + h, 3.0 * h);
    set(4, w[4] + h, 2.0 * h);
    set(5, wL + w[5] + 0.8 * h, h);
    set(6, w[5] + p[5].m_dX + h, h);
    set(7, -2.0 * h - w[1], h);
    set(8, -2.0 * h - w[1], 2.0 * h);
  }
  double bar = h;
  // The bar covers the text among these that reaches furthest past the long leg's top, and is at
  // least h long. In proportional mode, unflipped and with n 2, text 3 starts right at that top,
  // so a width of 40 gives a bar of 40 if no other reaches further.
  for (int i : {3, 4, 5, 10}) bar = std::max(bar, (w[i] + p[i].m_dX) - B0);
  m_fBarLength = static_cast<float>(bar);
}

QmRoughnessMarkGeometry QmKRiRoughness::ComputeMarkGeometry(float textHeight, bool fixed) const {
  QmRoughnessMarkGeometry g;
  const double h = textHeight;
  const double H1 = fixed ? h * static_cast<double>(1.4f) : h;
  const double s = H1 / kTan60;
  const double leg = std::sqrt(s * s + H1 * H1);
  const double k = fixed ? static_cast<double>(1.0714285f) : 1.0;
  const int n = m_aTextWidths[10] > 0.0f ? 3 : 2;
  const QmgVector2d top{n * s * k, n * H1 * k};
  g.m_aMark[0] = {-s, H1};
  g.m_aMark[1] = {0.0, 0.0};
  g.m_aMark[2] = top;
  const double L = m_fBarLength;
  if (m_uiBarKind == 1 || m_uiBarKind == 2) {
    g.m_bBar = true;
    g.m_aBar[0] = top;
    // An item not laid out yet has bar length 0 and gets a bar of length h.
    g.m_aBar[1] = {top.m_dX + (std::fabs(L) < 1e-12 ? h : L), top.m_dY};
  }
  const double half = leg / 2.0;
  const double cos30 = std::cos(kPi / 6.0);
  // The two legs and the line at height H1 form a triangle of equal sides, and this is the radius
  // of the circle inside it, a third of H1. With H1 9 the radius is 3 and the inner circle's
  // centre lies 6 above the vertex.
  g.m_dCircleRadius = std::sqrt((half / cos30) * (half / cos30) - half * half);
  g.m_bJunctionCircle = m_uiBarKind == 2 || m_uiBarKind == 4;
  if (m_uiSymbolKind == 2) {
    g.m_bClosingLine = true;
    g.m_aClosingLine[0] = {-s, H1};
    g.m_aClosingLine[1] = {s, H1};
  } else if (m_uiSymbolKind == 3) {
    g.m_bInnerCircle = true;
    g.m_sInnerCircleCentre = {0.0, half / cos30};
  }
  return g;
}
