/*
 * Wraps the process environment calls: null or empty names are turned away before the C library
 * sees them, and errno becomes a Status. The guard type builds on the same three functions,
 * reading a variable once on construction and putting that state back on destruction, so nested
 * guards must end in reverse order.
 */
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

ScopedEnv::ScopedEnv(const char* name) : name_(name != nullptr ? name : ""), saved_(GetEnv(name)) {}

ScopedEnv::ScopedEnv(const char* name, const char* value) : ScopedEnv(name) {
  if (value != nullptr) {
    SetEnv(name, value);
  } else {
    UnsetEnv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (name_.empty()) return;
  // An empty saved_ means the variable did not exist, which differs from existing with an empty
  // value.
  if (saved_.has_value()) {
    SetEnv(name_.c_str(), saved_->c_str());
  } else {
    UnsetEnv(name_.c_str());
  }
}

}  // namespace qmos
