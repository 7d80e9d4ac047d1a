#pragma once
// Process environment.
#include <optional>
#include <string>
#include <vector>

#include "qmos/Export.h"
#include "qmos/Status.h"

namespace qmos {

// The value, or nothing when the variable is not set.
QMOS_API std::optional<std::string> GetEnv(const char* name);
// Sets (or replaces) a variable.
QMOS_API Status SetEnv(const char* name, const char* value);
// Removes a variable (the original platform removes a variable set to "").
QMOS_API Status UnsetEnv(const char* name);
// Every "NAME=value" entry of the environment block, in block order.
QMOS_API std::vector<std::string> EnvironmentBlock();

// Keeps the state of one variable (its value, or that it is unset) and
// puts it back when the object goes out of scope.
class QMOS_API ScopedEnv {
 public:
  explicit ScopedEnv(const char* name);
  // The same, then sets the variable to value (null: removes it).
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace qmos
