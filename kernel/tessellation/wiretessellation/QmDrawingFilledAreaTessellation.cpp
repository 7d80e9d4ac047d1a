/*
 * Writes one filled area as a child record of a 2D wire tessellation, with its points in the
 * context's shared coordinate array. Room for the rectangle is reserved first, then each boundary
 * is turned into a polyline in a pool of its own, triangulated, and copied over as x and y. The
 * rectangle and the total point count are known only after the last boundary and are filled in at
 * the end, at the positions remembered from the start.
 */
#include "tessellation/wiretessellation/QmDrawingFilledAreaTessellation.h"

#include <cmath>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "tessellation/QmPolyFace.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"
#include "tessellation/wiretessellation/QmDrawingCurvePolylines.h"
#include "tessellation/wiretessellation/QmWireTessContext.h"
#include "view/QmDrwFilledArea.h"

namespace {
constexpr char16_t kSource[] = u"tessellation/wiretessellation";

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

// Bounds in the order least x, least y, greatest x, greatest y. The initial values have the least
// x above the greatest, so an area without points is written as 1, 0, -1, 0 and not as a rectangle
// at the origin.
struct Rectangle {
  float m_afValues[4] = {1.0f, 0.0f, -1.0f, 0.0f};
  bool m_bEmpty = true;
  void Extend(float x, float y) {
    if (m_bEmpty) {
      m_afValues[0] = m_afValues[2] = x;
      m_afValues[1] = m_afValues[3] = y;
      m_bEmpty = false;
      return;
    }
    m_afValues[0] = std::fmin(m_afValues[0], x);
    m_afValues[1] = std::fmin(m_afValues[1], y);
    m_afValues[2] = std::fmax(m_afValues[2], x);
    m_afValues[3] = std::fmax(m_afValues[3], y);
  }
};

template <class T>
void Grow(QmTArray<T>& values, uint64_t wanted) {
  if (wanted > values.GetCapacity()) values.SetCapacity(static_cast<uint32_t>(wanted));
}
}  // namespace

uint32_t AddDrawingFilledArea(const QmDrwFilledArea& area, QmWireTessContext& context,
                              QmStoredW2DTessData& tessellation, int32_t parent) {
  uint32_t index = 0;
  if (const int32_t made = tessellation.AddChildWireRecord(parent, &index, kQmWireCodeExtraData); made != 0)
    return Traced(static_cast<uint32_t>(made), __LINE__);
  QmTArray<float>& xyz = *context.m_pCoordinates;
  // The area's floats start here: the rectangle takes s to s + 3 and the first point lies at s +
  // 4.
  const uint32_t s = xyz.GetCount();
  // Records live in a vector: the record is looked up at each use rather
  // than held across calls.
  auto record = [&tessellation, index]() -> QmAnyWireTessData& {
    return *tessellation.GetWireRecord(static_cast<int32_t>(index));
  };
  record().AppendCode(static_cast<uint32_t>(area.m_iKind));
  record().AppendCode(static_cast<uint32_t>(area.m_iPatternIndex));
  record().AppendCode(area.m_bFlag ? 1u : 0u);
  record().AppendCode(2u);
  // A placeholder whose position is kept, since the total is not known until all boundaries are
  // written.
  const uint32_t totalAt = record().AppendCode(0u);
  const uint32_t boundaries = area.GetBoundaryCount();
  record().AppendCode(boundaries);
  Grow(xyz, uint64_t{s} + 4);
  for (int k = 0; k < 4; ++k) xyz.Append(0.0f);

  Rectangle rectangle;
  uint64_t total = 0;
  for (uint32_t i = 0; i < boundaries; ++i) {
    const QmgCurve* curve = area.GetBoundary(i);
    if (curve == nullptr) {
      record().AppendCode(0u);
      continue;
    }
    // Each boundary point in three floats in a pool of its own, so that
    // the triangulation sees a planar loop whatever the curve's dimension.
    QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
    QmTArray<float>& own = pool->GetOwnCoordinates();
    // This context is separate from the caller's: it writes into the pool and has its own point
    // buffer, but shares the request, so the same chord height and angle apply.
    QmWireTessContext boundary(*context.m_pParameters, own);
    boundary.m_ucThreeCoordinates = 1;
    uint32_t n = 0;
    if (const uint32_t status = WriteCurvePolyline(*curve, curve->GetInterval(), nullptr, boundary, n); status != 0)
      return Traced(status, __LINE__);
    const uint32_t m = own.GetCount() / 3;
    QmPolyFaceNoNormal face;
    {
      QmTArray<int> loop;
      loop.SetCapacity(m);
      // Loop entries are offsets into the pool's floats, not point ranks: the points 0, 1, 2 are
      // entered as 0, 3, 6.
      for (uint32_t k = 0; k < m; ++k) loop.Append(static_cast<int>(3 * k));
      face.m_aLoops.Append(loop);
    }
    // A boundary that cannot be triangulated (too few points, no area, a
    // crossing) keeps its points with no triangle.
    QmPolyFaceNoNormal::TriangleList triangles;
    const uint32_t t = face.Triangulate(pool.Get(), triangles) == 0 ? triangles.GetCount() : 0;

    // The points at s + 4 + 2 * (points of the earlier boundaries).
    const uint64_t wanted = uint64_t{xyz.GetCount()} + 2 * uint64_t{m};
    // With the total held to 0xFFFFF points, every vertex code stays below 0x1FFFFE, as a code is
    // twice a point's rank in the area.
    if (wanted > 0xFFFFFFFFull || total + m > 0xFFFFF) return Traced(200, __LINE__);
    Grow(xyz, wanted);
    for (uint32_t k = 0; k < m; ++k) {
      const float x = own[3 * k], y = own[3 * k + 1];
      xyz.Append(x);
      xyz.Append(y);
      rectangle.Extend(x, y);
    }
    // The offset of this boundary's first point, so total may only be raised after the triangles
    // are written. With 5 earlier points the base is 10; a triangle corner at pool offset 6 is
    // point 2 and becomes code 14.
    const uint32_t base = static_cast<uint32_t>(2 * total);
    Grow(record().m_aCodes, uint64_t{record().GetCodeCount()} + 1 + 3 * uint64_t{t});
    record().AppendCode(t);
    for (uint32_t j = 0; j < t; ++j)
      for (int v = 0; v < 3; ++v)
        record().AppendCode(base + static_cast<uint32_t>(triangles[j].m_aiPoints[v] / 3) * 2);
    total += m;
  }
  // Written by index and not through a held pointer, since the array may have been reallocated
  // while it grew.
  for (int k = 0; k < 4; ++k) xyz[s + static_cast<uint32_t>(k)] = rectangle.m_afValues[k];
  record().SetCode(totalAt, static_cast<uint32_t>(total));
  return 0;
}
