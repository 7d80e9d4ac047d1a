#pragma once
// QmKRiDrawingConverter: turns the 2D drawing of a graphics markup (a
// representation item whose tessellation is a stored 2D wire
// tessellation) into polylines and point sets of a markup drawing, in the
// item's placement, with the colours, stipples, widths and visibility of
// the drawing block's entities; and the mapping between line patterns and
// the 16-bit stipple words of markup drawings.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmDrawingBlock;
class QmKRiPlacement;
struct QmKRiStyleSet;
class QmMarkupTessData;
class QmMarkupTessParam;
class QmStep;

class QM_KERNEL_API QmKRiDrawingConverter {
 public:
  // The polylines and point sets of the entity's drawing into target;
  // nothing for a null entity, one that is not a representation item or a
  // drawing of another kind. A drawing block's entities give their styles
  // (CollectStyles): when they agree, one colour, stipple and width block
  // around the whole drawing; else each entity its own colour, width and
  // stipple, hidden ones left out. The number of entities written. A
  // drawing whose placements of shared records add up to more than the
  // conversion may walk writes nothing (target emptied) and sets status to
  // 20; status is 0 otherwise.
  static uint32_t Convert(QmStep* entity, QmMarkupTessData& target, const QmMarkupTessParam& parameters,
                          const QmKRiPlacement* placement, int32_t* status = nullptr);
  // The styles of the block, its sub-blocks and their entities in that
  // order, depth first, each merged into its block's: uniform values when
  // they all agree on colour, visibility and line style, else one record
  // each. Blocks deeper than kQmMaxDrawingBlockDepth are not followed.
  static void CollectStyles(const QmDrawingBlock& block, QmKRiStyleSet& styles, const QmMarkupTessParam& parameters);
  // The stipple of default line pattern 0 to 9 (10: a later pattern, made
  // from its dashes).
  static uint16_t LinePatternToStipple(uint32_t patternIndex, const QmTArray<float>* dashes);
  // The stipple of a dash array: 16 bits shared out by the dash lengths,
  // the even dashes set, from bit 0.
  static uint16_t DashesToStipple(const QmTArray<float>& dashes);
  // The default pattern (0, 3, 4, 5, 6 or 7) a stipple stands for.
  static uint32_t StippleToPattern(uint16_t stipple);
};
