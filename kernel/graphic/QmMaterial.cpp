/*
 * Supplies the defaults that material kinds override, the handling of colour indices they share,
 * and helpers that add generic materials to the global session. Listing and remapping colours both
 * work through GetColorIndexFields, so a kind only has to expose pointers to its index fields. The
 * attribute tests look up titles on the material itself. The two add functions meet in
 * AddNamedMaterial, which names the material and passes it to the session's table.
 */
#include "graphic/QmMaterial.h"

#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmModellerAttributeFunctions.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmMaterials.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"

QM_CHECK_IDENTITY(QmMaterial, QmPRCBase);

QmMaterial::~QmMaterial() = default;

QmMaterial* QmMaterial::Clone() const { return new QmMaterial(*this); }

bool QmMaterial::IsEqual(const QmMaterial&, bool) const { return false; }

int32_t QmMaterial::ExtractIdentity(const uint32_t*, QmMaterial** content, QmPRCBaseWithFileStructure&) const {
  // Nulling the result keeps a caller from using an old pointer after the -1.
  if (content != nullptr) *content = nullptr;
  return -1;
}

bool QmMaterial::GetAmbientColor(float*) const { return false; }
bool QmMaterial::GetDiffuseColor(float*) const { return false; }
bool QmMaterial::GetEmissiveColor(float*) const { return false; }
bool QmMaterial::GetSpecularColor(float*) const { return false; }

uint32_t QmMaterial::GetRgbColorIndexes(QmTArray<unsigned int>& indices) const {
  int32_t* fields[4] = {};
  // The cast is needed because the hook hands out writable pointers for the remap; here they are
  // only read. An override may fill at most the four slots.
  const uint32_t n = const_cast<QmMaterial*>(this)->GetColorIndexFields(fields);
  indices.SetCapacity(0);
  if (n != 0) indices.SetCapacity(n);
  for (uint32_t i = 0; i < n; ++i) {
    const auto value = static_cast<unsigned int>(*fields[i]);
    if (value == 0xFFFFFFFFu) continue;
    bool listed = false;
    // A linear search is enough for so few entries: fields 4, none, 4, 9 give the list 4, 9.
    for (uint32_t k = 0; k < indices.GetCount() && !listed; ++k) listed = indices[k] == value;
    if (!listed) indices.Append(value);
  }
  return 0;
}

int32_t QmMaterial::RemapRgbColorIndexes(const QmTArray<unsigned int>& oldIndices,
                                         const QmTArray<unsigned int>& newIndices) {
  if (oldIndices.GetCount() != newIndices.GetCount()) return -1;
  int32_t* fields[4] = {};
  const uint32_t n = GetColorIndexFields(fields);
  // The flags stop chained replacement. With old {5, 7} and new {7, 9}, a field of 5 becomes 7 and
  // stays 7; without its flag the second pair would turn it into 9.
  bool remapped[4] = {false, false, false, false};
  uint32_t left = n;
  // Stops early once each field has been replaced, since further pairs could change nothing.
  for (uint32_t k = 0; k < oldIndices.GetCount() && left != 0; ++k) {
    for (uint32_t f = 0; f < n; ++f) {
      if (remapped[f] || static_cast<unsigned int>(*fields[f]) != oldIndices[k]) continue;
      *fields[f] = static_cast<int32_t>(newIndices[k]);
      remapped[f] = true;
      --left;
    }
  }
  return 0;
}

namespace {

bool HasTitle(const QmMaterial& material, const char16_t* title) {
  return FindModellerAttributeByTitle(static_cast<const QmPRCAllBase*>(&material), QmString(title)) != nullptr;
}

}  // namespace

bool QmMaterial::HasPhysicallyBasedAttributes() const {
  static const char16_t* const kTitles[] = {u"AlphaMode",
                                            u"AlphaCutOff",
                                            u"MetallicFactor",
                                            u"NormalTextureFactor",
                                            u"OcclusionTextureFactor",
                                            u"RoughnessFactor",
                                            u"pbrSpecularGlossiness/GlossinessFactor",
                                            u"specular/SpecularFactor"};
  // Without an attribute container no title can match, so the lookups are skipped.
  if (FindAttributes() == nullptr) return false;
  for (const char16_t* title : kTitles)
    if (HasTitle(*this, title)) return true;
  return false;
}

bool HasPbrAttributeSet(const QmMaterial& material) {
  if (material.FindAttributes() == nullptr) return false;
  // Unlike HasPhysicallyBasedAttributes, where one title is enough, a single missing title fails
  // this test.
  for (const char16_t* title : {u"AlphaMode", u"AlphaCutOff", u"NormalTextureFactor", u"OcclusionTextureFactor"})
    if (!HasTitle(material, title)) return false;
  return true;
}

namespace {

uint32_t AddNamedMaterial(QmMaterialGeneric* made, const QmString& name) {
  // The pointer takes the new material before the session check, so the early return does not
  // leave it without an owner.
  QmCstPtr<QmMaterialGeneric> material(made);
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr || !material) return 0xFFFFFFFFu;
  // The name is set before AddMaterial so that the table receives the material with its identity
  // complete.
  if (!name.IsEmpty()) material->SetName(name);
  return session->m_oMaterials.AddMaterial(QmCstPtr<QmMaterial>(material.Get()));
}

}  // namespace

uint32_t AddGenericMaterial(const QmRgbColor& ambient, const QmRgbColor& diffuse, const QmRgbColor& emissive,
                            const QmRgbColor& specular, float shininess, float ambientAlpha, float diffuseAlpha,
                            float emissiveAlpha, float specularAlpha, const QmString& name) {
  // The session is checked before construction because the colours have to be entered in its
  // colour table to obtain indices.
  if (GetGlobalSession() == nullptr) return 0xFFFFFFFFu;
  return AddNamedMaterial(new QmMaterialGeneric(ambient, diffuse, emissive, specular, shininess, ambientAlpha,
                                                diffuseAlpha, emissiveAlpha, specularAlpha),
                          name);
}

uint32_t AddGenericMaterialByIndices(uint32_t ambient, uint32_t diffuse, uint32_t emissive, uint32_t specular,
                                     float shininess, float ambientAlpha, float diffuseAlpha, float emissiveAlpha,
                                     float specularAlpha, const QmString& name) {
  // The indices need no colour table here, so the session check is left to AddNamedMaterial.
  return AddNamedMaterial(new QmMaterialGeneric(ambient, diffuse, emissive, specular, shininess, ambientAlpha,
                                                diffuseAlpha, emissiveAlpha, specularAlpha),
                          name);
}
