#include "tessellation/QmPolyBrepData.h"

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

void QmPolyBrepData::Assign(const QmPolyBrepData& other) {
  if (this == &other) return;
  SetPoolOfPoints(other.GetPoolOfPoints());
  CopyEntitiesFrom(other);
}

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
    if (n >= 3) total += n - 2;
  }
  return total;
}
}  // namespace

uint32_t QmPolyBrepData::GetNumberOfTriangles() const {
  return m_aPolyFaces.GetCount() + m_aTriangles.GetCount() + m_aPolyFacesNoNormal.GetCount() +
         m_aTrianglesNoNormal.GetCount() + RunTriangles(m_aFans) + RunTriangles(m_aStripes) +
         RunTriangles(m_aFansNoNormal) + RunTriangles(m_aStripesNoNormal);
}
