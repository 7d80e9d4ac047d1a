#pragma once
// QmKRiLeaderArrow: the item of an arrow markup: the polyline of its
// first leader with a head at its start and an optional second head (at
// its end, or at its start along the first segment), in the plane of its
// placement. It answers with QmKRiLink's identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiLeaderArrow : public QmKRiLink {
 public:
  QmKRiLeaderArrow() = default;
  // The link part, the anchor and the flags; the heads shared.
  QmKRiLeaderArrow(const QmKRiLeaderArrow&) = default;
  ~QmKRiLeaderArrow() override;

  // 0; 0xFFFFFFFF for a null markup; a markup that is not an arrow
  // markup ends in ThrowStrongAssertFailed.
  uint32_t SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) override;
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;
  void SetAnchor(const double point[3], uint8_t) override {
    for (int i = 0; i < 3; ++i) m_adAnchor[i] = point[i];
  }
  // The head (made when missing) of the kind (255, no shape, for a kind
  // that is not 0 to 33) with its size and opening angle; the flag.
  void SetStartArrow(int32_t kind, double size, double angle, uint8_t flag);
  void SetEndArrow(int32_t kind, double size, double angle, uint8_t flag);

  double m_adAnchor[3] = {0.0, 0.0, 0.0};
  QmCstPtr<QmKRiArrow> m_pStartHead;
  QmCstPtr<QmKRiArrow> m_pSecondHead;
  uint8_t m_ucStartFlag = 1;
  // Set: the second head sits at the start, along the first segment.
  uint8_t m_ucSecondHeadFlag = 0;
};
