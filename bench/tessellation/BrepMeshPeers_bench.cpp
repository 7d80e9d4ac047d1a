// Meshes of the same solids by our B-rep tessellation and by the peer
// (Open CASCADE's incremental mesh, where built in) at the same linear
// deflection and angle: a sphere, a torus, a cylinder with a through hole
// (with and without seam edges on our side), a trimmed B-spline patch and
// the NURBS sphere of the PRC corpus. Our rows run each method of
// QmBrepModel's tessellation (the standard one, the iterative one by its
// request flag, the quadtree one) and report what it returns (counter
// "status"; a method not available gives no triangles).
// Counters: triangles per second, triangles, the largest measured
// deviation (distance from triangle centres and edge midpoints to the
// surface of their face). After the run, the ratios against the peer are
// printed, with the constrained Delaunay ratios against CGAL
// (DelaunayMesh_bench.cpp, cgal/CgalConstrainedDelaunay.cc).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../RunFigures.h"
#include "MeshPeer.h"
#include "OurMeshFigures.h"
#include "QmSampleBodies.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadParameters.h"
#include "representation/QmBrepModel.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmTessDeviation.h"
#include "tessellation/tessellation_helper/QmItemTreeTessellation.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

using meshpeer::Solid;
using Vec3 = QmgVector3d;

// In degrees for our tessellation; PeerRow converts it to radians, about 0.349, for the peer.
constexpr double kAngleDegrees = 20.0;
constexpr double kPi = 3.14159265358979323846;
// Relative values: main multiplies them by each solid's scale, so a solid of scale 10 is meshed at
// 0.1 and 0.01.
constexpr double kDeflections[] = {0.01, 0.001};
constexpr const char* kCorpusFile = "sphere_nurbs.prc";

// ---- the solids on our side ------------------------------------------------

using Curve = QmCstPtr<QmgCurve>;

// Faces, loops and co-edges of one shell; edges keep the rings of their
// co-edges as they are used.
class Shell {
 public:
  // The pointer returned is also held in m_vertices, so it stays valid at least as long as this
  // Shell does. The same goes for edges and co-edges.
  QmVertex* Vertex(const Vec3& p) { return Keep<QmVertex>(m_vertices, new QmUniqueVertex(p, 0.0)); }
  QmEdge* Edge(QmVertex* a, QmVertex* b, const Curve& curve) {
    return Keep(m_edges, new QmEdge(a, b, curve.Get(), QmgInterval(), 0.0));
  }
  // The first co-edge on an edge is remembered, and each later one is passed to the first one's
  // SetNeighbour. An edge used once, like the rim of the trimmed patch, therefore gets no
  // neighbour here.
  QmCoEdge* Use(QmEdge* edge, uint8_t orientation, const Curve& uv) {
    QmCoEdge* c = Keep(m_coEdges, new QmCoEdge(orientation, nullptr, uv.Get(), 1, edge));
    auto first = m_firstUse.find(edge);
    if (first == m_firstUse.end())
      m_firstUse.emplace(edge, c);
    else
      first->second->SetNeighbour(c);
    return c;
  }
  // Each inner vector becomes one loop, with its co-edges in the order given. The domain is
  // applied only when it is not empty.
  void Face(QmgSurface* surface, uint8_t sense, const QmgDomain& domain,
            const std::vector<std::vector<QmCoEdge*>>& loops) {
    QmCstPtr<QmFace> face(new QmFace(surface, sense, 0, QmgDomain(), 0.0));
    for (const auto& coEdges : loops) {
      QmCstPtr<QmLoop> loop(new QmLoop(1));
      for (QmCoEdge* c : coEdges) loop->AddCoEdge(c);
      face->AddLoop(loop);
    }
    if (!domain.IsEmpty()) face->SetUVDomain(domain);
    m_shell->AddFace(face, sense);  // a face used against its surface faces that way in the shell too
  }
  // Hands the body out with a reference count of zero, so the first counted pointer that takes it
  // becomes its owner. Returns null when the body cannot be created.
  QmBrepData* Finish() {
    QmBrepData* body = nullptr;
    if (QmBrepData::Create(nullptr, 0, body) != 0) return nullptr;
    QmCstPtr<QmBrepData> held(body);
    // Has to come after the last AddFace, since the flag describes the finished shell; Closed()
    // later asks for it through IsClosed.
    m_shell->UpdateClosedFlag();
    QmCstPtr<QmConnex> connex(new QmConnex());
    connex->AddShell(m_shell);
    body->AddConnex(connex);
    body->SetTolerance(1e-6);
    // The extra reference keeps the body alive when held lets go of it. Only after that is the
    // count put back to zero; without the extra reference, Reset could delete the body that is
    // about to be returned.
    body->AddReference();
    held.Reset();
    body->m_uiCount = 0;
    return body;
  }

 private:
  template <typename T>
  static T* Keep(std::vector<QmCstPtr<T>>& store, T* item) {
    // The store takes its counted reference before the raw pointer is given out, so an item that
    // no face ends up using is still released with the Shell.
    store.emplace_back(item);
    return item;
  }
  QmCstPtr<QmShell> m_shell{new QmShell(0)};
  std::vector<QmCstPtr<QmVertex>> m_vertices;
  std::vector<QmCstPtr<QmEdge>> m_edges;
  std::vector<QmCstPtr<QmCoEdge>> m_coEdges;
  // Keys are plain addresses. This works because m_edges keeps every edge alive, so no address can
  // be reused for another edge while the map exists.
  std::map<const QmEdge*, QmCoEdge*> m_firstUse;
};

// The tube of the peer's sizes; with seam edges each wall has one loop,
// without, two loops of one circle each.
QmBrepData* CreateTube() {
  // The radii and the height come from the peer's header, so both sides mesh a tube of the same
  // size; the last argument switches the seam edges on.
  return CreateSampleTube(meshpeer::kTubeOuterRadius, meshpeer::kTubeInnerRadius, meshpeer::kTubeHeight, true);
}
QmBrepData* CreateTubeWithoutSeamEdges() {
  return CreateSampleTube(meshpeer::kTubeOuterRadius, meshpeer::kTubeInnerRadius, meshpeer::kTubeHeight, false);
}

// The bicubic patch trimmed by the circle of MeshPeer.h in its parameters;
// the edge's curve is the circle's image on the surface.
QmBrepData* CreateTrimmedPatch() {
  using namespace meshpeer;
  std::vector<QmgVector3d> poles;
  // The second index runs fastest, so pole (i, j) lands at position i * kPatchPoles + j. One knot
  // vector then serves both directions.
  for (uint32_t i = 0; i < kPatchPoles; ++i)
    for (uint32_t j = 0; j < kPatchPoles; ++j) {
      double p[3];
      PatchPole(i, j, p);
      poles.emplace_back(p[0], p[1], p[2]);
    }
  const std::vector<double> knots = PatchKnots();
  QmgCountedPtr<QmgBSplineSurface> surface;
  if (QmgBSplineSurface::CreateWithFullKnots(kPatchDegree, kPatchDegree, kPatchPoles, kPatchPoles, knots.data(),
                                            knots.data(), poles.data(), nullptr, &surface) != 0)
    return nullptr;
  // The circle is built in the parameter plane: x stands for u, y for v, and z stays 0.
  const QmgAxis2Placement centre = SampleFrame(Vec3(kTrimCentreU, kTrimCentreV, 0), Vec3(1, 0, 0), Vec3(0, 1, 0));
  QmgCountedPtr<QmgCurve> trim;
  QmKGeomCreateCircleCurve(centre, kTrimRadius, &trim, 0.0, 360.0, 2);
  QmgCountedPtr<QmgCurve> image;
  // The result of creating the circle is judged by the pointer alone, and it must be tested before
  // the circle is dereferenced to make its image on the surface.
  if (!trim || QmgCurveOnSurface::Create(surface.Get(), trim.Get(), &image) != 0) return nullptr;
  Vec3 start;
  // The point at angle 0 of the circle, mapped onto the surface. The edge is closed, so this one
  // vertex is both its start and its end.
  surface->Evaluate(QmgVector2d(kTrimCentreU + kTrimRadius, kTrimCentreV), &start);
  Shell s;
  QmVertex* v = s.Vertex(start);
  QmEdge* edge = s.Edge(v, v, Curve(image.Get()));
  // The patch has one loop of one co-edge. The co-edge carries the circle in parameters, while the
  // edge carries its image in space.
  s.Face(surface.Get(), 1, QmgDomain(), {{s.Use(edge, 1, Curve(trim.Get()))}});
  return s.Finish();
}

// ---- the corpus solid --------------------------------------------------------

void CollectModels(QmRepresentationItem& item, std::vector<QmCstPtr<QmBrepModel>>& out, int depth) {
  // Bounds the recursion, so that a set which contains itself still comes to an end. Anything
  // nested deeper than 64 levels is left out without a message.
  if (depth > 64) return;
  // The casts below rely on these type tests. Items that are neither sets nor B-rep models are
  // passed over.
  if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmSet>())) {
    auto& items = static_cast<QmSet&>(item).m_aItems;
    for (uint32_t i = 0; i < items.GetCount(); ++i)
      if (QmRepresentationItem* child = items.m_pData[i].Get()) CollectModels(*child, out, depth + 1);
  } else if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>())) {
    out.emplace_back(static_cast<QmBrepModel*>(&item));
  }
}

// Read once in main and shared by all corpus rows. Empty models make our corpus rows skip with the
// failure text; empty faces, with models present, cost only the peer's row.
struct Corpus {
  QmModelFile file;
  std::vector<QmCstPtr<QmBrepModel>> models;
  std::vector<meshpeer::NurbsFace> faces;  // for the peer, when every face is a whole NURBS surface
  std::string failure;
};

// Read as the file holds it: the read makes no product tessellation, so the
// meshes measured below are the first ones made from the file's bodies.
void ReadCorpus(Corpus& corpus) {
  QmReadParameters parameters;
  // Clears the low byte of the mode and keeps the high one: 0x0103, for example, becomes 0x0100.
  parameters.m_oTessellation.m_usMode = static_cast<uint16_t>(parameters.m_oTessellation.m_usMode & 0xFF00u);
  QmInfoLoadFile info;
  info.m_pReadParameters = &parameters;
  const std::string path = std::string(QM_TEST_DATA_DIR) + "/prc/" + kCorpusFile;
  Utf8ToQmString(path.c_str(), info.m_oFileName);
  // A failed read is recorded, not fatal: the models stay empty and the solids built in code are
  // still measured.
  if (const int32_t status = PrcLoad(info, corpus.file); status != 0) {
    corpus.failure = "read status " + std::to_string(status);
    return;
  }
  QmCountedPtrArray<QmPartDefinition> parts;
  corpus.file.GetPartDefinitions(parts);
  for (uint32_t p = 0; p < parts.GetCount(); ++p)
    if (QmPartDefinition* part = parts.m_pData[p].Get())
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
        if (QmRepresentationItem* item = part->m_aRepresentationItems.m_pData[i].Get())
          CollectModels(*item, corpus.models, 0);
  // The peer gets the same faces when each is a whole B-spline surface
  // without trimming loops (a faithful conversion); otherwise none.
  for (const QmCstPtr<QmBrepModel>& model : corpus.models) {
    QmTArray<QmFace*> faces;
    if (model->GetBrepData() == nullptr) continue;
    model->GetBrepData()->GetFaces(faces, nullptr);
    for (uint32_t f = 0; f < faces.GetCount(); ++f) {
      const QmgSurface* surface = faces[f]->GetSurface();
      // The type test also guards the cast to QmgBSplineSurface below. A face with any loop counts
      // as trimmed.
      if (surface == nullptr || surface->GetType() != static_cast<uint32_t>(kQmgTypeBSplineSurface) ||
          faces[f]->GetNumberOfLoops() != 0) {
        corpus.failure = "a face is not a whole B-spline surface: no faithful conversion";
        // One unsuitable face discards those already converted, so the peer does not mesh just a
        // part of the solid. The models stay, and our own rows still run.
        corpus.faces.clear();
        return;
      }
      QmgArray<QmgVector3d> points;
      QmgArray<double> weights, uKnots, vKnots;
      QmgArray<uint32_t> uMult, vMult;
      meshpeer::NurbsFace n;
      // The knots come as distinct values with multiplicities, a form from which the pole counts
      // have to be worked out below.
      static_cast<const QmgBSplineSurface*>(surface)->GetDefinition(&points, &weights, &uKnots, &vKnots, &uMult,
                                                                     &vMult, &n.uDegree, &n.vDegree);
      for (uint32_t k = 0; k < points.Count(); ++k) n.poles.insert(n.poles.end(), {points[k].m_dX, points[k].m_dY, points[k].m_dZ});
      n.weights.assign(weights.Data(), weights.Data() + weights.Count());
      n.uKnots.assign(uKnots.Data(), uKnots.Data() + uKnots.Count());
      n.vKnots.assign(vKnots.Data(), vKnots.Data() + vKnots.Count());
      n.uMultiplicities.assign(uMult.Data(), uMult.Data() + uMult.Count());
      n.vMultiplicities.assign(vMult.Data(), vMult.Data() + vMult.Count());
      uint32_t uSum = 0, vSum = 0;
      for (uint32_t m : n.uMultiplicities) uSum += m;
      for (uint32_t m : n.vMultiplicities) vSum += m;
      // A B-spline has as many poles as the sum of its knot multiplicities, less the degree, less
      // one. Degree 2 with multiplicities 3, 2, 2, 2, 3 gives 12 - 2 - 1 = 9.
      n.uCount = uSum - n.uDegree - 1;
      n.vCount = vSum - n.vDegree - 1;
      corpus.faces.push_back(std::move(n));
    }
  }
}

// ---- our meshes -----------------------------------------------------------------

using meshfigures::LargestDeviation;
using meshfigures::OurMesh;

OurMesh Tessellate(const std::vector<QmCstPtr<QmBrepModel>>& models, uint32_t method, double deflection) {
  return meshfigures::Tessellate(models, method, deflection, kAngleDegrees);
}

// ---- the benchmarks ------------------------------------------------------------

struct SolidCase {
  std::string name;
  Solid solid;
  QmBrepData* (*make)();  // null: the corpus models
  double scale;           // of the deflections: the solid's size against the others'
};

// The position in this list is the method number given to Tessellate. The names end the row names
// and begin the "@dev" counters, and PrintMeshRatios joins the two by them, so both uses must go
// through this list.
const char* const kMethodNames[] = {"standard", "iterative", "quadtree"};

// Gives one model, or an empty vector when the body or the model cannot be made; callers test for
// empty.
std::vector<QmCstPtr<QmBrepModel>> ModelsOf(QmBrepData* (*make)()) {
  std::vector<QmCstPtr<QmBrepModel>> models;
  QmBrepModel* model = nullptr;
  if (QmBrepData* body = make(); body != nullptr && QmBrepModel::Create(body, 0, model) == 0) models.emplace_back(model);
  return models;
}

// Whether every shell of the models' bodies is closed.
bool Closed(const std::vector<QmCstPtr<QmBrepModel>>& models) {
  for (const QmCstPtr<QmBrepModel>& model : models) {
    QmBrepData* body = model->GetBrepData();
    if (body == nullptr) return false;
    for (uint32_t c = 0; c < body->GetConnexArray().m_uiCount; ++c) {
      QmConnex* connex = body->GetConnexArray().m_pData[c].Get();
      for (uint32_t s = 0; connex != nullptr && s < connex->GetNumberOfShells(); ++s)
        if (connex->GetShell(s) == nullptr || !connex->GetShell(s)->IsClosed()) return false;
    }
  }
  return true;
}

void OurRow(benchmark::State& state, const SolidCase& c, const Corpus& corpus, uint32_t method, double deflection) {
  OurMesh mesh;
  // For the corpus this copies counted pointers, not models: the rows all work on the same model
  // objects. For a built solid it is only a trial, as the loop makes its own.
  std::vector<QmCstPtr<QmBrepModel>> models = c.make ? ModelsOf(c.make) : corpus.models;
  if (models.empty()) {
    state.SkipWithError(("the solid could not be built: " + corpus.failure).c_str());
    return;
  }
  uint64_t total = 0;
  for (auto _ : state) {
    // Building the new body and releasing the previous one both happen while the clock is stopped.
    state.PauseTiming();
    // A fresh body for each mesh (the corpus models drop their mesh), so
    // that nothing of the previous mesh is reused.
    if (c.make)
      models = ModelsOf(c.make);
    else
      for (const QmCstPtr<QmBrepModel>& m : models) m->RemoveTessellation(true);
    state.ResumeTiming();
    mesh = Tessellate(models, method, deflection);
    total += mesh.triangles;
  }
  // A nonzero status does not skip the row; it is passed on as a counter, and PrintMeshRatios
  // prints it in place of a comparison.
  state.counters["status"] = mesh.status;
  state.counters["deflection"] = deflection;
  state.counters["triangles"] = static_cast<double>(mesh.triangles);
  // Measured once, after the loop, on the models as the last iteration left them.
  state.counters["deviation"] = LargestDeviation(models);
  // Edges whose wires differ between their faces (a crack along each); a
  // mesh of a closed body must have none, and one that cannot be measured
  // fails too.
  const long cracked = meshfigures::DifferingEdges(models);
  state.counters["cracked edges"] = static_cast<double>(cracked);
  // A negative count means that the measurement failed. For a body with an open shell, cracks are
  // reported in the counter but do not fail the row.
  if (cracked < 0 || (cracked > 0 && Closed(models))) {
    state.SkipWithError(cracked < 0 ? "the mesh's cracked edges could not be measured"
                                    : ("a closed body meshed with " + std::to_string(cracked) + " cracked edges").c_str());
    return;
  }
  // A rate counter is divided by the measured time: 100 meshes of 2000 triangles in 0.5 s show as
  // 400 000 per second.
  state.counters["tri/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

// The timed part meshes the peer's solid at the requested deflection. The untimed part then looks
// for the triangle count each of our methods needs to come as near, and stores it in this same row
// for the report.
void PeerRow(benchmark::State& state, const SolidCase& c, const Corpus& corpus, double deflection) {
  std::string failure;
  std::unique_ptr<meshpeer::PeerMesher> mesher =
      meshpeer::MakePeerMesher(c.solid, &corpus.faces, deflection, kAngleDegrees * kPi / 180.0, failure);
  if (!mesher) {
    state.SkipWithError(failure.c_str());
    return;
  }
  bool done = true;
  for (auto _ : state) {
    state.PauseTiming();
    // The peer's solid is made once for the row, so its old mesh has to go before each pass;
    // otherwise the mesher could find its work already done.
    mesher->Drop();
    state.ResumeTiming();
    // Mesh() stands before done so that it runs in every iteration, even after a failure; the
    // other way round, the remaining iterations would time nothing. Here nonzero means success,
    // unlike our status.
    done = mesher->Mesh() != 0 && done;
  }
  if (!done) {
    state.SkipWithError("the peer's mesher failed");
    return;
  }
  const meshpeer::PeerMesh figures = mesher->Measure();
  state.counters["triangles"] = static_cast<double>(figures.triangles);
  state.counters["deviation"] = figures.largestDeviation;
  // Each of our methods asked for the peer's measured deviation, untimed:
  // the triangles it needs to be as near (the request lowered in
  // proportion, up to three times, while the measure is above the peer's).
  for (uint32_t method = 0; method < 3 && figures.largestDeviation > 0.0; ++method) {
    std::vector<QmCstPtr<QmBrepModel>> models = c.make ? ModelsOf(c.make) : corpus.models;
    double chord = figures.largestDeviation;
    for (int attempt = 0; attempt < 4 && !models.empty(); ++attempt) {
      // Corpus models may still carry the mesh of an earlier row or attempt, so it is dropped each
      // time. A built solid is new on the first attempt and is rebuilt only for later ones.
      if (!c.make)
        for (const QmCstPtr<QmBrepModel>& m : models) m->RemoveTessellation(true);
      else if (attempt > 0)
        models = ModelsOf(c.make);
      const OurMesh mesh = Tessellate(models, method, chord);
      const double deviation = LargestDeviation(models);
      if (mesh.status != 0 || mesh.triangles == 0 || deviation < 0.0) {
        // The status is stored as -1 when the call reported success but gave no triangles or no
        // measurable deviation, so the report still sees a nonzero value.
        state.counters[std::string(kMethodNames[method]) + "@dev status"] = mesh.status != 0 ? mesh.status : -1.0;
        break;
      }
      // Allows 0.1 percent for rounding. When no attempt gets this near, neither counter is
      // written and the report says "not reached".
      if (deviation <= figures.largestDeviation * 1.001) {
        state.counters[std::string(kMethodNames[method]) + "@dev"] = static_cast<double>(mesh.triangles);
        break;
      }
      // With a peer deviation of 0.008 and ours at 0.010, a request of 0.008 is lowered to 0.0064.
      chord *= figures.largestDeviation / deviation;
    }
    // The corpus models are shared with other rows, so the last attempt's mesh must not stay on
    // them.
    if (!c.make)
      for (const QmCstPtr<QmBrepModel>& m : models) m->RemoveTessellation(true);
  }
  // Only the last mesh is counted, and the total assumes that each iteration gave the same number
  // of triangles.
  state.counters["tri/s"] = benchmark::Counter(static_cast<double>(figures.triangles * state.iterations()),
                                               benchmark::Counter::kIsRate);
}

// Gives, for example, "Mesh/torus/deflection:0.001/quadtree". PrintMeshRatios splits the name at
// the last slash, so who must not contain one, and finds the peer by putting "peer" in its place.
std::string RowName(const std::string& solid, double deflection, const std::string& who) {
  char d[32];
  std::snprintf(d, sizeof d, "%g", deflection);
  return "Mesh/" + solid + "/deflection:" + d + "/" + who;
}

// ---- the report of ratios ----------------------------------------------------

using Figures = RunFigures;

// The print methods read the figures gathered in m_runs while the benchmarks run, so they are of
// use only after RunSpecifiedBenchmarks has returned.
class RatioReporter : public RunFiguresReporter {
 public:
  void PrintDelaunayRatios() const {
    std::printf("\nConstrained Delaunay, ours / CGAL (points per second; above 1: we are faster), with the triangles\n"
                "and added points of both sides. Ours conforms to the constraints by split points: its like is\n"
                "CGAL's conforming triangulation (make_conforming_Delaunay_2 after the constraints); CGAL's flipping\n"
                "one answers with fewer triangles and is shown for reference, not like for like.\n");
    bool any = false;
    for (const auto& [name, theirs] : m_runs) {
      if (name.rfind("BM_Cgal_", 0) != 0 || theirs.skipped) continue;
      // Drops the 8 characters of "BM_Cgal_" and puts "BM_" back, which gives the name our row
      // would have.
      std::string ourName = "BM_" + name.substr(8);
      const size_t conforming = ourName.find("ConformingDelaunay");
      // Has to be decided before the replacement below, after which a conforming row carries the
      // same name as a flipping one. Our one ConstrainedDelaunay row is thus compared with both
      // kinds of theirs.
      const bool flipping = ourName.rfind("BM_ConstrainedDelaunay", 0) == 0;
      if (conforming != std::string::npos) ourName.replace(conforming, 18, "ConstrainedDelaunay");
      auto ours = m_runs.find(ourName);
      if (ours == m_runs.end() || ours->second.skipped) continue;
      const double t = Counter(theirs, "items_per_second"), o = Counter(ours->second, "items_per_second");
      // Without a positive rate of theirs there is nothing to divide by. The flag any is set only
      // after this, so it tells whether a ratio was really printed.
      if (t <= 0) continue;
      any = true;
      const std::string label = conforming != std::string::npos ? ourName + " vs conforming"
                                : flipping                      ? ourName + " vs flipping"
                                                                : ourName;
      std::printf("  %-44s %6.2f", label.c_str(), o / t);
      if (Counter(theirs, "triangles") > 0)
        std::printf("   (triangles ours %.0f, CGAL %.0f; added points ours %.0f, CGAL %.0f)%s",
                    Counter(ours->second, "triangles"), Counter(theirs, "triangles"),
                    Counter(ours->second, "splitPoints"), Counter(theirs, "splitPoints"),
                    flipping ? "  not like for like" : "");
      std::printf("\n");
    }
#ifdef QM_BENCH_WITH_CGAL
    if (!any) std::printf("  not measured in this run (its rows were not selected)\n");
#else
    if (!any) std::printf("  not measured: CGAL is not built in (scripts/install-deps.sh --bench installs libcgal-dev)\n");
#endif
  }

  // How far apart the two sides' measured deviations may be for a row to
  // compare like with like.
  static constexpr double kAlikeDeviations = 1.5;

  void PrintMeshRatios() const {
    const std::string peer = meshpeer::PeerName();
    std::printf("\nB-rep meshes, ours / %s at the same deflection and angle (%.0f degrees)\n",
                peer.empty() ? "the peer" : peer.c_str(), kAngleDegrees);
    if (peer.empty())
      std::printf("  no peer: Open CASCADE is not built in (%s); our figures only\n", meshpeer::PeerAbsence());
    std::printf("  speed: their time / ours; triangles and deviation: ours / theirs; triangles at equal deviation:\n"
                "  (our triangles x our deviation) / (theirs x theirs), the count scaling as 1 / deviation\n"
                "  (a surface curved both ways; on one curved one way, such as a cylinder, the count scales as\n"
                "  1 / sqrt(deviation), so the next line's count, our method asked for the peer's measured\n"
                "  deviation and kept within it, is the one to compare there).\n"
                "  Target: speed >= 1 and triangles at equal deviation <= 1. Both deviations are the largest\n"
                "  distance of a triangle centre or edge midpoint to its face's surface (ours by the kernel's\n"
                "  measure, the peer's by GeomAPI_ProjectPointOnSurf); a row compares like for like only when\n"
                "  they are within 1.5 times of each other.\n");
    for (const auto& [name, ours] : m_runs) {
      if (name.rfind("Mesh/", 0) != 0) continue;
      // "Mesh/tube/deflection:0.01/standard" splits into who = "standard" and base =
      // "Mesh/tube/deflection:0.01". The peer's rows are passed over here and looked up by base
      // further down.
      const std::string who = name.substr(name.rfind('/') + 1);
      if (who == "peer") continue;
      const std::string base = name.substr(0, name.rfind('/'));
      std::printf("  %-44s ", name.c_str());
      if (ours.skipped) {
        std::printf("skipped: %s\n", ours.message.c_str());
        continue;
      }
      const double status = Counter(ours, "status");
      if (status != 0 || Counter(ours, "triangles") == 0) {
        std::printf("status %.0f, %.0f triangles: no mesh to compare\n", status, Counter(ours, "triangles"));
        continue;
      }
      // A peer row can be absent, because it was not registered or not selected, or it can be
      // skipped; our figures are then printed alone.
      auto theirs = m_runs.find(base + "/peer");
      if (theirs == m_runs.end() || theirs->second.skipped) {
        std::printf("%.0f triangles, deviation %.3g; no peer row%s%s\n", Counter(ours, "triangles"),
                    Counter(ours, "deviation"), theirs == m_runs.end() ? "" : ": ",
                    theirs == m_runs.end() ? "" : theirs->second.message.c_str());
        continue;
      }
      const Figures& t = theirs->second;
      // Times are divided theirs by ours, so a larger value is better for us; the triangle and
      // deviation ratios are ours by theirs, where smaller is better.
      const double speed = ours.seconds > 0 ? t.seconds / ours.seconds : 0;
      const double triangles = Counter(ours, "triangles") / std::max(1.0, Counter(t, "triangles"));
      const double deviation = Counter(t, "deviation") > 0 ? Counter(ours, "deviation") / Counter(t, "deviation") : 0;
      // With 1200 triangles against 1000 and half the peer's deviation, this is 1.2 * 0.5 = 0.6:
      // fewer triangles than the peer for the same nearness.
      const double equal = triangles * deviation;
      const bool within = Counter(ours, "deviation") <= Counter(ours, "deflection") * 1.001;
      // Like for like only when both meshes are about as near their
      // surfaces: measured deviations within 1.5 times of each other.
      const bool alike = deviation > 0 && deviation <= kAlikeDeviations && 1.0 / deviation <= kAlikeDeviations;
      // The target asks for speed, triangle count and our own deflection together. Whether the
      // meshes are alike does not enter it and is printed on the next line.
      std::printf("speed %6.2f  triangles %6.2f  deviation %6.2f  at equal deviation %6.2f  %s%s\n", speed, triangles,
                  deviation, equal, speed >= 1 && equal <= 1 && within ? "target met" : "below target",
                  within ? "" : " (our deviation exceeds the deflection)");
      std::printf("  %-44s   measured deviation ours %.3g, peer's %.3g: %s\n", "", Counter(ours, "deviation"),
                  Counter(t, "deviation"),
                  alike ? "like for like" : "NOT like for like (deviations more than 1.5 times apart)");
      // Looks in the peer's row, where PeerRow stored the result under this method's name. A
      // missing count and a missing status both end in "not reached".
      const double measured = Counter(t, (who + "@dev").c_str());
      std::printf("  %-44s %s", "", "  meshed to the peer's deviation: ");
      if (measured > 0)
        std::printf("%.0f triangles against %.0f, %.2f\n", measured, Counter(t, "triangles"),
                    measured / std::max(1.0, Counter(t, "triangles")));
      else if (const double status = Counter(t, (who + "@dev status").c_str()); status != 0)
        std::printf("not reached (status %.0f)\n", status);
      else
        std::printf("not reached\n");
    }
  }

};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize takes its own flags out of argv, so whatever is left over is an unknown argument
  // and ends the program with 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Comes before ReadCorpus because the kernel has to be running when the corpus file is loaded.
  QmKernelStarter kernel;
  // Static storage lets the row lambdas below use the corpus without capturing it.
  static Corpus corpus;
  ReadCorpus(corpus);
#ifndef QM_BENCH_WITH_CGAL
  SayWithoutCgal("bench_tessellation");
#endif
  if (meshpeer::PeerName()[0] == '\0')
    std::fprintf(stderr, "bench_tessellation: no comparison with Open CASCADE in this build: %s (its development "
                         "packages: libocct-modeling-data-dev and libocct-modeling-algorithms-dev, installed by "
                         "scripts/install-deps.sh --bench; configure again after installing)\n",
                 meshpeer::PeerAbsence());
  // Both tube cases name the same solid for the peer, so it is meshed under each name and every
  // row of ours finds a partner. The null function marks the corpus case.
  static const SolidCase cases[] = {
      {"sphere", Solid::Sphere, &CreateSampleSphere, 1.0},
      {"torus", Solid::Torus, &CreateSampleTorus, 1.0},
      {"tube", Solid::Tube, &CreateTube, 1.0},
      {"tube_without_seam_edges", Solid::Tube, &CreateTubeWithoutSeamEdges, 1.0},
      {"trimmed_patch", Solid::TrimmedPatch, &CreateTrimmedPatch, 1.0},
      {std::string("corpus_") + kCorpusFile, Solid::NurbsFaces, nullptr, 10.0},  // radius 15
  };
  // Gives at most 2 deflections * 6 solids * 4 rows = 48 rows. The lambdas copy the method and the
  // deflection, which change from pass to pass, but refer to the case, which stays in the static
  // array.
  for (double relative : kDeflections)
    for (const SolidCase& c : cases) {
      const double deflection = relative * c.scale;
      for (uint32_t method = 0; method < 3; ++method)
        benchmark::RegisterBenchmark(RowName(c.name, deflection, kMethodNames[method]).c_str(),
                                     [&c, method, deflection](benchmark::State& s) {
                                       OurRow(s, c, corpus, method, deflection);
                                     })
            ->Unit(benchmark::kMillisecond);
      // The peer's row is left out only when a peer is built in but the corpus could not be
      // converted for it; the reason then goes to stderr.
      if (c.make != nullptr || !corpus.faces.empty() || meshpeer::PeerName()[0] == '\0') {
        benchmark::RegisterBenchmark(RowName(c.name, deflection, "peer").c_str(),
                                     [&c, deflection](benchmark::State& s) { PeerRow(s, c, corpus, deflection); })
            ->Unit(benchmark::kMillisecond);
      } else {
        std::fprintf(stderr, "bench_tessellation: %s has no peer row: %s\n", c.name.c_str(), corpus.failure.c_str());
      }
    }
  RatioReporter reporter;
  // Runs every selected row through the reporter, which collects the figures for the two reports
  // that follow. The ratios are only printed: a missed target does not change the exit code.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintDelaunayRatios();
  reporter.PrintMeshRatios();
  benchmark::Shutdown();
  return 0;
}
