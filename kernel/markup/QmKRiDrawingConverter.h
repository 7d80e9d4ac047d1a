#pragma once
// QmKRiDrawingConverter: turns the 2D drawing of a graphics markup (a
// representation item whose tessellation is a stored 2D wire
// tessellation) into polylines of a markup drawing, in the item's
// placement, in the parameters' colour; and the mapping between line
// patterns and the 16-bit stipple words of markup drawings.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmKRiPlacement;
class QmMarkupTessData;
class QmMarkupTessParam;
class QmStep;

class QM_KERNEL_API QmKRiDrawingConverter {
 public:
  // The polylines of the entity's drawing into target; nothing for a null
  // entity, one that is not a representation item or a drawing of another
  // kind. The number of polylines written.
  static uint32_t Convert(QmStep* entity, QmMarkupTessData& target, const QmMarkupTessParam& parameters,
                          const QmKRiPlacement* placement);
  // The stipple of default line pattern 0 to 9 (10: a later pattern, made
  // from its dashes).
  static uint16_t LinePatternToStipple(uint32_t patternIndex, const QmTArray<float>* dashes);
  // The stipple of a dash array: 16 bits shared out by the dash lengths,
  // the even dashes set, from bit 0.
  static uint16_t DashesToStipple(const QmTArray<float>& dashes);
  // The default pattern (0, 3, 4, 5, 6 or 7) a stipple stands for.
  static uint32_t StippleToPattern(uint16_t stipple);
};
