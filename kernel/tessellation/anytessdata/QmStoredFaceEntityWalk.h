#pragma once
// The walk over the entities of a stored face record: the twelve
// triangle, fan and strip kinds in bit order (poly-face kinds carry no
// entities), each triangle of a triangle kind one entity, each fan or
// strip one entity, with the place of its entries counted from the face's
// triangulated start. The layout of one entity is that of qmtess::FacePrimitive.
#include <cstdint>

#include "tessellation/QmFacePrimitiveWalk.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"

namespace qmstored {

using qmtess::FacePrimitive;

// Calls visit(entity) for every entity in order until it returns false.
// kindMask restricts the kinds visited; the size cursor still moves past
// every kind present.
template <class Visit>
void ForEachEntity(const QmStoredFaceTessData& face, uint16_t kindMask, Visit visit) {
  uint32_t sizeIndex = 0;
  uint64_t entry = 0;
  for (const uint16_t kind : qmtess::kKindsInOrder) {
    if ((face.m_usUsedEntities & kind) == 0) continue;
    FacePrimitive p;
    p.kind = kind;
    p.textures = qmtess::IsTexturedKind(kind) ? face.m_usTextureIndexCount : 0;
    const bool wanted = (kindMask & kind) != 0;
    if (qmtess::IsTriangleKind(kind)) {
      const uint32_t t = face.GetMaskedTriangulatedSize(sizeIndex++);
      p.vertexCount = 3;
      p.oneNormal = qmtess::IsOneNormalKind(kind);
      if (wanted) {
        for (uint32_t i = 0; i < t; ++i) {
          p.firstEntry = entry;
          if (!visit(static_cast<const FacePrimitive&>(p))) return;
          entry += p.EntryCount();
        }
      } else {
        entry += uint64_t{t} * p.EntryCount();
      }
      continue;
    }
    const uint32_t f = face.GetMaskedTriangulatedSize(sizeIndex++);
    for (uint32_t i = 0; i < f; ++i) {
      const uint32_t raw = face.GetTriangulatedSize(sizeIndex++);
      p.vertexCount = raw & kQmStoredSizeMask;
      p.oneNormal = qmtess::IsOneNormalKind(kind) && (raw & kQmStoredOneNormalEntity) != 0;
      p.firstEntry = entry;
      if (wanted && !visit(static_cast<const FacePrimitive&>(p))) return;
      entry += p.EntryCount();
    }
  }
}

template <class Visit>
void ForEachEntity(const QmStoredFaceTessData& face, Visit visit) {
  ForEachEntity(face, 0xFFFF, visit);
}

// The vertex numbers of triangle j of an entity: a triangle 0, 1, 2; a fan
// 0, j + 1, j + 2; a strip j, j + 1, j + 2 for even j and j + 2, j + 1, j
// for odd j (every triangle keeps the strip's orientation).
inline void TriangleVertices(const FacePrimitive& p, uint32_t j, uint32_t v[3]) {
  if (qmtess::IsTriangleKind(p.kind)) {
    v[0] = 0, v[1] = 1, v[2] = 2;
  } else if (qmtess::IsFanKind(p.kind)) {
    v[0] = 0, v[1] = j + 1, v[2] = j + 2;
  } else if (j % 2 == 0) {
    v[0] = j, v[1] = j + 1, v[2] = j + 2;
  } else {
    v[0] = j + 2, v[1] = j + 1, v[2] = j;
  }
}

inline uint32_t TrianglesOfEntity(const FacePrimitive& p) {
  if (qmtess::IsTriangleKind(p.kind)) return 1;
  return p.vertexCount < 3 ? 0 : p.vertexCount - 2;
}

}  // namespace qmstored
