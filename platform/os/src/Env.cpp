#include "qmos/Env.h"

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace qmos {

std::optional<std::string> GetEnv(const char* name) {
  if (name == nullptr || *name == '\0') return std::nullopt;
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

Status SetEnv(const char* name, const char* value) {
  if (name == nullptr || *name == '\0' || value == nullptr) return Status::Invalid;
  if (::setenv(name, value, 1) != 0) return StatusFromErrno(errno);
  return Status::Ok;
}

Status UnsetEnv(const char* name) {
  if (name == nullptr || *name == '\0') return Status::Invalid;
  if (::unsetenv(name) != 0) return StatusFromErrno(errno);
  return Status::Ok;
}

std::vector<std::string> EnvironmentBlock() {
  std::vector<std::string> entries;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) entries.emplace_back(*e);
  return entries;
}

}  // namespace qmos
