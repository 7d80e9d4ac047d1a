// The feature-function handlers of the kernel start: the default handler,
// the module handlers and their selection, with a real module that fills
// the table and one that is missing; release at the kernel's stop.
#include <gtest/gtest.h>

#include <string>

#include "base/DynamicLibrary.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureFunctionsHandler.h"
#include "product/QmKernelStart.h"
#include "qmos/Module.h"
#include "qmos/Text.h"

namespace {

const std::string kModDir = QM_TEST_MODULE_DIR;

// The test modules come from the test module directory, found as the
// directory of the host library.
class FeatureHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    ForgetHostDirectory();
    m_pHost = qmos::LoadModuleNative(kModDir + "/libR5MLIBS.so");
    ASSERT_NE(m_pHost, nullptr);
  }
  void TearDown() override {
    qmos::UnloadModule(m_pHost);
    ForgetHostDirectory();
  }
  void* m_pHost = nullptr;
};

TEST_F(FeatureHandlerTest, AtStartTheDefaultHandlerIsCurrentAndModuleHandlersWait) {
  EXPECT_EQ(GetCurrentFeatureFunctionsHandler(), nullptr) << "nothing before the start";
  QmKernelStarter kernel;
  QmFeatureFunctionsHandler* current = GetCurrentFeatureFunctionsHandler();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->m_uiFormatId, 0u);
  QmFeatureFunctionsHandler* cv5 = GetFeatureFunctionsHandler(3);
  ASSERT_NE(cv5, current);
  EXPECT_EQ(cv5->m_uiFormatId, 3u);
  EXPECT_FALSE(AreFeatureFunctionsLoaded(*cv5));
  EXPECT_EQ(GetFeatureFunctionsHandler(7), current) << "an unknown format has the default handler";
  EXPECT_EQ(GetFeatureFunctionsHandler(5)->m_uiFormatId, 5u);

  QmFeatureFunctionsHandler* neutral = GetFeatureFunctionsHandler(0);
  EXPECT_EQ(neutral, current);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(neutral->m_oFunctions.m_apfFunctions[i](nullptr), 0) << i;
  EXPECT_EQ(neutral->m_oFunctions.m_apfFunctions[6](nullptr), -1);
}

TEST_F(FeatureHandlerTest, SelectingAModuleLoadsItsFunctionsFromTheHostDirectory) {
  int released = 0;
  {
    QmKernelStarter kernel;
    QmFeatureFunctionsHandler* selected =
        SelectFeatureFunctionsHandler(QmString(u"Cv5corvel"), QmString(u"cv5res.dll"));
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->m_uiFormatId, 3u);
    EXPECT_EQ(GetCurrentFeatureFunctionsHandler(), selected);
    EXPECT_TRUE(AreFeatureFunctionsLoaded(*selected));
    EXPECT_EQ(qmos::Utf16ToUtf8(selected->m_oReaderData.m_oResourceLibrary.GetText()), "cv5res.dll");

    // A feature made now asks the module.
    QmFeature feature;
    EXPECT_EQ(feature.GetFeatureFunctionsHandler(), selected);
    EXPECT_TRUE(feature.IsTreeNode());
    EXPECT_TRUE(feature.HasSubFeatures());
    feature.SetPrimitiveFeatureType(1000298);
    EXPECT_EQ(feature.RunFeatureFunction(), 77u);

    SetCurrentFeatureFunctionsHandler(GetFeatureFunctionsHandler(7));
    QmFeature later;
    EXPECT_FALSE(later.IsTreeNode()) << "features keep the handler of their making";
    auto count = reinterpret_cast<int (*)()>(
        qmos::ResolveSymbol(qmos::FindLoadedModule(u"cv5corvel"), "Cv5corvelReleaseCount"));
    ASSERT_NE(count, nullptr);
    released = count();
    EXPECT_EQ(released, 0);
  }
  auto count = reinterpret_cast<int (*)()>(
      qmos::ResolveSymbol(qmos::FindLoadedModule(u"cv5corvel"), "Cv5corvelReleaseCount"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count(), 1) << "the stop releases the module's context once";
}

TEST_F(FeatureHandlerTest, AMissingModuleOrAnotherPrefixLeavesTheDefaultHandler) {
  QmKernelStarter kernel;
  QmFeatureFunctionsHandler* fallback = GetFeatureFunctionsHandler(7);
  const struct {
    const char16_t* prefix;
  } cases[] = {{u"Ugcorvel"}, {u"cv5corvel"}, {u"Unknown"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(qmos::Utf16ToUtf8(c.prefix));
    QmFeatureFunctionsHandler* selected = SelectFeatureFunctionsHandler(QmString(c.prefix), QmString(u"res"));
    EXPECT_EQ(selected, fallback);
    EXPECT_EQ(GetCurrentFeatureFunctionsHandler(), fallback);
  }
  QmFeatureFunctionsHandler* ug = GetFeatureFunctionsHandler(5);
  EXPECT_TRUE(ug->m_oReaderData.m_oResourceLibrary.IsEmpty()) << "a failed selection keeps no resource name";
  EXPECT_FALSE(AreFeatureFunctionsLoaded(*ug));
}

}  // namespace

#include "feature/QmGenericFeatureTypeData.h"
#include "qmkgeom/QmKGeomMemory.h"

namespace {

TEST(QmGenericFeatureTypeData, BuffersAreOwnedOnlyWhenSetSoAndFreedOnce) {
  QmGenericFeatureTypeData data;
  auto* owned = static_cast<uint8_t*>(QmKGeomAllocate(8));
  data.SetOwnedBuffer(owned, 8);
  data.SetOwnedBuffer(owned, 4);
  EXPECT_EQ(data.m_pBuffer, owned);
  EXPECT_TRUE(data.m_bOwnsBuffer);
  EXPECT_EQ(data.m_uiBufferSize, 4u);
  {
    QmGenericFeatureTypeData copy(data);
    EXPECT_EQ(copy.m_pBuffer, owned);
    EXPECT_FALSE(copy.m_bOwnsBuffer) << "the copy does not free it";
  }
  uint8_t stack[4] = {};
  data.SetBuffer(stack, 4);  // the owned block is freed here
  EXPECT_FALSE(data.m_bOwnsBuffer);
}

}  // namespace
