#pragma once
// What the small symbol items placed at one point share (measurement
// points, spot weldings, fasteners): the place read from the markup (the
// placement of its position's plane, or its 3D point without one), the
// anchor point, and the frame the symbol is drawn in: the placement plane
// at the 2D position, or a face-view block at the 3D point.
#include "markup/QmKRiLink.h"

namespace qm::markup {

// The placement from the markup's position; without a plane the point
// receives the position's 3D point. Nothing without a position.
void ReadSymbolPlace(QmKRiLink& item, const QmMarkup& markup, const QmMarkupTessParam& parameters,
                     double point[3]);
// The position in the placement plane mapped to the model, or the point.
void SymbolAnchorPoint(const QmKRiLink& item, const double position[2], const double point[3],
                       const QmMarkupTessParam& parameters, double out[3]);
// Opens the symbol's frame; the matching close ends it.
void BeginSymbolFrame(const QmKRiLink& item, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                      QmMarkupDrawingState& state, const double position[2], const double point[3]);
void EndSymbolFrame(const QmKRiLink& item, QmMarkupTessData& tess, QmMarkupDrawingState& state);
// The symbol size: the symbol height with a placement, else the base
// symbol size times the scale.
float SymbolSize(const QmKRiLink& item, const QmMarkupTessParam& parameters);

}  // namespace qm::markup
