#pragma once
// What both sides of the hidden-line benchmark share: the bodies (a unit
// cube, a cylinder of radius 1 and height 2 standing on z = 0, a unit
// sphere at the origin), the direction towards the viewer and the picture's
// x direction, and the lengths measured on each side.
#include <cmath>

namespace hlrbench {

enum class Body { Cube, Cylinder, Sphere };
inline constexpr Body kBodies[] = {Body::Cube, Body::Cylinder, Body::Sphere};
inline const char* BodyName(Body body) {
  return body == Body::Cube ? "cube" : body == Body::Cylinder ? "cylinder" : "sphere";
}

// A generic direction of the positive octant (no two edges of the cube
// overlap in the picture).
inline constexpr double kToViewer[3] = {1.0, 2.0, 3.0};
inline constexpr double kRight[3] = {1.0, 0.0, 0.0};

// The total lengths of the visible and the hidden lines of the picture.
struct Lengths {
  bool ok = false;
  double visible = 0.0;
  double hidden = 0.0;
};

// The chord height of both sides' meshes.
inline constexpr double kDeflection = 0.01;

}  // namespace hlrbench
