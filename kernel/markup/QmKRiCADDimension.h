#pragma once
// QmKRiCADDimension and its nine kinds: the dimension drawing items of one
// source family (distance, length, curvilinear length, radius, diameter,
// angle, foreshortened, ordinate): the dimension's geometry in the item
// plane (dimension line, leader, centre, text position), its arrows,
// extension lines and values, and the display settings of the markup.
//
// The nine kinds keep QmKRiCADDimension's type id (4) and kind test, but each has
// its own class name and counts QmKRiCADDimension as one level of depth: the
// depth of 4 is 0, of 13 (QmKRiLink) 2, of 1 (QmKRiMarkup) 3 for every
// kind, the linear ones included.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include <cstdint>
#include <memory>

#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "markup/QmKRiArrow.h"
#include "markup/QmKRiDimValue.h"
#include "markup/QmKRiDimensionWire.h"
#include "markup/QmKRiLink.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QM_KERNEL_API QmKRiCADDimension : public QmKRiLink {
  QM_IDENTITY(QmKRiCADDimension)

 public:
  QmKRiCADDimension();
  QmKRiCADDimension(uint32_t dimensionType, uint8_t notFromDimension);
  // Shares the arrows and extension lines and copies the settings and the
  // line colour; the point arrays, positions and values start empty.
  QmKRiCADDimension(const QmKRiCADDimension& other);
  ~QmKRiCADDimension() override;

  // The text position copied in (nothing when it is the member itself).
  void SetSymbolSize(const double size[2]) { CopySymbolSizeIn(m_adSymbolSize, size); }
  void SetScale(double scale) { m_dScale = scale; }

  // Appends a dimension-line point; a kind from 0 gives the end (0 first,
  // 1 last) its arrow when it has none. False for a kind of 34 or more.
  bool AddDimensionLinePoint(const QmgVector2d& point, int32_t arrowKind, int32_t end);
  bool AddLeaderPoint(const QmgVector2d& point, int32_t arrowKind);
  // The extension line of the index (1 second, other first), made when
  // missing (an arc-capable one for radius and diameter types 5 and 9).
  bool AddExtensionLinePoint(const QmgVector2d& point, int32_t index);
  bool AddExtensionLineSecondaryPoint(const QmgVector2d& point, int32_t index);
  void AddExtensionLineGap(double start, double end, int32_t index);
  bool SetExtensionLineAnchor(const QmgVector3d& point, int32_t index);
  // Red in the low byte; index 0, 1, 2 for the two line arrows and the
  // leader arrow. 0, or -1 without that arrow.
  int SetArrowColor(uint32_t packed, int32_t index);
  int SetArrowReversed(uint8_t reversed, int32_t index);
  bool SetArrowSize(double length, double angle, int32_t index);
  void SetTextOffsets(float gap, float shift) {
    m_fTextGap = gap;
    m_fTextShift = shift;
  }
  // The extension lines' type, visibility, extension and trim from their
  // settings (per line: visible, extension at the end, trim at the start),
  // read in the opposite order when reversed; the arrows' reversal from
  // the arrow-position code.
  void ApplyExtensionLineSettings(const uint8_t visible[2], const double extension[2], const double trim[2],
                                  uint16_t arrowPosition, double scale, bool reversed);

  // The drawable length of the dimension line between the arrows' tips,
  // and whether the value frame (the frame's box at the text position,
  // turned by angle) runs past it.
  void MeasureDimensionLine(double frameWidth, double frameHeight, double angle, float& length,
                            uint8_t& overflow) const;
  // Sets the reversal of the arrow of the end and draws it along the line;
  // the length by which the line is cut back there (0 without arrow).
  double DrawArrow(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                   float length, uint8_t overflow, int32_t end);
  // Extension lines, dimension line cut back at its arrows, arrows and the
  // leader with its arrow, in the plane of the placement.
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;
  // The placed size of an arrow without a length of its own.
  static float GetScaledArrowSize(const QmMarkupTessParam& parameters);

  double m_adSymbolSize[2] = {0.0, 0.0};  // the text position
  double m_dScale = 1.0;
  QmTArray<QmgVector2d> m_aDimensionLinePoints;
  QmTArray<QmgVector2d> m_aLeaderPoints;
  float m_fTextDirection = -1.0f;
  uint8_t m_bTextDirectionSet = 0;
  QmgVector2d m_sCenter{0.0, 0.0};
  float m_fTextGap = 0.0f;
  float m_fTextShift = 0.0f;
  float m_fTextWidth = 0.0f;
  float m_fTextFrameWidth = 0.0f;
  float m_fMainTextWidth = 0.0f;
  QmgVector2d m_sArcEndPoint{0.0, 0.0};
  uint8_t m_bArcEndPointSet = 0;
  QmCstPtr<QmKRiArrow> m_pArrow1;
  QmCstPtr<QmKRiArrow> m_pArrow2;
  QmCstPtr<QmKRiArrow> m_pLeaderArrow;
  QmCstPtr<QmKRiDimensionWire> m_pExtensionLine1;
  QmCstPtr<QmKRiDimensionWire> m_pExtensionLine2;
  std::unique_ptr<QmKRiArrow::Colour> m_pLineColor;
  QmCstPtr<QmKRiDimValue> m_pValue;
  QmCstPtr<QmKRiDimValue> m_pDualValue;
  uint16_t m_usSymbol = 32;
  uint8_t m_bSymbolAfterValue = 0;
  uint32_t m_uiDualValueMode = 0;
  uint8_t m_bValuesSideBySide = 0;
  uint32_t m_uiDimensionType = 0;
  uint8_t m_bNotFromDimension = 0;
  uint8_t m_ucTextAlignment = 1;
  uint32_t m_uiMarkupMode = 0;
  uint16_t m_usArrowStyleMode = 1;
  uint16_t m_usArrowPosition = 1;
  uint32_t m_uiTextPlacement = 0;
  uint8_t m_bAngleSupplement = 0;
  uint8_t m_bReversed = 0;

 private:
  QmCstPtr<QmKRiDimensionWire>& ExtensionLine(int32_t index) { return index == 1 ? m_pExtensionLine2 : m_pExtensionLine1; }
  QmKRiDimensionWire* MakeExtensionLine(int32_t index);
};

class QM_KERNEL_API QmKRiCADDimensionAngle : public QmKRiCADDimension {
  QM_IDENTITY(QmKRiCADDimensionAngle)

 public:
  QmKRiCADDimensionAngle() = default;
  QmKRiCADDimensionAngle(const QmKRiCADDimensionAngle&) = default;
  ~QmKRiCADDimensionAngle() override;
};

class QM_KERNEL_API QmKRiCADDimensionForeshortened : public QmKRiCADDimension {
  QM_IDENTITY(QmKRiCADDimensionForeshortened)

 public:
  QmKRiCADDimensionForeshortened() = default;
  QmKRiCADDimensionForeshortened(const QmKRiCADDimensionForeshortened&) = default;
  ~QmKRiCADDimensionForeshortened() override;
};

class QM_KERNEL_API QmKRiCADDimensionOrdinate : public QmKRiCADDimension {
  QM_IDENTITY(QmKRiCADDimensionOrdinate)

 public:
  QmKRiCADDimensionOrdinate() = default;
  QmKRiCADDimensionOrdinate(const QmKRiCADDimensionOrdinate&) = default;
  ~QmKRiCADDimensionOrdinate() override;
};

class QM_KERNEL_API QmKRiCADDimensionLinear : public QmKRiCADDimension {
  QM_IDENTITY(QmKRiCADDimensionLinear)

 public:
  QmKRiCADDimensionLinear() = default;
  QmKRiCADDimensionLinear(const QmKRiCADDimensionLinear&) = default;
  ~QmKRiCADDimensionLinear() override;
};

class QM_KERNEL_API QmKRiCADDimensionLinearDistance : public QmKRiCADDimensionLinear {
  QM_IDENTITY(QmKRiCADDimensionLinearDistance)

 public:
  QmKRiCADDimensionLinearDistance() = default;
  QmKRiCADDimensionLinearDistance(const QmKRiCADDimensionLinearDistance&) = default;
  ~QmKRiCADDimensionLinearDistance() override;
};

class QM_KERNEL_API QmKRiCADDimensionLinearLength : public QmKRiCADDimensionLinear {
  QM_IDENTITY(QmKRiCADDimensionLinearLength)

 public:
  QmKRiCADDimensionLinearLength() = default;
  QmKRiCADDimensionLinearLength(const QmKRiCADDimensionLinearLength&) = default;
  ~QmKRiCADDimensionLinearLength() override;
};

class QM_KERNEL_API QmKRiCADDimensionLinearCurvilinear : public QmKRiCADDimensionLinear {
  QM_IDENTITY(QmKRiCADDimensionLinearCurvilinear)

 public:
  QmKRiCADDimensionLinearCurvilinear() = default;
  QmKRiCADDimensionLinearCurvilinear(const QmKRiCADDimensionLinearCurvilinear&) = default;
  ~QmKRiCADDimensionLinearCurvilinear() override;
};

class QM_KERNEL_API QmKRiCADDimensionLinearRadius : public QmKRiCADDimensionLinear {
  QM_IDENTITY(QmKRiCADDimensionLinearRadius)

 public:
  QmKRiCADDimensionLinearRadius() = default;
  QmKRiCADDimensionLinearRadius(const QmKRiCADDimensionLinearRadius&) = default;
  ~QmKRiCADDimensionLinearRadius() override;
};

class QM_KERNEL_API QmKRiCADDimensionLinearDiameter : public QmKRiCADDimensionLinear {
  QM_IDENTITY(QmKRiCADDimensionLinearDiameter)

 public:
  QmKRiCADDimensionLinearDiameter() = default;
  QmKRiCADDimensionLinearDiameter(const QmKRiCADDimensionLinearDiameter&) = default;
  ~QmKRiCADDimensionLinearDiameter() override;
};
