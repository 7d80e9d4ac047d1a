#pragma once
// QmVJScratchWriter: the stand-in for a stream while the records of one
// compressed body are written. The bits go to memory, so that a body whose
// record fails half-way leaves nothing in the real stream and can be
// written in the plain form instead; once every record is written, CopyTo
// hands the bits on.
//
// The records come out as they would on the real stream: the scratch
// takes the stream's version and its form of doubles. Curves and surfaces
// ask their writer for their base information, which the kernel's PRC
// writer takes from its own state (attributes, the last name written): the
// scratch only marks the place of each request, and CopyTo makes the
// request of the real stream at that place, in the same order.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"

class QmgCountedObjectWithType;

class QM_KERNEL_API QmVJScratchWriter : public QmgSerialization {
 public:
  explicit QmVJScratchWriter(QmgSerialization& target);
  QmVJScratchWriter(const QmVJScratchWriter&) = delete;
  QmVJScratchWriter& operator=(const QmVJScratchWriter&) = delete;
  ~QmVJScratchWriter() override;

  uint32_t GetVersion() const override;
  uint32_t GetKernelVersion() const override;
  const char* GetPassword() const override;
  // Marks the place; the base information is written by CopyTo.
  bool SerializeGeometryBaseInformation(const QmgCountedObjectWithType* object) override;

  // Ends the writing; false when the scratch has an error (memory).
  bool Finish();
  // Appends the bits written before Finish to the target, with the base
  // information at its places.
  void CopyTo();

 private:
  // Memory that writes doubles in the target stream's form.
  class Memory : public QmgMemoryOutputStream {
   public:
    Memory(std::vector<uint8_t>& bytes, bool legacyDoubles) : QmgMemoryOutputStream(bytes), m_bLegacy(legacyDoubles) {}
    bool UsesLegacyDoubles() const override { return m_bLegacy; }

   private:
    bool m_bLegacy;
  };
  struct Mark {
    uint64_t bit;
    const QmgCountedObjectWithType* object;
  };

  void CopyBits(uint64_t from, uint64_t to);

  QmgSerialization& m_rTarget;
  std::vector<uint8_t> m_aBytes;
  Memory m_oMemory;
  std::vector<Mark> m_aMarks;
  uint64_t m_ullEnd = 0;
};
