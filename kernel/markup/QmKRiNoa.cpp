/*
 * Adds to the note drawing a minimum size taken from the parameters' box, and a separate drawing
 * converted from the entity of a NOA markup.
 */
#include "markup/QmKRiNoa.h"

#include "markup/QmKRiDrawingConverter.h"
#include "markup/QmMarkupNoa.h"

QM_CHECK_IDENTITY(QmKRiNoa, QmKRiNote);

QmKRiNoa::~QmKRiNoa() = default;

uint32_t QmKRiNoa::SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  // The note's statuses 1 (no lines) and 2 (another class) both become 0xFFFFFFFF here.
  return QmKRiNote::SetFromMarkup(markup, parameters) == 0 ? 0u : 0xFFFFFFFFu;
}

int32_t QmKRiNoa::SetFromNoaMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  int32_t status = 0;
  if (markup && markup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupNoa>())) {
    const auto& noa = static_cast<const QmMarkupNoa&>(*markup);
    if (noa.m_pEntity)
      QmKRiDrawingConverter::Convert(noa.m_pEntity.Get(), m_oOwnTessData, parameters, m_pPlacement.Get(), &status);
  }
  // The reference is dropped on every path; a null markup or one of another class leaves the
  // status at 0.
  markup.Reset();
  return status;
}

void QmKRiNoa::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                   QmMarkupDrawingState& state) {
  if (!HasPlacement()) return;
  if (m_pSourceMarkup && m_pSourceMarkup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupNoa>()) &&
      (static_cast<const QmMarkupNoa&>(*m_pSourceMarkup).m_usNoteValue & 1u) == 0) {
    const double* box = parameters.m_adNoaBox;
    // The box is read as low x, low y, high x, high y: {0, 0, 100, 40} asks for 100 x 40. An
    // inverted box leaves the sizes as they were. They must be set before the note's drawing,
    // which reads them.
    if (box[2] >= box[0] && box[3] >= box[1]) {
      m_afSizes[0] = static_cast<float>(box[2] - box[0]);
      m_afSizes[1] = static_cast<float>(box[3] - box[1]);
    }
  }
  QmKRiNote::BuildMarkupTessData(tess, parameters, state);
}
