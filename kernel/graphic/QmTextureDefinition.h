#pragma once
// QmTextureDefinition: what a texture is: its picture (an index into the
// session's pictures, -1 none), dimension, the mapping object that gives
// its coordinates, the material channels it feeds (bits 0 to 12 of the
// mapping attributes, with an intensity and a component code per set bit
// in ascending bit order, both lists optional), the texture function and
// blend colour, the blend parameters, applying mode and alpha test, the
// wrapping modes and a transformation of its coordinates. Type id
// 1001612, PRC type 712.
//
// The mapping object and the transformation are owned exclusively
// (reference count 0xFFFFFFFF): storing one that is referenced elsewhere
// stores a copy; storing null deletes the held one.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCBase.h"
#include "core/QmPRCBaseWithFileStructure.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmMappingOperator.h"
#include "graphic/QmMappingType.h"
#include "graphic/QmPicture.h"
#include "graphic/QmTextureTransformation.h"
#include "graphic/QmUsedGraphics.h"
#include "transformation/QmCartesianTransformation3d.h"

class QmString;

class QM_KERNEL_API QmTextureDefinition : public QmPRCBase {
  QM_IDENTITY(QmTextureDefinition)

 public:
  QmTextureDefinition() = default;
  // The identity, every member, copies of the mapping object and the
  // transformation.
  QmTextureDefinition(const QmTextureDefinition& other);
  // The texture content only (not the name, attributes and identifiers).
  QmTextureDefinition& operator=(const QmTextureDefinition& other);
  ~QmTextureDefinition() override;

  // A new mapping object of the codes (an operator for type 3, with the
  // transformation copied), held in place of the previous one. 0.
  int32_t SetMappingType(uint32_t mappingType, uint32_t operatorCode,
                         const QmCstPtr<QmCartesianTransformation3d>& transformation);
  void SetMappingObject(QmMappingType* mapping);
  const QmMappingType* GetMappingObject() const { return m_pMappingType; }
  void SetTextureTransformation(QmTextureTransformation* transformation);
  const QmTextureTransformation* GetTextureTransformation() const { return m_pTextureTransformation; }

  // The same content (the mapping objects and transformations compared by
  // value, the blend colour only for texture function 3, the alpha test
  // only for applying mode bit 2, wrapping R not at all) and, unless
  // ignoreIdentity, the same QmPRCBase part.
  bool IsEqual(const QmTextureDefinition& other, bool ignoreIdentity) const;
  // With content, a new definition (count 0) of this content without
  // identity; record gets this definition's identity. Returns 0.
  int32_t ExtractIdentity(const uint32_t fileStructureId[4], QmTextureDefinition** content,
                          QmPRCBaseWithFileStructure& record) const;

  // The session's picture at the picture index, else a default picture
  // (the same object on every call). A null table entry ends in
  // ThrowStrongAssertFailed.
  QmPicture* GetPicture();
  const QmPicture* GetPicture() const;
  // Marks the picture as used when its index lies in the session's table.
  virtual void MarkUsedGraphics(QmUsedGraphics& used) const;

  bool HasMappingAttribute(uint32_t mask) const { return (m_uiMappingAttributes & mask) != 0; }
  uint32_t GetNumberOfMappingAttributes() const;
  // The component (15 by default) and intensity (1.0 by default) of one
  // attribute bit: the default when the bit is not set or its list holds
  // no value at the bit's rank.
  uint8_t GetMappingAttributeComponent(uint32_t attributeBit) const;
  double GetMappingAttributeIntensity(uint32_t attributeBit) const;
  uint8_t GetApplyingMode() const { return m_ucApplyingMode; }
  bool HasApplyingMode(uint8_t mask) const { return (m_ucApplyingMode & mask) != 0; }

  // Through the transformation: false or 0.0 without one, except the
  // matrix, which ends in ThrowStrongAssertFailed then.
  bool IsFlipS() const;
  bool IsFlipT() const;
  const QmMatrix& GetTextureMatrix() const;
  double GetTranslationU() const;
  double GetTranslationV() const;
  double GetRotationAngle() const;
  double GetScaleU() const;
  double GetScaleV() const;

  int32_t GetPictureIndex() const { return m_iPictureIndex; }
  uint32_t GetTextureFunction() const { return m_uiTextureFunction; }
  uint32_t GetWrappingModeS() const { return m_uiWrappingModeS; }
  uint32_t GetWrappingModeT() const { return m_uiWrappingModeT; }
  uint32_t GetWrappingModeR() const { return m_uiWrappingModeR; }

  int32_t m_iPictureIndex = -1;
  uint8_t m_ucDimension = 2;
  uint32_t m_uiMappingAttributes = 1;
  QmTArray<double> m_adMappingAttributesIntensities;
  QmTArray<unsigned char> m_aucMappingAttributesComponents;
  uint32_t m_uiTextureFunction = 0;
  double m_adBlendColor[4] = {0.0, 0.0, 0.0, 0.0};
  uint32_t m_auiBlendParameters[4] = {0, 0, 0, 0};
  uint8_t m_ucApplyingMode = 0;
  uint32_t m_uiAlphaTestFunction = 0;
  double m_dAlphaTestReference = 0.0;
  uint32_t m_uiWrappingModeS = 1;
  uint32_t m_uiWrappingModeT = 1;
  uint32_t m_uiWrappingModeR = 1;

 private:
  QmMappingType* m_pMappingType = nullptr;
  QmTextureTransformation* m_pTextureTransformation = nullptr;
};

// The creators: a new definition (count 0) into out, cleared first, with
// the common arguments: dimension, mapping type and operator codes with
// the operator's transformation, mapping attributes with their
// intensities and components, texture function, blend colour (red, green,
// blue, alpha), the four blend parameters, applying mode, alpha test
// function and reference, wrapping modes S and T, texture transformation
// (copied when shared). Wrapping mode R keeps its default.
//
// With the picture index as given. 0.
QM_KERNEL_API int32_t CreateTextureDefinition(
    int32_t pictureIndex, uint8_t dimension, uint32_t mappingType, uint32_t operatorCode,
    const QmCstPtr<QmCartesianTransformation3d>& operatorTransformation, uint32_t mappingAttributes,
    const QmTArray<double>& intensities, const QmTArray<unsigned char>& components, uint32_t textureFunction,
    double blendRed, double blendGreen, double blendBlue, double blendAlpha, uint32_t blend0, uint32_t blend1,
    uint32_t blend2, uint32_t blend3, uint8_t applyingMode, uint32_t alphaTestFunction, double alphaTestReference,
    uint32_t wrappingModeS, uint32_t wrappingModeT, const QmCstPtr<QmTextureTransformation>& textureTransformation,
    QmTextureDefinition*& out);
// With a new session picture of the bytes: raw pixels (formats 4 to 7)
// through AddBitmapPicture, any other format through AddEncodedPicture;
// that step's status when not 0 (nothing made).
QM_KERNEL_API int32_t CreateTextureDefinitionFromPictureData(
    uint32_t pictureFormat, const QmTArray<unsigned char>& bytes, uint32_t width, uint32_t height, uint8_t dimension,
    uint32_t mappingType, uint32_t operatorCode, const QmCstPtr<QmCartesianTransformation3d>& operatorTransformation,
    uint32_t mappingAttributes, const QmTArray<double>& intensities, const QmTArray<unsigned char>& components,
    uint32_t textureFunction, double blendRed, double blendGreen, double blendBlue, double blendAlpha,
    uint32_t blend0, uint32_t blend1, uint32_t blend2, uint32_t blend3, uint8_t applyingMode,
    uint32_t alphaTestFunction, double alphaTestReference, uint32_t wrappingModeS, uint32_t wrappingModeT,
    const QmCstPtr<QmTextureTransformation>& textureTransformation, QmTextureDefinition*& out);
// With a new session text picture (format 9 only: 20, traced, for another
// format); the picture step's status when not 0.
QM_KERNEL_API int32_t CreateTextureDefinitionFromPictureText(
    uint32_t pictureFormat, const QmString& text, uint8_t dimension, uint32_t mappingType, uint32_t operatorCode,
    const QmCstPtr<QmCartesianTransformation3d>& operatorTransformation, uint32_t mappingAttributes,
    const QmTArray<double>& intensities, const QmTArray<unsigned char>& components, uint32_t textureFunction,
    double blendRed, double blendGreen, double blendBlue, double blendAlpha, uint32_t blend0, uint32_t blend1,
    uint32_t blend2, uint32_t blend3, uint8_t applyingMode, uint32_t alphaTestFunction, double alphaTestReference,
    uint32_t wrappingModeS, uint32_t wrappingModeT, const QmCstPtr<QmTextureTransformation>& textureTransformation,
    QmTextureDefinition*& out);
