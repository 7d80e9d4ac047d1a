/*
 * Builds, copies, compares and reads texture definitions. The creators first settle a picture
 * index, either given or obtained by adding a picture to the session, then pass it with the shared
 * arguments to Build, which fills a new object. The mapping object and the transformation always
 * enter through the two setters, which decide between taking an object over and copying it, and
 * leave through DeleteExclusive. Pictures are not held here: each lookup goes through the global
 * session with the stored index, so the result depends on the session current at that moment.
 */
#include "graphic/QmTextureDefinition.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "base/QmStrongAssertFailed.h"
#include "graphic/QmFileStructureIdentities.h"
#include "graphic/QmPictures.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"

QM_CHECK_IDENTITY(QmTextureDefinition, QmPRCBase);

namespace {

// Frees an object held under the exclusive count. The count goes back to 0 first, so the
// destructor does not run with the exclusive marker still in place. The pointer is taken by
// reference and ends as null, which lets the setters return early for a null argument and still
// leave the member empty.
template <class T>
void DeleteExclusive(T*& held) {
  if (held == nullptr) return;
  held->m_uiCount = 0;
  delete held;
  held = nullptr;
}

// The tolerance is relative for large values and absolute near zero: around 0 it is about 1e-12,
// around 1000 about 1e-9. The added 1.0 keeps it above zero, so two exact zeros pass the strict
// comparison. A NaN on either side compares as different.
bool NearlyEqual(double a, double b) {
  return std::fabs(a - b) < (std::fmax(std::fabs(a), std::fabs(b)) + 1.0) * 1e-12;
}

// Compares the stored bytes with no tolerance, so for doubles 0.0 and -0.0 count as different.
template <class T>
bool SameBytes(const QmTArray<T>& a, const QmTArray<T>& b) {
  const uint32_t n = a.GetCount();
  if (n != b.GetCount()) return false;
  // The test for 0 comes first so that memcmp never gets the data pointer of an empty array.
  return n == 0 || std::memcmp(a.GetData(), b.GetData(), std::size_t{n} * sizeof(T)) == 0;
}

// The rank of an attribute bit among the set bits of the word, or -1 when
// the bit is not set.
int32_t AttributeRank(uint32_t word, uint32_t bit) {
  if (bit == 0 || (word & bit) == 0) return -1;
  // Sets the bit and all bits below it, so the count covers the set bits up to and including this
  // one. With word 11 (bits 0, 1 and 3) and bit 8, upTo is 15, three bits remain and the rank is
  // 2. This needs bit to hold a single set bit.
  const uint32_t upTo = bit | (bit - 1);
  return std::popcount(word & upTo) - 1;
}

}  // namespace

// The base constructor copies the identity, and the assignment then adds the content. The member
// initializers have already set both owned pointers to null, so the assignment finds nothing to
// delete.
QmTextureDefinition::QmTextureDefinition(const QmTextureDefinition& other) : QmPRCBase(other) {
  *this = other;
}

QmTextureDefinition& QmTextureDefinition::operator=(const QmTextureDefinition& other) {
  // Without this return, self-assignment would delete the mapping object and the transformation
  // before copying them.
  if (this == &other) return *this;
  m_iPictureIndex = other.m_iPictureIndex;
  m_ucDimension = other.m_ucDimension;
  // Deleted before the test, so a source without a mapping object leaves this one without one too.
  DeleteExclusive(m_pMappingType);
  if (other.m_pMappingType != nullptr) SetMappingObject(other.m_pMappingType->Clone());
  m_uiMappingAttributes = other.m_uiMappingAttributes;
  m_uiTextureFunction = other.m_uiTextureFunction;
  for (int k = 0; k < 4; ++k) {
    m_adBlendColor[k] = other.m_adBlendColor[k];
    m_auiBlendParameters[k] = other.m_auiBlendParameters[k];
  }
  m_ucApplyingMode = other.m_ucApplyingMode;
  m_uiAlphaTestFunction = other.m_uiAlphaTestFunction;
  m_dAlphaTestReference = other.m_dAlphaTestReference;
  m_uiWrappingModeS = other.m_uiWrappingModeS;
  m_uiWrappingModeT = other.m_uiWrappingModeT;
  m_uiWrappingModeR = other.m_uiWrappingModeR;
  DeleteExclusive(m_pTextureTransformation);
  // A fresh copy is handed to the setter, so the two definitions never share a transformation and
  // each can delete its own.
  if (other.m_pTextureTransformation != nullptr)
    SetTextureTransformation(new QmTextureTransformation(*other.m_pTextureTransformation));
  m_adMappingAttributesIntensities = other.m_adMappingAttributesIntensities;
  m_aucMappingAttributesComponents = other.m_aucMappingAttributesComponents;
  return *this;
}

QmTextureDefinition::~QmTextureDefinition() {
  DeleteExclusive(m_pMappingType);
  DeleteExclusive(m_pTextureTransformation);
}

void QmTextureDefinition::SetMappingObject(QmMappingType* mapping) {
  // Storing the object already held must change nothing; going on would delete it and then keep a
  // dangling pointer.
  if (mapping == m_pMappingType) return;
  DeleteExclusive(m_pMappingType);
  if (mapping == nullptr) return;
  // A count of 0 means nobody owns the object, and it is taken over as it is, so the caller must
  // not delete it. Any other count, including the exclusive one of an object held by another
  // definition, leads to a clone, and the argument stays untouched.
  if (mapping->m_uiCount != 0) mapping = mapping->Clone();
  mapping->m_uiCount = kQmgExclusiveCount;
  m_pMappingType = mapping;
}

// Follows the same ownership rules as SetMappingObject, with the copy constructor in place of
// Clone.
void QmTextureDefinition::SetTextureTransformation(QmTextureTransformation* transformation) {
  if (transformation == m_pTextureTransformation) return;
  DeleteExclusive(m_pTextureTransformation);
  if (transformation == nullptr) return;
  if (transformation->m_uiCount != 0) transformation = new QmTextureTransformation(*transformation);
  transformation->m_uiCount = kQmgExclusiveCount;
  m_pTextureTransformation = transformation;
}

int32_t QmTextureDefinition::SetMappingType(uint32_t mappingType, uint32_t operatorCode,
                                            const QmCstPtr<QmCartesianTransformation3d>& transformation) {
  int32_t status = 0;
  if (mappingType == 3) {
    // Starts as null, so if the creation step delivers no object, SetMappingObject drops the
    // previous one and the definition ends up without a mapping object.
    QmMappingOperator* made = nullptr;
    status = CreateMappingOperator(mappingType, operatorCode, transformation, made);
    SetMappingObject(made);
  } else {
    QmMappingType* made = nullptr;
    status = CreateMappingType(mappingType, made);
    SetMappingObject(made);
  }
  return status;
}

bool QmTextureDefinition::IsEqual(const QmTextureDefinition& other, bool ignoreIdentity) const {
  if (this == &other) return true;
  // The texture table passes true for ignoreIdentity, so that textures differing only in their
  // identity can share one entry.
  if (!ignoreIdentity && !QmPRCBase::operator==(other)) return false;
  if (m_iPictureIndex != other.m_iPictureIndex || m_ucDimension != other.m_ucDimension ||
      m_uiMappingAttributes != other.m_uiMappingAttributes || m_uiTextureFunction != other.m_uiTextureFunction ||
      m_ucApplyingMode != other.m_ucApplyingMode || m_uiWrappingModeS != other.m_uiWrappingModeS ||
      m_uiWrappingModeT != other.m_uiWrappingModeT)
    return false;
  for (int k = 0; k < 4; ++k)
    if (m_auiBlendParameters[k] != other.m_auiBlendParameters[k]) return false;
  // Equal pointers here mean that both are null, since a held object belongs to one definition.
  // With one side null the definitions differ; otherwise the values decide.
  if (m_pTextureTransformation != other.m_pTextureTransformation) {
    if (m_pTextureTransformation == nullptr || other.m_pTextureTransformation == nullptr) return false;
    if (!m_pTextureTransformation->IsEqual(*other.m_pTextureTransformation, 1e-12)) return false;
  }
  if (m_pMappingType != other.m_pMappingType) {
    if (m_pMappingType == nullptr || other.m_pMappingType == nullptr) return false;
    if (!m_pMappingType->IsEqual(*other.m_pMappingType)) return false;
  }
  // For any other texture function the blend colour has no say: two definitions with function 0
  // and different colours can still be equal.
  if (m_uiTextureFunction == 3)
    for (int k = 0; k < 4; ++k)
      if (!NearlyEqual(m_adBlendColor[k], other.m_adBlendColor[k])) return false;
  // Applying mode 3 contains bit 2, so function and reference are compared; with mode 1 they are
  // skipped. The modes themselves were found equal above, so testing this side is enough.
  if ((m_ucApplyingMode & 2) != 0 && (m_uiAlphaTestFunction != other.m_uiAlphaTestFunction ||
                                      !NearlyEqual(m_dAlphaTestReference, other.m_dAlphaTestReference)))
    return false;
  // The lists are compared as stored, not by their effect. An empty intensity list and a list
  // holding 1.0 differ, although GetMappingAttributeIntensity returns 1.0 for both.
  return SameBytes(m_adMappingAttributesIntensities, other.m_adMappingAttributesIntensities) &&
         SameBytes(m_aucMappingAttributesComponents, other.m_aucMappingAttributesComponents);
}

int32_t QmTextureDefinition::ExtractIdentity(const uint32_t fileStructureId[4], QmTextureDefinition** content,
                                             QmPRCBaseWithFileStructure& record) const {
  if (content != nullptr) {
    // Default construction followed by assignment leaves the identity out; the copy constructor
    // would bring it along. The caller receives a raw pointer with count 0 and has to take
    // ownership. With a null content only the record is filled.
    auto* copy = new QmTextureDefinition();
    *copy = *this;
    *content = copy;
  }
  ExtractPRCBaseIdentity(*this, fileStructureId, record);
  return 0;
}

namespace {

// Returns null when there is no session or the index is outside its table, which the callers turn
// into a default picture. A null entry inside the table is treated as a broken table and ends in
// the assertion instead.
QmPicture* SessionPicture(int32_t index) {
  const QmStepSession* session = GetGlobalSession();
  if (session == nullptr || index < 0 || static_cast<uint32_t>(index) >= session->m_oPictures.GetCount())
    return nullptr;
  QmPicture* picture = session->m_oPictures.GetAt(static_cast<uint32_t>(index));
  if (picture == nullptr) ThrowStrongAssertFailed();
  return picture;
}

}  // namespace

QmPicture* QmTextureDefinition::GetPicture() {
  if (QmPicture* picture = SessionPicture(m_iPictureIndex)) return picture;
  // One object serves all definitions without a picture, so a change made through the returned
  // pointer shows up for every later caller that gets it.
  static QmPicture defaultPicture;
  return &defaultPicture;
}

const QmPicture* QmTextureDefinition::GetPicture() const {
  if (const QmPicture* picture = SessionPicture(m_iPictureIndex)) return picture;
  // This is a separate object from the one in the non-const overload, so the default pictures of
  // the two overloads have different addresses.
  static const QmPicture defaultPicture;
  return &defaultPicture;
}

void QmTextureDefinition::MarkUsedGraphics(QmUsedGraphics& used) const {
  const QmStepSession* session = GetGlobalSession();
  // Only the range is checked and the entry is not read, so a null entry does not raise the
  // assertion that GetPicture would.
  if (session != nullptr && m_iPictureIndex >= 0 &&
      m_iPictureIndex < static_cast<int32_t>(session->m_oPictures.GetCount()))
    used.MarkPicture(m_iPictureIndex);
}

uint32_t QmTextureDefinition::GetNumberOfMappingAttributes() const {
  // The mask keeps bits 0 to 12, so higher bits do not count: 0x2003 gives 2.
  return static_cast<uint32_t>(std::popcount(m_uiMappingAttributes & 0x1FFFu));
}

uint8_t QmTextureDefinition::GetMappingAttributeComponent(uint32_t attributeBit) const {
  // The list has one value per set bit, not per possible bit, hence the rank as index. With
  // attributes 5 and components {7, 9}, bit 4 has rank 1 and gives 9, while bit 2 is not set and
  // gives 15.
  const int32_t rank = AttributeRank(m_uiMappingAttributes, attributeBit);
  if (rank < 0 || static_cast<uint32_t>(rank) >= m_aucMappingAttributesComponents.GetCount()) return 15;
  return m_aucMappingAttributesComponents[static_cast<uint32_t>(rank)];
}

double QmTextureDefinition::GetMappingAttributeIntensity(uint32_t attributeBit) const {
  const int32_t rank = AttributeRank(m_uiMappingAttributes, attributeBit);
  // A list may be shorter than the number of set bits: with attributes 5 and the single intensity
  // 0.5, bit 1 gives 0.5 and bit 4 falls back to 1.0.
  if (rank < 0 || static_cast<uint32_t>(rank) >= m_adMappingAttributesIntensities.GetCount()) return 1.0;
  return m_adMappingAttributesIntensities[static_cast<uint32_t>(rank)];
}

bool QmTextureDefinition::IsFlipS() const { return m_pTextureTransformation != nullptr && m_pTextureTransformation->IsFlipS(); }
bool QmTextureDefinition::IsFlipT() const { return m_pTextureTransformation != nullptr && m_pTextureTransformation->IsFlipT(); }

const QmMatrix& QmTextureDefinition::GetTextureMatrix() const {
  // The matrix is returned by reference into the transformation, so without one there is nothing
  // to refer to. The reference lasts only as long as that transformation is held.
  if (m_pTextureTransformation == nullptr) ThrowStrongAssertFailed();
  return m_pTextureTransformation->GetMatrix();
}

double QmTextureDefinition::GetTranslationU() const {
  return m_pTextureTransformation != nullptr ? m_pTextureTransformation->GetTranslationU() : 0.0;
}
double QmTextureDefinition::GetTranslationV() const {
  return m_pTextureTransformation != nullptr ? m_pTextureTransformation->GetTranslationV() : 0.0;
}
double QmTextureDefinition::GetRotationAngle() const {
  return m_pTextureTransformation != nullptr ? m_pTextureTransformation->GetRotationAngle() : 0.0;
}
double QmTextureDefinition::GetScaleU() const {
  return m_pTextureTransformation != nullptr ? m_pTextureTransformation->GetScaleU() : 0.0;
}
double QmTextureDefinition::GetScaleV() const {
  return m_pTextureTransformation != nullptr ? m_pTextureTransformation->GetScaleV() : 0.0;
}

namespace {

// Steps 1 to 4 of every creator once the picture index is known.
int32_t Build(int32_t pictureIndex, uint8_t dimension, uint32_t mappingType, uint32_t operatorCode,
              const QmCstPtr<QmCartesianTransformation3d>& operatorTransformation, uint32_t mappingAttributes,
              const QmTArray<double>& intensities, const QmTArray<unsigned char>& components,
              uint32_t textureFunction, const double blend[4], const uint32_t blendParameters[4],
              uint8_t applyingMode, uint32_t alphaTestFunction, double alphaTestReference, uint32_t wrappingModeS,
              uint32_t wrappingModeT, const QmCstPtr<QmTextureTransformation>& textureTransformation,
              QmTextureDefinition*& out) {
  auto* made = new QmTextureDefinition();
  // Stored without a range check; SessionPicture checks the index on each lookup.
  made->m_iPictureIndex = pictureIndex;
  made->m_ucDimension = dimension;
  made->SetMappingType(mappingType, operatorCode, operatorTransformation);
  made->m_uiMappingAttributes = mappingAttributes;
  // Empty lists are skipped, which leaves the new definition's own empty lists, and the getters
  // then answer with their defaults.
  if (intensities.GetCount() != 0) made->m_adMappingAttributesIntensities = intensities;
  if (components.GetCount() != 0) made->m_aucMappingAttributesComponents = components;
  made->m_uiTextureFunction = textureFunction;
  for (int k = 0; k < 4; ++k) {
    made->m_adBlendColor[k] = blend[k];
    made->m_auiBlendParameters[k] = blendParameters[k];
  }
  made->m_ucApplyingMode = applyingMode;
  made->m_uiAlphaTestFunction = alphaTestFunction;
  made->m_dAlphaTestReference = alphaTestReference;
  made->m_uiWrappingModeS = wrappingModeS;
  made->m_uiWrappingModeT = wrappingModeT;
  // The setter decides by the reference count whether the caller's object is taken over or copied.
  made->SetTextureTransformation(textureTransformation.Get());
  out = made;
  return 0;
}

}  // namespace

// Expands to parameter names, so every creator using it must keep exactly these names. The picture
// index is left out because it is the one argument the creators obtain differently.
#define QM_TEXTURE_BUILD_ARGUMENTS                                                                              \
  dimension, mappingType, operatorCode, operatorTransformation, mappingAttributes, intensities, components,    \
      textureFunction, blend, blendParameters, applyingMode, alphaTestFunction, alphaTestReference, wrappingModeS, \
      wrappingModeT, textureTransformation, out
// Declares the local arrays blend and blendParameters that QM_TEXTURE_BUILD_ARGUMENTS refers to,
// so it must come before it in the same scope. The colour order is the index order of
// m_adBlendColor.
#define QM_TEXTURE_BLEND_ARRAYS                                                  \
  const double blend[4] = {blendRed, blendGreen, blendBlue, blendAlpha};        \
  const uint32_t blendParameters[4] = {blend0, blend1, blend2, blend3}

// Accepts any picture index; one outside the session's table, such as -1, makes GetPicture return
// the default picture.
int32_t CreateTextureDefinition(int32_t pictureIndex, uint8_t dimension, uint32_t mappingType, uint32_t operatorCode,
                                const QmCstPtr<QmCartesianTransformation3d>& operatorTransformation,
                                uint32_t mappingAttributes, const QmTArray<double>& intensities,
                                const QmTArray<unsigned char>& components, uint32_t textureFunction, double blendRed,
                                double blendGreen, double blendBlue, double blendAlpha, uint32_t blend0,
                                uint32_t blend1, uint32_t blend2, uint32_t blend3, uint8_t applyingMode,
                                uint32_t alphaTestFunction, double alphaTestReference, uint32_t wrappingModeS,
                                uint32_t wrappingModeT, const QmCstPtr<QmTextureTransformation>& textureTransformation,
                                QmTextureDefinition*& out) {
  out = nullptr;
  QM_TEXTURE_BLEND_ARRAYS;
  return Build(pictureIndex, QM_TEXTURE_BUILD_ARGUMENTS);
}

int32_t CreateTextureDefinitionFromPictureData(
    uint32_t pictureFormat, const QmTArray<unsigned char>& bytes, uint32_t width, uint32_t height, uint8_t dimension,
    uint32_t mappingType, uint32_t operatorCode, const QmCstPtr<QmCartesianTransformation3d>& operatorTransformation,
    uint32_t mappingAttributes, const QmTArray<double>& intensities, const QmTArray<unsigned char>& components,
    uint32_t textureFunction, double blendRed, double blendGreen, double blendBlue, double blendAlpha,
    uint32_t blend0, uint32_t blend1, uint32_t blend2, uint32_t blend3, uint8_t applyingMode,
    uint32_t alphaTestFunction, double alphaTestReference, uint32_t wrappingModeS, uint32_t wrappingModeT,
    const QmCstPtr<QmTextureTransformation>& textureTransformation, QmTextureDefinition*& out) {
  out = nullptr;
  uint32_t picture = 0;
  // A nonzero pixel size marks raw pixels, which need width and height to be laid out. For encoded
  // pictures both arguments are ignored.
  const int32_t status = GetPictureBytesPerPixel(pictureFormat) != 0
                             ? AddBitmapPicture(pictureFormat, bytes, width, height, picture)
                             : AddEncodedPicture(pictureFormat, bytes, picture);
  // Returning before Build means no definition has been allocated and out is still null.
  if (status != 0) return status;
  QM_TEXTURE_BLEND_ARRAYS;
  return Build(static_cast<int32_t>(picture), QM_TEXTURE_BUILD_ARGUMENTS);
}

int32_t CreateTextureDefinitionFromPictureText(
    uint32_t pictureFormat, const QmString& text, uint8_t dimension, uint32_t mappingType, uint32_t operatorCode,
    const QmCstPtr<QmCartesianTransformation3d>& operatorTransformation, uint32_t mappingAttributes,
    const QmTArray<double>& intensities, const QmTArray<unsigned char>& components, uint32_t textureFunction,
    double blendRed, double blendGreen, double blendBlue, double blendAlpha, uint32_t blend0, uint32_t blend1,
    uint32_t blend2, uint32_t blend3, uint8_t applyingMode, uint32_t alphaTestFunction, double alphaTestReference,
    uint32_t wrappingModeS, uint32_t wrappingModeT, const QmCstPtr<QmTextureTransformation>& textureTransformation,
    QmTextureDefinition*& out) {
  out = nullptr;
  // Checked before the session is touched, so a wrong format adds no picture.
  if (pictureFormat != kQmPictureText) {
    QmKGeomTraceError(200, u"graphic/texturedefinition", 696, 0);
    return 20;
  }
  uint32_t picture = 0;
  const int32_t status = AddTextPicture(pictureFormat, text, picture);
  if (status != 0) return status;
  QM_TEXTURE_BLEND_ARRAYS;
  // The index becomes signed because the member uses a negative value for no picture.
  return Build(static_cast<int32_t>(picture), QM_TEXTURE_BUILD_ARGUMENTS);
}
