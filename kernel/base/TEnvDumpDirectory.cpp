#include "base/TEnvDumpDirectory.h"

#include <optional>

#include "qmos/Env.h"
#include "qmos/File.h"

namespace {

// The candidate without one trailing separator, when a file can be created
// in it; the probe is created exclusively and never follows a link.
std::optional<std::string> UsableDirectory(std::string candidate) {
  if (candidate.empty()) return std::nullopt;
  if (candidate.back() == '/' || candidate.back() == '\\') candidate.pop_back();
  if (!qmos::IsDirectoryWritable(candidate.empty() ? std::string("/") : candidate))
    return std::nullopt;
  return candidate;
}

}  // namespace

TEnvDumpDirectory::TEnvDumpDirectory(const char* name) : TEnvSwitch(name) {
  if (!m_isSet) return;
  const std::string candidates[] = {
      m_value,
      qmos::GetEnv("TEMP").value_or(std::string()),
      qmos::GetEnv("TMPDIR").value_or(std::string()),
      "/tmp/",
  };
  for (const std::string& candidate : candidates) {
    if (std::optional<std::string> dir = UsableDirectory(candidate)) {
      m_directory = *dir + "/";
      return;
    }
  }
  m_isSet = false;
}

bool TEnvDumpDirectory::FileExists(const char* fileName) const {
  if (fileName == nullptr) return false;
  std::FILE* f = qmos::OpenFile(std::string_view(m_directory + fileName), "rb");
  if (f == nullptr) return false;
  qmos::CloseFile(f);
  return true;
}

std::FILE* TEnvDumpDirectory::OpenFile(const char* fileName) const {
  if (fileName == nullptr) return nullptr;
  return qmos::OpenFile(std::string_view(m_directory + fileName), "a");
}
