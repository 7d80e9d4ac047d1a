// Conversion between the stored solid tessellations and the PRC 3D
// tessellation. Both forms have the same array layout, so the float arrays
// are shared and the index arrays and face records copied (the stored form
// kept) or moved (the stored form consumed); with triangles only, fans and
// strips become separate triangles face by face.
#include <vector>

#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

constexpr uint16_t kPrcHasFaces = 0x01;
constexpr uint16_t kPrcCalculated = 0x02;
constexpr uint16_t kPrcHasLoops = 0x04;
constexpr uint16_t kPrcCompressed = 0x80;
constexpr uint16_t kPrcSourceKept = 0x100;

bool TrianglesOnly(const QmTessellationRequest& request) { return request.m_ucFirstFlag != 0; }
bool KeepSource(const QmTessellationRequest& request) { return request.m_ucKeepStoredForm != 0; }

void SetBit(uint16_t& word, uint16_t bit, bool on) {
  word = on ? static_cast<uint16_t>(word | bit) : static_cast<uint16_t>(word & ~bit);
}

void TakeIndexes(QmTArray<uint32_t>& to, QmSharedIndexArray* from, bool keep) {
  if (from == nullptr) return;
  if (keep)
    to = from->m_aValues;
  else
    QmMoveArrayStorage(to, from->m_aValues);
}

// One style per entity (a face with two styles or more): split into
// triangles, every triangle of an entity takes the entity's style, so that
// the styles stay with their triangles (which the split groups by target
// kind: per-vertex, one-normal, then both textured). Taken from the stored
// face before its conversion, which may empty it.
class TriangleStyles {
 public:
  explicit TriangleStyles(const QmStoredFaceTessData& face) {
    if (face.m_aStyles.GetCount() < 2) return;
    qmstored::ForEachEntity(face, [&](const qmstored::FacePrimitive& p) {
      m_aEntities.push_back(
          {(qmtess::IsTexturedKind(p.kind) ? 2 : 0) + (p.oneNormal ? 1 : 0), qmstored::TrianglesOfEntity(p)});
      return true;
    });
  }
  // The record's styles (one per entity) become one per triangle.
  void Apply(QmFaceTessData& record) const {
    if (m_aEntities.empty() || record.m_aStyles.GetCount() != m_aEntities.size()) return;
    QmTArray<uint16_t> perTriangle;
    for (int target = 0; target < 4; ++target)
      for (std::size_t e = 0; e < m_aEntities.size(); ++e)
        if (m_aEntities[e].target == target)
          for (uint32_t k = 0; k < m_aEntities[e].triangles; ++k)
            perTriangle.Append(record.m_aStyles[static_cast<uint32_t>(e)]);
    record.m_aStyles = perTriangle;
  }

 private:
  struct EntityTriangles {
    int target;
    uint32_t triangles;
  };
  std::vector<EntityTriangles> m_aEntities;
};

// The face records into the PRC tessellation, each by the routine the
// request asks for; with triangles only, a face with one style per entity
// gets one per triangle.
// False when a face's entities do not fit the index array (triangles only).
bool FacesToPrc(QmStoredFaceTessData* faces, uint32_t count, const QmStoredSTessData& stored,
                const QmTessellationRequest& request, Qm3DTessData& target) {
  QmFaceTessData* records = target.SetNumberOfFaces(count);
  static const QmTArray<uint32_t> kNone;
  const QmTArray<uint32_t>& indexes =
      stored.m_pTriangulatedIndexes != nullptr ? stored.m_pTriangulatedIndexes->m_aValues : kNone;
  for (uint32_t i = 0; i < count; ++i) {
    if (!TrianglesOnly(request)) {
      faces[i].ToFaceTessData(records[i], !KeepSource(request));
      continue;
    }
    const TriangleStyles styles(faces[i]);
    if (faces[i].ToTriangulatedFaceTessData(records[i], indexes, target.m_aTriangulatedIndexes,
                                            !KeepSource(request)) != 0)
      return false;
    styles.Apply(records[i]);
  }
  return true;
}

}  // namespace

int32_t QmStoredSTessData::ToBaseTessData(const QmTessellationRequest& request, Qm3DTessData** target) {
  if (target == nullptr) return -1;
  if (*target == nullptr) *target = new Qm3DTessData;
  Qm3DTessData& prc = **target;
  const bool keep = KeepSource(request);
  SetBit(prc.m_usFlags, kPrcSourceKept, keep);
  prc.ShareCoordinates(m_pCoordinates);
  SetBit(prc.m_usFlags, kPrcCompressed, IsCompressed());
  prc.ShareNormals(m_pNormals);
  prc.ShareTextureCoordinates(m_pTextureCoordinates);
  TakeIndexes(prc.m_aWireIndexes, m_pWireIndexes, keep);
  if (!TrianglesOnly(request)) TakeIndexes(prc.m_aTriangulatedIndexes, m_pTriangulatedIndexes, keep);
  prc.m_oBoundingSphere = m_oBoundingSphere;
  prc.m_ucMustRecalculateNormals = MustRecalculateNormals() ? 1 : 0;
  prc.m_fCreaseAngle = static_cast<float>(GetCreaseAngle());
  prc.m_dCompressedTolerance = m_dCompressedTolerance;
  prc.m_ucNormalsRecalculationFlags = GetNormalsRecalculationFlags();
  return 0;
}

int32_t QmStoredSCalcTessData::ToBaseTessData(const QmTessellationRequest& request, Qm3DTessData** target) {
  if (const int32_t status = QmStoredSTessData::ToBaseTessData(request, target); status != 0) return status;
  Qm3DTessData& prc = **target;
  if (!FacesToPrc(m_aFaces.data(), static_cast<uint32_t>(m_aFaces.size()), *this, request, prc)) return -1;
  if (!KeepSource(request)) m_aFaces.clear();
  SetBit(prc.m_usFlags, kPrcHasFaces, !HasNoFaces());
  SetBit(prc.m_usFlags, kPrcHasLoops, !HasNoLoops());
  return 0;
}

int32_t QmCalcArrayOfSolidFaceTessData::ToBaseTessData(const QmTessellationRequest& request, Qm3DTessData** target) {
  if (const int32_t status = QmStoredSCalcTessData::ToBaseTessData(request, target); status != 0) return status;
  SetBit((*target)->m_usFlags, kPrcCalculated, true);
  return 0;
}

int32_t QmStoredSRawTessData::ToBaseTessData(const QmTessellationRequest& request, Qm3DTessData** target) {
  if (const int32_t status = QmStoredSTessData::ToBaseTessData(request, target); status != 0) return status;
  Qm3DTessData& prc = **target;
  if (!FacesToPrc(&m_oFace, 1, *this, request, prc)) return -1;
  if (!KeepSource(request)) m_oFace = QmStoredFaceTessData();
  SetBit(prc.m_usFlags, kPrcHasFaces, !HasNoFaces());
  SetBit(prc.m_usFlags, kPrcHasLoops, !HasNoLoops());
  return 0;
}

int32_t QmStoredSTessData::FromBaseTessData(Qm3DTessData& source) {
  QmStoredTessData::FromBaseTessData(source);
  if (source.m_pNormals != nullptr) QmMoveArrayStorage(GetNormalsForWrite(), source.m_pNormals->m_aValues);
  const bool hadWires = source.m_aWireIndexes.GetCount() != 0;
  QmMoveArrayStorage(GetWireIndicesForWrite(), source.m_aWireIndexes);
  m_usState = static_cast<uint16_t>((m_usState & ~(kQmStoredEntityOutlines | kQmStoredCreaseWires)) |
                                    (hadWires ? kQmStoredCreaseWires : kQmStoredEntityOutlines));
  if (source.m_pTextureCoordinates != nullptr)
    QmMoveArrayStorage(GetTextureCoordinatesForWrite(), source.m_pTextureCoordinates->m_aValues);
  QmMoveArrayStorage(GetTriangulatedIndicesForWrite(), source.m_aTriangulatedIndexes);
  SetCompressed((source.m_usFlags & kPrcCompressed) != 0);
  m_oBoundingSphere = source.m_oBoundingSphere;
  SetMustRecalculateNormals(source.m_ucMustRecalculateNormals != 0);
  SetCreaseAngle(source.m_fCreaseAngle);
  m_dCompressedTolerance = source.m_dCompressedTolerance;
  SetNormalsRecalculationFlags(source.m_ucNormalsRecalculationFlags);
  return 0;
}

int32_t QmStoredSCalcTessData::FromBaseTessData(Qm3DTessData& source) {
  QmStoredSTessData::FromBaseTessData(source);
  uint32_t count = 0;
  QmFaceTessData* records = source.GetFaceTessDataArray(count);
  m_aFaces.clear();
  m_aFaces.resize(count);
  for (uint32_t i = 0; i < count; ++i) m_aFaces[i].FillFromFaceTessData(records[i]);
  UpdateVertexColorFlags();
  return 0;
}

int32_t QmStoredSRawTessData::FromBaseTessData(Qm3DTessData& source) {
  // One record holds every entity: a PRC tessellation of several faces
  // does not fit and is left as it is.
  uint32_t count = 0;
  QmFaceTessData* records = source.GetFaceTessDataArray(count);
  if (count > 1) return -1;
  QmStoredSTessData::FromBaseTessData(source);
  m_oFace = QmStoredFaceTessData();
  if (count == 1) m_oFace.FillFromFaceTessData(records[0]);
  UpdateVertexColorFlags();
  return 0;
}

int32_t QmStoredSTessData::ToBrepData(QmBrepData** brep) {
  if (brep == nullptr) return -1;
  // Through a PRC copy of the triangles (the stored form stays as it is):
  // one planar face per triangle, edges shared by point.
  QmTessellationRequest request;
  request.m_ucKeepStoredForm = 1;
  request.m_ucFirstFlag = 0;
  Qm3DTessData* prc = nullptr;
  if (CreateBaseTessData(request, &prc) != 0 || prc == nullptr) {
    QmCstPtr<Qm3DTessData> release(prc);
    return -1;
  }
  QmCstPtr<Qm3DTessData> held(prc);
  if (prc->GetNumberOfTriangles() == 0) return -1;
  QmBrepData* made = nullptr;
  const uint32_t status = prc->ConvertToBrepData(made);
  *brep = made;
  return status == 0 && made != nullptr ? 0 : -1;
}
