// Real parts against Open CASCADE: the sample parts of occt-misc, read by
// Open CASCADE (occt/OcctRealParts.cc) and built here into the kernel's
// B-rep with the same geometry, measured by both on the same work: the
// exact physical properties (ours through the kernel's computation, theirs
// by BRepGProp at the same accuracy; ours also of the body converted to
// NURBS as the quadtree mesher converts it), the meshes, and the sewing of the
// part's faces detached each into a shell of its own (ours against
// BRepBuilderAPI_Sewing, free edges compared first), the round trip
// through the NURBS library's B-rep and the point classification of its
// faces (RealPartBridge.cpp, against BRepClass_FaceClassifier). The parts
// are every one of occt-misc (RealPartData.h's table). Before the run each
// part is checked: its kernel body meshes and the mesh's area and volume
// agree with Open CASCADE's; a part that cannot be built is named with the
// reason. The quadtree method's mesh of each part is checked too (its
// status and largest deviation at the mesh rows' deflection; not timed). Without
// Open CASCADE's development packages nothing is measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <map>
#include <memory>

#include "../../tests/kernel/tools/sew/DetachedFace.h"
#include "../physicalproperties/OurPropertiesRecord.h"
#include "../tessellation/OurMeshFigures.h"
#include "RealPartBody.h"
#include "RealPartBridge.h"
#include "RealPartData.h"
#include "core/QmCstPtr.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTypeList.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCopyAndConvertOptions.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "tools/physicalproperties/QmBrepPhysicalProperties.h"
#include "tools/sew/Sew.h"
#include "topology/QmBrepData.h"
#include "topology/QmBrepDataServices.h"
#include "topology/QmConsistencyReport.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmConvertToNurbs.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace realparts {

// What failed, for the report: the status and the last places traced.
void PrintFailure(const std::string& name, const char* what, uint32_t status, std::size_t places) {
  std::fprintf(stderr, "%s: %s answer %d; last traced:", name.c_str(), what, static_cast<int32_t>(status));
  QmKGeomTraceEntry entries[kQmKGeomTraceCapacity];
  const std::size_t n = QmKGeomGetTrace(entries, kQmKGeomTraceCapacity);
  for (std::size_t i = n > places ? n - places : 0; i < n; ++i) {
    std::string source;
    for (const char16_t* c = entries[i].source; *c != 0; ++c) source += static_cast<char>(*c);
    std::fprintf(stderr, " %s:%d (%d)", source.c_str(), entries[i].line, static_cast<int32_t>(entries[i].status));
  }
  std::fprintf(stderr, "\n");
}

namespace {

bool KernelStarted() {
  static const bool started = StartKernel(0, nullptr) == 0;
  return started;
}

// The converted parts by name: one model for the exact properties (which
// split its faces at their seams in place) and one for the meshes.
std::map<std::string, QmCstPtr<QmBrepModel>>& Models() {
  static std::map<std::string, QmCstPtr<QmBrepModel>> models;
  return models;
}
std::map<std::string, QmCstPtr<QmBrepModel>>& MeshModels() {
  static std::map<std::string, QmCstPtr<QmBrepModel>> models;
  return models;
}

// The parts converted to NURBS: the conversion's status and, when it
// converted, the converted model (its faces split at their seams in place
// by the exact properties).
struct ConvertedModel {
  uint32_t status = 0;
  QmCstPtr<QmBrepModel> model;
};
std::map<std::string, ConvertedModel>& ConvertedModels() {
  static std::map<std::string, ConvertedModel> models;
  return models;
}

// The source model converted as the quadtree mesher converts it: a copy of
// its body, each face tagged with its position, converted with the
// mesher's options.
ConvertedModel ConvertToNurbs(const std::string& name, const QmBrepModel& source) {
  ConvertedModel out;
  QmCstPtr<QmBrepData> copy;
  if (DuplicateBrepData(*source.GetBrepData(), copy) != 0 || !copy) {
    out.status = 200;
    return out;
  }
  QmTArray<QmFace*> faces;
  copy->GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmgCountedPtr<QmgAdditionalData> tag(new QmgAdditionalDataBaseTypes(kQmNurbIndexTagKind));
    static_cast<QmgAdditionalDataBaseTypes&>(*tag).m_aiIntegers.Append(static_cast<int32_t>(i));
    faces[i]->AddAdditionalData(tag.Get());
  }
  QmCstPtr<QmBrepModel> holder(new QmBrepModel());
  holder->SetBrepData(copy.Get());
  const QmgTypeList noKinds;
  const QmCopyAndConvertOptions options = NurbsMeshingConversionOptions(noKinds);
  QmBrepModel* made = nullptr;
  out.status = holder->CopyAndConvert(reinterpret_cast<const uint8_t*>(&options), made, nullptr);
  QmCstPtr<QmBrepModel> held(made);
  if (out.status == 0 && (!held || held->GetBrepData() == nullptr)) out.status = 200;
  if (out.status == 0)
    out.model = held;
  else
    PrintFailure(name, "the conversion to NURBS", out.status);
  return out;
}

// A model of the part's kernel body; null with the reason.
QmCstPtr<QmBrepModel> MakeModel(const Part& part, std::string& why) {
  QmBrepData* body = BuildBody(part, why);
  if (body == nullptr) return QmCstPtr<QmBrepModel>();
  QmBrepModel* made = nullptr;
  if (QmBrepModel::Create(body, 0, made) != 0 || made == nullptr) {
    why = "the model cannot be created";
    return QmCstPtr<QmBrepModel>();
  }
  return QmCstPtr<QmBrepModel>(made);
}

bool Compute(const std::string& name, QmBrepModel& model, double accuracy, Properties& p) {
  QmPhysicalPropertiesRecord r;
  p = Properties();
  if (const uint32_t status = QmKernelTools::PhysicalProperties::ComputeBrepModelProperties(model, r, accuracy);
      status != 0) {
    PrintFailure(name, "the exact properties", status);
    return false;
  }
  p = physbench::PropertiesOfRecord(r);
  return true;
}

// The part's faces detached for the sewing rows, each moved by its gap, by
// name and gap (made once).
struct SewInputs {
  std::vector<QmCstPtr<QmBrepModel>> models;
  QmTArray<QmBrepModel*> array;
};
const SewInputs* DetachedFaces(const std::string& name, SewGap gap, double tolerance, const Point& beyond) {
  static std::map<std::pair<std::string, SewGap>, SewInputs> detached;
  if (auto made = detached.find({name, gap}); made != detached.end()) return &made->second;
  auto found = MeshModels().find(name);
  if (found == MeshModels().end()) return nullptr;
  const QmBrepData& body = *found->second->GetBrepData();
  SewInputs in;
  for (uint32_t i = 0; i < body.CountFaces(); ++i) {
    in.models.emplace_back();
    const std::array<double, 3> move = SewGapOf(gap, i, tolerance, beyond);
    if (sewtest::DetachFace(body, i, QmgVector3d(move[0], move[1], move[2]), in.models.back()) != 0) return nullptr;
    in.array.Append(in.models.back().Get());
  }
  return &detached.emplace(std::make_pair(name, gap), std::move(in)).first->second;
}

// Sews the inputs, releasing what it made; with figures, the free edges,
// the faces and the shells (closed ones apart) of the result.
uint32_t Sew(const SewInputs& in, double tolerance, long* freeEdges, SewFigures* figures) {
  QmCountedPtrArray<QmBrepModel> out;
  const uint32_t status = QmKernelTools::Sewing::Sew(in.array, tolerance, out, false, nullptr);
  std::vector<QmCstPtr<QmBrepModel>> held;
  for (uint32_t i = 0; i < out.GetCount(); ++i) held.emplace_back(out[i]);
  if (freeEdges != nullptr) {
    *freeEdges = 0;
    for (const auto& model : held) *freeEdges += sewtest::FreeCoEdges(*model);
  }
  if (figures != nullptr) {
    figures->facesKept = figures->shells = figures->closedShells = 0;
    for (const auto& model : held) {
      QmBrepData* body = model->GetBrepData();
      if (body == nullptr) continue;
      figures->facesKept += body->CountFaces();
      for (uint32_t c = 0; c < body->GetConnexArray().m_uiCount; ++c) {
        QmConnex* connex = body->GetConnexArray().m_pData[c].Get();
        for (uint32_t s = 0; connex != nullptr && s < connex->GetNumberOfShells(); ++s) {
          ++figures->shells;
          if (connex->GetShell(s)->IsClosed()) ++figures->closedShells;
        }
      }
    }
  }
  return status;
}

}  // namespace

bool ConvertPart(const Part& part, ConvertedFigures& out, std::string& why) {
  if (!KernelStarted()) {
    why = "the kernel does not start";
    return false;
  }
  QmCstPtr<QmBrepModel> model = MakeModel(part, why);
  QmCstPtr<QmBrepModel> meshed = model ? MakeModel(part, why) : QmCstPtr<QmBrepModel>();
  if (!model || !meshed) return false;
  QmBrepData* body = model->GetBrepData();
  double volumeCentre[3], surfaceCentre[3], surfaceInertia[6], volumeInertia[6];
  uint8_t closed = 0;
  uint32_t count = 0;
  const double unscaled[3] = {1.0, 1.0, 1.0};
  const uint32_t status = model->ComputeTessellationPhysicalProperties(
      unscaled, volumeCentre, surfaceCentre, &out.meshArea, &out.meshVolume, &closed, surfaceInertia, volumeInertia,
      0.99, &count, nullptr);
  // A mesh made at a raised chord height still gives its sums (the status
  // says the request was not met): the area and volume checks decide.
  if (status == kQmTessRequestUnmet)
    std::printf("  %-14s its mesh's properties come from a mesh at a raised chord height\n", part.name.c_str());
  if (status != 0 && status != kQmTessRequestUnmet) {
    why = "its mesh's properties answer status " + std::to_string(status);
    QmConsistencyReport report;
    if (auto* check = BrepDataServices().checkConsistency; check != nullptr && check(*body, 0, &report) != 0)
      for (uint32_t i = 1; i < report.GetCount() && i < 4; ++i)
        why += "; consistency code " + std::to_string(report[i].m_uiCode) + " at face " +
               std::to_string(report[i].m_uiFace) + ", loop " + std::to_string(report[i].m_uiLoop) + ", co-edge " +
               std::to_string(report[i].m_uiCoEdge);
    return false;
  }
  Models()[part.name] = model;
  MeshModels()[part.name] = meshed;
  // Converted from a copy, before the exact properties split the model.
  ConvertedModels()[part.name] = ConvertToNurbs(part.name, *model);
  double total = 0.0;
  for (const Face& f : part.faces) total += f.area;
  if (std::fabs(out.meshArea - total) > kMeshAgreement * total) {
    // Where the meshes differ: each face's triangles against its exact area.
    QmTessellationRequest request;
    QmCstPtr<Qm3DTessData> mesh(new Qm3DTessData());
    if (model->TessellateBody(request, mesh.Get()) == 0 && mesh->GetNumberOfFaces() == part.faces.size()) {
      const QmTArray<float>& xyz = mesh->GetCoordinates();
      for (uint32_t f = 0; f < mesh->GetNumberOfFaces(); ++f) {
        QmFaceTessData* record = mesh->GetFaceTessData(f);
        if (record == nullptr) continue;
        QmTessDataIteratorTriangleNormal triangles(*record, *mesh, 0xFFFF, 1);
        uint32_t v[6];
        double area = 0.0;
        while (triangles.NextIndices(v) == 0) {
          QmgVector3d p[3];
          for (int k = 0; k < 3; ++k) p[k] = QmgVector3d(xyz[v[2 * k]], xyz[v[2 * k] + 1], xyz[v[2 * k] + 2]);
          area += 0.5 * std::sqrt((p[1] - p[0]).Cross(p[2] - p[0]).SquaredLength());
        }
        if (std::fabs(area - part.faces[f].area) > kFaceMeshAgreement * std::max(part.faces[f].area, 1e-300))
          out.facesApart.push_back({static_cast<int>(f), area});
      }
    }
  }
  return true;
}

bool OurProperties(const std::string& name, double accuracy, Properties& out) {
  auto found = Models().find(name);
  return found != Models().end() && Compute(name, *found->second, accuracy, out);
}

namespace {
bool BoxCentre(const QmBrepModel* model, Point& reference) {
  return model != nullptr && model->GetBrepData() != nullptr && BodyBoxCentre(*model->GetBrepData(), reference);
}
}  // namespace

bool OurPropertiesReference(const std::string& name, Point& reference) {
  auto found = Models().find(name);
  return found != Models().end() && BoxCentre(found->second.Get(), reference);
}

bool OurConvertedPropertiesReference(const std::string& name, Point& reference) {
  auto found = ConvertedModels().find(name);
  return found != ConvertedModels().end() && BoxCentre(found->second.model.Get(), reference);
}

std::vector<std::pair<int, uint32_t>> FacesNotIntegrated(const Part& part, double accuracy) {
  std::vector<std::pair<int, uint32_t>> failing;
  for (std::size_t f = 0; f < part.faces.size(); ++f) {
    Part one = part;
    one.faces = {part.faces[f]};
    one.connexes = {{Shell{{0}, false}}};
    std::string why;
    QmCstPtr<QmBrepModel> model = MakeModel(one, why);
    QmPhysicalPropertiesRecord r;
    const uint32_t status = !model ? 200u
                                   : QmKernelTools::PhysicalProperties::ComputeBrepModelProperties(*model, r, accuracy);
    if (status != 0) failing.push_back({static_cast<int>(f), status});
  }
  return failing;
}

// Each call measures a copy of the part made outside the timing from the
// mesh rows' model, which the exact properties never prepared: a body met
// again is not prepared again, while the peer keeps nothing between calls.
void OurPropertiesRow(benchmark::State& state, std::string name) {
  auto found = MeshModels().find(name);
  if (found == MeshModels().end() || found->second->GetBrepData() == nullptr) {
    state.SkipWithError("the part was not converted");
    return;
  }
  Properties p;
  for (auto _ : state) {
    state.PauseTiming();
    QmCstPtr<QmBrepData> copy;
    QmCstPtr<QmBrepModel> model(new QmBrepModel);
    const bool copied = CopyBrepData(*found->second->GetBrepData(), copy) == 0 && copy;
    if (copied) model->SetBrepData(copy.Get());
    state.ResumeTiming();
    if (!copied || !Compute(name, *model, kAccuracy, p)) {
      state.SkipWithError("the computation failed");
      break;
    }
    benchmark::DoNotOptimize(p);
    state.PauseTiming();
    model.Reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}

bool OurConvertedProperties(const std::string& name, double accuracy, ConvertedProperties& out) {
  out = ConvertedProperties();
  auto found = ConvertedModels().find(name);
  if (found == ConvertedModels().end()) return false;
  out.conversion = found->second.status;
  if (found->second.status == 0) out.computed = Compute(name, *found->second.model, accuracy, out.properties);
  return true;
}

void OurConvertedPropertiesRow(benchmark::State& state, std::string name) {
  auto found = ConvertedModels().find(name);
  if (found == ConvertedModels().end() || !found->second.model) {
    state.SkipWithError("the part was not converted to NURBS");
    return;
  }
  Properties p;
  for (auto _ : state) {
    if (!Compute(name, *found->second.model, kAccuracy, p)) {
      state.SkipWithError("the computation failed");
      break;
    }
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations());
}

// The faces of the model's mesh that lie beyond the deflection from their
// surfaces (index, largest distance; -1 when it could not be measured).
std::vector<std::pair<int, double>> FacesBeyond(const QmBrepModel& model, double deflection) {
  std::vector<std::pair<int, double>> beyond;
  const auto* t = static_cast<const Qm3DTessData*>(model.GetTessellation());
  const QmBrepData* body = model.GetBrepData();
  QmTArray<QmFace*> faces;
  if (t == nullptr || body == nullptr || body->GetFaces(faces, nullptr) != 0 ||
      faces.GetCount() != t->GetNumberOfFaces())
    return beyond;
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    QmTessDeviation deviation;
    if (faces[f]->GetSurface() == nullptr) continue;
    const uint32_t s = QmMeasureTessDeviation(*t, f, *faces[f]->GetSurface(), model.GetScale(), deviation);
    if (s != 0 || deviation.m_dLargest > deflection)
      beyond.push_back({static_cast<int>(f), s != 0 ? -1.0 : deviation.m_dLargest});
  }
  return beyond;
}

const QmBrepModel* MeshModelOf(const std::string& name) {
  auto found = MeshModels().find(name);
  return found != MeshModels().end() ? found->second.Get() : nullptr;
}

bool OurMesh(const std::string& name, double deflection, MeshFigures& out) {
  auto found = MeshModels().find(name);
  if (found == MeshModels().end()) return false;
  const std::vector<QmCstPtr<QmBrepModel>> models = {found->second};
  found->second->RemoveTessellation(true);
  const meshfigures::OurMesh mesh = meshfigures::Tessellate(models, 0, deflection, kMeshAngleDegrees);
  out.status = mesh.status;
  out.triangles = mesh.triangles;
  out.deviation = meshfigures::LargestDeviation(models);
  out.facesBeyond = FacesBeyond(*found->second, deflection);
  out.differingEdges = meshfigures::DifferingEdges(models);
  out.faceCorners.clear();
  // The iterator takes the tessellation as changeable; it only reads it.
  if (auto* t = const_cast<Qm3DTessData*>(static_cast<const Qm3DTessData*>(found->second->GetTessellation()));
      t != nullptr) {
    const QmTArray<float>& xyz = t->GetCoordinates();
    for (uint32_t f = 0; f < t->GetNumberOfFaces(); ++f) {
      std::vector<double>& corners = out.faceCorners.emplace_back();
      const QmFaceTessData* record = t->GetFaceTessData(f);
      if (record == nullptr) continue;
      QmTessDataIteratorTriangleNormal triangles(*record, *t, 0xFFFF, 1);
      uint32_t v[6];
      while (triangles.NextIndices(v) == 0)
        for (int k = 0; k < 3; ++k)
          for (int c = 0; c < 3; ++c) corners.push_back(xyz[v[2 * k] + c]);
    }
  }
  found->second->RemoveTessellation(true);
  meshfigures::Tessellate(models, 0, deflection, QmGraphicParameters::kDefaultAngle);
  out.differingEdgesAtDefaultAngle = meshfigures::DifferingEdges(models);
  found->second->RemoveTessellation(true);
  return true;
}

bool OurQuadTreeMesh(const std::string& name, double deflection, QuadTreeFigures& out) {
  out = QuadTreeFigures();
  auto found = MeshModels().find(name);
  if (found == MeshModels().end()) return false;
  const std::vector<QmCstPtr<QmBrepModel>> models = {found->second};
  found->second->RemoveTessellation(true);
  QmKGeomClearTrace();
  const meshfigures::OurMesh mesh = meshfigures::Tessellate(models, 2, deflection, kMeshAngleDegrees);
  out.status = mesh.status;
  if (mesh.status != 0 && mesh.status != kQmTessRequestUnmet)
    PrintFailure(name, "the quadtree mesh", static_cast<uint32_t>(mesh.status), 8);
  out.triangles = mesh.triangles;
  out.deviation = meshfigures::LargestDeviation(models);
  out.facesBeyond = FacesBeyond(*found->second, deflection);
  found->second->RemoveTessellation(true);
  return true;
}

void OurMeshRow(benchmark::State& state, std::string name, double deflection) {
  auto found = MeshModels().find(name);
  if (found == MeshModels().end()) {
    state.SkipWithError("the part was not converted");
    return;
  }
  const std::vector<QmCstPtr<QmBrepModel>> models = {found->second};
  meshfigures::OurMesh mesh;
  for (auto _ : state) {
    state.PauseTiming();
    found->second->RemoveTessellation(true);
    state.ResumeTiming();
    mesh = meshfigures::Tessellate(models, 0, deflection, kMeshAngleDegrees);
  }
  state.counters["status"] = mesh.status;
  state.counters["triangles"] = static_cast<double>(mesh.triangles);
  found->second->RemoveTessellation(true);
  state.SetItemsProcessed(state.iterations());
}

bool OurSew(const std::string& name, double tolerance, SewGap gap, const Point& beyond, SewFigures& out) {
  out = SewFigures();
  const SewInputs* in = DetachedFaces(name, gap, tolerance, beyond);
  if (in == nullptr) return false;
  out.faces = static_cast<long>(in->models.size());
  // The timed loop sews the same inputs again and again: a second sewing
  // must find them as the first did.
  out.ok = Sew(*in, tolerance, &out.freeEdges, &out) == 0 && Sew(*in, tolerance, &out.repeatedFreeEdges, nullptr) == 0;
  return true;
}

void OurSewRow(benchmark::State& state, std::string name, double tolerance, SewGap gap, Point beyond) {
  const SewInputs* in = DetachedFaces(name, gap, tolerance, beyond);
  if (in == nullptr) {
    state.SkipWithError("the part's faces could not be detached");
    return;
  }
  for (auto _ : state) {
    if (Sew(*in, tolerance, nullptr, nullptr) != 0) {
      state.SkipWithError("sewing failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace realparts

#if !defined(QM_BENCH_WITH_OCCT)
// Without Open CASCADE there is no reader of the parts: one row says so.
static void BM_RealPartsNeedOpenCascade(benchmark::State& state) {
  state.SkipWithError("Open CASCADE's development packages are not installed (scripts/install-deps.sh --bench)");
}
BENCHMARK(BM_RealPartsNeedOpenCascade);
#endif
