#pragma once
// Small dimension items both families' tests build alike, and their drawing.
#include <cstdint>
#include <memory>

#include "markup/QmKRiArrow.h"
#include "markup/QmKRiMarkup.h"
#include "markup/QmKRiPlacement.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/QmMarkupTessData.h"

namespace dimension_fixtures {

// The item placed in the world XY plane.
inline void Place(QmKRiMarkup& item) {
  item.m_pPlacement.Set(new QmKRiPlacement, [](const QmKRiPlacement& p) { return new QmKRiPlacement(p); });
}

// A distance between the feet (0, 0) and (10, 0): extension lines up to
// y = 4, the dimension line at y = 3 with a filled arrow of length 2 and
// angle 30 at each end, the value at (5, 3).
template <class Dimension>
void SetTwoFeetDistance(Dimension& dim) {
  Place(dim);
  dim.AddExtensionLinePoint(QmgVector2d{0.0, 0.0}, 0);
  dim.AddExtensionLinePoint(QmgVector2d{0.0, 4.0}, 0);
  dim.AddExtensionLinePoint(QmgVector2d{10.0, 0.0}, 1);
  dim.AddExtensionLinePoint(QmgVector2d{10.0, 4.0}, 1);
  dim.AddDimensionLinePoint(QmgVector2d{0.0, 3.0}, 1, 0);
  dim.AddDimensionLinePoint(QmgVector2d{10.0, 3.0}, 1, 1);
  dim.SetArrowSize(2.0, 30.0, 0);
  dim.SetArrowSize(2.0, 30.0, 1);
  const double text[2] = {5.0, 3.0};
  dim.SetSymbolSize(text);
}

// How far the line stops behind one such arrow, drawn alone.
inline double FilledArrowCutBack(const QmMarkupTessParam& parameters) {
  QmKRiArrow arrow(1);
  arrow.SetLength(2.0);
  arrow.SetAngle(30.0);
  QmMarkupTessData scratch;
  QmMarkupDrawingState state;
  return arrow.Draw(scratch, parameters, state, 2.0f, false);
}

// An item's drawing, made with a fresh drawing state, and that state's
// matrix depth after the call (1 when every push was popped).
struct Drawing {
  QmMarkupTessData tess;
  uint32_t depth = 0;
};

template <class Item>
std::unique_ptr<Drawing> DrawItem(Item& item, const QmMarkupTessParam& parameters) {
  auto out = std::make_unique<Drawing>();
  QmMarkupDrawingState state;
  item.BuildMarkupTessData(out->tess, parameters, state);
  out->depth = state.GetMatrixDepth();
  return out;
}

}  // namespace dimension_fixtures
