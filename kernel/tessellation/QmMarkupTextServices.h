#pragma once
// The markup text layout as markup drawings reach it: a rich text laid out
// into a drawing, and the outline of a drawn text made into geometry. The
// markup text layout registers the entries; while they are null a drawing
// takes no rich text (0xFFFFFFFF) and a text becomes no geometry.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmFontKey;
class QmMarkupTessData;
class QmMatrix;
class QmRepresentationItem;
class QmString;

struct QmMarkupTextServices {
  // Lays the RTF text out in the font named (for the runs that name none)
  // at the text height, sizes in model units, and draws it into tess
  // through the matrix (null: none); flag trims the last line's descent.
  // 0; 200 when the text gives no rich text.
  uint32_t (*addRichText)(QmMarkupTessData& tess, const QmString& text, const QmString& fontName,
                          const QmMatrix* matrix, float textHeight, bool flag) = nullptr;
  // The outline of the text in the font as geometry, the font's units
  // mapped by frame (as a drawing's text entity is placed): a set of
  // curves, or of planar faces when faces is set. False when nothing could
  // be made (out then null).
  bool (*createTextItem)(const QmFontKey& font, const QmString& text, const QmMatrix& frame, bool faces,
                         QmCstPtr<QmRepresentationItem>& out) = nullptr;
};

// The process-wide table.
QM_KERNEL_API QmMarkupTextServices& MarkupTextServices();
