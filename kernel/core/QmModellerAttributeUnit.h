#pragma once
// QmModellerAttributeUnit: a physical unit that real attribute values may
// refer to (by index into the global session's unit table). A unit has a
// name, a second text, a real value, two flags and a list of basic units,
// each a physical unit of the fixed symbol table with a decimal prefix
// factor and a power; GetSymbols builds the unit's symbol from them
// ("kg-m/s2").
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmSerialization;
class QmDeserialization;

struct QmModellerAttributeBasicUnit {
  int32_t m_iPhysicalUnit = 0;    // id into the physical-unit symbol table
  double m_dPrefixFactor = 1.0;   // the decimal prefix as a factor
  int8_t m_cExponent = 1;         // power
  QmString m_sName;
};

class QM_KERNEL_API QmModellerAttributeUnit : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmModellerAttributeUnit)

 public:
  QmModellerAttributeUnit() = default;
  QmModellerAttributeUnit(const QmModellerAttributeUnit&) = default;
  QmModellerAttributeUnit& operator=(const QmModellerAttributeUnit&) = default;
  ~QmModellerAttributeUnit() override;

  // The PRC entity type of a unit.
  uint32_t GetPRCType() const override { return 209; }
  // PRC write: the name, the second text, the real value, the flag as one
  // bit, the number of basic units, then each basic unit's id, prefix
  // factor, name and exponent. Returns 0.
  virtual uint32_t SerializePRC(QmSerialization& writer) const;
  // The PRC pre-pass: nothing to prepare. Returns 0.
  virtual uint32_t PrepareSerializationPRC(QmSerialization& writer) const;
  // PRC read of the same fields: 0, or 1 (corrupt data) at the first
  // failed read (what was read stays).
  virtual uint32_t DeserializePRC(QmDeserialization& reader);

  void AddBasicUnit(const QmModellerAttributeBasicUnit& unit) { m_aBasicUnits.push_back(unit); }
  void AddBasicUnit(int32_t physicalUnit, double prefixFactor, const QmString& name, int8_t exponent);
  uint32_t GetNumberOfBasicUnits() const { return static_cast<uint32_t>(m_aBasicUnits.size()); }
  // false when index is not below the count.
  bool GetBasicUnit(uint32_t index, int32_t& physicalUnit, double& prefixFactor, int8_t& exponent,
                    QmString& name) const;
  bool GetSecondFlag() const { return m_bSecondFlag; }
  // The name, and the symbol built from the basic units: for each one whose
  // id is in the symbol table, "/" before a negative power (else "-"
  // between units), the prefix (k h da d c m µ by exact factor), the
  // symbol, and the absolute power when it is not 1.
  void GetSymbols(QmString& name, QmString& symbol) const;

  // Same flag (not the second flag), name, second text, value, and the
  // same basic units in the same order.
  bool operator==(const QmModellerAttributeUnit& other) const;
  bool operator!=(const QmModellerAttributeUnit& other) const { return !(*this == other); }

  QmString m_sName;
  QmString m_sSecondText;
  double m_dValue = 0.001;
  bool m_bFlag = false;
  bool m_bSecondFlag = false;
  std::vector<QmModellerAttributeBasicUnit> m_aBasicUnits;
};

// The symbol of a physical unit id (0 to 36), or null for an id outside
// the table. The table is fixed: 0 empty, 1 "A", ... 36 "Wb".
QM_KERNEL_API const char16_t* GetPhysicalUnitSymbol(int32_t id);
