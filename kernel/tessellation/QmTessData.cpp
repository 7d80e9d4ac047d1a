#include "tessellation/QmTessData.h"

#include "tessellation/QmPoolOfPoints.h"

QM_CHECK_IDENTITY(QmTessData, QmMemoryManageableObject);

QmTessData::QmTessData() = default;

QmTessData::QmTessData(const QmTessData& other)
    : QmMemoryManageableObject(other), m_pPoolOfPoints(other.m_pPoolOfPoints) {}

QmTessData::~QmTessData() = default;

QmTessData* QmTessData::Clone() const { return new QmTessData(*this); }

void QmTessData::SetPoolOfPoints(QmPoolOfPoints* pool) { m_pPoolOfPoints = pool; }
