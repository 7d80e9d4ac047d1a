#include "topology/QmVertex.h"

#include "qmkgeom/QmKGeomMemory.h"

QM_CHECK_IDENTITY(QmVertex, QmTopoItem);
QM_CHECK_IDENTITY(QmUniqueVertex, QmVertex);
QM_CHECK_IDENTITY(QmMultipleVertex, QmVertex);
QM_CHECK_IDENTITY(QmMultipleParamVertex, QmMultipleVertex);

QmVertex::~QmVertex() = default;
QmUniqueVertex::~QmUniqueVertex() = default;

QmMultipleVertex::~QmMultipleVertex() {
  QmKGeomFree(m_pPoints);
  m_pPoints = nullptr;
}

QmMultipleParamVertex::~QmMultipleParamVertex() = default;
