#pragma once
// QmKRiCircleCenter: the centre mark of a circle: a small cross and, for
// a large enough circle, four dashes out to the circle. It answers with
// QmKRiLink's identity.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"
#include "qmkgeom/QmgVector3d.h"

class QM_KERNEL_API QmKRiCircleCenter : public QmKRiLink {
 public:
  QM_KRI_CLONE(QmKRiCircleCenter)

  QmKRiCircleCenter() = default;
  QmKRiCircleCenter(const QmKRiCircleCenter&) = default;
  ~QmKRiCircleCenter() override;

  // The centre in the item plane copied in (nothing when it is the member
  // itself).
  void SetSymbolSize(const double size[2]) { CopySymbolSizeIn(m_adSymbolSize, size); }

  // The points of the mark about its centre, in drawing order: the cross
  // (arms of 5 / unitFactor), then, when the circle is large enough, the
  // four dashes from a gap of 2 / unitFactor past the arms out to the
  // circle. A unit factor that is 0 or not finite counts as 1.
  static std::vector<QmgVector3d> ComputeMarkPoints(double diameter, double unitFactor);
  // The centre in model space: the plane centre through the placement, or
  // the model-space centre without one. True.
  bool ComputeTextBox(QmgVector3d& out, const QmMarkupTessParam& parameters) const;
  // The mark as one polyline: in the item plane with a placement, facing
  // the view about the model-space centre without one.
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;

  double m_dDiameter = 0.0;
  // The centre in the item plane (with a placement).
  double m_adSymbolSize[2] = {0.0, 0.0};
  // The centre in model space (without a placement).
  QmgVector3d m_sCenter3d{0.0, 0.0, 0.0};
};
