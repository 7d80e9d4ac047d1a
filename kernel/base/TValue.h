#pragma once
// TValue: a small tagged value (boolean, 32-bit integer, 64-bit integer,
// double or owned narrow string), as kept in the nodes of statistics
// reports.
#include <cstdint>
#include <string>

#include "base/QmKernelExport.h"

class QM_KERNEL_API TValue {
 public:
  enum Type : uint32_t {
    kBoolean = 0,
    kInt32 = 1,
    kInt64 = 2,
    kDouble = 3,
    kString = 4,
  };

  TValue() : TValue(false) {}
  explicit TValue(bool value) : m_uiType(kBoolean) { m_uPayload.bValue = value; }
  explicit TValue(int32_t value) : m_uiType(kInt32) { m_uPayload.iValue = value; }
  explicit TValue(int64_t value) : m_uiType(kInt64) { m_uPayload.llValue = value; }
  explicit TValue(double value) : m_uiType(kDouble) { m_uPayload.dValue = value; }
  // Keeps its own copy of the text.
  explicit TValue(const std::string& value);
  explicit TValue(const char* value);
  // Copies the type and the payload; a string is copied.
  TValue(const TValue& other);
  TValue& operator=(const TValue& other);
  ~TValue();

  Type GetType() const { return static_cast<Type>(m_uiType); }
  // The payload read as the given kind; a value of another type gives the
  // kind's zero (false, 0, 0.0, "").
  bool GetBoolean() const { return m_uiType == kBoolean && m_uPayload.bValue; }
  int32_t GetInt32() const { return m_uiType == kInt32 ? m_uPayload.iValue : 0; }
  int64_t GetInt64() const { return m_uiType == kInt64 ? m_uPayload.llValue : 0; }
  double GetDouble() const { return m_uiType == kDouble ? m_uPayload.dValue : 0.0; }
  const std::string& GetString() const;

 private:
  union Payload {
    bool bValue;
    int32_t iValue;
    int64_t llValue;
    double dValue;
    std::string* pString;
  };

  uint32_t m_uiType;
  Payload m_uPayload{};
};
