#pragma once
// A fixture for tests that need the font manager: one is made for the test
// when none exists and deleted again afterwards (none is left behind).
#include <gtest/gtest.h>

#include "qmfontmgr/QmFontMgr.h"

class FontManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_bHadManager = FontLibGetFontMgr() != nullptr;
    if (!m_bHadManager) FontLibCreateFontMgr(nullptr);
  }
  void TearDown() override {
    if (!m_bHadManager) FontLibDeleteFontMgr();
  }
  bool m_bHadManager = false;
};
