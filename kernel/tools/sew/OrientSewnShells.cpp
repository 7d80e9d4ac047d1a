#include "tools/sew/OrientSewnShells.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "tools/sew/ClosedShellVolume.h"
#include "tools/sew/SewingShared.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/tools/QmToolDebugEvent.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace QmKernelTools::Sewing {

namespace {

constexpr const char16_t* kUnit = u"tools/sew/sew_orient";

// The meshes of the ray test: the fine one, and the coarse one tried first
// on closed shells, whose answer is taken only where no other triangle
// comes within kClearChords of its chords of the ray's origin, from the
// first kCoarseTries unvisited faces of a shell.
constexpr double kFineDivisor = 2000.0;
constexpr double kCoarseDivisor = 100.0;
constexpr double kClearChords = 3.0;
constexpr uint32_t kCoarseTries = 64;

QmgVector3d stCorner(const std::array<double, 9>& t, int k) { return QmgVector3d(t[3 * k], t[3 * k + 1], t[3 * k + 2]); }

// Whether the line origin + s direction meets the box at some s > 0.
bool stRayMeetsBox(const QmgBox& box, const QmgVector3d& origin, const QmgVector3d& direction) {
  double entry = 0.0, exit = 0.0;
  if (QmKGeomIntersectBoxWithLine(box, origin, direction, &entry, &exit) != 0) return false;
  return entry > 0.0 || exit > 0.0;
}

void stRemoveTessellation(QmBrepModel& model) { model.RemoveTessellation(true); }

// Calls visit(shell) for every shell of the body, in connex order.
template <class Visit>
void stForEachShell(QmBrepData& body, Visit visit) {
  for (uint32_t c = 0; c < body.GetNumberOfConnexes(); ++c) {
    const QmConnex* connex = body.GetConnexArray().m_pData[c].Get();
    if (connex == nullptr) continue;
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s)
      if (QmShell* shell = connex->GetShell(s); shell != nullptr) visit(*shell);
  }
}

}  // namespace

uint8_t IntersectRayTriangle(const QmgVector3d& origin, const QmgVector3d& direction,
                             const std::array<double, 9>& triangle, double tolerance, double& parameter) {
  const QmgVector3d v0 = stCorner(triangle, 0), v1 = stCorner(triangle, 1), v2 = stCorner(triangle, 2);
  QmgVector3d n = (v1 - v0).Cross(v2 - v0);
  const double length2 = n.SquaredLength();
  if (!(length2 > 1e-24)) return kRayMiss;
  n = n * (1.0 / std::sqrt(length2));
  const double o[3] = {origin.m_dX, origin.m_dY, origin.m_dZ};
  if (tolerance * tolerance > SpacePartition::ComputePointTriangleSquaredDistance(triangle.data(), o)) {
    parameter = 0.0;
    return kRayOrigin;
  }
  const double across = n.Dot(direction);
  const double directionLength = std::sqrt(direction.SquaredLength());
  if (!(std::fabs(across) > 1e-12 * directionLength)) return kRayMiss;
  const double s = n.Dot(v0 - origin) / across;
  if (!(s >= 0.0)) return kRayMiss;
  parameter = s * directionLength;
  const QmgVector3d hit = origin + direction * s;
  const double c0[3] = {v0.m_dX, v0.m_dY, v0.m_dZ}, c1[3] = {v1.m_dX, v1.m_dY, v1.m_dZ},
               c2[3] = {v2.m_dX, v2.m_dY, v2.m_dZ}, normal[3] = {n.m_dX, n.m_dY, n.m_dZ},
               point[3] = {hit.m_dX, hit.m_dY, hit.m_dZ};
  uint8_t position = SpacePartition::kQmTriangleOutside;
  uint32_t index = 0;
  SpacePartition::ClassifyPointOnTriangle(c0, c1, c2, normal, point, 1e-12, position, index);
  switch (position) {
    case SpacePartition::kQmTriangleInside: return kRayInside;
    case SpacePartition::kQmTriangleOnVertex: return kRayCorner;
    case SpacePartition::kQmTriangleOnEdge: return kRayEdge;
    default: return kRayMiss;
  }
}

void CountRayCrossings(const FaceTriangles& face, const QmgVector3d& origin, const QmgVector3d& direction,
                       int64_t excluded, RayCrossings& counts) {
  if (!stRayMeetsBox(face.m_oBox, origin, direction)) return;
  for (size_t t = 0; t < face.m_aTriangles.size(); ++t) {
    if (static_cast<int64_t>(t) == excluded) continue;
    double parameter = 0.0;
    const uint8_t kind = IntersectRayTriangle(origin, direction, face.m_aTriangles[t], 0.0, parameter);
    if (kind != kRayMiss) counts.m_dNearest = std::min(counts.m_dNearest, parameter);
    switch (kind) {
      case kRayInside: ++counts.m_uiInside; break;
      case kRayCorner: {
        bool known = false;
        for (double p : counts.m_aCornerParameters)
          known = known || std::fabs(p - parameter) <= (std::fabs(p) + std::fabs(parameter) + 1) * 1e-12;
        if (!known) counts.m_aCornerParameters.push_back(parameter);
        break;
      }
      case kRayEdge: ++counts.m_uiEdges; break;
      case kRayOrigin: ++counts.m_uiOrigins; break;
      default: break;
    }
  }
}

namespace {

int32_t stComputeModelTriangles(QmBrepModel& model, ModelTriangles& out, double divisor) {
  out.clear();
  // Meshing a body works its undetermined face orientations out again; the
  // ray tests judge the orientations as they were stored, so they come back.
  std::vector<std::vector<uint8_t>> stored;
  if (QmBrepData* body = model.GetBrepData(); body != nullptr)
    stForEachShell(*body, [&stored](QmShell& shell) {
      stored.emplace_back();
      for (uint32_t i = 0; i < shell.GetNumberOfFaces(); ++i) stored.back().push_back(shell.GetFaceOrientation(i));
    });
  QmTessellationRequest request;
  request.m_oParameters.m_dDivisor = divisor;
  request.m_oParameters.m_dAngle = 40.0;
  request.m_oParameters.m_uiFlags |= 8;
  model.ConvertTessellation(request);
  if (QmBrepData* body = model.GetBrepData(); body != nullptr) {
    size_t next = 0;
    stForEachShell(*body, [&stored, &next](QmShell& shell) {
      if (next >= stored.size()) return;
      const std::vector<uint8_t>& bytes = stored[next++];
      for (uint32_t i = 0; i < shell.GetNumberOfFaces() && i < bytes.size(); ++i)
        if (shell.GetFaceOrientation(i) != bytes[i]) shell.SetFace(i, QmCstPtr<QmFace>(shell.GetFace(i)), bytes[i]);
    });
  }
  auto* tessellation = dynamic_cast<Qm3DTessData*>(model.GetTessellation());
  if (tessellation == nullptr) return -1;
  const QmTArray<float>& coordinates = tessellation->GetCoordinates();
  const uint32_t floats = coordinates.GetCount();
  out.resize(tessellation->GetNumberOfFaces());
  for (uint32_t f = 0; f < tessellation->GetNumberOfFaces(); ++f) {
    const QmFaceTessData* record = tessellation->GetFaceTessData(f);
    if (record == nullptr) continue;
    QmTessDataIteratorTriangleNormal triangles(*record, *tessellation, 0xFFFF, 1);
    uint32_t v[6];
    while (triangles.NextIndices(v) == 0) {
      std::array<double, 9> corners{};
      bool inside = true;
      for (int k = 0; k < 3 && inside; ++k) {
        const uint32_t at = v[2 * k];
        inside = at < floats && floats - at >= 3;
        for (int c = 0; c < 3 && inside; ++c) corners[3 * k + c] = coordinates.GetData()[at + c];
        if (inside) out[f].m_oBox.Extend(stCorner(corners, k));
      }
      if (inside) out[f].m_aTriangles.push_back(corners);
    }
  }
  return 0;
}

// Where the ray test of a face starts: its first triangle with two sides
// from its first corner longer than 1e-6, the centroid and the normal of
// that triangle, and whether that normal agrees with the surface's.
struct RayStart {
  int64_t m_iTriangle = -1;
  QmgVector3d m_oCentre;
  QmgVector3d m_oNormal;
  bool m_bSame = true;
};

bool stRayStart(const ModelTriangles& triangles, size_t record, uint32_t face, const QmShell& shell,
                const QmBrepData& body, RayStart& out) {
  if (record >= triangles.size() || face >= shell.GetNumberOfFaces()) return false;
  const FaceTriangles& own = triangles[record];
  int64_t chosen = -1;
  for (size_t t = 0; t < own.m_aTriangles.size() && chosen < 0; ++t) {
    const QmgVector3d p0 = stCorner(own.m_aTriangles[t], 0);
    if ((stCorner(own.m_aTriangles[t], 1) - p0).SquaredLength() > 1e-12 &&
        (stCorner(own.m_aTriangles[t], 2) - p0).SquaredLength() > 1e-12)
      chosen = static_cast<int64_t>(t);
  }
  if (chosen < 0) return false;
  const std::array<double, 9>& triangle = own.m_aTriangles[static_cast<size_t>(chosen)];
  const QmgVector3d p0 = stCorner(triangle, 0), p1 = stCorner(triangle, 1), p2 = stCorner(triangle, 2);
  const QmgVector3d centre = (p0 + p1 + p2) * (1.0 / 3.0);
  const QmgVector3d normal = (p1 - p0).Cross(p2 - p0);
  QmgVector3d surfaceNormal = normal;
  if (const QmFace* f = shell.GetFace(face); f != nullptr && f->GetSurface() != nullptr) {
    const double scale = body.GetScale() > 0.0 ? body.GetScale() : 1.0;
    const double precision = 1e-12;
    QmgSurfacePointResult foot;
    QmgVector3d at;
    if (f->GetSurface()->ProjectPointGlobal(centre * (1.0 / scale), &precision, &foot) == 0 &&
        f->GetSurface()->EvaluateNormal(QmgVector2d(foot.m_dU, foot.m_dV), &precision, &at) == 0)
      surfaceNormal = at;
  }
  out.m_iTriangle = chosen;
  out.m_oCentre = centre;
  out.m_oNormal = normal;
  out.m_bSame = surfaceNormal.Dot(normal) > 0.0;
  return true;
}

// The orientation the parity of the crossings gives the face.
uint8_t stOrientationOfCrossings(const RayCrossings& counts, const RayStart& start) {
  const uint8_t orientation = counts.Count() % 2 == 0 ? 1 : 0;
  return start.m_bSame ? orientation : static_cast<uint8_t>(1 - orientation);
}

// The ray test of the face on a coarse mesh, answered (0) only when the
// ray's line meets no other triangle within the clearance of its origin
// and crosses the rest of the mesh an odd number of times, as a line
// through a closed mesh does; else -1.
int32_t stClearOrientationByRay(const ModelTriangles& triangles, uint32_t face, uint32_t offset, const QmShell& shell,
                                const QmBrepData& body, double clearance, uint8_t& orientation) {
  const size_t record = static_cast<size_t>(face) + offset;
  RayStart start;
  if (!stRayStart(triangles, record, face, shell, body, start)) return -1;
  RayCrossings ahead, behind;
  const QmgVector3d back = start.m_oNormal * -1.0;
  for (size_t r = 0; r < triangles.size(); ++r) {
    const int64_t excluded = r == record ? start.m_iTriangle : -1;
    CountRayCrossings(triangles[r], start.m_oCentre, start.m_oNormal, excluded, ahead);
    CountRayCrossings(triangles[r], start.m_oCentre, back, excluded, behind);
  }
  if (!(ahead.m_dNearest > clearance) || !(behind.m_dNearest > clearance)) return -1;
  if ((ahead.Count() + behind.Count()) % 2 == 0) return -1;
  orientation = stOrientationOfCrossings(ahead, start);
  return 0;
}

}  // namespace

int32_t ComputeModelTriangles(QmBrepModel& model, ModelTriangles& out) {
  return stComputeModelTriangles(model, out, kFineDivisor);
}

int32_t ComputeFaceOrientationByRay(const ModelTriangles& triangles, uint32_t face, uint32_t offset,
                                    const QmShell& shell, const QmBrepData& body, uint8_t& orientation,
                                    const std::vector<const ModelTriangles*>* all) {
  const size_t record = static_cast<size_t>(face) + offset;
  RayStart start;
  if (!stRayStart(triangles, record, face, shell, body, start)) return -1;
  RayCrossings counts;
  if (all != nullptr) {
    for (const ModelTriangles* model : *all) {
      if (model == nullptr) continue;
      for (size_t r = 0; r < model->size(); ++r)
        CountRayCrossings((*model)[r], start.m_oCentre, start.m_oNormal,
                          model == &triangles && r == record ? start.m_iTriangle : -1, counts);
    }
  } else {
    for (size_t r = 0; r < triangles.size(); ++r)
      CountRayCrossings(triangles[r], start.m_oCentre, start.m_oNormal, r == record ? start.m_iTriangle : -1,
                        counts);
  }
  orientation = stOrientationOfCrossings(counts, start);
  return 0;
}

namespace {

// The side of the face of n that agrees with side oi of the face of c,
// its neighbour (sides as SewFaceSide reads them).
uint8_t stAcross(uint8_t oi, const QmCoEdge& c, const QmCoEdge& n) {
  const uint8_t lc = c.GetLoop() != nullptr ? c.GetLoop()->GetOrientation() : 1;
  const uint8_t ln = n.GetLoop() != nullptr ? n.GetLoop()->GetOrientation() : 1;
  const bool opposite = c.GetOrientation() != n.GetOrientation();
  return ((oi == 1) == (lc == ln) ? opposite : !opposite) ? 1 : 0;
}

// The co-edges of every face of the shell, and the face of each co-edge.
struct ShellCoEdges {
  explicit ShellCoEdges(const QmShell& shell) : m_aCoEdges(shell.GetNumberOfFaces()) {
    for (uint32_t i = 0; i < shell.GetNumberOfFaces(); ++i) {
      if (shell.GetFace(i) == nullptr) continue;
      shell.GetFace(i)->GetCoEdgePointers(m_aCoEdges[i]);
      for (uint32_t c = 0; c < m_aCoEdges[i].GetCount(); ++c) m_oFaceOf.emplace(m_aCoEdges[i][c], i);
    }
  }
  std::vector<QmTArray<QmCoEdge*>> m_aCoEdges;
  std::unordered_map<const QmCoEdge*, uint32_t> m_oFaceOf;
};

}  // namespace

namespace {

// PropagateFaceOrientation over the shell's co-edges gathered already.
int32_t stPropagate(QmShell& shell, const ShellCoEdges& map, uint32_t start, std::vector<bool>& visited) {
  const uint32_t faces = shell.GetNumberOfFaces();
  if (visited.size() != faces || start >= faces || map.m_aCoEdges.size() != faces) {
    QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    return -1;
  }
  const std::vector<QmTArray<QmCoEdge*>>& coEdges = map.m_aCoEdges;
  const std::unordered_map<const QmCoEdge*, uint32_t>& coEdgeFace = map.m_oFaceOf;
  visited[start] = true;
  std::deque<uint32_t> queue{start};
  while (!queue.empty()) {
    const uint32_t i = queue.front();
    queue.pop_front();
    const uint8_t oi = SewFaceSide(shell, i);
    for (uint32_t k = 0; k < coEdges[i].GetCount(); ++k) {
      const QmCoEdge* c = coEdges[i][k];
      const QmCoEdge* n = c != nullptr ? c->GetNextNeighbour() : nullptr;
      if (n == nullptr || n == c) continue;
      const auto found = coEdgeFace.find(n);
      if (found == coEdgeFace.end() || visited[found->second]) continue;
      const uint32_t j = found->second;
      visited[j] = true;
      queue.push_back(j);
      SewSetFaceSide(shell, j, stAcross(oi, *c, *n));
    }
  }
  return 0;
}

}  // namespace

int32_t PropagateFaceOrientation(QmShell& shell, uint32_t start, std::vector<bool>& visited) {
  const uint32_t faces = shell.GetNumberOfFaces();
  if (visited.size() != faces || start >= faces) {
    QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    return -1;
  }
  return stPropagate(shell, ShellCoEdges(shell), start, visited);
}

namespace {

// The meshes of one model's ray tests, each made on first need: the
// coarse one and its clearance, then the fine one.
class ShellMeshes {
 public:
  explicit ShellMeshes(QmBrepModel& model) : m_rModel(model) {}
  // Null when the model gives no tessellation.
  const ModelTriangles* Coarse() {
    if (!m_bCoarseTried) {
      m_bCoarseTried = true;
      if (stComputeModelTriangles(m_rModel, m_oCoarse, kCoarseDivisor) == 0) {
        QmgBox box;
        for (const FaceTriangles& face : m_oCoarse)
          if (face.m_oBox.IsValid()) box.Extend(face.m_oBox);
        if (box.IsValid()) {
          m_dClearance = kClearChords * std::sqrt((box.m_max - box.m_min).SquaredLength()) / kCoarseDivisor;
          m_bCoarse = true;
        }
      }
      stRemoveTessellation(m_rModel);
    }
    return m_bCoarse ? &m_oCoarse : nullptr;
  }
  double Clearance() const { return m_dClearance; }
  // 0 with the fine mesh, or the status of its failure (traced).
  uint32_t Fine(const ModelTriangles*& out) {
    if (!m_bFineTried) {
      m_bFineTried = true;
      m_bFine = ComputeModelTriangles(m_rModel, m_oFine) == 0;
    }
    out = m_bFine ? &m_oFine : nullptr;
    return m_bFine ? 0 : QmToolTrace(kQmToolRefused, kUnit, __LINE__);
  }

 private:
  QmBrepModel& m_rModel;
  ModelTriangles m_oCoarse, m_oFine;
  double m_dClearance = 0.0;
  bool m_bCoarseTried = false, m_bCoarse = false, m_bFineTried = false, m_bFine = false;
};

// Whether every paired co-edge of the shell joins two faces whose
// orientations agree across it.
bool stPairingAgrees(const QmShell& shell, const ShellCoEdges& map) {
  for (uint32_t i = 0; i < shell.GetNumberOfFaces(); ++i) {
    const uint8_t oi = SewFaceSide(shell, i);
    for (uint32_t k = 0; k < map.m_aCoEdges[i].GetCount(); ++k) {
      const QmCoEdge* c = map.m_aCoEdges[i][k];
      const QmCoEdge* n = c != nullptr ? c->GetNextNeighbour() : nullptr;
      if (n == nullptr || n == c) continue;
      const auto found = map.m_oFaceOf.find(n);
      if (found != map.m_oFaceOf.end() && SewFaceSide(shell, found->second) != stAcross(oi, *c, *n))
        return false;
    }
  }
  return true;
}

// The surface evaluations the volume of a closed shell may take before
// the ray test takes over.
uint64_t stVolumeBudget(const QmShell& shell) {
  return 200000 + 20000 * static_cast<uint64_t>(shell.GetNumberOfFaces());
}

// Orients the closed shell of a body of one shell without a mesh: the
// orientation spreads from the first face as stored (unknown taken as
// 1); when it reaches every face and agrees across every pair, the
// volume that the faces enclose with it decides, turning every face over
// when it is negative. Where the spread or the pairs fall short or the
// volume's sign is not clear, the stored orientations come back and
// false is returned.
bool stOrientClosedShellByVolume(QmShell& shell) {
  const uint32_t faces = shell.GetNumberOfFaces();
  if (faces == 0) return false;
  std::vector<uint8_t> stored(faces);
  for (uint32_t i = 0; i < faces; ++i) stored[i] = shell.GetFaceOrientation(i);
  auto set = [&shell](uint32_t i, uint8_t o) {
    if (shell.GetFaceOrientation(i) != o) shell.SetFace(i, QmCstPtr<QmFace>(shell.GetFace(i)), o);
  };
  auto restore = [&]() {
    for (uint32_t i = 0; i < faces; ++i) set(i, stored[i]);
    return false;
  };
  if (stored[0] > 1) set(0, 1);
  // Setting orientations leaves the faces and their co-edges as they are:
  // one gathering serves the spread and the pairs.
  const ShellCoEdges map(shell);
  std::vector<bool> visited(faces, false);
  if (stPropagate(shell, map, 0, visited) != 0) return restore();
  if (std::find(visited.begin(), visited.end(), false) != visited.end() || !stPairingAgrees(shell, map))
    return restore();
  ClosedShellVolume volume;
  if (ComputeClosedShellVolume(shell, stVolumeBudget(shell), volume) != 0 || !volume.IsClear()) return restore();
  if (volume.m_dVolume < 0.0)
    for (uint32_t i = 0; i < faces; ++i) set(i, static_cast<uint8_t>(1 - shell.GetFaceOrientation(i)));
  return true;
}

// Orients the faces of one shell: rounds from an unvisited face (in a
// closed shell the first the ray test can judge) until every face is
// reached. Every round marks its start face, so the rounds end.
uint32_t stOrientShell(QmShell& shell, uint32_t offset, ShellMeshes& meshes, const QmBrepData& body) {
  const uint32_t faces = shell.GetNumberOfFaces();
  std::vector<bool> visited(faces, false);
  for (;;) {
    int64_t start = -1;
    if (std::find(visited.begin(), visited.end(), false) == visited.end()) return 0;
    if (shell.IsClosed()) {
      if (const ModelTriangles* coarse = meshes.Coarse(); coarse != nullptr) {
        uint32_t tries = 0;
        for (uint32_t i = 0; i < faces && tries < kCoarseTries; ++i) {
          if (visited[i]) continue;
          ++tries;
          uint8_t orientation = 2;
          if (stClearOrientationByRay(*coarse, i, offset, shell, body, meshes.Clearance(), orientation) == 0) {
            SewSetFaceSide(shell, i, orientation);
            start = i;
            break;
          }
        }
      }
      if (start < 0) {
        const ModelTriangles* triangles = nullptr;
        if (const uint32_t status = meshes.Fine(triangles); status != 0) return status;
        for (uint32_t i = 0; i < faces; ++i) {
          if (visited[i]) continue;
          start = i;
          uint8_t orientation = 2;
          if (ComputeFaceOrientationByRay(*triangles, i, offset, shell, body, orientation, nullptr) == 0) {
            SewSetFaceSide(shell, i, orientation);
            break;
          }
        }
      }
    } else {
      for (uint32_t i = 0; i < faces && start < 0; ++i)
        if (!visited[i]) start = i;
    }
    if (start < 0) return 0;
    // A start face of unknown orientation (no ray test judged it) is taken
    // as stored the way its surface points, as the volume's spread takes
    // it: the spread gives its neighbours sides that agree with a known one.
    if (shell.GetFaceOrientation(static_cast<uint32_t>(start)) > 1)
      shell.SetFace(static_cast<uint32_t>(start), QmCstPtr<QmFace>(shell.GetFace(static_cast<uint32_t>(start))), 1);
    if (PropagateFaceOrientation(shell, static_cast<uint32_t>(start), visited) != 0)
      return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  }
}

uint32_t stOrientBrepModel(QmBrepModel& model) {
  QmBrepData* body = model.GetBrepData();
  if (body == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  ShellMeshes meshes(model);
  uint32_t shells = 0;
  stForEachShell(*body, [&shells](QmShell&) { ++shells; });
  uint32_t offset = 0, status = 0;
  stForEachShell(*body, [&](QmShell& shell) {
    if (status != 0) return;
    shell.UpdateClosedFlag();
    // The ray test of a closed shell meets the body's other shells too (a
    // void's shell points into the void); alone, its volume decides.
    if (shells != 1 || !shell.IsClosed() || !stOrientClosedShellByVolume(shell))
      status = stOrientShell(shell, offset, meshes, *body);
    offset += shell.GetNumberOfFaces();
  });
  stRemoveTessellation(model);
  return status;
}

}  // namespace

uint32_t OrientBrepModel(QmBrepModel& model) {
  return QmToolGuarded(kUnit, __LINE__, [&] { return stOrientBrepModel(model); });
}

void PreferOpenShellOrientation(const QmTArray<QmBrepModel*>& models) {
  QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    const uint32_t count = models.GetCount();
    std::vector<ModelTriangles> triangles(count);
    std::vector<const ModelTriangles*> all;
    for (uint32_t m = 0; m < count; ++m) {
      if (models[m] == nullptr || models[m]->GetBrepData() == nullptr) continue;
      if (!models[m]->GetBrepData()->IsClosed()) ComputeModelTriangles(*models[m], triangles[m]);
      all.push_back(&triangles[m]);
    }
    for (uint32_t m = 0; m < count; ++m) {
      if (models[m] == nullptr || models[m]->GetBrepData() == nullptr) continue;
      QmBrepData* body = models[m]->GetBrepData();
      if (body->IsClosed()) continue;
      uint32_t offset = 0;
      stForEachShell(*body, [&](QmShell& shell) {
        const uint32_t faces = shell.GetNumberOfFaces();
        if (!shell.IsClosed()) {
          uint32_t agree = 0, disagree = 0;
          for (uint32_t i = 0; i < faces; ++i) {
            uint8_t orientation = 2;
            if (ComputeFaceOrientationByRay(triangles[m], i, offset, shell, *body, orientation, &all) != 0) continue;
            (orientation == SewFaceSide(shell, i) ? agree : disagree) += 1;
          }
          if (agree + disagree != 0 && disagree * 100.0 / (agree + disagree) > 80.0) {
            QmToolDebugEvent("SEW_OPEN_SHELL_PREFERED_ORIENTATION_REVERSAL");
            for (uint32_t i = 0; i < faces; ++i) {
              const uint8_t o = shell.GetFaceOrientation(i);
              if (o != 2) shell.SetFace(i, QmCstPtr<QmFace>(shell.GetFace(i)), static_cast<uint8_t>(1 - o));
            }
          }
        }
        offset += faces;
      });
    }
    for (uint32_t m = 0; m < count; ++m)
      if (models[m] != nullptr) stRemoveTessellation(*models[m]);
    return 0;
  });
}

}  // namespace QmKernelTools::Sewing
