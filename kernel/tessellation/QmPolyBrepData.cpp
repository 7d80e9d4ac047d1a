/*
 * Keeps the entities of a tessellation in eight arrays, one for each kind bit from 0x01 to 0x80,
 * over a pool of points. Entity numbers run through the arrays in rising bit order.
 * m_ucEntityFlags is a stored summary of the arrays in use: some methods count the arrays
 * themselves, others go by the flags, so UpdateEntityFlags has to run after the arrays change and
 * before the flags are read. Copies are made member by member, over a pool the caller gives, or
 * over a copy of the pool.
 */
#include "tessellation/QmPolyBrepData.h"

#include "core/QmGraphics.h"
#include "core/QmHandOut.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepDataKinds.h"

QM_CHECK_IDENTITY(QmPolyBrepData, QmTessData);

QmPolyBrepData::QmPolyBrepData(QmPoolOfPoints* pool, double tolerance) : m_dTolerance(tolerance) {
  SetPoolOfPoints(pool);
}

QmPolyBrepData::QmPolyBrepData(const QmPolyBrepData& other) : QmTessData(other) {
  // The sphere is not copied: it is recomputed from the entities on demand.
  CopyEntitiesFrom(other);
}

QmPolyBrepData::~QmPolyBrepData() = default;

void QmPolyBrepData::CopyEntitiesFrom(const QmPolyBrepData& other) {
  m_aPolyFaces = other.m_aPolyFaces;
  m_aTriangles = other.m_aTriangles;
  m_aFans = other.m_aFans;
  m_aStripes = other.m_aStripes;
  m_aPolyFacesNoNormal = other.m_aPolyFacesNoNormal;
  m_aTrianglesNoNormal = other.m_aTrianglesNoNormal;
  m_aFansNoNormal = other.m_aFansNoNormal;
  m_aStripesNoNormal = other.m_aStripesNoNormal;
  m_aStyleRanges = other.m_aStyleRanges;
  m_dTolerance = other.m_dTolerance;
  m_ucEntityFlags = other.m_ucEntityFlags;
}

QmTessData* QmPolyBrepData::Clone() const { return new QmPolyBrepData(*this); }

// Passes on the other's pool itself rather than a copy of it. The flags come along with the
// arrays, so they need no update afterwards.
void QmPolyBrepData::Assign(const QmPolyBrepData& other) {
  if (this == &other) return;
  SetPoolOfPoints(other.GetPoolOfPoints());
  CopyEntitiesFrom(other);
}

// Takes a single kind bit; a combination of bits ends in the default case and gives 0.
uint32_t QmPolyBrepData::GetNumberOfEntitiesOfKind(uint8_t kind) const {
  switch (kind) {
    case kPolyFaces: return m_aPolyFaces.GetCount();
    case kTriangles: return m_aTriangles.GetCount();
    case kFans: return m_aFans.GetCount();
    case kStripes: return m_aStripes.GetCount();
    case kPolyFacesNoNormal: return m_aPolyFacesNoNormal.GetCount();
    case kTrianglesNoNormal: return m_aTrianglesNoNormal.GetCount();
    case kFansNoNormal: return m_aFansNoNormal.GetCount();
    case kStripesNoNormal: return m_aStripesNoNormal.GetCount();
    default: return 0;
  }
}

void QmPolyBrepData::UpdateEntityFlags() {
  uint8_t flags = 0;
  // The bit is wider than the flags on purpose: 0x80 shifted becomes 0x100 and ends the loop,
  // where an 8-bit value would wrap to 0 and loop for ever.
  for (uint32_t bit = 1; bit <= 0x80; bit <<= 1)
    if (GetNumberOfEntitiesOfKind(static_cast<uint8_t>(bit)) != 0) flags = static_cast<uint8_t>(flags | bit);
  m_ucEntityFlags = flags;
}

uint32_t QmPolyBrepData::GetNumberOfEntities() const {
  uint32_t total = 0;
  for (uint32_t bit = 1; bit <= 0x80; bit <<= 1) total += GetNumberOfEntitiesOfKind(static_cast<uint8_t>(bit));
  return total;
}

namespace {
template <class A>
uint32_t RunTriangles(const A& entities) {
  uint32_t total = 0;
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    const uint32_t n = entities[i].GetVertexCount();
    // A run of n vertices makes n - 2 triangles, so 5 vertices make 3. Shorter runs are left out,
    // as the unsigned subtraction would wrap for 0 or 1.
    if (n >= 3) total += n - 2;
  }
  return total;
}
}  // namespace

uint32_t QmPolyBrepData::GetNumberOfTriangles() const {
  // Poly faces and single triangles count one each; only fans and stripes need their vertex
  // counts. The flags play no part here.
  return m_aPolyFaces.GetCount() + m_aTriangles.GetCount() + m_aPolyFacesNoNormal.GetCount() +
         m_aTrianglesNoNormal.GetCount() + RunTriangles(m_aFans) + RunTriangles(m_aStripes) +
         RunTriangles(m_aFansNoNormal) + RunTriangles(m_aStripesNoNormal);
}

// Gives the count of one array, not a sum: the lowest bit that is set in both the flags and the
// mask decides. With flags 0x06 and mask 0x07 it is the array of 0x02.
uint32_t QmPolyBrepData::GetFlaggedArrayCount(uint8_t mask) const {
  for (uint32_t bit = 1; bit <= 0x80; bit <<= 1)
    if ((m_ucEntityFlags & mask & bit) != 0) return GetNumberOfEntitiesOfKind(static_cast<uint8_t>(bit));
  return 0;
}

// Counts like GetNumberOfTriangles, but an array whose flag is clear adds nothing even when it
// holds entities.
uint32_t QmPolyBrepData::GetNumberOfFlaggedTriangles() const {
  const uint8_t f = m_ucEntityFlags;
  uint32_t total = 0;
  if ((f & kPolyFaces) != 0) total += m_aPolyFaces.GetCount();
  if ((f & kTriangles) != 0) total += m_aTriangles.GetCount();
  if ((f & kPolyFacesNoNormal) != 0) total += m_aPolyFacesNoNormal.GetCount();
  if ((f & kTrianglesNoNormal) != 0) total += m_aTrianglesNoNormal.GetCount();
  if ((f & kFans) != 0) total += RunTriangles(m_aFans);
  if ((f & kStripes) != 0) total += RunTriangles(m_aStripes);
  if ((f & kFansNoNormal) != 0) total += RunTriangles(m_aFansNoNormal);
  if ((f & kStripesNoNormal) != 0) total += RunTriangles(m_aStripesNoNormal);
  return total;
}

// Takes each array's count off the number until the rest falls inside an array. With 3 entities of
// kind 0x01 and 4 of kind 0x02, entity 5 is kind 0x02, index 2. For a negative number or one past
// the end, kind and indexInArray are not written.
uint32_t QmPolyBrepData::LocateEntity(int32_t entity, uint8_t& kind, uint32_t& indexInArray) const {
  if (entity < 0) return 0xFFFFFFFFu;
  uint32_t rest = static_cast<uint32_t>(entity);
  for (uint32_t bit = 1; bit <= 0x80; bit <<= 1) {
    const uint32_t n = GetNumberOfEntitiesOfKind(static_cast<uint8_t>(bit));
    if (rest < n) {
      kind = static_cast<uint8_t>(bit);
      indexInArray = rest;
      return 0;
    }
    rest -= n;
  }
  return 0xFFFFFFFFu;
}

QmGraphics* QmPolyBrepData::CreateGraphicsForEntity(const QmObjectArray<QmPolyBrepStyleRange>& ranges,
                                                    int32_t entity) {
  for (uint32_t i = 0; i < ranges.GetCount(); ++i) {
    const QmPolyBrepStyleRange& r = ranges[i];
    // Both ends belong to the range, and the first range that holds the entity decides: with 0 to
    // 4 before 3 to 9, entity 4 takes the style of the first.
    if (r.m_iFirst > entity || entity > r.m_iLast) continue;
    // A matching range without a style ends the search, so a later range that also holds the
    // entity is not tried.
    if (r.m_usStyle == kNoStyle) return nullptr;
    auto* graphics = new QmGraphics();
    graphics->m_usLayer = 0;
    graphics->m_usStyle = r.m_usStyle;
    graphics->m_usBehaviour = 1;
    return graphics;
  }
  return nullptr;
}

bool QmPolyBrepData::HasValidIndexes() const { return qmpoly::HasValidIndexes(*this); }

uint32_t QmPolyBrepData::CloneWithPool(QmPolyBrepData*& out, QmPoolOfPoints* pool) const {
  // The smart pointer holds the copy while the arrays are being assigned; QmHandOut passes it to
  // the raw pointer at the end.
  QmCstPtr<QmPolyBrepData> copy(new QmPolyBrepData(pool, m_dTolerance));
  // Unlike the copy constructor, this copy takes over the bounding sphere as it stands.
  copy->m_oBoundingSphere = m_oBoundingSphere;
  copy->m_ucEntityFlags = m_ucEntityFlags;
  copy->m_aStyleRanges = m_aStyleRanges;
  const uint8_t f = m_ucEntityFlags;
  // Only flagged arrays are copied, so with a stale flag the entities of that array would be
  // missing from the copy.
  if ((f & kPolyFaces) != 0) copy->m_aPolyFaces = m_aPolyFaces;
  if ((f & kPolyFacesNoNormal) != 0) copy->m_aPolyFacesNoNormal = m_aPolyFacesNoNormal;
  if ((f & kTriangles) != 0) copy->m_aTriangles = m_aTriangles;
  if ((f & kFans) != 0) copy->m_aFans = m_aFans;
  if ((f & kFansNoNormal) != 0) copy->m_aFansNoNormal = m_aFansNoNormal;
  if ((f & kTrianglesNoNormal) != 0) copy->m_aTrianglesNoNormal = m_aTrianglesNoNormal;
  if ((f & kStripes) != 0) copy->m_aStripes = m_aStripes;
  if ((f & kStripesNoNormal) != 0) copy->m_aStripesNoNormal = m_aStripesNoNormal;
  out = QmHandOut(copy);
  return 0;
}

uint32_t QmPolyBrepData::CloneWithPoolCopy(QmPolyBrepData*& out) const {
  out = nullptr;
  const QmPoolOfPoints* pool = GetPoolOfPoints();
  if (pool == nullptr) return 200;
  QmCstPtr<QmPoolOfPoints> copy;
  // The pool's actual type is asked for because a plain QmPoolOfPoints copy would lose the second
  // float array of a normalized pool.
  if (pool->IsKindOf(qm::ident::TypeOf<qm::ident::QmNormalizedPoolOfPoints>()))
    copy = new QmNormalizedPoolOfPoints(static_cast<const QmNormalizedPoolOfPoints&>(*pool));
  else
    copy = new QmPoolOfPoints(*pool);
  // A pool that reads a shared array gets its own copy of the points.
  const QmTArray<float>* points = pool->GetCoordinates();
  if (points != nullptr && points != &pool->m_oOwnCoordinates) copy->m_oOwnCoordinates = *points;
  // Makes the copy read its own array, so that it does not depend on the array the source pool
  // reads.
  copy->SetCoordinates(&copy->m_oOwnCoordinates);
  return CloneWithPool(out, copy.Get());
}

// Goes by the flags, so an unflagged array is passed over. One scratch list serves all faces of an
// array, and each of the two face types has its own list type.
uint32_t QmPolyBrepData::TriangulatePolyFaces(QmPoolOfPoints* pool) {
  if (pool == nullptr) return 200;
  if ((m_ucEntityFlags & kPolyFaces) != 0) {
    QmPolyFace::TriangleList scratch;
    for (uint32_t i = 0; i < m_aPolyFaces.GetCount(); ++i) m_aPolyFaces[i].TriangulateAndCache(pool, 2, false, scratch);
  }
  if ((m_ucEntityFlags & kPolyFacesNoNormal) != 0) {
    QmPolyFaceNoNormal::TriangleList scratch;
    for (uint32_t i = 0; i < m_aPolyFacesNoNormal.GetCount(); ++i)
      m_aPolyFacesNoNormal[i].TriangulateAndCache(pool, 2, false, scratch);
  }
  return 0;
}
