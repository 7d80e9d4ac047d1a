#pragma once
// A growable byte array that a memory output stream writes into: the
// kernel wraps its own byte arrays in this interface; a std::vector<uint8_t>
// adapter comes with QmgMemoryOutputStream.
#include <cstddef>
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"

class QMKGEOM_API QmgByteArrayTarget {
 public:
  virtual ~QmgByteArrayTarget();
  virtual std::size_t Size() const = 0;
  // Grows or shrinks to bytes (new bytes undefined); false when no memory.
  virtual bool Resize(std::size_t bytes) = 0;
  virtual uint8_t* Data() = 0;
};
