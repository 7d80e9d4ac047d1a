/*
 * Decides from three points whether two free edges form a junction, and computes the two triangles
 * that repair it. The constructor only detects; ComputeSplit is called later, works out a normal
 * and texture coordinates for the junction point and leaves the cutting to
 * TriangleWithEdges::Split. The results sit in the object until TakeFirst and TakeSecond hand them
 * over, and the far edge pointer leads into the second one, so it lasts as long as that triangle.
 */
#include "tools/repair/tessellation/tjunction/TJunction.h"

#include <cmath>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"

namespace QmKernelTools::Repair::Tessellation {

using QmKernel::Tessellation::TriangleIndices;

namespace {

constexpr char16_t kSource[] = u"tools/repair/tessellation/tjunction/tjunction";
constexpr uint32_t kNone = TriangleIndices::kNone;

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};

QmgVector3d PointAt(Qm3DTessData& tessellation, uint32_t index) {
  QmgVector3d point;
  tessellation.GetPoint(point, index);
  return point;
}

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// The point of the pool at the float index as doubles: false when the
// index lies past the pool.
template <class Pool>
bool ReadPool(Pool& pool, uint32_t index, double* out) {
  // The index counts floats, not points: with dimension 3 and 10 points, 27 is the last one
  // accepted.
  const uint64_t dimension = Pool::kDimension;
  if (uint64_t{index} + dimension > uint64_t{pool.GetNumberOfPoints()} * dimension) return false;
  const float* data = pool.GetPointData(index);
  for (uint64_t k = 0; k < dimension; ++k) out[k] = data[k];
  return true;
}

}  // namespace

TJunction::TJunction(TriangleEdge* a, TriangleEdge* b, Qm3DTessData& tessellation, double tolerance)
    : m_pEdgeA(a), m_pEdgeB(b) {
  // Two edges of one triangle share a corner by nature, so they are ruled out first.
  if (a == nullptr || b == nullptr || a->m_pOwner == b->m_pOwner) return;
  uint32_t common = 0, farA = 0;
  if (b->HasVertex(a->m_uiFirst)) {
    common = a->m_uiFirst;
    farA = a->m_uiSecond;
  } else if (b->HasVertex(a->m_uiSecond)) {
    common = a->m_uiSecond;
    farA = a->m_uiFirst;
  } else {
    return;
  }
  const uint32_t farB = (b->m_uiFirst == common || b->m_uiFirst == farA) ? b->m_uiSecond : b->m_uiFirst;
  const uint64_t count = tessellation.GetNumberOfCoordinates();
  for (uint32_t index : {common, farA, farB})
    if (uint64_t{index} + 3 > count) return;
  const QmgVector3d pc = PointAt(tessellation, common);
  const QmgVector3d pa = PointAt(tessellation, farA);
  const QmgVector3d pb = PointAt(tessellation, farB);
  // Far ends that coincide within the tolerance make no junction, and the negated form also
  // rejects a NaN distance.
  if (!(Distance(pa, pb) > tolerance)) return;
  // With the common vertex at x = 0, farA at 10 and farB at 4 on one line, farB lies on edge a, so
  // a is split at farB. The second test is the mirror case.
  if (QmKGeomDistancePointToSegment(pc, pa, pb) <= tolerance) {
    m_pSplitEdge = a;
    m_uiJunction = farB;
  } else if (QmKGeomDistancePointToSegment(pc, pb, pa) <= tolerance) {
    m_pSplitEdge = b;
    m_uiJunction = farA;
  } else {
    return;
  }
  m_bDetected = true;
  m_uiCommon = common;
}

// The flags are read at call time, so a junction turns invalid once a split elsewhere has closed
// one of its edges.
bool TJunction::IsValid() const {
  return m_bDetected && m_pEdgeA != nullptr && m_pEdgeB != nullptr && m_pEdgeA->m_bFree && m_pEdgeB->m_bFree;
}

int32_t TJunction::ComputeSplit(Qm3DTessData& tessellation, QmPoolOfSharedVector3dUpdate& normals,
                                QmPoolOfSharedVector2dUpdate& textures, double angularTolerance,
                                const std::vector<EdgeKey>& freeKeys) {
  if (!m_bDetected) return Traced(20, __LINE__);
  if (m_pSplitEdge == nullptr || m_pSplitEdge->m_pOwner == nullptr) return Traced(200, __LINE__);
  TriangleWithEdges& split = *m_pSplitEdge->m_pOwner;
  if (!split.HasEdge(m_pSplitEdge->GetKey())) return Traced(-1, __LINE__);
  const TriangleEdge* junctionEdge = m_pSplitEdge == m_pEdgeA ? m_pEdgeB : m_pEdgeA;
  if (junctionEdge->m_pOwner == nullptr) return Traced(200, __LINE__);
  TriangleWithEdges& other = *junctionEdge->m_pOwner;
  const uint32_t c = m_uiCommon;
  const uint32_t f = m_pSplitEdge->m_uiFirst == c ? m_pSplitEdge->m_uiSecond : m_pSplitEdge->m_uiFirst;
  const uint32_t t = m_uiJunction;
  const QmgVector3d pc = PointAt(tessellation, c), pf = PointAt(tessellation, f), pt = PointAt(tessellation, t);
  const double span = Distance(pc, pf);
  // Position of t along the split edge, seen from c: with the edge 10 long and t at 4, u is 0.4,
  // so f weighs 0.4 and c 0.6 below. An edge of almost no length takes the middle, which avoids a
  // division by zero.
  const double u = span <= 1e-12 ? 0.5 : Distance(pc, pt) / span;

  // The normal at t: the neighbour's where both sides are smooth at c, the
  // split edge's own when it carries one normal, else one interpolated.
  const uint32_t sc = split.GetCornerOfPoint(c), sf = split.GetCornerOfPoint(f);
  const uint32_t oc = other.GetCornerOfPoint(c), ot = other.GetCornerOfPoint(t);
  if (sc == kNone || sf == kNone || oc == kNone || ot == kNone) return Traced(-1, __LINE__);
  uint32_t normal = kNone;
  const uint32_t ks = split.GetNormalIndex(sc), ko = other.GetNormalIndex(oc);
  if (ks != kNone && ko != kNone) {
    const uint32_t kt = other.GetNormalIndex(ot);
    double ns[3], no[3];
    // Read through the update pools because a triangle from an earlier split can carry an index
    // that AddPoint returned and that is not committed yet.
    if (!ReadPool(normals, ks, ns) || !ReadPool(normals, ko, no)) return Traced(-1, __LINE__);
    // For unit normals close to each other the distance between their tips nearly equals the angle
    // in radians, so its square is compared with the squared angular tolerance.
    const double d2 = (ns[0] - no[0]) * (ns[0] - no[0]) + (ns[1] - no[1]) * (ns[1] - no[1]) + (ns[2] - no[2]) * (ns[2] - no[2]);
    const uint32_t kf = split.GetNormalIndex(sf);
    if (d2 < angularTolerance * angularTolerance && kt != kNone) {
      normal = kt;
    } else if (kf == ks) {
      normal = ks;
    } else {
      double nf[3];
      if (kf == kNone || !ReadPool(normals, kf, nf)) return Traced(-1, __LINE__);
      normal = normals.AddPoint(QmgVector3d(nf[0] * u + ns[0] * (1 - u), nf[1] * u + ns[1] * (1 - u),
                                            nf[2] * u + ns[2] * (1 - u)));
    }
  }
  // One texture coordinate per layer, interpolated along the split edge.
  std::vector<uint32_t> layers;
  for (uint32_t layer = 0; layer < split.GetNumberOfTextureSets(); ++layer) {
    const uint32_t jc = split.GetTextureIndex(sc, layer), jf = split.GetTextureIndex(sf, layer);
    // The layer keeps its slot as kNone so that later layers stay at their own position.
    if (jc == kNone || jf == kNone) {
      layers.push_back(kNone);
      continue;
    }
    double uvc[2], uvf[2];
    if (!ReadPool(textures, jc, uvc) || !ReadPool(textures, jf, uvf)) return Traced(-1, __LINE__);
    layers.push_back(textures.AddPoint(QmgVector2d((1 - u) * uvc[0] + u * uvf[0], (1 - u) * uvc[1] + u * uvf[1])));
  }
  std::unique_ptr<TriangleWithEdges> first, second;
  if (const int32_t status = split.Split(*m_pSplitEdge, t, normal, layers, freeKeys, first, second); status != 0)
    return Traced(status, __LINE__);
  // Makes second the triangle with the far edge, whichever order Split produced. m_pFarEdge points
  // into the heap object, so moving the unique_ptr leaves it valid.
  if (!second->HasEdge(MakeEdgeKey(t, f))) std::swap(first, second);
  m_pFarEdge = second->FindEdge(t, f);
  m_pFirst = std::move(first);
  m_pSecond = std::move(second);
  return 0;
}

}  // namespace QmKernelTools::Repair::Tessellation
