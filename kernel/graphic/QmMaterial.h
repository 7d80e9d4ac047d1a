#pragma once
// QmMaterial: the base of the materials and texture applications. Type id
// 1001604. Its colours are red indices into the session's colour table
// (QmRgbColors); the base answers "no colour" everywhere.
//
// The kinds: QmMaterialGeneric (format index 0), QmMaterialCatiav5 (3)
// and QmMaterialProe (16); the last two answer with QmMaterial's identity,
// so only GetFormatIndex tells them apart.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmPRCBase.h"
#include "core/QmPRCBaseWithFileStructure.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmRgbColor.h"

class QM_KERNEL_API QmMaterial : public QmPRCBase {
  QM_IDENTITY(QmMaterial)

 public:
  QmMaterial() = default;
  QmMaterial(const QmMaterial&) = default;
  ~QmMaterial() override;

  virtual int32_t GetFormatIndex() const { return 0; }
  // A new material (count 0) of the nearest class that has a copy of its
  // own (QmMaterialGeneric, QmMaterialCatiav5, QmMaterialProe, else
  // QmMaterial); null when the pool has no memory.
  virtual QmMaterial* Clone() const;
  // Whether other is the same material: of the same kind and content and,
  // unless ignoreIdentity, with the same QmPRCBase part. The base: false.
  virtual bool IsEqual(const QmMaterial& other, bool ignoreIdentity) const;
  // With content, a new material of the same kind with this content and
  // no identity (the caller's reference, count 0); record gets this
  // material's identity with the file structure. 0; the base -1 (nothing
  // made).
  virtual int32_t ExtractIdentity(const uint32_t fileStructureId[4], QmMaterial** content,
                                  QmPRCBaseWithFileStructure& record) const;
  // True for every kind but QmMaterialCatiav5.
  virtual bool IsKindFlagA() const { return true; }
  // The main colour index; -1 for none.
  virtual int32_t GetRgbColorIndex() const { return -1; }
  // The float getters copy the colour into out and answer true; false
  // (out untouched) when there is no such colour. The QmRgbColor getters
  // answer black then.
  virtual bool GetAmbientColor(float out[3]) const;
  virtual QmRgbColor GetAmbientRgbColor() const { return QmRgbColor(); }
  virtual bool GetDiffuseColor(float out[3]) const;
  virtual QmRgbColor GetDiffuseRgbColor() const { return QmRgbColor(); }
  virtual bool GetEmissiveColor(float out[3]) const;
  virtual QmRgbColor GetEmissiveRgbColor() const { return QmRgbColor(); }
  virtual bool GetSpecularColor(float out[3]) const;
  virtual QmRgbColor GetSpecularRgbColor() const { return QmRgbColor(); }
  virtual float GetShininess() const { return 0.0f; }
  virtual float GetAmbientAlpha() const { return 1.0f; }
  virtual float GetDiffuseAlpha() const { return 1.0f; }
  virtual float GetEmissiveAlpha() const { return 1.0f; }
  virtual float GetSpecularAlpha() const { return 1.0f; }
  // The distinct colour indices in field order (none of 0xFFFFFFFF); the
  // array's capacity becomes the kind's maximum. Returns 0.
  virtual uint32_t GetRgbColorIndexes(QmTArray<unsigned int>& indices) const;
  // Every colour index field equal to old[k] takes new[k], each field at
  // most once. -1 when the arrays differ in length; else 0.
  virtual int32_t RemapRgbColorIndexes(const QmTArray<unsigned int>& oldIndices,
                                       const QmTArray<unsigned int>& newIndices);
  // True only for QmMaterialCatiav5.
  virtual bool IsKindFlagB() const { return false; }
  virtual bool IsTextureApplication() const { return false; }

  // Whether the attributes hold a title of the physically based set
  // ("AlphaMode", "AlphaCutOff", "MetallicFactor", "NormalTextureFactor",
  // "OcclusionTextureFactor", "RoughnessFactor",
  // "pbrSpecularGlossiness/GlossinessFactor", "specular/SpecularFactor").
  bool HasPhysicallyBasedAttributes() const;

 protected:
  // The colour-index fields of the kind, in field order, for the index
  // lists and the remap; the base has none.
  virtual uint32_t GetColorIndexFields(int32_t* fields[4]) {
    (void)fields;
    return 0;
  }
};

// Whether the material's attributes hold all of "AlphaMode",
// "AlphaCutOff", "NormalTextureFactor" and "OcclusionTextureFactor".
QM_KERNEL_API bool HasPbrAttributeSet(const QmMaterial& material);

class QmString;

// Adds a generic material of the colours (through QmRgbColors::AddColor),
// shininess and alphas, named when the name is not empty, to the session's
// materials without a file structure; returns its index (0xFFFFFFFF
// without a session).
QM_KERNEL_API uint32_t AddGenericMaterial(const QmRgbColor& ambient, const QmRgbColor& diffuse,
                                          const QmRgbColor& emissive, const QmRgbColor& specular, float shininess,
                                          float ambientAlpha, float diffuseAlpha, float emissiveAlpha,
                                          float specularAlpha, const QmString& name);
// The same with colour indices stored as given.
QM_KERNEL_API uint32_t AddGenericMaterialByIndices(uint32_t ambient, uint32_t diffuse, uint32_t emissive,
                                                   uint32_t specular, float shininess, float ambientAlpha,
                                                   float diffuseAlpha, float emissiveAlpha, float specularAlpha,
                                                   const QmString& name);
