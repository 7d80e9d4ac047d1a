/*
 * Builds, copies, compares and streams product information entries, which are a list of texts with
 * optional material, location, layer and show flags. The factories share one helper, so what they
 * return differs only in its texts and location. Serialize and Deserialize are mirror images: both
 * walk the same fields in the same order and test the same version constants against the stream's
 * kernel version, so a change to one needs the matching change in the other. Deserialize fills an
 * existing entry in place and stops at the first failed read.
 */
#include "product/QmProductInformationEntry.h"

#include <new>

#include "graphic/QmMaterial.h"
#include "graphic/QmMaterialGeneric.h"
#include "product/QmProductInformation.h"
#include "serialization/native/QmNativeTransformations.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "transformation/QmTransformation3d.h"

namespace {

constexpr double kLocationTolerance = 1e-12;
constexpr const char16_t* kSource = u"product/productinformationentry";
// The kernel versions from which the record carries the location, the
// layer and the show flags (before: the shown bit alone), and the kind.
constexpr uint32_t kLocationKernelVersion = 15051;
constexpr uint32_t kLayerKernelVersion = 15063;
constexpr uint32_t kKindKernelVersion = 15160;

// The line comes from the caller, so the failure is recorded at the read that failed and not at
// this helper.
int ReadFailure(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }

// The arguments are moved only once the allocation has succeeded. Every other member keeps its
// default: shown, no layer, no mark, no material.
QmProductInformationEntry* MadeOfKindThree(std::vector<QmString>&& arguments, QmTransformation3d* location) {
  auto* entry = new (std::nothrow) QmProductInformationEntry;
  if (entry == nullptr) return nullptr;
  entry->m_aTexts = std::move(arguments);
  entry->m_pLocation = location;
  entry->m_uiKind = QmProductInformationEntry::kMatesAndFlexible;
  return entry;
}

}  // namespace

// Defaulted here and not in the header, which only forward-declares the material and
// transformation classes its smart pointers refer to.
QmProductInformationEntry::QmProductInformationEntry() = default;
QmProductInformationEntry::QmProductInformationEntry(const QmProductInformationEntry& other) = default;
QmProductInformationEntry& QmProductInformationEntry::operator=(const QmProductInformationEntry& other) = default;
QmProductInformationEntry::~QmProductInformationEntry() = default;

QmProductInformationEntry* QmProductInformationEntry::Create(std::vector<QmString> arguments,
                                                             QmTransformation3d* location) {
  return MadeOfKindThree(std::move(arguments), location);
}

QmProductInformationEntry* QmProductInformationEntry::CreateFromArguments(std::vector<QmString> arguments) {
  return MadeOfKindThree(std::move(arguments), nullptr);
}

QmProductInformationEntry* QmProductInformationEntry::CreateFromArguments(const std::vector<TString>& arguments) {
  std::vector<QmString> texts;
  texts.reserve(arguments.size());
  // An argument without text is passed on as null and still takes its place, so the positions of
  // the later arguments do not shift.
  for (const TString& argument : arguments)
    texts.emplace_back(argument.GetText() != nullptr ? argument.GetWideText() : nullptr);
  return MadeOfKindThree(std::move(texts), nullptr);
}

const QmString& QmProductInformationEntry::GetNewArgMarker() {
  static const QmString marker(u"NewArg");
  return marker;
}

// Unlike the factories, this uses the throwing new, so it does not return null. A derived class
// has to override it, or its clone is cut down to this class.
QmProductInformationEntry* QmProductInformationEntry::Clone() const { return new QmProductInformationEntry(*this); }

bool QmProductInformationEntry::IsEqual(const QmProductInformationEntry& other) const {
  if (m_bMark != other.m_bMark || m_usLayer != other.m_usLayer || m_usShowFlags != other.m_usShowFlags ||
      m_uiKind != other.m_uiKind)
    return false;
  if (m_uiFlags != other.m_uiFlags || m_iValue0 != other.m_iValue0 || m_iValue1 != other.m_iValue1) return false;
  if (m_aTexts.size() != other.m_aTexts.size()) return false;
  // Indexing the other list is covered by the size test above.
  for (std::size_t i = 0; i < m_aTexts.size(); ++i)
    if (m_aTexts[i].Compare(other.m_aTexts[i].GetText()) != 0) return false;
  // Once both sides are known to be null or non-null together, testing this side alone is enough
  // before dereferencing the other. The same pointer counts as equal without a deep comparison.
  if ((m_pMaterial == nullptr) != (other.m_pMaterial == nullptr)) return false;
  if (m_pMaterial != nullptr && m_pMaterial.Get() != other.m_pMaterial.Get() &&
      !m_pMaterial->IsEqual(*other.m_pMaterial, false))
    return false;
  if ((m_pLocation == nullptr) != (other.m_pLocation == nullptr)) return false;
  return m_pLocation == nullptr || m_pLocation.Get() == other.m_pLocation.Get() ||
         m_pLocation->IsEqualWithin(*other.m_pLocation, kLocationTolerance);
}

// ---- native record -------------------------------------------------------------------

uint32_t QmProductInformationEntry::Serialize(QmSerialization& writer) const {
  // Example: kernel 15060 gets the shown bit, the mark and the location, but no layer, show flags
  // or kind; kernel 15050 gets only the shown bit and the mark after the material. m_uiFlags and
  // the two integers are not in the record at any version.
  const uint32_t kernel = writer.GetKernelVersion();
  writer.WriteInteger(static_cast<int32_t>(m_aTexts.size()));
  for (const QmString& text : m_aTexts) writer.WriteQmString(text);
  // The cast gives null both for no material and for a material of another kind, so both are
  // written as a 0 bit and read back as no material.
  QmCstPtr<QmMaterialGeneric> generic(dynamic_cast<QmMaterialGeneric*>(m_pMaterial.Get()));
  writer.WriteBit(generic != nullptr);
  if (generic != nullptr) WriteGenericMaterial(writer, generic);
  if (kernel < kLayerKernelVersion) writer.WriteBit((m_usShowFlags & kShown) != 0);
  writer.WriteBit(m_bMark);
  if (kernel >= kLocationKernelVersion) {
    writer.WriteBit(m_pLocation != nullptr);
    if (m_pLocation != nullptr && m_pLocation->Serialize(writer) != 1)
      return QmStreamWriteFailure(writer, kSource, __LINE__);
  }
  if (kernel >= kLayerKernelVersion) {
    writer.WriteUnsignedInteger(m_usLayer);
    writer.WriteUnsignedInteger(m_usShowFlags);
  }
  if (kernel >= kKindKernelVersion) writer.WriteUnsignedInteger(m_uiKind);
  return 1;
}

uint32_t QmProductInformationEntry::Deserialize(QmDeserialization& reader) {
  const uint32_t kernel = reader.GetKernelVersion();
  int32_t count = 0;
  // A negative count fails before the texts are cleared, so the entry is still untouched.
  if (!reader.ReadInteger(&count) || count < 0) return ReadFailure(reader, __LINE__);
  // One text at a time: a count past the stream ends at its end.
  m_aTexts.clear();
  for (int32_t i = 0; i < count; ++i) {
    QmString text(u"");
    if (!reader.ReadWideString(text)) return ReadFailure(reader, __LINE__);
    m_aTexts.push_back(text);
  }
  bool hasMaterial = false;
  if (!reader.ReadBit(&hasMaterial)) return ReadFailure(reader, __LINE__);
  // Cleared first and assigned only after a complete read, so a failure in between leaves no
  // material, neither the former one nor a partial one.
  m_pMaterial = nullptr;
  if (hasMaterial) {
    QmCstPtr<QmMaterialGeneric> material;
    if (!ReadGenericMaterial(reader, material)) return ReadFailure(reader, __LINE__);
    m_pMaterial = material.Get();
  }
  if (kernel < kLayerKernelVersion) {
    bool shown = false;
    if (!reader.ReadBit(&shown)) return ReadFailure(reader, __LINE__);
    // Only bit 0 changes: flags 1 with a shown bit of 0 become 0, and flags 6 with a shown bit of
    // 1 become 7.
    m_usShowFlags = static_cast<uint16_t>(shown ? (m_usShowFlags | kShown) : (m_usShowFlags & ~kShown));
  }
  if (!reader.ReadBit(&m_bMark)) return ReadFailure(reader, __LINE__);
  if (kernel >= kLocationKernelVersion) {
    bool hasLocation = false;
    if (!reader.ReadBit(&hasLocation)) return ReadFailure(reader, __LINE__);
    m_pLocation = nullptr;
    if (hasLocation) {
      uint32_t type = 0;
      // The type id is read here because it decides which transformation class to create; the new
      // object then reads the rest. An id for which none is created fails the read.
      if (!reader.ReadTypeId(&type)) return ReadFailure(reader, __LINE__);
      QmCstPtr<QmTransformation3d> location(QmNativeTransformations::NewForTypeId(type));
      if (location == nullptr) return ReadFailure(reader, __LINE__);
      if (location->Deserialize(reader) != 1) return ReadFailure(reader, __LINE__);
      m_pLocation = location;
    }
  }
  if (kernel >= kLayerKernelVersion) {
    uint32_t layer = 0;
    uint32_t flags = 0;
    if (!reader.ReadUnsignedInteger(&layer) || !reader.ReadUnsignedInteger(&flags))
      return ReadFailure(reader, __LINE__);
    // The stream holds 32-bit values while the members have 16 bits; kNoLayer, 65535, still fits.
    m_usLayer = static_cast<uint16_t>(layer);
    m_usShowFlags = static_cast<uint16_t>(flags);
  }
  // Set before the version test, so a stream older than the kind field gives kind 0 even when the
  // entry held another kind before.
  m_uiKind = kDisplayOverride;
  if (kernel >= kKindKernelVersion && !reader.ReadUnsignedInteger(&m_uiKind)) return ReadFailure(reader, __LINE__);
  return 1;
}
