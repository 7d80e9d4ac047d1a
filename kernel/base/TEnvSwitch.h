#pragma once
// A diagnostic switch: one environment variable, read when the object is
// built (switch objects are static, so normally at load time). The switch
// is set when the variable holds a non-empty value.
#include <string>

#include "base/QmKernelExport.h"

class QM_KERNEL_API TEnvSwitch {
 public:
  explicit TEnvSwitch(const char* name);

  bool IsSet() const { return m_isSet; }
  const std::string& GetName() const { return m_name; }
  // The variable's value; empty when it is unset.
  const std::string& GetValue() const { return m_value; }

 protected:
  bool m_isSet = false;
  std::string m_name;
  std::string m_value;
};

// ZRVQ_UNIT_TESTS, read at load time; nothing depends on it.
QM_KERNEL_API extern const TEnvSwitch g_UnitTestsSwitch;
