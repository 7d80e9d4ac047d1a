#pragma once
// QmSerialization: the kernel's PRC writer over the sibling library's
// bit-stream writer. This form carries what the base services need: the
// kernel's wide-string encoding by version and the font-name table.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "qmkgeom/QmgSerialization.h"

class QM_KERNEL_API QmSerialization : public QmgSerialization {
 public:
  QmSerialization();
  // Writer over a stream (the top layer, not owned).
  explicit QmSerialization(QmgOutputStream* stream);
  ~QmSerialization() override;

  // Writes the string's text as a wide string.
  void WriteQmString(const QmString& text);
  // A wide string: a presence bit (a null text writes only that bit);
  // from version 4190 the UTF-8 byte count and bytes; below 4190 twice the
  // unit count and the UTF-16 bytes (little-endian), each byte in 8-bit
  // groups.
  void WriteWideString(const char16_t* text) override;

  // The font-name table: AddFontName appends a name unless an equal one
  // is held; FindFontName gives the index of the equal name, or -1.
  void AddFontName(const QmString& name);
  int32_t FindFontName(const QmString& name) const;
  uint32_t GetFontNameCount() const { return static_cast<uint32_t>(m_oFontNames.size()); }
  const QmString& GetFontNameAt(uint32_t index) const { return m_oFontNames[index]; }

 private:
  std::vector<QmString> m_oFontNames;
};
