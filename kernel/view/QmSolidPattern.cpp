/*
 * Makes, compares and renumbers solid fills whose own state is a single colour word. A colour
 * index goes straight through Create; a drawing picture first becomes a texture application among
 * the session's materials, and Create then receives that material's index with the top bit set.
 * The two colour index methods test IsMaterial first, so a material index is not handled as a
 * colour index.
 */
#include "view/QmSolidPattern.h"

#include "base/QmString.h"
#include "graphic/QmFileStructureIdentities.h"
#include "graphic/QmMaterial.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureTransformation.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "view/QmDrwPicture.h"
#include "qmkgeom/QmKGeomTrace.h"

QM_CHECK_IDENTITY(QmSolidPattern, QmPattern);

namespace {
constexpr char16_t kSource[] = u"wire/patterns/patternsolid";
}  // namespace

QmSolidPattern::~QmSolidPattern() = default;

int32_t QmSolidPattern::Create(uint32_t colourWord, QmSolidPattern*& out) {
  out = new QmSolidPattern();
  if (out == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  out->m_uiColorWord = colourWord;
  return 0;
}

int32_t QmSolidPattern::CreateFromPicture(const QmDrwPicture& picture, double originX, double originY, double angle,
                                          double scale, QmSolidPattern*& out) {
  // Cleared before the first step that can fail, so an early return leaves null; Create fills it
  // at the end.
  out = nullptr;
  QmStepSession* session = GetGlobalSession();
  // A missing session gives the all-ones value, so the test below also ends the call before
  // session is used for AddMaterial.
  const uint32_t material =
      session != nullptr ? AddGenericMaterialByIndices(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0.0f, 1.0f,
                                                       1.0f, 1.0f, 1.0f, QmString())
                         : 0xFFFFFFFFu;
  if (material == 0xFFFFFFFFu) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  // Scale multiplies the picture's size: a 20 by 10 picture with scale 0.5 gives a 10 by 5 tile.
  const QmCstPtr<QmTextureTransformation> placement(new QmTextureTransformation(
      originX, originY, 0.0, 0.0, angle, picture.m_adSize[0] * scale, picture.m_adSize[1] * scale, false, false));
  const QmCstPtr<QmCartesianTransformation3d> noFrame;
  // A two-dimensional texture with the definition's defaults, repeated
  // over the filled area.
  QmTextureApplication* made = nullptr;
  const int32_t status = CreateTextureApplicationWithDefinition(
      static_cast<int32_t>(material), picture.m_iPictureIndex, 2, 0, 0, noFrame, 1, QmTArray<double>(),
      QmTArray<unsigned char>(), 0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0, 0, 0, 0.0, 1, 1, placement, made);
  if (status != 0) {
    QmKGeomTraceError(static_cast<uint32_t>(status), kSource, __LINE__, 0);
    return status;
  }
  const QmCstPtr<QmMaterial> application(made);
  const uint32_t index = session->m_oMaterials.AddMaterial(application);
  if (index == 0xFFFFFFFFu) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  // The top bit marks a material: index 5 becomes 0x80000005, which IsMaterial accepts.
  return Create(0x80000000u | index, out);
}

bool QmSolidPattern::IsEqual(const QmPattern& other) const {
  // Must come before the static_cast, which needs a pattern of this type.
  if (other.GetType() != GetType()) return false;
  return m_uiColorWord == static_cast<const QmSolidPattern&>(other).m_uiColorWord;
}

int32_t QmSolidPattern::ExtractIdentity(const uint32_t fileStructureId[4], QmPattern** content,
                                        QmPRCBaseWithFileStructure& record) const {
  if (content != nullptr) {
    auto* copy = new QmSolidPattern();
    if (copy != nullptr) copy->m_uiColorWord = m_uiColorWord;
    *content = copy;
  }
  ExtractPRCBaseIdentity(*this, fileStructureId, record);
  return 0;
}

int32_t QmSolidPattern::GetRgbColorIndexes(QmTArray<unsigned int>& indices) const {
  if (IsMaterial()) return 0;
  indices.SetCapacity(0);
  // A pattern without colour is not a material either, so its 0xFFFFFFFF is appended like an
  // index.
  indices.Append(m_uiColorWord);
  return 0;
}

int32_t QmSolidPattern::RemapRgbColorIndexes(const QmTArray<unsigned int>& oldIndices,
                                             const QmTArray<unsigned int>& newIndices) {
  // A material's word has bit 31 set and indexes another table, so it must not be looked up in
  // oldIndices.
  if (IsMaterial()) {
    QmKGeomTraceError(20, u"wire/patterns/patternsolid", __LINE__, 0);
    return 20;
  }
  return RemapSingleColorIndex(m_uiColorWord, oldIndices, newIndices, u"wire/patterns/patternsolid");
}

QmPattern* QmSolidPattern::Clone() const { return new QmSolidPattern(*this); }
