/*
 * Keeps six real settings, one 16-bit setting and a second name, next to a mask that says which
 * keys were really given. The plain getters answer only for keys that HasValue accepts, while the
 * OrDefault getters hand out the stored number whatever the mask says. A record is filled by the
 * constructor, from a legacy record, from another product information or from a stream. Serialize
 * and Deserialize put the base record first and their own part after it, and the two part methods
 * must stay in step field by field and version by version.
 */
#include "product/QmProductInformationGeneric.h"

#include "product/QmOldProductInformation.h"
#include "product/QmProductLoadState.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"product/productinformationgeneric";
// Streams below this version carry one extra word after the defined keys.
constexpr uint32_t kSpareWordVersion = 4168;
// The owner bit is in the stream only from this stream version on and below kernel 7092; below
// kernel 6300 it is also taken into the load state.
constexpr uint32_t kOwnerFlagVersion = 4253;
constexpr uint32_t kOwnerFlagKernelVersion = 7092;
constexpr uint32_t kOwnerFlagStateKernelVersion = 6300;
constexpr uint32_t kOwnerFlagBit = 2;

// The index of a real key in the stored values, or -1.
int RealIndex(uint32_t key) {
  // These positions are also the order in which the six reals are streamed, so renumbering them
  // would change how stored records read.
  switch (key) {
    case kQmProductKeySetting1: return 0;
    case kQmProductKeySetting2: return 1;
    case kQmProductKeyUnit: return 2;
    case kQmProductKeySetting8: return 3;
    case kQmProductKeySetting16: return 4;
    case kQmProductKeySetting32: return 5;
    default: return -1;
  }
}

}  // namespace

QmProductInformationGeneric::QmProductInformationGeneric(double setting1, double setting2, double unit,
                                                         double setting8, double setting16, double setting32,
                                                         uint16_t shortSetting) {
  // Only the values are set here; the defined-key mask is not touched, so SetDefined has to mark
  // the keys that count as given.
  SetAllSettings(setting1, setting2, unit, setting8, setting16, setting32, shortSetting);
}

QmProductInformationGeneric::~QmProductInformationGeneric() = default;

void QmProductInformationGeneric::SetAllSettings(double setting1, double setting2, double unit, double setting8,
                                                 double setting16, double setting32, uint16_t shortSetting) {
  m_oValues.m_adValues[0] = setting1;
  m_oValues.m_adValues[1] = setting2;
  m_oValues.m_adValues[2] = unit;
  m_oValues.m_adValues[3] = setting8;
  m_oValues.m_adValues[4] = setting16;
  m_oValues.m_adValues[5] = setting32;
  m_oValues.m_usValue = shortSetting;
}

void QmProductInformationGeneric::SetDefined(uint32_t key, bool defined) {
  // Other bits keep their state: with mask 5, clearing key 4 leaves 1.
  if (defined)
    m_uiDefinedKeys |= key;
  else
    m_uiDefinedKeys &= ~key;
}

bool QmProductInformationGeneric::GetStringValue(uint32_t key, QmString& out) const {
  if (!HasValue(key)) return false;
  if (key == kQmProductKeyFilePath) {
    out = m_oFilePath;
    return true;
  }
  if (key == kQmProductKeySecondName) {
    out = m_oText;
    return true;
  }
  // Reached by a defined key that is not one of the two texts; out is left unchanged.
  return false;
}

bool QmProductInformationGeneric::GetShortValue(uint32_t key, uint16_t& out) const {
  if (!HasValue(key) || key != kQmProductKeyShortSetting) return false;
  out = m_oValues.m_usValue;
  return true;
}

bool QmProductInformationGeneric::GetDoubleValue(uint32_t key, double& out) const {
  const int index = RealIndex(key);
  // The index test also keeps a defined key that is not a real one from reading outside the array.
  if (!HasValue(key) || index < 0) return false;
  out = m_oValues.m_adValues[index];
  return true;
}

bool QmProductInformationGeneric::GetShortValueOrDefault(uint32_t key, uint16_t& out) const {
  if (key != kQmProductKeyShortSetting) return false;
  out = m_oValues.m_usValue;
  return true;
}

bool QmProductInformationGeneric::GetDoubleValueOrDefault(uint32_t key, double& out) const {
  // True means only that the key names a real setting, not that the setting was defined.
  const int index = RealIndex(key);
  if (index < 0) return false;
  out = m_oValues.m_adValues[index];
  return true;
}

uint32_t QmProductInformationGeneric::InitializeFrom(const QmOldProductInformation& legacy) {
  m_aStrings = legacy.m_aTexts;
  m_oValues.m_adValues[0] = legacy.GetSetting1();
  m_oValues.m_adValues[1] = legacy.GetSetting2();
  m_oValues.m_adValues[2] = legacy.GetUnit();
  m_oValues.m_adValues[3] = legacy.GetSetting8();
  m_oValues.m_adValues[4] = legacy.GetSetting16();
  m_oValues.m_adValues[5] = legacy.GetSetting32();
  AssignFilePath(legacy.GetPath());
  m_oText = legacy.GetSecondName();
  m_sThirdName = legacy.GetThirdName();
  m_oValues.m_usValue = legacy.GetShortSetting();
  m_uiDefinedKeys = legacy.GetMask();
  // The result is 0 on every call, unlike the stream methods below, where 0 means failure.
  return 0;
}

bool QmProductInformationGeneric::IsSameProduct(const QmProductInformation& other, const void*) const {
  // Any two generic records match here, whatever their paths or settings; HasSameContent is the
  // one that compares values.
  return other.IsGeneric();
}

bool QmProductInformationGeneric::HasSameContent(const QmProductInformationGeneric& other) const {
  // The reals are compared exactly, without tolerance, so a NaN makes a record differ even from
  // itself.
  for (int i = 0; i < 6; ++i)
    if (m_oValues.m_adValues[i] != other.m_oValues.m_adValues[i]) return false;
  return HasSameBaseContent(other) && m_iFormatIndex == other.m_iFormatIndex &&
         m_uiDefinedKeys == other.m_uiDefinedKeys && m_oValues.m_usValue == other.m_oValues.m_usValue &&
         IsSameText(m_oText, other.m_oText);
}

QmString& QmProductInformationGeneric::GetSecondName(QmString& out) const {
  // Gives the stored text even when its key is not defined, unlike GetStringValue.
  out = m_oText;
  return out;
}

void QmProductInformationGeneric::AssignFrom(const QmProductInformation& other) {
  if (&other == this) return;
  // For a source that is not generic this is all that is copied: the format index, settings,
  // second name and mask keep their old values.
  QmProductInformation::operator=(other);
  if (const auto* generic = dynamic_cast<const QmProductInformationGeneric*>(&other)) {
    m_iFormatIndex = generic->m_iFormatIndex;
    m_oValues = generic->m_oValues;
    m_oText = generic->m_oText;
    m_uiDefinedKeys = generic->m_uiDefinedKeys;
  }
}

// ---- native record ---------------------------------------------------------------------

uint32_t QmProductInformationGeneric::Serialize(QmSerialization& writer, const QmProductLoadState& loadState) const {
  if (!QmProductInformation::Serialize(writer, loadState)) return 0;
  // Older streams hold the base record alone, which still counts as success.
  if (writer.GetVersion() < kQmProductInformationOwnFormVersion) return 1;
  return SerializeGenericPart(writer, loadState);
}

uint32_t QmProductInformationGeneric::Deserialize(QmDeserialization& reader, QmProductLoadState& loadState) {
  if (!QmProductInformation::Deserialize(reader, loadState)) return 0;
  if (reader.GetVersion() < kQmProductInformationOwnFormVersion) return 1;
  return DeserializeGenericPart(reader, loadState);
}

uint32_t QmProductInformationGeneric::SerializeGenericPart(QmSerialization& writer,
                                                           const QmProductLoadState& loadState) const {
  const uint32_t version = writer.GetVersion();
  for (double value : m_oValues.m_adValues) writer.WriteDouble(value);
  writer.WriteUnsignedInteger(m_oValues.m_usValue);
  // Only the low 16 bits of the mask are stored, so a key above 0x8000 does not survive a round
  // trip.
  writer.WriteUnsignedInteger(m_uiDefinedKeys & 0xFFFFu);
  if (version < kSpareWordVersion) writer.WriteUnsignedInteger(0xFFFFFFFFu);
  // The reader takes this bit: it is written so that the record reads back.
  if (version >= kOwnerFlagVersion && writer.GetKernelVersion() < kOwnerFlagKernelVersion)
    writer.WriteBit((loadState.m_uiFlags & kOwnerFlagBit) != 0);
  return 1;
}

uint32_t QmProductInformationGeneric::DeserializeGenericPart(QmDeserialization& reader, QmProductLoadState& loadState) {
  const uint32_t version = reader.GetVersion();
  const uint32_t kernel = reader.GetKernelVersion();
  // A failure part way leaves the fields read so far already overwritten.
  for (double& value : m_oValues.m_adValues)
    if (!reader.ReadDouble(&value)) return QmStreamFailure(reader, kSource, __LINE__);
  uint32_t value = 0;
  uint32_t keys = 0;
  if (!reader.ReadUnsignedInteger(&value) || !reader.ReadUnsignedInteger(&keys))
    return QmStreamFailure(reader, kSource, __LINE__);
  // The setting was widened to a full integer for the stream; only its low 16 bits are kept, so
  // 0x10001 gives 1.
  m_oValues.m_usValue = static_cast<uint16_t>(value);
  m_uiDefinedKeys = keys & 0xFFFFu;
  if (version < kSpareWordVersion) {
    uint32_t spare = 0;
    // The word is read only to move past it, and its value is dropped.
    if (!reader.ReadUnsignedInteger(&spare)) return QmStreamFailure(reader, kSource, __LINE__);
  }
  // This must be the writer's condition exactly, or whatever follows in the stream is read one bit
  // off.
  if (version >= kOwnerFlagVersion && kernel < kOwnerFlagKernelVersion) {
    bool bit = false;
    if (!reader.ReadBit(&bit)) return QmStreamFailure(reader, kSource, __LINE__);
    // From kernel 6300 to 7091 the bit is consumed but ignored. Below that it sets or clears bit 2
    // alone: flags 5 become 7 when it is on, and 7 become 5 when it is off.
    if (kernel < kOwnerFlagStateKernelVersion)
      loadState.m_uiFlags = bit ? (loadState.m_uiFlags | kOwnerFlagBit) : (loadState.m_uiFlags & ~kOwnerFlagBit);
  }
  return 1;
}
