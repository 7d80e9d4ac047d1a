/*
 * Serializes one body of the holder into a byte block, preferring the compressed form. The
 * compressed bytes are decoded again at once, and only if that succeeds are they appended and the
 * decoded body put in place of the original in both the holder and its model. Otherwise the plain
 * form is appended and the body is left alone. Bytes are gathered in a temporary vector, so the
 * block is not touched before a form has succeeded.
 */
#include "serialization/compressedbrep/QmVJModelFileEntry.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "representation/QmBrepModel.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/topology/QmTopoContextSerialData.h"
#include "serialization/compressedbrep/QmVJCompressedBrep.h"
#include "topology/QmBrepData.h"
#include "topology/QmTopoContext.h"

namespace {

// Returns 0 whatever the code, so a caller can report an error and return its "nothing appended"
// result in one statement.
uint32_t Traced(uint32_t code, int line) {
  QmKGeomTraceError(code, u"serialization/compressedbrep/vjmodelfile", line, 0);
  return 0;
}

// The writer of an entry's stream at the library's current version.
struct EntryWriter {
  // Clearing the vector lets the plain attempt reuse the one a failed compressed attempt has
  // filled. The writer keeps pointers to data and out, which are declared before it and therefore
  // outlive it.
  explicit EntryWriter(std::vector<uint8_t>* bytes) : data(QmKGeomGetCurrentPRCVersion()), out(*bytes) {
    bytes->clear();
    writer.SetStream(&out);
    writer.SetFileWriteData(&data);
  }
  ~EntryWriter() { writer.SetStream(nullptr); }
  QmSerializationHelper data;
  QmgMemoryOutputStream out;
  QmSerialization writer;
};

// Index, value and the body compressed (type 156, base content,
// compressed content). false when the body cannot be compressed.
bool WriteCompressedEntry(uint32_t index, double value, QmBrepData& body, std::vector<uint8_t>* bytes) {
  bool written = false;
  {
    // The inner scope ends the writer and its stream before the vector is examined.
    EntryWriter entry(bytes);
    entry.writer.WriteInteger(static_cast<int32_t>(index));
    entry.writer.WriteDouble(value);
    written = WriteCompressedBrepData(entry.writer, body) == 1 && !entry.writer.IsCancelledOrFailed();
    entry.writer.Flush();
  }
  return written && !bytes->empty();
}

// Index and the body's unit record in its plain form.
bool WritePlainEntry(uint32_t index, QmBrepData& body, std::vector<uint8_t>* bytes) {
  bool written = false;
  {
    EntryWriter entry(bytes);
    // No value is written in this form; the unit record follows the index directly.
    entry.writer.WriteInteger(static_cast<int32_t>(index));
    QmTopoContextSerialData unit(1, body.GetTopoContext());
    unit.AddBody(&body);
    written = unit.Serialize(entry.writer) == 1 && !entry.writer.IsCancelledOrFailed();
    entry.writer.Flush();
  }
  return written && !bytes->empty();
}

// The body a compressed entry holds, null when it does not read back.
QmCstPtr<QmBrepData> DecodeEntry(const std::vector<uint8_t>& bytes, uint32_t index, double value,
                                 const QmBrepData& written) {
  // Has to be the version EntryWriter used, or the bytes would be read under different rules.
  const uint32_t version = QmKGeomGetCurrentPRCVersion();
  QmDeserializationHelper data(version);
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization reader(&in, 0, false);
  reader.SetFileReadData(&data);
  int32_t readIndex = -1;
  double readValue = 0.0;
  uint32_t type = 0;
  // The header must repeat what was written. The second comparison accepts NaN for NaN, which ==
  // alone would reject.
  if (!reader.ReadInteger(&readIndex) || readIndex != static_cast<int32_t>(index) || !reader.ReadDouble(&readValue) ||
      !(readValue == value || (readValue != readValue && value != value)) || !reader.ReadUnsignedInteger(&type) ||
      type != 156)
    return {};
  const QmTopoContext* context = written.GetTopoContext();
  QmBrepData* raw = nullptr;
  // The new body takes over the behaviour of the written body's context, or 0 when it has none.
  if (QmBrepData::Create(nullptr, context != nullptr ? context->GetBehaviour() : 0, raw) != 0 || raw == nullptr)
    return {};
  QmCstPtr<QmBrepData> decoded(raw);
  decoded->SetTolerance(written.GetTolerance());
  if (ReadCompressedBrepData(reader, *decoded) != 1) return {};
  return decoded;
}

void AppendBytes(const std::vector<uint8_t>& bytes, QmTArray<uint8_t>& block) {
  block.SetCapacity(block.GetCount() + static_cast<uint32_t>(bytes.size()));
  for (const uint8_t byte : bytes) block.Append(byte);
}

}  // namespace

uint32_t SerializeVJModelFileEntry(QmVJModelFileEntries& holder, uint32_t index, double value,
                                   QmTArray<uint8_t>& block) {
  // An index out of range is traced. An empty slot, or a body that is not its model's current one,
  // returns 0 silently.
  if (index >= holder.m_aBodies.size()) return Traced(200, __LINE__);
  const QmCstPtr<QmBrepData> body = holder.m_aBodies[index];
  if (!body) return 0;
  auto* model = dynamic_cast<QmBrepModel*>(body->GetOwner());
  if (model == nullptr || model->GetBrepData() != body.Get()) return 0;
  std::vector<uint8_t> bytes;
  if (WriteCompressedEntry(index, value, *body, &bytes)) {
    if (QmCstPtr<QmBrepData> decoded = DecodeEntry(bytes, index, value, *body); decoded) {
      // The old body is detached before the model receives the new one, and the new body gets its
      // owner before faces are rebuilt. Holder slot and model must change together, because a
      // later call for this index requires the model's data to be the body in the slot.
      body->SetOwner(nullptr);
      holder.m_aBodies[index] = decoded;
      model->SetBrepData(decoded.Get());
      decoded->SetOwner(model);
      model->RebuildPureFaces(0xFFFFFFFFu);
      AppendBytes(bytes, block);
      return static_cast<uint32_t>(bytes.size());
    }
  }
  // The body stays as it is; the block holds its plain form.
  if (!WritePlainEntry(index, *body, &bytes) || bytes.size() > 0xFFFFFFFFu)
    return Traced(0xFFFFFFFFu, __LINE__);
  // The vector holds the plain form alone, and the size check above keeps the returned count from
  // being truncated to 32 bits.
  AppendBytes(bytes, block);
  return static_cast<uint32_t>(bytes.size());
}
