#pragma once
// QmTextureApplication: a material that puts a texture on another
// material. It holds indices only: the supporting material (in the
// session's materials) whose colours it shows, the texture definition (in
// the session's texture definitions), the next texture application of a
// chain (in the session's materials, -1 ends it) and the set of texture
// coordinates it uses. Colour, shininess and alpha questions are answered
// by the supporting material, never by a supporting texture application
// (the defaults then). Type id 1001611, PRC type 711.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmMaterial.h"
#include "graphic/QmTextureDefinition.h"
#include "graphic/QmUsedGraphics.h"

class QM_KERNEL_API QmTextureApplication : public QmMaterial {
  QM_IDENTITY(QmTextureApplication)

 public:
  QmTextureApplication() = default;
  explicit QmTextureApplication(int32_t supportingMaterialIndex)
      : m_iSupportingMaterialIndex(supportingMaterialIndex) {}
  QmTextureApplication(const QmTextureApplication&) = default;
  ~QmTextureApplication() override;

  QmMaterial* Clone() const override;
  // Other is a texture application (format 0) with the same four indices,
  // the same centre flag and centres within 1e-3 (squared distance below
  // 1e-6), and, unless ignoreIdentity, the same QmPRCBase part.
  bool IsEqual(const QmMaterial& other, bool ignoreIdentity) const override;
  int32_t ExtractIdentity(const uint32_t fileStructureId[4], QmMaterial** content,
                          QmPRCBaseWithFileStructure& record) const override;
  int32_t GetRgbColorIndex() const override;
  bool GetAmbientColor(float out[3]) const override;
  QmRgbColor GetAmbientRgbColor() const override;
  bool GetDiffuseColor(float out[3]) const override;
  QmRgbColor GetDiffuseRgbColor() const override;
  bool GetEmissiveColor(float out[3]) const override;
  QmRgbColor GetEmissiveRgbColor() const override;
  bool GetSpecularColor(float out[3]) const override;
  QmRgbColor GetSpecularRgbColor() const override;
  float GetShininess() const override;
  float GetAmbientAlpha() const override;
  float GetDiffuseAlpha() const override;
  float GetEmissiveAlpha() const override;
  float GetSpecularAlpha() const override;
  // No colour index of its own: empties indices. 0.
  uint32_t GetRgbColorIndexes(QmTArray<unsigned int>& indices) const override;
  // Nothing to remap. 0.
  int32_t RemapRgbColorIndexes(const QmTArray<unsigned int>& oldIndices,
                               const QmTArray<unsigned int>& newIndices) override;
  bool IsTextureApplication() const override { return true; }
  // Marks the supporting material, the texture definition and the next
  // application as used, each only when its index lies in the session's
  // table.
  virtual void MarkUsedGraphics(QmUsedGraphics& used) const;

  // The session's definition at the definition index (the table keeps its
  // reference), else a default definition (the same object on every
  // call). A null table entry ends in ThrowStrongAssertFailed.
  const QmTextureDefinition* GetTextureDefinition() const;
  uint8_t GetApplyingMode() const { return GetTextureDefinition()->GetApplyingMode(); }
  bool HasApplyingMode(uint8_t mask) const { return GetTextureDefinition()->HasApplyingMode(mask); }

  int32_t GetUVCoordinatesIndex() const { return m_iUVCoordinatesIndex; }
  void SetUVCoordinatesIndex(int32_t index) { m_iUVCoordinatesIndex = index; }
  int32_t GetSupportingMaterialIndex() const { return m_iSupportingMaterialIndex; }
  void SetSupportingMaterialIndex(int32_t index) { m_iSupportingMaterialIndex = index; }
  int32_t GetTextureDefinitionIndex() const { return m_iTextureDefinitionIndex; }
  void SetTextureDefinitionIndex(int32_t index) { m_iTextureDefinitionIndex = index; }
  int32_t GetNextTextureIndex() const { return m_iNextTextureIndex; }
  void SetNextTextureIndex(int32_t index) { m_iNextTextureIndex = index; }
  void SetSurfaceDomainCenterUV(const double uv[2]);
  bool HasSurfaceDomainCenterUV() const { return m_bHasSurfaceDomainCenterUV != 0; }

  int32_t m_iUVCoordinatesIndex = -1;
  uint8_t m_bHasSurfaceDomainCenterUV = 0;
  double m_dSurfaceDomainCenterU = 0.0;
  double m_dSurfaceDomainCenterV = 0.0;
  int32_t m_iSupportingMaterialIndex = -1;
  int32_t m_iTextureDefinitionIndex = -1;
  int32_t m_iNextTextureIndex = -1;
};

// A new application (count 0) of the indices into out: -1 when the
// material index is not one of the session's materials or the definition
// index not one of its texture definitions (nothing made). 0.
QM_KERNEL_API int32_t CreateTextureApplication(int32_t supportingMaterialIndex, int32_t textureDefinitionIndex,
                                               int32_t uvCoordinatesIndex, QmTextureApplication*& out);
// A new application (count 0) on the supporting material with a new
// texture definition, made by the matching CreateTextureDefinition...
// from the same arguments and added to the session's texture definitions.
// The definition step's status when not 0 (out null, nothing added).
QM_KERNEL_API int32_t CreateTextureApplicationWithDefinition(
    int32_t supportingMaterialIndex, int32_t pictureIndex, uint8_t dimension, uint32_t mappingType,
    uint32_t operatorCode, const QmCstPtr<QmCartesianTransformation3d>& operatorTransformation,
    uint32_t mappingAttributes, const QmTArray<double>& intensities, const QmTArray<unsigned char>& components,
    uint32_t textureFunction, double blendRed, double blendGreen, double blendBlue, double blendAlpha,
    uint32_t blend0, uint32_t blend1, uint32_t blend2, uint32_t blend3, uint8_t applyingMode,
    uint32_t alphaTestFunction, double alphaTestReference, uint32_t wrappingModeS, uint32_t wrappingModeT,
    const QmCstPtr<QmTextureTransformation>& textureTransformation, QmTextureApplication*& out);
QM_KERNEL_API int32_t CreateTextureApplicationFromPictureData(
    int32_t supportingMaterialIndex, uint32_t pictureFormat, const QmTArray<unsigned char>& bytes, uint32_t width,
    uint32_t height, uint8_t dimension, uint32_t mappingType, uint32_t operatorCode,
    const QmCstPtr<QmCartesianTransformation3d>& operatorTransformation, uint32_t mappingAttributes,
    const QmTArray<double>& intensities, const QmTArray<unsigned char>& components, uint32_t textureFunction,
    double blendRed, double blendGreen, double blendBlue, double blendAlpha, uint32_t blend0, uint32_t blend1,
    uint32_t blend2, uint32_t blend3, uint8_t applyingMode, uint32_t alphaTestFunction, double alphaTestReference,
    uint32_t wrappingModeS, uint32_t wrappingModeT, const QmCstPtr<QmTextureTransformation>& textureTransformation,
    QmTextureApplication*& out);
QM_KERNEL_API int32_t CreateTextureApplicationFromPictureText(
    int32_t supportingMaterialIndex, uint32_t pictureFormat, const QmString& text, uint8_t dimension,
    uint32_t mappingType, uint32_t operatorCode, const QmCstPtr<QmCartesianTransformation3d>& operatorTransformation,
    uint32_t mappingAttributes, const QmTArray<double>& intensities, const QmTArray<unsigned char>& components,
    uint32_t textureFunction, double blendRed, double blendGreen, double blendBlue, double blendAlpha,
    uint32_t blend0, uint32_t blend1, uint32_t blend2, uint32_t blend3, uint8_t applyingMode,
    uint32_t alphaTestFunction, double alphaTestReference, uint32_t wrappingModeS, uint32_t wrappingModeT,
    const QmCstPtr<QmTextureTransformation>& textureTransformation, QmTextureApplication*& out);
