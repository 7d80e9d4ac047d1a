#pragma once
// What both sides of the hidden-line benchmark share: the bodies (a unit
// cube, a cylinder of radius 1 and height 2 standing on z = 0, a unit
// sphere at the origin), the direction towards the viewer and the picture's
// x direction, the lengths measured on each side, and the mesh both sides
// compute on.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hlrbench {

enum class Body { Cube, Cylinder, Sphere };
inline constexpr Body kBodies[] = {Body::Cube, Body::Cylinder, Body::Sphere};
inline const char* BodyName(Body body) {
  return body == Body::Cube ? "cube" : body == Body::Cylinder ? "cylinder" : "sphere";
}

// A view: the direction towards the viewer and the picture's x direction.
struct ViewDirection {
  const char* name;
  double toViewer[3];
  double right[3];
};
// The timed view: a generic direction of the positive octant (no two edges
// of the cube overlap in the picture); the lengths are compared in it and
// from the axes.
inline constexpr ViewDirection kViews[] = {{"oblique", {1.0, 2.0, 3.0}, {1.0, 0.0, 0.0}},
                                           {"+x", {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}},
                                           {"+y", {0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}},
                                           {"+z", {0.0, 0.0, 1.0}, {1.0, 0.0, 0.0}},
                                           {"-z", {0.0, 0.0, -1.0}, {1.0, 0.0, 0.0}}};
inline constexpr size_t kViewCount = sizeof kViews / sizeof kViews[0];
inline constexpr const ViewDirection& kTimedView = kViews[0];

// The total lengths of the visible and the hidden lines of the picture,
// and apart those of the body's edges (visible and hidden) and of the
// silhouettes of its curved faces (both).
struct Lengths {
  bool ok = false;
  double visible = 0.0;
  double hidden = 0.0;
  double edgesVisible = 0.0;
  double edgesHidden = 0.0;
  double silhouettes = 0.0;
  // Visible edges drawn over another visible edge (DoubledLength).
  double edgesVisibleTwice = 0.0;
  // The same within the mesh's chord height: one line of the exact picture
  // (an edge under the rim of a face in front) drawn as two chords apart.
  double edgesVisibleTwiceWithinChord = 0.0;
};

// The length of the picture's segments (x0, y0, x1, y1) that lies over a
// segment of another owner (an edge) before it in the list, within the
// tolerance: the visible lines a side draws twice, each copy past the
// first counted once.
inline double DoubledLength(const std::vector<std::array<double, 4>>& segments, const std::vector<size_t>& owners,
                            double tolerance) {
  double doubled = 0.0;
  std::vector<std::array<double, 2>> covered;
  for (size_t i = 0; i < segments.size(); ++i) {
    const auto& s = segments[i];
    const double dx = s[2] - s[0], dy = s[3] - s[1], l = std::hypot(dx, dy);
    if (!(l > tolerance)) continue;
    covered.clear();
    for (size_t j = 0; j < i; ++j) {
      if (owners[j] == owners[i]) continue;
      const auto& t = segments[j];
      if (std::fmin(t[0], t[2]) > std::fmax(s[0], s[2]) + tolerance ||
          std::fmax(t[0], t[2]) < std::fmin(s[0], s[2]) - tolerance ||
          std::fmin(t[1], t[3]) > std::fmax(s[1], s[3]) + tolerance ||
          std::fmax(t[1], t[3]) < std::fmin(s[1], s[3]) - tolerance)
        continue;
      // The other segment's ends along this one and off its line.
      const double ua = ((t[0] - s[0]) * dx + (t[1] - s[1]) * dy) / l, ub = ((t[2] - s[0]) * dx + (t[3] - s[1]) * dy) / l;
      const double oa = (dx * (t[1] - s[1]) - dy * (t[0] - s[0])) / l, ob = (dx * (t[3] - s[1]) - dy * (t[2] - s[0])) / l;
      if (!(std::fabs(ub - ua) > tolerance)) continue;
      const double u0 = std::fmax(0.0, std::fmin(ua, ub)), u1 = std::fmin(l, std::fmax(ua, ub));
      if (!(u1 - u0 > tolerance)) continue;
      // Off the line at the clipped ends, along the other segment.
      auto offAt = [&](double u) { return oa + (ob - oa) * (u - ua) / (ub - ua); };
      if (std::fabs(offAt(u0)) > tolerance || std::fabs(offAt(u1)) > tolerance) continue;
      covered.push_back({u0, u1});
    }
    std::sort(covered.begin(), covered.end());
    double end = -HUGE_VAL;
    for (const auto& c : covered) {
      const double from = std::fmax(c[0], end);
      if (c[1] > from) doubled += c[1] - from;
      end = std::fmax(end, c[1]);
    }
  }
  return doubled;
}

// The chord height of the sample bodies' mesh.
inline constexpr double kDeflection = 0.01;

// The real parts of occt-misc seen from the same view (Open CASCADE reads
// them; ours is the kernel's B-rep built from what it read), meshed to a
// thousandth of the part's diagonal.
inline const char* const kPartNames[] = {"bottle", "CrankArm", "Pump_Nut", "Motor-c", "Pump_TopCover"};
inline constexpr double kPartDeflectionOfDiagonal = 1e-3;

// The one mesh both sides compute on: our mesher's, of the body built from
// Open CASCADE's plain form of it. Open CASCADE's side takes it as each
// face's triangulation, with every tessellated wire a polygon on it.
struct SharedMesh {
  // Our points, single precision values.
  std::vector<std::array<double, 3>> points;
  struct Wire {
    int edge = -1;         // the plain form's edge
    bool withEdge = true;  // its co-edge runs the way the edge runs
    std::vector<uint32_t> points;
  };
  struct Face {
    std::vector<std::array<uint32_t, 3>> triangles;  // as our mesh turns them
    std::vector<Wire> wires;                          // one a co-edge, in the loops' order
  };
  std::vector<Face> faces;  // in the order of the plain form's faces
  size_t TriangleCount() const {
    size_t n = 0;
    for (const Face& f : faces) n += f.triangles.size();
    return n;
  }
};

// The agreements asked on the shared mesh, in every view. Both sides draw
// the body's edges along the same polygons: their visible and hidden
// lengths agree within a hundredth of the picture's length (where an edge
// crosses a silhouette, its visible stretch ends at a mesh vertex on our
// side, where the surface normal interpolated along it turns on Open
// CASCADE's). An edge lying over another visible one in the picture is
// drawn once, the copy behind hidden (ours); where the lengths differ and
// Open CASCADE draws such edges twice (both visible), its lengths with
// each copy past the first moved to the hidden ones are the reference,
// and the row says so. Both draw a curved face's silhouette across the triangles,
// where the normals interpolated along their sides turn square to the
// view: the lengths agree within a hundredth of Open CASCADE's (both
// printed). Where they differ by more, the exact silhouettes are found on
// the surfaces (OcctHLR.cc) and printed; where Open CASCADE's are farther
// than that from them (the sphere seen across its axis: it leaves out the
// outline over the triangles at the poles, an eighth of it), ours are held
// to the exact length instead, within the same hundredth, and the row
// says so.
inline constexpr double kEdgeAgreement = 0.01;
inline constexpr double kSilhouetteAgreement = 0.01;

}  // namespace hlrbench
