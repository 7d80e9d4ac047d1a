/*
 * Keeps a process-wide map from names to raw pointers under one mutex. Storing null removes the
 * name, so a lookup gives null just for an absent or null name. Objects are not deleted here;
 * their owners must keep them alive while registered.
 */
#include "qmos/ProcessObjects.h"

#include <map>
#include <mutex>
#include <string>

namespace qmos {
namespace {

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::map<std::string, void*>& Objects() {
  static std::map<std::string, void*> objects;
  return objects;
}

}  // namespace

void SetProcessObject(const char* name, void* object) {
  if (name == nullptr) return;
  std::lock_guard<std::mutex> guard(Lock());
  if (object == nullptr) Objects().erase(name);
  else Objects()[name] = object;
}

void* GetProcessObject(const char* name) {
  if (name == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(Lock());
  auto it = Objects().find(name);
  return it == Objects().end() ? nullptr : it->second;
}

}  // namespace qmos
