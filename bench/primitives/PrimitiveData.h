#pragma once
// The bodies both sides of the primitives benchmark build: a cylinder of
// radius 2 and height 10 around a tilted axis, and a 4 x 2 rectangle in a
// tilted plane.
namespace primitivebench {

struct Frame {
  double origin[3];
  double x[3];
  double z[3];
};

// The cylinder is centred on its frame's origin.
inline constexpr Frame kCylinderFrame = {{1.0, -2.0, 3.0}, {0.0, 1.0, 0.0}, {0.6, 0.0, 0.8}};
inline constexpr double kCylinderRadius = 2.0;
inline constexpr double kCylinderHeight = 10.0;
// The rectangle is centred on its frame's origin.
inline constexpr Frame kPlaneFrame = {{5.0, 1.0, -2.0}, {0.0, 0.6, 0.8}, {1.0, 0.0, 0.0}};
inline constexpr double kPlaneSizeU = 4.0;
inline constexpr double kPlaneSizeV = 2.0;

struct Measures {
  bool built = false;
  double area = 0.0;
  double volume = 0.0;
  unsigned coEdges = 0;
  unsigned withoutUVCurve = 0;  // co-edges the builder left without uv curve
  // The largest distance of a uv curve on its face's surface from its
  // edge at the same share of their intervals (sampled), and the co-edges
  // whose uv curve could not be measured (no edge curve or no face).
  double uvOffEdge = 0.0;
  unsigned uvUnmeasured = 0;
  // The kernel's own exact properties (the model's query at the neutral
  // accuracy, 1e-7) of the body as the builder makes it, without uv curves.
  bool queried = false;
  double queriedArea = 0.0;
  double queriedVolume = 0.0;
};

}  // namespace primitivebench

// Our bodies, with the uv curves of their co-edges made, their exact area
// and volume (PrimitiveBodies_bench.cpp).
primitivebench::Measures OursCylinderMeasures();
primitivebench::Measures OursPlaneMeasures();
