/*
 * Resolves a texture application's stored indices against the global session at each call, so its
 * answers follow the session's current tables. The colour queries share one path: Supporting looks
 * up and holds the underlying material, then the query is forwarded to it or a default is
 * returned. The creators build an application on a material, either from an existing definition
 * index or by first making a definition and adding it to the session. Comparison, identity
 * extraction and usage marking work on the indices themselves.
 */
#include "graphic/QmTextureApplication.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmHandOut.h"
#include "graphic/QmFileStructureIdentities.h"
#include "graphic/QmMaterials.h"
#include "graphic/QmTextureDefinitions.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"

QM_CHECK_IDENTITY(QmTextureApplication, QmMaterial);

QmTextureApplication::~QmTextureApplication() = default;

// The copy constructor takes the base part along with the indices, unlike ExtractIdentity, which
// copies only this class's own fields.
QmMaterial* QmTextureApplication::Clone() const { return new QmTextureApplication(*this); }

namespace {

// Copies the fields this class declares and nothing of the QmMaterial base. A field added to the
// class must be added here too, or ExtractIdentity's content would lose it.
void CopyMembers(const QmTextureApplication& from, QmTextureApplication& to) {
  to.m_iUVCoordinatesIndex = from.m_iUVCoordinatesIndex;
  to.m_bHasSurfaceDomainCenterUV = from.m_bHasSurfaceDomainCenterUV;
  to.m_dSurfaceDomainCenterU = from.m_dSurfaceDomainCenterU;
  to.m_dSurfaceDomainCenterV = from.m_dSurfaceDomainCenterV;
  to.m_iSupportingMaterialIndex = from.m_iSupportingMaterialIndex;
  to.m_iTextureDefinitionIndex = from.m_iTextureDefinitionIndex;
  to.m_iNextTextureIndex = from.m_iNextTextureIndex;
}

// The supporting material when it is one of the session's materials and
// not itself a texture application; the holder keeps it for the call.
bool Supporting(int32_t index, QmCstPtr<QmMaterial>& held) {
  const QmStepSession* session = GetGlobalSession();
  // The sign is tested before the cast, since -1 as unsigned would be 4294967295. An index equal
  // to the count is already out of range.
  if (session == nullptr || index < 0 || static_cast<uint32_t>(index) >= session->m_oMaterials.GetCount())
    return false;
  held = session->m_oMaterials.GetAt(static_cast<uint32_t>(index));
  // An index inside the table must lead to a material; an empty entry is a broken invariant, not a
  // missing material.
  if (!held) ThrowStrongAssertFailed();
  // Refusing another texture application keeps a query from being forwarded again, so an
  // application whose supporting index leads back to itself cannot recurse without end.
  return !held->IsTextureApplication();
}

}  // namespace

bool QmTextureApplication::IsEqual(const QmMaterial& other, bool ignoreIdentity) const {
  if (this == &other) return true;
  if (other.GetFormatIndex() != 0 || !other.IsTextureApplication()) return false;
  const auto* application = dynamic_cast<const QmTextureApplication*>(&other);
  if (application == nullptr) return false;
  // The base part is compared only when identity matters; with ignoreIdentity two applications
  // that differ just there still count as equal.
  if (!ignoreIdentity && !QmPRCBase::operator==(other)) return false;
  if (m_iSupportingMaterialIndex != application->m_iSupportingMaterialIndex ||
      m_iTextureDefinitionIndex != application->m_iTextureDefinitionIndex ||
      m_iNextTextureIndex != application->m_iNextTextureIndex ||
      m_iUVCoordinatesIndex != application->m_iUVCoordinatesIndex ||
      m_bHasSurfaceDomainCenterUV != application->m_bHasSurfaceDomainCenterUV)
    return false;
  // The centres are compared even when neither flag is set. Offsets of 0.0006 in both u and v give
  // 7.2e-7 and pass; 0.0008 in both gives 1.28e-6 and fails. A NaN makes the test false.
  const double du = m_dSurfaceDomainCenterU - application->m_dSurfaceDomainCenterU;
  const double dv = m_dSurfaceDomainCenterV - application->m_dSurfaceDomainCenterV;
  return du * du + dv * dv < 1e-6;
}

int32_t QmTextureApplication::ExtractIdentity(const uint32_t fileStructureId[4], QmMaterial** content,
                                              QmPRCBaseWithFileStructure& record) const {
  // The caller may pass null when it wants only the record. Otherwise it receives a new
  // application with the plain fields, while the base identity goes through the record below.
  if (content != nullptr) {
    auto* copy = new QmTextureApplication();
    CopyMembers(*this, *copy);
    *content = copy;
  }
  ExtractPRCBaseIdentity(*this, fileStructureId, record);
  return 0;
}

// Expands to a whole function body: it declares the holder and returns on both paths, so nothing
// can follow it. The holder outlives the forwarded call, keeping the material referenced until the
// result is made.
#define QM_FORWARD(Result, Call, Default)                  \
  QmCstPtr<QmMaterial> held;                               \
  if (!Supporting(m_iSupportingMaterialIndex, held)) return Default; \
  return held->Call

int32_t QmTextureApplication::GetRgbColorIndex() const { QM_FORWARD(int32_t, GetRgbColorIndex(), -1); }
// Without a usable supporting material the answer is false and out is left as the caller had it;
// the other array getters do the same.
bool QmTextureApplication::GetAmbientColor(float out[3]) const { QM_FORWARD(bool, GetAmbientColor(out), false); }
QmRgbColor QmTextureApplication::GetAmbientRgbColor() const {
  QM_FORWARD(QmRgbColor, GetAmbientRgbColor(), QmRgbColor());
}
bool QmTextureApplication::GetDiffuseColor(float out[3]) const { QM_FORWARD(bool, GetDiffuseColor(out), false); }
QmRgbColor QmTextureApplication::GetDiffuseRgbColor() const {
  QM_FORWARD(QmRgbColor, GetDiffuseRgbColor(), QmRgbColor());
}
bool QmTextureApplication::GetEmissiveColor(float out[3]) const { QM_FORWARD(bool, GetEmissiveColor(out), false); }
QmRgbColor QmTextureApplication::GetEmissiveRgbColor() const {
  QM_FORWARD(QmRgbColor, GetEmissiveRgbColor(), QmRgbColor());
}
bool QmTextureApplication::GetSpecularColor(float out[3]) const { QM_FORWARD(bool, GetSpecularColor(out), false); }
QmRgbColor QmTextureApplication::GetSpecularRgbColor() const {
  QM_FORWARD(QmRgbColor, GetSpecularRgbColor(), QmRgbColor());
}
// The fallback is 0 for shininess but 1 for the four alphas.
float QmTextureApplication::GetShininess() const { QM_FORWARD(float, GetShininess(), 0.0f); }
float QmTextureApplication::GetAmbientAlpha() const { QM_FORWARD(float, GetAmbientAlpha(), 1.0f); }
float QmTextureApplication::GetDiffuseAlpha() const { QM_FORWARD(float, GetDiffuseAlpha(), 1.0f); }
float QmTextureApplication::GetEmissiveAlpha() const { QM_FORWARD(float, GetEmissiveAlpha(), 1.0f); }
float QmTextureApplication::GetSpecularAlpha() const { QM_FORWARD(float, GetSpecularAlpha(), 1.0f); }

#undef QM_FORWARD

uint32_t QmTextureApplication::GetRgbColorIndexes(QmTArray<unsigned int>& indices) const {
  indices.SetCapacity(0);
  return 0;
}

// The stored indices point into the material and definition tables, so renumbering colours leaves
// them valid.
int32_t QmTextureApplication::RemapRgbColorIndexes(const QmTArray<unsigned int>&, const QmTArray<unsigned int>&) {
  return 0;
}

const QmTextureDefinition* QmTextureApplication::GetTextureDefinition() const {
  const QmStepSession* session = GetGlobalSession();
  // A negative index, an index past the table or a missing session leads to the default definition
  // below.
  if (session != nullptr && m_iTextureDefinitionIndex >= 0 &&
      static_cast<uint32_t>(m_iTextureDefinitionIndex) < session->m_oTextureDefinitions.GetCount()) {
    const QmTextureDefinition* definition =
        session->m_oTextureDefinitions.GetAt(static_cast<uint32_t>(m_iTextureDefinitionIndex));
    if (definition == nullptr) ThrowStrongAssertFailed();
    return definition;
  }
  // Built on the first fallback and shared afterwards. The result is therefore never null, which
  // GetApplyingMode and HasApplyingMode rely on when they dereference it directly.
  static const QmTextureDefinition defaultDefinition;
  return &defaultDefinition;
}

// Reads two doubles, so uv must not be null. Setting the flag with the values matters because
// IsEqual compares both.
void QmTextureApplication::SetSurfaceDomainCenterUV(const double uv[2]) {
  m_dSurfaceDomainCenterU = uv[0];
  m_dSurfaceDomainCenterV = uv[1];
  m_bHasSurfaceDomainCenterUV = 1;
}

int32_t CreateTextureApplication(int32_t supportingMaterialIndex, int32_t textureDefinitionIndex,
                                 int32_t uvCoordinatesIndex, QmTextureApplication*& out) {
  out = nullptr;
  const QmStepSession* session = GetGlobalSession();
  // Both table indices are checked before anything is allocated, so a failure leaves out null with
  // nothing to free. The texture coordinates index is stored as given, without a check.
  if (session == nullptr || supportingMaterialIndex < 0 ||
      static_cast<uint32_t>(supportingMaterialIndex) >= session->m_oMaterials.GetCount() ||
      textureDefinitionIndex < 0 ||
      static_cast<uint32_t>(textureDefinitionIndex) >= session->m_oTextureDefinitions.GetCount())
    return -1;
  auto* made = new QmTextureApplication(supportingMaterialIndex);
  made->m_iTextureDefinitionIndex = textureDefinitionIndex;
  made->m_iUVCoordinatesIndex = uvCoordinatesIndex;
  out = made;
  return 0;
}

namespace {

// Steps 2 to 4 of the creators with a definition: the definition made by
// create is added to the session's texture definitions.
template <class Create>
int32_t WithDefinition(int32_t supportingMaterialIndex, QmTextureApplication*& out, Create create) {
  // Cleared first, so every early return leaves the caller with null.
  out = nullptr;
  // The holder frees the application on the early returns below.
  QmCstPtr<QmTextureApplication> application(new QmTextureApplication(supportingMaterialIndex));
  QmTextureDefinition* made = nullptr;
  const int32_t status = create(made);
  // Taken into a holder before the status is looked at, so a definition that create made is
  // released even when it also reports a failure.
  QmCstPtr<QmTextureDefinition> definition(made);
  if (status != 0) return status;
  QmStepSession* session = GetGlobalSession();
  // A status of 0 is not enough: without a session or a definition there is nothing to register,
  // and the answer is -1.
  if (session == nullptr || !definition) return -1;
  // The application stores the index the table returns, not a pointer, so the definition has to be
  // added before the application is handed out.
  application->m_iTextureDefinitionIndex =
      static_cast<int32_t>(session->m_oTextureDefinitions.AddTextureDefinition(definition));
  // Passes the application out of the holder, which would otherwise release it at the end of this
  // function.
  out = QmHandOut(application);
  return 0;
}

}  // namespace

// Names the parameters shared by the three creators below, in the order the
// CreateTextureDefinition functions take them. It works only where parameters with exactly these
// names are in scope, so renaming or reordering one means changing every creator.
#define QM_TEXTURE_COMMON_ARGUMENTS                                                                              \
  dimension, mappingType, operatorCode, operatorTransformation, mappingAttributes, intensities, components,     \
      textureFunction, blendRed, blendGreen, blendBlue, blendAlpha, blend0, blend1, blend2, blend3, applyingMode, \
      alphaTestFunction, alphaTestReference, wrappingModeS, wrappingModeT, textureTransformation

int32_t CreateTextureApplicationWithDefinition(
    int32_t supportingMaterialIndex, int32_t pictureIndex, uint8_t dimension, uint32_t mappingType,
    uint32_t operatorCode, const QmCstPtr<QmCartesianTransformation3d>& operatorTransformation,
    uint32_t mappingAttributes, const QmTArray<double>& intensities, const QmTArray<unsigned char>& components,
    uint32_t textureFunction, double blendRed, double blendGreen, double blendBlue, double blendAlpha,
    uint32_t blend0, uint32_t blend1, uint32_t blend2, uint32_t blend3, uint8_t applyingMode,
    uint32_t alphaTestFunction, double alphaTestReference, uint32_t wrappingModeS, uint32_t wrappingModeT,
    const QmCstPtr<QmTextureTransformation>& textureTransformation, QmTextureApplication*& out) {
  // Capturing by reference is enough, because WithDefinition runs the lambda before it returns.
  // The picture is named by its index here.
  return WithDefinition(supportingMaterialIndex, out, [&](QmTextureDefinition*& made) {
    return CreateTextureDefinition(pictureIndex, QM_TEXTURE_COMMON_ARGUMENTS, made);
  });
}

int32_t CreateTextureApplicationFromPictureData(
    int32_t supportingMaterialIndex, uint32_t pictureFormat, const QmTArray<unsigned char>& bytes, uint32_t width,
    uint32_t height, uint8_t dimension, uint32_t mappingType, uint32_t operatorCode,
    const QmCstPtr<QmCartesianTransformation3d>& operatorTransformation, uint32_t mappingAttributes,
    const QmTArray<double>& intensities, const QmTArray<unsigned char>& components, uint32_t textureFunction,
    double blendRed, double blendGreen, double blendBlue, double blendAlpha, uint32_t blend0, uint32_t blend1,
    uint32_t blend2, uint32_t blend3, uint8_t applyingMode, uint32_t alphaTestFunction, double alphaTestReference,
    uint32_t wrappingModeS, uint32_t wrappingModeT, const QmCstPtr<QmTextureTransformation>& textureTransformation,
    QmTextureApplication*& out) {
  // The picture comes as raw bytes, so its format, width and height travel ahead of the common
  // arguments.
  return WithDefinition(supportingMaterialIndex, out, [&](QmTextureDefinition*& made) {
    return CreateTextureDefinitionFromPictureData(pictureFormat, bytes, width, height, QM_TEXTURE_COMMON_ARGUMENTS,
                                                  made);
  });
}

int32_t CreateTextureApplicationFromPictureText(
    int32_t supportingMaterialIndex, uint32_t pictureFormat, const QmString& text, uint8_t dimension,
    uint32_t mappingType, uint32_t operatorCode, const QmCstPtr<QmCartesianTransformation3d>& operatorTransformation,
    uint32_t mappingAttributes, const QmTArray<double>& intensities, const QmTArray<unsigned char>& components,
    uint32_t textureFunction, double blendRed, double blendGreen, double blendBlue, double blendAlpha,
    uint32_t blend0, uint32_t blend1, uint32_t blend2, uint32_t blend3, uint8_t applyingMode,
    uint32_t alphaTestFunction, double alphaTestReference, uint32_t wrappingModeS, uint32_t wrappingModeT,
    const QmCstPtr<QmTextureTransformation>& textureTransformation, QmTextureApplication*& out) {
  // The picture comes as text with a format and no size; the remaining arguments are the common
  // ones.
  return WithDefinition(supportingMaterialIndex, out, [&](QmTextureDefinition*& made) {
    return CreateTextureDefinitionFromPictureText(pictureFormat, text, QM_TEXTURE_COMMON_ARGUMENTS, made);
  });
}

void QmTextureApplication::MarkUsedGraphics(QmUsedGraphics& used) const {
  const QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return;
  // The count is made signed to compare with the signed indices, and the explicit tests for 0 or
  // more drop the -1 of an unset index.
  const auto materials = static_cast<int32_t>(session->m_oMaterials.GetCount());
  if (m_iSupportingMaterialIndex >= 0 && m_iSupportingMaterialIndex < materials) used.MarkMaterial(m_iSupportingMaterialIndex);
  if (m_iTextureDefinitionIndex >= 0 &&
      m_iTextureDefinitionIndex < static_cast<int32_t>(session->m_oTextureDefinitions.GetCount()))
    used.MarkTextureDefinition(m_iTextureDefinitionIndex);
  // The next application sits in the materials table, so it shares that bound and is marked as a
  // material. Only the direct successor is marked here; this method does not walk the chain.
  if (m_iNextTextureIndex >= 0 && m_iNextTextureIndex < materials) used.MarkMaterial(m_iNextTextureIndex);
}
