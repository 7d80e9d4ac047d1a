#pragma once
// The parts that the two dimension families share: the dimension line and
// the leader in the item plane with their arrows, the extension lines, the
// text position, direction and offsets, the line colour and the display
// settings of the markup, with the operations through which the layouts
// fill them.
#include <cstdint>
#include <functional>
#include <memory>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "markup/QmKRiArrow.h"
#include "markup/QmKRiDimensionWire.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmCurve;
class QmDimExtentionLine;
class QmKRiFrame;
class QmMarkup;
class QmMarkupDrawingState;
class QmMarkupTessData;
class QmMatrix;
class QmMarkupTessParam;
class QmRgbColor;

// One end of a dimension line as a layout collects it: the points of its
// extension line (the last one also ends the dimension line), the gaps
// along it, the arrow and the end (0 first, other second).
struct QM_KERNEL_API QmKRiDimLineEnd {
  QmTArray<QmgVector2d> m_aPoints;
  QmTArray<double> m_aGaps;
  int32_t m_iPointCount = 0;
  // Components in [0, 1]; none when unset.
  bool m_bHasColor = false;
  float m_afColor[3] = {0.0f, 0.0f, 0.0f};
  int32_t m_iArrowKind = -1;
  uint32_t m_uiEnd = 0;
  double m_dArrowLength = 0.0;
  double m_dArrowAngle = 0.0;
};

class QM_KERNEL_API QmDimensionLineParts {
 public:
  QmDimensionLineParts() = default;
  // Shares the arrows and extension lines and copies the settings and the
  // line colour; the point arrays start empty.
  QmDimensionLineParts(const QmDimensionLineParts& other);
  QmDimensionLineParts& operator=(const QmDimensionLineParts&) = delete;
  virtual ~QmDimensionLineParts();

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

  // The settings of the markup's extension-line part (per line a
  // visibility flag, an extension at the end and a trim at the start,
  // scaled by the parameters' scale) and the colour of its line style for
  // the item; without a part only the arrows' reversal from the
  // arrow-position code, and false.
  bool ApplyExtensionLinePart(const QmDimExtentionLine* part, uint16_t arrowPosition,
                              const QmMarkupTessParam& parameters, uint8_t reversed, QmKRiArrow::Colour& colour);

  // For a drawing that writes a drawing per part: the parameters' part
  // drawings become one new drawing per extension line, or, without
  // extension lines, one for the dimension line and leader when either
  // has two points or more.
  void PreparePartDrawings(const QmMarkupTessParam& parameters) const;
  // The drawing of the extension line of the index (1 second, other first)
  // in the part drawings; null without it.
  QmMarkupTessData* GetExtensionLineDrawing(const QmMarkupTessParam& parameters, int32_t index) const;

  // The points, gaps (with gaps), dimension-line end, arrow size and
  // colour of one end.
  void ApplyDimLineEnd(const QmKRiDimLineEnd& end, bool withGaps);

  // Both extension lines drawn under the placement matrix: in per-part
  // mode each into its own part drawing, coloured first, else into tess.
  void DrawExtensionLines(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                          const QmMatrix& placement, const std::function<void(QmMarkupTessData&)>& colour) const;
  // Where the dimension line and the leader are drawn: in per-part mode
  // the first part drawing, coloured first, else tess.
  static QmMarkupTessData& GetLinesDrawing(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                           const std::function<void(QmMarkupTessData&)>& colour);

  // The curve a curvilinear dimension (types 3 and 17) runs along: the
  // curve holder of the dimension-line part of its dimension markup; null
  // for other types and markups, and for a line without curve.
  QmCurve* GetDimensionCurve(const QmMarkup* source) const;
  // The curve's wire tessellation (computed with the default request when
  // the curve item holds none) written as one polyline of all its points
  // in model space, whatever the drawing state's matrix, with no colour of
  // its own. False when the curve gives no tessellation of two points.
  static bool DrawDimensionCurve(QmMarkupTessData& tess, QmCurve& curve);

  // The drawable length of the dimension line and whether the value
  // overflows it (both 0 when no rule applies): an angle with both its
  // extension lines spans its first two dimension-line points; a radius or
  // a one-arrow diameter is measured along its second extension line, or
  // without one from the centre and the leader; any other line by the
  // family's own rule across the value's frame (placed at the text
  // position, turned by the angle in radians).
  void MeasureDimensionLine(const QmKRiFrame& frame, double angle, float& length, uint8_t& overflow,
                            double reverseLimit);
  // A radius (type 5) or a diameter drawn with one arrow (type 9): its line
  // runs along the second extension line.
  bool IsMeasuredAlongExtensionLine() const;

  // The arrows' position from the room between the line's ends: outside
  // (position 2, both reversed) when they do not fit; inside (position 1,
  // neither reversed) when they fit and the value is off the line; else
  // unchanged.
  void PlaceArrowsByRoom(bool fit);
  // How a dimension-line arrow stands: the unit direction it points along
  // (zero when there is none) and whether the rules below reverse it.
  struct LineArrowPose {
    QmgVector2d direction{0.0, 0.0};
    bool reversed = false;
  };
  // Poses the arrow of the end (1 last, other first) of a line of two
  // points or more. An angle's arrow stands across its extension line,
  // turned back when the arrows sit inside, a value exists and three
  // arrow sizes exceed the line's length; its reversal is left. Any other
  // arrow points along the line; along a radius's extension line (text
  // placements 0 and 1) it is reversed when the overflow differs from the
  // arrows standing outside (position 2); else the position's rule
  // (position 0: the arrow style; 5: never) reverses it on overflow (0),
  // never (1) or always (2), and a position 2 arrow counts as reversed
  // when there is no overflow. With stemOffByValue, a value beyond that
  // end (text placements 0 and 1) takes the arrow's overrun line off.
  LineArrowPose PoseLineArrow(QmKRiArrow& arrow, int32_t end, double size, float length, uint8_t overflow,
                              bool hasValue, bool stemOffByValue) const;
  // Draws the arrow at its end of the line, turned along the direction
  // unless turn is false; the length by which the line is cut back there.
  double DrawLineArrow(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                       QmKRiArrow& arrow, int32_t end, const QmgVector2d& direction, double size, bool noOverrun,
                       bool turn) const;

  // Whether every place the drawing starts from is a finite number: the
  // text position, centre and arc end, the points of the dimension line,
  // the leader and the extension lines. A drawing from any other place
  // would carry that number into the model.
  bool HasFinitePlaces() const;

  double m_adSymbolSize[2] = {0.0, 0.0};  // the text position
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
  uint16_t m_usSymbol = 32;
  uint8_t m_bSymbolAfterValue = 0;
  uint32_t m_uiDualValueMode = 0;
  uint32_t m_uiDimensionType = 0;
  uint8_t m_ucTextAlignment = 1;
  uint32_t m_uiMarkupMode = 0;
  uint16_t m_usArrowStyleMode = 1;
  uint16_t m_usArrowPosition = 1;
  uint32_t m_uiTextPlacement = 0;
  uint8_t m_bAngleSupplement = 0;
  uint8_t m_bReversed = 0;

 protected:
  // The family's rule for a line that no shared rule measures.
  virtual void MeasureAcrossValue(const QmKRiFrame& frame, double angle, float& length, uint8_t& overflow,
                                  double reverseLimit);
  QmCstPtr<QmKRiDimensionWire>& ExtensionLine(int32_t index) { return index == 1 ? m_pExtensionLine2 : m_pExtensionLine1; }
  QmKRiDimensionWire* MakeExtensionLine(int32_t index);
};
