#pragma once
// QmSmallSerialization: a bare bit-stream writer (the sibling library's
// writer, nothing of the kernel's: no file write data, no tables) used to
// turn small keys into short texts. MakeIdentifierKeyText writes the six
// words of an identifier key (a 128-bit identifier as four words, then two
// more) as UnsignedIntegers through the data layer into memory and prints
// the bytes as lower-case hexadecimal: equal keys give equal texts,
// different keys different ones. The texts key the maps of entity
// identifiers (read entities under their persistent identifiers, entity
// snapshots, identifiers of topological references).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "qmkgeom/QmgSerialization.h"

class QM_KERNEL_API QmSmallSerialization : public QmgSerialization {
 public:
  QmSmallSerialization() = default;
  ~QmSmallSerialization() override;
};

// The hexadecimal text of the key's bytes (two digits a byte) into out,
// which is returned.
QM_KERNEL_API QmString& MakeIdentifierKeyText(const uint32_t key[6], QmString& out);

// The name followed by the characters after the last dot of the path
// (the dot not copied) when both are non-empty and the path has a dot;
// otherwise the empty text. Returns out.
QM_KERNEL_API QmString& AppendNameExtension(QmString& out, const QmString& name, const QmString& path);
