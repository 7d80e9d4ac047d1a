#pragma once
// What both sides of the physical-properties benchmark share: the bodies
// (a unit cube, a cylinder of radius 1 and height 2 standing on z = 0, a
// unit sphere and a torus of radii 3 and 1 at the origin), the relative
// accuracy asked of both integrations, and the values compared.
#include <array>

#include "PropertiesFigures.h"

namespace physbench {

inline constexpr double kAccuracy = 1e-10;

enum class Body { Cube, Cylinder, Sphere, Torus };
inline constexpr Body kBodies[] = {Body::Cube, Body::Cylinder, Body::Sphere, Body::Torus};
inline const char* BodyName(Body body) {
  switch (body) {
    case Body::Cube: return "cube";
    case Body::Cylinder: return "cylinder";
    case Body::Sphere: return "sphere";
    case Body::Torus: return "torus";
  }
  return "";
}

// The closed forms of the bodies' values.
inline Properties ExactProperties(Body body) {
  const double pi = 3.14159265358979323846;
  Properties p;
  p.ok = true;
  auto inertia = [](double x, double z) { return std::array<double, 6>{x, x, z, 0.0, 0.0, 0.0}; };
  switch (body) {
    case Body::Cube:
      p.area = 6.0;
      p.volume = 1.0;
      p.surfaceCentre = p.volumeCentre = {0.5, 0.5, 0.5};
      p.surfaceInertia = inertia(5.0 / 3.0, 5.0 / 3.0);
      p.volumeInertia = inertia(1.0 / 6.0, 1.0 / 6.0);
      break;
    case Body::Cylinder:  // r = 1, h = 2 on z = 0
      p.area = 6.0 * pi;
      p.volume = 2.0 * pi;
      p.surfaceCentre = p.volumeCentre = {0.0, 0.0, 1.0};
      p.surfaceInertia = inertia(4.0 * pi * (0.5 + 1.0 / 3.0) + 2.0 * (pi / 4.0 + pi), 5.0 * pi);
      p.volumeInertia = inertia(2.0 * pi * 7.0 / 12.0, pi);
      break;
    case Body::Sphere:
      p.area = 4.0 * pi;
      p.volume = 4.0 * pi / 3.0;
      p.surfaceInertia = inertia(8.0 * pi / 3.0, 8.0 * pi / 3.0);
      p.volumeInertia = inertia(8.0 * pi / 15.0, 8.0 * pi / 15.0);
      break;
    case Body::Torus:  // R = 3, r = 1
      p.area = 12.0 * pi * pi;
      p.volume = 6.0 * pi * pi;
      p.surfaceInertia = inertia(p.area * (4.5 + 1.25), p.area * (9.0 + 1.5));
      p.volumeInertia = inertia(p.volume * (4.5 + 0.625), p.volume * (9.0 + 0.75));
      break;
  }
  return p;
}

// Ours (PhysicalProperties_bench.cpp): the sample body's exact properties.
Properties OursProperties(Body body);

}  // namespace physbench
