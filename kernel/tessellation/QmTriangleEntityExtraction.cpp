// Picking results of poly B-rep data as stand-alone items: the curve of one
// numbered outline edge of an entity, the entity alone as a poly B-rep
// model, or its B-rep form (a planar triangle model per triangle, one planar
// model bounded by its loops for a poly face); and the triangle neighbours
// of a triangle list.
#include <algorithm>
#include <cmath>
#include <vector>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "representation/GeometryUtilities.h"
#include "representation/QmBrepModel.h"
#include "representation/QmBrepModelOnSurface.h"
#include "representation/QmCurve.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPolyBrepDataKinds.h"
#include "tessellation/QmTriangleEntityExtraction.h"

namespace {

constexpr const char16_t* kSource = u"tessellation/triangle/extraction";
using qmpoly::PointAt;

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

// Compares axis by axis with an absolute 1e-5, so it tests a small cube around a, not a distance,
// and does not adapt to the size of the model.
bool Near(const QmgVector3d& a, const QmgVector3d& b) {
  const double t = 1e-5;
  return b.m_dX >= a.m_dX - t && a.m_dX + t >= b.m_dX && b.m_dY >= a.m_dY - t && a.m_dY + t >= b.m_dY &&
         b.m_dZ >= a.m_dZ - t && a.m_dZ + t >= b.m_dZ;
}

// Sets out only on success; a failure of the kernel call and a missing curve both become
// 0xFFFFFFFF.
uint32_t Segment(const QmgVector3d& a, const QmgVector3d& b, QmgCountedPtr<QmgCurve>& out) {
  QmgCountedPtr<QmgCurve> c;
  if (QmKGeomCreateSegmentCurve(a, b, 3, &c) != 0 || c.Get() == nullptr) return 0xFFFFFFFFu;
  out = c;
  return 0;
}

// The pieces joined into one composite curve (the first chain).
uint32_t Join(const std::vector<QmgCountedPtr<QmgCurve>>& pieces, QmgCountedPtr<QmgCurve>& out) {
  // Plain pointers for the kernel call; the counted pointers in pieces keep the curves alive
  // meanwhile.
  std::vector<QmgCurve*> raw;
  for (const auto& p : pieces) raw.push_back(p.Get());
  if (raw.empty()) return 0xFFFFFFFFu;
  const double tolerance = 0.0001;
  QmgArray<QmgCompositeCurve*> chains;
  const uint32_t status = QmKGeomJoinCurves(raw.data(), static_cast<uint32_t>(raw.size()), &tolerance, &chains);
  if (status != 0) return Traced(status, __LINE__);
  // The first chain goes into out before the chains are released. Without a chain, out stays as it
  // was and the status is still 0, so the caller has to test the curve too.
  if (chains.Count() != 0) out = QmgCountedPtr<QmgCurve>(chains[0]);
  QmKGeomReleaseCurves(&chains);
  return 0;
}

// The curve of numbered outline edge of a fan or strip.
template <class E>
uint32_t RunEdgeCurve(const E& e, const QmPoolOfPoints& pool, uint32_t edge, QmgCountedPtr<QmgCurve>& out) {
  // Edge 0 joins the first two vertices, edge 2 closes the far end, and 1 and 3 are the long sides
  // of a strip; a fan has only edges 0 to 2.
  const uint32_t n = qmpoly::VertexCount(e);
  auto p = [&](uint32_t v) { return PointAt(pool, qmpoly::PointOf(e, v)); };
  if (n < 3) return 0xFFFFFFFFu;
  std::vector<QmgCountedPtr<QmgCurve>> pieces;
  if constexpr (qmpoly::IsStrip<E>()) {
    switch (edge) {
      case 0: return Segment(p(0), p(1), out);
      case 2: return Segment(p(n - 2), p(n - 1), out);
      case 1:
      case 3: {
        if (edge == 1 && n == 3) return 0xFFFFFFFFu;
        // The long sides take every second vertex. The starting parity makes edge 1 end at vertex
        // n - 2 and edge 3 at n - 1: with n = 6, edge 1 runs 0-2-4 and edge 3 runs 1-3-5; with n =
        // 5, edge 1 is 1-3 and edge 3 is 0-2-4. With n = 3, edge 1 would have no piece, hence the
        // refusal above.
        for (uint32_t s = edge == 1 ? n % 2 : 1 - n % 2; s + 2 < n; s += 2) {
          QmgCountedPtr<QmgCurve> piece;
          if (Segment(p(s), p(s + 2), piece) != 0) return 0xFFFFFFFFu;
          pieces.push_back(piece);
        }
        return Join(pieces, out);
      }
      default: return 0xFFFFFFFFu;
    }
  } else {
    switch (edge) {
      case 0: return Segment(p(0), p(1), out);
      // The closing side runs from the last rim vertex back to vertex 0. When the last vertex
      // repeats vertex 0, the one before it is used, as the segment would otherwise have no
      // length.
      case 2: return Segment(Near(p(n - 1), p(0)) ? p(n - 2) : p(n - 1), p(0), out);
      case 1:
        // The rim leaves out vertex 0: with n = 5 its pieces are 1-2, 2-3 and 3-4.
        for (uint32_t k = 1; k + 1 < n; ++k) {
          QmgCountedPtr<QmgCurve> piece;
          if (QmKGeomCreateLineCurve(p(k), p(k + 1), 3, &piece) != 0 || piece.Get() == nullptr) return 0xFFFFFFFFu;
          pieces.push_back(piece);
        }
        return Join(pieces, out);
      default: return 0xFFFFFFFFu;
    }
  }
}

// Edge k runs from vertex k to k + 1, and edge m - 1 closes the loop. If the last vertex repeats
// the first, the closing edge starts one vertex earlier: with m = 5 and vertex 4 on vertex 0, edge
// 4 runs from 3 to 0, the same stretch as edge 3.
template <class F>
uint32_t LoopEdgeCurve(const F& face, const QmPoolOfPoints& pool, uint32_t loop, uint32_t edge,
                       QmgCountedPtr<QmgCurve>& out) {
  if (loop >= face.GetLoopCount()) return 0xFFFFFFFFu;
  const uint32_t m = face.GetLoopSize(loop);
  if (m < 3 || edge >= m) return 0xFFFFFFFFu;
  auto p = [&](uint32_t v) { return PointAt(pool, face.GetPointIndex(loop, v)); };
  if (edge < m - 1) return Segment(p(edge), p(edge + 1), out);
  return Segment(Near(p(m - 1), p(0)) ? p(m - 2) : p(m - 1), p(0), out);
}

uint32_t TriangleModel(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c,
                       QmCstPtr<QmRepresentationItem>& out) {
  QmCstPtr<QmBrepModel> model;
  const uint32_t status = CreateTriangleBrepModel(a, b, c, nullptr, model);
  if (status != 0) return Traced(status, __LINE__);
  // A status of 0 without a model is turned into an error, so that success here means out is set.
  if (!model) return Traced(200, __LINE__);
  out = model.Get();
  return 0;
}

// One planar model bounded by the face's non-degenerate loops.
template <class F>
uint32_t PlanarModel(const F& face, const QmPoolOfPoints& pool, QmCstPtr<QmRepresentationItem>& out) {
  QmTArray<QmgVector3d> points;
  // The kept loops lie one after the other in points: loops of 4 and 3 vertices give (0, 4) and
  // (4, 3).
  std::vector<std::pair<uint32_t, uint32_t>> kept;  // first point, count
  for (uint32_t l = 0; l < face.GetLoopCount(); ++l) {
    if (face.IsDegenerateLoop(l)) continue;
    kept.emplace_back(points.GetCount(), face.GetLoopSize(l));
    for (uint32_t k = 0; k < face.GetLoopSize(l); ++k) points.Append(PointAt(pool, face.GetPointIndex(l, k)));
  }
  if (kept.empty()) return 0xFFFFFFFFu;
  QmgCountedPtr<QmgSurface> plane;
  // The plane is made from the points of all kept loops together, not from the first loop alone.
  if (CreatePlaneFromPolygon(points, plane) != 0 || plane.Get() == nullptr) return 0xFFFFFFFFu;
  // These counted pointers own the closed curves; boundary holds only plain pointers to them, so
  // they must live until the model is created.
  std::vector<QmgCountedPtr<QmgCurve>> boundaries;
  QmTArray<QmgCurve*> boundary;
  for (const auto& [first, m] : kept) {
    std::vector<QmgCountedPtr<QmgCurve>> pieces;
    for (uint32_t k = 0; k < m; ++k) {
      const QmgVector3d& a = points[first + k];
      // The remainder wraps the last vertex to the loop's first one, which adds the closing piece.
      const QmgVector3d& b = points[first + (k + 1) % m];
      QmgCountedPtr<QmgCurve> piece;
      if (QmKGeomCreateLineCurve(a, b, 3, &piece) != 0 || piece.Get() == nullptr) {
        // A line that fails between coinciding points, such as the closing piece of a loop that
        // repeats its first vertex, is left out; any other failure ends the whole model.
        if (Near(a, b)) continue;
        return 0xFFFFFFFFu;
      }
      pieces.push_back(piece);
    }
    std::vector<QmgCurve*> raw;
    for (const auto& p : pieces) raw.push_back(p.Get());
    QmgCountedPtr<QmgCurve> closed;
    if (raw.empty() ||
        QmKGeomCreateCurveFromPointData(raw.data(), static_cast<uint32_t>(raw.size()), 1, 0, 3, &closed) != 0 ||
        closed.Get() == nullptr)
      return 0xFFFFFFFFu;
    boundaries.push_back(closed);
    boundary.Append(closed.Get());
  }
  QmBrepModel* model = nullptr;
  const uint32_t status = CreateBrepModelOnSurface(*plane, &boundary, nullptr, 0, 9, model, nullptr, 0.0);
  if (status != 0) return Traced(status, __LINE__);
  out = model;
  return model != nullptr ? 0u : 0xFFFFFFFFu;
}

// The entity alone in a new poly B-rep model over the data's pool.
template <class E>
uint32_t PolyBrepModelOf(const E& e, QmObjectArray<E> QmPolyBrepData::*array, const QmPolyBrepData& data,
                         QmCstPtr<QmRepresentationItem>& out) {
  // Starts an otherwise empty data object on the same pool and with the same tolerance; the entity
  // is then appended to the array that the member pointer names.
  QmCstPtr<QmPolyBrepData> alone(new QmPolyBrepData(data.GetPoolOfPoints(), data.m_dTolerance));
  (alone.Get()->*array).Append(e);
  // Has to follow the append, so that the flags take the new entity into account.
  alone->UpdateEntityFlags();
  // The model's stored form takes the pool's arrays over: it gets a copy,
  // so that the picked data keeps its points.
  QmPolyBrepData* copy = nullptr;
  if (alone->CloneWithPoolCopy(copy) != 0) return 200;
  // Takes charge of the copy at once, so that it is let go on the error return as well.
  QmCstPtr<QmPolyBrepData> own(copy);
  QmCstPtr<QmPolyBrepModel> model;
  const uint32_t status = QmPolyBrepModel::Create(*own, 1000030, model);
  if (status != 0) return Traced(status, __LINE__);
  out = model.Get();
  return 0;
}

// Maps an entity type to the member array of QmPolyBrepData that stores it, so that generic code
// can append an entity to the right array. A new entity type needs its line in the list below.
template <class E>
struct ArrayOf;
#define QM_POLY_ARRAY(Type, member) \
  template <>                       \
  struct ArrayOf<Type> {            \
    static constexpr QmObjectArray<Type> QmPolyBrepData::*value = &QmPolyBrepData::member; \
  };
QM_POLY_ARRAY(QmPolyFace, m_aPolyFaces)
QM_POLY_ARRAY(QmPolyBrepTriangle, m_aTriangles)
QM_POLY_ARRAY(QmTriangleFan, m_aFans)
QM_POLY_ARRAY(QmTriangleStripe, m_aStripes)
QM_POLY_ARRAY(QmPolyFaceNoNormal, m_aPolyFacesNoNormal)
QM_POLY_ARRAY(QmPolyBrepTriangleNoNormal, m_aTrianglesNoNormal)
QM_POLY_ARRAY(QmTriangleFanNoNormal, m_aFansNoNormal)
QM_POLY_ARRAY(QmTriangleStripeNoNormal, m_aStripesNoNormal)
#undef QM_POLY_ARRAY

void TrianglePoints(const QmPolyBrepTriangle& t, int32_t p[3]) {
  for (int k = 0; k < 3; ++k) p[k] = t.m_aVertices[k].m_iFirst;
}
// The overload for triangles with their own normal; the caller gets the three point float indexes
// in the same form for both kinds.
void TrianglePoints(const QmPolyBrepTriangleNoNormal& t, int32_t p[3]) {
  for (int k = 0; k < 3; ++k) p[k] = t.m_aiPoints[k];
}

}  // namespace

// LocateEntity turns the picked number into a kind and an index within that kind's array, and the
// visitor below acts on that one array only. Results gather in made and reach items only when the
// status is 0, so after a failure items is empty.
uint32_t QmPolyBrepData::ExtractEntityGeometry(const QmPolyBrepPick& pick, const QmCoordinateSystem* system,
                                               QmCountedPtrArray<QmRepresentationItem>& items) const {
  items.Clear();
  uint8_t kind = 0;
  uint32_t index = 0;
  // Numbers above the signed range are refused before the cast, which would make them negative.
  if (pick.m_uiEntity > 0x7FFFFFFFu || LocateEntity(static_cast<int32_t>(pick.m_uiEntity), kind, index) != 0)
    return 0xFFFFFFFFu;
  const QmPoolOfPoints* pool = GetPoolOfPoints();
  std::vector<QmCstPtr<QmRepresentationItem>> made;
  // Stays a failure unless a branch below sets it, which covers a kind that matches no array and
  // an index past its end.
  uint32_t status = 0xFFFFFFFFu;
  qmpoly::ForEachArray(*this, [&](const auto& array, uint8_t bit) {
    if (bit != kind || index >= array.GetCount()) return;
    using E = std::decay_t<decltype(array[0])>;
    const E& e = array[index];
    // Checked before any point is read, as all branches below look up the pool through these
    // indexes.
    if (!qmpoly::EntityIndexesValid(e, pool)) {
      status = 200;
      return;
    }
    constexpr bool isFace = std::is_same_v<E, QmPolyFace> || std::is_same_v<E, QmPolyFaceNoNormal>;
    constexpr bool isTriangle = std::is_same_v<E, QmPolyBrepTriangle> || std::is_same_v<E, QmPolyBrepTriangleNoNormal>;
    // 0xFFFFFFFF stands for no edge. With an edge number the result is a single curve, and the two
    // whole-entity flags are not looked at.
    if (pick.m_uiEdge != 0xFFFFFFFFu) {
      QmgCountedPtr<QmgCurve> curve;
      if constexpr (isFace) {
        // Only a face uses the sub-entity, as its loop number; triangles, fans and strips ignore
        // it here.
        status = LoopEdgeCurve(e, *pool, pick.m_uiSubEntity, pick.m_uiEdge, curve);
      } else if constexpr (isTriangle) {
        int32_t p[3];
        TrianglePoints(e, p);
        // Edge k goes from corner k to the next one, so edge 2 goes from corner 2 back to corner
        // 0.
        status = pick.m_uiEdge <= 2 ? Segment(PointAt(*pool, p[pick.m_uiEdge]), PointAt(*pool, p[(pick.m_uiEdge + 1) % 3]), curve)
                                    : 0xFFFFFFFFu;
      } else {
        status = RunEdgeCurve(e, *pool, pick.m_uiEdge, curve);
      }
      if (status != 0 || curve.Get() == nullptr) {
        // Joining can report success without giving a curve; that counts as a failure here.
        if (status == 0) status = 0xFFFFFFFFu;
        return;
      }
      made.emplace_back(new QmCurve(curve.Get(), nullptr));
      return;
    }
    // A sub-entity without an edge has no geometry of its own, and the pick ends with the failure
    // status set at the start.
    if (pick.m_uiSubEntity != 0xFFFFFFFFu) return;
    // Faces and triangles follow one flag, fans and strips the other. When set, the entity stays
    // in one piece as a poly B-rep model; otherwise it becomes planar models.
    const bool whole = (isFace || isTriangle) ? pick.m_ucWholePolyFaceOrTriangle != 0 : pick.m_ucWholeRun != 0;
    QmCstPtr<QmRepresentationItem> item;
    if (whole) {
      status = PolyBrepModelOf(e, ArrayOf<E>::value, *this, item);
      if (status == 0) made.push_back(item);
      return;
    }
    if constexpr (isFace) {
      status = PlanarModel(e, *pool, item);
      if (status == 0) made.push_back(item);
    } else if constexpr (isTriangle) {
      int32_t p[3];
      TrianglePoints(e, p);
      status = TriangleModel(PointAt(*pool, p[0]), PointAt(*pool, p[1]), PointAt(*pool, p[2]), item);
      if (status == 0) made.push_back(item);
    } else {
      // One planar model per triangle, each in the vertex order of the run
      // (a triangle that gives no model is skipped).
      const uint32_t n = qmpoly::VertexCount(e);
      for (uint32_t t = 0; t + 2 < n; ++t) {
        // A strip moves all three vertices along, a fan keeps vertex 0. With n = 5 a strip gives
        // 0-1-2, 1-2-3, 2-3-4 and a fan gives 0-1-2, 0-2-3, 0-3-4.
        const uint32_t v[3] = {qmpoly::IsStrip<E>() ? t : 0, t + 1, t + 2};
        QmCstPtr<QmRepresentationItem> one;
        QmCstPtr<QmBrepModel> model;
        if (CreateTriangleBrepModel(PointAt(*pool, qmpoly::PointOf(e, v[0])), PointAt(*pool, qmpoly::PointOf(e, v[1])),
                                    PointAt(*pool, qmpoly::PointOf(e, v[2])), nullptr, model) == 0 &&
            model)
          made.emplace_back(model.Get());
      }
      // Holds even when no triangle gave a model, so a caller can get status 0 with an empty list.
      status = 0;
    }
  });
  if (status != 0) return status;
  for (auto& item : made) {
    if (system != nullptr) item->SetCoordinateSystem(system);
    items.Append(item.Get());
  }
  return 0;
}

namespace qmpoly {

// Wraps the extraction for one edge. A negative entity number becomes larger than 0x7FFFFFFF in
// the cast and is refused there. The edge must be a real number, not 0xFFFFFFFF, because the cast
// to QmCurve below relies on the pick giving a curve.
uint32_t CreateEdgeCurve(const QmPolyBrepData& data, int32_t entity, uint32_t loop, uint32_t edge,
                         QmgCountedPtr<QmgCurve>& out) {
  QmPolyBrepPick pick;
  pick.m_uiEntity = static_cast<uint32_t>(entity);
  pick.m_uiSubEntity = loop;
  pick.m_uiEdge = edge;
  QmCountedPtrArray<QmRepresentationItem> items;
  const uint32_t status = data.ExtractEntityGeometry(pick, nullptr, items);
  if (status != 0) return status;
  if (items.GetCount() == 0) return 0xFFFFFFFFu;
  out = static_cast<QmCurve*>(items.GetAt(0))->GetCurve();
  return out.Get() != nullptr ? 0u : 0xFFFFFFFFu;
}

// Entry 3 i + e receives the triangle across edge e of triangle i, the edge from vertex e to the
// next, or the triangle count t where there is none. Triangles (0, 3, 6) and (6, 3, 9) share edge
// 3-6, so entry 1 becomes 1, entry 3 becomes 0 and the others stay 2.
void ComputeTriangleNeighbours(const QmObjectArray<QmPolyBrepTriangle>& triangles, QmTArray<uint32_t>& neighbours) {
  const uint32_t t = triangles.GetCount();
  struct EdgeRecord {
    uint32_t low, high, triangle;
    uint8_t edge;
  };
  std::vector<EdgeRecord> records;
  records.reserve(size_t{3} * t);
  neighbours.SetCapacity(0);
  neighbours.SetCapacity(3 * t);
  for (uint32_t i = 0; i < 3 * t; ++i) neighbours.Append(t);
  for (uint32_t i = 0; i < t; ++i)
    for (uint8_t e = 0; e < 3; ++e) {
      const uint32_t a = static_cast<uint32_t>(triangles[i].m_aVertices[e].m_iFirst);
      const uint32_t b = static_cast<uint32_t>(triangles[i].m_aVertices[(e + 1) % 3].m_iFirst);
      // Ordering the two ends makes an edge equal whichever way its triangles run along it. Ends
      // are compared by index, so coinciding points with different indexes do not connect
      // triangles.
      records.push_back(EdgeRecord{std::min(a, b), std::max(a, b), i, e});
    }
  // Brings records of the same edge next to each other, which lets the loop below compare only
  // adjacent ones.
  std::sort(records.begin(), records.end(), [](const EdgeRecord& x, const EdgeRecord& y) {
    return x.low != y.low ? x.low < y.low : x.high < y.high;
  });
  for (size_t k = 0; k + 1 < records.size();) {
    const EdgeRecord& x = records[k];
    const EdgeRecord& y = records[k + 1];
    if (x.low == y.low && x.high == y.high) {
      neighbours[3 * x.triangle + x.edge] = y.triangle;
      neighbours[3 * y.triangle + y.edge] = x.triangle;
      // Both records are used up, so a triangle edge gets at most one neighbour. Where three
      // triangles meet at an edge, two are paired and the third keeps t; the sort does not settle
      // which two.
      k += 2;
    } else {
      ++k;
    }
  }
}

}  // namespace qmpoly
