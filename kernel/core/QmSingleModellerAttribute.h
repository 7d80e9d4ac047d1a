#pragma once
// QmSingleModellerAttribute: one typed value of a modeller attribute (an
// integer, a real with a unit index, a time or a UTF-8 string), with a
// title of its own. It answers with QmAttributeEntry's identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmAttributeEntry.h"

// Value types: the PRC modeller attribute types 0 to 4, and -1 for a
// value that was never given a type.
enum : int32_t {
  kQmAttributeNone = -1,
  kQmAttributeNull = 0,
  kQmAttributeInteger = 1,
  kQmAttributeReal = 2,
  kQmAttributeTime = 3,
  kQmAttributeString = 4,
};
inline constexpr uint16_t kQmNoUnit = 0xFFFF;

class QM_KERNEL_API QmSingleModellerAttribute : public QmAttributeEntry {
 public:
  // Null title, not a key, value cleared, type -1 (none), no unit.
  QmSingleModellerAttribute() = default;
  // A string value (a copy of the UTF-8 text, null stays null) with a
  // null title.
  explicit QmSingleModellerAttribute(const char* utf8);
  // Title shared, flag, type and value copied, a string duplicated, the
  // unit copied unchanged.
  QmSingleModellerAttribute(const QmSingleModellerAttribute& other);
  // As the copy, the own string freed first; the unit goes through SetUnit.
  QmSingleModellerAttribute& operator=(const QmSingleModellerAttribute& other);
  ~QmSingleModellerAttribute() override;

  int32_t GetValueType() const { return m_iType; }
  void SetValueType(int32_t type) { m_iType = type; }
  // Clear the value, store it, set type 1, 2 or 3.
  void SetInteger(int32_t value);
  void SetReal(double value);
  void SetTime(uint32_t value);
  // Nothing when text is the held buffer; otherwise the old string is
  // freed, a copy of text kept (null stays null) and the type set to 4.
  void SetString(const char* utf8);
  // Stores the 8 bytes of the value slot unchanged.
  void SetRawValue(uint64_t raw);

  int32_t GetInteger() const { return m_uValue.iInteger; }
  double GetReal() const { return m_uValue.dReal; }
  uint32_t GetTime() const { return m_uValue.uiTime; }
  const char* GetString() const { return m_iType == kQmAttributeString ? m_uValue.pString : nullptr; }
  uint64_t GetRawValue() const { return m_uValue.uiRaw; }

  // Keeps the index when the global session's unit table holds it,
  // otherwise stores 0xFFFF (no unit).
  void SetUnit(uint16_t index);
  // Writes the index; true when it is not 0xFFFF.
  bool GetUnit(uint16_t& index) const {
    index = m_usUnit;
    return m_usUnit != kQmNoUnit;
  }

  // Same title, same type and the same value (integers and times by value,
  // reals exactly with NaN never equal, strings by their bytes with null
  // equal only to null, other types always equal). Units are not compared.
  bool operator==(const QmSingleModellerAttribute& other) const;
  bool operator!=(const QmSingleModellerAttribute& other) const { return !(*this == other); }

 private:
  void FreeString();

 public:
  int32_t m_iType = kQmAttributeNone;
  union Value {
    int32_t iInteger;
    double dReal;
    uint32_t uiTime;
    char* pString;
    uint64_t uiRaw;
  } m_uValue{.uiRaw = 0};
  uint16_t m_usUnit = kQmNoUnit;
};

// The number of entries of the global session's unit table, or -1 when
// there is no session. The session registers its answer; until then every
// unit index is refused.
using QmSessionUnitCountFunction = int64_t (*)();
QM_KERNEL_API void SetSessionUnitCountFunction(QmSessionUnitCountFunction function);
QM_KERNEL_API QmSessionUnitCountFunction GetSessionUnitCountFunction();
