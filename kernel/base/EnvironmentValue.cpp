#include "base/EnvironmentValue.h"

#include "qmos/Env.h"

bool SetEnvironmentValue(const char* name, const char* value, bool overwrite) {
  if (name == nullptr || name[0] == 0) return false;
  if (!overwrite) {
    const auto current = qmos::GetEnv(name);
    if (current.has_value() && !current->empty()) return true;
  }
  if (value == nullptr || value[0] == 0) return ClearEnvironmentValue(name);
  return qmos::SetEnv(name, value) == qmos::Status::Ok;
}

bool ClearEnvironmentValue(const char* name) {
  if (name == nullptr || name[0] == 0) return false;
  return qmos::UnsetEnv(name) == qmos::Status::Ok;
}
