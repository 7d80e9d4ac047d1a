#pragma once
// QmKRiSpotWelding: a spot welding drawing item: a circle, a triangle
// and rays chosen by its codes, at a 2D position in the plane of its
// placement or at a 3D point facing the viewer, and its symbol size. Type
// id 10, kind chain 10, 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiSpotWelding : public QmKRiLink {
  QM_IDENTITY(QmKRiSpotWelding)
  QM_KRI_CLONE(QmKRiSpotWelding)

 public:
  QmKRiSpotWelding() = default;
  QmKRiSpotWelding(const QmKRiSpotWelding&) = default;
  ~QmKRiSpotWelding() override;

  // The symbol size copied in (nothing when size is the member itself).
  void SetSymbolSize(const double size[2]) { CopySymbolSizeIn(m_adSymbolSize, size); }

  // The codes from the markup's values and flag; the placement or point
  // from its position. 0, 0xFFFFFFFF for a null markup; a markup of
  // another class ends in ThrowStrongAssertFailed.
  uint32_t SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) override;
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;
  bool GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const override;
  void SetPosition2d(const double position[2]) override {
    m_adPosition[0] = position[0];
    m_adPosition[1] = position[1];
  }
  // The circle (circle code 2), the triangle (flag set), then the rays
  // of the ray code (1 diagonal, 2 also vertical, 3 also horizontal).
  void DrawSymbol(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                  float size) const;
  // Figure 0 triangle, 1 circle, 2 diagonal, 3 vertical, 4 horizontal
  // rays; other numbers nothing.
  static void DrawFigure(QmMarkupTessData& tess, QmMarkupDrawingState& state, int figure, float size);

  double m_adSymbolSize[2] = {0.0, 0.0};
  uint32_t m_uiCircleCode = 0xFFFFFFFFu;
  uint32_t m_uiRayCode = 0xFFFFFFFFu;
  uint8_t m_ucTriangle = 0;
  double m_adPosition[2] = {0.0, 0.0};
  double m_adPoint[3] = {0.0, 0.0, 0.0};
};
