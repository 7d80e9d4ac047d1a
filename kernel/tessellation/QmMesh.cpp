/*
 * Defines construction, destruction and assignment of a mesh. Assignment lists the members by
 * hand, so a new member has to be added there.
 */
#include "tessellation/QmMesh.h"

QM_CHECK_IDENTITY(QmMesh, QmMemoryManageableObject);

QmMesh::QmMesh() = default;
QmMesh::~QmMesh() = default;

QmMesh& QmMesh::operator=(const QmMesh& other) {
  QmMemoryManageableObject::operator=(other);
  // The base assignment has already run here, even for self-assignment.
  if (this == &other) return *this;
  m_aPoints = other.m_aPoints;
  m_aNormals = other.m_aNormals;
  m_pShared = other.m_pShared;
  m_uiValue = other.m_uiValue;
  m_aTriangles = other.m_aTriangles;
  m_aTriangleNormals = other.m_aTriangleNormals;
  m_aTextureCoordinates = other.m_aTextureCoordinates;
  m_aTriangleTextures = other.m_aTriangleTextures;
  m_aFaces = other.m_aFaces;
  m_usStyle = other.m_usStyle;
  m_aFaceStyles = other.m_aFaceStyles;
  return *this;
}
