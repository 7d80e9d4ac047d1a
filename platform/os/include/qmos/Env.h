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

}  // namespace qmos
