/*
 * Holds the corner arithmetic of a single triangle and its conversion to the index entries of a
 * face record. The edge and corner functions work modulo 3 and pass kNone through, so a failed
 * lookup travels through a chain of calls and can be tested at the end. GetSplitCorners yields
 * corner triples that MakeSubTriangle turns into the two halves of a split triangle.
 * GetTessIndexCount and WriteTessIndexes must agree on the size of each kind, since callers use
 * the count as the stride of the array.
 */
#include "tessellation/TriangleIndices.h"

#include <utility>

#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/QmBaseTessData.h"
#include "tessellation/QmSharedFloatArray.h"

namespace QmKernel::Tessellation {

namespace {
constexpr const char16_t* kSource = u"tessellation/TriangleIndices.cpp";
constexpr int kBadArgument = 200;
}  // namespace

TriangleIndices::TriangleIndices(TriangleIndices&& other) noexcept
    : m_uiFace(other.m_uiFace),
      m_uiTriangle(other.m_uiTriangle),
      m_aPoints(other.m_aPoints),
      m_aNormals(other.m_aNormals),
      m_aTextures(std::move(other.m_aTextures)) {
  other.m_aTextures.clear();
}

// Without the self test, the clear below would wipe the texture triples of a triangle moved onto
// itself.
TriangleIndices& TriangleIndices::operator=(TriangleIndices&& other) noexcept {
  if (this == &other) return *this;
  m_uiFace = other.m_uiFace;
  m_uiTriangle = other.m_uiTriangle;
  m_aPoints = other.m_aPoints;
  m_aNormals = other.m_aNormals;
  m_aTextures = std::move(other.m_aTextures);
  other.m_aTextures.clear();
  return *this;
}

// Compares corner by corner, so the same triangle listed from another starting corner is not
// equal.
bool TriangleIndices::operator==(const TriangleIndices& other) const {
  return m_uiFace == other.m_uiFace && m_uiTriangle == other.m_uiTriangle && m_aPoints == other.m_aPoints &&
         m_aNormals == other.m_aNormals && m_aTextures == other.m_aTextures;
}

// Storage is by set first and corner second, the reverse of the argument order.
uint32_t TriangleIndices::GetTextureIndex(uint32_t corner, uint32_t set) const {
  if (corner >= 3 || set >= m_aTextures.size()) return kNone;
  return m_aTextures[set][corner];
}

// Two comparisons settle all three corners. A mix of kNone and a valid index, such as (kNone, 7,
// 7), counts as differing and gives 3.
uint32_t TriangleIndices::GetNormalMode() const {
  if (m_aNormals[0] != m_aNormals[1] || m_aNormals[1] != m_aNormals[2]) return 3;
  return m_aNormals[0] != kNone ? 1 : 0;
}

// Corner 0 stays and the orientation flips. Edge numbers move with it: edges 0 and 2 trade places,
// while edge 1 still joins the same two points.
void TriangleIndices::Reverse() {
  std::swap(m_aPoints[1], m_aPoints[2]);
  std::swap(m_aNormals[1], m_aNormals[2]);
  for (Triple& t : m_aTextures) std::swap(t[1], t[2]);
}

// Searching for kNone finds the first corner whose point is unset, not a failure.
uint32_t TriangleIndices::GetCornerOfPoint(uint32_t pointIndex) const {
  for (uint32_t k = 0; k < 3; ++k)
    if (m_aPoints[k] == pointIndex) return k;
  return kNone;
}

uint32_t TriangleIndices::GetEdgeOfCorners(uint32_t a, uint32_t b) {
  // Ordering the pair leaves three cases to test. Equal corners, or a kNone, which sorts last,
  // match none of them.
  if (a > b) std::swap(a, b);
  if (a == 0 && b == 1) return 0;
  if (a == 1 && b == 2) return 1;
  if (a == 0 && b == 2) return 2;
  return kNone;
}

// A point that is not in the triangle becomes corner kNone and so edge kNone; two equal points
// land on the same corner and give kNone as well.
uint32_t TriangleIndices::GetEdgeOfPoints(uint32_t pointA, uint32_t pointB) const {
  return GetEdgeOfCorners(GetCornerOfPoint(pointA), GetCornerOfPoint(pointB));
}

void TriangleIndices::GetCornersOfEdge(uint32_t edge, uint32_t& a, uint32_t& b) {
  if (edge >= 3) {
    a = b = kNone;
    return;
  }
  a = edge;
  b = (edge + 1) % 3;
}

// Edge 0 gives corner 2, edge 1 corner 0, edge 2 corner 1. The range test comes first because
// kNone + 2 would wrap to 1 and look like a corner.
uint32_t TriangleIndices::GetOppositeCorner(uint32_t edge) { return edge < 3 ? (edge + 2) % 3 : kNone; }
uint32_t TriangleIndices::GetNextCorner(uint32_t corner) { return corner < 3 ? (corner + 1) % 3 : kNone; }
uint32_t TriangleIndices::GetPreviousCorner(uint32_t corner) { return corner < 3 ? (corner + 2) % 3 : kNone; }

// Sorting the points gives two neighbours in a face the same key although they run along the edge
// in opposite directions. With points (30, 12, 21), edge 2 joins 21 and 30 and yields (21, 30,
// face).
void TriangleIndices::GetEdgeKey(uint32_t edge, Triple& key) const {
  uint32_t a, b;
  GetCornersOfEdge(edge, a, b);
  const uint32_t pa = GetPointIndex(a), pb = GetPointIndex(b);
  key = {pa < pb ? pa : pb, pa < pb ? pb : pa, m_uiFace};
}

int TriangleIndices::GetSplitCorners(uint32_t pointA, uint32_t pointB, Triple& first, Triple& second) const {
  const uint32_t edge = GetEdgeOfPoints(pointA, pointB);
  if (edge == kNone) {
    first = second = {kNone, kNone, kNone};
    QmKGeomTraceError(kBadArgument, kSource, __LINE__, 0);
    return -1;
  }
  const uint32_t o = GetOppositeCorner(edge);
  // For edge 0 the opposite corner is 2, giving (2, new, 1) and (new, 2, 0). Both run in the same
  // sense as (0, 1, 2), so the halves keep the orientation in whichever order the two points were
  // passed.
  first = {o, kNone, GetPreviousCorner(o)};
  second = {kNone, o, GetNextCorner(o)};
  return 0;
}

void TriangleIndices::MakeSubTriangle(const TriangleIndices& source, const Triple& corners, uint32_t newPoint,
                                      uint32_t newNormal, const std::vector<uint32_t>& newTextures,
                                      TriangleIndices& out) {
  // Built aside so that out may be source.
  TriangleIndices made(source.m_uiFace);
  // out keeps its own triangle number, and its face below, so a caller sets those separately from
  // the corners.
  made.m_uiTriangle = out.m_uiTriangle;
  const size_t sets = source.m_aTextures.size();
  made.m_aTextures.assign(sets, Triple{kNone, kNone, kNone});
  for (uint32_t slot = 0; slot < 3; ++slot) {
    const uint32_t c = corners[slot];
    // Any value that is not a corner selects the new point, kNone among them. If newTextures is
    // shorter than the number of sets, the remaining ones get kNone; extra entries are ignored.
    if (c >= 3) {
      made.m_aPoints[slot] = newPoint;
      made.m_aNormals[slot] = newNormal;
      for (size_t j = 0; j < sets; ++j) made.m_aTextures[j][slot] = j < newTextures.size() ? newTextures[j] : kNone;
    } else {
      made.m_aPoints[slot] = source.m_aPoints[c];
      made.m_aNormals[slot] = source.m_aNormals[c];
      for (size_t j = 0; j < sets; ++j) made.m_aTextures[j][slot] = source.m_aTextures[j][c];
    }
  }
  made.m_uiFace = out.m_uiFace;
  out = std::move(made);
}

int TriangleIndices::GetTessIndexCount(uint32_t kind, uint32_t textureSets, uint32_t& count) {
  // Widened so that a huge number of texture sets is caught by the limit below and does not wrap
  // to a small count.
  const uint64_t t = textureSets;
  uint64_t n;
  switch (kind) {
    case kTriangle:
      n = 6;
      break;
    case kTriangleOneNormal:
      n = 4;
      break;
    case kTriangleTextured:
      // Each corner has a normal, t texture indexes and a point: 9 entries for one set.
      n = 3 * (t + 2);
      break;
    case kTriangleOneNormalTextured:
      // One normal, then t texture indexes and a point per corner: 7 entries for one set.
      n = 1 + 3 * (t + 1);
      break;
    default:
      return -1;
  }
  if (n > 0xFFFFFFFFu) return -1;
  count = static_cast<uint32_t>(n);
  return 0;
}

int TriangleIndices::WriteTessIndexes(uint32_t kind, std::vector<uint32_t>& out, uint32_t textureSets) const {
  const uint32_t sets = GetNumberOfTextureSets();
  // The triangle is checked against the kind before out is touched; the
  // entries then go straight into out, whose room a caller writing many
  // triangles through one vector keeps from one to the next.
  switch (kind) {
    case kTriangle:
      break;
    case kTriangleOneNormal:
      // A single normal entry cannot hold differing normals. Three unset normals do pass, and
      // kNone is then written as the normal.
      if (GetNormalMode() == 3) {
        QmKGeomTraceError(kBadArgument, kSource, __LINE__, 0);
        return -1;
      }
      break;
    case kTriangleTextured:
      // The triangle may carry more sets than asked for; the first textureSets of them are
      // written.
      if (textureSets > sets) {
        QmKGeomTraceError(kBadArgument, kSource, __LINE__, 0);
        return -1;
      }
      break;
    case kTriangleOneNormalTextured:
      if (textureSets > sets || GetNormalMode() == 3) {
        QmKGeomTraceError(kBadArgument, kSource, __LINE__, 0);
        return -1;
      }
      break;
    default:
      return -1;
  }
  out.clear();
  switch (kind) {
    case kTriangle:
      for (uint32_t k = 0; k < 3; ++k) {
        out.push_back(m_aNormals[k]);
        out.push_back(m_aPoints[k]);
      }
      break;
    case kTriangleOneNormal:
      out.insert(out.end(), {m_aNormals[0], m_aPoints[0], m_aPoints[1], m_aPoints[2]});
      break;
    case kTriangleTextured:
      // With one texture set the order is n0, t0, p0, n1, t1, p1, n2, t2, p2.
      for (uint32_t k = 0; k < 3; ++k) {
        out.push_back(m_aNormals[k]);
        for (uint32_t j = 0; j < textureSets; ++j) out.push_back(GetTextureIndex(k, j));
        out.push_back(m_aPoints[k]);
      }
      break;
    default:  // kTriangleOneNormalTextured
      // The shared normal comes once in front; with one set the entries are n, t0, p0, t1, p1, t2,
      // p2.
      out.push_back(m_aNormals[0]);
      for (uint32_t k = 0; k < 3; ++k) {
        for (uint32_t j = 0; j < textureSets; ++j) out.push_back(GetTextureIndex(k, j));
        out.push_back(m_aPoints[k]);
      }
      break;
  }
  return 0;
}

bool TriangleOnTessData::GetPoints(QmgVector3d points[3]) const {
  if (m_pTessData == nullptr || m_pTessData->m_pCoordinates == nullptr) return false;
  const QmTArray<float>& xyz = m_pTessData->m_pCoordinates->m_aValues;
  // Point indexes count floats, not points: with 9 values, index 6 is the last that fits, as 6 + 3
  // = 9. The sum is 64-bit so that an index near the limit cannot wrap, and the three corners are
  // tested before the first point is written.
  for (uint32_t k = 0; k < 3; ++k)
    if (m_aPoints[k] == kNone || uint64_t{m_aPoints[k]} + 3 > xyz.GetCount()) return false;
  for (uint32_t k = 0; k < 3; ++k) {
    const float* p = xyz.GetData() + m_aPoints[k];
    points[k] = QmgVector3d(p[0], p[1], p[2]);
  }
  return true;
}

}  // namespace QmKernel::Tessellation
