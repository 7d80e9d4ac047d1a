/*
 * Turns a measurement point markup into a diamond outline with a tick figure above its upper tip.
 * SetFromMarkup picks the figure from the number at the start of the markup's string and has the
 * place read into the item. BuildMarkupTessData then draws in units of the symbol size, between
 * BeginSymbolFrame and EndSymbolFrame, which must stay paired.
 */
#include "markup/QmKRiMeasurementPoint.h"

#include "base/QmStrongAssertFailed.h"
#include "markup/QmKRiPointSymbol.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupMeasurementPoint.h"
#include "tessellation/QmMarkupTessData.h"

QM_CHECK_IDENTITY(QmKRiMeasurementPoint, QmKRiLink);

QmKRiMeasurementPoint::~QmKRiMeasurementPoint() = default;

namespace {

// The number a text starts with (leading blanks skipped), 0 without one;
// digits past the range of an int saturate.
long LeadingNumber(const QmString& text) {
  if (text.IsNull()) return 0;
  const char16_t* c = text.GetText();
  if (c == nullptr) return 0;
  while (*c == u' ' || *c == u'\t') ++c;
  bool negative = false;
  // Either sign is stepped over, but only a minus negates: "-3 A" gives -3, "+3" gives 3 and "A3"
  // gives 0.
  if (*c == u'-' || *c == u'+') negative = *c++ == u'-';
  long value = 0;
  while (*c >= u'0' && *c <= u'9') {
    // The value stops growing once it has nine digits, so it is at most 999999999 and fits a
    // 32-bit long; further digits are only skipped.
    if (value < 100000000L) value = value * 10 + (*c - u'0');
    ++c;
  }
  return negative ? -value : value;
}

}  // namespace

uint32_t QmKRiMeasurementPoint::SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (!markup) return 0xFFFFFFFFu;
  if (!markup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupMeasurementPoint>())) ThrowStrongAssertFailed();
  const auto& source = static_cast<const QmMarkupMeasurementPoint&>(*markup);
  // Only the low byte is kept: -1 becomes 255, which draws no ticks.
  m_ucSymbolKind = static_cast<uint8_t>(LeadingNumber(source.m_sString) & 0xFF);
  qm::markup::ReadSymbolPlace(*this, source, parameters, m_adPoint);
  return 0;
}

bool QmKRiMeasurementPoint::GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const {
  qm::markup::SymbolAnchorPoint(*this, m_adPosition, m_adPoint, parameters, out);
  return true;
}

void QmKRiMeasurementPoint::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                                QmMarkupDrawingState& state) {
  const double s = qm::markup::SymbolSize(*this, parameters);
  qm::markup::BeginSymbolFrame(*this, tess, parameters, state, m_adPosition, m_adPoint);
  ApplyColor(tess, parameters, state, false);
  // The first corner is repeated to close the outline. With s = 4 the tips lie at x = -4 and 4 and
  // at y = -8 and 8.
  const double diamond[5][2] = {{s, 0}, {0, 2 * s}, {-s, 0}, {0, -2 * s}, {s, 0}};
  AddTransformedPolyline2d(tess, state, diamond, 5);
  const double q = s / 4.0;
  // A tick rises from the height of the upper tip, x0 being its foot and x1 its head. With s = 4,
  // q is 1 and kind 2 gives uprights at x = -1 and 1 from y = 8 to 12.
  const auto tick = [&](double x0, double x1) { AddSegment2d(tess, state, x0, 2 * s, x1, 3 * s); };
  switch (m_ucSymbolKind) {
    case 1:
      tick(0, 0);
      break;
    case 2:
      tick(-q, -q);
      tick(q, q);
      break;
    case 3:
      tick(-q, -q);
      tick(0, 0);
      tick(q, q);
      break;
    // One upright at -q, then two strokes that spread from a common foot at 0 into a V.
    case 4:
      tick(-q, -q);
      tick(0, -q);
      tick(0, q);
      break;
    case 5: {
      // A single unbroken polyline, so the order of the points matters: a falling diagonal, the
      // base line back to the left, then four uprights joined by diagonals.
      const double zig[10][2] = {{-1.5 * q, 3 * s}, {1.5 * q, 2 * s}, {-1.5 * q, 2 * s}, {-1.5 * q, 3 * s},
                                 {-0.5 * q, 2 * s}, {-0.5 * q, 3 * s}, {0.5 * q, 2 * s},  {0.5 * q, 3 * s},
                                 {1.5 * q, 2 * s},  {1.5 * q, 3 * s}};
      AddTransformedPolyline2d(tess, state, zig, 10);
      break;
    }
    default:
      break;
  }
  qm::markup::EndSymbolFrame(*this, tess, state);
}
