#pragma once
// QmKRiGraphics: a linked drawing item made of graphics only: the 2D
// drawing of a graphics markup converted once into a drawing of its own,
// and its leaders, drawn to its anchor. It answers with QmKRiLink's
// identity.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"
#include "tessellation/QmMarkupTessData.h"

class QM_KERNEL_API QmKRiGraphics : public QmKRiLink {
 public:
  QmKRiGraphics() = default;
  // The link part and the anchor; the converted drawing starts empty.
  QmKRiGraphics(const QmKRiGraphics& other);
  ~QmKRiGraphics() override;

  // 0 with the leaders of the markup; 0xFFFFFFFF for a null markup.
  uint32_t SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) override;
  // The drawing of a graphics markup into the converted drawing, in the
  // item's placement; the reference is released. 0, or the converter's
  // status for a drawing too large to convert. A null reference ends in
  // ThrowStrongAssertFailed.
  virtual int32_t ConvertGraphics(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters);
  bool GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const override;
  void SetAnchor(const double point[3], uint8_t) override {
    for (int i = 0; i < 3; ++i) m_adAnchor[i] = point[i];
  }
  // The leaders to the anchor; the converted drawing is not written here.
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;
  QmMarkupTessData& GetGraphicsTessData() { return m_oGraphics; }

  double m_adAnchor[3] = {0.0, 0.0, 0.0};
  QmMarkupTessData m_oGraphics;
};

namespace qm::markup {
// The leaders of a graphics item to its anchor, in the item's colour (the
// parameters' when it has none), with the placement's origin as reference.
void DrawGraphicsLeaders(QmKRiLink& item, const QmgVector3d& anchor, QmMarkupTessData& tess,
                         const QmMarkupTessParam& parameters, QmMarkupDrawingState& state);
}  // namespace qm::markup
