#include "markup/QmMarkupRichTextGraphics.h"

QM_CHECK_IDENTITY(QmMarkupRichTextGraphics, QmMarkupRichText);

QmMarkupRichTextGraphics::~QmMarkupRichTextGraphics() = default;
