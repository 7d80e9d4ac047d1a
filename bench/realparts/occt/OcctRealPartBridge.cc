// Open CASCADE's side of the real parts through the NURBS library's B-rep:
// the part's entities counted on its shape (TopExp maps; a degenerate
// edge's use a point loop of its face) against our kernel body before the
// round trip through the library's B-rep and after it, the library's
// validity check, and the area and volume of the body made back against
// BRepGProp's; then the classification of points of every face (a grid
// over its parameter box) by BRepClass_FaceClassifier against the library
// faces' own, a different answer failing unless the point lies within
// reach of the face's boundary or within twice the tolerance our face
// holds (each such point printed, and at most a tenth of a part's points),
// and the rows timing both.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "../../OcctComparison.h"
#include "../RealPartBridge.h"
#include "../RealPartData.h"
#include "OcctPartReader.h"
#include "OcctRealPartChecks.h"
#include "OcctSettledProperties.h"

namespace realparts {

namespace {

// The points of a face's grid in each direction.
constexpr int kGrid = 6;
// A point whose answers differ is accepted within this part of the
// diagonal (or ten times the nearest edge's tolerance) from the boundary.
constexpr double kBoundaryReach = 1e-6;
// A point whose answers differ within this many times the tolerance our
// library face holds (its own or its edges', which the conversion raises
// to the body's: a part whose vertices are loose gets faces far looser
// than the peer's) has no determinate state on our side: it is counted
// apart, not compared.
constexpr double kOurToleranceReach = 2.0;
// Such points are each printed, and may be at most this share of a part's
// placed points: more means our faces classify wrongly, not loosely.
constexpr double kSkippedShare = 0.1;
// The round trip may raise the body's largest tolerance this many times.
constexpr double kToleranceGrowth = 10.0;

TopologyCounts TheirTopology(const TopoDS_Shape& shape) {
  TopologyCounts c;
  TopTools_IndexedMapOfShape faces, edges, vertices;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  c.faces = faces.Extent();
  for (int i = 1; i <= faces.Extent(); ++i) {
    TopExp::MapShapes(faces(i), TopAbs_EDGE, edges);
    TopExp::MapShapes(faces(i), TopAbs_VERTEX, vertices);
    for (TopExp_Explorer w(faces(i), TopAbs_WIRE); w.More(); w.Next()) ++c.loops;
    for (TopExp_Explorer e(faces(i), TopAbs_EDGE); e.More(); e.Next())
      if (BRep_Tool::Degenerated(TopoDS::Edge(e.Current()))) ++c.pointLoops;
  }
  c.loops += c.pointLoops;
  c.edges = edges.Extent();
  c.vertices = vertices.Extent();
  return c;
}

void PrintCounts(const char* what, const TopologyCounts& c) {
  std::printf(" %s %ld/%ld/%ld/%ld/%ld", what, c.faces, c.loops, c.pointLoops, c.edges, c.vertices);
}

// The peer's classification of the points, each on its forward face.
struct PeerPoints {
  std::vector<TopoDS_Face> faces;
  std::vector<FacePoint> points;
};
std::map<std::string, PeerPoints>& PlacedPeerPoints() {
  static std::map<std::string, PeerPoints> placed;
  return placed;
}

FaceState TheirState(const TopoDS_Face& face, const FacePoint& p) {
  BRepClass_FaceClassifier classifier(face, gp_Pnt2d(p.u, p.v), BRep_Tool::Tolerance(face));
  switch (classifier.State()) {
    case TopAbs_IN: return FaceState::Inside;
    case TopAbs_ON: return FaceState::OnBoundary;
    case TopAbs_OUT: return FaceState::Outside;
    default: return FaceState::Failed;
  }
}

// The distance from the point to the face's boundary, and the largest
// tolerance of its edges.
double BoundaryDistance(const TopoDS_Face& face, const Point& p, double& tolerance) {
  tolerance = BRep_Tool::Tolerance(face);
  double nearest = 1e300;
  const TopoDS_Vertex vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2]));
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
    tolerance = std::max(tolerance, BRep_Tool::Tolerance(edge));
    if (BRep_Tool::Degenerated(edge)) continue;
    BRepExtrema_DistShapeShape distance(vertex, edge);
    if (distance.IsDone() && distance.NbSolution() > 0) nearest = std::min(nearest, distance.Value());
  }
  return nearest;
}

void BM_Occt_RealPartClassify(benchmark::State& state, std::string name) {
  auto found = PlacedPeerPoints().find(name);
  if (found == PlacedPeerPoints().end() || found->second.points.empty()) {
    state.SkipWithError("no point was placed on the part's faces");
    return;
  }
  const PeerPoints& placed = found->second;
  for (auto _ : state)
    for (const FacePoint& p : placed.points) benchmark::DoNotOptimize(TheirState(placed.faces[p.face], p));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(placed.points.size()));
}

struct Summary {
  int parts = 0, roundTripsKept = 0, valid = 0, measuresAgreeing = 0, tolerancesKept = 0;
  long points = 0, placed = 0, agreeing = 0, nearBoundary = 0, withinOurTolerance = 0, apart = 0;
};
Summary& Totals() {
  static Summary totals;
  return totals;
}

}  // namespace

void CheckBridge(occtbench::Agreement& agreement, const Part& part, const Properties& sourceFigures) {
  const std::string& name = part.name;
  const TopoDS_Shape* shape = PartShape(name);
  if (shape == nullptr) return;
  BridgeFigures ours;
  std::string why;
  char label[160];
  std::snprintf(label, sizeof label, "%s: through the library's B-rep and back", name.c_str());
  if (!OurBridgeRoundTrip(part, kAccuracy, ours, why)) {
    std::printf("  %-14s bridge: the body cannot be built: %s\n", name.c_str(), why.c_str());
    agreement.CheckNone(label, 1);
    return;
  }
  ++Totals().parts;
  const TopologyCounts peer = TheirTopology(*shape);
  std::printf("  %-14s bridge (faces/loops/point loops/edges/vertices):", name.c_str());
  PrintCounts("Open CASCADE", peer);
  PrintCounts(", before", ours.before);
  PrintCounts(", back", ours.after);
  std::printf("; statuses %u, valid %u, back %u; library faces %ld; largest tolerance %.3g, back %.3g",
              ours.toLibrary, ours.validity, ours.back, ours.libraryFaces, ours.largestBefore, ours.largestAfter);
  bool closed = !part.connexes.empty();
  for (const auto& connex : part.connexes)
    for (const Shell& shell : connex) closed = closed && shell.closed;
  // The peer asked from the point the body made back is measured from,
  // where its box moved it (OcctSettledProperties.h).
  Properties peerFigures = sourceFigures;
  Point reference{};
  std::string how;
  if (closed && ours.measured && OurPropertiesReference(name, reference) && reference != ours.reference) {
    how = "surface as before";
    SettledPeerVolume(*shape, kAccuracy, kExactAgreement / 100.0, ours.reference.data(), peerFigures, how);
  }
  const Properties& theirs = peerFigures;
  const double areaDifference = ours.measured ? std::fabs(ours.area - theirs.area) / theirs.area : 1e300;
  const double volumeDifference =
      !closed ? 0.0
      : ours.measured ? std::fabs(ours.volume - theirs.volume) / std::max(std::fabs(theirs.volume), 1e-300)
                      : 1e300;
  if (ours.measured)
    std::printf("; area %.10g (Open CASCADE %.10g), volume %.10g (%.10g%s)\n", ours.area, theirs.area, ours.volume,
                theirs.volume, closed ? "" : ", open: not compared");
  else
    std::printf("; not measured\n");
  if (!how.empty())
    std::printf("  %-14s bridge: Open CASCADE's exact properties from the reference of the body made back: %s\n",
                name.c_str(), how.c_str());
  agreement.CheckNone(label, ours.toLibrary != 0 || ours.back != 0 ? 1 : 0);
  std::snprintf(label, sizeof label, "%s: the library's B-rep fails its validity check", name.c_str());
  agreement.CheckNone(label, ours.toLibrary == 0 && ours.validity != 0 ? 1 : 0);
  const auto differing = [](const TopologyCounts& a, const TopologyCounts& b) {
    return (a.faces != b.faces) + (a.loops != b.loops) + (a.pointLoops != b.pointLoops) + (a.edges != b.edges) +
           (a.vertices != b.vertices);
  };
  std::snprintf(label, sizeof label, "%s: entity counts the body built differs in", name.c_str());
  agreement.CheckNone(label, differing(ours.before, peer));
  std::snprintf(label, sizeof label, "%s: entity counts the round trip changes", name.c_str());
  agreement.CheckNone(label, ours.back == 0 ? differing(ours.after, peer) : 5);
  // The way back keeps the tolerances within a tenfold of the body's.
  std::snprintf(label, sizeof label, "%s: largest tolerance back over the body's", name.c_str());
  const bool cameBack = ours.toLibrary == 0 && ours.back == 0;
  agreement.Check(label, cameBack ? ours.largestAfter / std::max(ours.largestBefore, 1e-300) : 1e300,
                  kToleranceGrowth);
  std::snprintf(label, sizeof label, "%s: area and volume back against Open CASCADE", name.c_str());
  agreement.Check(label, std::max(areaDifference, volumeDifference), kExactAgreement);
  if (ours.toLibrary == 0 && ours.back == 0 && differing(ours.after, peer) == 0) ++Totals().roundTripsKept;
  if (ours.toLibrary == 0 && ours.validity == 0) ++Totals().valid;
  if (cameBack && ours.largestAfter <= kToleranceGrowth * ours.largestBefore) ++Totals().tolerancesKept;
  if (std::max(areaDifference, volumeDifference) <= kExactAgreement) ++Totals().measuresAgreeing;
}

void CheckClassification(occtbench::Agreement& agreement, const Part& part) {
  const std::string& name = part.name;
  const TopoDS_Shape* shape = PartShape(name);
  if (shape == nullptr) return;
  PeerPoints peer;
  std::vector<TopoDS_Edge> edges;
  PartFacesAndEdges(*shape, peer.faces, edges);
  std::vector<FacePoint> points;
  for (std::size_t f = 0; f < peer.faces.size(); ++f) {
    peer.faces[f] = TopoDS::Face(peer.faces[f].Oriented(TopAbs_FORWARD));
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(peer.faces[f], u0, u1, v0, v1);
    Handle(Geom_Surface) surface = BRep_Tool::Surface(peer.faces[f]);
    if (surface.IsNull()) continue;
    for (int i = 0; i < kGrid; ++i)
      for (int j = 0; j < kGrid; ++j) {
        FacePoint p;
        p.face = static_cast<int>(f);
        p.u = u0 + (u1 - u0) * (i + 0.5) / kGrid;
        p.v = v0 + (v1 - v0) * (j + 0.5) / kGrid;
        const gp_Pnt at = surface->Value(p.u, p.v);
        p.position = {at.X(), at.Y(), at.Z()};
        points.push_back(p);
      }
  }
  const double diagonal = PartDiagonal(part);
  std::vector<bool> placed;
  char label[160];
  std::snprintf(label, sizeof label, "%s: classification points not placed on our faces", name.c_str());
  if (!PlaceFacePoints(name, part, points, 1e-7 * diagonal, placed)) {
    std::printf("  %-14s classification left out: the part has no library B-rep of its faces\n", name.c_str());
    agreement.CheckNone(label, 1);
    return;
  }
  for (std::size_t i = 0; i < points.size(); ++i)
    if (placed[i]) peer.points.push_back(points[i]);
  std::vector<FaceState> ours;
  std::vector<double> ourTolerances;
  OurFaceStates(name, ours, ourTolerances);
  long agreeing = 0, near = 0, withinOurs = 0, apart = 0, failed = 0;
  for (std::size_t i = 0; i < peer.points.size() && i < ours.size(); ++i) {
    const FacePoint& p = peer.points[i];
    const FaceState theirs = TheirState(peer.faces[p.face], p);
    if (ours[i] == FaceState::Failed) ++failed;
    if (ours[i] == theirs) {
      ++agreeing;
      continue;
    }
    double tolerance = 0.0;
    const double distance = BoundaryDistance(peer.faces[p.face], p.position, tolerance);
    if (ours[i] != FaceState::Failed && distance <= std::max(kBoundaryReach * diagonal, 10.0 * tolerance)) {
      ++near;
      continue;
    }
    if (ours[i] != FaceState::Failed && distance <= kOurToleranceReach * ourTolerances[i]) {
      ++withinOurs;
      std::printf("    face %d (surface kind %d) at (%.10g, %.10g): ours %s, Open CASCADE %s, %.3g from the boundary, "
                  "within %g times our face's tolerance %.3g (skipped)\n",
                  p.face, static_cast<int>(part.faces[p.face].surface.kind), p.u, p.v, FaceStateName(ours[i]),
                  FaceStateName(theirs), distance, kOurToleranceReach, ourTolerances[i]);
      continue;
    }
    if (++apart <= 4)
      std::printf("    face %d (surface kind %d) at (%.10g, %.10g): ours %s, Open CASCADE %s, %.3g from the boundary\n",
                  p.face, static_cast<int>(part.faces[p.face].surface.kind), p.u, p.v, FaceStateName(ours[i]),
                  FaceStateName(theirs), distance);
  }
  const long unplaced = static_cast<long>(points.size() - peer.points.size());
  std::printf("  %-14s classified %zu points of %zu faces: same answer %ld, differing within reach of the boundary "
              "%ld, differing within %g times our face's tolerance (skipped) %ld, apart %ld (ours without answer %ld); "
              "not placed %ld\n",
              name.c_str(), peer.points.size(), peer.faces.size(), agreeing, near, kOurToleranceReach, withinOurs, apart,
              failed, unplaced);
  agreement.CheckNone(label, unplaced);
  std::snprintf(label, sizeof label, "%s: classifications apart from Open CASCADE's", name.c_str());
  agreement.CheckNone(label, apart);
  std::snprintf(label, sizeof label, "%s: share of the placed points skipped", name.c_str());
  agreement.Check(label, peer.points.empty() ? 0.0 : static_cast<double>(withinOurs) / peer.points.size(),
                  kSkippedShare);
  Summary& totals = Totals();
  totals.points += static_cast<long>(points.size());
  totals.placed += static_cast<long>(peer.points.size());
  totals.agreeing += agreeing;
  totals.nearBoundary += near;
  totals.withinOurTolerance += withinOurs;
  totals.apart += apart;
  PlacedPeerPoints()[name] = std::move(peer);
  if (!ours.empty()) {
    benchmark::RegisterBenchmark(("BM_RealPartClassify/" + name).c_str(), OurClassifyRow, name);
    benchmark::RegisterBenchmark(("BM_Occt_RealPartClassify/" + name).c_str(), BM_Occt_RealPartClassify, name);
  }
}

void PrintBridgeSummary() {
  const Summary& t = Totals();
  std::printf("  bridge round trips: %d parts, entities kept on %d, library B-rep valid on %d, area and volume "
              "agreeing on %d, tolerances kept within %g times on %d; classification: %ld points, %ld placed, %ld "
              "same answer, %ld within reach of the boundary, %ld within %g times our face's tolerance (skipped), %ld apart\n",
              t.parts, t.roundTripsKept, t.valid, t.measuresAgreeing, kToleranceGrowth, t.tolerancesKept, t.points,
              t.placed, t.agreeing, t.nearBoundary, t.withinOurTolerance, kOurToleranceReach, t.apart);
}

}  // namespace realparts
