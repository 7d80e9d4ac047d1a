#pragma once
// The walk over the entities of a stored face record: the twelve
// triangle, fan and strip kinds in bit order (poly-face kinds carry no
// entities), each triangle of a triangle kind one entity, each fan or
// strip one entity, with the place of its entries counted from the face's
// triangulated start. The layout of one entity is that of qmtess::FacePrimitive.
#include <cstdint>
#include <vector>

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

// Whether each of a triangle's three point entries (float offsets) starts
// a whole point among floats coordinates.
inline bool HoldsPoints(const uint32_t v[3], uint64_t floats) {
  for (int k = 0; k < 3; ++k)
    if (uint64_t{v[k]} + 3 > floats) return false;
  return true;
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

// The vertex numbers of the closed outline of an entity (its first vertex
// repeated; edge -1), or of one edge of it (triangle: 0-1, 1-2, 2-0; fan:
// 0-1, the rim, last-0; strip: 0-1, the odd side, the end edge, the even
// side down to 0); valid false for an edge past the entity's.
inline std::vector<uint32_t> EntityOutline(const FacePrimitive& e, int64_t edge, bool& valid) {
  valid = true;
  const uint32_t m = e.vertexCount;
  std::vector<uint32_t> v;
  if (qmtess::IsTriangleKind(e.kind)) {
    if (edge < 0) return {0, 1, 2, 0};
    if (edge > 2) valid = false;
    else v = {static_cast<uint32_t>(edge), static_cast<uint32_t>((edge + 1) % 3)};
    return v;
  }
  if (m < 2) {
    valid = false;
    return v;
  }
  if (qmtess::IsFanKind(e.kind)) {
    if (edge < 0) {
      for (uint32_t i = 0; i < m; ++i) v.push_back(i);
      v.push_back(0);
    } else if (edge == 0) {
      v = {0, 1};
    } else if (edge == 1) {
      for (uint32_t i = 1; i < m; ++i) v.push_back(i);
    } else if (edge == 2) {
      v = {m - 1, 0};
    } else {
      valid = false;
    }
    return v;
  }
  const uint32_t lastOdd = m % 2 == 0 ? m - 1 : m - 2;
  const uint32_t lastEven = m % 2 == 0 ? m - 2 : m - 1;
  auto odd = [&] {
    for (uint32_t i = 1; i <= lastOdd; i += 2) v.push_back(i);
  };
  auto even = [&] {
    for (int64_t i = lastEven; i >= 0; i -= 2) v.push_back(static_cast<uint32_t>(i));
  };
  if (edge < 0) {
    v.push_back(0);
    odd();
    even();
  } else if (edge == 0) {
    v = {0, 1};
  } else if (edge == 1) {
    odd();
  } else if (edge == 2) {
    v = {lastOdd, lastEven};
  } else {
    even();
  }
  return v;
}

}  // namespace qmstored
