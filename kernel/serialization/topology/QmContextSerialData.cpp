/*
 * Writes and reads the topology context of a PRC file structure with its bodies, and keeps what
 * the two sections of the file must agree on. SerializeContext writes the context and bodies and
 * records a serial type and tolerance for each; SerializeGeometrySummary then writes those values,
 * so it must run afterwards. When reading, the summary and face graphics may come before the
 * context: the summary then makes empty bodies under the same indexes, and the graphics wait until
 * DeserializeContext has read the faces. If the context came first, the summary is checked against
 * it instead. The reference tables last for one pass over a context and are emptied at its end.
 */
#include "serialization/topology/QmContextSerialData.h"

#include <new>
#include <string_view>

#include "core/QmCountedPtrLists.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmTopoContextMemoryGuard.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSchema.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/topology/QmTopologyPRC.h"
#include "topology/QmBody.h"
#include "topology/QmBrepData.h"
#include "topology/QmCompressedBrepServices.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"
#include "topology/QmWireBody.h"

namespace {

constexpr const char16_t* kSource = u"serialization/qmcontextserialdata";
constexpr uint32_t kCodeContext = 141;
constexpr uint32_t kCodeFace = 149;

// Traces the failing place, sets error 1 on the reader and returns 0, so that a read method can
// leave with one return statement. The macro below passes its own line, which makes the trace name
// the check that failed and not this helper.
int Fail(QmgDeserialization& reader, int line) {
  QmKGeomTraceError(0xFFFFFFFFu, kSource, line, 0);
  reader.SetErrorOnce(1);
  return 0;
}
#define QM_FAIL(reader) Fail(reader, __LINE__)

// A code that no class here reads, passed over through the file's schema;
// true only when the schema describes it.
bool SkipDescribed(QmDeserialization& reader, uint32_t code) {
  // The schema is asked before anything is consumed. Without a description the extent of the
  // content is unknown and the stream cannot be moved past it, so callers treat false as a failed
  // read.
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr || !QmgSchema::HasTypeDescription(&data->GetSchema(), code)) return false;
  return reader.SkipSchemaContent(code) != 0;
}

// The reserved attribute of a body whose compressed write failed while its
// context was compressed: one integer value 1.
QmModellerAttribute CompressionErrorAttribute() {
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(kQmCompressionErrorAttributeTitle));
  // TakeCompressionErrorAttributes recognises the attribute by its title alone; the value is not
  // looked at when reading.
  attribute.AddInteger(1);
  return attribute;
}

// Removes the reserved attributes from the body; true when there was one.
bool TakeCompressionErrorAttributes(QmBody& body) {
  QmArrayOfModellerAttributes* attributes = body.GetAttributes();
  if (attributes == nullptr) return false;
  bool found = false;
  const QmString title(kQmCompressionErrorAttributeTitle);
  // Runs from the last attribute to the first, because a removal shifts the ones behind it. With
  // three attributes i takes the values 2, 1, 0, and the test before the decrement ends the loop
  // without wrapping the unsigned index.
  for (uint32_t i = attributes->GetCount(); i-- > 0;) {
    QmString text;
    attributes->GetAt(i).GetTitle(text);
    // The null test must come first, since a string view cannot be built from a null pointer. The
    // views compare the characters, not the addresses.
    if (text.IsNull() || std::u16string_view(text.GetText()) != std::u16string_view(title.GetText())) continue;
    RemoveModellerAttributeAt(*attributes, i);
    found = true;
  }
  // The attribute list goes too when the reserved attribute was its only content. A list that was
  // empty from the start is left alone, because nothing was found in it.
  if (found && attributes->GetCount() == 0) body.RemoveAdditionalData(kQmKindModellerAttributes);
  return found;
}

// True when a face of the body carries a surface other than a B-spline
// surface or a plane, or a co-edge parameter curve other than a B-spline:
// the body's context then keeps its face-check flag.
bool NeedsFaceCheckFlag(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  for (uint32_t f = 0; f < faces.m_uiCount; ++f) {
    const QmFace* face = faces[f];
    if (face == nullptr) continue;
    if (const QmgSurface* surface = face->GetSurface(); surface != nullptr) {
      const uint32_t kind = surface->GetType();
      if (kind != kQmgTypeBSplineSurface && kind != kQmgTypePlane) return true;
    }
    // An accepted surface is not enough: the parameter curves of all its loops are looked at too.
    // A plane bounded by a co-edge whose parameter curve is a line still gives true, while a
    // co-edge without a parameter curve does not count.
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = face->GetLoop(l);
      if (loop == nullptr) continue;
      for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
        const QmCoEdge* coEdge = loop->GetCoEdge(c);
        const QmgCurve* uv = coEdge != nullptr ? coEdge->GetUVCurve() : nullptr;
        if (uv != nullptr && uv->GetType() != kQmgTypeBSplineCurve) return true;
      }
    }
  }
  return false;
}

// Only the low 14 bits of the behaviour are compared, so a value that differs from the default
// just in 0x4000 or 0x8000 still counts as default. SerializeContextGraphics uses this to decide
// whether the face graphics are worth writing.
bool IsSameAsDefault(const QmGraphics& graphics) {
  const QmPRCGraphicsRecord def;
  return graphics.m_usLayer == def.m_usLayer && graphics.m_usStyle == def.m_usStyle &&
         (graphics.m_usBehaviour & 0x3FFF) == (def.m_usBehaviour & 0x3FFF);
}

}  // namespace

// Decides whether a tolerance follows the type in the geometry summary, so writer and reader must
// both use this test. 173 counts as compressed although CreateBodyByPRCCode makes no body for it:
// the summary reader still takes its tolerance from the stream.
bool IsCompressedSerialType(uint32_t serialType) {
  return serialType == kQmSerialTypeCompressedSingleWireBody || serialType == kQmSerialTypeCompressedBrepData ||
         serialType == 173;
}

// Plain and compressed codes share a class; only the way the content is read differs, and
// DeserializeBody chooses that by the code. The caller must take hold of the new body.
QmBody* CreateBodyByPRCCode(uint32_t serialType) {
  switch (serialType) {
    case kQmSerialTypeSingleWireBody:
    case kQmSerialTypeCompressedSingleWireBody:
      return new QmSingleWireBody();
    case kQmSerialTypeBrepData:
    case kQmSerialTypeCompressedBrepData:
      return new QmBrepData();
    case kQmSerialTypeWireBody:
      return new QmWireBody();
    default:
      return nullptr;
  }
}

// The mode is only stored; no method here branches on it. The caller has to keep to the writing or
// the reading calls, because the reading ones do not feed the entity map or the counters that the
// writing ones rely on.
QmContextSerialData::QmContextSerialData(uint8_t mode, QmTopoContext* context) : m_ucMode(mode), m_pContext(context) {}

QmContextSerialData::~QmContextSerialData() = default;

bool QmContextSerialData::IsContextInMemory() const { return m_pContext && m_pContext->IsInMemory(); }

// ---- bodies -------------------------------------------------------------------------------

uint32_t QmContextSerialData::AddBody(QmBody* body, double sharedScale, double bodyScale) {
  if (body == nullptr) return 0;
  // A body registered before keeps its index and its first scales; the scales passed this time are
  // ignored.
  if (auto found = m_oBodyMap.find(body); found != m_oBodyMap.end()) return found->second;
  m_aBodies.emplace_back(body);
  const uint32_t index = static_cast<uint32_t>(m_aBodies.size());
  m_oBodyMap[body] = index;
  // There is one shared scale for the whole record, so the last newly added body decides it.
  m_dSharedScale = sharedScale;
  // Slots of bodies that entered through SetBodyAt have no scale of their own and are filled with
  // 1.0, which keeps the scales in step with the bodies.
  m_aBodyScales.resize(index, 1.0);
  m_aBodyScales[index - 1] = bodyScale;
  return index;
}

void QmContextSerialData::SetBodyAt(uint32_t index, QmBody* body) {
  if (index == 0) return;
  // Slots skipped over stay null: index 3 on an empty table leaves bodies 1 and 2 absent. A null
  // body also keeps its slot, so an empty record in the stream does not shift the numbers of the
  // bodies after it.
  if (m_aBodies.size() < index) m_aBodies.resize(index);
  // The map is keyed by address and holds nothing itself. The entry must go with the body it
  // names, or a later body at the same address would be found under the wrong index.
  if (QmBody* old = m_aBodies[index - 1].Get(); old != nullptr) m_oBodyMap.erase(old);
  m_aBodies[index - 1] = body;
  if (body != nullptr) m_oBodyMap[body] = index;
}

// Bodies and map are emptied together, since the map's addresses mean nothing once the bodies are
// no longer held. Scales and tolerances stay, as the serial types do.
void QmContextSerialData::ReleaseBodies() {
  m_aBodies.clear();
  m_oBodyMap.clear();
}

uint32_t QmContextSerialData::GetBodyIndex(const QmBody* body) const {
  auto found = m_oBodyMap.find(body);
  return found != m_oBodyMap.end() ? found->second : 0;
}

QmBody* QmContextSerialData::GetBody(uint32_t index) const {
  if (index == 0 || index > m_aBodies.size()) return nullptr;
  return m_aBodies[index - 1].Get();
}

double QmContextSerialData::GetBodyScale(uint32_t index) const {
  if (index == 0 || index > m_aBodyScales.size()) return 1.0;
  return m_aBodyScales[index - 1];
}

QmBody* QmContextSerialData::CreateBodyForItem(const QmPRCAllBase* item) {
  if (item == nullptr) return nullptr;
  switch (item->GetType()) {
    case 1000026:
    case 1000028:
    case 1000031:
    case 1000055:
    case 1000057:
    case 1000058:
    case 1000065:
    case 1000077:
    case 1000105:
    case 1000200:
      return new QmBrepData();
    case 1000052:
      return new QmSingleWireBody();
    default:
      return nullptr;
  }
}

// An existing body is returned whatever the item's type is; the item matters only when a body has
// to be made. The returned pointer stays valid because the table holds the body once SetBodyAt has
// entered it.
QmBody* QmContextSerialData::GetOrCreateBody(uint32_t index, const QmPRCAllBase* item) {
  if (QmBody* body = GetBody(index); body != nullptr) return body;
  if (index == 0) return nullptr;
  QmCstPtr<QmBody> made(CreateBodyForItem(item));
  if (!made) return nullptr;
  if (!m_pContext) m_pContext = new QmTopoContext(0);
  made->SetTopoContext(m_pContext);
  SetBodyAt(index, made.Get());
  return made.Get();
}

int QmContextSerialData::GetBodySerialInfo(uint32_t index, uint32_t& serialType, double& tolerance) const {
  serialType = 0;
  tolerance = -1.0;
  if (m_aSerialTypes.empty()) return 1;
  if (index == 0 || index > m_aSerialTypes.size()) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 0;
  }
  serialType = m_aSerialTypes[index - 1];
  // The tolerances can be shorter than the types: DeserializeContext fills only the types, and the
  // tolerances arrive with the summary. Until then a compressed body reports -1.
  if (IsCompressedSerialType(serialType) && index <= m_aTolerances.size()) tolerance = m_aTolerances[index - 1];
  return 1;
}

// ---- reference tables ------------------------------------------------------------------------

uint32_t QmContextSerialData::GetOrAdd(int table, QmgObjectWithAdditionalData* entity, bool& isNew) {
  isNew = true;
  if (entity == nullptr) return 0;
  // The map serves all three tables, so an entity that entered one table and is asked for through
  // another gets the index from the first and is not added again.
  if (auto found = m_oReferenceMap.find(entity); found != m_oReferenceMap.end()) {
    isNew = false;
    return found->second;
  }
  // The counter is raised before use and the entity is appended right after, so index n always
  // stands at position n - 1: the first entity gets 1 and GetReading(1) finds it at position 0.
  // The table also holds the entity, which keeps its address from being reused while the map
  // refers to it.
  const uint32_t index = ++m_auiCounters[table];
  m_oReferenceMap[entity] = index;
  m_aReferences[table].emplace_back(entity);
  return index;
}

uint32_t QmContextSerialData::GetOrAddReferenceIndexA(QmgObjectWithAdditionalData* e, bool& isNew) { return GetOrAdd(0, e, isNew); }
uint32_t QmContextSerialData::GetOrAddReferenceIndexB(QmgObjectWithAdditionalData* e, bool& isNew) { return GetOrAdd(1, e, isNew); }
uint32_t QmContextSerialData::GetOrAddReferenceIndexC(QmgObjectWithAdditionalData* e, bool& isNew) { return GetOrAdd(2, e, isNew); }

uint32_t QmContextSerialData::FindReferenceIndex(const QmgObjectWithAdditionalData* entity) const {
  if (entity == nullptr) return 0;
  auto found = m_oReferenceMap.find(entity);
  return found != m_oReferenceMap.end() ? found->second : 0;
}

uint32_t QmContextSerialData::AddReading(int table, QmgObjectWithAdditionalData* entity, uint32_t index) {
  std::vector<QmCstPtr<QmgObjectWithAdditionalData>>& entries = m_aReferences[table];
  if (index == 0) {
    entries.emplace_back(entity);
    return static_cast<uint32_t>(entries.size() - 1);
  }
  if (index < entries.size()) {
    entries[index] = entity;
    return index;
  }
  return 0;
}

QmgObjectWithAdditionalData* QmContextSerialData::GetReading(int table, uint32_t index) const {
  const std::vector<QmCstPtr<QmgObjectWithAdditionalData>>& entries = m_aReferences[table];
  if (index == 0 || index > entries.size()) return nullptr;
  return entries[index - 1].Get();
}

uint32_t QmContextSerialData::AddReferenceA(QmgObjectWithAdditionalData* e, uint32_t index) { return AddReading(0, e, index); }
uint32_t QmContextSerialData::AddReferenceB(QmgObjectWithAdditionalData* e, uint32_t index) { return AddReading(1, e, index); }
uint32_t QmContextSerialData::AddReferenceC(QmgObjectWithAdditionalData* e, uint32_t index) { return AddReading(2, e, index); }
QmgObjectWithAdditionalData* QmContextSerialData::GetReferenceA(uint32_t index) const { return GetReading(0, index); }
QmgObjectWithAdditionalData* QmContextSerialData::GetReferenceB(uint32_t index) const { return GetReading(1, index); }
QmgObjectWithAdditionalData* QmContextSerialData::GetReferenceC(uint32_t index) const { return GetReading(2, index); }

// Tables, counters and map must be reset together. A counter left at 5 over an empty table would
// give the next entity index 6 at position 0, and a map entry left behind would refer to an entity
// that was not written in this pass.
void QmContextSerialData::ClearReferences() {
  for (int t = 0; t < 3; ++t) {
    m_aReferences[t].clear();
    m_auiCounters[t] = 0;
  }
  m_oReferenceMap.clear();
}

// ---- geometry section ------------------------------------------------------------------------

uint32_t QmContextSerialData::SerializeContext(QmSerialization& writer) {
  QmTopoContext* context = m_pContext.Get();
  if (context == nullptr) {
    writer.WriteUnsignedInteger(0, "PRC_TYPE_ROOT");
    writer.WriteUnsignedInteger(0);
    return 1;
  }
  const QmTopoContextMemoryGuard guard(context);
  context->LoadFromDisk();
  // The indexes written into the stream have to start at 1 for this context, so nothing from an
  // earlier pass may remain.
  ClearReferences();
  QmTopologyPRC::Write(*context, writer);
  const uint32_t count = static_cast<uint32_t>(m_aBodies.size());
  writer.WriteUnsignedInteger(count);
  // SerializeBody fills these slots by reference. Bodies not reached after a cancel or failure
  // keep type 0 and tolerance 0.0.
  m_aSerialTypes.assign(count, 0);
  m_aTolerances.assign(count, 0.0);
  // Each body is written with the scale factors it was registered with;
  // the writer's own factors come back afterwards.
  const double bodyFactor = writer.GetBodyScaleFactor(), sharedFactor = writer.GetSharedScaleFactor();
  for (uint32_t i = 0; i < count; ++i) {
    if (writer.IsCancelledOrFailed()) break;
    writer.SetBodyScaleFactors(GetBodyScale(i + 1), m_dSharedScale);
    SerializeBody(writer, m_aBodies[i].Get(), m_aSerialTypes[i], m_aTolerances[i]);
  }
  writer.SetBodyScaleFactors(bodyFactor, sharedFactor);
  ClearReferences();
  return 1;
}

uint32_t QmContextSerialData::SerializeBody(QmSerialization& writer, QmBody* body, uint32_t& serialType,
                                            double& tolerance) {
  if (body == nullptr) {
    writer.WriteUnsignedInteger(0, "PRC_TYPE_ROOT");
    return 1;
  }
  const bool removed = writer.IsBrepRemoved();
  // Compression is used when the writer asks for it or when the body is already in compressed
  // state; that state is asked only of a body that has a context.
  const bool compress = writer.IsBrepCompressed() || (body->GetTopoContext() != nullptr && body->IsCompressed());
  // An empty or removed body still gets a record, but its serial type is reported as 0.
  // DeserializeGeometrySummary does not compare a 0 with the type read from the geometry section,
  // so the two sections may differ there.
  const bool empty = removed || body->IsBodyEmpty();
  if (compress && !removed) {
    if (body->SerializeCompressed(writer) == 1) {
      tolerance = writer.GetBrepCompressionTolerance();
      serialType = empty ? 0 : body->GetCompressedPRCType();
      return 1;
    }
    // The plain record keeps the context's compressed state for a reader.
    if (body->GetTopoContext() != nullptr && body->IsCompressed())
      AddModellerAttribute(body, CompressionErrorAttribute());
  }
  QmTopologyPRC::Write(*body, writer);
  serialType = empty ? 0 : body->GetPRCType();
  return 1;
}

int QmContextSerialData::DeserializeContext(QmDeserialization& reader) {
  // From here on the summary checks bodies instead of making them, and ApplyFaceGraphics, called
  // at the end of this method, does its work only with this flag set.
  m_bContextRead = true;
  uint32_t code = 0;
  if (!reader.ReadUnsignedInteger(&code)) return QM_FAIL(reader);
  if (code != kCodeContext) {
    if (SkipDescribed(reader, code)) return 1;
    return QM_FAIL(reader);
  }
  QmTopoContext* context = new QmTopoContext(0);
  if (context == nullptr) {
    reader.SetErrorOnce(2);
    return 0;
  }
  m_pContext = context;
  if (!QmTopologyPRC::Read(*context, reader)) return 0;
  // The face-check flag stays set while the bodies are read, and only
  // when one of them has faces that call for it.
  context->SetNonNurbs(true);
  bool faceCheck = false;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
  m_aSerialTypes.clear();
  // Bodies are appended as they are read: a count that the stream cannot
  // hold ends with the stream, never with a huge allocation.
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmBody> body;
    uint32_t serialType = 0;
    if (!DeserializeBody(reader, body, serialType)) return 0;
    m_aSerialTypes.push_back(serialType);
    // Replaces an empty body that the summary or GetOrCreateBody may have entered under this index
    // earlier.
    SetBodyAt(i + 1, body.Get());
    if (reader.IsCancelled()) return QM_FAIL(reader);
    if (!faceCheck && body && body->IsKindOf(1000012)) faceCheck = NeedsFaceCheckFlag(static_cast<QmBrepData&>(*body));
  }
  if (!faceCheck) context->SetNonNurbs(false);
  // Graphics read before the context have been waiting for its faces, so they can be applied only
  // now that all bodies are in place.
  if (!ApplyFaceGraphics()) return QM_FAIL(reader);
  ClearReferences();
  return 1;
}

int QmContextSerialData::DeserializeBody(QmDeserialization& reader, QmCstPtr<QmBody>& out, uint32_t& serialType) {
  out = nullptr;
  serialType = 0;
  uint32_t code = 0;
  if (!reader.ReadUnsignedInteger(&code)) return QM_FAIL(reader);
  if (code == 0) return 1;
  QmBody* made = nullptr;
  try {
    made = CreateBodyByPRCCode(code);
  } catch (const std::bad_alloc&) {
    reader.SetErrorOnce(2);
    return 0;
  }
  if (made == nullptr) {
    if (SkipDescribed(reader, code)) return 1;
    return QM_FAIL(reader);
  }
  QmCstPtr<QmBody> body(made);
  // The body joins the record's context before its content is read.
  if (m_pContext) body->SetTopoContext(m_pContext);
  // The compressed readers come from a table of services and may be absent. Without the reader, or
  // without a context to mark as compressed, the read fails.
  if (code == kQmSerialTypeCompressedBrepData) {
    auto read = CompressedBrepServices().readCompressedBrepData;
    if (read == nullptr || !m_pContext) return QM_FAIL(reader);
    if (read(reader, static_cast<QmBrepData&>(*body)) != 1) {
      reader.SetErrorOnce(1);
      return 0;
    }
    m_pContext->SetCompressed(1);
  } else if (code == kQmSerialTypeCompressedSingleWireBody) {
    auto read = CompressedBrepServices().readCompressedWireBody;
    if (read == nullptr || !m_pContext) return QM_FAIL(reader);
    if (read(reader, static_cast<QmSingleWireBody&>(*body)) != 1) {
      reader.SetErrorOnce(1);
      return 0;
    }
    m_pContext->SetCompressed(1);
  } else if (!QmTopologyPRC::Read(*body, reader)) {
    return 0;
  }
  // A marked body came as a plain record, yet its context gets the same compressed state as after
  // code 155 or 156. The marker is taken off here and so does not stay among the body's
  // attributes.
  if (TakeCompressionErrorAttributes(*body) && m_pContext) m_pContext->SetCompressed(1);
  serialType = code;
  out = body;
  return 1;
}

// ---- extra-geometry section ----------------------------------------------------------------

uint32_t QmContextSerialData::SerializeGeometrySummary(QmSerialization& writer) {
  const uint32_t count = static_cast<uint32_t>(m_aSerialTypes.size());
  writer.WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < count; ++i) {
    writer.WriteUnsignedInteger(m_aSerialTypes[i]);
    // For the types 154 and 156 the stream holds 2, 154, 156 and then one tolerance. The reader
    // must make the same choice for each type, or it would take a tolerance for the next type.
    if (IsCompressedSerialType(m_aSerialTypes[i])) writer.WriteDouble(i < m_aTolerances.size() ? m_aTolerances[i] : 0.0);
  }
  return 1;
}

uint32_t QmContextSerialData::SerializeContextGraphics(QmSerialization& writer) {
  // Each context's face graphics start from the default record: the first
  // face of a context is never coded as a repeat of another context's.
  writer.GetCurrentGraphicsRecord() = QmPRCGraphicsRecord();
  QmTopoContext* context = m_pContext.Get();
  const QmSerializationHelper* data = writer.GetFileWriteData();
  if (context == nullptr || writer.IsBrepRemoved() ||
      (data != nullptr && data->GetNestedWriteData() != nullptr && !QmTopologyPRC::HasOnlyStandardGeometry(*context))) {
    writer.WriteUnsignedInteger(0);
    return 1;
  }
  const QmTopoContextMemoryGuard guard(context);
  context->LoadFromDisk();
  QmTArray<QmBrepData*> bodies;
  for (const QmCstPtr<QmBody>& body : m_aBodies)
    if (body && body->IsKindOf(1000012)) bodies.Append(static_cast<QmBrepData*>(body.Get()));
  QmArrayBase<QmCstPtr<QmFace>> faces;
  // The face order of this map is the order of the records in the stream. ApplyFaceGraphics builds
  // the map with the same arguments and matches by position, so the two calls must change
  // together.
  if (bodies.GetCount() == 0 || context->BuildFaceIndexMap(faces, false, &bodies) != 0) {
    ClearCountedPtrArray(faces);
    writer.WriteUnsignedInteger(0);
    return 1;
  }
  bool any = false;
  for (uint32_t i = 0; i < faces.m_uiCount && !any; ++i) {
    const QmFace* face = faces.m_pData[i].Get();
    any = face != nullptr && face->GetGraphics() != nullptr && !IsSameAsDefault(*face->GetGraphics());
  }
  // When all faces are default, a single 0 replaces the whole table, and the reader then creates
  // no graphics for them.
  if (!any) {
    ClearCountedPtrArray(faces);
    writer.WriteUnsignedInteger(0);
    return 1;
  }
  writer.WriteUnsignedInteger(1);
  writer.WriteUnsignedInteger(kCodeFace);
  writer.WriteUnsignedInteger(faces.m_uiCount);
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    const QmFace* face = faces.m_pData[i].Get();
    const QmGraphics* graphics = face != nullptr ? face->GetGraphics() : nullptr;
    // A face without graphics takes only this bit, which keeps the following faces at their
    // positions.
    writer.WriteBit(graphics != nullptr);
    if (graphics == nullptr) continue;
    QmPRCGraphicsRecord record;
    record.m_usLayer = graphics->m_usLayer;
    record.m_usStyle = graphics->m_usStyle;
    record.m_usBehaviour = graphics->m_usBehaviour;
    writer.SerializeGraphics(record);
  }
  ClearCountedPtrArray(faces);
  return 1;
}

int QmContextSerialData::DeserializeGeometrySummary(QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
  if (count == 0) return 1;
  // With the context already read, both sections must describe the same number of bodies. A count
  // of 0 was accepted above in either case.
  if (m_bContextRead && count != m_aSerialTypes.size()) return QM_FAIL(reader);
  if (!m_bContextRead && !m_pContext) m_pContext = new QmTopoContext(0);
  // The values are collected aside and moved in at the end. A failed read leaves the record's own
  // lists as they were, and the comparison below still sees the types from the geometry section.
  std::vector<uint32_t> types;
  std::vector<double> tolerances;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t serialType = 0;
    if (!reader.ReadUnsignedInteger(&serialType)) return QM_FAIL(reader);
    if (serialType != 0) {
      if (m_bContextRead) {
        if (serialType != m_aSerialTypes[i]) return QM_FAIL(reader);
      } else if (GetBody(i + 1) == nullptr) {
        QmCstPtr<QmBody> made(CreateBodyByPRCCode(serialType));
        if (made) {
          made->SetTopoContext(m_pContext);
          SetBodyAt(i + 1, made.Get());
        }
      }
    }
    types.push_back(serialType);
    double tolerance = 0.0;
    if (IsCompressedSerialType(serialType) && !reader.ReadDouble(&tolerance)) return QM_FAIL(reader);
    // Uncompressed bodies get 0.0, so that tolerances and types share the same index.
    tolerances.push_back(tolerance);
  }
  m_aSerialTypes = std::move(types);
  m_aTolerances = std::move(tolerances);
  return 1;
}

int QmContextSerialData::DeserializeContextGraphics(QmDeserialization& reader) {
  reader.GetCurrentGraphicsRecord() = QmPRCGraphicsRecord();
  uint32_t treatTypes = 0;
  if (!reader.ReadUnsignedInteger(&treatTypes)) return QM_FAIL(reader);
  for (uint32_t t = 0; t < treatTypes; ++t) {
    uint32_t code = 0, elements = 0;
    if (!reader.ReadUnsignedInteger(&code) || !reader.ReadUnsignedInteger(&elements)) return QM_FAIL(reader);
    const bool faces = code == kCodeFace;
    if (faces) {
      m_aFaceFlags.clear();
      m_aFaceRecords.clear();
    }
    for (uint32_t e = 0; e < elements; ++e) {
      bool has = false;
      if (!reader.ReadBit(&has)) return QM_FAIL(reader);
      // Elements of other codes are decoded as well, because the stream has to move past them;
      // only those of the face code are kept. A face without graphics stores a default record with
      // flag 0, so both lists keep one entry per face.
      QmPRCGraphicsRecord record;
      if (has && !reader.DeserializeGraphics(record)) return QM_FAIL(reader);
      if (faces) {
        m_aFaceFlags.push_back(has ? 1 : 0);
        m_aFaceRecords.push_back(record);
      }
    }
  }
  return 1;
}

int QmContextSerialData::ApplyFaceGraphics() {
  // Without a read context this is no error: the records stay and DeserializeContext calls again
  // after the bodies.
  if (m_aFaceRecords.empty() || !m_bContextRead || !m_pContext) return 1;
  QmTArray<QmBrepData*> bodies;
  for (const QmCstPtr<QmBody>& body : m_aBodies)
    if (body && body->IsKindOf(1000012)) bodies.Append(static_cast<QmBrepData*>(body.Get()));
  QmArrayBase<QmCstPtr<QmFace>> faces;
  if (bodies.GetCount() != 0 && m_pContext->BuildFaceIndexMap(faces, false, &bodies) != 0) {
    ClearCountedPtrArray(faces);
    return 0;
  }
  int result = 1;
  // Position is the only link between records and faces, so with 12 records and 11 faces none is
  // applied. The records are dropped below in this case too.
  if (faces.m_uiCount != m_aFaceRecords.size()) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    result = 0;
  } else {
    for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
      QmFace* face = faces.m_pData[i].Get();
      if (face == nullptr || m_aFaceFlags[i] == 0) continue;
      QmGraphics* graphics = face->GetOrCreateGraphics();
      graphics->m_usLayer = m_aFaceRecords[i].m_usLayer;
      graphics->m_usStyle = m_aFaceRecords[i].m_usStyle;
      graphics->m_usBehaviour = m_aFaceRecords[i].m_usBehaviour;
    }
  }
  ClearCountedPtrArray(faces);
  m_aFaceFlags.clear();
  m_aFaceRecords.clear();
  return result;
}
