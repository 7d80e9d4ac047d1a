// The face record of one face given as poly-B-rep data.
#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {
using PB = QmPolyBrepData;

// Writes entities in the stored layout: normal and point entries to ix, run lengths to sizes. Its
// members are references, so each call changes the target's arrays, the record's size list and the
// caller's cursor directly.
struct Writer {
  QmTArray<uint32_t>& ix;
  QmTArray<float>& normals;
  QmTArray<uint32_t>& sizes;
  uint32_t pointOffset;
  uint32_t normalOffset;
  uint32_t& cursor;

  void Pair(int32_t point, int32_t normal) {
    // The normal entry comes before the point entry. With normalOffset 90 and pointOffset 300, the
    // pair of point 6 and normal 3 is written as 93, 306. The offsets are added unscaled, so they
    // must be in the same unit as the indexes.
    ix.Append(normalOffset + static_cast<uint32_t>(normal));
    ix.Append(pointOffset + static_cast<uint32_t>(point));
  }
  void Point(int32_t point) { ix.Append(pointOffset + static_cast<uint32_t>(point)); }
  // Appends one normal at normalOffset + cursor and writes its index.
  void Normal(const float* xyz) {
    // The cursor counts floats from normalOffset: with offset 30 and cursor 6 the normal takes
    // floats 36 to 38. An array that ends before that place is filled up with zeros first.
    const uint32_t at = normalOffset + cursor;
    while (normals.GetCount() < at) normals.Append(0.0f);
    for (uint32_t k = 0; k < 3; ++k) {
      // Floats already present are overwritten and the others appended. As k rises from 0, an
      // appended float lands exactly at position at + k.
      if (normals.GetCount() > at + k)
        normals[at + k] = xyz[k];
      else
        normals.Append(xyz[k]);
    }
    ix.Append(at);
    // This is the caller's counter, so the next normal, even one of a later face, follows this one
    // if the caller passes the same variable on.
    cursor += 3;
  }
  void Triangle(const QmPolyBrepTriangle& t) {
    for (const QmPolyFaceIndexPair& v : t.m_aVertices) Pair(v.m_iFirst, v.m_iSecond);
  }
  void TriangleNoNormal(const QmPolyBrepTriangleNoNormal& t) {
    // One normal entry and three point entries make four entries, against six for a triangle with
    // normal indexes.
    Normal(t.m_afNormal);
    for (int32_t p : t.m_aiPoints) Point(p);
  }
  // A fan or strip with normal indexes, then its size entry.
  template <class E>
  void Run(const E& e) {
    const uint32_t n = e.GetVertexCount();
    // The source holds point before normal for each vertex; Pair turns the two round for the
    // stored layout.
    for (uint32_t v = 0; v < n; ++v) Pair(e.m_aIndexes[2 * v], e.m_aIndexes[2 * v + 1]);
    sizes.Append(n);
  }
  // A fan or strip with its own normals, then its size entry; with a
  // normal given, that normal stands for the whole entity.
  template <class E>
  void RunNoNormal(const E& e, const float* oneNormal) {
    const uint32_t n = e.GetVertexCount();
    if (oneNormal != nullptr || e.HasOneNormal()) {
      // The normal is stored once, ahead of all points, so five vertices take 6 entries instead of
      // 10. The flag in the size entry tells this layout from the one with a normal per vertex.
      Normal(oneNormal != nullptr ? oneNormal : e.m_aNormals.GetData());
      for (uint32_t v = 0; v < n; ++v) Point(e.m_aIndexes[v]);
      sizes.Append(n | kQmStoredOneNormalEntity);
      return;
    }
    // Each vertex needs three floats; the test comes before the loop, so a short normal array
    // throws before this entity has written anything.
    if (e.m_aNormals.GetCount() < 3 * n) ThrowStrongAssertFailed();
    for (uint32_t v = 0; v < n; ++v) {
      Normal(e.m_aNormals.GetData() + 3 * v);
      Point(e.m_aIndexes[v]);
    }
    sizes.Append(n);
  }
};

struct PolyFaceTotals {
  uint32_t triangles = 0, fans = 0, stripes = 0;
};

// Adds up the contents of the poly faces before they are written, because the totals go into size
// entries that precede the run lengths. Poly faces without a triangulation are passed over, as in
// the writing loops, so totals and written entities agree.
template <class A>
PolyFaceTotals CountPolyFaceContent(const A& faces) {
  PolyFaceTotals t;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    const auto* content = faces[i].m_pTriangulation.Get();
    if (content == nullptr) continue;
    t.triangles += content->m_aTriangles.GetCount();
    t.fans += content->m_aFans.GetCount();
    t.stripes += content->m_aStripes.GetCount();
  }
  return t;
}
}  // namespace

// Appends the face's entities to the target's arrays and describes them in this record. The kinds
// are written in a fixed order: triangles, fans and strips with normal indexes, then the same
// three with own normals. The size list must keep to that order. With merge, the contents of poly
// faces join the plain entities of the same kind.
uint32_t QmStoredFaceTessData::FillFromPolyBrepData(QmStoredSTessData& target, const QmPolyBrepData& face,
                                                    uint16_t style, uint8_t behaviour,
                                                    const uint32_t identifiers[3], uint32_t pointOffset,
                                                    uint32_t normalOffset, uint32_t& normalCursor, bool merge) {
  m_aStyles.SetCapacity(0);
  m_aStyles.Append(style);
  m_usBehaviour = behaviour;
  for (int i = 0; i < 3; ++i) m_auiIdentifiers[i] = identifiers[i];
  m_oBoundingSphere = face.m_oBoundingSphere;

  const uint8_t flags = face.m_ucEntityFlags;
  uint16_t used = flags;
  const PolyFaceTotals pf = (flags & PB::kPolyFaces) != 0 ? CountPolyFaceContent(face.m_aPolyFaces) : PolyFaceTotals{};
  const PolyFaceTotals nn =
      (flags & PB::kPolyFacesNoNormal) != 0 ? CountPolyFaceContent(face.m_aPolyFacesNoNormal) : PolyFaceTotals{};
  const bool mergePf = merge && (flags & PB::kPolyFaces) != 0;
  const bool mergeNn = merge && (flags & PB::kPolyFacesNoNormal) != 0;
  // Merged contents are recorded under the plain kinds, so the poly face bits are cleared. Plain
  // bits the face itself lacked are added below, where the contents call for them.
  if (merge) used = static_cast<uint16_t>(used & ~PB::kAnyPolyFace);

  QmTArray<uint32_t>& ix = target.GetTriangulatedIndicesForWrite();
  QmTArray<float>& normals = target.GetNormalsForWrite();
  // Must be read before the first append, since it marks where this face's entries begin in the
  // shared array.
  m_uiTriangulatedStart = ix.GetCount();
  m_aTriangulatedSizes.SetCapacity(0);
  Writer w{ix, normals, m_aTriangulatedSizes, pointOffset, normalOffset, normalCursor};

  // Triangles with normal indexes.
  if ((flags & PB::kTriangles) != 0) {
    for (uint32_t t = 0; t < face.m_aTriangles.GetCount(); ++t) w.Triangle(face.m_aTriangles[t]);
    // One count covers own and merged triangles: 3 and 4 give a single 7. The merged ones must
    // therefore follow directly in the index array, with no other kind in between.
    m_aTriangulatedSizes.Append(face.m_aTriangles.GetCount() + (mergePf ? pf.triangles : 0));
  }
  if (mergePf) {
    for (uint32_t f = 0; f < face.m_aPolyFaces.GetCount(); ++f)
      if (const QmTessDataTriangulated* c = face.m_aPolyFaces[f].m_pTriangulation.Get())
        for (uint32_t t = 0; t < c->m_aTriangles.GetCount(); ++t) w.Triangle(c->m_aTriangles[t]);
    // Without own triangles no count has been written yet. Count and kind bit are added together,
    // and only if there is something to count, so that the size list has an entry for each bit
    // set.
    if ((flags & PB::kTriangles) == 0 && pf.triangles != 0) {
      m_aTriangulatedSizes.Append(pf.triangles);
      used |= PB::kTriangles;
    }
  }
  // Fans and strips with normal indexes.
  auto runs = [&](uint8_t bit, const auto& own, uint32_t fromPolyFaces, auto contentArray) {
    if ((flags & bit) != 0) {
      // The number of runs must precede their lengths, and Run appends the lengths to the same
      // list. Two own fans of 5 and 4 vertices and a merged one of 6 give 3, 5, 4, 6.
      m_aTriangulatedSizes.Append(own.GetCount() + (mergePf ? fromPolyFaces : 0));
      for (uint32_t i = 0; i < own.GetCount(); ++i) w.Run(own[i]);
    }
    if (!mergePf) return;
    if ((flags & bit) == 0 && fromPolyFaces != 0) {
      m_aTriangulatedSizes.Append(fromPolyFaces);
      used |= bit;
    }
    for (uint32_t f = 0; f < face.m_aPolyFaces.GetCount(); ++f)
      if (const QmTessDataTriangulated* c = face.m_aPolyFaces[f].m_pTriangulation.Get()) {
        const auto& list = contentArray(*c);
        for (uint32_t i = 0; i < list.GetCount(); ++i) w.Run(list[i]);
      }
  };
  runs(PB::kFans, face.m_aFans, pf.fans, [](const QmTessDataTriangulated& c) -> const auto& { return c.m_aFans; });
  runs(PB::kStripes, face.m_aStripes, pf.stripes,
       [](const QmTessDataTriangulated& c) -> const auto& { return c.m_aStripes; });

  // Triangles with their own normal.
  if ((flags & PB::kTrianglesNoNormal) != 0) {
    for (uint32_t t = 0; t < face.m_aTrianglesNoNormal.GetCount(); ++t)
      w.TriangleNoNormal(face.m_aTrianglesNoNormal[t]);
    m_aTriangulatedSizes.Append(face.m_aTrianglesNoNormal.GetCount() + (mergeNn ? nn.triangles : 0));
  }
  if (mergeNn) {
    // The count goes in before the merged triangles are written. That is possible because
    // triangles add nothing to the size list themselves, unlike fans and strips.
    if ((flags & PB::kTrianglesNoNormal) == 0 && nn.triangles != 0) {
      m_aTriangulatedSizes.Append(nn.triangles);
      used |= PB::kTrianglesNoNormal;
    }
    for (uint32_t f = 0; f < face.m_aPolyFacesNoNormal.GetCount(); ++f)
      if (const QmTessDataTriangulatedNoNormal* c = face.m_aPolyFacesNoNormal[f].m_pTriangulation.Get())
        for (uint32_t t = 0; t < c->m_aTriangles.GetCount(); ++t) w.TriangleNoNormal(c->m_aTriangles[t]);
  }
  // Fans and strips with their own normals; those of one-normal poly faces
  // take the poly face's normal.
  auto runsNoNormal = [&](uint8_t bit, const auto& own, uint32_t fromPolyFaces, auto contentArray) {
    if ((flags & bit) != 0) {
      m_aTriangulatedSizes.Append(own.GetCount() + (mergeNn ? fromPolyFaces : 0));
      // With null passed, the entity itself decides through HasOneNormal whether it has one normal
      // or one per vertex.
      for (uint32_t i = 0; i < own.GetCount(); ++i) w.RunNoNormal(own[i], nullptr);
    }
    if (!mergeNn) return;
    if ((flags & bit) == 0 && fromPolyFaces != 0) {
      m_aTriangulatedSizes.Append(fromPolyFaces);
      used |= bit;
    }
    for (uint32_t f = 0; f < face.m_aPolyFacesNoNormal.GetCount(); ++f) {
      const QmPolyFaceNoNormal& polyFace = face.m_aPolyFacesNoNormal[f];
      if (const QmTessDataTriangulatedNoNormal* c = polyFace.m_pTriangulation.Get()) {
        const auto& list = contentArray(*c);
        // A normal given by the poly face replaces those of its runs. Every run stores its own
        // copy and moves the cursor on by 3, so four runs take 12 floats.
        for (uint32_t i = 0; i < list.GetCount(); ++i) w.RunNoNormal(list[i], polyFace.m_afNormal);
      }
    }
  };
  runsNoNormal(PB::kFansNoNormal, face.m_aFansNoNormal, nn.fans,
               [](const QmTessDataTriangulatedNoNormal& c) -> const auto& { return c.m_aFans; });
  runsNoNormal(PB::kStripesNoNormal, face.m_aStripesNoNormal, nn.stripes,
               [](const QmTessDataTriangulatedNoNormal& c) -> const auto& { return c.m_aStripes; });

  // Set last, because the merging steps above add bits for kinds that came only from poly faces.
  m_usUsedEntities = used;
  return 0;
}
