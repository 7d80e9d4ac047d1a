#pragma once
// What both sides of the planar-cut benchmark share: the sample unit cube
// [0, 1]^3, the sample cylinder (radius 1, height 2 around the z axis,
// base at z = 0) and the unit sphere at the origin, the section planes, the
// agreement asked of the total lengths, and what one cut gave.
#include <benchmark/benchmark.h>

#include <string>

#include "../SectionLoops.h"

namespace planarcutbench {

enum class Body { Cube, Cylinder, Sphere };

struct Case {
  const char* name;
  Body body;
  double plane[6];  // a point, then a normal (not necessarily of unit length)
  // The relative difference of the total lengths allowed.
  double agreement;
};

inline constexpr Case kCases[] = {
    {"CubeAcross", Body::Cube, {0.5, 0.5, 0.5, 0, 0, 1}, 1e-6},
    {"CubeOblique", Body::Cube, {0.5, 0.5, 0.5, 0, 1, 2}, 1e-6},
    {"CubeNearACorner", Body::Cube, {0.9, 0.9, 0.9, 1, 1, 1}, 1e-6},
    {"CubeTilted", Body::Cube, {0.4, 0.5, 0.6, 0.3, -0.2, 1}, 1e-6},
    {"CylinderAcross", Body::Cylinder, {0, 0, 1, 0, 0, 1}, 1e-6},
    {"CylinderThroughCaps", Body::Cylinder, {0, 0, 1, 2, 0, 1}, 1e-6},
    {"SphereAboveEquator", Body::Sphere, {0, 0, 0.5, 0, 0, 1}, 1e-6},
    {"SphereOblique", Body::Sphere, {0.1, 0.2, 0.3, 1, -2, 2}, 1e-6},
};

// Registers the benchmark once per case, as <prefix>/<case name>.
template <class Function>
bool RegisterCases(const char* prefix, Function function) {
  for (const Case& c : kCases) benchmark::RegisterBenchmark((std::string(prefix) + "/" + c.name).c_str(), function, c);
  return true;
}

// The gap within which the ends of a cut's curves meet when its loops are
// counted: ten times the bodies' tolerance of 1e-6.
inline constexpr double kLoopGap = 1e-5;

// What one cut gave: whether it succeeded, the closed loops its curves
// make and their total length.
struct Cut {
  bool ok = false;
  long loops = 0;
  double length = 0.0;
};

}  // namespace planarcutbench

// Our side (PlanarCut_bench.cpp): the case cut once, on a fresh model or on
// the model the kept rows cut.
planarcutbench::Cut OurCut(const planarcutbench::Case& c, bool kept);
