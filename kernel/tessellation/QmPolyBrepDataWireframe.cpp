// The wireframe of poly B-rep data: one line-curve item per distinct edge
// of its entities, in the order the walk first meets them (poly faces,
// one-normal poly faces, triangles, one-normal triangles, fans, one-normal
// fans, strips, one-normal strips), after merging the points that coincide
// within the data's tolerance, so that an edge between coincident points is
// made once. Each curve runs from the lower merged point to the higher.
#include <vector>

#include "core/QmHandOut.h"
#include "representation/QmCurve.h"
#include "representation/QmGeometricSet.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPolyBrepDataConversionParameter.h"
#include "tessellation/QmPolyBrepDataKinds.h"
#include "tessellation/QmPointHash.h"
#include "tessellation/QmPoolOfPoints.h"

namespace {

using PB = QmPolyBrepData;

struct EdgeWalker {
  const QmPoolOfPoints& merged;
  const QmTArray<uint32_t>& remap;
  QmPolyBrepDataConversionParameter& table;
  QmTArray<QmgCurve*>& curves;
  std::vector<QmgCountedPtr<QmgCurve>>& keep;

  void Edge(int32_t a, int32_t b) {
    table.GetOrCreateEdgeCurve(merged, curves, keep, remap[static_cast<uint32_t>(a) / 3],
                               remap[static_cast<uint32_t>(b) / 3]);
  }
  template <class F>
  void PolyFace(const F& f) {
    for (uint32_t l = 0; l < f.GetLoopCount(); ++l) {
      const uint32_t m = f.GetLoopSize(l);
      for (uint32_t k = 0; k < m; ++k) Edge(f.GetPointIndex(l, k), f.GetPointIndex(l, (k + 1) % m));
    }
  }
  void Triangle(const int32_t p[3]) {
    for (int k = 0; k < 3; ++k) Edge(p[k], p[(k + 1) % 3]);
  }
  // The outline of a fan: its rim and its two outer spokes.
  template <class E>
  void Fan(const E& e) {
    const uint32_t n = qmpoly::VertexCount(e);
    if (n < 2) return;
    for (uint32_t k = 1; k < n; ++k) Edge(qmpoly::PointOf(e, k - 1), qmpoly::PointOf(e, k));
    Edge(qmpoly::PointOf(e, n - 1), qmpoly::PointOf(e, 0));
  }
  // The outline of a strip: V0 V1, the odd side, the end cap, the even side.
  template <class E>
  void Strip(const E& e) {
    const uint32_t n = qmpoly::VertexCount(e);
    if (n < 3) return;
    auto p = [&](uint32_t v) { return qmpoly::PointOf(e, v); };
    Edge(p(0), p(1));
    for (uint32_t k = 1; k + 2 < n; k += 2) Edge(p(k), p(k + 2));
    Edge(p(n - 2), p(n - 1));
    for (uint32_t k = 0; k + 2 < n; k += 2) Edge(p(k + 2), p(k));
  }
};

}  // namespace

QmGeometricSet* QmPolyBrepData::CreateWireframeSet() const {
  if (!HasValidIndexes()) return nullptr;
  QmPoolOfPoints& pool = *GetPoolOfPoints();
  // Points within the data's tolerance of an earlier one become it.
  static const QmTArray<float> kNoPoints;
  const QmTArray<float>& coordinates = pool.GetCoordinates() != nullptr ? *pool.GetCoordinates() : kNoPoints;
  QmTArray<uint32_t> representatives;
  MergeTriplesWithinTolerance(coordinates, static_cast<float>(m_dTolerance), representatives);
  if (representatives.GetCount() < pool.GetNumberOfPoints()) return nullptr;
  QmCstPtr<QmPoolOfPoints> merged(new QmPoolOfPoints);
  QmTArray<uint32_t> remap;
  remap.SetCapacity(representatives.GetCount());
  std::vector<uint32_t> newIndex(representatives.GetCount(), 0);
  for (uint32_t i = 0; i < representatives.GetCount(); ++i) {
    if (representatives[i] == i)
      newIndex[i] = merged->AddPoint(coordinates[3 * i], coordinates[3 * i + 1], coordinates[3 * i + 2]);
    remap.Append(newIndex[representatives[i]]);
  }
  QmPolyBrepDataConversionParameter table(merged->GetNumberOfPoints());
  QmTArray<QmgCurve*> curves;
  std::vector<QmgCountedPtr<QmgCurve>> keep;
  EdgeWalker walk{*merged, remap, table, curves, keep};
  const uint8_t f = m_ucEntityFlags;
  auto each = [&](const auto& array, uint8_t bit, auto visit) {
    if ((f & bit) == 0) return;
    for (uint32_t i = 0; i < array.GetCount(); ++i) visit(array[i]);
  };
  each(m_aPolyFaces, kPolyFaces, [&](const QmPolyFace& e) { walk.PolyFace(e); });
  each(m_aPolyFacesNoNormal, kPolyFacesNoNormal, [&](const QmPolyFaceNoNormal& e) { walk.PolyFace(e); });
  each(m_aTriangles, kTriangles, [&](const QmPolyBrepTriangle& e) {
    const int32_t p[3] = {e.m_aVertices[0].m_iFirst, e.m_aVertices[1].m_iFirst, e.m_aVertices[2].m_iFirst};
    walk.Triangle(p);
  });
  each(m_aTrianglesNoNormal, kTrianglesNoNormal, [&](const QmPolyBrepTriangleNoNormal& e) { walk.Triangle(e.m_aiPoints); });
  each(m_aFans, kFans, [&](const QmTriangleFan& e) { walk.Fan(e); });
  each(m_aFansNoNormal, kFansNoNormal, [&](const QmTriangleFanNoNormal& e) { walk.Fan(e); });
  each(m_aStripes, kStripes, [&](const QmTriangleStripe& e) { walk.Strip(e); });
  each(m_aStripesNoNormal, kStripesNoNormal, [&](const QmTriangleStripeNoNormal& e) { walk.Strip(e); });
  if (curves.GetCount() == 0) return nullptr;
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet());
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    QmCstPtr<QmCurve> item(new QmCurve(curves[i], nullptr));
    set->AddCurve(item.Get(), false);
  }
  return QmHandOut(set);
}
