#pragma once
// The solids of the B-rep mesh benchmark, described by their parameters so
// that both sides build the same geometry, and the peer mesher's
// interface (Open CASCADE's incremental mesh, occt/OcctMesher.cc, built in
// where its development packages are installed).
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace meshpeer {

// The solids, each centred at the origin around the z axis.
inline constexpr double kSphereRadius = 1.0;     // the sample sphere
inline constexpr double kTorusMajor = 3.0;       // the sample torus
inline constexpr double kTorusMinor = 1.0;
inline constexpr double kTubeOuterRadius = 2.0;  // a cylinder with a coaxial through hole,
inline constexpr double kTubeInnerRadius = 1.0;  // from z = 0 to z = kTubeHeight
inline constexpr double kTubeHeight = 2.0;
// The trimmed patch: a bicubic B-spline over [0, 1]^2 (8 x 8 points, 5 x 5
// spans, clamped uniform knots), z = sin(0.9 i) cos(0.6 j) / 2 over a grid
// of step 1/7, trimmed by the circle of the centre and radius below in its
// parameter plane.
inline constexpr uint32_t kPatchPoles = 8;
inline constexpr uint32_t kPatchDegree = 3;
inline constexpr double kTrimCentreU = 0.5;
inline constexpr double kTrimCentreV = 0.5;
inline constexpr double kTrimRadius = 0.4;

inline void PatchPole(uint32_t i, uint32_t j, double xyz[3]) {
  xyz[0] = i / 7.0;
  xyz[1] = j / 7.0;
  xyz[2] = 0.5 * std::sin(i * 0.9) * std::cos(j * 0.6);
}
// The full knot vector of both directions (12 values).
inline std::vector<double> PatchKnots() { return {0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1}; }

// A face on a whole B-spline surface (no trimming loop): distinct knots and
// multiplicities, Cartesian poles with u outer (index i * vCount + j),
// weights empty when not rational.
struct NurbsFace {
  uint32_t uDegree = 0, vDegree = 0, uCount = 0, vCount = 0;
  std::vector<double> poles;  // xyz each
  std::vector<double> weights;
  std::vector<double> uKnots, vKnots;
  std::vector<uint32_t> uMultiplicities, vMultiplicities;
};

enum class Solid { Sphere, Torus, Tube, TrimmedPatch, NurbsFaces };

struct PeerMesh {
  uint64_t triangles = 0;
  // Largest distance of a triangle centre or edge midpoint to the surface
  // of its face.
  double largestDeviation = 0.0;
};

class PeerMesher {
 public:
  virtual ~PeerMesher() = default;
  // Drops the previous mesh (not timed).
  virtual void Drop() = 0;
  // Meshes the solid; 0 when the mesher failed.
  virtual uint64_t Mesh() = 0;
  // The figures of the last mesh.
  virtual PeerMesh Measure() = 0;
  // The largest deviation of other triangles by the same measure, one list
  // per face of the solid in the peer's order (three corners of x, y, z a
  // triangle); -1 when the lists do not match the faces.
  virtual double MeasureTriangles(const std::vector<std::vector<double>>& faceCorners) = 0;
};

// The peer's name in the reports, or empty when no peer is built in.
const char* PeerName();
// Without a peer: why it is not built in.
const char* PeerAbsence();
// A mesher of the solid (faces: the NurbsFaces solid's faces) at the linear
// deflection and angle (radians); null without a peer or when the solid
// cannot be built there (why goes to failure).
std::unique_ptr<PeerMesher> MakePeerMesher(Solid solid, const std::vector<NurbsFace>* faces, double deflection,
                                           double angleRadians, std::string& failure);

// A mesher of the shape stored in a .brep file (Open CASCADE's own
// format), at the linear deflection and angle; null without a peer or
// when the file cannot be read (why goes to failure).
std::unique_ptr<PeerMesher> MakePeerMesherOfFile(const std::string& path, double deflection, double angleRadians,
                                                 std::string& failure);

}  // namespace meshpeer
