/*
 * Turns a graphics markup into a drawing item in two separate steps: SetFromMarkup builds the
 * leaders, and ConvertGraphics fills m_oGraphics with the 2D drawing. BuildMarkupTessData then
 * draws the leaders only, through DrawGraphicsLeaders, to the anchor mapped by the parameters.
 * ConvertGraphics releases the caller's markup reference, so SetFromMarkup has to run before it
 * when both use the same reference.
 */
#include "markup/QmKRiGraphics.h"

#include "base/QmStrongAssertFailed.h"
#include "markup/QmKRiDrawingConverter.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupGraphics.h"

QM_CHECK_BASE_IDENTITY(QmKRiGraphics, QmKRiGraphics, QmKRiLink);

QmKRiGraphics::QmKRiGraphics(const QmKRiGraphics& other) : QmKRiLink(other) {
  for (int i = 0; i < 3; ++i) m_adAnchor[i] = other.m_adAnchor[i];
}

QmKRiGraphics::~QmKRiGraphics() = default;

uint32_t QmKRiGraphics::SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (!markup) return 0xFFFFFFFFu;
  return BuildLeadersFromMarkup(*markup, parameters);
}

int32_t QmKRiGraphics::ConvertGraphics(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (!markup) ThrowStrongAssertFailed();
  int32_t status = 0;
  // A markup of another kind is not an error: m_oGraphics keeps its content, the status stays 0
  // and the reference is still released below.
  if (markup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupGraphics>())) {
    m_oGraphics.Reset();
    const auto& graphics = static_cast<const QmMarkupGraphics&>(*markup);
    QmKRiDrawingConverter::Convert(graphics.m_pGraphicsEntity.Get(), m_oGraphics, parameters, m_pPlacement.Get(),
                                   &status);
  }
  markup.Reset();
  return status;
}

bool QmKRiGraphics::GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const {
  for (int i = 0; i < 3; ++i) out[i] = m_adAnchor[i];
  parameters.MapByStandard(out);
  return true;
}

void QmKRiGraphics::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                        QmMarkupDrawingState& state) {
  double anchor[3];
  if (!GetAnchorPoint(anchor, parameters)) return;
  qm::markup::DrawGraphicsLeaders(*this, QmgVector3d(anchor[0], anchor[1], anchor[2]), tess, parameters, state);
}

namespace qm::markup {

void DrawGraphicsLeaders(QmKRiLink& item, const QmgVector3d& anchor, QmMarkupTessData& tess,
                         const QmMarkupTessParam& parameters, QmMarkupDrawingState& state) {
  const QmKRi::Colour* colour = item.m_pColor ? item.m_pColor.get() : &parameters.m_aDefaultMarkupColor;
  // Symbols follow the drawing scale: an effective scale of 2 and a base size of 3 give 6.
  const float size = static_cast<float>(parameters.GetEffectiveScale() * parameters.m_fBaseSymbolSize);
  // Without a placement the leaders get the origin as reference and +Z as normal; with one, the
  // normal is the third axis of the placement matrix, elements 8 to 10.
  QmgVector3d reference(0.0, 0.0, 0.0);
  QmgVector3d normal(0.0, 0.0, 1.0);
  if (item.HasPlacement()) {
    const double* o = item.m_pPlacement->m_adOrigin;
    reference = QmgVector3d(o[0], o[1], o[2]);
    QmMatrix m;
    item.m_pPlacement->ComputeMatrix(m, parameters);
    normal = QmgVector3d(m[8], m[9], m[10]);
  }
  item.m_oLinkGi.DrawLeaders(tess, parameters, state, anchor, item.GetSecondaryColor(parameters), colour, size, 1,
                             normal, &reference, nullptr, 1, nullptr);
}

}  // namespace qm::markup
