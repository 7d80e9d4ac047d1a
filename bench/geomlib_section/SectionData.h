#pragma once
// What both sides of the plane-section benchmark share: the bodies (a block
// [0, 1] x [0, 2] x [0, 3], a cylinder of radius 1 and height 2 standing on
// z = 0 about the z axis, a sphere of radius 2 about the origin, and the
// same sphere as one rational biquadratic B-spline patch: u around the z
// axis over [0, 1] in four quarter arcs, v from the south pole to the north
// over [0, 1] in two), the section planes, and what one section gave.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "../SectionLoops.h"

namespace sectionbench {

enum class Body { Block, Cylinder, Sphere, SplineSphere };

inline const char* BodyName(Body body) {
  return body == Body::Block      ? "block"
         : body == Body::Cylinder ? "cylinder"
         : body == Body::Sphere   ? "sphere"
                                  : "spline sphere";
}

struct Case {
  const char* name;
  Body body;
  double point[3];
  double normal[3];  // not necessarily of unit length
};

inline constexpr Case kCases[] = {
    {"BlockAcross", Body::Block, {0, 0, 1.5}, {0, 0, 1}},
    {"BlockOblique", Body::Block, {0.5, 1, 1.5}, {0.3, 0.2, 1}},
    {"CylinderAcross", Body::Cylinder, {0, 0, 1}, {0, 0, 1}},
    {"CylinderAlong", Body::Cylinder, {0.5, 0, 0}, {1, 0, 0}},
    {"CylinderOblique", Body::Cylinder, {0, 0, 1}, {0.3, 0, 1}},
    {"SphereAcross", Body::Sphere, {0, 0, 1}, {0, 0, 1}},
    {"SphereTilted", Body::Sphere, {0, 0, 0.5}, {0.4, -0.3, 1}},
    {"SplineSphereAcross", Body::SplineSphere, {0, 0, 1}, {0, 0, 1}},
    {"SplineSphereTilted", Body::SplineSphere, {0, 0, 0.5}, {0.4, -0.3, 1}},
};
inline constexpr int kCaseCount = sizeof(kCases) / sizeof(kCases[0]);

// Registers the benchmark once per case, as <prefix>/<case name>.
template <class Function>
bool RegisterCases(const char* prefix, Function function) {
  for (const Case& c : kCases) benchmark::RegisterBenchmark((std::string(prefix) + "/" + c.name).c_str(), function, c);
  return true;
}

// What one section gave: the curves, the closed chains they form and
// their total length.
struct Section {
  bool ok = false;
  long curves = 0;
  long loops = 0;
  double length = 0.0;
};

using sectionloops::CountLoops;

}  // namespace sectionbench

// Our side (GxBrepSection_bench.cpp): the case sectioned once, on a fresh
// body or on the body the kept rows section.
sectionbench::Section OurSection(const sectionbench::Case& c, bool kept);
