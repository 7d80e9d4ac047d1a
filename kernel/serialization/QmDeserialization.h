#pragma once
// QmDeserialization: the kernel's PRC reader over the sibling library's
// bit-stream reader, the twin of QmSerialization. This form carries what
// the base services need: the wide-string reader by version and the
// font-name table of the stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "qmkgeom/QmgDeserialization.h"

class QM_KERNEL_API QmDeserialization : public QmgDeserialization {
 public:
  QmDeserialization();
  // Over a stream (the top layer, not owned); olderThan6300 as the base.
  QmDeserialization(QmgInputStream* stream, int reserved, bool olderThan6300);
  // Over bytes that a writer produced in memory.
  QmDeserialization(const uint8_t* bytes, std::size_t count, bool olderThan6300);
  ~QmDeserialization() override;

  // Reads a wide string written by QmSerialization::WriteWideString into
  // out (a presence bit 0 gives the null text). Non-zero on success; a
  // failed read sets error 1 (corrupt data) when none is set yet.
  int ReadWideString(QmString& out);

  // The font-name table of the stream, filled while the file is read.
  void AddFontName(const QmString& name);
  // The entry shared as a string, or the null text for an index outside
  // the table.
  QmString GetFontName(int32_t index) const;
  uint32_t GetFontNameCount() const { return static_cast<uint32_t>(m_oFontNames.size()); }

 private:
  std::vector<QmString> m_oFontNames;
};
