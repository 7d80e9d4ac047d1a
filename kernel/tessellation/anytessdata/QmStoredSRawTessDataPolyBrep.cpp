// The raw stored tessellation filled from poly-B-rep data: the pool's
// points and normals into the shared arrays, the one face record from the
// data's entities, the record's styles by entity.
#include "base/QmStrongAssertFailed.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/anytessdata/QmPolyBrepStyleLookup.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace id = qm::ident;

namespace {
using PB = QmPolyBrepData;

// Appends the floats of the source after the target's.
void AppendFloats(QmTArray<float>& target, const QmTArray<float>& source) {
  const uint32_t n = source.GetCount();
  if (n == 0) return;
  target.SetCapacity(target.GetCount() + n);
  for (uint32_t i = 0; i < n; ++i) target.Append(source.GetData()[i]);
}

// The styles of one group (with or without normals) in the record's entity
// order: the plain triangles, then those of the poly faces' triangulations,
// then likewise the fans and the strips. L holds one style per entity of
// the data in numbering order; i is the read position in it.
template <class Faces, class Tris, class Fans, class Strips>
void AppendGroupStyles(QmTArray<uint16_t>& out, const QmTArray<uint16_t>& L, uint32_t& i, uint8_t flags,
                       uint8_t faceBit, const Faces& faces, const Tris& tris, const Fans& fans, const Strips& strips,
                       bool merge) {
  QmTArray<uint16_t> faceTriangles, faceFans, faceStrips;
  if ((flags & faceBit) != 0) {
    for (uint32_t f = 0; f < faces.GetCount(); ++f) {
      const uint16_t s = L[i++];
      const auto* content = faces[f].m_pTriangulation.Get();
      if (!merge || content == nullptr) continue;
      for (uint32_t k = 0; k < content->m_aTriangles.GetCount(); ++k) faceTriangles.Append(s);
      for (uint32_t k = 0; k < content->m_aFans.GetCount(); ++k) faceFans.Append(s);
      for (uint32_t k = 0; k < content->m_aStripes.GetCount(); ++k) faceStrips.Append(s);
    }
  }
  auto plain = [&](uint8_t bit, uint32_t count, const QmTArray<uint16_t>& fromFaces) {
    if ((flags & bit) != 0)
      for (uint32_t k = 0; k < count; ++k) out.Append(L[i++]);
    for (uint32_t k = 0; k < fromFaces.GetCount(); ++k) out.Append(fromFaces.GetData()[k]);
  };
  plain(static_cast<uint8_t>(faceBit << 1), tris.GetCount(), faceTriangles);
  plain(static_cast<uint8_t>(faceBit << 2), fans.GetCount(), faceFans);
  plain(static_cast<uint8_t>(faceBit << 3), strips.GetCount(), faceStrips);
}
}  // namespace

void QmStoredSRawTessData::BuildEntityStyles(QmPolyBrepData& data, uint16_t defaultStyle) {
  const uint32_t rangeCount = data.m_aStyleRanges.GetCount();
  if (rangeCount == 0) return;
  const uint32_t total = data.GetNumberOfEntities();
  QmTArray<uint16_t>& styles = m_oFace.m_aStyles;
  const uint32_t kept = styles.GetCount() < total ? styles.GetCount() : total;
  styles.SetCapacity(total);
  // Each entity: the style of the first range that holds it, the default
  // where none does (ranges out of order or holding nothing hide none after
  // them).
  QmTArray<uint16_t> L;
  L.SetCapacity(total);
  QmPolyBrepStyleLookup lookup(data.m_aStyleRanges);
  for (uint32_t i = 0; i < total; ++i) {
    const QmPolyBrepStyleRange* range = lookup.RangeOf(static_cast<int32_t>(i));
    L.Append(range != nullptr ? range->m_usStyle : defaultStyle);
  }

  QmTArray<uint16_t> ordered;
  if ((data.m_ucEntityFlags & PB::kAnyPolyFace) == 0) {
    ordered = L;
  } else {
    // Poly faces are written as their triangulations' entities: each of
    // those takes its poly face's style, in the record's entity order.
    uint32_t i = 0;
    const uint8_t flags = data.m_ucEntityFlags;
    AppendGroupStyles(ordered, L, i, flags, PB::kPolyFaces, data.m_aPolyFaces, data.m_aTriangles, data.m_aFans,
                      data.m_aStripes, true);
    AppendGroupStyles(ordered, L, i, flags, PB::kPolyFacesNoNormal, data.m_aPolyFacesNoNormal,
                      data.m_aTrianglesNoNormal, data.m_aFansNoNormal, data.m_aStripesNoNormal, true);
  }
  // Entries already in the list stay in front of the new ones.
  QmTArray<uint16_t> result;
  result.SetCapacity(kept + ordered.GetCount());
  for (uint32_t k = 0; k < kept; ++k) result.Append(styles.GetData()[k]);
  for (uint32_t k = 0; k < ordered.GetCount(); ++k) result.Append(ordered.GetData()[k]);
  styles = result;
}

int32_t QmStoredSRawTessData::FillFromPolyBrepData(uint16_t styleIndex, QmPolyBrepData& data, bool merge) {
  QmCstPtr<QmPoolOfPoints> pool(data.GetPoolOfPoints());
  if (!pool) return -1;
  QmNormalizedPoolOfPoints* normalSource =
      pool->IsKindOf(id::TypeOf<id::QmNormalizedPoolOfPoints>()) ? static_cast<QmNormalizedPoolOfPoints*>(pool.Get())
                                                                 : nullptr;
  const uint32_t N0 = GetNumberOfNormals();
  // Earlier normals need the pool's normals beside them.
  if (N0 != 0 && normalSource == nullptr) return -1;

  QmTArray<float>& coordinates = GetCoordinatesForWrite();
  const uint32_t P0 = coordinates.GetCount();
  QmTArray<float>& normals = GetNormalsForWrite();
  if (normalSource != nullptr) {
    QmTArray<float>& from = normalSource->m_oNormalizedCoordinates;
    if (N0 != 0)
      AppendFloats(normals, from);
    else if (from.GetCount() != 0) {
      normals.SetCapacity(0);
      qmtess::SwapArrays(normals, from);
    }
  }
  const uint32_t N1 = normals.GetCount();
  if (QmTArray<float>* points = pool->GetCoordinates()) {
    if (P0 != 0) {
      AppendFloats(coordinates, *points);
    } else {
      coordinates.SetCapacity(0);
      qmtess::SwapArrays(coordinates, *points);
    }
  }
  GetWireIndicesForWrite().SetCapacity(0);
  GetTriangulatedIndicesForWrite().SetCapacity(0);

  m_oFace.m_aStyles.SetCapacity(0);
  if (data.m_aStyleRanges.GetCount() != 0)
    BuildEntityStyles(data, styleIndex);
  else
    m_oFace.m_aStyles.Append(styleIndex);
  const QmTArray<uint16_t> styles = m_oFace.m_aStyles;
  const uint32_t triple[3] = {0, 0, 0};
  uint32_t cursor = N1 - N0;
  m_oFace.FillFromPolyBrepData(*this, data, styleIndex, 1, triple, P0, N0, cursor, merge);
  m_oFace.m_aStyles = styles;
  return 0;
}
