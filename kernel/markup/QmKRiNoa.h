#pragma once
// QmKRiNoa: a note attached to the whole part: the note of a NOA markup,
// with a drawing of its own converted from the NOA's 2D drawing, drawn
// only with a placement, at least as large as the parameters' NOA box.
// Type id 15, kind chain 15, 7, 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiNote.h"
#include "tessellation/QmMarkupTessData.h"

class QM_KERNEL_API QmKRiNoa : public QmKRiNote {
  QM_IDENTITY(QmKRiNoa)

 public:
  // The note defaults, flagged as a text item.
  QmKRiNoa() { m_uiItemFlags |= kQmKRiTextItem; }
  QmKRiNoa(const QmKRiNoa&) = default;
  ~QmKRiNoa() override;

  // The note's reading; any failure is 0xFFFFFFFF.
  uint32_t SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) override;
  // The drawing of the referenced entity of a NOA markup into the own
  // drawing; the caller's reference is released. 0, or the converter's
  // status for a drawing too large to convert.
  int32_t SetFromNoaMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters);
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;
  QmMarkupTessData& GetOwnTessData() { return m_oOwnTessData; }

  QmMarkupTessData m_oOwnTessData;
};
