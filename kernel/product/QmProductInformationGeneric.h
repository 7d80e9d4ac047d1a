#pragma once
// QmProductInformationGeneric: the format-independent product information
// that the model file embeds, the PRC reader creates and any caller can
// fill: every keyed setting stored explicitly (the six reals of keys 1 to
// 32 and the 16-bit value of key 64), the second name of key 256, a format
// index and the mask of the keys that are defined.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "product/QmProductInformation.h"

// The values of the generic product information, shared with its legacy
// form.
struct QmGenericProductValues {
  double m_adValues[6] = {0.001, 1e-6, 1.0, 1.0, 0.001, 10000.0};  // keys 1, 2, 4, 8, 16, 32
  uint16_t m_usValue = 3;                                            // key 64
};

class QM_KERNEL_API QmProductInformationGeneric : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationGeneric)
  QM_PRODUCT_INFORMATION_CLONE(QmProductInformationGeneric)

 public:
  // The library defaults, mask 0, format index 0.
  QmProductInformationGeneric() = default;
  // The six reals in key order and the short setting; mask 0, empty second
  // name, format index 0.
  QmProductInformationGeneric(double setting1, double setting2, double unit, double setting8, double setting16,
                              double setting32, uint16_t shortSetting);
  QmProductInformationGeneric(const QmProductInformationGeneric&) = default;
  ~QmProductInformationGeneric() override;

  void SetSetting1(double value) { m_oValues.m_adValues[0] = value; }
  void SetSetting2(double value) { m_oValues.m_adValues[1] = value; }
  void SetUnit(double value) { m_oValues.m_adValues[2] = value; }
  void SetSetting8(double value) { m_oValues.m_adValues[3] = value; }
  void SetSetting16(double value) { m_oValues.m_adValues[4] = value; }
  void SetSetting32(double value) { m_oValues.m_adValues[5] = value; }
  void SetShortSetting(uint16_t value) { m_oValues.m_usValue = value; }
  void SetAllSettings(double setting1, double setting2, double unit, double setting8, double setting16,
                      double setting32, uint16_t shortSetting);
  // Sets or clears the key's bit in the mask.
  void SetDefined(uint32_t key, bool defined);
  void SetFormatIndex(int32_t index) { m_iFormatIndex = index; }
  void SetSecondName(const QmString& name) { m_oText = name; }
  // The base content (QmProductInformation::operator=: the recorded time
  // and size are copied, the file is not asked), then, when the other is
  // generic, its format index, settings, second name (shared) and mask of
  // defined keys. Nothing on self-assignment.
  void AssignFrom(const QmProductInformation& other);
  // The stored key-64 value, defined or not.
  uint16_t GetShortSettingStored() const { return m_oValues.m_usValue; }

  // Key 128 the path, 256 the second name, only when defined.
  bool GetStringValue(uint32_t key, QmString& out) const override;
  // Key 64, only when defined.
  bool GetShortValue(uint32_t key, uint16_t& out) const override;
  // Keys 1, 2, 4, 8, 16, 32, only when defined.
  bool GetDoubleValue(uint32_t key, double& out) const override;
  bool HasValue(uint32_t key) const override { return (m_uiDefinedKeys & key) != 0; }
  uint32_t GetDefinedKeys() const override { return m_uiDefinedKeys; }
  // Key 64 always answered from the stored value.
  bool GetShortValueOrDefault(uint32_t key, uint16_t& out) const override;
  // The six real keys always answered from the stored values.
  bool GetDoubleValueOrDefault(uint32_t key, double& out) const override;
  int32_t GetFormatIndex() const override { return m_iFormatIndex; }
  // The text list, the six reals, the path (without asking the file
  // system), the second name, the third name, the short setting; the mask
  // replaced by the legacy mask. 0.
  uint32_t InitializeFrom(const QmOldProductInformation& legacy) override;
  // The base content, the format index, the six settings, the key-64
  // value, the defined keys and the second name all equal the other's.
  bool HasSameContent(const QmProductInformationGeneric& other) const;
  // true exactly when the other record is generic too.
  bool IsSameProduct(const QmProductInformation& other, const void* extra) const override;
  bool IsGeneric() const override { return true; }
  // The base record, then from version 4113 the generic part: the six
  // settings, the key-64 value and the defined keys (u32 each), below
  // version 4168 a spare word 0xFFFFFFFF, and from 4253 below kernel
  // version 7092 a bit: flag 2 of the holder's load state. Below 4113 the
  // old record alone. 1, or 0 with the stream's error set.
  uint32_t Serialize(QmSerialization& writer, const QmProductLoadState& loadState) const override;
  // The reverse; the bit of the generic part sets or clears flag 2 of the
  // load state when the kernel version is below 6300.
  uint32_t Deserialize(QmDeserialization& reader, QmProductLoadState& loadState) override;
  // The generic part alone (after the base record).
  uint32_t SerializeGenericPart(QmSerialization& writer, const QmProductLoadState& loadState) const;
  uint32_t DeserializeGenericPart(QmDeserialization& reader, QmProductLoadState& loadState);
  QmString& GetSecondName(QmString& out) const override;

  int32_t m_iFormatIndex = 0;
  uint32_t m_uiDefinedKeys = 0;
  QmGenericProductValues m_oValues;
  QmString m_oText;  // the second name (key 256)
};
