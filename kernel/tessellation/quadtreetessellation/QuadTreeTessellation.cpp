#include "tessellation/quadtreetessellation/QuadTreeTessellation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "base/TPrintFunctions.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeList.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/TessDataBuilder.h"
#include "tessellation/quadtreetessellation/EdgeTessellation.h"
#include "tessellation/quadtreetessellation/FaceTessellator.h"
#include "tessellation/quadtreetessellation/LoopSegmentSplits.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmFaceAcrossSeam.h"
#include "topology/QmLoop.h"
#include "representation/QmBrepModel.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/TessellationUpdater.h"
#include "topology/QmCopyTopology.h"
#include "topology/tools/QmFaceSeamShift.h"
#include "topology/tools/QmUVCurveSupport.h"
#include "topology/tools/QmUVCurvesInsideDomain.h"
#include "representation/QmCopyAndConvertOptions.h"

namespace kernel::tessellation::quadtreetessellation {

using Kernel::Topology::ICoEdge;
using Kernel::Topology::IEdge;
using QmKernel::Tessellation::RemapTrianglesToTessData;
using QmKernel::Tessellation::TessDataBuilder;
using QmKernel::Tessellation::TessDataMesh;
using QmKernel::Tessellation::TessDataMeshVertex;
using QmKernel::Tessellation::TessDataVertexList;
using QmKernel::Tessellation::TessellationUpdater;

namespace {
constexpr char16_t kSource[] = u"tessellation/quadtreetessellation/quad_tree_tessellation";

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};

// An edge with neither a 3D curve nor a UV curve on any co-edge (the point
// edge of a pole): it has no extent and gets no tessellation.
bool IsPointEdge(const IEdge& edge, const QmTArray<ICoEdge*>& coEdges) {
  if (edge.GetCurve() != nullptr) return false;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i)
    if (coEdges[i] != nullptr && coEdges[i]->GetUVCurve() != nullptr) return false;
  return true;
}

// The least distance within which an edge point and the image of its
// co-edge's UV curve at the same parameter stand for one point.
constexpr double kSameParameterFloor = 1e-9;

// The status of a conversion that failed on a copy whose edges left
// their curves to their co-edges (made again without).
constexpr uint32_t kLeftEdgeCurvesRefused = 0xFFFFFFFEu;

// The status the conversion answers while no converter is registered.
constexpr uint32_t kConversionNotAvailable = 0xFFFFFFFFu;

// The record a face of the prepared body belongs to, from its position
// tag: 0 with k; 200 without tag; -1 for a tag that does not hold exactly
// one position below the input's face count.
int32_t FaceRecordOf(const QmFace& face, uint32_t inputFaceCount, uint32_t& k) {
  const QmgCountedPtr<QmgAdditionalData> found = face.FindAdditionalData(kFaceIndexTagKind);
  if (!found || !found->IsKindOf(kQmgTypeAdditionalDataBaseTypes)) return Traced(200, __LINE__);
  const auto& tag = static_cast<const QmgAdditionalDataBaseTypes&>(*found);
  if (tag.m_aiIntegers.Count() != 1) return -1;
  const int32_t value = tag.m_aiIntegers[0];
  if (value < 0 || static_cast<uint32_t>(value) >= inputFaceCount) return -1;
  k = static_cast<uint32_t>(value);
  return 0;
}

// A face that lies across a seam of its surface between loops once round
// the other direction (the outer half of a torus between its top and
// bottom circles) would have the tree's cells cover the part of the period
// it leaves out. It takes a copy of its surface whose period starts
// between those loops, its loops below that start moved up by a period, so
// that it lies within its surface's domain. A surface that refuses the
// moved domain (a B-spline) leaves the face as it is.
uint32_t MoveSeamOffFace(QmFace& face) {
  for (const bool u : {true, false}) {
    if (!FaceLiesAcrossSeam(face, u)) continue;
    QmgDomain box;
    if (!QmKernelTools::ComputeUVCurvesBox(face, box) || box.IsEmpty()) continue;
    const QmgDomain domain = face.GetSurface()->GetDomain();
    const double period = u ? domain.m_max.m_dX - domain.m_min.m_dX : domain.m_max.m_dY - domain.m_min.m_dY;
    const double start = u ? 0.5 * (box.m_min.m_dX + box.m_max.m_dX) : 0.5 * (box.m_min.m_dY + box.m_max.m_dY);
    const double by = start - (u ? domain.m_min.m_dX : domain.m_min.m_dY);
    const double shift[2] = {by, by};
    if (QmKernelTools::ShiftSurfaceParameters(face, u, !u, shift) != 0) continue;
    for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
      QmLoop* loop = face.GetLoop(l);
      for (uint32_t c = 0; loop != nullptr && c < loop->GetCoEdgeCount(); ++c) {
        QmCoEdge* coEdge = loop->GetCoEdge(c);
        QmgVector2d a;
        if (coEdge == nullptr || coEdge->GetUVStartPoint(a) != 0 || !((u ? a.m_dX : a.m_dY) < start)) continue;
        if (const uint32_t s = QmBrepDataTools::TranslateUVCurve(*coEdge, u ? period : 0.0, u ? 0.0 : period); s != 0)
          return static_cast<uint32_t>(Traced(static_cast<int32_t>(s), __LINE__));
      }
    }
  }
  return 0;
}

// A face without named outer loop of which one loop only is more than a
// point (the others mark its poles or its apex) is bounded by that loop:
// named so on the copy, the conversion need not mesh the face's loops to
// find it.
void NameOnlyLoopOuter(QmFace& face) {
  if (face.GetOuterLoopIndexSigned() != -1 || face.GetNumberOfLoops() < 2) return;
  int16_t only = -1;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr || loop->GetCoEdgeCount() == 0) return;
    if (loop->IsVertexLoop()) continue;
    if (only != -1) return;
    only = static_cast<int16_t>(l);
  }
  if (only != -1) face.SetOuterLoopIndex(only);
}

// Whether the co-edge's UV curve, on its surface, gives the edge's curve
// at the same places of both parameter ranges, within the tolerance.
bool CoEdgeGivesEdgeCurve(const QmgCurve& curve, const QmgInterval& range, const ICoEdge& coEdge, double tolerance) {
  const QmgCurve* uvCurve = coEdge.GetUVCurve();
  const QmgSurface* surface = coEdge.GetSurface();
  if (uvCurve == nullptr || surface == nullptr) return false;
  const QmgInterval uvRange = uvCurve->GetInterval();
  if (!std::isfinite(range.m_dMin) || !std::isfinite(range.m_dMax) || !(range.m_dMax > range.m_dMin) ||
      !std::isfinite(uvRange.m_dMin) || !std::isfinite(uvRange.m_dMax) || !(uvRange.m_dMax > uvRange.m_dMin))
    return false;
  const bool along = RunsWithEdge(coEdge);
  for (const double f : {0.0, 0.07, 0.19, 0.31, 0.5, 0.63, 0.77, 0.9, 1.0}) {
    const double t = range.m_dMin + f * (range.m_dMax - range.m_dMin);
    const double u = along ? uvRange.m_dMin + f * (uvRange.m_dMax - uvRange.m_dMin)
                           : uvRange.m_dMax - f * (uvRange.m_dMax - uvRange.m_dMin);
    QmgVector3d onEdge, uv, onFace;
    if (curve.EvaluatePoint(t, &onEdge) != 0 || uvCurve->EvaluatePoint(u, &uv) != 0 ||
        surface->Evaluate(QmgVector2d(uv.m_dX, uv.m_dY), &onFace) != 0)
      return false;
    if (!((onEdge - onFace).SquaredLength() <= tolerance * tolerance)) return false;
  }
  return true;
}

// An edge curve without exact B-spline form would be fitted by the
// conversion, only to be sampled and projected back onto the co-edges'
// UV curves. Where every co-edge of the edge gives that curve on its
// surface, the edge is left without 3D curve (as a point's edge or an
// edge known by its co-edges only): it is sampled on its first
// co-edge's image, and its points are the faces' own. The number of
// edges so changed.
uint32_t LeaveEdgeCurvesToCoEdges(QmBrepData& body) {
  QmTArray<QmEdge*> edges;
  if (body.GetEdgesConst(edges, nullptr) != 0) return 0;
  uint32_t changed = 0;
  for (uint32_t e = 0; e < edges.GetCount(); ++e) {
    QmEdge* edge = edges[e];
    const QmgCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr;
    if (curve == nullptr || curve->HasExactBSplineForm()) continue;
    QmTArray<ICoEdge*> coEdges;
    if (edge->GetCoEdges(&body, coEdges) != 0 || coEdges.GetCount() == 0) continue;
    const QmgInterval range = edge->GetInterval();
    const double tolerance = std::max(edge->GetTolerance(), kSameParameterFloor);
    bool given = true;
    for (uint32_t c = 0; c < coEdges.GetCount() && given; ++c)
      given = coEdges[c] != nullptr && CoEdgeGivesEdgeCurve(*curve, range, *coEdges[c], tolerance);
    if (!given) continue;
    edge->SetCurve(nullptr);
    ++changed;
  }
  return changed;
}

}  // namespace

uint32_t QuadTreeTessellation::PrepareBrepData(const QmBrepData& body, QmCstPtr<QmBrepData>& out) {
  // First with the edge curves the co-edges give left to them; a
  // conversion that fails so is made again on a copy as it was.
  uint32_t status = ConvertCopy(body, true, out);
  if (status == kLeftEdgeCurvesRefused) status = ConvertCopy(body, false, out);
  return status;
}

uint32_t QuadTreeTessellation::ConvertCopy(const QmBrepData& body, bool leaveEdgeCurves, QmCstPtr<QmBrepData>& out) {
  QmCstPtr<QmBrepData> copy;
  if (const uint32_t s = DuplicateBrepData(body, copy); s != 0)
    return static_cast<uint32_t>(Traced(static_cast<int32_t>(s), __LINE__));
  QmTArray<QmFace*> faces;
  if (const uint32_t s = copy->GetFaces(faces, nullptr); s != 0)
    return static_cast<uint32_t>(Traced(static_cast<int32_t>(s), __LINE__));
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    if (faces[i] == nullptr) continue;
    // A tag of the same kind the face already carried would be found
    // before the position: the copy keeps only the position.
    while (faces[i]->RemoveAdditionalData(kFaceIndexTagKind) == 0) {
    }
    auto* tag = new QmgAdditionalDataBaseTypes(kFaceIndexTagKind);
    tag->m_aiIntegers.Append(static_cast<int32_t>(i));
    if (const uint32_t s = faces[i]->AddAdditionalData(tag); s != 0) {
      delete tag;
      return static_cast<uint32_t>(Traced(static_cast<int32_t>(s), __LINE__));
    }
    if (const uint32_t s = MoveSeamOffFace(*faces[i]); s != 0) return s;
    NameOnlyLoopOuter(*faces[i]);
  }
  const uint32_t left = leaveEdgeCurves ? LeaveEdgeCurvesToCoEdges(*copy) : 0;

  QmCstPtr<QmBrepModel> holder(new QmBrepModel());
  holder->SetBrepData(copy.Get());
  // NURBS geometry throughout (empty kind lists), shrunk, split at seams
  // where needed, every co-edge with its UV curve, each new face tagged
  // with the number of the face it was made from (the position above).
  const QmgTypeList noKinds;
  const QmCopyAndConvertOptions options = NurbsMeshingConversionOptions(noKinds);
  QmBrepModel* made = nullptr;
  const uint32_t status = holder->CopyAndConvert(reinterpret_cast<const uint8_t*>(&options), made, nullptr);
  QmCstPtr<QmBrepModel> converted(made);
  if (status == kConversionNotAvailable) {
    // No conversion in this build: the tagged copy is the prepared body.
    out = copy;
    return 0;
  }
  if (status != 0 && left != 0) return kLeftEdgeCurvesRefused;
  if (status != 0) return static_cast<uint32_t>(Traced(static_cast<int32_t>(status), __LINE__));
  QmBrepData* result = converted ? converted->GetBrepData() : holder->GetBrepData();
  if (result == nullptr) return static_cast<uint32_t>(Traced(200, __LINE__));
  out = result;
  return 0;
}

int32_t QuadTreeTessellation::Tessellate(const QmBrepData& body, QmCstPtr<Qm3DTessData>& out) {
  out = nullptr;
  try {
    return Run(body, out);
  } catch (const std::exception&) {
    out = nullptr;
    return Traced(-1, __LINE__);
  }
}

int32_t QuadTreeTessellation::Run(const QmBrepData& input, QmCstPtr<Qm3DTessData>& out) {
  m_aFailedFaces.clear();
  m_uiFacesBeyondChord = 0;
  m_uiFacesLeftOut = 0;
  m_dLargestDeviation = 0.0;
  const uint32_t inputFaceCount = input.CountFaces();
  QmCstPtr<QmBrepData> prepared;
  if (const uint32_t s = PrepareBrepData(input, prepared); s != 0) return Traced(static_cast<int32_t>(s), __LINE__);
  out = nullptr;
  // The caller's body is never meshed in place.
  if (!prepared) return Traced(200, __LINE__);
  // Read only: the co-edge lookup takes a plain pointer.
  QmBrepData& body = const_cast<QmBrepData&>(*prepared);

  QmTArray<QmEdge*> edges;
  if (const uint32_t s = body.GetEdgesConst(edges, nullptr); s != 0) return Traced(static_cast<int32_t>(s), __LINE__);
  QmTArray<QmFace*> faces;
  QmTArray<uint8_t> orientations;
  if (const uint32_t s = body.GetFaces(faces, &orientations); s != 0) return Traced(static_cast<int32_t>(s), __LINE__);
  // Faces whose orientation in their shell is undetermined (2) take the
  // one the shells' orientation works out, as on the standard road; the
  // copy is the run's own. What stays undetermined keeps the surface's
  // sense.
  bool undetermined = false;
  for (uint32_t i = 0; i < orientations.GetCount(); ++i) undetermined = undetermined || orientations[i] == 2;
  if (undetermined && body.OrientShells() == 0)
    if (const uint32_t s = body.GetFaces(faces, &orientations); s != 0)
      return Traced(static_cast<int32_t>(s), __LINE__);

  EdgeTessellationMap records(8);
  records.max_load_factor(1.0f);
  const curve::AdaptiveCurveTessellationParameters curveParameters = parameters.CurveParameters();
  for (uint32_t e = 0; e < edges.GetCount(); ++e) {
    QmEdge* edge = edges[e];
    if (edge == nullptr) continue;
    IEdge& iedge = *edge;
    QmTArray<ICoEdge*> found;
    if (const uint32_t s = iedge.GetCoEdges(&body, found); s != 0) return Traced(static_cast<int32_t>(s), __LINE__);
    if (IsPointEdge(iedge, found)) continue;
    CoEdgeList coEdges;
    for (uint32_t i = 0; i < found.GetCount(); ++i) coEdges.push_back(found[i]);
    std::vector<curve::CurvePoint> points;
    ICoEdge* used = nullptr;
    if (const int32_t s = EdgeTessellator::TessellateEdge(iedge, coEdges, curveParameters, points, used); s != 0)
      return Traced(s, __LINE__);
    // A UV point is taken at the edge point's parameter when its image
    // lies within the edge's tolerance of the point, and never farther
    // than a tenth of the chord height.
    double sameParameter = std::max(edge->GetTolerance(), kSameParameterFloor);
    if (parameters.chordHeight > 0.0) sameParameter = std::min(sameParameter, 0.1 * parameters.chordHeight);
    EdgeTessellation record;
    if (const int32_t s = EdgeTessellation::Build(points, coEdges, used, record, sameParameter); s != 0)
      return Traced(s, __LINE__);
    records.emplace(&iedge, std::move(record));
  }

  // Every face meshed first, its mesh kept; a face left beyond the chord
  // height along its loops has those loop segments cut in their edges'
  // tessellations, and every face on such an edge is meshed again (see
  // SplitLoopSegments).
  std::vector<FaceMesh> meshes(faces.GetCount());
  EdgeTessellationMap base = records;
  EdgeFaceMap edgeFaces;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    if (faces[i] == nullptr) return Traced(200, __LINE__);
    const uint8_t orientation = i < orientations.GetCount() ? orientations[i] : 1;
    if (const int32_t s = MeshFace(*faces[i], orientation, parameters, records, false, meshes[i]); s != 0) return Traced(s, __LINE__);
    for (const IEdge* edge : FaceEdges(*faces[i], records)) edgeFaces[edge].push_back(i);
  }
  SplitLoopSegments(faces, orientations, parameters, base, records, edgeFaces, meshes);

  QmCstPtr<Qm3DTessData> output(new Qm3DTessData());
  output->SetNumberOfFaces(inputFaceCount);
  TessDataBuilder builder(*output);
  TessellationUpdater updater(output.Get());
  const double scale = body.GetScale();
  TessDataMesh expandedVertices;
  FaceTriangles expandedTriangles;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmFace* face = faces[i];
    FaceMesh& mesh = meshes[i];
    // A face meshed without a triangle is a face left out, as one that fails.
    if (!mesh.meshed) {
      const std::string line = "Face in error : index " + std::to_string(i) + "\n";
      std::fputs(line.c_str(), stderr);
      m_aFailedFaces.push_back(i);
      continue;
    }
    if (mesh.deviation > parameters.chordHeight) {
      ++m_uiFacesBeyondChord;
      m_dLargestDeviation = std::max(m_dLargestDeviation, mesh.deviation);
    }
    // The record of the face the triangles belong to: the position the
    // face (or the face it was split from) had in the caller's body.
    uint32_t k = 0;
    if (const int32_t s = FaceRecordOf(*face, inputFaceCount, k); s != 0) return Traced(s, __LINE__);
    TessDataVertexList vertexIndexes;
    ExpandFaceMesh(mesh, expandedVertices, expandedTriangles);
    builder.AddVertices(expandedVertices, false, vertexIndexes, scale, 1e-6);
    FaceTriangles remapped;
    if (const uint32_t s = RemapTrianglesToTessData(expandedTriangles, vertexIndexes, remapped); s != 0)
      return Traced(static_cast<int32_t>(s), __LINE__);
    mesh = FaceMesh();
    QmFaceTessData* record = output->GetFaceTessData(k);
    if (record == nullptr) return Traced(-1, __LINE__);
    // The first piece of a face to succeed fills its record; a later piece
    // is appended to it once every face is written (a second write would
    // drop the first piece's triangles).
    if (record->m_aSizesTriangulated.GetCount() == 0) {
      if (const uint32_t s = builder.AddFaceTriangles(*record, remapped); s != 0)
        return Traced(static_cast<int32_t>(s), __LINE__);
    } else {
      updater.AddTriangles(k, remapped);
    }
  }
  if (const int32_t s = updater.Commit(); s != 0) return Traced(s, __LINE__);
  for (uint32_t k = 0; k < inputFaceCount; ++k) {
    const QmFaceTessData* record = output->GetFaceTessData(k);
    if (record == nullptr || record->m_aSizesTriangulated.GetCount() == 0) ++m_uiFacesLeftOut;
  }
  // A body of which no face could be meshed has no tessellation.
  if (faces.GetCount() != 0 && m_aFailedFaces.size() == faces.GetCount()) return Traced(-1, __LINE__);
  output->m_usFlags |= 0x2;
  out = output;
  return 0;
}

uint32_t TessellateBrepModelByQuadTree(QmBrepModel& model, QmGraphicParameters& request) {
  request.m_uiFaceSkipStatus = 0;
  request.m_uiFacesLeftOut = 0;
  QmBrepData* body = model.GetBrepData();
  if (body == nullptr) return static_cast<uint32_t>(Traced(200, __LINE__));
  QmgBox box;
  if (auto* geometricBox = BrepTessellators().geometricBox; geometricBox != nullptr) geometricBox(*body, box, false);
  QmGraphicParameters copy(request);
  bool derived = false;
  if (const uint32_t s = copy.DeriveChordHeight(box, derived, model.GetName()); s != 0) return static_cast<uint32_t>(Traced(static_cast<int32_t>(s), __LINE__));
  double chord = copy.m_dChordHeight;
  // A chord height given by the request is in model units.
  const double scale = body->GetScale();
  if (!derived && scale > 0.0) chord /= scale;
  QuadTreeTessellation tessellation(QuadTreeTessellationParameters::FromRequest(chord, copy.m_dAngle));
  QmCstPtr<Qm3DTessData> output;
  if (const int32_t s = tessellation.Tessellate(*body, output); s != 0) return static_cast<uint32_t>(Traced(s, __LINE__));
  const uint32_t leftOut = tessellation.FacesLeftOut();
  if (leftOut != 0) {
    // The other faces keep their meshes; the request says how many faces
    // were left out, and the answer that the mesh falls short.
    request.m_uiFaceSkipStatus = 1;
    request.m_uiFacesLeftOut = leftOut;
    if (g_PrintFunctions.m_message != nullptr) g_PrintFunctions.m_message(u"Skip %d faces during tessellation\n", leftOut);
  }
  if (const uint32_t s = model.SetTessellation(output.Get()); s != 0) return s;
  if (leftOut != 0) {
    const std::string line = "Tessellation leaves " + std::to_string(leftOut) + " faces without triangles\n";
    std::fputs(line.c_str(), stderr);
    return kQmTessRequestUnmet;
  }
  // The mesh is kept, but a mesh farther from the surface than the chord
  // height does not meet the request.
  if (const uint32_t beyond = tessellation.FacesBeyondChord(); beyond != 0) {
    const std::string line = "Tessellation does not meet the chord height " + std::to_string(chord) + ": " +
                             std::to_string(beyond) + " faces up to " +
                             std::to_string(tessellation.LargestDeviation()) + " from their surface\n";
    std::fputs(line.c_str(), stderr);
    return kQmTessRequestUnmet;
  }
  return 0;
}

}  // namespace kernel::tessellation::quadtreetessellation
