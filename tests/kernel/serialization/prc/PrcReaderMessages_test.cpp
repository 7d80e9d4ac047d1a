// The built-in PRC reader takes its messages from the resource library its
// handler names, loaded the first time its entries are filled: a handler
// naming none loads nothing, and a handler that loaded its library does not
// load it again.
#include <gtest/gtest.h>

#include <string>

#include "base/MessageCatalogue.h"
#include "readers/QmReaderHandler.h"
#include "serialization/prc/PrcReaderEntry.h"

namespace {

class PrcReaderMessagesTest : public ::testing::Test {
 protected:
  void TearDown() override { LoadMessageLibrary(nullptr); }
};

std::u16string Text(const char16_t* id) { return LookUpMessageText(id, u"untranslated"); }

TEST_F(PrcReaderMessagesTest, ResourceLibraryOfTheHandlerIsLoadedOnce) {
  QmReaderHandler none;
  ASSERT_EQ(PrcLoadFunctions(&none), 0);
  EXPECT_FALSE(none.m_oData.m_bResourcesLoaded);
  EXPECT_EQ(Text(u"STEP:2502"), u"untranslated");

  const std::string path = QM_TEST_MODULE_DIR "/libmsgres.so";
  QmReaderHandler handler;
  handler.m_oData.m_oResourceLibrary = QmString(std::u16string(path.begin(), path.end()).c_str());
  ASSERT_EQ(PrcLoadFunctions(&handler), 0);
  EXPECT_TRUE(handler.m_oData.m_bResourcesLoaded);
  EXPECT_NE(Text(u"STEP:2502"), u"untranslated");

  // Once loaded, filling the entries again leaves the messages alone.
  LoadMessageLibrary(nullptr);
  ASSERT_EQ(PrcLoadFunctions(&handler), 0);
  EXPECT_EQ(Text(u"STEP:2502"), u"untranslated");
}

}  // namespace
