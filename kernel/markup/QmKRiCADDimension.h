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
#include "markup/QmDimensionLineParts.h"
#include "markup/QmKRiDimensionWire.h"
#include "markup/QmKRiLink.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmDimExtentionLine;
class QmKRiFrame;
class QmMatrix;
struct QmDimensionFrameBox;

class QM_KERNEL_API QmKRiCADDimension : public QmKRiLink, public QmDimensionLineParts {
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
  // Both the dimension's leader and the item leaders of the link part.
  using QmDimensionLineParts::AddLeaderPoint;
  using QmKRiLink::AddLeaderPoint;

  // The extension-line settings of the markup's extension-line part
  // (per line a visibility flag, an extension at the end and a trim at the
  // start, scaled by the parameters' scale) and the item colour from its
  // line style; the arrows' reversal from the arrow-position code. 0.
  int ApplyExtensionLineStyle(const QmDimExtentionLine* part, uint16_t arrowPosition,
                              const QmMarkupTessParam& parameters, uint8_t reversed);
  // Sets the reversal of the arrow of the end and draws it along the line;
  // the length by which the line is cut back there (0 without arrow).
  double DrawArrow(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                   float length, uint8_t overflow, int32_t end);
  // Extension lines, dimension line cut back at its arrows, arrows and the
  // leader with its arrow, in the plane of the placement.
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;
  // A new value from its texts and settings: the main value with the
  // selector set, else the dual value.
  void CreateValue(uint8_t symmetric, double toleranceFactor, const QmStringWithFont& value, int8_t frameExtent,
                   uint8_t scoreExtent, double upperDeviation, double lowerDeviation, uint16_t openingChar,
                   uint16_t closingChar, const QmStringWithFont& upperTolerance,
                   const QmStringWithFont& lowerTolerance, const QmStringWithFont& before,
                   const QmStringWithFont& after, const QmStringWithFont& upperText,
                   const QmStringWithFont& lowerText, uint8_t selector);
  void SetValueText(const QmString& text);
  void SetDualValueText(const QmString& text);
  // The line under a value frame (width above 0), from its left edge moved
  // by offset to its right edge plus the standards' underline tail, at the
  // text position turned by angle (degrees).
  void DrawValueUnderline(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                          const QmKRiFrame& frame, float offset, double angle) const;
  // The arc of an angle whose layout set an arc end point: the arc between
  // the two dimension-line points, then its run on to the arc end point
  // (from the second point when the text is shifted back, else from the
  // end point round to the first), around the value's frame when framed;
  // arrow style 2 also draws the shorter run between the second point and
  // the end point, or the run on from the end point.
  void DrawArcToEndPoint(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                         const QmDimensionFrameBox& box, const QmMatrix& valueMatrix, bool framed);
  // Where the value's frame stands on a leader-to-frame dimension line
  // (the markup anchored at the middle row, or marked), the line is drawn in
  // the two pieces outside the frame, each stopped the text gap short of
  // it; false when the line is to be drawn whole.
  bool DrawLineAroundValueFrame(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                QmMarkupDrawingState& state, const QmTArray<QmgVector2d>& line,
                                const QmgVector2d& textPosition, double angle, const QmKRiFrame& mainFrame,
                                const QmKRiFrame& dualFrame);
  // Moves a leader end onto the outline of a value frame (placed by
  // valueSpace): along the segment from start to end when a start is given
  // (the end then holds the start when the segment misses the frame), else
  // along the text direction from the end; the end is pulled back by
  // pullBack toward where the segment starts. False when the frame is not
  // usable or not met.
  bool ComputeLeaderAttachPoint(double pullBack, const QmKRiFrame& frame, QmMarkupDrawingState& valueSpace,
                                const QmMarkupTessParam& parameters, QmgVector2d& end,
                                const QmgVector2d* start) const;
  // The placed size of an arrow without a length of its own.
  static float GetScaledArrowSize(const QmMarkupTessParam& parameters);

  double m_dScale = 1.0;
  QmCstPtr<QmKRiDimValue> m_pValue;
  QmCstPtr<QmKRiDimValue> m_pDualValue;
  uint8_t m_bValuesSideBySide = 0;
  uint8_t m_bNotFromDimension = 0;

 protected:
  // The line between the arrows' tips, and whether the value frame (the
  // frame's box at the text position, turned by angle) runs past it.
  void MeasureAcrossValue(const QmKRiFrame& frame, double angle, float& length, uint8_t& overflow,
                          double reverseLimit) override;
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
