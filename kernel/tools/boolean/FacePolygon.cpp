/*
 * Builds a planar polygon from one tessellated face, carries its classification against the other
 * solid, and drops it, moves it to another solid or writes it back as wires. Create reads the
 * wires into closed loops, fits the plane and lets OrientLoops put the outer loop first and turn
 * the others as holes. Loop vertices hold offsets into the owner's point pool, three per point, so
 * MoveTo and RenumberPoints must rewrite them when the pool changes. m_eState links the steps:
 * ClipToBox and ClassifyCoplanar set it, RemoveParts and MoveTo select by it.
 */
#include "tools/boolean/FacePolygon.h"

#include <cmath>
#include <set>

#include "base/TPrintFunctions.h"
#include "qmkgeom/QmKGeomLineRoutines.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmPoolOfPointsFastFind.h"
#include "tools/boolean/BooleanTrace.h"
#include "tools/boolean/TessellatedSolid.h"
#include "transformation/QmMatrix.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_face_polygon";
// A point closer than this to the line through its neighbours is dropped.
constexpr double kStraightRun = 1e-12;
// Triangles read to orient the fitted normal.
constexpr uint32_t kOrientingTriangles = 10;

// The planarity tolerance: the single-precision spacing at the largest
// coordinate, in single precision.
double PlanarityTolerance(double largest) {
  // The added 1 keeps the tolerance above zero for a face at the origin. A largest coordinate of
  // 1000 gives 1001 * 1.1920929e-7, about 1.2e-4.
  return static_cast<float>((std::fabs(largest) + 1.0) * 1.1920929e-7);
}
}  // namespace

int32_t IntersectBoxes(QmgBox& a, const QmgBox& b) {
  if (a.IsEmpty() || b.IsEmpty()) {
    a.SetEmpty();
    return -1;
  }
  a.m_min = QmgVector3d(std::max(a.m_min.m_dX, b.m_min.m_dX), std::max(a.m_min.m_dY, b.m_min.m_dY),
                        std::max(a.m_min.m_dZ, b.m_min.m_dZ));
  a.m_max = QmgVector3d(std::min(a.m_max.m_dX, b.m_max.m_dX), std::min(a.m_max.m_dY, b.m_max.m_dY),
                        std::min(a.m_max.m_dZ, b.m_max.m_dZ));
  return a.IsEmpty() ? -1 : 0;
}

FacePolygon::~FacePolygon() {
  m_aCuttingLines.clear();
  m_sLoops.Clear();
}

// out stays null unless the answer is 0. The new face knows its solid but is not entered in the
// solid's face list here, so the caller has to take it over. An answer of -1 without trace means
// that the points do not lie in one plane.
int32_t FacePolygon::Create(Solid* solid, const Qm3DTessData* tessellation, uint32_t index, FacePolygon*& out,
                            double* planeCheck) {
  out = nullptr;
  if (solid == nullptr || solid->m_pPool.Get() == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  QmCstPtr<QmPoolOfPointsFastFind> pool = solid->m_pPool;
  if (tessellation == nullptr || index >= tessellation->GetNumberOfFaces() ||
      tessellation->m_pFaceRecords == nullptr)
    return TraceBoolean(200, kUnit, __LINE__);
  const QmFaceTessData& record = tessellation->m_pFaceRecords[index];
  const QmTArray<unsigned int>& wireIndexes = tessellation->m_aWireIndexes;

  LoopPolygonContainer loops;
  std::vector<QmgVector3d> coordinates;
  std::vector<uint64_t> references;
  size_t loopStart = 0;  // first coordinate of the current loop
  uint64_t position = record.m_uiStartWire;
  for (uint32_t w = 0; w < record.m_aSizesWire.GetCount(); ++w) {
    const uint32_t size = record.m_aSizesWire[w];
    // The low 14 bits hold the number of points and bit 0x8000 marks the last wire of a loop. A
    // size of 0x8005 is a wire of 5 points that closes its loop and adds 4 of them, the fifth
    // being the loop's first point again.
    const uint32_t count = size & 0x3FFFu;
    // The sum is taken in 64 bits, so it cannot wrap before it is compared with the array's size.
    if (position + count > wireIndexes.GetCount()) return TraceBoolean(200, kUnit, __LINE__);
    // The last point of a wire is the first of the next one.
    for (uint32_t k = 0; count > 1 && k + 1 < count; ++k) {
      const uint64_t reference = wireIndexes[static_cast<uint32_t>(position + k)];
      QmgVector3d c;
      if (!ReadPoolPoint(*pool, reference, c)) return TraceBoolean(200, kUnit, __LINE__);
      // references is emptied at each loop's end while coordinates runs on over all loops.
      // Counting references therefore makes sure that both earlier points belong to the current
      // loop.
      if (references.size() >= 2) {
        const QmgVector3d& a = coordinates[coordinates.size() - 2];
        const QmgVector3d& b = coordinates.back();
        double distance = 0.0, fraction = 0.0;
        if (QmKGeomDistancePointToLine(a, c, b, &distance, &fraction, nullptr) == 0 && distance < kStraightRun) {
          // The new point takes the place of the middle one: (0,0,0), (1,0,0), (2,0,0) is kept as
          // (0,0,0), (2,0,0). Both arrays change together because they run in parallel.
          references.back() = reference;
          coordinates.back() = c;
          continue;
        }
      }
      references.push_back(reference);
      coordinates.push_back(c);
    }
    position += count;
    if ((size & 0x8000u) != 0 && !references.empty()) {
      // The first point is repeated at the end, so code walking pairs k and k + 1 also meets the
      // closing edge. Loops of fewer than 4 vertices, that is of fewer than 3 distinct points, are
      // refused later by OrientLoops.
      references.push_back(references.front());
      loops.m_aLoops.emplace_back(references);
      references.clear();
      loopStart = coordinates.size();
    }
  }
  // Points of a last loop that no wire closes are not the face's.
  coordinates.resize(loopStart);

  QmgVector3d origin, normal;
  double deviation = 0.0, largest = 0.0;
  for (const QmgVector3d& p : coordinates)
    largest = std::max({largest, std::fabs(p.m_dX), std::fabs(p.m_dY), std::fabs(p.m_dZ)});
  const bool fitted = coordinates.size() >= 3 &&
                      QmKGeomFitPlane(coordinates.data(), static_cast<uint32_t>(coordinates.size()), &origin,
                                      &normal, &deviation) != 0;
  const double tolerance = PlanarityTolerance(largest);
  // Written before the planarity test, so a caller can read how far a refused face was from flat.
  // A deviation of -1 says that no plane could be fitted. The earlier failures leave the two
  // values untouched.
  if (planeCheck != nullptr) {
    planeCheck[0] = fitted ? deviation : -1.0;
    planeCheck[1] = tolerance;
  }
  if (!fitted || deviation > tolerance) {
    if ((record.m_usUsedEntitiesFlag & 0x1u) != 0 && g_PrintFunctions.m_message != nullptr)
      g_PrintFunctions.m_message(u"FacePolygon creation failure\n");
    return -1;
  }

  // The fitted normal turns like the face's triangles, or like its first
  // loop when it has none.
  QmTArray<unsigned int> points, normals;
  QmgVector3d sum;
  uint32_t read = 0;
  if (tessellation->CollectFaceTriangles(index, points, normals, nullptr) == 0) {
    for (uint32_t t = 0; t + 2 < points.GetCount() && read < kOrientingTriangles; t += 3, ++read) {
      QmgVector3d p[3];
      for (uint32_t c = 0; c < 3; ++c)
        if (!ReadPoolPoint(*pool, points[t + c], p[c])) return TraceBoolean(200, kUnit, __LINE__);
      // Each cross product is twice the triangle's area along its normal, so large triangles
      // outweigh slivers in the sum.
      sum = sum + (p[1] - p[0]).Cross(p[2] - p[0]);
    }
  }
  if (read > 0) {
    // Triangles that cancel out or have no area give no direction to compare the normal with.
    if (sum.SquaredLength() <= 1e-24) return TraceBoolean(-1, kUnit, __LINE__);
    if (sum.Dot(normal) < 0.0) normal = normal * -1.0;
  } else if (loops.Size() > 0 && loops.At(0).m_aVertices.size() >= 2) {
    const std::vector<LoopVertex>& v = loops.At(0).m_aVertices;
    double turn = 0.0;
    for (size_t k = 0; k + 1 < v.size(); ++k) {
      QmgVector3d a, b;
      ReadPoolPoint(*pool, v[k].uiPool, a);
      ReadPoolPoint(*pool, v[k + 1].uiPool, b);
      const QmgVector3d c = (a - origin).Cross(b - origin);
      const double length = std::sqrt(c.SquaredLength());
      // Each edge adds the area it spans with the origin, signed by its turn about the normal. A
      // negative total means that the loop runs clockwise, and the normal is flipped to match.
      turn += c.Dot(normal) < 0.0 ? -length : length;
    }
    if (turn < 0.0) normal = normal * -1.0;
  }

  auto* face = new FacePolygon(solid, kFaceNotClassified, origin, normal, loops);
  face->m_iIndex = static_cast<int32_t>(index);
  face->m_dTolerance = tolerance;
  face->m_uiSourceAttributes[0] = record.m_uiIdentifier;
  face->m_uiSourceAttributes[1] = record.m_uiPersistentIdentifier;
  face->m_uiSourceAttributes[2] = record.m_uiUniqueIdentifier;
  if (record.m_aStyles.GetCount() == 1) face->m_usStyle = record.m_aStyles[0];
  for (const QmgVector3d& p : coordinates) face->m_sBox.Extend(p);
  // The areas need the owner's pool and the final normal, so the loops can be oriented only once
  // the face exists. A failure deletes the face again, with out still null.
  if (const int32_t status = face->OrientLoops(); status != 0) {
    delete face;
    return TraceBoolean(status, kUnit, __LINE__);
  }
  out = face;
  return 0;
}

// Signed area about the plane normal: positive for a loop running counterclockwise, negative for a
// clockwise one, 0 without pool or edges. For a unit square with the plane origin at one corner,
// the two edges touching that corner add 0 and the other two add 1 each, and half of the sum is 1.
double FacePolygon::GetLoopArea(const PolygonLoop& loop) const {
  QmPoolOfPointsFastFind* pool = GetOwnerPool();
  if (pool == nullptr || loop.m_aVertices.size() < 2) return 0.0;
  double area = 0.0;
  QmgVector3d a;
  ReadPoolPoint(*pool, loop.m_aVertices[0].uiPool, a);
  for (size_t k = 0; k + 1 < loop.m_aVertices.size(); ++k) {
    QmgVector3d b;
    ReadPoolPoint(*pool, loop.m_aVertices[k + 1].uiPool, b);
    const QmgVector3d c = (a - m_sPlaneOrigin).Cross(b - m_sPlaneOrigin);
    const double length = std::sqrt(c.SquaredLength());
    area += c.Dot(m_sPlaneNormal) >= 0.0 ? length : -length;
    a = b;
  }
  return 0.5 * area;
}

int32_t FacePolygon::ComputeLoopOrientations() {
  for (PolygonLoop& loop : m_sLoops.m_aLoops) {
    // Loops with a known status are left alone, so this can be called again after new loops were
    // added. Unlike OrientLoops it changes neither the order nor the direction of the loops.
    if (loop.m_eInnerStatus != eLoopUnknown) continue;
    const double area = GetLoopArea(loop);
    if (loop.m_aVertices.size() < 4 || std::fabs(area) <= 1e-12)
      return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
    loop.m_eInnerStatus = area > 0.0 ? eLoopOuter : eLoopInner;
  }
  return 0;
}

// Brings the loops into the form the face relies on: the largest by area first and running as the
// outer loop, the others as inner ones. It stops at the first degenerate loop, before any loop has
// been moved or turned.
int32_t FacePolygon::OrientLoops() {
  if (GetOwnerPool() == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  if (m_sLoops.Size() == 0) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  size_t largest = 0;
  double largestArea = -1.0;
  for (size_t i = 0; i < m_sLoops.m_aLoops.size(); ++i) {
    PolygonLoop& loop = m_sLoops.m_aLoops[i];
    const double area = GetLoopArea(loop);
    if (loop.m_aVertices.size() < 4 || std::fabs(area) <= 1e-12)
      return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
    loop.m_eInnerStatus = area > 0.0 ? eLoopOuter : eLoopInner;
    // The strict comparison keeps the earlier loop when two areas are equal; starting from -1 lets
    // the first loop win in any case.
    if (std::fabs(area) > largestArea) {
      largestArea = std::fabs(area);
      largest = i;
    }
  }
  std::swap(m_sLoops.m_aLoops[0], m_sLoops.m_aLoops[largest]);
  // The outer loop is settled first by turning all loops together. The following pass must come
  // after it, since it reads the statuses that this step leaves.
  if (m_sLoops.m_aLoops[0].m_eInnerStatus == eLoopInner) m_sLoops.ReverseAll(true);
  for (size_t i = 1; i < m_sLoops.m_aLoops.size(); ++i)
    if (m_sLoops.m_aLoops[i].m_eInnerStatus == eLoopOuter) m_sLoops.m_aLoops[i].Reverse(true);
  return 0;
}

// The normal and the loops turn together, so the sign of each loop's area, and with it outer or
// inner, stays the same.
void FacePolygon::Reverse() {
  m_sPlaneNormal = m_sPlaneNormal * -1.0;
  m_sLoops.ReverseAll(false);
}

// The one face of the other solid that all loops touch, or -1 when there are no loops, when a loop
// has no common contact, or when two loops name different faces. ClassifyCoplanar takes -1 as "not
// coplanar".
int32_t FacePolygon::GetCommonContactFace() const {
  if (m_sLoops.Size() == 0) return -1;
  uint32_t common = 0;
  for (size_t i = 0; i < m_sLoops.m_aLoops.size(); ++i) {
    uint32_t face = 0;
    if (!m_sLoops.m_aLoops[i].FindCommonContact(face)) return -1;
    if (i > 0 && face != common) return -1;
    common = face;
  }
  return static_cast<int32_t>(common);
}

bool FacePolygon::IsOnFaceOfOtherSolid() const {
  // Only a face classified as outside and made up of contacts alone can qualify. One vertex with a
  // status other than eVertexOut then suffices; index 0 is skipped because the last vertex repeats
  // it.
  if (m_eState != kFaceOutside || !IsContactOnly()) return false;
  for (const PolygonLoop& loop : m_sLoops.m_aLoops)
    for (size_t k = 1; loop.m_aVertices.size() >= 2 && k < loop.m_aVertices.size(); ++k)
      if (loop.m_aVertices[k].m_eStatus != eVertexOut) return true;
  return false;
}

int32_t FacePolygon::ClassifyCoplanar(Solid& other) {
  const int32_t common = GetCommonContactFace();
  // No common face is not a failure: the state stays as it was, and the answer is 0 just as after
  // a classification.
  if (common == -1) return 0;
  // The contact names the other face by its place when that solid was
  // built: its faces may have been split since.
  QmgVector3d normal;
  if (other.GetFaceNormal(static_cast<uint32_t>(common), normal) != 0) return TraceBoolean(200, kUnit, __LINE__);
  const double d = normal.Dot(m_sPlaneNormal);
  // Normals of coplanar faces are parallel, so their product should be near 1 or -1. A value near
  // 0 contradicts the contact and is refused instead of being decided by rounding.
  if (std::fabs(d) <= 0.001) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  // Opposite normals (product -1) make the face inside, equal ones (product 1) make it on.
  m_eState = d < 0.0 ? kFaceInside : kFaceOn;
  return 0;
}

int32_t FacePolygon::ClipToBox(const QmgBox& region, double /*tolerance*/) {
  if (m_sBox.IsEmpty()) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  // The intersection is made in a copy, so m_sBox keeps the full extent of the face. The answer is
  // 0 whether or not the boxes meet; the caller reads the outcome from m_eState.
  m_sWorkBox = m_sBox;
  m_eState = IntersectBoxes(m_sWorkBox, region) == 0 ? kFaceContact : kFaceOutside;
  return 0;
}

int32_t FacePolygon::RemoveParts(bool inside, bool outside, bool on) {
  if ((inside && m_eState == kFaceInside) || (outside && m_eState == kFaceOutside) || (on && m_eState == kFaceOn))
    Clear();
  return 0;
}

// Answers 7 for a face that was written and 0 for one without loops, which adds no record; 200 is
// a failure. pointMap is shared between the faces, so a point used by several of them is stored
// once.
int32_t FacePolygon::WriteToTessellation(Qm3DTessData& result, std::vector<QmFaceTessData>& records,
                                         std::vector<uint32_t>& pointMap, Map::TessEdgeMap& /*edgeMap*/,
                                         std::vector<uint32_t>& /*chainIds*/) {
  if (m_sLoops.Size() == 0) return 0;
  QmPoolOfPointsFastFind* pool = GetOwnerPool();
  if (pool == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  QmFaceTessData record;
  record.m_uiIdentifier = m_uiSourceAttributes[0];
  record.m_uiPersistentIdentifier = m_uiSourceAttributes[1];
  record.m_uiUniqueIdentifier = m_uiSourceAttributes[2];
  if (m_usStyle < 0xFFFF) record.m_aStyles.Append(m_usStyle);
  record.m_usUsedEntitiesFlag = 0x10;
  record.m_uiStartWire = result.m_aWireIndexes.GetCount();
  QmTArray<float>& xyz = result.GetCoordinatesForWrite();
  for (const PolygonLoop& loop : m_sLoops.m_aLoops) {
    for (const LoopVertex& v : loop.m_aVertices) {
      // Pool offsets count coordinates, three to a point: offset 12 is point 4 and uses entry 4 of
      // the map.
      const uint64_t q = v.uiPool / 3;
      if (q >= pointMap.size()) return TraceBoolean(200, kUnit, __LINE__);
      uint32_t& entry = pointMap[q];
      // The two highest values mark a point without a place in the result. Its entry becomes the
      // offset of its x value: with 30 floats stored, the point gets 30 and the next new one 33.
      if (entry >= 0xFFFFFFFEu) {
        QmgVector3d p;
        if (!ReadPoolPoint(*pool, v.uiPool, p)) return TraceBoolean(200, kUnit, __LINE__);
        entry = xyz.GetCount();
        xyz.Append(static_cast<float>(p.m_dX));
        xyz.Append(static_cast<float>(p.m_dY));
        xyz.Append(static_cast<float>(p.m_dZ));
      }
      result.m_aWireIndexes.Append(entry);
    }
    // The same layout as Create reads: one wire per loop, its repeated first point included, with
    // the closing bit set. A square has 5 vertices and gives 0x8005.
    record.m_aSizesWire.Append(static_cast<uint32_t>(loop.m_aVertices.size()) | 0x8000u);
  }
  records.push_back(record);
  return 7;
}

// Hands the face over to target if its state matches the kept class. A face of another state stays
// untouched and also answers 0, so the answer does not tell whether anything moved. pointMap
// belongs to one pair of source and target pools, since it is keyed by source offsets and holds
// target offsets.
int32_t FacePolygon::MoveTo(Solid& target, bool reverse, uint8_t keptClass, uint32_t newState,
                            MovedPoints& pointMap) {
  const uint32_t selected = keptClass == kClassInside    ? kFaceInside
                            : keptClass == kClassOutside ? kFaceOutside
                            : keptClass == kClassOn      ? kFaceOn
                                                         : kFaceNotClassified;
  if (selected == kFaceNotClassified || m_eState != selected) return 0;
  if (m_pOwner == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  QmPoolOfPointsFastFind* pool = GetOwnerPool();
  if (pool == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  // The moved face reads its points from the target's pool.
  LoopPolygonContainer moved = m_sLoops;
  for (PolygonLoop& loop : moved.m_aLoops)
    for (LoopVertex& v : loop.m_aVertices) {
      // A point already moved with a neighbouring face is reused, so faces that shared a point in
      // the source still share it in the target.
      if (const uint32_t* found = pointMap.Find(v.uiPool)) {
        v.uiPool = *found;
        continue;
      }
      QmgVector3d p;
      // A failure here leaves this face unchanged, because only the copied loops were rewritten;
      // points already appended stay in the target's pool.
      if (!ReadPoolPoint(*pool, v.uiPool, p)) return TraceBoolean(200, kUnit, __LINE__);
      const uint32_t appended = target.AppendPoint(p);
      pointMap.Add(v.uiPool, appended);
      v.uiPool = appended;
    }
  auto* face = new FacePolygon(&target, newState, m_sPlaneOrigin, m_sPlaneNormal, moved);
  face->m_dTolerance = m_dTolerance;
  face->m_uiSourceAttributes[0] = m_uiSourceAttributes[0];
  face->m_uiSourceAttributes[1] = m_uiSourceAttributes[1];
  face->m_uiSourceAttributes[2] = m_uiSourceAttributes[2];
  face->m_usStyle = m_usStyle;
  face->m_sBox = m_sBox;
  // The size before push_back is the place the face is about to take, so this must come before the
  // append.
  face->m_iIndex = static_cast<int32_t>(target.m_aFaces.size());
  if (reverse) face->Reverse();
  target.m_aFaces.push_back(face);
  // Cleared last, when the copy is complete and in the target's list, so that the face does not
  // stay in both solids.
  Clear();
  return 0;
}

// newOffset is indexed by the old point number and holds the new pool offset: a vertex at 9 takes
// newOffset[3]. The vertices before a failing one are already renumbered when -1 is answered.
int32_t FacePolygon::RenumberPoints(const std::vector<uint32_t>& newOffset) {
  for (PolygonLoop& loop : m_sLoops.m_aLoops)
    for (LoopVertex& v : loop.m_aVertices) {
      if (v.uiPool / 3 >= newOffset.size()) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
      v.uiPool = newOffset[v.uiPool / 3];
    }
  return 0;
}

void FacePolygon::Transform(const QmMatrix& matrix) {
  double a[16];
  matrix.GetCoefficients(a);
  const QmgVector3d& n = m_sPlaneNormal;
  // The coefficients are stored column by column, so x comes from a[0], a[4] and a[8]. The
  // translation in a[12] to a[14] is left out, because a direction does not move.
  const QmgVector3d turned(a[0] * n.m_dX + a[4] * n.m_dY + a[8] * n.m_dZ, a[1] * n.m_dX + a[5] * n.m_dY + a[9] * n.m_dZ,
                           a[2] * n.m_dX + a[6] * n.m_dY + a[10] * n.m_dZ);
  // Brought back to unit length, since a scaling matrix would otherwise stretch the normal and
  // with it the products compared with fixed limits.
  m_sPlaneNormal = UnitOrZero(turned);
}

}  // namespace QmKernelTools::Boolean::Tessellated
