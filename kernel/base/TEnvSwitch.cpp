#include "base/TEnvSwitch.h"

#include <optional>

#include "qmos/Env.h"

const TEnvSwitch g_UnitTestsSwitch("ZRVQ_UNIT_TESTS");

TEnvSwitch::TEnvSwitch(const char* name) : m_name(name != nullptr ? name : "") {
  const std::optional<std::string> value = qmos::GetEnv(m_name.c_str());
  if (value) m_value = *value;
  m_isSet = !m_value.empty();
}
