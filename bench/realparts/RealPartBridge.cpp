// Our side of the real parts through the NURBS library's B-rep: the part's
// kernel body converted into the library's B-rep, checked by the library,
// and converted back, the entities counted on both kernel bodies and the
// exact area and volume measured on the one made back; and the
// point-in-face classification of the library's faces on points Open
// CASCADE places on the part's faces.
#include "RealPartBridge.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "RealPartBody.h"
#include "../physicalproperties/OurPropertiesRecord.h"
#include "core/QmCstPtr.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "representation/QmBrepModel.h"
#include "tools/physicalproperties/QmBrepPhysicalProperties.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "zrlibwrapper/QmCreateFromGxBrep.h"
#include "zrlibwrapper/QmCreateGxBrep.h"

namespace realparts {

namespace {

TopologyCounts CountsOf(QmBrepData& body) {
  TopologyCounts c;
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  c.faces = faces.m_uiCount;
  std::set<const QmEdge*> edges;
  std::set<const QmVertex*> vertices;
  for (uint32_t i = 0; i < faces.m_uiCount; ++i)
    for (uint32_t l = 0; l < faces.m_pData[i]->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = faces.m_pData[i]->GetLoop(l);
      ++c.loops;
      if (loop->IsVertexLoop()) ++c.pointLoops;
      for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
        const QmEdge* edge = loop->GetCoEdge(k)->GetEdge();
        if (edge == nullptr) continue;
        edges.insert(edge);
        vertices.insert(edge->GetStartVertex());
        vertices.insert(edge->GetEndVertex());
      }
    }
  vertices.erase(nullptr);
  c.edges = static_cast<long>(edges.size());
  c.vertices = static_cast<long>(vertices.size());
  return c;
}

// The largest tolerance of the body and of its faces, edges and vertices.
double LargestTolerance(QmBrepData& body) {
  double largest = body.GetTolerance();
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) largest = std::max(largest, faces.m_pData[i]->GetTolerance());
  QmCountedPtrArray<QmEdge> edges;
  body.GetEdges(edges, nullptr);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) largest = std::max(largest, edges.GetAt(i)->GetTolerance());
  QmCountedPtrArray<QmVertex> vertices;
  body.GetVertices(vertices, nullptr);
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) largest = std::max(largest, vertices.GetAt(i)->GetTolerance());
  return largest;
}

// A point placed on a library face: the face and our parameters there.
struct PlacedPoint {
  GxFace* face = nullptr;
  double u = 0.0, v = 0.0;
};

// The library B-rep of a part, kept for the classification rows with the
// kernel body it was made from (its surfaces are the adapters' kernel
// surfaces) and its faces in the order of the part's.
struct LibraryPart {
  QmCstPtr<QmBrepData> body;
  std::unique_ptr<GxBrep> brep;
  std::vector<GxFace*> faces;
  std::vector<PlacedPoint> points;
};
std::map<std::string, LibraryPart>& LibraryParts() {
  static std::map<std::string, LibraryPart> parts;
  return parts;
}

FaceState Classify(const PlacedPoint& p) {
  GxClassRecord record;
  if (p.face->ClassifyParameterPoint(p.u, p.v, 0, 1, &record, nullptr, nullptr) != kGxSuccess)
    return FaceState::Failed;

  switch (record.m_uiKind) {
    case kGxClassInside: return FaceState::Inside;
    case kGxClassOnEdge:
    case kGxClassAtVertex: return FaceState::OnBoundary;
    // Not in the face: unclassified (an outside record where a ray
    // says so).
    case kGxClassOutside:
    case kGxClassUnclassified: return FaceState::Outside;
    default: return FaceState::Failed;
  }
}

}  // namespace

bool OurBridgeRoundTrip(const Part& part, double accuracy, BridgeFigures& out, std::string& why) {
  out = BridgeFigures();
  QmBrepData* built = BuildBody(part, why);
  if (built == nullptr) return false;
  QmCstPtr<QmBrepData> body(built);
  out.before = CountsOf(*body);
  GxBrep* made = nullptr;
  out.toLibrary = CreateGxBrepFromBrepData(body.Get(), 0, &made);
  std::unique_ptr<GxBrep> brep(made);
  if (out.toLibrary != 0 || !brep) {
    PrintFailure(part.name, "the conversion into the library's B-rep", out.toLibrary, 10);
    return true;
  }
  out.validity = brep->Validate() == kGxSuccess ? 0 : brep->Validate();
  out.largestBefore = LargestTolerance(*body);
  // The classification rows ask the B-rep as the conversion made it: one of
  // its own, since the way back's tolerance pass changes the B-rep it reads.
  LibraryPart library;
  if (QmBrepData* again = BuildBody(part, why); again != nullptr) {
    library.body = QmCstPtr<QmBrepData>(again);
    GxBrep* own = nullptr;
    if (CreateGxBrepFromBrepData(library.body.Get(), 0, &own) == 0 && own != nullptr) library.brep.reset(own);
  }
  if (library.brep)
    if (GxOwningTopology* list = library.brep->GetFaceList(); list != nullptr) {
      GxTA<GxFace*> all;
      list->GetChildrenAs(all);
      for (uint32_t i = 0; i < all.GetCount(); ++i) library.faces.push_back(all[i]);
    }
  out.libraryFaces = static_cast<long>(library.faces.size());
  LibraryParts()[part.name] = std::move(library);
  QmCstPtr<QmTopoContext> context;
  out.back = QmTopoContext::CreateFrom(body->GetTopoContext(), context);
  QmCstPtr<QmBrepData> back;
  if (out.back == 0 && context) {
    context->SetOuterLoopFirst(true);
    out.back = CreateBrepDataFromGxBrep(brep.get(), context.Get(), back);
    if (out.back != 0) PrintFailure(part.name, "the conversion back from the library's B-rep", out.back);
  }
  if (out.back == 0 && !back) out.back = 200;
  if (out.back != 0) return true;
  out.after = CountsOf(*back);
  out.largestAfter = LargestTolerance(*back);
  QmCstPtr<QmBrepModel> model(new QmBrepModel());
  model->SetBrepData(back.Get());
  BodyBoxCentre(*back, out.reference);
  QmPhysicalPropertiesRecord r;
  if (QmKernelTools::PhysicalProperties::ComputeBrepModelProperties(*model, r, accuracy) == 0) {
    const Properties p = physbench::PropertiesOfRecord(r);
    out.measured = true;
    out.area = p.area;
    out.volume = p.volume;
  }
  return true;
}

bool PlaceFacePoints(const std::string& name, const Part& part, const std::vector<FacePoint>& points,
                     double distance, std::vector<bool>& placed) {
  placed.assign(points.size(), false);
  auto found = LibraryParts().find(name);
  if (found == LibraryParts().end() || found->second.faces.size() != part.faces.size()) return false;
  LibraryPart& library = found->second;
  library.points.clear();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const FacePoint& p = points[i];
    if (p.face < 0 || p.face >= static_cast<int>(library.faces.size())) continue;
    GxFace* face = library.faces[p.face];
    const GxSurface* surface = face->GetSurface();
    if (surface == nullptr) continue;
    double u = 0.0, v = 0.0;
    KernelParameters(part.faces[p.face].surface, p.u, p.v, u, v);
    // Angles are in degrees: the face's box may lie a turn away (the
    // bridge moves a face off its surface's domain by turns); of the
    // positions that land on the point, the one in the face's box, the
    // fewest turns away (a face winding twice round holds two).
    const Surface::Kind kind = part.faces[p.face].surface.kind;
    const int turnsU = kind != Surface::Kind::Plane && kind != Surface::Kind::Spline ? 2 : 0;
    const int turnsV = kind == Surface::Kind::Torus ? 2 : 0;
    const GxExtent2d& box = face->GetParameterBox();
    bool on = false;
    PlacedPoint best{face, 0.0, 0.0};
    double outside = 1e300;
    const int order[] = {0, -1, 1, -2, 2};
    for (const int du : order)
      for (const int dv : order) {
        if (std::abs(du) > turnsU || std::abs(dv) > turnsV) continue;
        GxVector3d at;
        const double su = u + 360.0 * du, sv = v + 360.0 * dv;
        if (surface->EvaluatePoint(su, sv, &at) != kGxSuccess) continue;
        const double d = std::hypot(at.x - p.position[0], at.y - p.position[1], at.z - p.position[2]);
        if (d > distance) continue;
        const double off = std::max({box.UMin() - su, su - box.UMax(), box.VMin() - sv, sv - box.VMax(), 0.0});
        if (!on || off < outside) best = {face, su, sv}, outside = off;
        on = true;
      }
    if (on) library.points.push_back(best);
    placed[i] = on;
  }
  return true;
}

bool OurFaceStates(const std::string& name, std::vector<FaceState>& states, std::vector<double>& tolerances) {
  states.clear();
  tolerances.clear();
  auto found = LibraryParts().find(name);
  if (found == LibraryParts().end()) return false;
  std::map<const GxFace*, double> faceTolerances;
  for (const PlacedPoint& p : found->second.points) {
    states.push_back(Classify(p));
    auto [at, added] = faceTolerances.emplace(p.face, p.face->GetTolerance());
    if (added) {
      GxTA<GxEdge*> edges;
      p.face->GetEdges(edges);
      for (uint32_t i = 0; i < edges.GetCount(); ++i)
        if (edges[i] != nullptr) at->second = std::max(at->second, edges[i]->GetTolerance());
    }
    tolerances.push_back(at->second);
  }
  return true;
}

void OurClassifyRow(benchmark::State& state, std::string name) {
  auto found = LibraryParts().find(name);
  if (found == LibraryParts().end() || found->second.points.empty()) {
    state.SkipWithError("no point was placed on the part's library faces");
    return;
  }
  const std::vector<PlacedPoint>& points = found->second.points;
  for (auto _ : state)
    for (const PlacedPoint& p : points) benchmark::DoNotOptimize(Classify(p));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}

}  // namespace realparts
