#pragma once
// The walk over the primitives of a face record: kinds in bit order, each
// triangle of a triangle kind one primitive, each fan or strip one
// primitive, with the place of its entries in the triangulated index array.
#include <cstdint>

#include "tessellation/QmFaceTessData.h"

namespace qmtess {

inline constexpr uint16_t kKindsInOrder[] = {
    kQmTessTriangle,         kQmTessTriangleFan,          kQmTessTriangleStripe,
    kQmTessTriangleOneNormal, kQmTessTriangleFanOneNormal, kQmTessTriangleStripeOneNormal,
    kQmTessTriangleTextured, kQmTessTriangleFanTextured, kQmTessTriangleStripeTextured,
    kQmTessTriangleOneNormalTextured, kQmTessTriangleFanOneNormalTextured,
    kQmTessTriangleStripeOneNormalTextured};

constexpr bool IsTriangleKind(uint16_t kind) { return (kind & 0x2222) != 0; }
constexpr bool IsFanKind(uint16_t kind) { return (kind & 0x4444) != 0; }
constexpr bool IsOneNormalKind(uint16_t kind) { return (kind & 0xE0E0) != 0; }
constexpr bool IsTexturedKind(uint16_t kind) { return (kind & 0xEE00) != 0; }

struct FacePrimitive {
  uint16_t kind = 0;
  uint32_t vertexCount = 0;
  // One normal entry for all vertices (one-normal triangles, and one-normal
  // fans and strips with bit 30 in their size entry).
  bool oneNormal = false;
  // Texture entries per vertex (0 on kinds without texture).
  uint32_t textures = 0;
  // First entry, counted from the record's m_uiStartTriangulated.
  uint64_t firstEntry = 0;

  uint64_t EntryCount() const {
    const uint64_t n = vertexCount;
    return oneNormal ? 1 + n * (textures + 1) : n * (textures + 2);
  }
  // The entry (from firstEntry) of the point, and of the normal, of vertex v.
  uint64_t PointEntry(uint32_t v) const {
    return oneNormal ? 1 + uint64_t{v} * (textures + 1) + textures : uint64_t{v} * (textures + 2) + 1 + textures;
  }
  uint64_t NormalEntry(uint32_t v) const { return oneNormal ? 0 : uint64_t{v} * (textures + 2); }
};

// Calls visit(primitive) for every primitive in order until it returns
// false. Size entries past the record's size array read as 0.
template <class Visit>
void ForEachPrimitive(const QmFaceTessData& record, Visit visit) {
  uint32_t sizeIndex = 0;
  uint64_t entry = 0;
  for (const uint16_t kind : kKindsInOrder) {
    if ((record.m_usUsedEntitiesFlag & kind) == 0) continue;
    FacePrimitive p;
    p.kind = kind;
    p.textures = IsTexturedKind(kind) ? record.m_usNumberOfTextureCoordinateIndexes : 0;
    if (IsTriangleKind(kind)) {
      const uint32_t t = record.GetSizeEntry(sizeIndex++);
      p.vertexCount = 3;
      p.oneNormal = IsOneNormalKind(kind);
      for (uint32_t i = 0; i < t; ++i) {
        p.firstEntry = entry;
        if (!visit(static_cast<const FacePrimitive&>(p))) return;
        entry += p.EntryCount();
      }
      continue;
    }
    const uint32_t f = record.GetSizeEntry(sizeIndex++);
    for (uint32_t i = 0; i < f; ++i) {
      const uint32_t raw = record.GetRawSizeEntry(sizeIndex++);
      p.vertexCount = raw & 0x3FFFFFFFu;
      p.oneNormal = IsOneNormalKind(kind) && (raw & kQmTessOneNormalEntry) != 0;
      p.firstEntry = entry;
      if (!visit(static_cast<const FacePrimitive&>(p))) return;
      entry += p.EntryCount();
    }
  }
}

// Calls visit(a, b, c) with the vertex numbers (0-based within the
// primitive) of each of its triangles, in the orientation of the first.
template <class Visit>
void ForEachTriangleOfPrimitive(const FacePrimitive& p, Visit visit) {
  if (p.vertexCount < 3) return;
  if (IsTriangleKind(p.kind)) {
    visit(0u, 1u, 2u);
  } else if (IsFanKind(p.kind)) {
    for (uint32_t i = 1; i + 1 < p.vertexCount; ++i) visit(0u, i, i + 1);
  } else {
    for (uint32_t i = 0; i + 2 < p.vertexCount; ++i) {
      if (i % 2 == 0)
        visit(i, i + 1, i + 2);
      else
        visit(i + 1, i, i + 2);
    }
  }
}

}  // namespace qmtess
