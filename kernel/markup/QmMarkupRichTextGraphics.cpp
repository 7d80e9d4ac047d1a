/*
 * Lets a markup drawn from a representation item drop that item's tessellation.
 */
#include "markup/QmMarkupRichTextGraphics.h"

#include "representation/QmRepresentationItem.h"

QM_CHECK_IDENTITY(QmMarkupRichTextGraphics, QmMarkupRichText);

QmMarkupRichTextGraphics::~QmMarkupRichTextGraphics() = default;

void QmMarkupRichTextGraphics::ReleaseGraphicsData() {
  // The cast gives null for no entity or one of another kind, and nothing is released.
  if (auto* item = dynamic_cast<QmRepresentationItem*>(m_pGraphicsEntity.Get())) item->RemoveTessellation(true);
}
