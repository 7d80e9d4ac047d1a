#pragma once
// TStdioFile: a TFile over a C stream.
#include <cstdint>
#include <cstdio>

#include "base/QmKernelExport.h"
#include "base/TFile.h"
#include "base/TString.h"

class QM_KERNEL_API TStdioFile : public TFile {
 public:
  // Open flags; they combine.
  enum : uint32_t {
    kWrite = 0x1,
    kReadWrite = 0x2,
    kCreate = 0x1000,
    kNoTruncate = 0x2000,
    kBinary = 0x8000,
  };

  // A new file object on path (new'd; delete it to close the stream), or
  // null when the file does not open. The C mode follows the flags:
  // create + no-truncate "a", create "w", write "a", otherwise "r"; '+'
  // for "r" with read-write and for a created file without the write
  // flag; then 'b' for binary, else 't'.
  static TStdioFile* Open(const TString& path, uint32_t flags);
  // The C mode that Open uses for flags (at most 4 characters).
  static void ModeFromFlags(uint32_t flags, char mode[4]);

  ~TStdioFile() override;

  int64_t Seek(int64_t offset, int origin) override;
  int64_t GetLength() override;
  int64_t GetPosition() override;
  uint64_t Read(uint64_t count, void* buffer) override;
  uint64_t Write(uint64_t count, const void* buffer) override;

  const TString& GetPath() const { return m_sPath; }
  std::FILE* GetStream() const { return m_pStream; }

 private:
  TStdioFile() = default;

  std::FILE* m_pStream = nullptr;
  uint32_t m_uiCloseOnDestruction = 1;
  TString m_sPath;
};
