/*
 * Turns a spot welding markup into line work. SetFromMarkup copies the codes, the flag and the
 * place; BuildMarkupTessData then opens the symbol frame, applies the colour, lets DrawSymbol pick
 * figures by those codes and closes the frame. The figures are drawn around the origin, so the
 * frame must be open before any of them.
 */
#include "markup/QmKRiSpotWelding.h"

#include <cmath>
#include <numbers>

#include "base/QmStrongAssertFailed.h"
#include "markup/QmKRiPointSymbol.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupSpotWelding.h"
#include "tessellation/QmMarkupTessData.h"

QM_CHECK_IDENTITY(QmKRiSpotWelding, QmKRiLink);

QmKRiSpotWelding::~QmKRiSpotWelding() = default;

uint32_t QmKRiSpotWelding::SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (!markup) return 0xFFFFFFFFu;
  if (!markup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupSpotWelding>())) ThrowStrongAssertFailed();
  const auto& source = static_cast<const QmMarkupSpotWelding&>(*markup);
  m_uiCircleCode = source.m_auiValues[1];
  m_uiRayCode = source.m_auiValues[2];
  m_ucTriangle = source.m_ucFlag;
  qm::markup::ReadSymbolPlace(*this, source, parameters, m_adPoint);
  return 0;
}

bool QmKRiSpotWelding::GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const {
  qm::markup::SymbolAnchorPoint(*this, m_adPosition, m_adPoint, parameters, out);
  return true;
}

// The figures share the circle's radius s as their measure: the rays start on the circle and run
// outwards. For s = 3, e is 2, so the straight rays reach from 3 to 5.
void QmKRiSpotWelding::DrawFigure(QmMarkupTessData& tess, QmMarkupDrawingState& state, int figure, float size) {
  const double s = size;
  const double e = static_cast<float>(2.0 * s / 3.0);
  const double d = s / std::numbers::sqrt2;
  switch (figure) {
    case 0: {
      const double a30 = 30.0 * std::numbers::pi / 180.0;
      const double a = s / std::sin(a30);
      // Half the base of an equilateral triangle with its apex at -a. For s = 3, a is 6, the base
      // lies at y = 4 and b is about 5.77; the two slanted sides touch the circle.
      const double b = (s + a + e / 2.0) * (std::sin(a30) / std::cos(a30));
      const double tri[4][2] = {{0, -a}, {b, s + e / 2.0}, {-b, s + e / 2.0}, {0, -a}};
      AddTransformedPolyline2d(tess, state, tri, 4);
      break;
    }
    case 1:
      AddCircle(tess, state, s, true);
      break;
    case 2: {
      // The start (d, d) lies on the circle. Adding r on both axes makes a diagonal ray 2e long,
      // twice a straight one.
      const double r = std::numbers::sqrt2 * e;
      AddSegment2d(tess, state, d, d, d + r, d + r);
      AddSegment2d(tess, state, -d, -d, -d - r, -d - r);
      AddSegment2d(tess, state, d, -d, d + r, -d - r);
      AddSegment2d(tess, state, -d, d, -d - r, d + r);
      break;
    }
    case 3:
      AddSegment2d(tess, state, 0, s, 0, s + e);
      AddSegment2d(tess, state, 0, -s, 0, -s - e);
      break;
    case 4:
      AddSegment2d(tess, state, s, 0, s + e, 0);
      AddSegment2d(tess, state, -s, 0, -s - e, 0);
      break;
    default:
      break;
  }
}

void QmKRiSpotWelding::DrawSymbol(QmMarkupTessData& tess, const QmMarkupTessParam&, QmMarkupDrawingState& state,
                                  float size) const {
  if (m_uiCircleCode == 2) DrawFigure(tess, state, 1, size);
  if (m_ucTriangle != 0) DrawFigure(tess, state, 0, size);
  // The ray codes add up: code 2 draws figures 2 and 3. The default 0xFFFFFFFF fails the range
  // test and draws no rays.
  if (m_uiRayCode >= 1 && m_uiRayCode <= 3)
    for (uint32_t k = 0; k < m_uiRayCode; ++k) DrawFigure(tess, state, 2 + static_cast<int>(k), size);
}

void QmKRiSpotWelding::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                           QmMarkupDrawingState& state) {
  const float s = qm::markup::SymbolSize(*this, parameters);
  qm::markup::BeginSymbolFrame(*this, tess, parameters, state, m_adPosition, m_adPoint);
  ApplyColor(tess, parameters, state, false);
  DrawSymbol(tess, parameters, state, s);
  qm::markup::EndSymbolFrame(*this, tess, state);
}
