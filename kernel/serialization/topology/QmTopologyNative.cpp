/*
 * Writes and reads the native records of topology, from vertices up to bodies and contexts. Write
 * and ReadNativeTopologyEntity dispatch on the type id, and container records call back into them
 * for their children. References go through the current unit, which numbers entities by kind as
 * they pass. Those numbers are not stored with the entities, so writer and reader must number the
 * same entities in the same order. For that reason a body sends its vertices, curves, surfaces,
 * edges and co-edges before the connexes that refer to them. Stream version and geometry-only mode
 * decide which fields exist.
 */
#include "serialization/topology/QmTopologyNative.h"

#include <memory>
#include <new>

#include "base/MessageCatalogue.h"
#include "base/TPrintFunctions.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmEntityRootServices.h"
#include "core/QmFatherList.h"
#include "core/QmSourceForQmg.h"
#include "core/QmTopoContextMemoryGuard.h"
#include "model/QmModelFileServer.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgOlderGeometryRecords.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmOldSurface.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/topology/QmTopoContextSerialData.h"
#include "serialization/topology/QmTopologyPRC.h"
#include "topology/QmBrepData.h"
#include "topology/QmClientBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmCompressedBrepServices.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmTopologyItemServices.h"
#include "topology/QmVertex.h"
#include "topology/QmWireBody.h"

namespace {

// The geometry's graphics holder (its link), or null.
const QmSourceForQmg* GeometrySource(const QmgObjectWithAdditionalData& geometry) {
  // The dynamic_cast gives null both for geometry without the attribute and for an attribute of
  // another class, so both count as having no graphics.
  return dynamic_cast<const QmSourceForQmg*>(GetPointerAttribute10000(&geometry));
}

void WriteGeometryGraphics(const QmgObjectWithAdditionalData& geometry, QmSerialization& writer) {
  const QmSourceForQmg* source = GeometrySource(geometry);
  writer.WriteBoolean(source != nullptr);
  if (source != nullptr) QmNativeBaseContent::WriteGraphics(source->m_oGraphics, writer);
}

// A surface not written before: its older form, its graphics, and its
// number in the unit for later references.
void WriteNewSurface(QmgSurface* surface, QmTopoContextSerialData& numbering, QmSerialization& writer) {
  QmKGeomSerializeOlderSurface(writer, surface);
  WriteGeometryGraphics(*surface, writer);
  // The number is not written here. The reader gives the surface its number by adding it to its
  // own unit at the same point in the sequence.
  numbering.Number(QmNativeKind::Surface, surface);
}

constexpr const char16_t* kSource = u"serialization/serialbrep";
// From this version on a child can be a reference to an earlier record, the face orientation
// stands in the shell record instead of the face record, surfaces carry known bits, and the body
// record no longer has its two tolerances.
constexpr uint32_t kInlineVersion = 3279;
// From this version on the box values follow the behaviour byte of a body whose box bits are set.
constexpr uint32_t kBoxVersion = 2309;
// From this version on the context record ends with its in-memory flag.
constexpr uint32_t kInMemoryVersion = 5272;
// From this version on a full body record has the compressed flag whether or not compression was
// asked for. Before it, the reader looks for the flag only when the file's write options name
// compressed B-reps.
constexpr uint32_t kCompressedFlagVersion = 6174;
// From this version on the client record of a served body also carries the graphics of its faces.
constexpr uint32_t kFaceGraphicsVersion = 3336;
// The geometry-only modes of the server's answers: face surfaces only,
// topology without the surface list, everything.
constexpr int32_t kModeFaceSurfaces = 1;
constexpr int32_t kModeEverything = 0;

// Returns 0 so that a reader can trace, set the stream error and leave in one statement. Callers
// mostly pass on a 0 from a nested topology reader as it is, so the traced line is the one where
// reading stopped.
int Fail(QmgDeserialization& reader, int line) {
  QmKGeomTraceError(0xFFFFFFFFu, kSource, line, 0);
  reader.SetErrorOnce(1);
  return 0;
}
// A macro, because __LINE__ has to expand at the place of the failure and not inside Fail.
#define QM_FAIL(reader) Fail(reader, __LINE__)

// Null when the writer has no context helper or when no unit is current. The callers then treat
// entities as not numbered.
QmTopoContextSerialData* Unit(QmSerialization& writer) {
  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(writer);
  return helper != nullptr ? helper->GetCurrentUnit() : nullptr;
}

QmTopoContextSerialData* Unit(QmDeserialization& reader) {
  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(reader);
  return helper != nullptr ? helper->GetCurrentUnit() : nullptr;
}

// WriteBase calls this hook without testing it, so Write tests it once before it dispatches to a
// record.
bool HasBaseWriter() { return EntityRootServices().stepSerializeBaseContent != nullptr; }

void WriteBase(QmTopoItem& item, QmSerialization& writer) { EntityRootServices().stepSerializeBaseContent(item, writer); }

// The qualified call runs QmStep's own Deserialize and not an override in the item's class. Any
// nonzero result becomes 1.
int ReadBase(QmTopoItem& item, QmDeserialization& reader) { return item.QmStep::Deserialize(reader) != 0 ? 1 : 0; }

// A reference to an entity written earlier in the unit: known, number.
void WriteNumber(QmSerialization& writer, const QmgObjectWithAdditionalData* entity) {
  QmTopoContextSerialData* unit = Unit(writer);
  // A missing unit and an entity without a number both give -1. Then a single false is written,
  // and the reader gets no entity.
  const int32_t number = unit != nullptr ? unit->Find(entity) : -1;
  writer.WriteBoolean(number >= 0);
  if (number >= 0) writer.WriteUnsignedInteger(static_cast<uint32_t>(number));
}

// The twin: out receives the entity of the number, or none.
int ReadNumber(QmDeserialization& reader, QmNativeKind kind, QmgObjectWithAdditionalData*& out) {
  out = nullptr;
  bool known = false;
  if (!reader.ReadBoolean(&known)) return QM_FAIL(reader);
  if (!known) return 1;
  uint32_t number = 0;
  if (!reader.ReadUnsignedInteger(&number)) return QM_FAIL(reader);
  QmTopoContextSerialData* unit = Unit(reader);
  // When the unit gives nothing for the number, out stays null and the call still returns 1.
  // Callers have to accept null here, unlike with ReadInlineOrNumber.
  out = unit != nullptr ? unit->Get(kind, number) : nullptr;
  return 1;
}

// A child that may have been written: already-written and its number, or
// its record, after which it is numbered.
void WriteInlineOrNumber(QmSerialization& writer, QmNativeKind kind, QmTopoItem* child) {
  if (writer.GetVersion() < kInlineVersion) {
    // Older streams hold every child inline and do not number it.
    if (child == nullptr) writer.WriteTypeId(0);
    else QmTopologyNative::Write(*child, writer);
    return;
  }
  QmTopoContextSerialData* unit = Unit(writer);
  // A face used by two shells of one unit shows the two forms: the first shell writes false and
  // the whole face record, the second writes true and the number the face got after the first.
  const int32_t number = unit != nullptr && child != nullptr ? unit->Find(child) : -1;
  writer.WriteBoolean(number >= 0);
  if (number >= 0) {
    writer.WriteUnsignedInteger(static_cast<uint32_t>(number));
    return;
  }
  if (child == nullptr) {
    writer.WriteTypeId(0);
    return;
  }
  QmTopologyNative::Write(*child, writer);
  // Numbered after its record, so children inside the record get their numbers first.
  // ReadInlineOrNumber adds the child at the same moment; moving one side alone would shift the
  // numbers whenever a kind nests or the order differs.
  if (unit != nullptr) unit->Number(kind, child);
}

// Returns 1 only with out set and of the kind typeKind, so callers may cast the result without
// another check. Here a number without an entity is a failure.
int ReadInlineOrNumber(QmDeserialization& reader, QmNativeKind kind, uint32_t typeKind, QmCstPtr<QmTopoItem>& out) {
  out = nullptr;
  if (reader.GetVersion() < kInlineVersion) {
    if (!QmTopologyNative::ReadNativeTopologyEntity(reader, out)) return 0;
    if (!out) return QM_FAIL(reader);
    return out->IsKindOf(typeKind) ? 1 : QM_FAIL(reader);
  }
  bool known = false;
  if (!reader.ReadBoolean(&known)) return QM_FAIL(reader);
  QmTopoContextSerialData* unit = Unit(reader);
  if (known) {
    uint32_t number = 0;
    if (!reader.ReadUnsignedInteger(&number)) return QM_FAIL(reader);
    QmgObjectWithAdditionalData* entity = unit != nullptr ? unit->Get(kind, number) : nullptr;
    if (entity == nullptr) return QM_FAIL(reader);
    // The unit holds geometry and topology under one base class. The cast relies on kind being one
    // of the topology kinds, as it is in the calls from the loop, face, shell and connex readers.
    out = static_cast<QmTopoItem*>(entity);
  } else {
    if (!QmTopologyNative::ReadNativeTopologyEntity(reader, out)) return 0;
    if (!out) return QM_FAIL(reader);
    // Added after the whole record was read, which matches the moment at which the writer numbers
    // it.
    if (unit != nullptr) unit->Add(kind, out.Get());
  }
  return out->IsKindOf(typeKind) ? 1 : QM_FAIL(reader);
}

// ---- records ------------------------------------------------------------------------------

void WriteVertex(QmVertex& vertex, QmSerialization& writer) {
  const bool multiple = vertex.IsKindOf(1000003);
  // Any vertex that is not of kind 1000003 is written as 1000004, including type 1000005, which
  // Write also sends here. That is why the reader has no case for 1000005.
  writer.WriteTypeId(multiple ? 1000003 : 1000004);
  WriteBase(vertex, writer);
  if (multiple) {
    const QmVertexPointBlock& points = vertex.GetPoints();
    writer.WriteUnsignedInteger(points.GetCount());
    for (uint32_t i = 0; i < points.GetCount(); ++i) points.GetAt(i).Serialize(writer);
    return;
  }
  QmgVector3d point;
  // The point is asked for through GetPoint and not taken from the stored field, so a vertex that
  // gets its point in another way is written with the result.
  vertex.GetPoint(point).Serialize(writer);
  const double tolerance = vertex.GetTolerance();
  // A zero tolerance costs just the flag. The reader starts from 0.0, so a false flag brings back
  // the same value.
  writer.WriteBoolean(tolerance != 0.0);
  if (tolerance != 0.0) writer.WriteDouble(tolerance);
}

int ReadVertex(QmVertex& vertex, QmDeserialization& reader) {
  if (!ReadBase(vertex, reader)) return 0;
  // The object was made from the type id in the stream, so its own kind tells which of the two
  // forms follows.
  if (vertex.IsKindOf(1000003)) {
    uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
    for (uint32_t i = 0; i < count; ++i) {
      QmgVector3d point;
      if (!point.Deserialize(reader)) return QM_FAIL(reader);
      vertex.GetPoints().Append(point);
    }
    return 1;
  }
  QmgVector3d point;
  bool has = false;
  if (!point.Deserialize(reader) || !reader.ReadBoolean(&has)) return QM_FAIL(reader);
  vertex.GetStoredPoint() = point;
  double tolerance = 0.0;
  if (has && !reader.ReadDouble(&tolerance)) return QM_FAIL(reader);
  vertex.GetStoredTolerance() = tolerance;
  return 1;
}

void WriteEdge(QmEdge& edge, QmSerialization& writer) {
  writer.WriteTypeId(1000006);
  WriteBase(edge, writer);
  // Vertices and curve are references by number, so they must have been numbered before the edge
  // is written. WriteBrepData sees to that by the order of its lists.
  WriteNumber(writer, edge.GetStartVertex());
  WriteNumber(writer, edge.GetEndVertex());
  WriteNumber(writer, edge.GetCurve());
  // The flag is the inverse of IsCurveInterval: an edge that spans its curve's own interval stores
  // none, and the reader then leaves m_interval as the new edge has it.
  const bool hasInterval = !edge.IsCurveInterval();
  writer.WriteBoolean(hasInterval);
  if (hasInterval) edge.GetStoredInterval().Serialize(writer);
  writer.WriteBoolean(edge.GetTolerance() != 0.0);
  if (edge.GetTolerance() != 0.0) writer.WriteDouble(edge.GetTolerance());
}

int ReadEdge(QmEdge& edge, QmDeserialization& reader) {
  if (!ReadBase(edge, reader)) return 0;
  QmgObjectWithAdditionalData* entity = nullptr;
  if (!ReadNumber(reader, QmNativeKind::Vertex, entity)) return 0;
  edge.SetStartVertex(static_cast<QmVertex*>(entity));
  if (!ReadNumber(reader, QmNativeKind::Vertex, entity)) return 0;
  edge.SetEndVertex(static_cast<QmVertex*>(entity));
  if (!ReadNumber(reader, QmNativeKind::Curve, entity)) return 0;
  if (entity != nullptr) edge.SetCurve(static_cast<QmgCurve*>(entity));
  bool has = false;
  if (!reader.ReadBoolean(&has)) return QM_FAIL(reader);
  if (has) {
    QmgInterval interval;
    if (!interval.Deserialize(reader)) return QM_FAIL(reader);
    edge.m_interval = interval;
  }
  double tolerance = 0.0;
  // The short circuit reads the double only after a true flag. With false, the tolerance becomes
  // 0.0.
  if (!reader.ReadBoolean(&has) || (has && !reader.ReadDouble(&tolerance))) return QM_FAIL(reader);
  edge.SetTolerance(tolerance);
  return 1;
}

void WriteCoEdge(QmCoEdge& coEdge, QmSerialization& writer) {
  writer.WriteTypeId(1000007);
  WriteBase(coEdge, writer);
  writer.WriteCharacter(static_cast<char>(coEdge.GetOrientation()));
  // Parameter curves and the curves of edges share the kind Curve, so both draw from one number
  // sequence and must be listed together.
  WriteNumber(writer, coEdge.GetUVCurve());
  writer.WriteCharacter(static_cast<char>(coEdge.GetUVOrientation()));
  WriteNumber(writer, coEdge.GetEdge());
}

int ReadCoEdge(QmCoEdge& coEdge, QmDeserialization& reader) {
  if (!ReadBase(coEdge, reader)) return 0;
  char orientation = 0, uvOrientation = 0;
  QmgObjectWithAdditionalData* entity = nullptr;
  if (!reader.ReadCharacter(&orientation)) return QM_FAIL(reader);
  // The fields are read in the order of WriteCoEdge: orientation, parameter curve, its
  // orientation, edge. The two characters are kept in locals until everything has been read.
  if (!ReadNumber(reader, QmNativeKind::Curve, entity)) return 0;
  coEdge.SetUVCurve(static_cast<QmgCurve*>(entity));
  if (!reader.ReadCharacter(&uvOrientation)) return QM_FAIL(reader);
  if (!ReadNumber(reader, QmNativeKind::Edge, entity)) return 0;
  if (entity != nullptr) coEdge.SetEdge(static_cast<QmEdge*>(entity));
  coEdge.m_ucOrientation = static_cast<uint8_t>(orientation);
  coEdge.SetUVOrientation(static_cast<uint8_t>(uvOrientation));
  return 1;
}

void WriteLoop(QmLoop& loop, QmSerialization& writer) {
  // The loop's own type is written, so the reader makes the same class again, for 1000008, 1000015
  // or 1000016.
  writer.WriteTypeId(loop.GetType());
  WriteBase(loop, writer);
  writer.WriteCharacter(static_cast<char>(loop.GetOrientation()));
  writer.WriteUnsignedInteger(loop.GetCoEdgeCount());
  QmTopoContextSerialData* unit = Unit(writer);
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    QmCoEdge* coEdge = loop.GetCoEdge(i);
    const int32_t number = unit != nullptr ? unit->Find(coEdge) : -1;
    // A co-edge without a number still fills its place with 0xFFFFFFFF, which keeps the later
    // fields of the record aligned.
    writer.WriteUnsignedInteger(number >= 0 ? static_cast<uint32_t>(number) : 0xFFFFFFFFu);
    int32_t neighbour = -1;
    QmCountedPtrArray<QmCoEdge> ring;
    // Without a unit the ring stays empty, so the search below does not reach the null unit.
    if (coEdge != nullptr && unit != nullptr) coEdge->GetNeighbours(ring);
    // Searches the ring from its end and stops at the first neighbour that has a number. With
    // numbers 4, 7 and -1 in the ring, the last gives -1 and the one before it gives 7, which is
    // written. The co-edge record itself holds no neighbours, so this is where the link is kept.
    for (uint32_t n = ring.GetCount(); n-- > 0 && neighbour < 0;) neighbour = unit->Find(ring.GetAt(n));
    writer.WriteBoolean(neighbour >= 0);
    if (neighbour >= 0) writer.WriteUnsignedInteger(static_cast<uint32_t>(neighbour));
  }
}

int ReadLoop(QmLoop& loop, QmDeserialization& reader) {
  if (!ReadBase(loop, reader)) return 0;
  char orientation = 0;
  uint32_t count = 0;
  if (!reader.ReadCharacter(&orientation) || !reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
  loop.SetOrientation(static_cast<uint8_t>(orientation));
  QmTopoContextSerialData* unit = Unit(reader);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t number = 0;
    bool found = false;
    if (!reader.ReadUnsignedInteger(&number) || !reader.ReadBoolean(&found)) return QM_FAIL(reader);
    uint32_t neighbourNumber = 0;
    if (found && !reader.ReadUnsignedInteger(&neighbourNumber)) return QM_FAIL(reader);
    auto* coEdge = unit != nullptr ? static_cast<QmCoEdge*>(unit->Get(QmNativeKind::CoEdge, number)) : nullptr;
    // A co-edge belongs to one loop. One that already has a loop means the stream names it twice,
    // and reading stops.
    if (coEdge == nullptr || coEdge->GetLoop() != nullptr) return QM_FAIL(reader);
    if (found) {
      auto* neighbour = static_cast<QmCoEdge*>(unit->Get(QmNativeKind::CoEdge, neighbourNumber));
      // A neighbour that cannot be found is passed over without an error, and a co-edge is not
      // linked to itself. The unit is known to exist here because the co-edge came from it.
      if (neighbour != nullptr && neighbour != coEdge) neighbour->SetNeighbour(coEdge);
    }
    loop.AddCoEdge(coEdge);
  }
  return 1;
}

void WriteFace(QmFace& face, QmSerialization& writer) {
  // Progress counts faces; ReadFace advances at the same point.
  writer.GetProgress().Advance();
  writer.WriteTypeId(1000009);
  WriteBase(face, writer);
  WriteNumber(writer, face.GetSurface());
  if (writer.GetVersion() < kInlineVersion) {
    // The orientation of the face in the shell being written.
    const QmTopoContextSerialData* unit = Unit(writer);
    writer.WriteCharacter(static_cast<char>(unit != nullptr ? unit->GetCurrentFaceOrientation() : 0));
  }
  // A domain is stored only when the face differs from its surface's own domain. Without it, the
  // reader leaves m_oUVDomain untouched.
  const bool hasDomain = !face.UsesSurfaceDomain();
  writer.WriteBoolean(hasDomain);
  if (hasDomain) face.GetStoredUVDomain().Serialize(writer);
  writer.WriteBoolean(face.GetTolerance() != 0.0);
  if (face.GetTolerance() != 0.0) writer.WriteDouble(face.GetTolerance());
  writer.WriteInteger(face.GetOuterLoopIndexSigned());
  writer.WriteUnsignedInteger(face.GetNumberOfLoops());
  for (uint32_t i = 0; i < face.GetNumberOfLoops(); ++i) WriteInlineOrNumber(writer, QmNativeKind::Loop, face.GetLoop(i));
}

int ReadFace(QmFace& face, QmDeserialization& reader) {
  reader.GetProgress().Advance();
  if (!ReadBase(face, reader)) return 0;
  QmgObjectWithAdditionalData* entity = nullptr;
  if (!ReadNumber(reader, QmNativeKind::Surface, entity)) return 0;
  face.SetSurface(static_cast<QmgSurface*>(entity));
  if (reader.GetVersion() < kInlineVersion) {
    // Kept for the shell that reads the face.
    char orientation = 0;
    QmTopoContextSerialData* unit = Unit(reader);
    if (unit == nullptr || !reader.ReadCharacter(&orientation)) return QM_FAIL(reader);
    unit->SetCurrentFaceOrientation(static_cast<uint8_t>(orientation));
  }
  bool has = false;
  if (!reader.ReadBoolean(&has)) return QM_FAIL(reader);
  if (has) {
    QmgDomain domain;
    if (!domain.Deserialize(reader)) return QM_FAIL(reader);
    face.m_oUVDomain = domain;
  }
  double tolerance = 0.0;
  if (!reader.ReadBoolean(&has) || (has && !reader.ReadDouble(&tolerance))) return QM_FAIL(reader);
  face.SetTolerance(tolerance);
  int32_t outer = -1;
  uint32_t count = 0;
  if (!reader.ReadInteger(&outer) || !reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
  // The index travels as a signed 32-bit integer and is kept in 16 bits: -1 comes back as -1, and
  // indexes up to 32767 fit.
  face.SetOuterLoopIndex(static_cast<int16_t>(outer));
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmTopoItem> loop;
    // The kind 1000008 has to take in types 1000015 and 1000016 as well, since WriteLoop can write
    // those for a face's loops.
    if (!ReadInlineOrNumber(reader, QmNativeKind::Loop, 1000008, loop)) return 0;
    face.AddLoop(QmCstPtr<QmLoop>(static_cast<QmLoop*>(loop.Get())));
  }
  return 1;
}

void WriteShell(QmShell& shell, QmSerialization& writer) {
  writer.WriteTypeId(1000010);
  WriteBase(shell, writer);
  writer.WriteBit(shell.IsClosed());
  writer.WriteUnsignedInteger(shell.GetNumberOfFaces());
  QmTopoContextSerialData* unit = Unit(writer);
  const bool inFace = writer.GetVersion() < kInlineVersion;
  for (uint32_t i = 0; i < shell.GetNumberOfFaces(); ++i) {
    const uint8_t orientation = shell.GetFaceOrientation(i);
    // Set before the face is written, because in streams below 3279 WriteFace takes the
    // orientation from the unit. Later streams get it from the character after the face, which
    // also works when the face is only a number and has no record here.
    if (unit != nullptr) unit->SetCurrentFaceOrientation(orientation);
    WriteInlineOrNumber(writer, QmNativeKind::Face, shell.GetFace(i));
    if (!inFace) writer.WriteCharacter(static_cast<char>(orientation));
  }
  if (unit != nullptr) unit->SetCurrentFaceOrientation(2);
}

int ReadShell(QmShell& shell, QmDeserialization& reader) {
  if (!ReadBase(shell, reader)) return 0;
  bool closed = false;
  uint32_t count = 0;
  if (!reader.ReadBit(&closed) || !reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
  shell.SetClosed(closed);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmTopoItem> face;
    char orientation = 0;
    // The face has to be read before its orientation in both forms: older streams leave it in the
    // unit while the face is read, later ones store it right behind the face.
    if (!ReadInlineOrNumber(reader, QmNativeKind::Face, 1000009, face)) return 0;
    if (reader.GetVersion() < kInlineVersion) {
      // The face record carried it (ReadFace refuses to read without a unit).
      orientation = static_cast<char>(Unit(reader)->GetCurrentFaceOrientation());
    } else if (!reader.ReadCharacter(&orientation)) {
      return QM_FAIL(reader);
    }
    // A nonzero result means that the shell did not take the face, and that counts as a broken
    // stream.
    if (shell.AddFace(QmCstPtr<QmFace>(static_cast<QmFace*>(face.Get())), static_cast<uint8_t>(orientation)) != 0)
      return QM_FAIL(reader);
  }
  return 1;
}

void WriteConnex(QmConnex& connex, QmSerialization& writer) {
  writer.WriteTypeId(1000011);
  WriteBase(connex, writer);
  writer.WriteUnsignedInteger(connex.GetNumberOfShells());
  for (uint32_t i = 0; i < connex.GetNumberOfShells(); ++i)
    WriteInlineOrNumber(writer, QmNativeKind::Shell, connex.GetShell(i));
}

int ReadConnex(QmConnex& connex, QmDeserialization& reader) {
  if (!ReadBase(connex, reader)) return 0;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmTopoItem> shell;
    // The shells come through the same known-or-inline form as faces and loops, so a shell that
    // was numbered earlier in the unit is shared and not read twice.
    if (!ReadInlineOrNumber(reader, QmNativeKind::Shell, 1000010, shell)) return 0;
    connex.AddShell(QmCstPtr<QmShell>(static_cast<QmShell*>(shell.Get())));
  }
  return 1;
}

// A list of the body's entities that have no number yet: their count, then
// each record, numbered as it is written.
template <class T, class WriteOne>
void WriteNewOnes(QmSerialization& writer, QmTopoContextSerialData& unit, QmNativeKind kind,
                  const std::vector<T*>& entities, WriteOne writeOne) {
  // The count goes out before the first record, so the list is walked twice. Both walks use the
  // same test.
  uint32_t count = 0;
  for (T* e : entities)
    if (unit.Find(e) < 0) ++count;
  writer.WriteUnsignedInteger(count);
  for (T* e : entities) {
    // The count fits the records only if the list has no duplicates: an entity listed twice would
    // be counted twice and written once, since it has a number by the second visit. The caller
    // filters its lists for that reason.
    if (unit.Find(e) >= 0) continue;
    writeOne(*e);
    unit.Number(kind, e);
  }
}

// Mode 1 of a geometry-only writer: per face of the body, its surface,
// known by its number or written and numbered (null: not known, no record).
void WriteFaceSurfaces(QmBrepData& body, QmSerialization& writer, QmTopoContextSerialData* unit) {
  QmArrayBase<QmCstPtr<QmFace>> faces;
  if (QmTopoContext* context = body.GetTopoContext()) context->CollectFaces(faces, &body, true);
  // Without a unit, a local one takes the numbers, so surfaces shared by faces of this body are
  // still written once.
  QmTopoContextSerialData none(1, nullptr);
  QmTopoContextSerialData& numbering = unit != nullptr ? *unit : none;
  writer.WriteUnsignedInteger(faces.m_uiCount);
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    QmgSurface* surface = faces.m_pData[i]->GetSurface();
    if (writer.GetVersion() < kInlineVersion) {
      // Older streams: every surface anew, without the known bit.
      if (surface == nullptr) {
        if (!writer.HasError()) writer.SetError(1);  // a face without surface has no older form
        break;
      }
      WriteNewSurface(surface, numbering, writer);
      continue;
    }
    const int32_t number = surface != nullptr ? numbering.Find(surface) : -1;
    // A null surface takes the known branch with the number 0xFFFFFFFF, so the reader does not
    // look for a surface record. Its place is kept, because the reader fills its array by face
    // index.
    writer.WriteBit(number >= 0 || surface == nullptr);
    if (surface == nullptr) {
      writer.WriteUnsignedInteger(0xFFFFFFFFu);
      continue;
    }
    if (number >= 0) {
      writer.WriteUnsignedInteger(static_cast<uint32_t>(number));
      continue;
    }
    // Reached for a surface seen for the first time. For faces with surfaces A, B, A the stream
    // holds two records and then the number of A.
    WriteNewSurface(surface, numbering, writer);
  }
  ClearCountedPtrArray(faces);
}

// The index of the writer's current file structure among the root's, or
// 0xFFFFFFFF.
uint32_t CurrentFileStructureIndex(QmSerialization& writer) {
  QmSerializationHelper* current = writer.GetCurrentWriteData();
  if (current == nullptr) return 0xFFFFFFFFu;
  const uint32_t count = current->GetFileStructureCount();
  // Compares by address, so the current write data has to be one of the entries it lists to get an
  // index.
  for (uint32_t i = 0; i < count; ++i)
    if (current->GetFileStructureWriteData(i) == current) return i;
  return 0xFFFFFFFFu;
}

// The server writer's record of a body: the body becomes a served item of
// the server and the client receives its delayed index, its face count,
// its context and body indexes and its faces' graphics; the content is
// served later, item by item.
void WriteClientRecord(QmBrepData& body, QmSerialization& writer) {
  // This false is the flag that ReadNativeTopologyEntity reads right after the type id, and it
  // makes the reader create a client body.
  writer.WriteBoolean(false);
  QmModelFileServer* server = writer.GetServerData();
  if (server == nullptr) {
    // Without a server the record ends here: -1 is the index, and no counts or graphics follow.
    writer.WriteInteger(-1);
    return;
  }
  uint32_t contextIndex = 0xFFFFFFFFu, bodyIndex = 0xFFFFFFFFu;
  if (QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(writer)) {
    uint32_t c = 0, b = 0;
    // FindBody counts from 1 and the stream from 0. A result of 1 and 3 is written as 0 and 2; a
    // zero in either leaves both at 0xFFFFFFFF.
    if (helper->FindBody(&body, c, b) == 0 && c > 0 && b > 0) {
      contextIndex = c - 1;
      bodyIndex = b - 1;
    }
  }
  // From the numbered form on, the item keeps the writer's scale factors of
  // the body, with which the server writes its content later.
  const bool numbered = writer.GetVersion() >= kInlineVersion;
  const uint32_t index =
      server->AddServedItem(&body, CurrentFileStructureIndex(writer), numbered ? writer.GetBodyScaleFactor() : 1.0,
                            numbered ? writer.GetSharedScaleFactor() : 1.0);
  writer.WriteInteger(static_cast<int32_t>(index));
  QmArrayBase<QmCstPtr<QmFace>> faces;
  // Faces are collected with the same arguments as in the full record and in the mode 1 surface
  // list, so a face index means the same face in each of them.
  if (QmTopoContext* context = body.GetTopoContext()) context->CollectFaces(faces, &body, true);
  writer.WriteUnsignedInteger(faces.m_uiCount);
  if (writer.GetVersion() >= kInlineVersion) {
    writer.WriteUnsignedInteger(contextIndex);
    writer.WriteUnsignedInteger(bodyIndex);
  }
  if (writer.GetVersion() >= kFaceGraphicsVersion) {
    for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
      const QmGraphics* graphics = faces.m_pData[i]->GetGraphics();
      // One flag per face keeps the graphics in step with the face count, also for faces that have
      // none.
      writer.WriteBoolean(graphics != nullptr);
      if (graphics != nullptr) QmNativeBaseContent::WriteGraphics(*graphics, writer);
    }
  }
  ClearCountedPtrArray(faces);
}

// 1; 0 when the compressed form failed with the writer cancelled or its
// stream failed.
uint32_t WriteBrepData(QmBrepData& body, QmSerialization& writer) {
  QmTopoContext* context = body.GetTopoContext();
  // Declared before the temporary unit and the lists, so it is destroyed after them. The context
  // is loaded before anything walks its entities.
  const QmTopoContextMemoryGuard guard(context);
  if (context != nullptr) context->LoadFromDisk();
  // A body written outside a unit numbers its entities alone.
  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(writer);
  std::unique_ptr<QmTopoContextSerialData> temporary;
  // Only a body without a current unit gets the temporary one. Inside a context record the
  // existing unit stays, so bodies of one context can share numbers.
  if (helper != nullptr && helper->GetCurrentUnit() == nullptr) {
    temporary = std::make_unique<QmTopoContextSerialData>(1, context);
    helper->SetCurrentUnit(temporary.get());
  }
  QmTopoContextSerialData* unit = Unit(writer);
  writer.WriteTypeId(1000012);
  struct Restore {
    QmContextSerializationHelper* helper;
    bool active;
    // Locals are destroyed in reverse order, so the helper drops its pointer before the temporary
    // unit it points to is freed. This covers the early returns as well.
    ~Restore() {
      if (active) helper->SetCurrentUnit(nullptr);
    }
  } restore{helper, temporary != nullptr};
  // A body of a void legacy surface is written whole, never served.
  const QmRepresentationItem* owner = body.GetOwner();
  const bool voidSurface = owner != nullptr && owner->IsKindOf(qm::ident::TypeOf<qm::ident::QmOldSurface>()) &&
                           static_cast<const QmOldSurface*>(owner)->IsVoid();
  if (writer.IsServerFlagSet() && !voidSurface) {
    WriteClientRecord(body, writer);
    return 1;
  }
  // Tells the reader that the full body follows. ReadNativeTopologyEntity consumes this flag, not
  // ReadBrepData.
  writer.WriteBoolean(true);
  const uint32_t version = writer.GetVersion();
  // A geometry-only writer names its mode: 1 writes the faces' surfaces
  // only, 2 the topology without the surface list, 0 everything.
  const int32_t mode = writer.IsGeometryOnly() ? writer.GetGeometryOnlyMode() : -1;
  if (writer.IsGeometryOnly()) writer.WriteInteger(mode);
  // The compressed form, when the writer asks for it or the body came
  // compressed: the coder writes the compressed flag and, when it can, the
  // body. Its native form is the one of streams below 6300.
  bool flagWritten = false;
  const bool compressed = writer.IsBrepCompressed() || (context != nullptr && context->IsCompressed());
  auto* writeCompressed = CompressedBrepServices().writeCompressedBrepData;
  // A geometry-only record is excluded because its mode number is already in the stream and it
  // continues with the plain fields.
  if (!writer.IsGeometryOnly() && compressed && version < 6300 && writeCompressed != nullptr) {
    // With 1 the coder has written the whole body, so nothing may follow. Otherwise a stopped or
    // failed writer ends here with 0, and any other result continues in the plain form.
    if (writeCompressed(writer, body) == 1) return 1;
    if (writer.IsCancelledOrFailed()) return 0;
    flagWritten = true;  // the coder wrote the flag 0: the plain fields follow
  }
  // Keeps the flag from being missing or doubled. At version 6200 an uncompressed body gets its
  // false here; if the coder declined, it has already written the 0. At 6000 without the coder
  // there is no flag.
  if (!flagWritten && version >= kCompressedFlagVersion) writer.WriteBoolean(false);
  WriteBase(body, writer);
  uint8_t behaviour = body.GetFlags();
  if (version < kInlineVersion) {
    writer.WriteDouble(body.GetTolerance());
    writer.WriteDouble(0.001);  // second tolerance, not read back
    // Older streams have one byte for the body and its context, so the bits are merged. Flags 1
    // and behaviour 4 give 5, and the reader uses that value both for the body and for a context
    // it makes.
    if (context != nullptr) behaviour |= context->GetBehaviour();
  }
  writer.WriteCharacter(static_cast<char>(behaviour));
  // Mode 1 ends before the box and the entity lists. ReadBrepData tests the same mode before it
  // looks for a box.
  if (mode == kModeFaceSurfaces) {
    WriteFaceSurfaces(body, writer, unit);
    return 1;
  }
  // The reader decides on the behaviour byte it reads.
  if (version >= kBoxVersion && (behaviour & kQmBodyBoxLevelMask) != 0)
    for (float value : body.m_afBox) writer.WriteDouble(value);

  // The body's entities in walk order.
  std::vector<QmVertex*> vertices;
  std::vector<QmEdge*> edges;
  std::vector<QmCoEdge*> coEdges;
  std::vector<QmgCurve*> curves;
  std::vector<QmgSurface*> surfaces;
  if (context != nullptr) {
    QmArrayBase<QmCstPtr<QmCoEdge>> all;
    context->CollectCoEdges(all, &body, nullptr);
    // One set for curves, edges, vertices and surfaces, keyed by address. It keeps duplicates out
    // of the lists, which WriteNewOnes needs for its count.
    std::unordered_map<const void*, bool> seen;
    for (uint32_t i = 0; i < all.m_uiCount; ++i) {
      QmCoEdge* coEdge = all.m_pData[i].Get();
      coEdges.push_back(coEdge);
      if (QmgCurve* uv = coEdge->GetUVCurve(); uv != nullptr && seen.emplace(uv, true).second) curves.push_back(uv);
      QmEdge* edge = coEdge->GetEdge();
      // An edge shared by two co-edges is handled at the first one; the second visit also skips
      // its curve and vertices, which are listed by then. The parameter curve is taken before this
      // test, because it belongs to the co-edge.
      if (edge == nullptr || !seen.emplace(edge, true).second) continue;
      edges.push_back(edge);
      if (QmgCurve* c = edge->GetCurve(); c != nullptr && seen.emplace(c, true).second) curves.push_back(c);
      for (QmVertex* v : {edge->GetStartVertex(), edge->GetEndVertex()})
        if (v != nullptr && seen.emplace(v, true).second) vertices.push_back(v);
    }
    ClearCountedPtrArray(all);
    QmArrayBase<QmCstPtr<QmFace>> faces;
    // Surfaces are reached through the faces, since co-edges and edges do not lead to them here.
    context->CollectFaces(faces, &body, true);
    for (uint32_t i = 0; i < faces.m_uiCount; ++i)
      if (QmgSurface* s = faces.m_pData[i]->GetSurface(); s != nullptr && seen.emplace(s, true).second)
        surfaces.push_back(s);
    ClearCountedPtrArray(faces);
  }
  QmTopoContextSerialData none(1, nullptr);
  QmTopoContextSerialData& numbering = unit != nullptr ? *unit : none;
  // The lists go out in order of dependence: edges refer to vertices and curves, co-edges to
  // curves and edges, faces to surfaces, loops to co-edges. A reference written before its target
  // has a number would become a false flag.
  WriteNewOnes(writer, numbering, QmNativeKind::Vertex, vertices, [&](QmVertex& v) { WriteVertex(v, writer); });
  WriteNewOnes(writer, numbering, QmNativeKind::Curve, curves, [&](QmgCurve& c) {
    QmKGeomSerializeOlderCurve(writer, &c);
    WriteGeometryGraphics(c, writer);
  });
  // Mode 2 leaves out the whole block, including the count. A face whose surface has no number
  // then writes a false flag for it.
  if (mode == -1 || mode == kModeEverything) {
    // Older streams write every surface anew, without the known bits.
    const bool older = version < kInlineVersion;
    bool anyKnown = false;
    // One bit for the list saves a bit per surface when none is known. With three surfaces of
    // which the second is known, the stream has 1, the count 3, then 0 and a record, 1 and a
    // number, 0 and a record.
    for (QmgSurface* s : surfaces) anyKnown = anyKnown || (!older && numbering.Find(s) >= 0);
    if (!older) writer.WriteBit(anyKnown);
    writer.WriteUnsignedInteger(static_cast<uint32_t>(surfaces.size()));
    for (QmgSurface* s : surfaces) {
      const int32_t number = older ? -1 : numbering.Find(s);
      if (anyKnown) writer.WriteBit(number >= 0);
      if (number >= 0) {
        writer.WriteUnsignedInteger(static_cast<uint32_t>(number));
        continue;
      }
      WriteNewSurface(s, numbering, writer);
    }
  }
  WriteNewOnes(writer, numbering, QmNativeKind::Edge, edges, [&](QmEdge& e) { WriteEdge(e, writer); });
  WriteNewOnes(writer, numbering, QmNativeKind::CoEdge, coEdges, [&](QmCoEdge& c) { WriteCoEdge(c, writer); });
  writer.WriteUnsignedInteger(body.m_aConnexes.m_uiCount);
  // Shells, faces and loops are written inside the connex records. They find their surfaces and
  // co-edges by the numbers given above.
  for (uint32_t i = 0; i < body.m_aConnexes.m_uiCount; ++i)
    WriteInlineOrNumber(writer, QmNativeKind::Connex, body.m_aConnexes.m_pData[i].Get());
  return 1;
}

template <class ReadOne>
int ReadList(QmDeserialization& reader, ReadOne readOne) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
  for (uint32_t i = 0; i < count; ++i)
    if (!readOne()) return 0;
  return 1;
}

// The graphics of a curve or surface: Boolean, then the graphics block of
// the entity the geometry comes from (its link, a QmSourceForQmg). Read
// back, a new holder linked to the geometry.
int ReadGeometryGraphics(QmgObjectWithAdditionalData& geometry, QmDeserialization& reader) {
  bool has = false;
  if (!reader.ReadBoolean(&has)) return QM_FAIL(reader);
  if (!has) return 1;
  // The counted pointer frees the new holder if its graphics cannot be read. It is attached to the
  // geometry only after that succeeded.
  QmgCountedPtr<QmSourceForQmg> source(new QmSourceForQmg);
  if (!QmNativeBaseContent::ReadGraphics(source->m_oGraphics, reader)) return QM_FAIL(reader);
  SetPointerAttribute10000(&geometry, source.Get());
  return 1;
}

// Mode 1: the faces' surfaces fill the client body's surface array by face
// index (each held by the body); a plain body keeps nothing of them.
int ReadFaceSurfaces(QmBrepData& body, QmDeserialization& reader, QmTopoContextSerialData& unit) {
  // A plain body gives null here. The surfaces are still read, because the stream has to be
  // advanced and later references count on their numbers.
  auto* client = dynamic_cast<QmClientBrepData*>(&body);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
  for (uint32_t i = 0; i < count; ++i) {
    bool known = false;
    // Streams below 3279 have no known bit, so known stays false and a surface record is read for
    // each face.
    if (reader.GetVersion() >= kInlineVersion && !reader.ReadBit(&known)) return QM_FAIL(reader);
    QmgSurface* surface = nullptr;
    if (known) {
      uint32_t number = 0;
      if (!reader.ReadUnsignedInteger(&number)) return QM_FAIL(reader);
      // The writer's 0xFFFFFFFF for a face without surface also comes through here. A null result
      // is not an error.
      surface = static_cast<QmgSurface*>(unit.Get(QmNativeKind::Surface, number));
    } else {
      if (!QmKGeomDeserializeSurfaceToPointer(reader, &surface) || surface == nullptr) return QM_FAIL(reader);
      unit.Add(QmNativeKind::Surface, surface);
      // The surface is used again on the next line, so this relies on the hold the unit took in
      // Add.
      QmgCountedObject::Release(surface);
      if (!ReadGeometryGraphics(*surface, reader)) return 0;
    }
    if (client != nullptr) {
      // The array holds plain pointers, so the body's reference is taken by hand. Null is appended
      // too, since leaving it out would move later surfaces to the wrong face index.
      if (surface != nullptr) surface->AddReference();
      client->m_aSurfaces.Append(surface);
    }
  }
  return 1;
}

// The compressed form of a body inside its record: the body joins the
// unit's context (or a new one), which is marked compressed once read. A
// failure is reported to the host and leaves the stream's error as the
// coder set it.
int ReadCompressedBody(QmBrepData& body, QmDeserialization& reader) {
  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(reader);
  // Made in any case but set as current only when the helper has no unit. It is a local, so it
  // must be taken out again before the function returns.
  QmTopoContextSerialData temporary(0, body.GetTopoContext());
  const bool own = helper != nullptr && helper->GetCurrentUnit() == nullptr;
  if (own) helper->SetCurrentUnit(&temporary);
  // The context is looked for in three places: the unit, the reader's current one, and last a new
  // one. The body needs it before the coder runs.
  if (body.GetTopoContext() == nullptr) {
    const QmTopoContextSerialData* unit = Unit(reader);
    QmCstPtr<QmTopoContext> context(unit != nullptr ? unit->GetContext() : nullptr);
    if (!context) context = QmTopologyPRC::GetCurrentTopoContext(reader);
    if (!context) context = new QmTopoContext(0);
    body.SetTopoContext(context);
  }
  auto* read = CompressedBrepServices().readCompressedBrepData;
  const int32_t result = read != nullptr ? read(reader, body) : 0;
  // Done before the result is looked at, so success and failure both leave the helper without the
  // pointer to the local unit.
  if (own) helper->SetCurrentUnit(nullptr);
  if (result != 0) {
    if (QmTopoContext* context = body.GetTopoContext()) context->SetCompressed(1);
    return result;
  }
  const TPrintFunctions* callbacks = reader.GetCallbacks();
  // The reader's own callbacks come first, then the global table. A table without a message
  // function reports nothing, but the error below is still set.
  const TPrintFunctions& table = callbacks != nullptr ? *callbacks : g_PrintFunctions;
  if (table.m_message != nullptr)
    table.m_message(u"%s", LookUpMessageText(u"STEP:2300", u"Unexpected internal error\n"));
  if (!reader.HasError()) reader.SetErrorOnce(1);  // never a failure without a status
  return 0;
}

int ReadBrepData(QmBrepData& body, QmDeserialization& reader) {
  const uint32_t version = reader.GetVersion();
  if (reader.IsGeometryOnly()) {
    int32_t m = -1;
    if (!reader.ReadInteger(&m)) return QM_FAIL(reader);
    // Stored in the reader, so the mode read from the stream replaces the one set before and stays
    // for later queries.
    reader.SetGeometryOnlyMode(m);
  }
  const int32_t mode = reader.IsGeometryOnly() ? reader.GetGeometryOnlyMode() : -1;
  const QmDeserializationHelper* data = reader.GetFileReadData();
  // Two ways to know that the flag is present: from 6174 it belongs to the record, before that
  // only the options of the file tell. Reading it when it is absent would take a bit from the
  // fields that follow.
  if (version >= kCompressedFlagVersion ||
      (data != nullptr && data->GetOptions().TestFlag(QmPRCWriteOptions::kCompressedBrep))) {
    bool compressed = false;
    if (!reader.ReadBoolean(&compressed)) return QM_FAIL(reader);
    // The compressed form replaces everything after the flag, so base content, lists and connexes
    // are not read here.
    if (compressed) return ReadCompressedBody(body, reader);
  }
  if (!ReadBase(body, reader)) return 0;
  // Older streams carry the body's tolerance (that of the context made for
  // it) and a second one that is not used.
  double tolerance = 0.001;
  if (version < kInlineVersion) {
    double unused = 0.0;
    if (!reader.ReadDouble(&tolerance) || !reader.ReadDouble(&unused)) return QM_FAIL(reader);
  }
  char behaviour = 0;
  if (!reader.ReadCharacter(&behaviour)) return QM_FAIL(reader);
  uint8_t flags = static_cast<uint8_t>(behaviour);
  // A stream below 2309 can have the box bits set although no values follow. Clearing them keeps
  // the body from claiming a box that was not read.
  if (version < kBoxVersion) flags &= static_cast<uint8_t>(~kQmBodyBoxLevelMask);
  body.SetFlags(flags);
  if (version >= kBoxVersion && mode != kModeFaceSurfaces && body.HasBoundingBox()) {
    for (float& value : body.m_afBox) {
      double d = 0.0;
      // The box is kept in floats but travels as doubles. A float converts to double exactly, so
      // the value comes back unchanged.
      if (!reader.ReadDouble(&d)) return QM_FAIL(reader);
      value = static_cast<float>(d);
    }
  }
  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(reader);
  std::unique_ptr<QmTopoContextSerialData> temporary;
  // The same arrangement as in WriteBrepData: a body outside a unit gets a temporary one, and
  // Restore clears the helper before that unit is freed.
  if (helper != nullptr && helper->GetCurrentUnit() == nullptr) {
    temporary = std::make_unique<QmTopoContextSerialData>(0, body.GetTopoContext());
    helper->SetCurrentUnit(temporary.get());
  }
  struct Restore {
    QmContextSerializationHelper* helper;
    bool active;
    ~Restore() {
      if (active) helper->SetCurrentUnit(nullptr);
    }
  } restore{helper, temporary != nullptr};
  QmTopoContextSerialData* unit = Unit(reader);
  // Unlike the writer, the reader cannot go on without a unit, because the references in the later
  // records are resolved through it.
  if (unit == nullptr) return QM_FAIL(reader);
  if (body.GetTopoContext() == nullptr) {
    // Bodies of one unit join its context. Only when the unit has none is a new one made, from the
    // body's flags and, below 3279, with the tolerance read above.
    QmCstPtr<QmTopoContext> context(unit->GetContext());
    if (!context) {
      context = new QmTopoContext(body.GetFlags());
      if (version < kInlineVersion) context->m_dTolerance = tolerance;
    }
    body.SetTopoContext(context);
  }
  if (mode == kModeFaceSurfaces) return ReadFaceSurfaces(body, reader, *unit);
  // Reads one entity, checks its kind and gives it the next number. The check comes before Add, so
  // a record of a wrong kind does not enter the sequence.
  const auto entity = [&](QmNativeKind kind, uint32_t typeKind) {
    QmCstPtr<QmTopoItem> read;
    if (!QmTopologyNative::ReadNativeTopologyEntity(reader, read)) return 0;
    if (!read || !read->IsKindOf(typeKind)) return QM_FAIL(reader);
    unit->Add(kind, read.Get());
    return 1;
  };
  // The kind 1000002 covers both vertex records, 1000003 and 1000004.
  if (!ReadList(reader, [&] { return entity(QmNativeKind::Vertex, 1000002); })) return 0;
  if (!ReadList(reader, [&] {
        QmgCurve* curve = nullptr;
        if (!QmKGeomDeserializeCurveToPointer(reader, &curve) || curve == nullptr) return QM_FAIL(reader);
        unit->Add(QmNativeKind::Curve, curve);
        // Gives up the reference from the deserializer. The curve is still used below, so the unit
        // must hold it from Add.
        QmgCountedObject::Release(curve);
        return ReadGeometryGraphics(*curve, reader);
      }))
    return 0;
  uint32_t count = 0;
  if (mode == -1 || mode == kModeEverything) {
    bool anyKnown = false;
    // The version test comes first, so streams below 3279 go straight to the count and anyKnown
    // stays false.
    if ((version >= kInlineVersion && !reader.ReadBit(&anyKnown)) || !reader.ReadUnsignedInteger(&count))
      return QM_FAIL(reader);
    for (uint32_t i = 0; i < count; ++i) {
      bool known = false;
      if (anyKnown && !reader.ReadBit(&known)) return QM_FAIL(reader);
      if (known) {
        uint32_t number = 0;
        // The number only has to be taken from the stream. The surface is already in the unit, and
        // the faces name it themselves.
        if (!reader.ReadUnsignedInteger(&number)) return QM_FAIL(reader);
        continue;
      }
      QmgSurface* surface = nullptr;
      if (!QmKGeomDeserializeSurfaceToPointer(reader, &surface) || surface == nullptr) return QM_FAIL(reader);
      unit->Add(QmNativeKind::Surface, surface);
      QmgCountedObject::Release(surface);
      if (!ReadGeometryGraphics(*surface, reader)) return 0;
    }
  }
  if (!ReadList(reader, [&] { return entity(QmNativeKind::Edge, 1000006); })) return 0;
  if (!ReadList(reader, [&] { return entity(QmNativeKind::CoEdge, 1000007); })) return 0;
  if (!reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmTopoItem> connex;
    if (!ReadInlineOrNumber(reader, QmNativeKind::Connex, 1000011, connex)) return 0;
    // The body gets its connexes in stream order, each of them checked to be of kind 1000011.
    AddToCountedPtrArray(body.m_aConnexes, static_cast<QmConnex*>(connex.Get()));
  }
  return 1;
}

}  // namespace

uint32_t QmTopologyNative::Write(QmPRCAllBase& entity, QmSerialization& writer) {
  if (!HasBaseWriter()) return kQmTopologyNotImplemented;
  switch (entity.GetType()) {
    case 1000014:
      WriteContext(static_cast<QmTopoContext&>(entity), writer);
      return 1;
    // Three vertex types share one writer; WriteVertex decides which of the two record forms they
    // get.
    case 1000003:
    case 1000004:
    case 1000005:
      WriteVertex(static_cast<QmVertex&>(entity), writer);
      return 1;
    case 1000006:
      WriteEdge(static_cast<QmEdge&>(entity), writer);
      return 1;
    case 1000007:
      WriteCoEdge(static_cast<QmCoEdge&>(entity), writer);
      return 1;
    case 1000008:
    case 1000015:
    case 1000016:
      WriteLoop(static_cast<QmLoop&>(entity), writer);
      return 1;
    case 1000009:
      WriteFace(static_cast<QmFace&>(entity), writer);
      return 1;
    case 1000010:
      WriteShell(static_cast<QmShell&>(entity), writer);
      return 1;
    case 1000011:
      WriteConnex(static_cast<QmConnex&>(entity), writer);
      return 1;
    // A client body is written like a plain one and gets the type id 1000012 in the stream.
    case 1000012:
    case 1000013:
      return WriteBrepData(static_cast<QmBrepData&>(entity), writer);
    default:
      // Wire edges and the other bodies have no native record.
      return kQmTopologyNotImplemented;
  }
}

// Expects the type id to be consumed already, and for a body also the flag after it;
// ReadNativeTopologyEntity does both. A context is the exception, since ReadContext reads its own
// id.
int QmTopologyNative::Read(QmPRCAllBase& entity, QmDeserialization& reader) {
  switch (entity.GetType()) {
    case 1000014:
      return ReadContext(static_cast<QmTopoContext&>(entity), reader);
    case 1000003:
    case 1000004:
      return ReadVertex(static_cast<QmVertex&>(entity), reader);
    case 1000006:
      return ReadEdge(static_cast<QmEdge&>(entity), reader);
    case 1000007:
      return ReadCoEdge(static_cast<QmCoEdge&>(entity), reader);
    case 1000008:
    case 1000015:
    case 1000016:
      return ReadLoop(static_cast<QmLoop&>(entity), reader);
    case 1000009:
      return ReadFace(static_cast<QmFace&>(entity), reader);
    case 1000010:
      return ReadShell(static_cast<QmShell&>(entity), reader);
    case 1000011:
      return ReadConnex(static_cast<QmConnex&>(entity), reader);
    case 1000012:
    case 1000013:  // a client body receiving its content
      return ReadBrepData(static_cast<QmBrepData&>(entity), reader);
    case 1000019:
      return 1;  // a wire body has no native content
    default:
      return QM_FAIL(reader);
  }
}

// The tolerance and behaviour belong to the context. Streams from 3279 on store them here and not
// in each body record.
void QmTopologyNative::WriteContext(QmTopoContext& context, QmSerialization& writer) {
  writer.WriteTypeId(1000014);
  writer.WriteCharacter(static_cast<char>(context.GetBehaviour()));
  writer.WriteDouble(context.GetTolerance());
  if (writer.GetVersion() >= kInMemoryVersion) writer.WriteBoolean(context.IsInMemory());
}

int QmTopologyNative::ReadContext(QmTopoContext& context, QmDeserialization& reader) {
  uint32_t typeId = 0;
  char behaviour = 0;
  double tolerance = 0.0;
  if (!reader.ReadTypeId(&typeId) || typeId != 1000014) return QM_FAIL(reader);
  if (!reader.ReadCharacter(&behaviour) || !reader.ReadDouble(&tolerance)) return QM_FAIL(reader);
  context.SetBehaviour(static_cast<uint8_t>(behaviour));
  context.m_dTolerance = tolerance;
  if (reader.GetVersion() >= kInMemoryVersion) {
    // Starts as true, but a stream below 5272 skips this block and leaves the context's own
    // setting alone.
    bool inMemory = true;
    if (!reader.ReadBoolean(&inMemory)) return QM_FAIL(reader);
    context.SetInMemory(inMemory);
  }
  return 1;
}

// Makes an object from the type id, fills it and hands it out only when it was read completely; on
// failure out stays null. Contexts are not accepted here, because there is no case for 1000014.
int QmTopologyNative::ReadNativeTopologyEntity(QmDeserialization& reader, QmCstPtr<QmTopoItem>& out) {
  out = nullptr;
  uint32_t typeId = 0;
  if (!reader.ReadTypeId(&typeId)) return QM_FAIL(reader);
  QmTopoItem* made = nullptr;
  try {
    switch (typeId) {
      case 1000003: made = new QmMultipleVertex(); break;
      case 1000004: made = new QmUniqueVertex(); break;
      case 1000006: made = new QmEdge(); break;
      case 1000007: made = new QmCoEdge(); break;
      case 1000008: made = new QmLoop(); break;
      case 1000009: made = new QmFace(); break;
      case 1000010: made = new QmShell(); break;
      case 1000011: made = new QmConnex(); break;
      case 1000012: {
        bool full = false;
        if (!reader.ReadBoolean(&full)) return QM_FAIL(reader);
        // 0: the client record of a body that a model-file server serves.
        made = full ? new QmBrepData() : new QmClientBrepData();
        break;
      }
      case 1000015: made = new QmComputedLoop(); break;
      case 1000016: made = new QmOuterLoop(1); break;
      case 1000019: made = new QmWireBody(); break;
      default:
        return QM_FAIL(reader);
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory sets error 2, while malformed data sets 1 through QM_FAIL.
    reader.SetErrorOnce(2);
    return 0;
  }
  // The counted pointer takes the new object before its content is read, so a failed read releases
  // it.
  QmCstPtr<QmTopoItem> entity(made);
  // A client record has its own layout and goes through the object's Deserialize. Read would send
  // type 1000013 to ReadBrepData, which expects the full content that arrives later.
  const bool read = dynamic_cast<QmClientBrepData*>(made) != nullptr ? entity->Deserialize(reader) != 0
                                                                          : Read(*entity, reader) != 0;
  if (!read) return 0;
  out = entity;
  return 1;
}

// Visits the curves and surfaces that WriteBrepData would list and prepares their graphics for the
// writer. Nothing is written to the stream by this function itself.
void QmTopologyNative::PrepareGeometryGraphics(QmBrepData& body, QmSerialization& writer) {
  QmTopoContext* context = body.GetTopoContext();
  // A context that is not in memory is left alone, so this function does not load it from disk.
  if (context == nullptr || !context->IsInMemory()) return;
  // Accepts null, so missing curves and surfaces need no test at the calls. There is no set of
  // visited geometry here: an edge with two co-edges has its curve prepared twice.
  auto prepare = [&](const QmgObjectWithAdditionalData* geometry) {
    if (const QmSourceForQmg* source = geometry != nullptr ? GeometrySource(*geometry) : nullptr)
      QmNativeBaseContent::PrepareGraphics(source->m_oGraphics, writer);
  };
  QmArrayBase<QmCstPtr<QmCoEdge>> coEdges;
  context->CollectCoEdges(coEdges, &body, nullptr);
  for (uint32_t i = 0; i < coEdges.m_uiCount; ++i) {
    QmCoEdge* coEdge = coEdges.m_pData[i].Get();
    prepare(coEdge->GetUVCurve());
    if (QmEdge* edge = coEdge->GetEdge()) prepare(edge->GetCurve());
  }
  ClearCountedPtrArray(coEdges);
  QmArrayBase<QmCstPtr<QmFace>> faces;
  context->CollectFaces(faces, &body, true);
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) prepare(faces.m_pData[i]->GetSurface());
  ClearCountedPtrArray(faces);
}
