#pragma once
// The real parts through the NURBS library's B-rep: the kernel body of a
// part converted into the library's B-rep and back (RealPartBridge.cpp),
// its entities, validity, area and volume checked against Open CASCADE's
// part (occt/OcctRealPartBridge.cc); and the point-in-face classification
// of the library's faces against Open CASCADE's BRepClass_FaceClassifier on
// the same points of the parts' faces.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "RealPartData.h"

namespace realparts {

// What failed, for the report: the status and the last places traced
// (RealParts_bench.cpp).
void PrintFailure(const std::string& name, const char* what, uint32_t status, std::size_t places = 4);

// The entities of a B-rep: faces, loops (point loops, a pole's or an
// apex's, among them, and apart), edges (degenerate ones included) and
// vertices.
struct TopologyCounts {
  long faces = 0, loops = 0, pointLoops = 0, edges = 0, vertices = 0;
  bool operator==(const TopologyCounts&) const = default;
};

// Our side: the kernel body of the part (built afresh) before, the
// library's B-rep made from it (its validity check's status and its
// faces) and the kernel body made back from that, with the exact area and
// volume of the body made back at the accuracy.
struct BridgeFigures {
  uint32_t toLibrary = 0, validity = 0, back = 0;
  long libraryFaces = 0;
  TopologyCounts before, after;
  // The largest tolerance of the body (its own, its faces', edges' and
  // vertices') before and after.
  double largestBefore = 0.0, largestAfter = 0.0;
  bool measured = false;
  double area = 0.0, volume = 0.0;
  // The point the exact properties of the body made back are measured
  // from (the centre of its box).
  Point reference{};
};
// False with the reason when the body cannot be built; a failing step's
// status is in the figures (the later steps not run).
bool OurBridgeRoundTrip(const Part& part, double accuracy, BridgeFigures& out, std::string& why);

// A point of a face in Open CASCADE's parameters, and its position.
struct FacePoint {
  int face = -1;
  double u = 0.0, v = 0.0;
  Point position{};
};
// Where a point lies: outside the face, inside it, on its boundary; or
// not answered.
enum class FaceState { Outside, Inside, OnBoundary, Failed };
inline const char* FaceStateName(FaceState state) {
  return state == FaceState::Outside ? "outside" : state == FaceState::Inside ? "inside"
                                                 : state == FaceState::OnBoundary ? "on the boundary" : "no answer";
}
// Our side: the points placed on the faces of the part's library B-rep
// (made by OurBridgeRoundTrip from a body of its own, as the conversion
// makes it, and kept by name): for each point whether
// its parameters, mapped into ours, land on its position within the
// distance (a point whose face's surface the bridge moved by a period is
// looked for a period away); the placed ones are kept for the row.
bool PlaceFacePoints(const std::string& name, const Part& part, const std::vector<FacePoint>& points,
                     double distance, std::vector<bool>& placed);
// Our answers for the placed points, in their order, and the tolerance
// each point's library face holds (the largest of the face's and its
// edges': the conversion raises them to the body's own).
bool OurFaceStates(const std::string& name, std::vector<FaceState>& states, std::vector<double>& tolerances);
// Our row: the classification of every placed point.
void OurClassifyRow(benchmark::State& state, std::string name);

}  // namespace realparts
