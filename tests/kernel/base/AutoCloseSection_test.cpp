#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/EnvironmentValue.h"
#include "base/TFileUtils.h"
#include "qmos/Clock.h"
#include "qmos/Env.h"
#include "qmos/File.h"
#include "qmos/Format.h"
#include "qmos/Module.h"
#include "qmos/Text.h"

// The registry is process-wide; each test runs in its own process.
namespace {

constexpr const char* kVariable = "ZRVQ::TFileUtils::AutoCloseSection";

class AutoCloseSectionTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = qmos::Utf16ToUtf8(qmos::TempDirectory()) + "qmk_autoclose_" + std::to_string(qmos::ProcessId());
    ASSERT_EQ(qmos::MakeDirectory(qmos::Utf8ToUtf16(dir_)), qmos::Status::Ok);
  }
  void TearDown() override {
    for (const std::string& f : files_) qmos::RemoveFile(qmos::Utf8ToUtf16(f));
    qmos::RemoveDirectory(qmos::Utf8ToUtf16(dir_));
  }
  // Opens a new file for writing (registered in the innermost section when
  // asked) and leaves three bytes in its stream buffer: they reach the disk
  // only when the stream is closed.
  std::FILE* OpenPending(const std::string& name, bool registerIt) {
    const std::string path = dir_ + "/" + name;
    files_.push_back(path);
    std::FILE* f = TFileUtils::OpenFile(TString(path.c_str()), TString("wb"), registerIt);
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
      EXPECT_EQ(std::fwrite("abc", 1, 3, f), 3u);
    }
    return f;
  }
  uint64_t SizeOnDisk(const std::string& name) {
    uint64_t size = 0;
    TFileUtils::GetFileSize(TString((dir_ + "/" + name).c_str()), size);
    return size;
  }
  std::string dir_;
  std::vector<std::string> files_;
};

TEST_F(AutoCloseSectionTest, EndingTheLastSectionClosesItsStreams) {
  EXPECT_FALSE(qmos::GetEnv(kVariable).has_value());
  TFileUtils::BeginAutoCloseSection();
  const auto published = qmos::GetEnv(kVariable);
  ASSERT_TRUE(published.has_value());
  EXPECT_EQ(published->size(), 16u);  // "%p": 16 hex digits
  void* address = nullptr;
  EXPECT_TRUE(qmos::ParsePointer(published->c_str(), &address));
  EXPECT_NE(address, nullptr);

  OpenPending("a.bin", true);
  OpenPending("b.bin", true);
  EXPECT_EQ(SizeOnDisk("a.bin"), 0u);
  TFileUtils::EndAutoCloseSection();
  EXPECT_EQ(SizeOnDisk("a.bin"), 3u);
  EXPECT_EQ(SizeOnDisk("b.bin"), 3u);
  EXPECT_FALSE(qmos::GetEnv(kVariable).has_value());

  // Nothing left to end; a new section starts a new registry.
  TFileUtils::EndAutoCloseSection();
  TFileUtils::BeginAutoCloseSection();
  EXPECT_TRUE(qmos::GetEnv(kVariable).has_value());
  TFileUtils::EndAutoCloseSection();
  EXPECT_FALSE(qmos::GetEnv(kVariable).has_value());
}

TEST_F(AutoCloseSectionTest, NestedSections) {
  TFileUtils::BeginAutoCloseSection();
  std::FILE* outer = OpenPending("outer.bin", true);
  const auto published = qmos::GetEnv(kVariable);
  TFileUtils::BeginAutoCloseSection();
  EXPECT_EQ(qmos::GetEnv(kVariable), published);  // the same registry
  OpenPending("inner.bin", true);
  std::FILE* closedEarly = OpenPending("early.bin", true);
  EXPECT_EQ(TFileUtils::CloseFile(closedEarly), 0);  // leaves the registry
  EXPECT_EQ(SizeOnDisk("early.bin"), 3u);

  TFileUtils::EndAutoCloseSection();
  EXPECT_EQ(SizeOnDisk("inner.bin"), 3u);
  EXPECT_EQ(SizeOnDisk("outer.bin"), 0u);  // still open
  EXPECT_TRUE(qmos::GetEnv(kVariable).has_value());
  EXPECT_EQ(std::fwrite("de", 1, 2, outer), 2u);

  // A stream closed by its owner is not closed a second time.
  EXPECT_EQ(TFileUtils::CloseFile(outer), 0);
  EXPECT_EQ(SizeOnDisk("outer.bin"), 5u);
  TFileUtils::EndAutoCloseSection();
  EXPECT_FALSE(qmos::GetEnv(kVariable).has_value());
}

TEST_F(AutoCloseSectionTest, StreamsOutsideSections) {
  // No section: registering does nothing and the stream stays the
  // caller's.
  std::FILE* f = OpenPending("free.bin", true);
  TFileUtils::RegisterOpenFile(nullptr);
  TFileUtils::UnregisterOpenFile(nullptr);
  TFileUtils::EndAutoCloseSection();
  EXPECT_EQ(SizeOnDisk("free.bin"), 0u);

  // An unregistered stream survives the end of a section.
  TFileUtils::BeginAutoCloseSection();
  std::FILE* unregistered = OpenPending("unregistered.bin", false);
  std::FILE* taken = OpenPending("taken.bin", true);
  TFileUtils::UnregisterOpenFile(taken);
  TFileUtils::EndAutoCloseSection();
  EXPECT_EQ(SizeOnDisk("unregistered.bin"), 0u);
  EXPECT_EQ(SizeOnDisk("taken.bin"), 0u);
  EXPECT_EQ(TFileUtils::CloseFile(f), 0);
  EXPECT_EQ(TFileUtils::CloseFile(unregistered), 0);
  EXPECT_EQ(TFileUtils::CloseFile(taken), 0);
  EXPECT_EQ(SizeOnDisk("taken.bin"), 3u);
}

TEST_F(AutoCloseSectionTest, AnInheritedAddressIsNeverAdopted) {
  // What a child process sees when its parent had a section open: the
  // variable names an address that is no registry of this process.
  alignas(16) static unsigned char notARegistry[64];
  char text[40];
  qmos::FormatNarrow(text, sizeof text, "%p", static_cast<void*>(notARegistry));
  ASSERT_EQ(qmos::SetEnv(kVariable, text), qmos::Status::Ok);

  std::FILE* f = OpenPending("own.bin", true);  // registering must not touch it
  TFileUtils::BeginAutoCloseSection();
  const auto published = qmos::GetEnv(kVariable);
  ASSERT_TRUE(published.has_value());
  EXPECT_NE(*published, std::string(text));  // a registry of its own
  TFileUtils::RegisterOpenFile(f);
  TFileUtils::EndAutoCloseSection();
  EXPECT_EQ(SizeOnDisk("own.bin"), 3u);
  EXPECT_FALSE(qmos::GetEnv(kVariable).has_value());
  for (unsigned char byte : notARegistry) EXPECT_EQ(byte, 0);
}

// A second module of the process, built with its own copy of the sections,
// adopts the registry the kernel published: its sections nest with the
// kernel's, its end closes the kernel's streams of its section, and the
// last end resets its pointer too, so that it starts a new registry after.
TEST_F(AutoCloseSectionTest, ASecondModuleAdoptsThePublishedRegistry) {
  qmos::ModuleHandle module = qmos::LoadModuleNative(std::string(QM_TEST_MODULE_DIR) + "/libautoclosemod.so");
  ASSERT_NE(module, nullptr) << qmos::Utf16ToUtf8(qmos::LastModuleError());
  auto* begin = reinterpret_cast<void (*)()>(qmos::ResolveSymbol(module, "AutoCloseModBegin"));
  auto* end = reinterpret_cast<void (*)()>(qmos::ResolveSymbol(module, "AutoCloseModEnd"));
  auto* add = reinterpret_cast<void (*)(std::FILE*)>(qmos::ResolveSymbol(module, "AutoCloseModRegister"));
  ASSERT_TRUE(begin != nullptr && end != nullptr && add != nullptr);

  TFileUtils::BeginAutoCloseSection();
  const auto published = qmos::GetEnv(kVariable);
  ASSERT_TRUE(published.has_value());
  std::FILE* outer = OpenPending("outer.bin", true);
  begin();
  EXPECT_EQ(qmos::GetEnv(kVariable), published);  // adopted, not replaced
  OpenPending("kernel.bin", true);                // the module's section
  add(OpenPending("module.bin", false));
  end();
  EXPECT_EQ(SizeOnDisk("kernel.bin"), 3u);
  EXPECT_EQ(SizeOnDisk("module.bin"), 3u);
  EXPECT_EQ(SizeOnDisk("outer.bin"), 0u);  // the kernel's section is still open
  EXPECT_EQ(qmos::GetEnv(kVariable), published);
  TFileUtils::EndAutoCloseSection();
  EXPECT_EQ(SizeOnDisk("outer.bin"), 3u);
  EXPECT_FALSE(qmos::GetEnv(kVariable).has_value());
  (void)outer;

  // The registry is gone for both modules: the module publishes a new one,
  // which the kernel adopts in turn.
  begin();
  ASSERT_TRUE(qmos::GetEnv(kVariable).has_value());
  OpenPending("again.bin", true);
  end();
  EXPECT_EQ(SizeOnDisk("again.bin"), 3u);
  EXPECT_FALSE(qmos::GetEnv(kVariable).has_value());
  qmos::UnloadModule(module);
}

TEST(EnvironmentValueTest, SetAndClear) {
  const char* name = "QMK_TEST_ENVIRONMENT_VALUE";
  ASSERT_FALSE(qmos::GetEnv(name).has_value());
  EXPECT_TRUE(SetEnvironmentValue(name, "one", false));
  EXPECT_EQ(qmos::GetEnv(name), std::optional<std::string>("one"));
  EXPECT_TRUE(SetEnvironmentValue(name, "two", false));  // set already: kept
  EXPECT_EQ(qmos::GetEnv(name), std::optional<std::string>("one"));
  EXPECT_TRUE(SetEnvironmentValue(name, "three", true));
  EXPECT_EQ(qmos::GetEnv(name), std::optional<std::string>("three"));
  EXPECT_TRUE(SetEnvironmentValue(name, "", true));  // the empty text removes it
  EXPECT_FALSE(qmos::GetEnv(name).has_value());

  EXPECT_TRUE(SetEnvironmentValue(name, "x", true));
  EXPECT_TRUE(ClearEnvironmentValue(name));
  EXPECT_FALSE(qmos::GetEnv(name).has_value());
  EXPECT_TRUE(ClearEnvironmentValue(name));  // clearing twice is fine

  EXPECT_FALSE(SetEnvironmentValue(nullptr, "x", true));
  EXPECT_FALSE(SetEnvironmentValue("", "x", true));
  EXPECT_FALSE(ClearEnvironmentValue(nullptr));
}

}  // namespace
