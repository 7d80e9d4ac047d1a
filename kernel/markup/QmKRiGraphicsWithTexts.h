#pragma once
// QmKRiGraphicsWithTexts: a linked drawing item made of graphics and
// texts: the converted 2D drawing of its markup, texts laid out at their
// own positions, and leaders. It answers with QmKRiLink's identity.
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiGraphics.h"
#include "markup/QmKRiLink.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/QmMarkupTessData.h"

class QM_KERNEL_API QmKRiGraphicsWithTexts : public QmKRiLink {
 public:
  QmKRiGraphicsWithTexts() = default;
  // The link part, texts, positions and anchor code; the converted
  // drawing starts empty.
  QmKRiGraphicsWithTexts(const QmKRiGraphicsWithTexts& other);
  ~QmKRiGraphicsWithTexts() override;

  // 0; 0xFFFFFFFF for a null markup; a markup of another class ends in
  // ThrowStrongAssertFailed.
  uint32_t SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) override;
  // As the graphics item's: 0, or the converter's status.
  virtual int32_t ConvertGraphics(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters);
  // The origin of the placement (or the second placement), else the origin.
  bool GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const override;
  // Nothing when the texts and positions differ in number.
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;
  QmMarkupTessData& GetGraphicsTessData() { return m_oGraphics; }

  std::vector<QmStringWithFont> m_aTexts;
  QmTArray<QmgVector2d> m_aTextPositions;
  uint32_t m_uiAnchorCode = 0xFFFFFFFFu;
  QmMarkupTessData m_oGraphics;
};
