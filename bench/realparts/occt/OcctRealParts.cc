// Open CASCADE's side of the real-parts benchmark: the sample parts of
// occt-misc, read into the plain form of RealPartData.h by
// OcctPartReader.cc, and the peer rows on the same shapes: BRepGProp's
// surface and volume properties, BRepMesh's meshes, and
// BRepBuilderAPI_Sewing of the part's faces, each copied on its own. Built
// only where Open CASCADE's development packages are installed; a part that
// is missing or holds geometry the plain form has no kind for is named and
// left out.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "../../OcctComparison.h"
#include "../../tessellation/MeshPeer.h"
#include "../../physicalproperties/occt/OcctGProps.h"
#include "../RealPartData.h"
#include "OcctPartReader.h"

namespace realparts {

// Open CASCADE's properties of the part at the accuracy.
bool TheirProperties(const std::string& name, double accuracy, Properties& out) {
  out = Properties();
  const TopoDS_Shape* shape = PartShape(name);
  if (shape == nullptr) return false;
  out = physbench::PropertiesOfShape(*shape, accuracy);
  return true;
}

// The part's faces, each copied on its own (edges and vertices of its
// own, none shared with another face), by part name (made once).
const std::vector<TopoDS_Shape>* DetachedFaces(const std::string& name) {
  static std::map<std::string, std::vector<TopoDS_Shape>> detached;
  if (auto made = detached.find(name); made != detached.end()) return &made->second;
  const TopoDS_Shape* shape = PartShape(name);
  if (shape == nullptr) return nullptr;
  std::vector<TopoDS_Shape> faces;
  for (TopExp_Explorer f(*shape, TopAbs_FACE); f.More(); f.Next())
    faces.push_back(BRepBuilderAPI_Copy(f.Current()).Shape());
  return &detached.emplace(name, std::move(faces)).first->second;
}

// Open CASCADE's sewing of the faces: its free edges.
long TheirSew(const std::vector<TopoDS_Shape>& faces, double tolerance) {
  BRepBuilderAPI_Sewing sewing(tolerance);
  for (const TopoDS_Shape& face : faces) sewing.Add(face);
  sewing.Perform();
  TopoDS_Shape shape = sewing.SewedShape();
  benchmark::DoNotOptimize(shape);
  return sewing.NbFreeEdges();
}

}  // namespace realparts

using namespace realparts;

namespace {

void BM_Occt_RealPartProperties(benchmark::State& state, std::string name) {
  Properties p;
  for (auto _ : state) {
    if (!TheirProperties(name, kAccuracy, p)) {
      state.SkipWithError("the part could not be read");
      break;
    }
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Occt_RealPartMesh(benchmark::State& state, std::string name, double deflection) {
  std::string failure;
  auto mesher = meshpeer::MakePeerMesherOfFile(std::string(kPartFolder) + name + ".brep", deflection,
                                               kMeshAngleDegrees * M_PI / 180.0, failure);
  if (!mesher) {
    state.SkipWithError(failure.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    mesher->Drop();
    state.ResumeTiming();
    benchmark::DoNotOptimize(mesher->Mesh());
  }
  state.counters["triangles"] = static_cast<double>(mesher->Measure().triangles);
  state.SetItemsProcessed(state.iterations());
}

void BM_Occt_RealPartSew(benchmark::State& state, std::string name, double tolerance) {
  const std::vector<TopoDS_Shape>* faces = DetachedFaces(name);
  if (faces == nullptr) {
    state.SkipWithError("the part could not be read");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(TheirSew(*faces, tolerance));
  state.SetItemsProcessed(state.iterations());
}

// A check, or, where it is known to fail on the part, its figure and the
// reason; a known failure that no longer fails fails the program.
void CheckOrKnown(occtbench::Agreement& agreement, const char* part, Check check, const char* label, double figure,
                  double tolerance) {
  const KnownDifference* known = nullptr;
  for (const KnownDifference& k : kKnownDifferences)
    if (std::string(k.part) == part && k.check == check) known = &k;
  if (known == nullptr) {
    agreement.Check(label, figure, tolerance);
  } else if (figure > tolerance) {
    std::printf("  %-58s %10.3g  known difference: %s\n", label, figure, known->reason);
  } else {
    char gone[128];
    std::snprintf(gone, sizeof gone, "%s: a known difference is gone (drop its entry)", label);
    agreement.CheckNone(gone, 1);
  }
}

// Every part is converted and checked; the rows of both sides are
// registered for the parts that convert, the others are named with the
// reason.
void CheckAgreement(occtbench::Agreement& agreement) {
  for (const char* name : kPartNames) {
    Part part;
    std::string why;
    if (!ReadPart(name, part, why)) {
      std::printf("  %-14s left out: %s\n", name, why.c_str());
      continue;
    }
    ConvertedFigures figures;
    if (!ConvertPart(part, figures, why)) {
      std::printf("  %-14s does not convert: %s\n", name, why.c_str());
      char label[96];
      std::snprintf(label, sizeof label, "%s: converts into the kernel's B-rep", name);
      agreement.CheckNone(label, 1);
      continue;
    }
    Properties theirs, ours;
    TheirProperties(name, kAccuracy, theirs);
    const double size = std::cbrt(std::max(std::fabs(theirs.volume), 1e-300));
    std::printf("  %-14s %zu faces, %zu edges; area ours %.10g, Open CASCADE %.10g; volume ours %.10g, "
                "Open CASCADE %.10g\n",
                name, part.faces.size(), part.edges.size(), figures.meshArea, theirs.area, figures.meshVolume,
                theirs.volume);
    char label[96];
    std::snprintf(label, sizeof label, "%s: mesh area and volume against Open CASCADE", name);
    const double meshDifference =
        std::max(std::fabs(figures.meshArea - theirs.area) / theirs.area,
                 std::fabs(figures.meshVolume - theirs.volume) / std::max(std::fabs(theirs.volume), 1e-300));
    CheckOrKnown(agreement, name, Check::MeshArea, label, meshDifference, kMeshAgreement);
    for (const auto& [index, area] : figures.facesApart)
      std::printf("    face %d (surface kind %d): our mesh's area %.10g, Open CASCADE's exact area %.10g\n", index,
                  static_cast<int>(part.faces[index].surface.kind), area, part.faces[index].area);
    std::snprintf(label, sizeof label, "%s: exact properties against Open CASCADE", name);
    const bool computed = OurProperties(name, kAccuracy, ours);
    CheckOrKnown(agreement, name, Check::ExactProperties, label,
                 computed ? physbench::LargestDifference(ours, theirs, size) : 1e300, kExactAgreement);
    const std::string row = name;
    if (computed) {
      benchmark::RegisterBenchmark(("BM_RealPartProperties/" + row).c_str(), OurPropertiesRow, row);
      benchmark::RegisterBenchmark(("BM_Occt_RealPartProperties/" + row).c_str(), BM_Occt_RealPartProperties, row);
    }

    // The body converted to NURBS keeps the source's exact properties.
    ConvertedProperties converted;
    const bool convertedFound = OurConvertedProperties(name, kAccuracy, converted);
    const double convertedDifference = convertedFound && converted.conversion == 0 && converted.computed
                                           ? physbench::LargestDifference(converted.properties, theirs, size)
                                           : 1e300;
    std::printf("  %-14s converted to NURBS: status %u, exact properties %s, largest difference %.3g\n", name,
                converted.conversion, converted.computed ? "computed" : "not computed", convertedDifference);
    std::snprintf(label, sizeof label, "%s: converted to NURBS, exact properties against Open CASCADE", name);
    CheckOrKnown(agreement, name, Check::ConvertedProperties, label, convertedDifference, kExactAgreement);
    if (converted.computed) {
      // Our row alone: the peer has no NURBS form of the part to measure, and
      // its measure of the part as read is the exact-properties row's.
      benchmark::RegisterBenchmark(("BM_RealPartConvertedProperties/" + row).c_str(), OurConvertedPropertiesRow,
                                   row);
    }

    // The sewing of the detached faces: ours must leave no more free edges
    // than Open CASCADE's, and the same again at a second sewing.
    const double tolerance = kSewToleranceOfDiagonal * PartDiagonal(part);
    SewFigures ourSew;
    const std::vector<TopoDS_Shape>* theirFaces = DetachedFaces(name);
    if (OurSew(name, tolerance, ourSew) && theirFaces != nullptr) {
      const long theirFree = TheirSew(*theirFaces, tolerance);
      std::printf("  %-14s sewn at %.4g: faces ours %ld, Open CASCADE %zu; free edges ours %ld, Open CASCADE %ld\n",
                  name, tolerance, ourSew.faces, theirFaces->size(), ourSew.freeEdges, theirFree);
      std::snprintf(label, sizeof label, "%s: our sewing failed", name);
      agreement.CheckNone(label, ourSew.ok ? 0 : 1);
      std::snprintf(label, sizeof label, "%s: faces detached", name);
      agreement.CheckCount(label, ourSew.faces, static_cast<long>(theirFaces->size()));
      std::snprintf(label, sizeof label, "%s: our free edges beyond Open CASCADE's", name);
      CheckOrKnown(agreement, name, Check::SewFreeEdges, label,
                   static_cast<double>(std::max(ourSew.freeEdges - theirFree, 0L)), 0.0);
      std::snprintf(label, sizeof label, "%s: free edges more at a second sewing", name);
      agreement.CheckNone(label, ourSew.repeatedFreeEdges - ourSew.freeEdges);
      if (ourSew.ok) {
        benchmark::RegisterBenchmark(("BM_RealPartSew/" + row).c_str(), OurSewRow, row, tolerance);
        benchmark::RegisterBenchmark(("BM_Occt_RealPartSew/" + row).c_str(), BM_Occt_RealPartSew, row, tolerance);
      }
    } else {
      std::printf("  %-14s sewing rows left out: the faces could not be detached\n", name);
      std::snprintf(label, sizeof label, "%s: faces detached for the sewing", name);
      agreement.CheckNone(label, 1);
    }

    // The meshes: ours must keep the deflection; both sides' triangles and
    // largest deviations are printed.
    const double deflection = kMeshDeflectionOfDiagonal * PartDiagonal(part);
    MeshFigures ourMesh;
    std::string failure;
    auto peer = meshpeer::MakePeerMesherOfFile(std::string(kPartFolder) + name + ".brep", deflection,
                                               kMeshAngleDegrees * M_PI / 180.0, failure);
    if (!OurMesh(name, deflection, ourMesh) || !peer || peer->Mesh() == 0) {
      std::printf("  %-14s mesh rows left out: %s\n", name, peer ? "a mesher failed" : failure.c_str());
      continue;
    }
    const meshpeer::PeerMesh theirMesh = peer->Measure();
    std::printf("  %-14s mesh at %.4g: ours %llu triangles (status %u), deviation %.4g; Open CASCADE %llu, %.4g\n",
                name, deflection, static_cast<unsigned long long>(ourMesh.triangles), ourMesh.status,
                ourMesh.deviation, static_cast<unsigned long long>(theirMesh.triangles), theirMesh.largestDeviation);
    // Both deviations are measured alike (triangle centres and edge
    // midpoints to the face's surface): where ours is the larger the rows
    // do not compare like meshes, which the report says.
    if (theirMesh.largestDeviation > 0.0 && ourMesh.deviation > theirMesh.largestDeviation)
      std::printf("    our deviation is %.3g times Open CASCADE's\n", ourMesh.deviation / theirMesh.largestDeviation);
    for (const auto& [index, distance] : ourMesh.facesBeyond)
      std::printf("    face %d (surface kind %d): mesh up to %.4g from it\n", index,
                  static_cast<int>(part.faces[index].surface.kind), distance);
    std::snprintf(label, sizeof label, "%s: our mesh's deviation over the deflection", name);
    CheckOrKnown(agreement, name, Check::MeshDeflection, label,
                 ourMesh.status == 0 && ourMesh.deviation >= 0.0 ? ourMesh.deviation / deflection : 1e300, 1.001);
    // Both faces of an edge meet on the same points (no crack), at the mesh
    // rows' angle and at the default one.
    const auto edges = [](long count) { return count < 0 ? 1e300 : static_cast<double>(count); };
    std::snprintf(label, sizeof label, "%s: edges whose wires differ between faces", name);
    CheckOrKnown(agreement, name, Check::MeshWires, label, edges(ourMesh.differingEdges), 0.0);
    std::snprintf(label, sizeof label, "%s: the same at the default angle", name);
    CheckOrKnown(agreement, name, Check::MeshWires, label, edges(ourMesh.differingEdgesAtDefaultAngle), 0.0);
    benchmark::RegisterBenchmark(("BM_RealPartMesh/" + row).c_str(), OurMeshRow, row, deflection);
    benchmark::RegisterBenchmark(("BM_Occt_RealPartMesh/" + row).c_str(), BM_Occt_RealPartMesh, row, deflection);

    // The quadtree method on the same part and request (not timed): it must
    // answer 0 and keep the deflection.
    QuadTreeFigures quadTree;
    if (OurQuadTreeMesh(name, deflection, quadTree)) {
      std::printf("  %-14s quadtree mesh at %.4g: %llu triangles (status %d), deviation %.4g\n", name, deflection,
                  static_cast<unsigned long long>(quadTree.triangles), static_cast<int32_t>(quadTree.status),
                  quadTree.deviation);
      for (const auto& [index, distance] : quadTree.facesBeyond)
        std::printf("    face %d (surface kind %d): quadtree mesh up to %.4g from it\n", index,
                    static_cast<int>(part.faces[index].surface.kind), distance);
      std::snprintf(label, sizeof label, "%s: the quadtree mesh's deviation over the deflection", name);
      CheckOrKnown(agreement, name, Check::QuadTreeMesh, label,
                   quadTree.status == 0 && quadTree.deviation >= 0.0 ? quadTree.deviation / deflection : 1e300,
                   1.001);
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return occtbench::RunCompared(argc, argv, CheckAgreement); }
