/*
 * Turns a fastener's type text into a kind number and draws the matching symbol from circles, a
 * segment, a hexagon or filled quarters. SetFromMarkup stores kind and place, and
 * BuildMarkupTessData later draws from them between BeginSymbolFrame and EndSymbolFrame. The build
 * restarts from the saved position, so a position set through SetPosition2d is lost at the next
 * build unless SaveAnchor ran first. GetAnchorPoint reads the current position, which after a
 * build includes the 2D offset.
 */
#include "markup/QmKRiFastener.h"

#include <cmath>
#include <numbers>

#include "base/QmStrongAssertFailed.h"
#include "markup/QmKRiPointSymbol.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupFastener.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

QM_CHECK_IDENTITY(QmKRiFastener, QmKRiLink);

QmKRiFastener::QmKRiFastener(const QmKRiFastener& other) : QmKRiLink(other), m_uiKind(other.m_uiKind) {
  CopySymbolSizeIn(m_adSymbolSize, other.m_adSymbolSize);
  m_adPosition[0] = other.m_adPosition[0];
  m_adPosition[1] = other.m_adPosition[1];
}

QmKRiFastener::~QmKRiFastener() = default;

uint32_t QmKRiFastener::KindOfTypeText(const QmString& text) {
  static const char16_t* const kTexts[] = {u"capscr", u"thrho", u"genho", u"cbho", u"cbthrho", u"dowel", u"cbdowelho"};
  // The pointer is tested as well because a string view must not be built from a null pointer.
  if (text.IsNull() || text.GetText() == nullptr) return 0;
  const std::u16string_view value(text.GetText());
  // The kind is the table index plus one, so "cbho" at index 3 gives 4. The comparison is exact,
  // including case; reordering the table would change the symbols drawn.
  for (uint32_t k = 0; k < 7; ++k)
    if (value == kTexts[k]) return k + 1;
  return 0;
}

uint32_t QmKRiFastener::SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (!markup) return 0xFFFFFFFFu;
  // The class test has to come before the static_cast, which checks nothing itself.
  if (!markup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupFastener>())) ThrowStrongAssertFailed();
  const auto& source = static_cast<const QmMarkupFastener&>(*markup);
  m_uiKind = KindOfTypeText(source.m_asStrings[0]);
  qm::markup::ReadSymbolPlace(*this, source, parameters, m_adViewOrigin);
  return 0;
}

bool QmKRiFastener::GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const {
  if (!HasPlacement()) return false;
  qm::markup::SymbolAnchorPoint(*this, m_adPosition, m_adViewOrigin, parameters, out);
  return true;
}

namespace {

// The dowel: a circle and two filled quarters (0 to 90 and 180 to 270).
void Dowel(QmMarkupTessData& tess, QmMarkupDrawingState& state, double s) {
  AddCircle(tess, state, s, true);
  const double c[2] = {0.0, 0.0};
  const double a0[2] = {s, 0.0}, a1[2] = {0.0, s}, b0[2] = {-s, 0.0}, b1[2] = {0.0, -s};
  AddArcSteps(tess, state, c, a0, a1, false, true, 10.0);
  AddArcSteps(tess, state, c, b0, b1, false, true, 10.0);
}

void DashedCircle(QmMarkupTessData& tess, QmMarkupDrawingState& state, double r) {
  // Stipple and width are nested, so they are ended in reverse order.
  tess.BeginLineStipple(AddDashedMarkupLineStyle());
  tess.BeginLineWidth(0.1f);
  AddCircle(tess, state, r, true);
  tess.EndLineWidth();
  tess.EndLineStipple();
}

}  // namespace

void QmKRiFastener::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                        QmMarkupDrawingState& state) {
  // Restarting from the saved position keeps the offset from adding up when the item is built
  // repeatedly.
  m_adPosition[0] = m_adSavedPosition[0];
  m_adPosition[1] = m_adSavedPosition[1];
  if (parameters.m_bOffsetSet) {
    m_adPosition[0] += parameters.m_adOffset2d[0];
    m_adPosition[1] += parameters.m_adOffset2d[1];
  }
  qm::markup::BeginSymbolFrame(*this, tess, parameters, state, m_adPosition, m_adViewOrigin);
  ApplyColor(tess, parameters, state, false);
  const double s = qm::markup::SymbolSize(*this, parameters);
  switch (m_uiKind) {
    case 0:
      AddCircle(tess, state, s, true);
      AddSegment2d(tess, state, 0.0, -s / 2.0, 0.0, s / 2.0);
      break;
    case 1: {
      AddCircle(tess, state, s, true);
      const double t30 = std::tan(std::numbers::pi / 6.0), c30 = std::cos(std::numbers::pi / 6.0);
      // A regular hexagon whose flat sides lie s/2 from the centre: for s = 2, a is 0.577 and b is
      // 1.155, so the side 2a equals the corner distance b. The seventh point repeats the first to
      // close it.
      const double a = s / 2.0 * t30, b = s / 2.0 / c30;
      const double hexagon[7][2] = {{-a, s / 2}, {a, s / 2}, {b, 0}, {a, -s / 2}, {-a, -s / 2}, {-b, 0}, {-a, s / 2}};
      AddTransformedPolyline2d(tess, state, hexagon, 7);
      break;
    }
    case 2:
      DashedCircle(tess, state, s);
      AddCircle(tess, state, 0.9 * s, true);
      break;
    case 3:
      AddCircle(tess, state, s, true);
      break;
    case 4:
      AddCircle(tess, state, s, true);
      AddCircle(tess, state, 0.9 * s, true);
      break;
    case 5:
      AddCircle(tess, state, 1.1 * s, true);
      DashedCircle(tess, state, s);
      AddCircle(tess, state, 0.9 * s, true);
      break;
    case 6:
      Dowel(tess, state, s);
      break;
    case 7:
      AddCircle(tess, state, 1.1 * s, true);
      Dowel(tess, state, s);
      break;
    default:
      // An unknown kind draws nothing but still reaches EndSymbolFrame.
      break;
  }
  qm::markup::EndSymbolFrame(*this, tess, state);
}
