#pragma once
// The settings of one quadtree tessellation request, from the dispatch to
// the edges, the faces, the initial sampling and the quad tree.
#include <cstdint>

#include "tessellation/curve/AdaptiveCurveTessellator.h"

namespace kernel::tessellation::quadtreetessellation {

// The deepest level a cell may reach whatever maximumLevel asks: the tree
// of a face never holds more than 4^kMaxQuadTreeLevel leaves per initial
// cell.
inline constexpr int32_t kMaxQuadTreeLevel = 8;

struct QuadTreeTessellationParameters {
  double chordHeight = 0.0;  // absolute
  double angle = 0.0;        // radians
  // 20 degrees with pi taken as 3.1415926.
  double normalAngle = 0.34906584444444444;
  double curvatureWeight = 2.5;
  double curvatureVariationWeight = 0.0;
  double minimumDensity = 0.001;
  double maximumStepRatio = 99999999.0;
  int32_t maximumLevel = 5;
  // Whether a cell bent beyond the chord height at its centre while its
  // sides keep it is halved along the side of the larger sag only (and a
  // turn failing across a cell halves it across); false halves both ways.
  bool splitOneWay = true;

  // The record the dispatch fills: the absolute chord height and the angle
  // in degrees.
  static QuadTreeTessellationParameters FromRequest(double chordHeight, double angleDegrees) {
    QuadTreeTessellationParameters p;
    p.chordHeight = chordHeight;
    p.angle = angleDegrees * 3.141592653589793 / 180.0;
    return p;
  }

  // The six values the curve tessellator takes.
  curve::AdaptiveCurveTessellationParameters CurveParameters() const {
    return {chordHeight, angle, curvatureWeight, curvatureVariationWeight, minimumDensity, maximumStepRatio};
  }
};

}  // namespace kernel::tessellation::quadtreetessellation
