/*
 * Sets up, feeds and closes the diagnostics of one sewing call. The constructor copies the input
 * list and reads two environment variables, which decide the level, the log file and the dump
 * prefix. Log and LogDetail both end in VLog, and DumpFileName and DumpBodies both take their path
 * from FormatDumpPath, so each pair shares one gate. The destructor writes the timing report
 * before it lets go of the logger.
 */
#include "tools/sew/Sewer.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "base/DebugStatistics.h"
#include "qmos/File.h"
#include "qmos/Text.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmBrepDataDumps.h"

namespace QmKernelTools::Sewing {

namespace {

// The folder named by the dump variable with a trailing separator, or
// empty when the variable is unset or names no existing folder.
std::string stDumpFolder() {
  const char* value = std::getenv(kSewingDumpPathVariable);
  if (value == nullptr || value[0] == 0) return std::string();
  qmos::FileInfo info;
  if (qmos::StatPath(std::string_view(value), info) != qmos::Status::Ok || !info.isDirectory) return std::string();
  std::string folder(value);
  // Either separator counts as present, so "/tmp/d" becomes "/tmp/d/" while "/tmp/d/" stays;
  // callers append file names directly.
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

}  // namespace

// With null options the pointer refers to this object's own member, so it is valid only as long as
// the Sewer itself.
Sewer::Sewer(const QmTArray<QmBrepModel*>& inputs, const SewingOptions* options, TProgress* progress)
    : m_pOptions(options != nullptr ? options : &m_oDefaultOptions), m_pProgress(progress) {
  for (uint32_t i = 0; i < inputs.GetCount(); ++i) m_aInputModels.Append(inputs[i]);
  m_uiInputCount = inputs.GetCount();
  SetUpDiagnostics();
}

void Sewer::SetUpDiagnostics() {
  // An off-mode logger is in place before the early returns below, and stays when the log file
  // cannot be opened.
  m_pLogger = std::make_unique<TLogger>(TLogger::kModeOff, nullptr, nullptr, 1, false);
  // A parse result of 0 leaves the default level untouched.
  if (const uint32_t level = SewingLevel::Parse(std::getenv(kSewingLevelVariable)); level != 0) m_oLevel.Set(level);
  m_bTimed = AreDebugStatisticsEnabled();
  if (m_oLevel.m_uiLevel == SewingLevel::kSilent) return;
  if (std::getenv(kSewingDumpPathVariable) == nullptr) {
    m_oLevel.Set(SewingLevel::kSilent);
    return;
  }
  m_bTimed = true;
  const std::string folder = stDumpFolder();
  if (!folder.empty()) {
    const std::string logPath = folder + kSewingLogName;
    const std::u16string wide = qmos::Utf8ToUtf16(logPath);
    // The log goes to its file or nowhere: never into the host's output.
    auto logger = std::make_unique<TLogger>(TLogger::kModeFile, u"sew_log", wide.c_str(), 1, false);
    if (logger->GetStream() != nullptr && logger->GetStream() != stdout) {
      m_pLogger = std::move(logger);
      m_oLogPath = logPath;
    }
    // Set even when the log could not be opened: dumps depend on the folder alone.
    m_oDumpPrefix = TString(folder.c_str());
  }
  if (m_oLevel.m_uiLevel < SewingLevel::kSilent)
    Log("[SEW] Sew 2.0.\n[SEW] Final Tolerance %e, Start %e, End %e, Pass %d.\n[SEW] Nb Inputs : %d.\n\n",
        m_pOptions->m_dFinalTolerance, m_dPassRatio, m_pOptions->m_dFinalTolerance * m_dEndRatio, m_iPassNumber,
        static_cast<int32_t>(m_uiInputCount));
}

Sewer::~Sewer() {
  if (m_oLevel.m_uiLevel != SewingLevel::kSilent) Log("\n\n%s\n\n", m_oTimings.ToText().c_str());
  m_oTimings.RecordStatistics();
  m_pLogger.reset();
}

void Sewer::VLog(const char* format, va_list args) {
  if (m_oLevel.m_uiLevel >= SewingLevel::kSilent || m_pLogger == nullptr) return;
  m_pLogger->VPrintf(format, args);
  // Flushed after every line, so that the file is complete up to the last message if the process
  // dies.
  if (std::FILE* stream = m_pLogger->GetStream(); stream != nullptr && stream != stdout) std::fflush(stream);
}

void Sewer::Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VLog(format, args);
  va_end(args);
}

void Sewer::LogDetail(const char* format, ...) {
  // Tested before the argument list is started, so a detail line that is switched off costs no
  // formatting.
  if (!m_oLevel.m_bDetails) return;
  va_list args;
  va_start(args, format);
  VLog(format, args);
  va_end(args);
}

std::u16string Sewer::FormatDumpPath(const char* format, va_list args) const {
  if (!m_oLevel.m_bDumpSteps || m_oDumpPrefix.IsEmpty()) return std::u16string();
  char name[256];
  const int length = std::vsnprintf(name, sizeof name, format, args);
  // vsnprintf returns the full length needed: 255 characters still fit with the terminator, 256
  // give an empty path instead of a truncated name.
  if (length < 0 || static_cast<size_t>(length) >= sizeof name) return std::u16string();
  return qmos::Utf8ToUtf16(std::string(m_oDumpPrefix.GetText()) + name);
}

QmString Sewer::DumpFileName(const char* format, ...) const {
  va_list args;
  va_start(args, format);
  const std::u16string path = FormatDumpPath(format, args);
  va_end(args);
  return path.empty() ? QmString() : QmString(path.c_str());
}

uint32_t Sewer::DumpBodies(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::u16string path = FormatDumpPath(format, args);
  va_end(args);
  // Leaves before the bodies are gathered, which keeps the calls in MergePass cheap while dumps
  // are off.
  if (path.empty()) return 0;
  QmTArray<QmBrepData*> bodies;
  for (uint32_t i = 0; i < m_aWorkingBodies.GetCount(); ++i) bodies.Append(m_aWorkingBodies.GetAt(i));
  return QmBrepDataTools::DumpBrepDatasToPrcFile(bodies, QmString(path.c_str()));
}

}  // namespace QmKernelTools::Sewing
