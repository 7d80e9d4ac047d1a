#pragma once
// What both sides of the topology query benchmark share: the bodies (a
// unit cube [0, 1]^3, a cylinder of radius 1 and height 2 standing on
// z = 0 about the z axis, a unit sphere at the origin), each moved by an
// offset, the body pairs measured, the rays cast, and the answers compared.
#include <cmath>

namespace topobench {

enum class Body { Cube, Cylinder, Sphere };

struct Placed {
  Body body;
  double offset[3];
};

// The nearest distance of two bodies.
struct DistanceCase {
  const char* name;
  Placed a;
  Placed b;
};

inline const DistanceCase kDistanceCases[] = {
    {"CubeCube", {Body::Cube, {0, 0, 0}}, {Body::Cube, {3, 0.2, 0.4}}},
    {"CubeSphere", {Body::Cube, {0, 0, 0}}, {Body::Sphere, {0.5, 0.5, 4}}},
    {"CylinderSphere", {Body::Cylinder, {0, 0, 0}}, {Body::Sphere, {4, 0, 1}}},
    {"SphereSphere", {Body::Sphere, {0, 0, 0}}, {Body::Sphere, {3, 4, 0}}},
};

// The first point where a ray from the origin along the direction meets a
// body at rest.
struct RayCase {
  const char* name;
  Body body;
  double origin[3];
  double direction[3];
};

inline const RayCase kRayCases[] = {
    {"CubeSlanted", Body::Cube, {-1, 0.5, -0.5}, {1, 0, 1}},
    {"CylinderSide", Body::Cylinder, {-3, 0.3, 1}, {1, 0, 0}},
    {"CylinderCap", Body::Cylinder, {0.3, 0.4, 5}, {0, 0, -1}},
    {"SphereOffCentre", Body::Sphere, {-3, 0.6, 0.2}, {1, 0, 0}},
};

// A distance, or a ray's first hit (found false: the ray meets nothing).
struct Answer {
  bool ok = false;
  bool found = false;
  double distance = 0.0;
  double point[3] = {0, 0, 0};
};

// Ours (TopologyQueries_bench.cpp).
Answer OursDistance(const DistanceCase& c);
Answer OursRayHit(const RayCase& c);

}  // namespace topobench
