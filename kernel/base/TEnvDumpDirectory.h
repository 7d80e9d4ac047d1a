#pragma once
// A switch that also gives a directory for dump files: the first writable
// one among the switch's value, $TEMP, $TMPDIR and /tmp/. When none is
// writable the switch counts as unset.
#include <cstdio>
#include <string>

#include "base/QmKernelExport.h"
#include "base/TEnvSwitch.h"

class QM_KERNEL_API TEnvDumpDirectory : public TEnvSwitch {
 public:
  explicit TEnvDumpDirectory(const char* name);

  // The directory, ending with '/'; empty when the switch is unset.
  const std::string& GetDirectory() const { return m_directory; }
  // Whether directory + fileName can be opened for reading.
  bool FileExists(const char* fileName) const;
  // A stream on directory + fileName opened for appending, or null.
  std::FILE* OpenFile(const char* fileName) const;

 private:
  std::string m_directory;
};
