// Open CASCADE's side of the real-parts benchmark: the sample parts of
// occt-misc, read into the plain form of RealPartData.h by
// OcctPartReader.cc, and the peer rows on the same shapes: BRepGProp's
// surface and volume properties, BRepMesh's meshes, and
// BRepBuilderAPI_Sewing of the part's faces, each copied on its own; the
// bridge and classification checks are OcctRealPartBridge.cc's. Built only
// where Open CASCADE's development packages are installed; a part whose
// file is missing is named and left out, one that cannot be read fails the
// program with the reason.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "../../OcctComparison.h"
#include "../../tessellation/MeshPeer.h"
#include "../../tessellation/occt/OcctMesherOfShape.h"
#include "../../physicalproperties/occt/OcctGProps.h"
#include "../RealPartData.h"
#include "../RealPartHealing.h"
#include "../RealPartMainJob.h"
#include "OcctPartReader.h"
#include "OcctRealPartChecks.h"
#include "OcctSettledProperties.h"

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
// own, none shared with another face) and moved by its gap, by part name
// and gap (made once).
const std::vector<TopoDS_Shape>* DetachedFaces(const std::string& name, SewGap gap, double tolerance,
                                               const Point& beyond) {
  static std::map<std::pair<std::string, SewGap>, std::vector<TopoDS_Shape>> detached;
  if (auto made = detached.find({name, gap}); made != detached.end()) return &made->second;
  const TopoDS_Shape* shape = PartShape(name);
  if (shape == nullptr) return nullptr;
  std::vector<TopoDS_Shape> faces;
  for (TopExp_Explorer f(*shape, TopAbs_FACE); f.More(); f.Next()) {
    TopoDS_Shape copy = BRepBuilderAPI_Copy(f.Current()).Shape();
    const std::array<double, 3> move = SewGapOf(gap, faces.size(), tolerance, beyond);
    if (move[0] != 0.0 || move[1] != 0.0 || move[2] != 0.0) {
      gp_Trsf translation;
      translation.SetTranslation(gp_Vec(move[0], move[1], move[2]));
      copy = BRepBuilderAPI_Transform(copy, translation, true).Shape();
    }
    faces.push_back(copy);
  }
  return &detached.emplace(std::make_pair(name, gap), std::move(faces)).first->second;
}

// Open CASCADE's sewing of the faces: its free edges; with figures, the
// faces and shells (closed ones apart) of the sewn shape.
long TheirSew(const std::vector<TopoDS_Shape>& faces, double tolerance, SewFigures* figures = nullptr) {
  BRepBuilderAPI_Sewing sewing(tolerance);
  for (const TopoDS_Shape& face : faces) sewing.Add(face);
  sewing.Perform();
  TopoDS_Shape shape = sewing.SewedShape();
  benchmark::DoNotOptimize(shape);
  if (figures != nullptr) {
    TopTools_IndexedMapOfShape kept, shells;
    TopExp::MapShapes(shape, TopAbs_FACE, kept);
    TopExp::MapShapes(shape, TopAbs_SHELL, shells);
    figures->facesKept = kept.Extent();
    figures->shells = shells.Extent();
    figures->closedShells = 0;
    for (int i = 1; i <= shells.Extent(); ++i)
      if (BRep_Tool::IsClosed(shells(i))) ++figures->closedShells;
  }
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

// The peer mesher of the part's shape as read; null with the reason.
std::unique_ptr<meshpeer::PeerMesher> PeerMesherOf(const std::string& name, double deflection, std::string& failure) {
  const TopoDS_Shape* shape = PartShape(name);
  if (shape == nullptr) {
    failure = "the part could not be read";
    return nullptr;
  }
  return meshpeer::MakePeerMesherOfShape(*shape, deflection, kMeshAngleDegrees * M_PI / 180.0, failure);
}

void BM_Occt_RealPartMesh(benchmark::State& state, std::string name, double deflection) {
  std::string failure;
  auto mesher = PeerMesherOf(name, deflection, failure);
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

void BM_Occt_RealPartSew(benchmark::State& state, std::string name, double tolerance, SewGap gap, Point beyond) {
  const std::vector<TopoDS_Shape>* faces = DetachedFaces(name, gap, tolerance, beyond);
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

// Every .brep file of the occ folder is a part of the table, and every
// part of the table names a file that is there (where occt-misc is).
void CheckPartTable(occtbench::Agreement& agreement) {
  std::error_code error;
  if (!std::filesystem::is_directory(kPartFolder, error)) {
    std::printf("  the part folder %s is missing (occt-misc is not installed?)\n", kPartFolder);
    return;
  }
  long missing = 0, absent = 0;
  for (const auto& file : std::filesystem::directory_iterator(kPartFolder, error)) {
    if (file.path().extension() != ".brep") continue;
    bool listed = false;
    for (const PartSource& part : kParts)
      listed = listed || std::filesystem::path(part.file).filename() == file.path().filename();
    if (!listed) {
      std::printf("  %s is no part of the table\n", file.path().c_str());
      ++missing;
    }
  }
  for (const PartSource& part : kParts)
    if (!std::filesystem::exists(std::string(kPartDataFolder) + part.file, error)) {
      std::printf("  %s%s is missing\n", kPartDataFolder, part.file);
      ++absent;
    }
  agreement.CheckNone("parts of the occ folder the table leaves out", missing);
  agreement.CheckNone("parts of the table whose file is missing", absent);
}

// Whether some shell of the part is open (loose faces among them).
bool OpenPart(const Part& part) {
  for (const auto& connex : part.connexes)
    for (const Shell& shell : connex)
      if (!shell.closed) return true;
  return false;
}

// Our properties with the volume's taken from theirs where the part is
// open, so that only the surface's are compared.
Properties SurfaceOnlyIf(bool open, Properties ours, const Properties& theirs) {
  if (open) {
    ours.volume = theirs.volume;
    ours.volumeCentre = theirs.volumeCentre;
    ours.volumeInertia = theirs.volumeInertia;
  }
  return ours;
}

// Whether the build leaves the part's format out (no reader of it).
bool PartLeftOutByBuild(const PartSource& source) {
#if QM_BENCH_WITH_OCCT_EXCHANGE
  (void)source;
  return false;
#else
  return source.format != PartFormat::Brep;
#endif
}

// How far the rounding of a mesh's points to floats can move a distance
// measured from them: half a float step of its largest coordinate, in
// each of three directions.
double FloatRoundingReach(const std::vector<std::vector<double>>& faceCorners) {
  double largest = 0.0;
  for (const std::vector<double>& corners : faceCorners)
    for (double c : corners) largest = std::max(largest, std::fabs(c));
  return std::sqrt(3.0) * std::ldexp(largest, -24);
}

// Our mesh rows, for the speed check after the run.
std::vector<std::string>& MeshRows() {
  static std::vector<std::string> rows;
  return rows;
}

// Both sides mesh the part at the deflection, both meshes measured by the
// peer's measure; where our deviation is the larger, ours meshes again at
// a lowered deflection until it is not. The figures are printed, our mesh
// at the deflection is checked (the deflection kept, no crack) and the
// rows registered (named after the part and the tag, when there is one):
// the peer's at the deflection, ours at the deflection found. False
// (nothing registered) when a mesher failed.
bool CompareMeshes(occtbench::Agreement& agreement, const char* name, const Part& part, double deflection,
                   const std::string& tag) {
  const std::string row = tag.empty() ? name : std::string(name) + "/" + tag;
  const std::string suffix = tag.empty() ? "" : " (" + tag + ")";
  std::string failure;
  auto peer = PeerMesherOf(name, deflection, failure);
  MeshFigures ourMesh;
  if (!OurMesh(name, deflection, ourMesh) || !peer || peer->Mesh() == 0) {
    std::printf("  %-14s mesh rows at %.4g left out: %s\n", name, deflection,
                peer ? "a mesher failed" : failure.c_str());
    return false;
  }
  const meshpeer::PeerMesh theirMesh = peer->Measure();
  const double theirs = theirMesh.largestDeviation;
  double ours = peer->MeasureTriangles(ourMesh.faceCorners);
  // Our mesh keeps its points in floats, the peer's in doubles: the same
  // mesh stored by both measures apart by up to the rounding of a point
  // (half a float step of the largest coordinate in each of three
  // directions), so ours is no larger when it is within that of theirs.
  const double within = theirs + FloatRoundingReach(ourMesh.faceCorners);
  std::printf("  %-14s mesh at %.4g: Open CASCADE %llu triangles, deviation %.4g; ours %llu (status %u), "
              "deviation %.4g (%.4g by our measure)\n",
              name, deflection, static_cast<unsigned long long>(theirMesh.triangles), theirs,
              static_cast<unsigned long long>(ourMesh.triangles), ourMesh.status, ours, ourMesh.deviation);
  for (const auto& [index, distance] : ourMesh.facesBeyond)
    std::printf("    face %d (surface kind %d): mesh up to %.4g from it\n", index,
                static_cast<int>(part.faces[index].surface.kind), distance);
  char label[160];
  std::snprintf(label, sizeof label, "%s: our mesh's deviation over the deflection%s", name, suffix.c_str());
  CheckOrKnown(agreement, name, Check::MeshDeflection, label,
               ourMesh.status == 0 && ourMesh.deviation >= 0.0 ? ourMesh.deviation / deflection : 1e300, 1.001);
  // Both faces of an edge meet on the same points (no crack), at the mesh
  // rows' angle and at the default one.
  const auto edges = [](long count) { return count < 0 ? 1e300 : static_cast<double>(count); };
  std::snprintf(label, sizeof label, "%s: edges whose wires differ between faces%s", name, suffix.c_str());
  CheckOrKnown(agreement, name, Check::MeshWires, label, edges(ourMesh.differingEdges), 0.0);
  std::snprintf(label, sizeof label, "%s: the same at the default angle%s", name, suffix.c_str());
  CheckOrKnown(agreement, name, Check::MeshWires, label, edges(ourMesh.differingEdgesAtDefaultAngle), 0.0);
  // Where ours deviates more, the deflection at which it does not.
  double ourDeflection = deflection;
  MeshFigures lowered;
  uint64_t ourTriangles = ourMesh.triangles;
  // A lowering that leaves the peer's measure of our mesh where it was
  // meets a floor of that measure (points whose nearest foot its
  // projection misses), not of the mesh: the search stops there and our
  // own measure decides.
  double ownMeasure = ourMesh.deviation;
  bool floor = false;
  // The last deflection found whose deviation is the larger.
  double above = 0.0;
  for (int k = 0; k < kMostDeflectionLowerings && ours > within && theirs > 0.0 && !floor; ++k) {
    const double lower = ourDeflection * std::max(0.5, 0.95 * theirs / ours);
    if (!OurMesh(name, lower, lowered)) break;
    const double measured = peer->MeasureTriangles(lowered.faceCorners);
    floor = measured > 0.9 * ours && ownMeasure <= within;
    if (floor) break;
    above = ourDeflection;
    ourDeflection = lower;
    ours = measured;
    ownMeasure = lowered.deviation;
    ourTriangles = lowered.triangles;
  }
  // A lowering may overshoot (the deviation does not fall in step with the
  // deflection): halvings between the deflection found and the last one
  // above, keeping the higher where its deviation is no larger, so that the
  // rows compare meshes of about equal deviation, not ours at a lower one.
  for (int k = 0; k < kDeflectionHalvings && above > ourDeflection && ours <= within && !floor; ++k) {
    const double middle = std::sqrt(above * ourDeflection);
    if (!OurMesh(name, middle, lowered)) break;
    const double measured = peer->MeasureTriangles(lowered.faceCorners);
    if (!(measured >= 0.0 && measured <= within && lowered.status == 0 && lowered.triangles <= ourTriangles)) {
      above = middle;
      continue;
    }
    ourDeflection = middle;
    ours = measured;
    ownMeasure = lowered.deviation;
    ourTriangles = lowered.triangles;
  }
  if (floor)
    std::printf("    Open CASCADE's measure of our mesh stays at %.4g at a lower deflection; our own measure %.4g "
                "decides\n",
                ours, ownMeasure);
  if (ourDeflection != deflection)
    std::printf("    ours at %.4g for a deviation no larger: %llu triangles, deviation %.4g (%.4g by our measure)\n",
                ourDeflection, static_cast<unsigned long long>(ourTriangles), ours, ownMeasure);
  if (floor) ours = ownMeasure;
  if (ourTriangles > theirMesh.triangles)
    std::printf("    ours has %.3g times Open CASCADE's triangles at a deviation no larger\n",
                static_cast<double>(ourTriangles) / static_cast<double>(std::max<uint64_t>(theirMesh.triangles, 1)));
  std::snprintf(label, sizeof label, "%s: our deviation over Open CASCADE's at the deflection found%s", name,
                suffix.c_str());
  if (!(ours <= within)) agreement.Check(label, theirs > 0.0 ? ours / theirs : 1e300, 1.0);
  benchmark::RegisterBenchmark(("BM_RealPartMesh/" + row).c_str(), OurMeshRow, std::string(name), ourDeflection);
  benchmark::RegisterBenchmark(("BM_Occt_RealPartMesh/" + row).c_str(), BM_Occt_RealPartMesh, std::string(name),
                               deflection);
  MeshRows().push_back("BM_RealPartMesh/" + row);
  return true;
}

// Each mesh row at least the target ratio.
void CheckMeshSpeed(const occtbench::RatioReporter& reporter, occtbench::Agreement& agreement) {
  std::printf("mesh speed against Open CASCADE at equal measured deviation:\n");
  for (const std::string& row : MeshRows()) {
    const double ratio = reporter.Ratio(row);
    if (ratio == 0.0) continue;  // not run (filtered out)
    agreement.CheckAtLeast(row.c_str(), ratio, kMeshSpeedTarget);
  }
}

// Whether the part is one the run is limited to: QM_REALPARTS names the
// parts to run, separated by commas; unset or empty, every part runs.
bool PartSelected(const char* name) {
  const char* list = std::getenv("QM_REALPARTS");
  if (list == nullptr || *list == 0) return true;
  const std::string names = std::string(",") + list + ",";
  return names.find(std::string(",") + name + ",") != std::string::npos;
}

// Every part is converted and checked; the rows of both sides are
// registered for the parts that convert, the others are named with the
// reason.
void CheckAgreement(occtbench::Agreement& agreement) {
  CheckPartTable(agreement);
  for (const PartSource& source : kParts) {
    const char* name = source.name;
    if (!PartSelected(name)) continue;
    Part part;
    std::string why;
    if (!ReadPart(name, part, why)) {
      std::printf("  %-14s cannot be read: %s\n", name, why.c_str());
      char label[160];
      std::snprintf(label, sizeof label, "%s: read through Open CASCADE", name);
      // A part whose file is missing (occt-misc not installed) or whose
      // format this build cannot read is left out; the table's check
      // counts the files missing where the folder is there.
      std::error_code error;
      if (PartLeftOutByBuild(source))
        std::printf("  %-14s left out: this build has no reader of its format\n", name);
      else if (!std::filesystem::exists(std::string(kPartDataFolder) + source.file, error))
        std::printf("  %-14s left out: its file is missing\n", name);
      else
        agreement.CheckNone(label, 1);
      continue;
    }
    if (PartConvertedToNurbs(name))
      std::printf("  %-14s read after Open CASCADE converted its geometry to B-splines\n", name);
    if (part.faces.empty()) {
      // A wire part: its edges read, but no face for the rows to measure.
      std::printf("  %-14s %zu edges, %zu vertices and no face: nothing for the face rows\n", name,
                  part.edges.size(), part.vertices.size());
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
    // The peer asked the question ours answer (OcctSettledProperties.h),
    // from the point ours are measured from, before our exact properties
    // prepare the body.
    Properties theirs, ours;
    Point reference{};
    const TopoDS_Shape* shape = PartShape(name);
    const bool settled = shape != nullptr && OurPropertiesReference(name, reference);
    if (settled) {
      std::string how;
      theirs = SettledPeerProperties(*shape, kAccuracy, kExactAgreement / 100.0, reference.data(), how);
      std::printf("  %-14s Open CASCADE's exact properties: %s\n", name, how.c_str());
    } else {
      TheirProperties(name, kAccuracy, theirs);
    }
    // A part with an open shell bounds no volume: its surface alone is
    // compared, centroids to its diagonal.
    const bool open = OpenPart(part);
    const double size = open ? PartDiagonal(part) : std::cbrt(std::max(std::fabs(theirs.volume), 1e-300));
    std::printf("  %-14s %zu faces, %zu edges; area ours %.10g, Open CASCADE %.10g; volume ours %.10g, "
                "Open CASCADE %.10g\n",
                name, part.faces.size(), part.edges.size(), figures.meshArea, theirs.area, figures.meshVolume,
                theirs.volume);
    char label[160];
    std::snprintf(label, sizeof label, "%s: mesh area and volume against Open CASCADE", name);
    if (open) std::printf("  %-14s has open shells or loose faces: its volume is not compared\n", name);
    const double meshDifference =
        std::max(std::fabs(figures.meshArea - theirs.area) / theirs.area,
                 open ? 0.0
                      : std::fabs(figures.meshVolume - theirs.volume) / std::max(std::fabs(theirs.volume), 1e-300));
    CheckOrKnown(agreement, name, Check::MeshArea, label, meshDifference, kMeshAgreement);
    for (const auto& [index, area] : figures.facesApart)
      std::printf("    face %d (surface kind %d): our mesh's area %.10g, Open CASCADE's exact area %.10g\n", index,
                  static_cast<int>(part.faces[index].surface.kind), area, part.faces[index].area);
    std::snprintf(label, sizeof label, "%s: exact properties against Open CASCADE", name);
    const bool computed = OurProperties(name, kAccuracy, ours);
    if (!computed) {
      std::printf("  %-14s exact properties not computed; the faces that answer a status alone:", name);
      for (const auto& [face, status] : FacesNotIntegrated(part, kAccuracy))
        std::printf(" %d (surface kind %d, status %u)", face, static_cast<int>(part.faces[face].surface.kind), status);
      std::printf("\n");
    }
    CheckOrKnown(agreement, name, Check::ExactProperties, label,
                 computed ? physbench::LargestDifference(SurfaceOnlyIf(open, ours, theirs), theirs, size) : 1e300,
                 kExactAgreement);
    // Through the library's B-rep and back, and the point-in-face
    // classification of its faces.
    CheckBridge(agreement, part, theirs);
    CheckClassification(agreement, part);
    const std::string row = name;
    if (computed) {
      benchmark::RegisterBenchmark(("BM_RealPartProperties/" + row).c_str(), OurPropertiesRow, row);
      benchmark::RegisterBenchmark(("BM_Occt_RealPartProperties/" + row).c_str(), BM_Occt_RealPartProperties, row);
    }

    // The body converted to NURBS keeps the source's exact properties; the
    // peer is asked again from the point the converted body's are measured
    // from where its box moved it.
    ConvertedProperties converted;
    Point convertedReference{};
    Properties theirsConverted = theirs;
    if (shape != nullptr && OurConvertedPropertiesReference(name, convertedReference) &&
        convertedReference != reference) {
      // The surface figures settled above hold from any point.
      std::string how = "surface as before";
      if (settled)
        SettledPeerVolume(*shape, kAccuracy, kExactAgreement / 100.0, convertedReference.data(), theirsConverted, how);
      else
        theirsConverted =
            SettledPeerProperties(*shape, kAccuracy, kExactAgreement / 100.0, convertedReference.data(), how);
      std::printf("  %-14s converted to NURBS, Open CASCADE's exact properties: %s\n", name, how.c_str());
    }
    const bool convertedFound = OurConvertedProperties(name, kAccuracy, converted);
    const double convertedDifference =
        convertedFound && converted.conversion == 0 && converted.computed
            ? physbench::LargestDifference(SurfaceOnlyIf(open, converted.properties, theirsConverted), theirsConverted,
                                           size)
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

    // The sewing of the detached faces, with and without gaps: ours must
    // leave no more free edges than Open CASCADE's, keep every face, and
    // find the same again at a second sewing.
    const double tolerance = kSewToleranceOfDiagonal * PartDiagonal(part);
    const Point beyond = SewBeyondDirection(part);
    for (const SewGap gap : kSewGaps) {
      SewFigures ourSew, theirSew;
      const std::vector<TopoDS_Shape>* theirFaces = DetachedFaces(name, gap, tolerance, beyond);
      const std::string sewRow = row + SewGapRow(gap);
      if (!OurSew(name, tolerance, gap, beyond, ourSew) || theirFaces == nullptr) {
        std::printf("  %-14s sewing rows (%s) left out: the faces could not be detached\n", name, SewGapName(gap));
        std::snprintf(label, sizeof label, "%s: faces detached for the sewing (%s)", name, SewGapName(gap));
        agreement.CheckNone(label, 1);
        continue;
      }
      const long theirFree = TheirSew(*theirFaces, tolerance, &theirSew);
      std::printf("  %-14s sewn at %.4g, %s: faces ours %ld of %ld, Open CASCADE %ld of %zu; free edges ours %ld, "
                  "Open CASCADE %ld; closed shells ours %ld of %ld, Open CASCADE %ld of %ld\n",
                  name, tolerance, SewGapName(gap), ourSew.facesKept, ourSew.faces, theirSew.facesKept,
                  theirFaces->size(), ourSew.freeEdges, theirFree, ourSew.closedShells, ourSew.shells,
                  theirSew.closedShells, theirSew.shells);
      std::snprintf(label, sizeof label, "%s: our sewing failed (%s)", name, SewGapName(gap));
      agreement.CheckNone(label, ourSew.ok ? 0 : 1);
      std::snprintf(label, sizeof label, "%s: faces detached (%s)", name, SewGapName(gap));
      agreement.CheckCount(label, ourSew.faces, static_cast<long>(theirFaces->size()));
      std::snprintf(label, sizeof label, "%s: faces our sewing dropped (%s)", name, SewGapName(gap));
      CheckOrKnown(agreement, name, Check::SewFreeEdges, label,
                   static_cast<double>(std::max(ourSew.faces - ourSew.facesKept, 0L)), 0.0);
      std::snprintf(label, sizeof label, "%s: our free edges beyond Open CASCADE's (%s)", name, SewGapName(gap));
      CheckOrKnown(agreement, name, Check::SewFreeEdges, label,
                   static_cast<double>(std::max(ourSew.freeEdges - theirFree, 0L)), 0.0);
      std::snprintf(label, sizeof label, "%s: free edges more at a second sewing (%s)", name, SewGapName(gap));
      agreement.CheckNone(label, ourSew.repeatedFreeEdges - ourSew.freeEdges);
      if (ourSew.ok) {
        benchmark::RegisterBenchmark(("BM_RealPartSew/" + sewRow).c_str(), OurSewRow, row, tolerance, gap, beyond);
        benchmark::RegisterBenchmark(("BM_Occt_RealPartSew/" + sewRow).c_str(), BM_Occt_RealPartSew, row, tolerance,
                                     gap, beyond);
      }
    }

    // The healing tools, each on a fresh build of the part: the body stays
    // consistent and within its tolerance.
    std::snprintf(label, sizeof label, "%s: healing rows that broke the body", name);
    agreement.CheckNone(label, CheckPartHealing(part, kSewToleranceOfDiagonal * PartDiagonal(part)));

    // The meshes at both deflections: ours must keep the deflection and
    // leave no crack; both sides' figures are printed and the rows
    // registered at equal measured deviation.
    const double deflection = kMeshDeflectionOfDiagonal * PartDiagonal(part);
    if (!CompareMeshes(agreement, name, part, deflection, "") ||
        !CompareMeshes(agreement, name, part, kFineMeshDeflectionShare * deflection, "fine"))
      continue;

    // The main job on the part's PRC file: its report's measure no slower
    // than its meshing on the largest parts.
    MainJobFigures job;
    std::string jobFailure;
    if (!RunMainJob(name, job, jobFailure)) {
      std::printf("  %-14s main job on its PRC file failed: %s\n", name, jobFailure.c_str());
      std::snprintf(label, sizeof label, "%s: the main job on its PRC file", name);
      agreement.CheckNone(label, 1);
    } else {
      std::printf("  %-14s main job on its PRC file: %llu faces, %llu triangles, largest distance %.4g; meshing %.2f ms, "
                  "the report's measure %.2f ms\n",
                  name, static_cast<unsigned long long>(job.faces), static_cast<unsigned long long>(job.triangles),
                  job.largest, 1e3 * job.meshSeconds, 1e3 * job.measureSeconds);
      if (part.faces.size() >= kMainJobLargestFaces) {
        std::snprintf(label, sizeof label, "%s: the main job's measure over its meshing", name);
        agreement.Check(label, job.meshSeconds > 0.0 ? job.measureSeconds / job.meshSeconds : 1e300, 1.0);
      }
    }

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
  agreement.CheckNone("broken sample bodies: healing rows that broke the body", CheckBrokenBodyHealing());
  PrintBridgeSummary();
}

}  // namespace

int main(int argc, char** argv) { return occtbench::RunCompared(argc, argv, CheckAgreement, CheckMeshSpeed); }
