/*
 * Chooses how the texture axes lie on a face, so that tangent neighbours agree.
 * ComputeFaceUVDomain first unwraps the face's pairs and gives their bounds, which the work data
 * keeps. ComputeSurfacicUVRatio samples the derivatives over them, looks for a tangent neighbour
 * already processed, and without a swap from it consults the cylinder axis and, if no neighbour
 * was found, the box side that the normal faces. It then records the face's directions, so the
 * order in which faces are processed affects the outcome. ApplyUVRatio applies the result to one
 * pair.
 */
#include "accessor/visitor/QmSurfacicTextureRule.h"

#include <cmath>
#include <set>

#include "accessor/visitor/QmFaceTextureVertices.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopologyStatus.h"
#include "topology/QmVertex.h"

namespace qmtexture {

namespace {

constexpr const char16_t* kUnit = u"accessor/visitor/visitoruvcoordupdater";
constexpr double kEvalTolerance = 5e-9;

QmgVector3d Normalised(const QmgVector3d& v) {
  const double squared = v.SquaredLength();
  return squared > 1e-24 ? v * (1.0 / std::sqrt(squared)) : QmgVector3d{};
}

// A maximum below the minimum in either direction marks the domain as empty, and the point
// replaces it whole. After that the bounds are ordered, so a value can pass at most one of them
// and else if is enough.
void AddToDomain(QmgDomain& domain, double u, double v) {
  if (domain.m_max.m_dX < domain.m_min.m_dX || domain.m_max.m_dY < domain.m_min.m_dY) {
    domain.m_min = {u, v};
    domain.m_max = {u, v};
    return;
  }
  if (u < domain.m_min.m_dX) domain.m_min.m_dX = u;
  else if (u > domain.m_max.m_dX) domain.m_max.m_dX = u;
  if (v < domain.m_min.m_dY) domain.m_min.m_dY = v;
  else if (v > domain.m_max.m_dY) domain.m_max.m_dY = v;
}

// The surface's normal at the point (false when the projection fails or
// lands on a singular point).
bool NormalAtPoint(const QmgSurface& surface, const QmgVector3d& point, QmgVector3d& normal) {
  QmgArray<QmgSurfacePointResult> results;
  const uint32_t status = surface.ProjectPoint(point, true, nullptr, &kEvalTolerance, 0, &results);
  bool ok = status == 0 && results.m_uiCount != 0;
  if (ok) {
    const QmgVector2d uv{results[0].m_dU, results[0].m_dV};
    ok = !surface.IsSingularAt(uv, kEvalTolerance) &&
         surface.ComputeNormalAt(uv, &kEvalTolerance, &normal, nullptr) == 0;
  }
  results.Clear();
  return ok;
}

}  // namespace

uint32_t ComputeFaceUVDomain(Qm3DTessData& tessellation, const QmFaceTessData& record, QmgDomain& domain,
                             bool closedU, bool closedV, double du, double dv) {
  std::set<QmFaceTextureVertex> vertices;
  CollectFaceTextureVertices(tessellation, record, vertices);
  std::set<uint32_t> textures;
  for (const QmFaceTextureVertex& vertex : vertices) textures.insert(vertex.m_uiTexture);
  domain = QmgDomain{};
  if (textures.empty()) return 0;
  QmSharedFloatArray* holder = tessellation.GetTextureCoordinatesHolder();
  // Pairs change only in a closed direction, so an open surface can leave the array shared.
  if ((closedU || closedV) && holder != nullptr && holder->GetOwnerCount() > 1)
    tessellation.SetTextureCoordinatesCopy(holder->m_aValues);
  QmTArray<float>& texture = tessellation.GetTextureCoordinatesForWrite();
  float sumU = 0.0f, sumV = 0.0f;
  for (uint32_t t : textures) {
    sumU += texture[t];
    sumV += texture[t + 1];
  }
  const double mu = sumU / static_cast<double>(textures.size());
  const double mv = sumV / static_cast<double>(textures.size());
  // The period kept is the one centred on the mean, which brings pairs split by the seam together.
  // With du = 6 and U values 0.1, 0.2, 0.3 and 5.9 the mean is 1.625; 5.9 exceeds 4.625 and
  // becomes -0.1, so the domain runs from -0.1 to 0.3 in U.
  for (uint32_t t : textures) {
    double u = texture[t], v = texture[t + 1];
    if (closedU) {
      const double was = u;
      if (u < mu - du / 2) u += du;
      if (u > mu + du / 2) u -= du;
      if (u != was) texture[t] = static_cast<float>(u);
    }
    if (closedV) {
      const double was = v;
      if (v < mv - dv / 2) v += dv;
      if (v > mv + dv / 2) v -= dv;
      if (v != was) texture[t + 1] = static_cast<float>(v);
    }
    AddToDomain(domain, u, v);
  }
  return 0;
}

uint32_t SampleFaceDerivatives(const QmFace& face, QmgVector3d& dU, QmgVector3d& dV, double& lenU, double& lenV,
                               const QmgDomain* domain) {
  dU = dV = QmgVector3d{};
  lenU = lenV = 0.0;
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return 0;
  QmgDomain own;
  const QmgDomain& box = domain != nullptr ? *domain : face.GetUVDomain(own);
  uint32_t count = 0;
  // Eleven points along the diagonal of the box; the last takes the maximum itself, free of
  // rounding. A point that cannot be evaluated counts neither in the sums nor in the divisor.
  for (int k = 0; k <= 10; ++k) {
    QmgVector2d uv = box.m_max;
    if (k < 10) {
      const double f = k / 10.0;
      uv = {box.m_min.m_dX + f * (box.m_max.m_dX - box.m_min.m_dX),
            box.m_min.m_dY + f * (box.m_max.m_dY - box.m_min.m_dY)};
    }
    QmgVector3d d[4];  // point, Sv, Su, Suv
    if (surface->EvaluateDerivatives(uv, 1, &kEvalTolerance, d) != 0) continue;
    dU = dU + d[2];
    dV = dV + d[1];
    lenU += std::sqrt(d[2].SquaredLength());
    lenV += std::sqrt(d[1].SquaredLength());
    ++count;
  }
  // The lengths then stay 0, and ComputeSurfacicUVRatio keeps its scales from the domain centre.
  if (count == 0) return 0;
  // Lengths are averaged but directions are summed, so derivatives that turn around the surface
  // can cancel to the default vector while the lengths stay positive.
  lenU /= count;
  lenV /= count;
  dU = Normalised(dU);
  dV = Normalised(dV);
  return 0;
}

// Fills two parallel arrays: the position of a neighbour in faces, and the position in the loop of
// the coedge that led to it. A face that shares several edges appears once for each partner
// coedge.
void CollectLoopNeighbourFaces(QmBrepData& brep, const QmTArray<QmFace*>& faces, const QmFace& face, uint32_t l,
                               QmTArray<uint32_t>& neighbours, QmTArray<uint32_t>& coEdges) {
  const QmLoop* loop = l < face.GetNumberOfLoops() ? face.GetLoop(l) : nullptr;
  if (loop == nullptr) ThrowStrongAssertFailed();
  std::vector<QmCstPtr<QmCoEdge>> partners;
  std::vector<uint32_t> positions;
  const QmCountedPtrArray<QmCoEdge>& uses = loop->GetCoEdges();
  for (uint32_t j = 0; j < uses.m_uiCount; ++j) {
    if (uses.m_pData[j].Get() == nullptr) continue;
    QmCountedPtrArray<QmCoEdge> ring;
    uses.m_pData[j]->GetNeighbours(ring);
    for (uint32_t k = 0; k < ring.m_uiCount; ++k) {
      partners.push_back(ring.m_pData[k]);
      positions.push_back(j);
    }
  }
  // A loop of another orientation is read backwards. Partners and positions use the same index k,
  // so each partner keeps its coedge.
  const bool forward = loop->GetOrientation() == 1;
  for (std::size_t n = 0; n < partners.size(); ++n) {
    const std::size_t k = forward ? n : partners.size() - 1 - n;
    QmTopoItem* owner = nullptr;
    brep.FindFather(kQmTypeTopoFace, partners[k].Get(), owner, nullptr);
    if (owner == &face || owner == nullptr) continue;
    // Kept when the owner is not in faces; the range test in ComputeSurfacicUVRatio then ends in
    // ThrowStrongAssertFailed.
    uint32_t index = 0xFFFFFFFFu;
    for (uint32_t f = 0; f < faces.GetCount(); ++f)
      if (static_cast<const QmTopoItem*>(faces[f]) == owner) {
        index = f;
        break;
      }
    neighbours.Append(index);
    coEdges.Append(positions[k]);
  }
}

// Compares the surface normals at the edge's two ends, or at one point when the ends coincide or a
// vertex is missing. Parallel and opposite normals both pass, since the absolute value of their
// product is tested.
bool AreFacesTangentAlongEdge(const QmFace& faceA, uint8_t orientationA, const QmFace& faceB, uint8_t orientationB,
                              const QmEdge& edge) {
  const QmgSurface* surfaces[2] = {faceA.GetSurface(), faceB.GetSurface()};
  const uint8_t orientations[2] = {orientationA, orientationB};
  if (surfaces[0] == nullptr || surfaces[1] == nullptr) return false;
  QmgVector3d planeNormals[2];
  for (int s = 0; s < 2; ++s) {
    if (surfaces[s]->GetType() != kQmgTypePlane) continue;
    surfaces[s]->ComputeNormalAt({0.0, 0.0}, &kEvalTolerance, &planeNormals[s], nullptr);
    if (orientations[s] == 0) planeNormals[s] = planeNormals[s] * -1.0;
  }
  const QmgCurve* curve = edge.GetCurve();
  QmgVector3d ends[2];
  if (edge.GetStartVertex() != nullptr && edge.GetEndVertex() != nullptr) {
    edge.GetStartVertex()->GetPoint(ends[0]);
    edge.GetEndVertex()->GetPoint(ends[1]);
  } else if (curve != nullptr) {
    curve->Evaluate(curve->GetInterval().m_dMax, 0.0, 0, &ends[0]);
    ends[1] = ends[0];
  } else {
    return false;
  }
  const int samples = (ends[0] - ends[1]).SquaredLength() >= 1e-24 ? 2 : 1;
  for (int j = 0; j < samples; ++j) {
    QmgVector3d point = ends[j];
    QmgVector3d normals[2];
    // When either projection fails, both normals are taken again at a common point on the curve, a
    // tenth of its interval further on each time: 0.1 up to 0.9 for the first end, 0.9 down to 0.1
    // for the second. After nine such points, or without a curve, the faces count as not tangent.
    for (int attempt = 0;;) {
      bool projected = true;
      for (int s = 0; s < 2 && projected; ++s) {
        if (surfaces[s]->GetType() == kQmgTypePlane) {
          normals[s] = planeNormals[s];
          continue;
        }
        projected = NormalAtPoint(*surfaces[s], point, normals[s]);
        if (projected && orientations[s] == 0) normals[s] = normals[s] * -1.0;
      }
      if (projected) break;
      ++attempt;
      if (curve == nullptr || attempt > 9) return false;
      const QmgInterval range = curve->GetInterval();
      const double t = j == 0 ? attempt * 0.1 : 1.0 - attempt * 0.1;
      curve->Evaluate(range.m_dMin + t * (range.m_dMax - range.m_dMin), 0.0, 0, &point);
    }
    // This bound on the cosine allows an angle of about 1.4e-6 radian.
    if (std::fabs(std::fabs(normals[0].Dot(normals[1])) - 1.0) > 1e-12) return false;
  }
  return true;
}

// Takes the box side that n faces most, with h across it and w upright; a tie for the largest
// component or a zero normal gives the Z side. For n = (1, 0, 0), h is (0, 1, 0) and w is (0, 0,
// 1). There dU = (0, 0, -1) and dV = (0, 1, 0) return true for a swap, turn dU to (0, 0, 1) and
// set reverseV.
bool OrientUVOnBoxSide(QmgVector3d& dU, QmgVector3d& dV, const QmgVector3d& n, bool& reverseU, bool& reverseV) {
  reverseU = reverseV = false;
  const double ax = std::fabs(n.m_dX), ay = std::fabs(n.m_dY), az = std::fabs(n.m_dZ);
  const double sx = n.m_dX > 0 ? 1.0 : -1.0, sy = n.m_dY > 0 ? 1.0 : -1.0, sz = n.m_dZ > 0 ? 1.0 : -1.0;
  QmgVector3d h{1.0, 0.0, 0.0}, w{0.0, sz, 0.0};
  if (ax > ay && ax > az) {
    h = {0.0, sx, 0.0};
    w = {0.0, 0.0, 1.0};
  } else if (ay > ax && ay > az) {
    h = {-sy, 0.0, 0.0};
    w = {0.0, 0.0, 1.0};
  }
  const double a = dU.Dot(h), b = dU.Dot(w);
  if (std::fabs(a) > std::fabs(b)) {
    if (!(a > 0)) dU = dU * -1.0;
    const double c = dV.Dot(w);
    if (!(c > 0)) dV = dV * -1.0;
    reverseU = a < 0;
    reverseV = c < 0;
    return false;
  }
  if (!(b > 0)) dU = dU * -1.0;
  const double c = dV.Dot(h);
  if (!(c > 0)) dV = dV * -1.0;
  // The flags name the axes after the swap, where U comes from dV and V from dU, hence the crossed
  // signs.
  reverseU = c < 0;
  reverseV = b < 0;
  return true;
}

uint32_t ApplyUVRatio(const QmUVRatio& ratio, float pair[2], const double lo[2], const double hi[2]) {
  float u = pair[0] / ratio.m_fScaleU;
  float v = pair[1] / ratio.m_fScaleV;
  // The swap precedes the reversals, so each reversal uses the bounds of the direction its value
  // came from. With scales 2 and 3, (4, 9) becomes (2, 3) and then (3, 2); reversing U with lo[1]
  // + hi[1] = 10 gives (7, 2).
  if (ratio.m_bSwap) std::swap(u, v);
  if (ratio.m_bReverseU)
    u = static_cast<float>((ratio.m_bSwap ? lo[1] + hi[1] : lo[0] + hi[0]) - u);
  if (ratio.m_bReverseV)
    v = static_cast<float>((ratio.m_bSwap ? lo[0] + hi[0] : lo[1] + hi[1]) - v);
  pair[0] = u;
  pair[1] = v;
  return 0;
}

void GetCylinderAxis(const QmFace& face, QmgVector3d& axis) {
  const QmgSurface* surface = face.GetSurface();
  if (surface != nullptr && surface->GetType() == kQmgTypeCylinder) axis = surface->GetPlacement().m_zAxis;
}

uint32_t ComputeSurfacicUVRatio(QmBrepData* brep, const QmFace* face, const QmgVector3d& n, uint8_t orientation,
                                QmUVCoordWorkData& work, uint32_t i, QmUVRatio& ratio) {
  if (face == nullptr) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  if (brep == nullptr) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  if (i >= work.m_aDomains.size()) ThrowStrongAssertFailed();
  ratio.m_bSwap = false;
  const QmgSurface* surface = face->GetSurface();
  if (surface != nullptr) {
    const QmgDomain domain = surface->GetDomain();
    const QmgVector2d centre{(domain.m_min.m_dX + domain.m_max.m_dX) / 2, (domain.m_min.m_dY + domain.m_max.m_dY) / 2};
    const double tolerance = 1e-8;
    QmgVector3d d[4];  // point, Sv, Su, Suv
    if (surface->EvaluateDerivatives(centre, 1, &tolerance, d) == 0) {
      // Provisional scales, replaced at the end by the averages over the face when both are
      // non-zero.
      ratio.m_fScaleU = static_cast<float>(1.0 / std::sqrt(d[2].SquaredLength()));
      ratio.m_fScaleV = static_cast<float>(1.0 / std::sqrt(d[1].SquaredLength()));
    }
  }
  QmTArray<QmFace*> faces;
  QmTArray<uint8_t> orientations;
  brep->GetFaces(faces, &orientations);
  QmgVector3d dU, dV;
  double lenU = 0.0, lenV = 0.0;
  SampleFaceDerivatives(*face, dU, dV, lenU, lenV, &work.m_aDomains[i]);

  // The first processed neighbour tangent along a shared edge decides.
  bool found = false;
  for (uint32_t l = 0; l < face->GetNumberOfLoops() && !found; ++l) {
    QmTArray<uint32_t> neighbours, coEdges;
    CollectLoopNeighbourFaces(*brep, faces, *face, l, neighbours, coEdges);
    const uint32_t m = neighbours.GetCount();
    for (uint32_t k = 0; k < m && !found; ++k) {
      const uint32_t e = orientation != 0 ? k : m - 1 - k;
      const uint32_t nf = neighbours[e];
      if (nf >= faces.GetCount() || nf >= work.m_aProcessed.size()) ThrowStrongAssertFailed();
      // Only faces processed earlier have directions in the work data to compare with.
      if (!work.m_aProcessed[nf]) continue;
      const QmCountedPtrArray<QmCoEdge>& uses = face->GetLoop(l)->GetCoEdges();
      if (coEdges[e] >= uses.m_uiCount || uses.m_pData[coEdges[e]].Get() == nullptr ||
          nf >= orientations.GetCount())
        ThrowStrongAssertFailed();
      const QmEdge* edge = uses.m_pData[coEdges[e]]->GetEdge();
      if (edge == nullptr || !AreFacesTangentAlongEdge(*face, orientation, *faces[nf], orientations[nf], *edge))
        continue;
      found = true;
      // Measures how far this face's U runs along the neighbour's texture U and V. For dU = (0, 1,
      // 0) and neighbour directions (1, 0, 0) and (0, 1, 0), a is 0 and b is 1, so the axes are
      // swapped.
      const double a = work.m_aUDirs[nf].Dot(dU), b = work.m_aVDirs[nf].Dot(dU);
      if (std::fabs(b) > std::fabs(a)) {
        ratio.m_bSwap = true;
        if (b < 0) ratio.m_bReverseU = true;
        else ratio.m_bReverseV = true;
      }
    }
  }
  QmgVector3d axis;
  GetCylinderAxis(*face, axis);
  // Clears rounding noise before dU is compared with the cylinder axis.
  if (std::fabs(dU.m_dX) < 1e-12) dU.m_dX = 0.0;
  if (std::fabs(dU.m_dY) < 1e-12) dU.m_dY = 0.0;
  if (std::fabs(dU.m_dZ) < 1e-12) dU.m_dZ = 0.0;
  if (!ratio.m_bSwap) {
    // U along the axis asks for a swap, while V along it is kept as it is. The box side is
    // consulted only when no neighbour decided.
    if (dU == axis) ratio.m_bSwap = true;
    else if (dV != axis && !found) ratio.m_bSwap = OrientUVOnBoxSide(dU, dV, n, ratio.m_bReverseU, ratio.m_bReverseV);
  }
  // Stored after the swap, as texture directions, because later neighbours compare their own U
  // with them.
  work.m_aUDirs[i] = ratio.m_bSwap ? dV : dU;
  work.m_aVDirs[i] = ratio.m_bSwap ? dU : dV;
  work.m_aProcessed[i] = true;
  if (lenU != 0.0 && lenV != 0.0) {
    ratio.m_fScaleU = static_cast<float>(1.0 / lenU);
    ratio.m_fScaleV = static_cast<float>(1.0 / lenV);
  }
  return 0;
}

}  // namespace qmtexture
