#pragma once
// The data of generic feature types in streams: a feature or feature
// parameter of a type the kernel does not know carries a chain of
// type-data blocks that only the host understands, through the callbacks
// of its type. A block used by several features is written once; later
// uses refer to it by its index. QmFeatureTypeDataContext (one per file
// write data and per file read data) keeps that sharing for one stream.
//
// Chain in the stream (v the version): Boolean a first block exists; per
// block a Boolean already-written, when true the Integer index of the block
// ends the chain; else the block (below 17139 an Integer byte count and the
// bytes the serialise callback gave, from 17139 the block's 32-bit
// identifier as an UnsignedInteger), the Integer index it is now known
// under, and a Boolean another block follows.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QmSerialization;
class QmDeserialization;
class QmFeatureTypeDataContext;

// The state handed to the callbacks for one block.
struct QmFeatureTypeDataState {
  void* m_pFeatureUserData = nullptr;  // the feature's
  void* m_pStreamUserData = nullptr;   // the context's (set by the initialise callback)
  uint64_t m_uiCurrent = 0;            // the block (a host handle; from 17139 its identifier)
  uint64_t m_uiNext = 0;               // writing: the next block of the chain, 0 at its end
  uint64_t m_uiPrevious = 0;           // reading: the block before this one in the chain
  bool m_bLink = false;                // reading: told of a link to a shared block
  std::vector<uint8_t> m_aBytes;       // the block's bytes (streams before 17139)
};

using QmFeatureNamedValues = std::vector<std::pair<int32_t, QmString>>;

// The callbacks of a generic feature type (0 on success).
struct QmFeatureTypeCallbacks {
  // Writing: fills the block's bytes (streams before 17139) and the next
  // block. Reading: makes the block from the bytes and the previous block
  // (sets the current block), or is told of a link (m_bLink).
  int32_t (*serialize)(QmFeatureTypeDataState& state, bool reading) = nullptr;
  // Writing: fills the values of the first block; reading: takes them.
  int32_t (*namedValues)(QmFeatureTypeDataState& state, QmFeatureNamedValues& values, bool reading) = nullptr;
  // Called once per context, before its first use, to make the host's user
  // data of the stream.
  int32_t (*initialise)(void** streamUserData) = nullptr;
  // Releases that user data.
  void (*release)(void* streamUserData) = nullptr;
};

class QM_KERNEL_API QmFeatureTypeDataContext {
 public:
  static constexpr uint32_t kIdentifierVersion = 17139;

  QmFeatureTypeDataContext() = default;
  QmFeatureTypeDataContext(const QmFeatureTypeDataContext&) = delete;
  QmFeatureTypeDataContext& operator=(const QmFeatureTypeDataContext&) = delete;
  // Releases the user data through the last callbacks used.
  ~QmFeatureTypeDataContext();

  // The chain from the first block (0: none). Without callbacks or a
  // serialise callback nothing is written and the answer is 1. newlyWritten
  // tells whether the first block was written here (not shared). 1, or 0
  // with stream error 1 (a failing callback).
  uint32_t WriteChain(QmSerialization& writer, const QmFeatureTypeCallbacks* callbacks, uint64_t first,
                      void* featureUserData, bool* newlyWritten = nullptr);
  // The twin: first receives the first block (0 for none), newlyRead
  // whether it was read here. 1, or 0 with the stream error set.
  int ReadChain(QmDeserialization& reader, const QmFeatureTypeCallbacks* callbacks, uint64_t& first,
                void* featureUserData, bool* newlyRead = nullptr);

  // The named values of an enumeration's first block (written only when
  // the chain wrote it): UnsignedInteger count, per pair Integer and wide
  // string. A failing named-values callback writes nothing. 1 / 0.
  uint32_t WriteNamedValues(QmSerialization& writer, const QmFeatureTypeCallbacks* callbacks, uint64_t first,
                            void* featureUserData);
  int ReadNamedValues(QmDeserialization& reader, const QmFeatureTypeCallbacks* callbacks, uint64_t first,
                      void* featureUserData);

  // Releases the user data (also done by the destructor) and forgets the
  // shared blocks.
  void Clear();
  void* GetStreamUserData() const { return m_pStreamUserData; }

 private:
  void Initialise(const QmFeatureTypeCallbacks* callbacks);

  std::unordered_map<uint64_t, int32_t> m_oWritten;  // block -> index
  std::unordered_map<int32_t, uint64_t> m_oRead;     // index -> block
  const QmFeatureTypeCallbacks* m_pCallbacks = nullptr;
  void* m_pStreamUserData = nullptr;
  bool m_bInitialised = false;
};
