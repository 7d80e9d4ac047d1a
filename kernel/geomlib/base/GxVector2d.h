#pragma once
// A point or vector of the plane.
struct GxVector2d {
  double x = 0.0;
  double y = 0.0;
};
