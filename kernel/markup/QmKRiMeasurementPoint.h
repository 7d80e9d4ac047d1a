#pragma once
// QmKRiMeasurementPoint: a measurement point drawing item: a diamond
// with up to five tick figures above it, at a 2D position in the plane of
// its placement or at a 3D point facing the viewer, and its symbol size.
// Type id 12, kind chain 12, 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiMeasurementPoint : public QmKRiLink {
  QM_IDENTITY(QmKRiMeasurementPoint)
  QM_KRI_CLONE(QmKRiMeasurementPoint)

 public:
  QmKRiMeasurementPoint() = default;
  QmKRiMeasurementPoint(const QmKRiMeasurementPoint&) = default;
  ~QmKRiMeasurementPoint() override;

  // The symbol size copied in (nothing when size is the member itself).
  void SetSymbolSize(const double size[2]) { CopySymbolSizeIn(m_adSymbolSize, size); }

  // The tick figure from the number the markup's label starts with; the
  // placement or point from its position. 0, 0xFFFFFFFF for a null
  // markup; a markup of another class ends in ThrowStrongAssertFailed.
  uint32_t SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) override;
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;
  bool GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const override;
  void SetPosition2d(const double position[2]) override {
    m_adPosition[0] = position[0];
    m_adPosition[1] = position[1];
  }

  double m_adSymbolSize[2] = {0.0, 0.0};
  // 1 to 5: the ticks above the diamond; other values none.
  uint8_t m_ucSymbolKind = 0;
  double m_adPosition[2] = {0.0, 0.0};
  double m_adPoint[3] = {0.0, 0.0, 0.0};
};
