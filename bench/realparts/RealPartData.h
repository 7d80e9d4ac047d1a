#pragma once
// What both sides of the real-parts benchmark share: a part of Open
// CASCADE's sample data (a .brep file of occt-misc) in a plain form that
// neither side's headers appear in. The Open CASCADE side reads the file
// into it (occt/OcctRealParts.cc); our side builds the kernel's B-rep from
// it (RealParts_bench.cpp). Geometry keeps Open CASCADE's parametrisation:
// angles in radians, a cone's second parameter along its generatrix; our
// side maps the parameter curves into the kernel's parameters.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../physicalproperties/PropertiesFigures.h"

namespace realparts {

using Point = std::array<double, 3>;

// A frame: origin, then the x, y and z axes (z need not be x cross y: Open
// CASCADE's indirect frames keep their own z).
struct Frame {
  Point origin{}, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
};

// A B-spline curve or surface net: distinct knots with multiplicities,
// never periodic (periodic ones are unrolled), weights empty when not
// rational. A surface's poles run u outer: index i * (v count) + j.
struct Spline {
  int degree = 0, vDegree = 0;
  int count = 0, vCount = 0;
  std::vector<Point> poles;
  std::vector<double> weights;
  std::vector<double> knots, vKnots;
  std::vector<int> multiplicities, vMultiplicities;
};

// A 3D edge curve over its edge's range, or a parameter curve (z = 0) over
// its co-edge's range in the co-edge's own sense.
struct Curve {
  enum class Kind { None, Line, Circle, Ellipse, Spline } kind = Kind::None;
  Point a{}, b{};                 // Line: from a to b
  Frame frame;                    // Circle, Ellipse
  double r1 = 0, r2 = 0;          // Circle: r1; Ellipse: major r1, minor r2
  double t0 = 0, t1 = 0;          // Circle, Ellipse: angles (radians)
  Spline spline;                  // Spline
};

struct Surface {
  enum class Kind { Plane, Cylinder, Cone, Sphere, Torus, Spline } kind = Kind::Plane;
  Frame frame;
  double r1 = 0, r2 = 0;  // radius; torus major r1, minor r2; cone radius at the frame
  double angle = 0;       // cone semi-angle (radians)
  Spline spline;
};

struct CoEdge {
  int edge = -1;
  bool withEdge = true;  // runs the way its edge runs
  Curve uv;
};

struct Face {
  Surface surface;
  bool sameSense = true;  // the face's outside is the surface's normal side
  std::vector<std::vector<CoEdge>> loops;  // the outer loop first
  double tolerance = 0;
  double area = 0;  // Open CASCADE's, to place a difference of the meshes
};

struct Vertex {
  Point point{};
  double tolerance = 0;
};

struct Edge {
  int start = -1, end = -1;
  Curve curve;  // Kind::None for a degenerate edge
  double tolerance = 0;
};

struct Shell {
  std::vector<int> faces;
  bool closed = false;
};

struct Part {
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<Edge> edges;
  std::vector<Face> faces;
  // One per solid; loose shells one each; the loose faces one, an open
  // shell for each set of them joined by their edges.
  std::vector<std::vector<Shell>> connexes;
};

// Where a part comes from: a file of Open CASCADE's own format, or a STEP
// or IGES file read through its data-exchange readers.
enum class PartFormat { Brep, Step, Iges };
struct PartSource {
  const char* name;  // the rows' name
  const char* file;  // in kPartDataFolder
  PartFormat format;
};

// The folder of occt-misc's sample data, and its folder of .brep parts.
inline const char* kPartDataFolder = "/usr/share/opencascade/data/";
inline const char* kPartFolder = "/usr/share/opencascade/data/occ/";

// Every part the rows measure, each row iterating this table: every .brep
// file of occt-misc's occ folder (the eleven first, the parts measured
// longest) and its STEP and IGES parts.
inline constexpr PartSource kParts[] = {
    {"solid", "occ/solid.brep", PartFormat::Brep},
    {"Motor-c", "occ/Motor-c.brep", PartFormat::Brep},
    {"mal_vis", "occ/mal_vis.brep", PartFormat::Brep},
    {"Pump_Nut", "occ/Pump_Nut.brep", PartFormat::Brep},
    {"Pump_TopCover", "occ/Pump_TopCover.brep", PartFormat::Brep},
    {"bottle", "occ/bottle.brep", PartFormat::Brep},
    {"CrankArm", "occ/CrankArm.brep", PartFormat::Brep},
    {"Ball", "occ/Ball.brep", PartFormat::Brep},
    {"Bottom", "occ/Bottom.brep", PartFormat::Brep},
    {"Top", "occ/Top.brep", PartFormat::Brep},
    {"Axis_of_bearing", "occ/Axis_of_bearing.brep", PartFormat::Brep},
    {"MAT", "occ/MAT.brep", PartFormat::Brep},
    {"MODERN_Chair_1", "occ/MODERN_Chair_1.brep", PartFormat::Brep},
    {"MODERN_Cooker_1", "occ/MODERN_Cooker_1.brep", PartFormat::Brep},
    {"MODERN_Cooker_1_opened", "occ/MODERN_Cooker_1_opened.brep", PartFormat::Brep},
    {"MODERN_Exhaust_1", "occ/MODERN_Exhaust_1.brep", PartFormat::Brep},
    {"MODERN_MVCooker_1", "occ/MODERN_MVCooker_1.brep", PartFormat::Brep},
    {"MODERN_MVCooker_1_opened", "occ/MODERN_MVCooker_1_opened.brep", PartFormat::Brep},
    {"MODERN_Refrigerator_1", "occ/MODERN_Refrigerator_1.brep", PartFormat::Brep},
    {"MODERN_Refrigerator_1_opened", "occ/MODERN_Refrigerator_1_opened.brep", PartFormat::Brep},
    {"MODERN_Sink_1", "occ/MODERN_Sink_1.brep", PartFormat::Brep},
    {"MODERN_Sink_1_opened", "occ/MODERN_Sink_1_opened.brep", PartFormat::Brep},
    {"MODERN_Table_1", "occ/MODERN_Table_1.brep", PartFormat::Brep},
    {"Room", "occ/Room.brep", PartFormat::Brep},
    {"asahi", "occ/asahi.brep", PartFormat::Brep},
    {"edge", "occ/edge.brep", PartFormat::Brep},
    {"face", "occ/face.brep", PartFormat::Brep},
    {"face1", "occ/face1.brep", PartFormat::Brep},
    {"face2", "occ/face2.brep", PartFormat::Brep},
    {"fuse", "occ/fuse.brep", PartFormat::Brep},
    {"hammer", "occ/hammer.brep", PartFormat::Brep},
    {"mal_ecrou", "occ/mal_ecrou.brep", PartFormat::Brep},
    {"mal_tige", "occ/mal_tige.brep", PartFormat::Brep},
    {"shell1", "occ/shell1.brep", PartFormat::Brep},
    {"terrain", "occ/terrain.brep", PartFormat::Brep},
    {"wedge_ok", "occ/wedge_ok.brep", PartFormat::Brep},
    {"wing", "occ/wing.brep", PartFormat::Brep},
    {"linkrods.step", "step/linkrods.step", PartFormat::Step},
    {"screw.step", "step/screw.step", PartFormat::Step},
    {"bearing.iges", "iges/bearing.iges", PartFormat::Iges},
    {"hammer.iges", "iges/hammer.iges", PartFormat::Iges},
};

// The part of the table by name; null for a name it has not.
inline const PartSource* FindPart(const std::string& name) {
  for (const PartSource& part : kParts)
    if (name == part.name) return &part;
  return nullptr;
}

// The relative accuracy asked of both sides' exact properties, and the
// agreements checked before the run: the exact properties within 1e-6 of
// Open CASCADE's (relative to each quantity's scale; its own error on
// curved parts is some 1e-9 at this accuracy), and our mesh's area and
// volume within 2e-3 (a check of the conversion, at the default request).
inline constexpr double kAccuracy = 1e-10;
inline constexpr double kExactAgreement = 1e-6;
inline constexpr double kMeshAgreement = 1e-2;
// A face whose mesh area is this far from its exact area is named.
inline constexpr double kFaceMeshAgreement = 5e-2;

// The checks known to fail on a part, with the kernel fault that makes
// them fail: such a check is printed, not counted; once it passes, its
// entry must go (the program fails until it does).
enum class Check { MeshArea, MeshDeflection, ExactProperties, SewFreeEdges, ConvertedProperties, QuadTreeMesh, MeshWires };
struct KnownDifference {
  const char* part;
  Check check;
  const char* reason;
};
inline const std::vector<KnownDifference> kKnownDifferences = {};

// Area, volume, the two centroids and the inertia tensors about them.
using physbench::Properties;

// What the conversion of a part into the kernel's B-rep gives to check it.
struct ConvertedFigures {
  double meshArea = 0.0, meshVolume = 0.0;
  // The faces whose mesh area differs from Open CASCADE's exact one by
  // more than the agreement (index, our mesh's area), when the totals do.
  std::vector<std::pair<int, double>> facesApart;
};

// Open CASCADE's side: reads the part; false with the reason when it
// cannot be read or holds geometry the plain form has no kind for.
bool ReadPart(const std::string& name, Part& out, std::string& why);

// Our side: builds the kernel's model of the part (kept by name for the
// rows) and meshes it for the check; false with the reason when the body
// cannot be built or fails the kernel's checks.
bool ConvertPart(const Part& part, ConvertedFigures& out, std::string& why);
// Our exact properties of a converted part.
bool OurProperties(const std::string& name, double accuracy, Properties& out);
// The point our exact properties of a converted part are measured from
// (the centre of its body's box): its volume is integrated along z from
// there.
bool OurPropertiesReference(const std::string& name, Point& reference);
// The same of the part converted to NURBS (its own box's centre).
bool OurConvertedPropertiesReference(const std::string& name, Point& reference);
// The faces of the part whose exact properties, each face alone in a body
// of its own, answer a status (index, status): where the part's answer a
// status, the faces behind it.
std::vector<std::pair<int, uint32_t>> FacesNotIntegrated(const Part& part, double accuracy);
// Our row: the exact properties of the converted part, again each call.
void OurPropertiesRow(benchmark::State& state, std::string name);

// The part's body converted to NURBS with the options the quadtree mesher
// converts with (NURBS geometry throughout, shrunk, split at seams where
// needed, every co-edge with its UV curve): the conversion's status, and
// when it converted, our exact properties of the converted body (false
// when they cannot be computed).
struct ConvertedProperties {
  uint32_t conversion = 0;
  bool computed = false;
  Properties properties;
};
bool OurConvertedProperties(const std::string& name, double accuracy, ConvertedProperties& out);
// Our row: the exact properties of the part converted to NURBS.
void OurConvertedPropertiesRow(benchmark::State& state, std::string name);

// The mesh rows: both sides mesh the part at a linear deflection of a
// thousandth of its diagonal, and again at a share of it, and this angle
// (our standard method against Open CASCADE's incremental mesh); the
// agreement checked is that our mesh keeps the deflection. Both meshes'
// deviations are measured alike (Open CASCADE's measure of its own mesh);
// where ours is the larger, our row meshes at a deflection lowered until
// it is not, so that each pair of rows compares meshes of equal measured
// deviation, and our row must run at least kMeshSpeedTarget times as
// fast as the peer's.
inline constexpr double kMeshDeflectionOfDiagonal = 1e-3;
inline constexpr double kFineMeshDeflectionShare = 0.25;
inline constexpr double kMeshAngleDegrees = 20.0;
inline constexpr double kMeshSpeedTarget = 3.0;
// The most lowerings of our deflection looking for the peer's deviation.
inline constexpr int kMostDeflectionLowerings = 8;
// Halvings of the step between the deflection a lowering found and the last
// one above it.
inline constexpr int kDeflectionHalvings = 6;
struct MeshFigures {
  uint32_t status = 0;
  uint64_t triangles = 0;
  double deviation = 0.0;  // largest, as the peer measures its own
  // The faces whose mesh lies beyond the deflection (index, largest
  // distance; -1 when it could not be measured).
  std::vector<std::pair<int, double>> facesBeyond;
  // The edges whose wires differ between their faces (a crack along each;
  // -1 when the mesh does not match the body): at this angle, and at the
  // request's default angle, with which the hidden-line benchmark meshes.
  long differingEdges = 0;
  long differingEdgesAtDefaultAngle = 0;
  // The mesh's triangles, one list a face in the body's order (three
  // corners of x, y, z a triangle), for the peer's measure.
  std::vector<std::vector<double>> faceCorners;
};
bool OurMesh(const std::string& name, double deflection, MeshFigures& out);
// The quadtree method's mesh of the part at the same deflection and angle
// (no peer: the check is that it answers 0 and keeps the deflection), with
// the faces whose mesh lies beyond it.
struct QuadTreeFigures {
  uint32_t status = 0;
  uint64_t triangles = 0;
  double deviation = 0.0;
  std::vector<std::pair<int, double>> facesBeyond;
};
bool OurQuadTreeMesh(const std::string& name, double deflection, QuadTreeFigures& out);
void OurMeshRow(benchmark::State& state, std::string name, double deflection);

// The sewing rows: both sides sew the part's faces, each detached into a
// shell of its own with edges of its own, at a tolerance of a thousandth of
// the part's diagonal (our sewing against Open CASCADE's
// BRepBuilderAPI_Sewing). The faces stay where they were, or each moves by
// a seeded random gap of 0.3 of the tolerance (a pair then lies at most 0.6
// of it apart), or those gaps with the first face moved 5 tolerances away
// across itself (along the normal of its outer loop's corners), so that no
// stretch of its edges stays within the tolerance of its neighbours' (moved
// along an edge, that edge's middle kept to its neighbour's, which a sewing
// may join once it cuts both edges there, and the count of free edges then
// measured how far each side cuts, not whether the face stays apart).
// The agreement checked is that ours leaves no more free edges than theirs
// and keeps every face.
inline constexpr double kSewToleranceOfDiagonal = 1e-3;
enum class SewGap { None, Below, OneBeyond };
inline const char* SewGapName(SewGap gap) {
  return gap == SewGap::None ? "no gap" : gap == SewGap::Below ? "gaps below" : "one face beyond";
}
inline const char* SewGapRow(SewGap gap) {
  return gap == SewGap::None ? "" : gap == SewGap::Below ? "/gapsBelow" : "/oneFaceBeyond";
}
// The direction the first face moves beyond the tolerance: the unit
// normal of the plane through its outer loop's corners (Newell's sum), z
// where they span no plane.
inline Point SewBeyondDirection(const Part& part) {
  Point n{0.0, 0.0, 0.0};
  if (part.faces.empty() || part.faces[0].loops.empty()) return {0.0, 0.0, 1.0};
  std::vector<Point> corners;
  for (const CoEdge& c : part.faces[0].loops[0]) {
    if (c.edge < 0 || static_cast<std::size_t>(c.edge) >= part.edges.size()) continue;
    const int v = c.withEdge ? part.edges[c.edge].start : part.edges[c.edge].end;
    if (v >= 0 && static_cast<std::size_t>(v) < part.vertices.size()) corners.push_back(part.vertices[v].point);
  }
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Point& a = corners[i];
    const Point& b = corners[(i + 1) % corners.size()];
    n[0] += (a[1] - b[1]) * (a[2] + b[2]);
    n[1] += (a[2] - b[2]) * (a[0] + b[0]);
    n[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(length > 0.0) || !std::isfinite(length)) return {0.0, 0.0, 1.0};
  return {n[0] / length, n[1] / length, n[2] / length};
}

// The move of the part's face at the index (the same on both sides): a
// direction from the face's own seeded numbers (splitmix64), so that
// neither side's random generator decides it; the first face beyond the
// tolerance along the unit direction beyond.
inline std::array<double, 3> SewGapOf(SewGap gap, std::size_t face, double tolerance, const Point& beyond) {
  if (gap == SewGap::None) return {0.0, 0.0, 0.0};
  if (gap == SewGap::OneBeyond && face == 0)
    return {5.0 * tolerance * beyond[0], 5.0 * tolerance * beyond[1], 5.0 * tolerance * beyond[2]};
  uint64_t state = 0x9E3779B97F4A7C15ull * (face + 1);
  auto next = [&state]() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) / 9007199254740992.0 * 2.0 - 1.0;
  };
  std::array<double, 3> d{};
  double length = 0.0;
  for (int tries = 0; tries < 8 && !(length > 1e-3); ++tries) {
    d = {next(), next(), next()};
    length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  }
  if (!(length > 1e-3)) d = {1.0, 0.0, 0.0}, length = 1.0;
  const double size = 0.3 * tolerance / length;
  return {d[0] * size, d[1] * size, d[2] * size};
}
inline constexpr SewGap kSewGaps[] = {SewGap::None, SewGap::Below, SewGap::OneBeyond};
struct SewFigures {
  bool ok = false;
  long faces = 0, freeEdges = 0;
  long repeatedFreeEdges = 0;  // at a second sewing of the same inputs
  long facesKept = 0, shells = 0, closedShells = 0;
};
bool OurSew(const std::string& name, double tolerance, SewGap gap, const Point& beyond, SewFigures& out);
void OurSewRow(benchmark::State& state, std::string name, double tolerance, SewGap gap, Point beyond);

}  // namespace realparts
