#pragma once
// QmPRCWriteOptions: the versions and option bits of one PRC stream,
// written by the writer and found again by the reader (the file read data
// holds the same record with the versions of the file).
//
// Flags: bit 1 compressed stream (versions below 6300), bit 2 compressed
// B-rep, bit 3 compressed tessellation, bit 4 tessellation written, bit 5
// save attributes, bit 6 no B-rep. The second flag byte is the option
// character of the header below 6300; its bit 1 mirrors flag bit 1.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

// The files an older (below 6300) PRC file refers to: their names and the
// base name of the list.
struct QmPRCReferencedFileList {
  std::vector<QmString> m_aNames;
  QmString m_oBaseName;
};

class QM_KERNEL_API QmPRCWriteOptions {
 public:
  static constexpr uint8_t kCompressedStream = 1u << 1;
  static constexpr uint8_t kCompressedBrep = 1u << 2;
  static constexpr uint8_t kCompressedTessellation = 1u << 3;
  static constexpr uint8_t kTessellationWritten = 1u << 4;
  static constexpr uint8_t kSaveAttributes = 1u << 5;
  static constexpr uint8_t kNoBrep = 1u << 6;
  // The minimal version for read of the files we write.
  static constexpr uint32_t kDefaultMinimalVersion = 7094;

  // The library's current PRC and kernel versions.
  QmPRCWriteOptions();
  // Version and kernel version both take the given value.
  explicit QmPRCWriteOptions(uint32_t version);

  uint32_t GetVersion() const { return m_uiVersion; }
  uint32_t GetMinimalVersion() const { return m_uiMinimalVersion; }
  uint32_t GetKernelVersion() const { return m_uiKernelVersion; }

  bool TestFlag(uint8_t bit) const { return (m_ucFlags & bit) != 0; }
  void SetFlag(uint8_t bit, bool on) { m_ucFlags = static_cast<uint8_t>(on ? (m_ucFlags | bit) : (m_ucFlags & ~bit)); }
  void SetCompressedStream(bool on) { SetFlag(kCompressedStream, on); }
  void SetBrepCompressed(bool on) { SetFlag(kCompressedBrep, on); }
  void SetTessellationCompressed(bool on) { SetFlag(kCompressedTessellation, on); }
  void SetTessellationWritten(bool on) { SetFlag(kTessellationWritten, on); }
  void SetSaveAttributes(bool on) { SetFlag(kSaveAttributes, on); }
  void SetNoBrep(bool on) { SetFlag(kNoBrep, on); }
  // Compressed B-rep and compressed tessellation together.
  void SetCompression(bool brep, bool tessellation) {
    SetBrepCompressed(brep);
    SetTessellationCompressed(tessellation);
  }
  // Sets the second flag byte; its bit 1 sets or clears flag bit 1.
  void SetSecondFlags(uint8_t value) {
    m_ucSecondFlags = value;
    SetCompressedStream((value & kCompressedStream) != 0);
  }

  uint32_t m_uiVersion;
  uint32_t m_uiMinimalVersion = kDefaultMinimalVersion;
  uint32_t m_uiKernelVersion;
  uint8_t m_ucFlags = 0;
  uint8_t m_ucSecondFlags = 0;
  uint32_t m_uiLegacyAuthoringVersion = 0;
  // Shared between copies; null when the file refers to no file list.
  std::shared_ptr<QmPRCReferencedFileList> m_pReferencedFiles;
};
