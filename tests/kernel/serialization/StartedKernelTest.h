#pragma once
// A fixture of the file writer and reader tests: the kernel is started for
// the session's tables and stopped again, the callback table restored.
#include <gtest/gtest.h>

#include <string>

#include "base/TPrintFunctions.h"
#include "product/QmKernelStart.h"

namespace prctest {

// The text with every character outside ASCII as '?'.
inline std::string Utf8(const char16_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

class StartedKernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oSavedTable = g_PrintFunctions;
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
  }
  void TearDown() override {
    StopKernel();
    g_PrintFunctions = m_oSavedTable;
  }
  TPrintFunctions m_oSavedTable;
};

}  // namespace prctest
