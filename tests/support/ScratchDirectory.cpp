#include "support/ScratchDirectory.h"

#include <cstdio>
#include <vector>

#include "qmos/Clock.h"
#include "qmos/File.h"
#include "qmos/Text.h"

namespace {

void RemoveTree(const std::u16string& dir, int depth) {
  std::vector<qmos::DirEntry> entries;
  if (qmos::ListDirectory(dir, entries) == qmos::Status::Ok) {
    for (const qmos::DirEntry& e : entries) {
      const std::u16string child = dir + u"/" + e.name;
      if (e.isDirectory) {
        if (depth > 0) RemoveTree(child, depth - 1);
      } else {
        qmos::RemoveFile(child);
      }
    }
  }
  qmos::RemoveDirectory(dir);
}

}  // namespace

ScratchDirectory::ScratchDirectory(const char* tag) {
  static int counter = 0;
  const std::string base = qmos::Utf16ToUtf8(qmos::TempDirectory());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = base + "qmtest_" + tag + "_" + std::to_string(qmos::ProcessId()) +
                                  "_" + std::to_string(++counter);
    if (qmos::MakeDirectory(qmos::Utf8ToUtf16(candidate)) == qmos::Status::Ok) {
      m_path = candidate;
      return;
    }
  }
}

ScratchDirectory::~ScratchDirectory() {
  if (!m_path.empty()) RemoveTree(WidePath(), 1);
}

std::u16string ScratchDirectory::WidePath() const { return qmos::Utf8ToUtf16(m_path); }

std::string ScratchDirectory::File(const std::string& name) const { return m_path + "/" + name; }

bool ScratchDirectory::WriteFile(const std::string& name, const std::string& bytes) const {
  std::FILE* f = qmos::OpenFile(std::string_view(File(name)), "wb");
  if (f == nullptr) return false;
  const bool ok = qmos::WriteFile(f, bytes.data(), bytes.size()) == bytes.size() || bytes.empty();
  return qmos::CloseFile(f) == 0 && ok;
}

std::string ScratchDirectory::ReadFile(const std::string& path) {
  std::string content;
  std::FILE* f = qmos::OpenFile(std::string_view(path), "rb");
  if (f == nullptr) return content;
  char buffer[4096];
  for (;;) {
    const std::size_t got = qmos::ReadFile(f, buffer, sizeof buffer);
    content.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  qmos::CloseFile(f);
  return content;
}
