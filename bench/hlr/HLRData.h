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

// The real parts of occt-misc seen from the same view (Open CASCADE reads
// them; ours is the kernel's B-rep built from what it read), both meshed
// to a thousandth of the part's diagonal.
inline const char* const kPartNames[] = {"bottle", "CrankArm", "Pump_Nut", "Motor-c", "Pump_TopCover"};
inline constexpr double kPartDeflectionOfDiagonal = 1e-3;
// The agreement asked of the real parts' visible and hidden lengths. Each
// side meshes the part with its own mesher, and a curved face's silhouette
// runs along its mesh's edges: the edges' lengths agree within the chord
// height, the silhouettes by the zigzag of each mesh (ours, unstructured,
// some 10% longer on the bottle's curved faces), so the lengths agree to a
// few percent where silhouettes are a large share of the picture.
inline constexpr double kPartLengthAgreement = 0.03;

}  // namespace hlrbench
