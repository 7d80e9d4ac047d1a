/*
 * Copies the arrays of the mesh by value and shares its texture holder by counting owners.
 * Construction, assignment and destruction all hand the holder pointer to ShareTextureCoordinates,
 * the one place that changes it and keeps the owner count in step.
 */
#include "tessellation/QmTessMeshDescription.h"

#include "tessellation/QmSharedFloatArray.h"

QmTessMeshDescription::QmTessMeshDescription(const QmTessMeshDescription& other)
    : m_aCoordinates(other.m_aCoordinates),
      m_aNormals(other.m_aNormals),
      m_uiTextureCoordinateCount(other.m_uiTextureCoordinateCount),
      m_aTrianglesPerFace(other.m_aTrianglesPerFace),
      m_aPointIndexes(other.m_aPointIndexes),
      m_aNormalIndexes(other.m_aNormalIndexes),
      m_aTextureIndexesPerVertex(other.m_aTextureIndexesPerVertex),
      m_aTextureIndexes(other.m_aTextureIndexes),
      m_usStyle(other.m_usStyle),
      m_aStylesPerFace(other.m_aStylesPerFace) {
  // The holder is left out of the initialiser list: the pointer starts null, so this call adds one
  // owner and has nothing to release.
  ShareTextureCoordinates(other.m_pTextureCoordinates);
}

QmTessMeshDescription& QmTessMeshDescription::operator=(const QmTessMeshDescription& other) {
  if (this == &other) return *this;
  m_aCoordinates = other.m_aCoordinates;
  m_aNormals = other.m_aNormals;
  m_uiTextureCoordinateCount = other.m_uiTextureCoordinateCount;
  m_aTrianglesPerFace = other.m_aTrianglesPerFace;
  m_aPointIndexes = other.m_aPointIndexes;
  m_aNormalIndexes = other.m_aNormalIndexes;
  m_aTextureIndexesPerVertex = other.m_aTextureIndexesPerVertex;
  m_aTextureIndexes = other.m_aTextureIndexes;
  m_usStyle = other.m_usStyle;
  m_aStylesPerFace = other.m_aStylesPerFace;
  ShareTextureCoordinates(other.m_pTextureCoordinates);
  return *this;
}

QmTessMeshDescription::~QmTessMeshDescription() { ShareTextureCoordinates(nullptr); }

void QmTessMeshDescription::ShareTextureCoordinates(QmSharedFloatArray* holder) {
  // Sharing the holder already held leaves its owner count alone.
  if (holder == m_pTextureCoordinates) return;
  // The new holder gains its owner before the old one is released, and the member already points
  // to the new one when Release runs.
  if (holder != nullptr) holder->AddOwner();
  QmSharedFloatArray* old = m_pTextureCoordinates;
  m_pTextureCoordinates = holder;
  if (old != nullptr) old->Release();
}
