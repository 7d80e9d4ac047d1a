// A swap-file image is outside input: a stored tessellation reloaded from
// any bytes at any offset must either refuse (nothing changed) or hold the
// bytes as its arrays, and its face walks, counts, box and PRC conversion
// must stay within those arrays whatever the face record says.
#include <cstdint>
#include <cstring>

#include "base/CheckedAllocation.h"
#include "base/QmStrongAssertFailed.h"
#include "accessor/QmAnySolidFaceTessDataIterator.h"
#include "core/QmCstPtr.h"
#include "core/QmFileMapMgr.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  // Header: array counts, the offset, the face's kinds and sizes.
  const uint32_t coordinates = data[0] % 64, normals = data[1] % 64, wires = data[2] % 32, triangulated = data[3];
  const uint32_t offset = data[4];
  const uint16_t kinds = static_cast<uint16_t>(data[5] | data[6] << 8);
  const uint32_t sizes = data[7] % 8;
  const uint16_t textures = data[8] % 3;
  const bool trianglesOnly = (data[9] & 1) != 0;
  data += 12;
  size -= 12;
  QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
  for (uint32_t i = 0; i < coordinates; ++i) t->GetCoordinatesForWrite().Append(0.0f);
  for (uint32_t i = 0; i < normals; ++i) t->GetNormalsForWrite().Append(0.0f);
  for (uint32_t i = 0; i < wires; ++i) t->GetWireIndicesForWrite().Append(0);
  for (uint32_t i = 0; i < triangulated; ++i) t->GetTriangulatedIndicesForWrite().Append(0);
  QmStoredFaceTessData& face = *t->SetNumberOfFaces(1);
  face.m_usUsedEntities = kinds;
  face.m_usTextureIndexCount = textures;
  for (uint32_t i = 0; i < sizes && 4 * i + 4 <= size; ++i) {
    uint32_t v;
    std::memcpy(&v, data + 4 * i, 4);
    face.m_aTriangulatedSizes.Append(v % 1024 | (v & 0x40000000u));
  }
  t->m_uiFileOffset = offset;

  QmCstPtr<QmFileMapMgr> image(new QmFileMapMgr);
  image->m_pView = AllocateZeroed(size + 1);
  std::memcpy(image->m_pView, data, size);
  image->m_ullSize = size;
  uint32_t bytes = 0;
  (void)t->ReadFromFile(image, &bytes);

  try {
    QmAnyIteratorTriangle it(face, *t);
    uint32_t v[3];
    for (int steps = 0; steps < 100000 && it.ComputeNext(v) == 0; ++steps) {
    }
    (void)t->GetNumberOfTriangles();
    double box[6];
    (void)t->ComputeBoundingBox(box, nullptr);
    QmTessellationRequest request;
    request.m_ucKeepStoredForm = 1;
    request.m_ucFirstFlag = trianglesOnly ? 1 : 0;
    Qm3DTessData* prc = nullptr;
    const int32_t status = t->CreateBaseTessData(request, &prc);
    QmCstPtr<Qm3DTessData> held(prc);
    if (status == 0 && prc != nullptr) (void)prc->GetNumberOfTriangles();
  } catch (const QmStrongAssertFailed&) {
    // A face record that does not fit its arrays is refused.
  }
  return 0;
}
