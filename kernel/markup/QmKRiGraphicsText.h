#pragma once
// QmKRiGraphicsText: a note drawn as graphics, with the counted graphics
// it is drawn from. It answers with QmKRiNote's identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiNote.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

class QM_KERNEL_API QmKRiGraphicsText : public QmKRiNote {
 public:
  QM_KRI_CLONE(QmKRiGraphicsText)

  QmKRiGraphicsText() = default;
  // The QmKRiNote copy, the graphics shared, the value copied.
  QmKRiGraphicsText(const QmKRiGraphicsText&) = default;
  // Releases the graphics, then the QmKRiNote part.
  ~QmKRiGraphicsText() override;

  // The note's reading, then the text drawing of a rich-text-graphics
  // markup (its graphics item's stored 2D wire tessellation).
  uint32_t SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) override;
  // Without a text drawing, or without placement, the note's drawing;
  // a text drawing of another kind draws nothing; else its wires as
  // polylines and point sets in the plane of the placement at the anchor.
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;
  // The graphics item's stored tessellation, when the markup is a
  // rich-text-graphics markup with one.
  void FetchTextTessellation(const QmMarkup& markup);

  // The text drawing (a stored 2D wire tessellation), shared.
  QmCstPtr<QmgCountedObjectWithType> m_pGraphics;
  double m_adNoteAnchor[3] = {0.0, 0.0, 0.0};
  uint64_t m_uiValue = 0;
};
