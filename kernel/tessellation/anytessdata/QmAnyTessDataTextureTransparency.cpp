// Whether a face of a stored tessellation is drawn with a texture that
// carries transparency.
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmMaterial.h"
#include "graphic/QmPicture.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureDefinition.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "core/QmSessionGraphicsTables.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"

namespace {

bool IsTransparentPictureFormat(uint32_t format) { return format == 2 || format == 5 || format == 7; }

// A texture application whose picture, or the picture of an application
// it chains to, has an alpha channel. A chain that comes back on itself
// ends after as many steps as the material table has entries.
bool HasTransparentTexture(const QmMaterial* material) {
  const QmStepSession* session = GetGlobalSession();
  const uint32_t materials = session == nullptr ? 0 : session->m_oMaterials.GetCount();
  for (uint32_t step = 0; material != nullptr && step <= materials; ++step) {
    if (!material->IsTextureApplication()) return false;
    const auto* application = static_cast<const QmTextureApplication*>(material);
    const QmPicture* picture = application->GetTextureDefinition()->GetPicture();
    if (picture != nullptr && IsTransparentPictureFormat(picture->m_uiFormat)) return true;
    const int32_t next = application->GetNextTextureIndex();
    if (next < 0 || static_cast<uint32_t>(next) >= materials) return false;
    material = session->m_oMaterials.GetAt(static_cast<uint32_t>(next));
  }
  return false;
}

}  // namespace

bool QmAnyTessData::GetFaceTextureTransparency(int32_t face) const {
  uint32_t count = 0;
  const QmStoredFaceTessData* faces = GetFaces(&count);
  if (faces == nullptr || face < 0) return false;
  const QmStoredFaceTessData* record = nullptr;
  if (count == 1 && UsesEntityOutlines()) {
    if (static_cast<uint32_t>(face) >= faces[0].m_aStyles.GetCount()) return false;
    record = &faces[0];
  } else {
    if (static_cast<uint32_t>(face) >= count) return false;
    record = &faces[face];
  }
  const QmCategory1LineStyles* styles = SessionGraphicsTables().lineStyles;
  const QmStepSession* session = GetGlobalSession();
  if (styles == nullptr || session == nullptr) return false;
  for (uint32_t i = 0; i < record->m_aStyles.GetCount(); ++i) {
    const QmCategory1LineStyle* style = styles->GetStyle(record->m_aStyles.GetData()[i]);
    // A style naming a material the session does not have is passed over.
    if (style == nullptr || !style->IsMaterial() ||
        static_cast<uint32_t>(style->GetMaterialIndex()) >= session->m_oMaterials.GetCount())
      continue;
    QmCstPtr<QmMaterial> material;
    style->GetMaterial(material);
    if (HasTransparentTexture(material.Get())) return true;
  }
  return false;
}
