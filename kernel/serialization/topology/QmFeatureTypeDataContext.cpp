/*
 * Writes and reads chains of host-defined blocks through a feature type's callbacks, storing a
 * block's content once per stream and naming it by index after that. WriteChain fills a map from
 * block to index and ReadChain one from index to block, both in stream order, so a single context
 * has to serve a whole stream on either side. The serialization helpers therefore make one context
 * on first request and hand out the same one later. The host's stream user data is made by the
 * first chain call that has a serialise callback; the named-values functions only pass it on, so
 * the chain call comes before them.
 */
#include "serialization/topology/QmFeatureTypeDataContext.h"

#include <memory>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/featuretypedata";
// A block's bytes beyond this are not taken from a stream.
constexpr int32_t kLargestBlock = 1 << 26;

// Gives back 0, so that a caller can fail in one return statement. The trace is made even when the
// writer has no stream to carry the error.
uint32_t WriteFailure(QmSerialization& writer, int line) {
  if (QmgOutputStream* stream = writer.GetStream()) stream->SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(kQmgStreamCorrupt, kSource, line, 0);
  return 0;
}

}  // namespace

// Made on demand and then kept, because the block indices mean something only as long as all
// chains of the stream go through the same context.
QmFeatureTypeDataContext& QmSerializationHelper::GetFeatureTypeDataContext() {
  if (!m_pFeatureTypeDataContext) m_pFeatureTypeDataContext = std::make_shared<QmFeatureTypeDataContext>();
  return *m_pFeatureTypeDataContext;
}

QmFeatureTypeDataContext& QmDeserializationHelper::GetFeatureTypeDataContext() {
  if (!m_pFeatureTypeDataContext) m_pFeatureTypeDataContext = std::make_shared<QmFeatureTypeDataContext>();
  return *m_pFeatureTypeDataContext;
}

QmFeatureTypeDataContext::~QmFeatureTypeDataContext() { Clear(); }

// Setting the user data to null keeps the destructor from releasing it again after an explicit
// Clear. With the flag reset, the next chain call runs the initialise callback anew and block
// numbering starts again at 1.
void QmFeatureTypeDataContext::Clear() {
  if (m_pStreamUserData != nullptr && m_pCallbacks != nullptr && m_pCallbacks->release != nullptr)
    m_pCallbacks->release(m_pStreamUserData);
  m_pStreamUserData = nullptr;
  m_bInitialised = false;
  m_oWritten.clear();
  m_oRead.clear();
}

void QmFeatureTypeDataContext::Initialise(const QmFeatureTypeCallbacks* callbacks) {
  // Stored before the early return, so it changes with each call. The table is used again in
  // Clear, which the destructor calls, and must therefore outlive the context.
  m_pCallbacks = callbacks;
  if (m_bInitialised) return;
  m_bInitialised = true;
  // The flag is already set here, so a failing initialise callback is not tried again; the
  // callbacks then see null stream user data.
  if (callbacks->initialise != nullptr && callbacks->initialise(&m_pStreamUserData) != 0) m_pStreamUserData = nullptr;
}

uint32_t QmFeatureTypeDataContext::WriteChain(QmSerialization& writer, const QmFeatureTypeCallbacks* callbacks,
                                              uint64_t first, void* featureUserData, bool* newlyWritten) {
  if (newlyWritten != nullptr) *newlyWritten = false;
  if (callbacks == nullptr || callbacks->serialize == nullptr) return 1;
  Initialise(callbacks);
  writer.WriteBoolean(first != 0);
  uint64_t block = first;
  bool atFirst = true;
  while (block != 0) {
    // A known block ends the chain, since its followers went into the stream right after it the
    // first time. Example: A, B, C were written as 1, 2, 3. A later chain D, B, C writes D as 4,
    // says that another block follows, then writes index 2 and stops; C is implied. The same
    // lookup ends a chain that runs back into itself.
    const auto known = m_oWritten.find(block);
    writer.WriteBoolean(known != m_oWritten.end());
    if (known != m_oWritten.end()) {
      writer.WriteInteger(known->second);
      return 1;
    }
    QmFeatureTypeDataState state;
    state.m_pFeatureUserData = featureUserData;
    state.m_pStreamUserData = m_pStreamUserData;
    state.m_uiCurrent = block;
    // A block the host cannot give ends the write: the reader could not
    // tell where the chain goes on.
    if (callbacks->serialize(state, false) != 0) return WriteFailure(writer, __LINE__);
    if (writer.GetVersion() < kIdentifierVersion) {
      writer.WriteInteger(static_cast<int32_t>(state.m_aBytes.size()));
      for (uint8_t byte : state.m_aBytes) writer.WriteCharacter(static_cast<char>(byte));
    } else {
      writer.WriteUnsignedInteger(static_cast<uint32_t>(block));
    }
    // Computed before the insertion on the next line, which would raise the size: with three
    // blocks known the new one gets 4. Indices start at 1 and have no gaps.
    const int32_t index = static_cast<int32_t>(m_oWritten.size()) + 1;
    m_oWritten[block] = index;
    writer.WriteInteger(index);
    // Reports on the first block alone; a new block further down a chain leaves the answer as it
    // was.
    if (atFirst && newlyWritten != nullptr) *newlyWritten = true;
    atFirst = false;
    writer.WriteBoolean(state.m_uiNext != 0);
    block = state.m_uiNext;
  }
  return 1;
}

int QmFeatureTypeDataContext::ReadChain(QmDeserialization& reader, const QmFeatureTypeCallbacks* callbacks,
                                        uint64_t& first, void* featureUserData, bool* newlyRead) {
  // Both outputs get their values before the first return, so a caller without callbacks still
  // sees an empty chain.
  first = 0;
  if (newlyRead != nullptr) *newlyRead = false;
  if (callbacks == nullptr || callbacks->serialize == nullptr) return 1;
  Initialise(callbacks);
  bool more = false;
  if (!reader.ReadBoolean(&more)) return QmStreamFailure(reader, kSource, __LINE__);
  uint64_t previous = 0;
  bool atFirst = true;
  while (more) {
    bool shared = false;
    if (!reader.ReadBoolean(&shared)) return QmStreamFailure(reader, kSource, __LINE__);
    QmFeatureTypeDataState state;
    state.m_pFeatureUserData = featureUserData;
    state.m_pStreamUserData = m_pStreamUserData;
    state.m_uiPrevious = previous;
    if (shared) {
      int32_t index = 0;
      if (!reader.ReadInteger(&index)) return QmStreamFailure(reader, kSource, __LINE__);
      const auto known = m_oRead.find(index);
      // An index has to name a block that came earlier in this stream; looking it up with find
      // avoids adding an entry for an unknown one.
      if (known == m_oRead.end()) return QmStreamFailure(reader, kSource, __LINE__);
      // A chain that starts with a shared block needs no linking: the caller gets the known block,
      // the callback is not called and newlyRead stays false.
      if (atFirst) {
        first = known->second;
        return 1;
      }
      // The chain goes on with a block read before: the host hears of the
      // link (flag set, then cleared).
      state.m_uiCurrent = known->second;
      // The previous block, set in the state above, tells the host which block the shared one is
      // to follow.
      state.m_bLink = true;
      if (callbacks->serialize(state, true) != 0) return QmStreamFailure(reader, kSource, __LINE__);
      state.m_bLink = false;
      if (callbacks->serialize(state, true) != 0) return QmStreamFailure(reader, kSource, __LINE__);
      return 1;
    }
    if (reader.GetVersion() < kIdentifierVersion) {
      int32_t count = 0;
      if (!reader.ReadInteger(&count) || count < 0 || count > kLargestBlock)
        return QmStreamFailure(reader, kSource, __LINE__);
      if (count == 0) return 1;
      for (int32_t i = 0; i < count; ++i) {
        char byte = 0;
        if (!reader.ReadCharacter(&byte)) return QmStreamFailure(reader, kSource, __LINE__);
        // Grown as bytes arrive, so a large count with little data behind it ends at a failed read
        // and not in one big allocation.
        state.m_aBytes.push_back(static_cast<uint8_t>(byte));
      }
      if (callbacks->serialize(state, true) != 0) return QmStreamFailure(reader, kSource, __LINE__);
    } else {
      uint32_t identifier = 0;
      if (!reader.ReadUnsignedInteger(&identifier)) return QmStreamFailure(reader, kSource, __LINE__);
      // The identifier itself serves as the block, so the serialise callback is not called for it.
      state.m_uiCurrent = identifier;
    }
    int32_t index = 0;
    if (!reader.ReadInteger(&index)) return QmStreamFailure(reader, kSource, __LINE__);
    // Keyed by the index found in the stream, not by a count kept here; an index that appears
    // twice refers to the later block from then on.
    m_oRead[index] = state.m_uiCurrent;
    if (atFirst) {
      first = state.m_uiCurrent;
      if (newlyRead != nullptr) *newlyRead = true;
    }
    atFirst = false;
    previous = state.m_uiCurrent;
    if (!reader.ReadBoolean(&more)) return QmStreamFailure(reader, kSource, __LINE__);
  }
  return 1;
}

uint32_t QmFeatureTypeDataContext::WriteNamedValues(QmSerialization& writer, const QmFeatureTypeCallbacks* callbacks,
                                                    uint64_t first, void* featureUserData) {
  if (callbacks == nullptr || callbacks->namedValues == nullptr) return 1;
  QmFeatureTypeDataState state;
  state.m_pFeatureUserData = featureUserData;
  state.m_pStreamUserData = m_pStreamUserData;
  state.m_uiCurrent = first;
  QmFeatureNamedValues values;
  if (callbacks->namedValues(state, values, false) != 0) return 1;
  writer.WriteUnsignedInteger(static_cast<uint32_t>(values.size()));
  for (const auto& [value, name] : values) {
    writer.WriteInteger(value);
    writer.WriteQmString(name);
  }
  return 1;
}

int QmFeatureTypeDataContext::ReadNamedValues(QmDeserialization& reader, const QmFeatureTypeCallbacks* callbacks,
                                              uint64_t first, void* featureUserData) {
  if (callbacks == nullptr || callbacks->namedValues == nullptr) return 1;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  QmFeatureNamedValues values;
  // One pair at a time: a count beyond the stream ends with the stream.
  for (uint32_t i = 0; i < count; ++i) {
    int32_t value = 0;
    QmString name;
    if (!reader.ReadInteger(&value) || !reader.ReadWideString(name)) return QmStreamFailure(reader, kSource, __LINE__);
    values.emplace_back(value, name);
  }
  // The callback sees the values only after the whole list was read; a stream that breaks off
  // halfway leaves the host untouched.
  QmFeatureTypeDataState state;
  state.m_pFeatureUserData = featureUserData;
  state.m_pStreamUserData = m_pStreamUserData;
  state.m_uiCurrent = first;
  if (callbacks->namedValues(state, values, true) != 0) return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}
