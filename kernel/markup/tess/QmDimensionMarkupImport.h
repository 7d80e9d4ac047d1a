#pragma once
// QmDimensionMarkupImport: fills a freshly made dimension item of either
// family from its dimension markup. InitFromMarkup makes the main and the
// dual value from the markup's value parts, then BuildDimensionGeometry
// lays out the kind of the item (linear, curvilinear, radius, diameter,
// angle, foreshortened, ordinate) through a QmKRiDimLayoutData: dimension
// line, extension lines, arrows, leader, centre, text position, text
// direction and display settings. Nothing is drawn here; the item's own
// layout pass and drawing read what the import leaves.
//
// Both answer 0, or -1 when the markup lacks what the kind needs (a placed
// position, leaders with points, the dimension-line part); what was
// already set on the item stays.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmKRiCADDimension;
class QmKRiDimensionCV5;
class QmKRiLink;
class QmMarkup;
class QmMarkupDimension;
class QmMarkupTessParam;

class QM_KERNEL_API QmDimensionMarkupImport {
 public:
  // The layout each dimension class runs.
  enum class Layout { kNone, kLinear, kCurvilinear, kRadius, kDiameter, kAngle, kForeshortened, kOrdinate };
  static Layout GetLayout(const QmKRiLink& item);

  // The values, then the geometry of the item's kind. textAngle (degrees,
  // in and out) starts as the markup's angle and comes back as the angle
  // the item's texts take. An item that is not a dimension item, or a
  // markup that is not a dimension markup: -1.
  static int32_t InitFromMarkup(QmKRiLink& item, const QmCstPtr<QmMarkup>& markup,
                                const QmMarkupTessParam& parameters, double& textAngle);

  // A datum markup whose first leader carries a dimension code, drawn as a
  // dimension of the type: its text as a plain value, its leaders as
  // extension lines (as the dimension line of radius and diameter types 5
  // and 9). 0; -1 without a placed position or for a leader without points;
  // 1 when the markup is not a datum.
  static int32_t InitFromDatumMarkup(QmKRiCADDimension& item, const QmCstPtr<QmMarkup>& markup,
                                     const QmMarkupTessParam& parameters, uint32_t dimensionType);
  // The dimension code a datum's first leader carries (the first integer of
  // its additional data of kind 10201); -1 for none.
  static int32_t GetDatumDimensionCode(const QmMarkup& markup);

  static int32_t BuildDimensionGeometry(QmKRiCADDimension& item, const QmMarkupDimension& markup,
                                        const QmMarkupTessParam& parameters, double& textAngle);
  static int32_t BuildDimensionGeometry(QmKRiDimensionCV5& item, const QmMarkupDimension& markup,
                                        const QmMarkupTessParam& parameters, double& textAngle);
};
