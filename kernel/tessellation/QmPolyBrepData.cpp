#include "tessellation/QmPolyBrepData.h"

QM_CHECK_IDENTITY(QmPolyBrepData, QmTessData);

QmPolyBrepData::QmPolyBrepData(const QmPolyBrepData& other) : QmTessData(other) {
  // The sphere is not copied: it is recomputed from the entities on demand.
  m_aPolyFaces = other.m_aPolyFaces;
  m_aFaceRecords = other.m_aFaceRecords;
  m_aFans = other.m_aFans;
  m_aStripes = other.m_aStripes;
  m_aPolyFacesNoNormal = other.m_aPolyFacesNoNormal;
  m_aTriangleRecords = other.m_aTriangleRecords;
  m_aFansNoNormal = other.m_aFansNoNormal;
  m_aStripesNoNormal = other.m_aStripesNoNormal;
  m_aEdgeRecords = other.m_aEdgeRecords;
  m_dTolerance = other.m_dTolerance;
  m_ucEntityFlags = other.m_ucEntityFlags;
}

QmPolyBrepData::~QmPolyBrepData() = default;

QmTessData* QmPolyBrepData::Clone() const { return new QmPolyBrepData(*this); }
