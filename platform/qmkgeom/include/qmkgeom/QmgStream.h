#pragma once
// Common part of every PRC stream: the error code and the password.
//
// Error codes (GetError):
//   0 none, 1 corrupt data, 2 out of memory, 3 system error,
//   4 unexpected end of data (reading) or compression failure (writing),
//   5 decompression failure, 6 invalid password, 7 data from a later version.
// Streams set the first error they meet and keep it: every later read
// fails at once and writes are dropped, so a failed stream can never make
// a caller loop or allocate.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"

enum QmgStreamError : uint32_t {
  kQmgStreamOk = 0,
  kQmgStreamCorrupt = 1,
  kQmgStreamNoMemory = 2,
  kQmgStreamSystem = 3,
  kQmgStreamEndOfData = 4,
  kQmgStreamCompression = 4,
  kQmgStreamDecompression = 5,
  kQmgStreamPassword = 6,
  kQmgStreamLaterVersion = 7,
};

class QMKGEOM_API QmgStream {
 public:
  QmgStream() = default;
  QmgStream(const QmgStream&) = delete;
  QmgStream& operator=(const QmgStream&) = delete;
  virtual ~QmgStream();

  uint32_t GetError() const { return m_uiError; }
  // Sets the code as given (0 clears it).
  virtual void SetError(uint32_t code);
  // Sets the code only while none is set.
  void SetErrorOnce(uint32_t code) {
    if (m_uiError == kQmgStreamOk) SetError(code);
  }
  bool HasError() const { return m_uiError != kQmgStreamOk; }

  // Whether this is the layered stream of version 6300 and later (file
  // header, then zlib-compressed sections).
  virtual bool IsDataStream() const;

  // PRC streams carry no encryption. The password is kept for the header
  // record of the kernel: accepted when it is non-empty and shorter than
  // 256 bytes. Returns whether it was accepted.
  virtual bool SetPassword(const char* password);
  const char* GetPassword() const { return m_szPassword; }

 private:
  uint32_t m_uiError = kQmgStreamOk;
  char m_szPassword[256] = {};
};
