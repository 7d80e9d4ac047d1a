#pragma once
// What the thread tests share: the corpus files they read, and a fixture
// that counts the kernel's messages instead of printing them (they are not
// part of what the tests compare).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "base/TPrintFunctions.h"
#include "qmos/File.h"
#include "qmos/Text.h"

namespace threadtest {

// The PRC files of both corpora; the one large mesh is left out, so that
// the tests stay short in the sanitizer tree.
inline std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const char* folder : {"/prc/", "/prc-nanoprc/"}) {
    const std::string dir = std::string(QM_TEST_DATA_DIR) + folder;
    std::vector<qmos::DirEntry> entries;
    if (qmos::ListDirectory(qmos::Utf8ToUtf16(dir), entries) != qmos::Status::Ok) continue;
    for (const qmos::DirEntry& entry : entries) {
      const std::string name = qmos::Utf16ToUtf8(entry.name);
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".prc") == 0 && name != "large_mesh.prc")
        files.push_back(dir + name);
    }
  }
  return files;
}

inline std::atomic<int> g_messages = 0;
inline int CountMessage(const char16_t*, const char16_t*, ...) {
  ++g_messages;
  return 0;
}

class QuietKernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oSavedTable = g_PrintFunctions;
    TPrintFunctions quiet;
    quiet.m_error = &CountMessage;
    quiet.m_warning = &CountMessage;
    ReplacePrintFunctions(&quiet);
  }
  void TearDown() override { ReplacePrintFunctions(&m_oSavedTable); }

  TPrintFunctions m_oSavedTable;
};

}  // namespace threadtest
