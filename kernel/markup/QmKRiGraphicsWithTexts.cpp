/*
 * Draws a graphics markup that carries several rich texts: each text at its own 2D position in the
 * plane of the item, then the leaders. SetFromMarkup copies the texts and positions and sets the
 * placement; ConvertGraphics has to follow it, since it passes that placement to the converter and
 * releases the markup reference. BuildMarkupTessData draws from the copies.
 */
#include "markup/QmKRiGraphicsWithTexts.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmExclusivePtr.h"
#include "markup/QmKRiDrawingConverter.h"
#include "markup/QmLinesRichText.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupGraphicsWithTexts.h"
#include "markup/QmMarkupRichTextServices.h"
#include "transformation/QmMatrix.h"

QM_CHECK_BASE_IDENTITY(QmKRiGraphicsWithTexts, QmKRiGraphicsWithTexts, QmKRiLink);

QmKRiGraphicsWithTexts::QmKRiGraphicsWithTexts(const QmKRiGraphicsWithTexts& other)
    : QmKRiLink(other),
      m_aTexts(other.m_aTexts),
      m_aTextPositions(other.m_aTextPositions),
      m_uiAnchorCode(other.m_uiAnchorCode) {}

QmKRiGraphicsWithTexts::~QmKRiGraphicsWithTexts() = default;

uint32_t QmKRiGraphicsWithTexts::SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (!markup) return 0xFFFFFFFFu;
  if (!markup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupGraphicsWithTexts>())) ThrowStrongAssertFailed();
  const auto& source = static_cast<const QmMarkupGraphicsWithTexts&>(*markup);
  // A markup without a position leaves the placement as it is; if that is null, GetAnchorPoint
  // falls back on the second placement, then on zero.
  if (source.GetPosition() != nullptr) SetPlacementFromMarkup(source, source.GetPosition(), parameters, nullptr);
  m_aTexts = source.m_aTexts;
  // Emptied first, so that a repeated call does not append to the former positions and break the
  // match with m_aTexts.
  m_aTextPositions = QmTArray<QmgVector2d>();
  for (const QmgVector2d& p : source.m_aTextPoints) m_aTextPositions.Append(p);
  m_uiAnchorCode = source.m_uiOptionValue;
  return BuildLeadersFromMarkup(source, parameters);
}

int32_t QmKRiGraphicsWithTexts::ConvertGraphics(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (!markup) ThrowStrongAssertFailed();
  int32_t status = 0;
  // Another kind only skips the conversion here, whereas SetFromMarkup throws for it.
  if (markup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupGraphicsWithTexts>())) {
    m_oGraphics.Reset();
    const auto& graphics = static_cast<const QmMarkupGraphicsWithTexts&>(*markup);
    QmKRiDrawingConverter::Convert(graphics.m_pGraphicsEntity.Get(), m_oGraphics, parameters, m_pPlacement.Get(),
                                   &status);
  }
  markup.Reset();
  return status;
}

bool QmKRiGraphicsWithTexts::GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const {
  const QmKRiPlacement* p = m_pPlacement ? m_pPlacement.Get() : m_pSecondPlacement.Get();
  for (int i = 0; i < 3; ++i) out[i] = p != nullptr ? p->m_adOrigin[i] : 0.0;
  parameters.MapByStandard(out);
  return true;
}

void QmKRiGraphicsWithTexts::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                                 QmMarkupDrawingState& state) {
  // Text i belongs to position i, so 3 texts with 2 positions draw nothing at all, leaders
  // included.
  if (m_aTextPositions.GetCount() != m_aTexts.size()) return;
  double anchor[3];
  if (!GetAnchorPoint(anchor, parameters)) return;
  if (HasPlacement()) {
    QmMatrix m;
    m_pPlacement->ComputeMatrix(m, parameters);
    m.SetTranslation(0.0, 0.0, 0.0);
    state.PushMatrix();
    state.Translate(anchor[0], anchor[1], anchor[2]);
    state.MultiplyMatrix(m);
    state.RotateZ(m_pPlacement->m_fAngle);
  } else {
    tess.BeginFrameDrawMode(static_cast<float>(anchor[0]), static_cast<float>(anchor[1]),
                            static_cast<float>(anchor[2]));
    // Pushed in this branch too, so that the one PopMatrix after the loop balances either way.
    state.PushMatrix();
  }
  state.WriteColor(tess, *ResolveItemColor(parameters));
  for (uint32_t i = 0; i < m_aTexts.size(); ++i) {
    QmExclusivePtr<QmLinesRichText> held;
    QmLinesRichText* block = SplitItemRichText(m_aTexts[i], parameters, false);
    if (block == nullptr) continue;
    held.Adopt(block);
    TakeRichTextColor();
    // Each text gets its own matrix level: positions (0, 10) and (0, 20) both count from the
    // item's anchor, and the second does not end up at 30.
    state.PushMatrix();
    state.Translate(m_aTextPositions[i].m_dX, m_aTextPositions[i].m_dY, 0.0);
    DrawItemRichText(*block, tess, parameters, state, 1, 0, 0);
    state.PopMatrix();
  }
  state.PopMatrix();
  if (!HasPlacement()) tess.EndFrameDrawMode();
  // The leaders come after the pop and outside the frame draw mode because the anchor is already a
  // complete position, not one relative to the text plane.
  qm::markup::DrawGraphicsLeaders(*this, QmgVector3d(anchor[0], anchor[1], anchor[2]), tess, parameters, state);
}
