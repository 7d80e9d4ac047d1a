/*
 * Draws a note from the stored 2D wire tessellation of its markup's graphics item. SetFromMarkup
 * lets the note read the markup first and then keeps that tessellation in m_pGraphics.
 * BuildMarkupTessData later walks its wire codes and coordinates, or hands over to the note when
 * the tessellation or the placement is missing.
 */
#include "markup/QmKRiGraphicsText.h"

#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupRichTextGraphics.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"
#include "transformation/QmMatrix.h"

QM_CHECK_BASE_IDENTITY(QmKRiGraphicsText, QmKRiGraphicsText, QmKRiNote);

QmKRiGraphicsText::~QmKRiGraphicsText() = default;

void QmKRiGraphicsText::FetchTextTessellation(const QmMarkup& markup) {
  if (!markup.IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupRichTextGraphics>())) return;
  QmStep* entity = static_cast<const QmMarkupRichTextGraphics&>(markup).m_pGraphicsEntity.Get();
  if (entity == nullptr || !entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmRepresentationItem>())) return;
  if (QmAnyTessData* stored = static_cast<QmRepresentationItem*>(entity)->GetStoredTessellation())
    m_pGraphics = stored;
}

uint32_t QmKRiGraphicsText::SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  const uint32_t status = QmKRiNote::SetFromMarkup(markup, parameters);
  for (int i = 0; i < 3; ++i) m_adNoteAnchor[i] = m_adAnchor[i];
  // The note's reading receives the reference itself and could release it, hence this null test; a
  // missing tessellation does not change the status.
  if (markup) FetchTextTessellation(*markup);
  return status;
}

void QmKRiGraphicsText::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                            QmMarkupDrawingState& state) {
  if (!m_pGraphics || !HasPlacement()) {
    QmKRiNote::BuildMarkupTessData(tess, parameters, state);
    return;
  }
  if (!m_pGraphics->IsKindOf(qm::ident::TypeOf<qm::ident::QmStoredW2DTessData>())) return;
  auto* wires = static_cast<QmStoredW2DTessData*>(m_pGraphics.Get());
  double anchor[3];
  if (!GetAnchorPoint(anchor, parameters)) return;
  if (parameters.m_bOffsetSet)
    for (int i = 0; i < 3; ++i) anchor[i] += parameters.m_adOffset3d[i];
  QmMatrix m;
  m_pPlacement->ComputeMatrix(m, parameters);
  // The anchor already goes into Translate, so the matrix keeps only its orientation; its own
  // translation would move the text a second time.
  m.SetTranslation(0.0, 0.0, 0.0);
  state.PushMatrix();
  state.Translate(anchor[0], anchor[1], anchor[2]);
  state.MultiplyMatrix(m);
  state.RotateZ(m_pPlacement->m_fAngle);
  state.WriteColor(tess, *ResolveItemColor(parameters));
  const QmAnyWireTessData& record = *wires->GetWireRecord(-1);
  const float* floats = wires->GetCoordinates();
  const uint32_t floatCount = wires->GetNumberOfCoordinates();
  // Counts floats, two per point: drawn runs of 3 and 2 points starting at 0 move it to 6, then
  // 10.
  uint64_t cursor = record.GetStart();
  for (uint32_t k = 0; k < record.GetCodeCount(); ++k) {
    const uint32_t code = record.GetCode(k);
    if ((code & (kQmWireCodeExtraData | kQmWireCodeMatrix | kQmWireCodeChild)) != 0) continue;
    if ((code & kQmWireCodeNotDrawn) != 0) continue;
    const uint32_t n = code & kQmWireCodeValueMask;
    // The 64-bit product cannot wrap. With 10 floats, cursor 6 and n 3, 12 > 10 stops the loop;
    // break rather than return lets PopMatrix still run.
    if (floats == nullptr || cursor + 2ull * n > floatCount) break;
    if ((code & kQmWireCodePointSet) != 0)
      tess.BeginPoints();
    else
      tess.BeginPolyline();
    for (uint32_t i = 0; i < n; ++i, cursor += 2)
      tess.AddPoint(state.TransformPoint(floats[cursor], floats[cursor + 1], 0.0));
    tess.EndEntity();
  }
  state.PopMatrix();
}
