#pragma once
// QmKRiDimLayoutData: the working record through which a dimension item of
// either family is filled from its dimension markup. The per-kind layouts
// (QmDimensionMarkupImport) create it empty, collect the two ends of the
// dimension line from the markup's first two leaders, read the settings of
// the dimension-line part into it, and finally apply it to the item: its
// extension lines, dimension-line ends, arrows, leader, text position,
// text angle and display settings. All coordinates are in the plane of the
// item's placement; angles are radians unless named degrees.
//
// The steps answer 0, or -1 when the markup lacks what they need. The
// second family runs its own variants of some steps (the record's m_bCv5).
#include <cstdint>
#include <memory>

#include "base/QmKernelExport.h"
#include "markup/QmDimensionLineParts.h"
#include "markup/QmKRiArrow.h"
#include "qmkgeom/QmgVector2d.h"

class QmDimLine;
class QmKRiLink;
class QmMarkupDimension;
class QmMarkupPosition;
class QmMarkupTessParam;

// What a dimension markup holds for its layout, by name. The markup model
// keeps these in fields named by their place in the record; this is the one
// place that gives them their meaning.
struct QM_KERNEL_API QmDimensionMarkupFields {
  explicit QmDimensionMarkupFields(const QmMarkupDimension& markup);

  // The dimension-line part's settings (line style 65535 none; the angle
  // offset in degrees); all 0 without a part.
  struct ArrowSettings {
    uint16_t m_usLineStyle = 65535;
    uint16_t m_usArrowPosition = 0;
    uint32_t m_uiRadiusMode = 0;
    uint32_t m_uiTextPlacement = 0;
    double m_dAngleOffset = 0.0;
  };
  static ArrowSettings GetArrowSettings(const QmDimLine* line);

  uint32_t m_uiAnchorMode = 0;
  // x the shift along the dimension, y the gap across it (unscaled).
  QmgVector2d m_sTextOffset{0.0, 0.0};
  uint16_t m_usTextSideMode = 0;
  // -1 when the markup names none.
  int32_t m_iJustification = -1;
  // Set when the value is not to stand at the markup's position.
  bool m_bPositionFlag = false;
};

// The 2D point of a position given in a plane; false for another position.
QM_KERNEL_API bool GetPositionPoint2d(const QmMarkupPosition* position, QmgVector2d& out);
// Whether the position lies in a plane that can place an item.
QM_KERNEL_API bool HasPositionPlacement(const QmMarkupPosition* position);

struct QM_KERNEL_API QmKRiDimLayoutData {
  // The item the record fills: the same object seen as a linked item (its
  // placement and colour) and as the dimension-line parts.
  QmKRiDimLayoutData(QmKRiLink& link, QmDimensionLineParts& parts, bool cv5);
  QmKRiDimLayoutData(const QmKRiDimLayoutData&) = delete;
  QmKRiDimLayoutData& operator=(const QmKRiDimLayoutData&) = delete;

  // The ends from the first two leaders (their points from the last to
  // the first, the gaps of the first family, the secondary points) and the
  // item's placement from the first leader's first position.
  int32_t CollectExtensionLines(const QmMarkupDimension& markup, const QmMarkupTessParam& parameters);
  // Swaps the ends so that the dimension line runs to +x, or upward.
  int32_t OrderDimLineEnds();
  // The dimension-line part's settings, arrows and orientation, and the
  // markup's text anchor offset.
  int32_t ReadDimLineSettings(const QmMarkupDimension& markup, const QmMarkupTessParam& parameters);
  // The extension-line part's jog into one end or both.
  int32_t JogExtensionLines(const QmMarkupDimension& markup);
  // Both ends into the item: extension-line points, dimension-line ends,
  // arrow sizes and colours.
  int32_t ApplyDimLineEnds();
  int32_t ComputeTextAngle(const QmMarkupTessParam& parameters);
  // Moves the value position by the anchor shift, by dimension type.
  int32_t ShiftTextPosition(const QmMarkupDimension& markup, QmgVector2d& position);
  // The leader to a displaced value and the item's text position.
  int32_t PlaceValueAndLeader(const QmMarkupDimension& markup, const QmMarkupTessParam& parameters,
                              const QmgVector2d& position);
  // The first family's correction of the alignment from the leader's last
  // segment.
  int32_t AdjustAlignmentToLeader(const QmMarkupTessParam& parameters);
  // Extension-line style, leader-arrow colour, text angle (degrees, in and
  // out), offsets and display settings into the item.
  int32_t ApplyDimLineSettings(const QmMarkupDimension& markup, const QmMarkupTessParam& parameters,
                               double& textAngleDegrees);

  // The last counted point of an end ((0, 0) without points).
  static QmgVector2d LastPoint(const QmKRiDimLineEnd& end);
  // The scale the layouts apply to lengths.
  static double LayoutScale(const QmMarkupTessParam& parameters);
  // The unit factor, 1 when it is (nearly) 0.
  static double LayoutUnitFactor(const QmMarkupTessParam& parameters);
  // The item's colour of its lines.
  void SetLineColor(const QmKRiArrow::Colour& colour);

  QmKRiLink& m_oLink;
  QmDimensionLineParts& m_oItem;
  const bool m_bCv5;

  QmgVector2d m_sMarkupPosition{0.0, 0.0};
  QmKRiDimLineEnd m_sEnd1;
  QmKRiDimLineEnd m_sEnd2;
  uint8_t m_bEndsSwapped = 0;
  uint8_t m_bExtensionOnLeft = 1;
  QmgVector2d m_sDirection{0.0, 0.0};
  QmgVector2d m_sMidPoint{0.0, 0.0};
  QmgVector2d m_sLeaderStart{0.0, 0.0};
  uint16_t m_usArrowPosition = 0;
  std::unique_ptr<QmKRiArrow::Colour> m_pLeaderArrowColor;
  double m_dAngleOffset = 0.0;
  double m_dTextAngle = 0.0;
  uint16_t m_usLineStyle = 65535;
  uint32_t m_uiTextPlacement = 0;
  int32_t m_iLeaderArrowKind = -1;
  uint32_t m_uiOrientationMode = 0;
  double m_dOrientationAngle = 0.0;
  double m_dLineAngle = 0.0;
  uint8_t m_ucTextAlignment = 1;
  // Second family: the alignment was decided by the text shift and is not
  // replaced by the markup's justification.
  uint8_t m_bAlignmentFixed = 0;
  uint8_t m_bApplyTextAngle = 1;
  double m_dLeaderLength = 0.0;
  QmgVector2d m_sTextOffset{0.0, 0.0};
  uint32_t m_uiAnchorMode = 0;
  uint32_t m_uiRadiusMode = 0;
  uint8_t m_bUseMarkupPosition = 0;
};
