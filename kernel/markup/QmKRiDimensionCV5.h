#pragma once
// QmKRiDimensionCV5 and its nine kinds: the dimension drawing items of the
// second source family, sharing the dimension-line parts of the first
// (QmDimensionLineParts) with values of their own.
//
// The nine kinds keep QmKRiDimensionCV5's type id (17) and kind test, but each has
// its own class name and counts QmKRiDimensionCV5 as one level of depth: the
// depth of 17 is 0, of 13 (QmKRiLink) 2, of 1 (QmKRiMarkup) 3 for every
// kind, the linear ones included.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmDimensionLineParts.h"
#include "markup/QmKRiDimValueCV5.h"
#include "markup/QmKRiLink.h"

class QmDimExtentionLine;
class QmKRiFrame;
class QmMatrix;

class QM_KERNEL_API QmKRiDimensionCV5 : public QmKRiLink, public QmDimensionLineParts {
  QM_IDENTITY(QmKRiDimensionCV5)

 public:
  QmKRiDimensionCV5() { m_uiItemFlags |= 0x80u; }
  // The shared parts as the other family copies them, the flags and the
  // scale; no values.
  QmKRiDimensionCV5(const QmKRiDimensionCV5& other);
  ~QmKRiDimensionCV5() override;

  // The text position copied in (nothing when it is the member itself).
  void SetSymbolSize(const double size[2]) { CopySymbolSizeIn(m_adSymbolSize, size); }
  void SetScale(double scale) { m_dScale = scale; }
  using QmDimensionLineParts::AddLeaderPoint;
  using QmKRiLink::AddLeaderPoint;

  // The base mode of the dual value mode (1001 to 1999 with brackets,
  // above 2000 with a slash) and whether main and dual value stand side by
  // side.
  static uint32_t GetBaseDualMode(uint32_t mode);
  static bool AreValuesSideBySide(uint32_t mode) { return GetBaseDualMode(mode) == 3 || mode == 5; }

  // A new value from its texts and settings (the seven texts in the order
  // given): the main value with the selector set, else the dual value.
  void CreateValue(uint8_t symmetric, double toleranceFactor, const QmStringWithFont& value, int8_t frameExtent,
                   uint8_t scoreExtent, uint64_t unused, double upperDeviation, double lowerDeviation,
                   uint16_t openingChar, uint16_t closingChar, const QmStringWithFont& upperTolerance,
                   const QmStringWithFont& lowerTolerance, const QmStringWithFont& before,
                   const QmStringWithFont& after, const QmStringWithFont& upperText,
                   const QmStringWithFont& lowerText, const QmStringWithFont& extraText, uint8_t selector);
  // The end's points, dimension-line end, arrow size and colour; no gaps.
  void ApplyDimLineEnd(const QmKRiDimLineEnd& end) { QmDimensionLineParts::ApplyDimLineEnd(end, false); }
  using QmDimensionLineParts::ApplyDimLineEnd;

  // The extension-line settings of the markup's part and the item colour
  // from its line style, as the other family applies them. 0.
  int ApplyExtensionLineStyle(const QmDimExtentionLine* part, uint16_t arrowPosition,
                              const QmMarkupTessParam& parameters, uint8_t reversed) {
    Colour colour{};
    if (ApplyExtensionLinePart(part, arrowPosition, parameters, reversed, colour)) SetItemColor(colour);
    return 0;
  }

  // Measures the values, decides where the arrows stand, keeps the value
  // on the line or pushes it off with a leader, places a value at the end
  // of its leader and applies the offset across the line.
  void ComputeLayout(const QmMarkupTessParam& parameters) override;
  // Moves the value so that its box stands beside the leader's end.
  void PlaceValueAtLeaderEnd(const QmMarkupTessParam& parameters);
  // Width and height of main and dual value together (origin 0, 0).
  void ComputeValuesBox(const QmMarkupTessParam& parameters, QmKRiFrame& box) const;

  // Extension lines, values, the dimension line with its arrows and the
  // leader, in the plane of the placement.
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;
  // Sets the reversal of the arrow of the end and draws it; the cut-back of
  // the dimension line there (0 without that arrow).
  double DrawArrow(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                   float length, uint8_t overflow, int32_t end);
  // The dimension line cut back at its arrows and left out where the value
  // frame stands on it.
  void DrawDimensionLine(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                         double cut1, double cut2, bool leaderToFrame, const QmMatrix& inverse, QmKRiFrame& frame,
                         const QmMatrix& valueMatrix, const QmKRiFrame& dualFrame);
  // The leader with its arrow, stopped at the value frame or carrying the
  // value's underline.
  void DrawLeader(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                  bool leaderToFrame, const QmMatrix& valueMatrix, double gap, const QmKRiFrame& frame);
  // The line under a value frame of width above 0, at the text position
  // turned by angle (degrees).
  void DrawValueUnderline(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                          const QmKRiFrame& frame, float offset, double angle) const;

  uint8_t m_bValueFlipped = 0;
  double m_dScale = 1.0;
  QmCstPtr<QmKRiDimValueCV5> m_pValue;
  QmCstPtr<QmKRiDimValueCV5> m_pDualValue;
  uint8_t m_bValueWiderThanLine = 0;

 protected:
  // A line with the value on it (placement 0): its first segment, and
  // whether the main value's frame (at the text position, turned by angle)
  // comes within the arrows' outside lengths and the reverse limit of both
  // ends. A curvilinear line is not measured.
  void MeasureAcrossValue(const QmKRiFrame& frame, double angle, float& length, uint8_t& overflow,
                          double reverseLimit) override;
};

class QM_KERNEL_API QmKRiDimensionCV5Angle : public QmKRiDimensionCV5 {
  QM_IDENTITY(QmKRiDimensionCV5Angle)

 public:
  QmKRiDimensionCV5Angle() = default;
  QmKRiDimensionCV5Angle(const QmKRiDimensionCV5Angle&) = default;
  ~QmKRiDimensionCV5Angle() override;
};

class QM_KERNEL_API QmKRiDimensionCV5Foreshortened : public QmKRiDimensionCV5 {
  QM_IDENTITY(QmKRiDimensionCV5Foreshortened)

 public:
  QmKRiDimensionCV5Foreshortened() = default;
  QmKRiDimensionCV5Foreshortened(const QmKRiDimensionCV5Foreshortened&) = default;
  ~QmKRiDimensionCV5Foreshortened() override;
};

class QM_KERNEL_API QmKRiDimensionCV5Ordinate : public QmKRiDimensionCV5 {
  QM_IDENTITY(QmKRiDimensionCV5Ordinate)

 public:
  QmKRiDimensionCV5Ordinate() = default;
  QmKRiDimensionCV5Ordinate(const QmKRiDimensionCV5Ordinate&) = default;
  ~QmKRiDimensionCV5Ordinate() override;
};

class QM_KERNEL_API QmKRiDimensionCV5Linear : public QmKRiDimensionCV5 {
  QM_IDENTITY(QmKRiDimensionCV5Linear)

 public:
  QmKRiDimensionCV5Linear() = default;
  QmKRiDimensionCV5Linear(const QmKRiDimensionCV5Linear&) = default;
  ~QmKRiDimensionCV5Linear() override;
};

class QM_KERNEL_API QmKRiDimensionCV5LinearDistance : public QmKRiDimensionCV5Linear {
  QM_IDENTITY(QmKRiDimensionCV5LinearDistance)

 public:
  QmKRiDimensionCV5LinearDistance() = default;
  QmKRiDimensionCV5LinearDistance(const QmKRiDimensionCV5LinearDistance&) = default;
  ~QmKRiDimensionCV5LinearDistance() override;
};

class QM_KERNEL_API QmKRiDimensionCV5LinearLength : public QmKRiDimensionCV5Linear {
  QM_IDENTITY(QmKRiDimensionCV5LinearLength)

 public:
  QmKRiDimensionCV5LinearLength() = default;
  QmKRiDimensionCV5LinearLength(const QmKRiDimensionCV5LinearLength&) = default;
  ~QmKRiDimensionCV5LinearLength() override;
};

class QM_KERNEL_API QmKRiDimensionCV5LinearCurvilinear : public QmKRiDimensionCV5Linear {
  QM_IDENTITY(QmKRiDimensionCV5LinearCurvilinear)

 public:
  QmKRiDimensionCV5LinearCurvilinear() = default;
  QmKRiDimensionCV5LinearCurvilinear(const QmKRiDimensionCV5LinearCurvilinear&) = default;
  ~QmKRiDimensionCV5LinearCurvilinear() override;
};

class QM_KERNEL_API QmKRiDimensionCV5LinearRadius : public QmKRiDimensionCV5Linear {
  QM_IDENTITY(QmKRiDimensionCV5LinearRadius)

 public:
  QmKRiDimensionCV5LinearRadius() = default;
  QmKRiDimensionCV5LinearRadius(const QmKRiDimensionCV5LinearRadius&) = default;
  ~QmKRiDimensionCV5LinearRadius() override;
};

class QM_KERNEL_API QmKRiDimensionCV5LinearDiameter : public QmKRiDimensionCV5Linear {
  QM_IDENTITY(QmKRiDimensionCV5LinearDiameter)

 public:
  QmKRiDimensionCV5LinearDiameter() = default;
  QmKRiDimensionCV5LinearDiameter(const QmKRiDimensionCV5LinearDiameter&) = default;
  ~QmKRiDimensionCV5LinearDiameter() override;
};
