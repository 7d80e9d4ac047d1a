#pragma once
// QmOldProductInformation: the older, flat form of a product's source-file
// record, which streams below version 4113 carry. The product information
// classes convert to it (ApplyTo) and from it (InitializeFrom).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "product/QmProductInformationGeneric.h"

class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmOldProductInformation : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmOldProductInformation)

 public:
  // The library defaults of the settings, texts empty, masks 0.
  QmOldProductInformation() = default;
  // The strings shared, the buffer duplicated.
  QmOldProductInformation(const QmOldProductInformation& other);
  QmOldProductInformation& operator=(const QmOldProductInformation&) = delete;
  // Frees the buffer; releases the strings and the text list.
  ~QmOldProductInformation() override;

  double GetSetting1() const { return m_oValues.m_adValues[0]; }
  double GetSetting2() const { return m_oValues.m_adValues[1]; }
  double GetUnit() const { return m_oValues.m_adValues[2]; }
  double GetSetting8() const { return m_oValues.m_adValues[3]; }
  double GetSetting16() const { return m_oValues.m_adValues[4]; }
  double GetSetting32() const { return m_oValues.m_adValues[5]; }
  uint16_t GetShortSetting() const { return m_oValues.m_usValue; }
  void SetSetting1(double value) { m_oValues.m_adValues[0] = value; }
  void SetSetting2(double value) { m_oValues.m_adValues[1] = value; }
  void SetUnit(double value) { m_oValues.m_adValues[2] = value; }
  void SetSetting8(double value) { m_oValues.m_adValues[3] = value; }
  void SetSetting16(double value) { m_oValues.m_adValues[4] = value; }
  void SetSetting32(double value) { m_oValues.m_adValues[5] = value; }
  void SetShortSetting(uint16_t value) { m_oValues.m_usValue = value; }
  // Each shares the given string's body.
  void SetPath(const QmString& path) { m_oText0 = path; }
  void SetSecondName(const QmString& name) { m_oText1 = name; }
  void SetThirdName(const QmString& name) { m_oText2 = name; }
  const QmString& GetPath() const { return m_oText0; }
  const QmString& GetSecondName() const { return m_oText1; }
  const QmString& GetThirdName() const { return m_oText2; }
  // With on, ORs the bits into the mask; with off, clears them.
  void SetMaskBits(uint16_t bits, bool on);
  uint16_t GetMask() const { return static_cast<uint16_t>(m_uiDefinedKeys); }

  // Native write: the six reals, the short setting, the texts; from
  // version 3316 the mask and the further flags word; from 4071 the third
  // name. The path and the second name are not written. Returns 0.
  virtual uint32_t Serialize(QmSerialization& writer);
  // The same items under the same version tests: 1, or 0 at the first
  // failed read (the reader's error state set unless one is set; what was
  // read stays).
  virtual uint32_t Deserialize(QmDeserialization& reader);

  QmGenericProductValues m_oValues;
  std::vector<QmString> m_aTexts;
  uint32_t m_uiDefinedKeys = 0;  // the defined-keys mask (16 bits used)
  uint16_t m_usFurtherFlags = 0;
  QmString m_oText0;  // the path
  QmString m_oText1;  // the second name
  QmString m_oText2;  // the third name
  uint8_t* m_pBuffer = nullptr;  // a one-byte block of the runtime heap, owned
};
