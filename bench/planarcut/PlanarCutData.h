#pragma once
// What both sides of the planar-cut benchmark share: the sample unit cube
// [0, 1]^3 (the curved sample bodies join once their faces' kernel-side
// plane intersection is there), the section planes, and what one cut gave.
#include <benchmark/benchmark.h>

#include <string>

namespace planarcutbench {

enum class Body { Cube };

struct Case {
  const char* name;
  Body body;
  double plane[6];  // a point, then a normal (not necessarily of unit length)
};

inline constexpr Case kCases[] = {
    {"CubeAcross", Body::Cube, {0.5, 0.5, 0.5, 0, 0, 1}},
    {"CubeOblique", Body::Cube, {0.5, 0.5, 0.5, 0, 1, 2}},
    {"CubeNearACorner", Body::Cube, {0.9, 0.9, 0.9, 1, 1, 1}},
    {"CubeTilted", Body::Cube, {0.4, 0.5, 0.6, 0.3, -0.2, 1}},
};

// Registers the benchmark once per case, as <prefix>/<case name>.
template <class Function>
bool RegisterCases(const char* prefix, Function function) {
  for (const Case& c : kCases) benchmark::RegisterBenchmark((std::string(prefix) + "/" + c.name).c_str(), function, c);
  return true;
}

// What one cut gave: whether it succeeded and the total length of its
// curves.
struct Cut {
  bool ok = false;
  double length = 0.0;
};

}  // namespace planarcutbench

// Our side (PlanarCut_bench.cpp): the case cut once.
planarcutbench::Cut OurCut(const planarcutbench::Case& c);
