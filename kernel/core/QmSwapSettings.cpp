/*
 * Holds the process-wide swap settings and derives from them the cache directory, the swap file
 * names and the low-memory answer. The functions share one static block. Its directory is made on
 * demand and then kept until ReleaseSwapSettings, so a base directory has an effect only while
 * none is stored. Asking for a file name may itself create the directory.
 */
#include "core/QmSwapSettings.h"

#include <cstdint>
#include <string>

#include "qmos/Clock.h"
#include "qmos/File.h"
#include "qmos/Format.h"
#include "qmos/Hooks.h"
#include "qmos/SecureFile.h"

namespace {

// Numbers tried for one swap file name before giving up.
constexpr int32_t kMaxSwapFileNumbers = 100000;

// Both separators count, so a base that already ends in either one does not get a second.
bool EndsWithSeparator(const std::u16string& path) {
  return !path.empty() && (path.back() == u'/' || path.back() == u'\\');
}

// The cache directory under base: made with the permissions 0700, or
// reused when it is already ours. Null text otherwise.
QmString MakeCacheDirectory(std::u16string base) {
  // With base "C:\Temp" and process id 42 the path becomes "C:\Temp\R5MRCache42".
  if (!EndsWithSeparator(base)) base.push_back(u'\\');
  const std::u16string path =
      qmos::FormatU16String(u"%sR5MRCache%d", base.c_str(), static_cast<int>(qmos::ProcessId()));
  // Making it first and only then looking at what holds the name leaves
  // no moment where another user's directory or link could be taken.
  const qmos::Status made = qmos::MakePrivateDirectory(path);
  if (made == qmos::Status::Ok) return QmString(path.c_str());
  if (made == qmos::Status::Exists && qmos::IsPrivateDirectory(path)) return QmString(path.c_str());
  return QmString();
}

double Ratio(uint64_t available, uint64_t total) {
  // An unknown total reads as fully available, so with a positive threshold it does not look like
  // a shortage.
  return total == 0 ? 1.0 : static_cast<double>(available) / static_cast<double>(total);
}

}  // namespace

QmSwapSettings::~QmSwapSettings() {
  if (!m_sCacheDirectory.IsNull()) qmos::RemoveDirectory(m_sCacheDirectory.GetText());
}

QmSwapSettings& GetSwapSettings() {
  // Built on the first call and destroyed at normal process exit, when the destructor tries to
  // remove the directory.
  static QmSwapSettings settings;
  return settings;
}

int32_t GetSwapMemoryThreshold() { return GetSwapSettings().m_iMemoryThreshold; }
void SetSwapMemoryThreshold(int32_t threshold) { GetSwapSettings().m_iMemoryThreshold = threshold; }
int32_t GetSwapMinimumSize() { return GetSwapSettings().m_iMinimumSize; }
void SetSwapMinimumSize(int32_t minimumSize) { GetSwapSettings().m_iMinimumSize = minimumSize; }

void SetSwapFilePrefix(const char16_t* prefix) { GetSwapSettings().m_sFilePrefix = QmString(prefix); }

const char16_t* GetSwapCacheDirectory() {
  QmSwapSettings& settings = GetSwapSettings();
  // A failed attempt leaves the text null, so the next call tries again.
  if (settings.m_sCacheDirectory.IsNull()) settings.m_sCacheDirectory = MakeCacheDirectory(qmos::TempDirectory());
  return settings.m_sCacheDirectory.GetText();
}

const char16_t* SetSwapBaseDirectory(const char16_t* baseDirectory) {
  QmSwapSettings& settings = GetSwapSettings();
  // A directory already stored wins over the new base; a null or empty base changes nothing and
  // returns what is stored.
  if (settings.m_sCacheDirectory.IsNull() && baseDirectory != nullptr && baseDirectory[0] != 0)
    settings.m_sCacheDirectory = MakeCacheDirectory(baseDirectory);
  return settings.m_sCacheDirectory.GetText();
}

void ReleaseSwapSettings() {
  QmSwapSettings& settings = GetSwapSettings();
  if (settings.m_sCacheDirectory.IsNull()) return;
  // Fails, and leaves the directory, while swap files are still in it.
  qmos::RemoveDirectory(settings.m_sCacheDirectory.GetText());
  // Forgotten even if the removal failed. A later use under the same base meets the same name and
  // takes it again if it is still private.
  settings.m_sCacheDirectory = QmString();
}

void ResetSwapSettings() {
  ReleaseSwapSettings();
  QmSwapSettings& settings = GetSwapSettings();
  settings.m_iMemoryThreshold = -1;
  settings.m_iMinimumSize = 50;
  settings.m_sFilePrefix = QmString();
}

int32_t MakeSwapFileName(const QmTopoContext* context, const char16_t* extension, char16_t* out,
                         int32_t firstNumber) {
  if (out == nullptr) return -1;
  // Emptied before the checks, so that the early failure below also leaves the empty text.
  out[0] = 0;
  const char16_t* directory = GetSwapCacheDirectory();
  if (directory == nullptr || firstNumber < 0) return -1;
  const QmSwapSettings& settings = GetSwapSettings();
  const char16_t* prefix = settings.m_sFilePrefix.GetText();
  const char16_t* ext = extension != nullptr ? extension : u"";
  const void* address = context;
  // The 64-bit counter can step past INT32_MAX without wrapping: from 2147483600 the loop tries 48
  // numbers and ends.
  for (int64_t n = firstNumber; n < int64_t{firstNumber} + kMaxSwapFileNumbers && n <= INT32_MAX; ++n) {
    const int number = static_cast<int>(n);
    const int written =
        prefix != nullptr
            ? qmos::FormatU16(out, kSwapFileNameCapacity, u"%s\\%s_%p_%d.%s", directory, prefix, address,
                              number, ext)
            : qmos::FormatU16(out, kSwapFileNameCapacity, u"%s\\%p_%d.%s", directory, address, number, ext);
    if (written < 0) break;  // a cut name would be another file's
    // Nothing is reserved here; another process can still take the name before the file is
    // created.
    if (!qmos::PathExists(out)) return number;
  }
  out[0] = 0;
  return -1;
}

bool IsVirtualMemoryLow(bool aggressive, double* physicalRatio, double* virtualRatio) {
  const int32_t setting = GetSwapMemoryThreshold();
  // While disabled, the two ratio outputs are left unwritten.
  if (setting == -1) return false;
  // 64-bit, so that no setting can overflow.
  int64_t threshold = setting;
  // Aggressive raises the bar for a shortage: 80 becomes 80 + 20 * 3 / 4 = 95, so at most 5
  // percent may be available instead of 20. The integer division leaves 99 unchanged.
  if (aggressive && threshold < 100) threshold = threshold + (100 - threshold) * 3 / 4;
  const qmos::MemoryStatus status = qmos::QueryMemoryStatus();
  const double physical = Ratio(status.availablePhysical, status.totalPhysical);
  const double virtualAvailable = Ratio(status.availableVirtual, status.totalVirtual);
  if (physicalRatio != nullptr) *physicalRatio = physical;
  if (virtualRatio != nullptr) *virtualRatio = virtualAvailable;
  // Only the virtual ratio decides; the physical one is just reported. With threshold 80, a ratio
  // of 0.25 gives 25 <= 20, false, and 0.15 gives true.
  return 100.0 * virtualAvailable <= static_cast<double>(100 - threshold);
}
