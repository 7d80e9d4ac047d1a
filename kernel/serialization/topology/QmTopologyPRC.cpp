/*
 * Writes and reads the PRC records of the B-rep topology. On write, a record is a type code, the
 * base content of the item, then the fields, with child entities going through SerializeReference;
 * on read, ReadTopologyEntity takes the code, creates the object and lets Read fill it. Both
 * directions number entities in the order they are first met, in tables held by the stream's
 * context helper, so a change in field order or in the moment of registration must be made on both
 * sides. Prepare is the pass before writing: it walks a body's children and registers the body.
 * Whether a context holds standard geometry decides if the content of some bodies is written or
 * left out.
 */
#include "serialization/topology/QmTopologyPRC.h"

#include <new>

#include "base/QmString.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmProductInformation.h"
#include "product/QmProductOccurrence.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmGraphics.h"
#include "core/QmTopoItem.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgCylindricalSurface.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgTransformSurface.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSchema.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/topology/QmContextSerialData.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/topology/QmGeometryBaseInformation.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/schema/QmSchemaInMemory.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/topology/QmTopologyNative.h"
#include "topology/QmBody.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmCompressedBrepServices.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/QmWireBody.h"
#include "topology/QmWireEdge.h"

namespace {

// Goes to the error trace together with the line number, so that a failed read can be traced to
// the check that rejected it.
constexpr const char16_t* kSource = u"serialization/serialbrep2";

// PRC codes of the topology.
constexpr uint32_t kCodeItem = 142;
// Heads the context record. ReadTopologyEntity does not create contexts: the codes it accepts
// start at 143.
constexpr uint32_t kCodeContext = 141;
constexpr uint32_t kCodeMultipleVertex = 143;
constexpr uint32_t kCodeUniqueVertex = 144;
constexpr uint32_t kCodeWireEdge = 145;
constexpr uint32_t kCodeEdge = 146;
constexpr uint32_t kCodeCoEdge = 147;
constexpr uint32_t kCodeLoop = 148;
constexpr uint32_t kCodeFace = 149;
constexpr uint32_t kCodeShell = 150;
constexpr uint32_t kCodeConnex = 151;
// No record is headed by this code here. It names the level shared by the bodies when
// ReadBodyBaseContent closes that level with SkipSchemaContent, as 142 does for the item level.
constexpr uint32_t kCodeBody = 152;
constexpr uint32_t kCodeSingleWireBody = 153;
constexpr uint32_t kCodeBrepData = 154;
constexpr uint32_t kCodeWireBody = 157;
constexpr uint32_t kCodeAttribute = 201;

// Type ids.
constexpr uint32_t kIdMultipleVertex = 1000003;
constexpr uint32_t kIdUniqueVertex = 1000004;
// Used with IsKindOf, so that an edge end accepts a unique vertex as well as a multiple one.
constexpr uint32_t kIdVertex = 1000002;
constexpr uint32_t kIdEdge = 1000006;
constexpr uint32_t kIdCoEdge = 1000007;
constexpr uint32_t kIdLoop = 1000008;
constexpr uint32_t kIdFace = 1000009;
constexpr uint32_t kIdShell = 1000010;
constexpr uint32_t kIdConnex = 1000011;
constexpr uint32_t kIdBrepData = 1000012;
constexpr uint32_t kIdContext = 1000014;
constexpr uint32_t kIdOuterLoop = 1000016;
constexpr uint32_t kIdWireEdge = 1000017;
constexpr uint32_t kIdSingleWireBody = 1000018;
constexpr uint32_t kIdWireBody = 1000019;
// Used with IsKindOf in Prepare, to send the body classes through PrepareBody before the general
// item path.
constexpr uint32_t kIdBody = 1000020;

// Additional-data kind of the context's standard-geometry answer.
constexpr uint32_t kStandardGeometryKind = 10158;

// Legitimate nesting is body, connex, shell, face, loop, co-edge, edge,
// vertex; anything deeper is a stream that nests records without end.
constexpr int kMaxReferenceDepth = 32;
// Counts the ReadTopologyEntity calls in progress on this thread. Being thread-local, it does not
// mix the depths of streams read in parallel.
thread_local int t_iReferenceDepth = 0;

// Holds one level of depth for the life of a scope. The destructor gives the level back on each
// way out, early returns and exceptions included. Copying is disabled because a copy would
// decrement without having incremented.
struct DepthGuard {
  DepthGuard() { ++t_iReferenceDepth; }
  ~DepthGuard() { --t_iReferenceDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// A failed read: traced, stream error 1 unless one is set, 0.
int Fail(QmgDeserialization& reader, int line, uint32_t code = 0xFFFFFFFFu) {
  // The 0 returned at the end lets a reader trace, set the error and leave in one statement,
  // return QM_FAIL(reader).
  QmKGeomTraceError(code, kSource, line, 0);
  reader.SetErrorOnce(1);
  return 0;
}
// A macro, because __LINE__ has to expand at the failing check; inside Fail it would give the same
// line for each error.
#define QM_FAIL(reader) Fail(reader, __LINE__)

// When this holds, the three body writers write their records without children and PrepareBody
// does not walk the body's content.
bool IsBrepRemoved(const QmSerialization& writer) { return writer.IsBrepRemoved(); }

// The item has additional data for its attribute data (modeller
// attributes, or items that travel as reserved attributes).
bool HasAdditionalData(const QmPRCAllBase& entity) {
  // An array that exists but is empty counts as none, so it does not make WriteItemBaseContent
  // write an attribute block.
  const QmgArrayOfAdditionalData* items = entity.GetAdditionalDataConst();
  return items != nullptr && items->GetCount() != 0;
}

// ---- geometry objects ------------------------------------------------------------------
// A curve (table B) or surface (table C) of a topology item: a bit telling
// that it was written already, then its index, or its record (code 0 for
// none).
enum GeometryTable { kCurves, kSurfaces };

// The table lookup also registers the geometry, before its record is written. The first item that
// uses a curve writes false and the full record; a second item sharing that curve writes true and
// the index. Without a helper isNew stays true, so the record is written in full at each use.
void WriteGeometry(QmSerialization& writer, const QmgObjectWithAdditionalData* geometry, GeometryTable table) {
  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(writer);
  bool isNew = true;
  // The tables take non-const pointers. The cast serves the lookup; the record itself is written
  // through the const pointer.
  auto* entity = const_cast<QmgObjectWithAdditionalData*>(geometry);
  uint32_t index = 0;
  if (helper != nullptr)
    index = table == kCurves ? helper->GetOrAddReferenceIndexB(entity, isNew)
                             : helper->GetOrAddReferenceIndexC(entity, isNew);
  // The bit is the inverse of isNew: true announces an index, false a record or the code 0.
  writer.WriteBoolean(!isNew);
  if (!isNew) {
    writer.WriteUnsignedInteger(index);
    return;
  }
  if (geometry == nullptr) {
    writer.WriteUnsignedInteger(0, "PRC_TYPE_ROOT");
    return;
  }
  // The casts are unchecked, so the table given must match the real class of the object.
  // WriteCurve and WriteSurface fix that pairing and are the way in for the record writers.
  if (table == kCurves)
    static_cast<const QmgCurve*>(geometry)->SerializePRC(writer);
  else
    static_cast<const QmgSurface*>(geometry)->SerializePRC(writer);
}

void WriteCurve(QmSerialization& writer, const QmgCurve* curve) { WriteGeometry(writer, curve, kCurves); }
void WriteSurface(QmSerialization& writer, const QmgSurface* surface) { WriteGeometry(writer, surface, kSurfaces); }

// The twin: out receives the curve (or none). A reference to an entry that
// is not a curve fails.
int ReadCurve(QmDeserialization& reader, QmgCountedPtr<QmgCurve>& out) {
  // Cleared first, so that a failed read does not leave the caller with a curve from an earlier
  // call.
  out = QmgCountedPtr<QmgCurve>();
  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(reader);
  bool stored = false;
  if (!reader.ReadBoolean(&stored)) return 0;
  if (stored) {
    uint32_t index = 0;
    if (!reader.ReadUnsignedInteger(&index)) return 0;
    QmgObjectWithAdditionalData* entry = helper != nullptr ? helper->GetReferenceB(index) : nullptr;
    if (entry != nullptr) out = static_cast<QmgCurve*>(entry);
    return 1;
  }
  if (!reader.DeserializeCurve(&out)) return 0;
  // New curves are numbered in the order their records finish reading. An empty result is a valid
  // answer, for an item without a curve, and takes no entry.
  if (out && helper != nullptr) helper->AddReferenceB(out.Get(), 0);
  return 1;
}

// Works as ReadCurve does, but on table C, so curve and surface numbers run independently: curve 3
// and surface 3 can exist side by side. A result of 1 with an empty out means that the item has no
// surface.
int ReadSurface(QmDeserialization& reader, QmgCountedPtr<QmgSurface>& out) {
  out = QmgCountedPtr<QmgSurface>();
  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(reader);
  bool stored = false;
  if (!reader.ReadBoolean(&stored)) return 0;
  if (stored) {
    uint32_t index = 0;
    if (!reader.ReadUnsignedInteger(&index)) return 0;
    QmgObjectWithAdditionalData* entry = helper != nullptr ? helper->GetReferenceC(index) : nullptr;
    if (entry != nullptr) out = static_cast<QmgSurface*>(entry);
    return 1;
  }
  if (!reader.DeserializeSurface(&out)) return 0;
  if (out && helper != nullptr) helper->AddReferenceC(out.Get(), 0);
  return 1;
}

// The granularity and smallest face thickness a context without values
// gets on write: from the product information of the first root
// occurrence of the file structure being written, else from the writer's
// model file, else the defaults (0.001 each); both in the context's units.
void SetContextValuesForWrite(QmTopoContext& context, QmSerialization& writer) {
  // These defaults hold if neither product information nor a model file is found below. Setting 16
  // becomes the granularity and setting 1 the smallest face thickness.
  double setting1 = 0.001;
  double setting16 = 0.001;
  const QmProductInformation* information = nullptr;
  // Walks outwards from the current write data, to the owner of a sub-context if there is one and
  // otherwise to the parent, until a level has a file structure.
  for (QmSerializationHelper* data = writer.GetFileWriteData(); data != nullptr && information == nullptr;
       data = data->GetSubContextOwner() != nullptr ? data->GetSubContextOwner() : data->GetParent()) {
    QmFileStructure* structure = data->GetFileStructureInfo().GetFileStructure();
    if (structure == nullptr) continue;
    // An empty list of roots gives null here, and the values then come from the model file or the
    // defaults.
    QmProductOccurrence* root =
        structure->GetRootOccurrences().GetCount() != 0 ? structure->GetRootOccurrences().GetAt(0) : nullptr;
    if (root != nullptr) {
      QmExclusivePtr<QmProductInformation>* found = root->FindProductInformation();
      if (found != nullptr) information = found->Get();
    }
    // The nearest file structure decides alone. If its first root carries no product information,
    // the search stops all the same and does not go on to outer levels.
    break;
  }
  if (information != nullptr) {
    setting1 = information->GetSetting1();
    setting16 = information->GetSetting16();
  } else if (const QmModelFile* modelFile = writer.GetModelFile()) {
    setting1 = modelFile->GetSetting1();
    setting16 = modelFile->GetSetting16();
  }
  // The settings are divided by the scale to bring them into the context's units: with a setting
  // of 0.001 and a scale of 10, the context gets 0.0001. The tolerance and the scale themselves
  // are handed back unchanged.
  const double scale = context.GetScale();
  // The order is granularity, tolerance, smallest face thickness, scale, the same one that
  // ReadContext fills before its call to SetTolerances.
  const double values[4] = {setting16 / scale, context.GetTolerance(), setting1 / scale, scale};
  context.SetTolerances(values);
}

// ---- records ---------------------------------------------------------------------------------
void WriteContext(QmTopoContext& context, QmSerialization& writer) {
  // Must come before the fields are written, since it fills in the granularity and thickness
  // written below. The values are stored in the context itself, so the write changes the object.
  if (!context.AreTolerancesSet()) SetContextValuesForWrite(context, writer);
  writer.WriteUnsignedInteger(kCodeContext, "PRC_TYPE_TOPO_Context");
  QmPRCBaseContent::WriteBase(context, writer);
  // Bits outside the mask stay out of the stream. ReadContext applies the same mask to what it
  // reads.
  writer.WriteCharacter(static_cast<char>(context.GetBehaviour() & kQmTopoContextPRCBehaviourMask));
  writer.WriteDouble(context.GetGranularity());
  writer.WriteDouble(context.GetTolerance());
  // A hundred times the granularity is the implied thickness and costs one bit. With granularity
  // 0.001 and thickness 0.5, true and 0.5 are written; when the thickness equals the product, just
  // false is. The reader forms the same product, so the exact comparison holds on both sides.
  const bool hasThickness = context.GetSmallestFaceThickness() != context.GetGranularity() * 100.0;
  writer.WriteBit(hasThickness);
  if (hasThickness) writer.WriteDouble(context.GetSmallestFaceThickness());
  const bool hasScale = context.GetScale() != 1.0;
  writer.WriteBit(hasScale);
  if (hasScale) writer.WriteDouble(context.GetScale());
}

// Expects that the caller has consumed the code 141. The values are gathered in locals and set
// after the last field has been read, so a stream that ends early leaves the behaviour and
// tolerances of the context as they were.
int ReadContext(QmTopoContext& context, QmDeserialization& reader) {
  if (!QmPRCBaseContent::ReadBase(context, reader)) return 0;
  char behaviour = 0;
  double values[4] = {0.001, 0.001, 0.1, 1.0};
  if (!reader.ReadCharacter(&behaviour) || !reader.ReadDouble(&values[0]) || !reader.ReadDouble(&values[1]))
    return QM_FAIL(reader);
  bool has = false;
  if (!reader.ReadBit(&has)) return QM_FAIL(reader);
  // The implied thickness depends on the granularity just read, so it is computed here and then
  // replaced if the bit announced a stored value.
  values[2] = values[0] * 100.0;
  if (has && !reader.ReadDouble(&values[2])) return QM_FAIL(reader);
  if (!reader.ReadBit(&has)) return QM_FAIL(reader);
  values[3] = 1.0;
  if (has && !reader.ReadDouble(&values[3])) return QM_FAIL(reader);
  context.SetBehaviour(static_cast<uint8_t>(static_cast<uint8_t>(behaviour) & kQmTopoContextPRCBehaviourMask));
  context.SetTolerances(values);
  // In PRC a file's schema can add fields to the end of a type. This call stands after the last
  // known field of the level, so that the stream is at the start of whatever follows; the other
  // readers close their levels in the same way.
  if (!reader.SkipSchemaContent(kCodeContext)) return QM_FAIL(reader);
  return 1;
}

// Two layouts: a multiple vertex is a count and its points, without a tolerance; every other
// vertex that arrives here is written as a unique vertex with one point and an optional tolerance.
void WriteVertex(QmVertex& vertex, QmSerialization& writer) {
  if (vertex.IsKindOf(kIdMultipleVertex)) {
    writer.WriteUnsignedInteger(kCodeMultipleVertex, "PRC_TYPE_TOPO_MultipleVertex");
    QmTopologyPRC::WriteItemBaseContent(vertex, writer);
    const QmVertexPointBlock& points = vertex.GetPoints();
    writer.WriteUnsignedInteger(points.GetCount());
    for (uint32_t i = 0; i < points.GetCount(); ++i) points.GetAt(i).Serialize(writer);
    return;
  }
  writer.WriteUnsignedInteger(kCodeUniqueVertex, "PRC_TYPE_TOPO_UniqueVertex");
  QmTopologyPRC::WriteItemBaseContent(vertex, writer);
  QmgVector3d point;
  vertex.GetPoint(point).Serialize(writer);
  const double tolerance = vertex.GetTolerance();
  // A tolerance of zero is implied by false. A vertex with tolerance 0.02 writes true, then 0.02.
  writer.WriteBoolean(tolerance != 0.0);
  if (tolerance != 0.0) writer.WriteDouble(tolerance);
}

// The object was created from the code in the stream, so its class tells which of the two layouts
// follows.
int ReadVertex(QmVertex& vertex, QmDeserialization& reader) {
  if (!QmTopologyPRC::ReadItemBaseContent(vertex, reader)) return 0;
  if (vertex.IsKindOf(kIdMultipleVertex)) {
    uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
    QmVertexPointBlock& points = vertex.GetPoints();
    // Old points are dropped, so that the vertex ends up with exactly the points of the record.
    points.RemoveAll();
    // Points are appended as they are read and nothing is reserved from the count, so a corrupt
    // count ends at the first point that cannot be read.
    for (uint32_t i = 0; i < count; ++i) {
      QmgVector3d point;
      if (!point.Deserialize(reader)) return QM_FAIL(reader);
      points.Append(point);
    }
    if (!reader.SkipSchemaContent(kCodeMultipleVertex)) return QM_FAIL(reader);
    return 1;
  }
  QmgVector3d point;
  if (!point.Deserialize(reader)) return QM_FAIL(reader);
  vertex.GetStoredPoint() = point;
  bool has = false;
  if (!reader.ReadBoolean(&has)) return QM_FAIL(reader);
  double tolerance = 0.0;
  if (has && !reader.ReadDouble(&tolerance)) return QM_FAIL(reader);
  // Stored also when the bit was false, which sets the tolerance to zero.
  vertex.GetStoredTolerance() = tolerance;
  if (!reader.SkipSchemaContent(kCodeUniqueVertex)) return QM_FAIL(reader);
  return 1;
}

// Writes no type code, because wire edges and edges share this content: Write puts 145 in front of
// it, WriteEdge puts 146 and goes on with the vertices.
void WriteWireEdgeContent(QmWireEdge& edge, QmSerialization& writer) {
  QmTopologyPRC::WriteItemBaseContent(edge, writer);
  WriteCurve(writer, edge.GetCurve());
  const QmgInterval& interval = edge.GetStoredInterval();
  // An interval whose maximum lies below its minimum means that none is set. One of zero length,
  // with both equal, is still written.
  const bool hasInterval = !(interval.m_dMax < interval.m_dMin);
  writer.WriteBoolean(hasInterval);
  if (hasInterval) interval.Serialize(writer);
}

// Reads the part common to wire edges and edges; the type code has been consumed by then. For an
// edge, ReadEdge continues where this stops.
int ReadWireEdgeContent(QmWireEdge& edge, QmDeserialization& reader) {
  if (!QmTopologyPRC::ReadItemBaseContent(edge, reader)) return 0;
  QmgCountedPtr<QmgCurve> curve;
  if (!ReadCurve(reader, curve)) return QM_FAIL(reader);
  edge.SetCurve(curve.Get());
  bool has = false;
  if (!reader.ReadBoolean(&has)) return QM_FAIL(reader);
  if (has) {
    QmgInterval interval;
    if (!interval.Deserialize(reader)) return QM_FAIL(reader);
    edge.m_interval = interval;
  } else {
    // With minimum 1 and maximum -1 the interval is empty by the test in WriteWireEdgeContent, so
    // an edge read without an interval is written without one again.
    edge.m_interval = QmgInterval(1.0, -1.0);
  }
  // Closes the wire edge level for edges too: fields added to that level stand before the edge's
  // own vertices. ReadEdge closes the level 146 separately at its end.
  if (!reader.SkipSchemaContent(kCodeWireEdge)) return QM_FAIL(reader);
  return 1;
}

void WriteEdge(QmEdge& edge, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kCodeEdge, "PRC_TYPE_TOPO_Edge");
  WriteWireEdgeContent(edge, writer);
  // The vertices are told apart by position alone, start before end. As references, a vertex
  // shared by several edges is written once and then by number.
  QmTopologyPRC::SerializeReference(writer, edge.GetStartVertex());
  QmTopologyPRC::SerializeReference(writer, edge.GetEndVertex());
  writer.WriteBoolean(edge.GetTolerance() != 0.0);
  if (edge.GetTolerance() != 0.0) writer.WriteDouble(edge.GetTolerance());
}

int ReadEdge(QmEdge& edge, QmDeserialization& reader) {
  if (!ReadWireEdgeContent(edge, reader)) return 0;
  for (int end = 0; end < 2; ++end) {
    QmCstPtr<QmTopoItem> vertex;
    if (!QmTopologyPRC::ReadTopologyEntity(reader, vertex)) return 0;
    // An absent vertex and an entity of another class both become null, and the edge is still
    // accepted. ReadCoEdge is stricter: there a missing edge fails the read.
    QmVertex* v = vertex && vertex->IsKindOf(kIdVertex) ? static_cast<QmVertex*>(vertex.Get()) : nullptr;
    if (end == 0)
      edge.SetStartVertex(v);
    else
      edge.SetEndVertex(v);
  }
  bool has = false;
  if (!reader.ReadBoolean(&has)) return QM_FAIL(reader);
  double tolerance = 0.0;
  if (has && !reader.ReadDouble(&tolerance)) return QM_FAIL(reader);
  edge.SetTolerance(tolerance);
  if (!reader.SkipSchemaContent(kCodeEdge)) return QM_FAIL(reader);
  return 1;
}

// The link to neighbouring co-edges is left out of this record; WriteLoop writes it after each
// co-edge.
void WriteCoEdge(QmCoEdge& coEdge, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kCodeCoEdge, "PRC_TYPE_TOPO_CoEdge");
  QmTopologyPRC::WriteItemBaseContent(coEdge, writer);
  QmTopologyPRC::SerializeReference(writer, coEdge.GetEdge());
  WriteCurve(writer, coEdge.GetUVCurve());
  writer.WriteCharacter(static_cast<char>(coEdge.GetOrientation()));
  writer.WriteCharacter(static_cast<char>(coEdge.GetUVOrientation()));
}

int ReadCoEdge(QmCoEdge& coEdge, QmDeserialization& reader) {
  if (!QmTopologyPRC::ReadItemBaseContent(coEdge, reader)) return 0;
  QmCstPtr<QmTopoItem> edge;
  if (!QmTopologyPRC::ReadTopologyEntity(reader, edge)) return 0;
  // The edge is required, and its class is checked before the cast, since a reference can lead to
  // an entity of any topology class. ReadLoop later compares edges to accept a neighbour.
  if (!edge || !edge->IsKindOf(kIdEdge)) return QM_FAIL(reader);
  coEdge.SetEdge(static_cast<QmEdge*>(edge.Get()));
  QmgCountedPtr<QmgCurve> uvCurve;
  if (!ReadCurve(reader, uvCurve)) return QM_FAIL(reader);
  coEdge.SetUVCurve(uvCurve.Get());
  char orientation = 0, uvOrientation = 0;
  if (!reader.ReadCharacter(&orientation) || !reader.ReadCharacter(&uvOrientation)) return QM_FAIL(reader);
  coEdge.m_ucOrientation = static_cast<uint8_t>(orientation);
  coEdge.SetUVOrientation(static_cast<uint8_t>(uvOrientation));
  if (!reader.SkipSchemaContent(kCodeCoEdge)) return QM_FAIL(reader);
  return 1;
}

// Writes each co-edge followed by the number of one neighbour, which is enough for the reader to
// rebuild the ring of co-edges around an edge step by step.
void WriteLoop(QmLoop& loop, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kCodeLoop, "PRC_TYPE_TOPO_Loop");
  QmTopologyPRC::WriteItemBaseContent(loop, writer);
  writer.WriteCharacter(static_cast<char>(loop.GetOrientation()));
  const uint32_t count = loop.GetCoEdgeCount();
  writer.WriteUnsignedInteger(count);
  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(writer);
  for (uint32_t i = 0; i < count; ++i) {
    QmCoEdge* coEdge = loop.GetCoEdge(i);
    QmTopologyPRC::SerializeReference(writer, coEdge);
    // Zero tells the reader that there is no neighbour to join yet.
    uint32_t neighbourIndex = 0;
    if (coEdge != nullptr && helper != nullptr) {
      QmCountedPtrArray<QmCoEdge> neighbours;
      coEdge->GetNeighbours(neighbours);
      // Goes from the last neighbour to the first and stops at one that already has a number. Take
      // two faces that share an edge: the co-edge of the first face finds no numbered neighbour
      // and writes 0; the co-edge of the second finds the first one, say as 7, and writes 7. The
      // link is made when its second partner is read.
      for (uint32_t n = neighbours.GetCount(); n-- > 0 && neighbourIndex == 0;)
        neighbourIndex = helper->FindReferenceIndex(neighbours.GetAt(n));
    }
    writer.WriteUnsignedInteger(neighbourIndex);
  }
}

// Rebuilds the loop and the neighbour rings together. A neighbour number refers backwards, to a
// co-edge that was read earlier, possibly in the loop of another face.
int ReadLoop(QmLoop& loop, QmDeserialization& reader) {
  if (!QmTopologyPRC::ReadItemBaseContent(loop, reader)) return 0;
  char orientation = 0;
  uint32_t count = 0;
  if (!reader.ReadCharacter(&orientation) || !reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
  loop.SetOrientation(static_cast<uint8_t>(orientation));
  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(reader);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmTopoItem> item;
    if (!QmTopologyPRC::ReadTopologyEntity(reader, item)) return 0;
    if (!item || !item->IsKindOf(kIdCoEdge)) return QM_FAIL(reader);
    QmCoEdge* coEdge = static_cast<QmCoEdge*>(item.Get());
    // A co-edge belongs to one loop.
    if (coEdge->GetLoop() != nullptr) return QM_FAIL(reader);
    uint32_t neighbourIndex = 0;
    // Read before the co-edge joins the loop, so a stream that ends here does not leave a
    // half-described co-edge in it.
    if (!reader.ReadUnsignedInteger(&neighbourIndex)) return QM_FAIL(reader);
    loop.AddCoEdge(coEdge);
    if (neighbourIndex != 0) {
      QmgObjectWithAdditionalData* other = helper != nullptr ? helper->GetReferenceA(neighbourIndex) : nullptr;
      // Table A holds entities of all topology classes, and a null entry for a skipped unknown
      // type, so both the entry and its class are checked before the cast.
      if (other == nullptr || !static_cast<QmTopoItem*>(other)->IsKindOf(kIdCoEdge)) return QM_FAIL(reader);
      QmCoEdge* neighbour = static_cast<QmCoEdge*>(other);
      // The ring shares one edge: a neighbour on another edge is corrupt.
      if (neighbour->GetEdge() != coEdge->GetEdge()) return QM_FAIL(reader);
      // The earlier co-edge takes in the new one. The check above has made sure that both lie on
      // the same edge.
      neighbour->SetNeighbour(coEdge);
    }
  }
  if (!reader.SkipSchemaContent(kCodeLoop)) return QM_FAIL(reader);
  return 1;
}

// Writes the surface and UV domain first, then the tolerance, the loop count, the index of the
// outer loop and the loops themselves.
void WriteFace(QmFace& face, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kCodeFace, "PRC_TYPE_TOPO_Face");
  QmTopologyPRC::WriteItemBaseContent(face, writer);
  WriteSurface(writer, face.GetSurface());
  const QmgDomain& domain = face.GetStoredUVDomain();
  // Both directions must be in order; if U or V has its maximum below its minimum, the whole
  // domain is left out.
  const bool hasDomain = !(domain.m_max.m_dX < domain.m_min.m_dX) && !(domain.m_max.m_dY < domain.m_min.m_dY);
  writer.WriteBoolean(hasDomain);
  if (hasDomain) domain.Serialize(writer);
  writer.WriteBoolean(face.GetTolerance() != 0.0);
  if (face.GetTolerance() != 0.0) writer.WriteDouble(face.GetTolerance());
  // An outer loop object at the end of the list has no PRC record, so it is left out of the count,
  // while the outer index is written as it is. With two ordinary loops and the outer loop object
  // at index 2, the stream gets count 2 and index 2, and an index equal to the count is what
  // ReadFace recognises.
  uint32_t count = face.GetNumberOfLoops();
  if (count != 0 && face.GetLoop(count - 1) != nullptr && face.GetLoop(count - 1)->IsKindOf(kIdOuterLoop) &&
      face.GetLoop(count - 1)->GetType() == kIdOuterLoop)
    --count;
  writer.WriteUnsignedInteger(count);
  writer.WriteInteger(face.GetOuterLoopIndexSigned());
  for (uint32_t i = 0; i < count; ++i) QmTopologyPRC::SerializeReference(writer, face.GetLoop(i));
}

int ReadFace(QmFace& face, QmDeserialization& reader) {
  if (!QmTopologyPRC::ReadItemBaseContent(face, reader)) return 0;
  QmgCountedPtr<QmgSurface> surface;
  if (!ReadSurface(reader, surface)) return QM_FAIL(reader);
  face.SetSurface(surface.Get());
  bool has = false;
  // When false, the UV domain keeps the value the face was constructed with.
  if (!reader.ReadBoolean(&has)) return QM_FAIL(reader);
  if (has) {
    QmgDomain domain;
    if (!domain.Deserialize(reader)) return QM_FAIL(reader);
    face.m_oUVDomain = domain;
  }
  if (!reader.ReadBoolean(&has)) return QM_FAIL(reader);
  double tolerance = 0.0;
  if (has && !reader.ReadDouble(&tolerance)) return QM_FAIL(reader);
  face.SetTolerance(tolerance);
  uint32_t count = 0;
  int32_t outer = -1;
  if (!reader.ReadUnsignedInteger(&count) || !reader.ReadInteger(&outer)) return QM_FAIL(reader);
  // The index is kept in 16 bits, with negative values for no outer loop. The comparison further
  // down uses the same narrowed value, so both see the same number.
  face.SetOuterLoopIndex(static_cast<int16_t>(outer));
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmTopoItem> item;
    if (!QmTopologyPRC::ReadTopologyEntity(reader, item)) return 0;
    if (!item || !item->IsKindOf(kIdLoop)) return QM_FAIL(reader);
    QmCstPtr<QmLoop> loop(static_cast<QmLoop*>(item.Get()));
    face.AddLoop(loop);
  }
  // An index equal to the count points just past the loops read: it stands for the outer loop
  // object that WriteFace left out, for example index 2 with 2 loops, and it is computed again.
  // This has to wait until the surface and the loops are in place; without a surface it is
  // skipped.
  if (static_cast<int16_t>(outer) >= 0 && static_cast<uint32_t>(static_cast<int16_t>(outer)) == count &&
      face.GetSurface() != nullptr)
    face.ComputeOuterLoop(false, nullptr);
  if (!reader.SkipSchemaContent(kCodeFace)) return QM_FAIL(reader);
  return 1;
}

void WriteShell(QmShell& shell, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kCodeShell, "PRC_TYPE_TOPO_Shell");
  QmTopologyPRC::WriteItemBaseContent(shell, writer);
  writer.WriteBit(shell.IsClosed());
  const uint32_t count = shell.GetNumberOfFaces();
  writer.WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < count; ++i) {
    QmTopologyPRC::SerializeReference(writer, shell.GetFace(i));
    // The orientation belongs to the use of the face in this shell, so it follows the reference
    // and stays out of the face record. A face shared by two shells is written once, and each
    // shell still gives its own orientation.
    writer.WriteCharacter(static_cast<char>(shell.GetFaceOrientation(i)));
  }
}

int ReadShell(QmShell& shell, QmDeserialization& reader) {
  if (!QmTopologyPRC::ReadItemBaseContent(shell, reader)) return 0;
  bool closed = false;
  uint32_t count = 0;
  if (!reader.ReadBit(&closed) || !reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
  shell.SetClosed(closed);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmTopoItem> item;
    if (!QmTopologyPRC::ReadTopologyEntity(reader, item)) return 0;
    // Checked before the orientation is read: a shell cannot hold an empty place, so a null
    // reference or another class ends the read.
    if (!item || !item->IsKindOf(kIdFace)) return QM_FAIL(reader);
    char orientation = 0;
    if (!reader.ReadCharacter(&orientation)) return QM_FAIL(reader);
    // AddFace answers non-zero when it refuses the face, and that makes the whole record fail.
    if (shell.AddFace(QmCstPtr<QmFace>(static_cast<QmFace*>(item.Get())), static_cast<uint8_t>(orientation)) != 0)
      return QM_FAIL(reader);
  }
  if (!reader.SkipSchemaContent(kCodeShell)) return QM_FAIL(reader);
  return 1;
}

// Shells go out as references, so a shell that already has a number is written as that number.
void WriteConnex(QmConnex& connex, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kCodeConnex, "PRC_TYPE_TOPO_Connex");
  QmTopologyPRC::WriteItemBaseContent(connex, writer);
  const uint32_t count = connex.GetNumberOfShells();
  writer.WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < count; ++i) QmTopologyPRC::SerializeReference(writer, connex.GetShell(i));
}

int ReadConnex(QmConnex& connex, QmDeserialization& reader) {
  if (!QmTopologyPRC::ReadItemBaseContent(connex, reader)) return 0;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmTopoItem> item;
    if (!QmTopologyPRC::ReadTopologyEntity(reader, item)) return 0;
    // ReadTopologyEntity can succeed with an empty result, for code 0, a number without an entry
    // or a skipped type. The success of the call is therefore not enough, and the item is tested
    // as well.
    if (!item || !item->IsKindOf(kIdShell)) return QM_FAIL(reader);
    connex.AddShell(QmCstPtr<QmShell>(static_cast<QmShell*>(item.Get())));
  }
  if (!reader.SkipSchemaContent(kCodeConnex)) return QM_FAIL(reader);
  return 1;
}

// Whether the body's content stays for the kernel's user-data block only.
bool KeptForUserData(QmBody& body, QmSerialization& writer) {
  // The geometry test stands last because it can walk all faces and edges of the context; without
  // nested write data it is not run.
  const QmSerializationHelper* data = writer.GetFileWriteData();
  return data != nullptr && data->GetNestedWriteData() != nullptr && !QmTopologyPRC::HasOnlyStandardGeometry(&body);
}

// A body whose content is left out still gets a complete record: base content, a connex count of 0
// and, if its flags ask for it, the box. The reader needs no special case for it.
void WriteBrepData(QmBrepData& body, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kCodeBrepData, "PRC_TYPE_TOPO_BrepData");
  QmTopologyPRC::WriteBodyBaseContent(body, writer);
  const bool empty = IsBrepRemoved(writer) || KeptForUserData(body, writer);
  const QmArrayBase<QmCstPtr<QmConnex>>& connexes = body.GetConnexArray();
  const uint32_t count = empty ? 0 : connexes.m_uiCount;
  writer.WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < count; ++i) QmTopologyPRC::SerializeReference(writer, connexes.m_pData[i].Get());
  // The box has no presence bit of its own. The two flag bits tested here travel in the behaviour
  // character of the body's base content, which the reader has by the time it gets to the box.
  if ((body.GetFlags() & 0x30) != 0)
    for (float value : body.m_afBox) writer.WriteDouble(value);
}

int ReadBrepData(QmBrepData& body, QmDeserialization& reader) {
  if (!QmTopologyPRC::ReadBodyBaseContent(body, reader)) return 0;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmTopoItem> item;
    if (!QmTopologyPRC::ReadTopologyEntity(reader, item)) return 0;
    if (!item || !item->IsKindOf(kIdConnex)) return QM_FAIL(reader);
    AddToCountedPtrArray(body.m_aConnexes, static_cast<QmConnex*>(item.Get()));
  }
  // Relies on the flags that ReadBodyBaseContent has just set from the stream. The box is held in
  // floats and stored as doubles; a float widened to double and narrowed again keeps its value.
  if ((body.GetFlags() & 0x30) != 0) {
    for (float& value : body.m_afBox) {
      double d = 0.0;
      if (!reader.ReadDouble(&d)) return QM_FAIL(reader);
      value = static_cast<float>(d);
    }
  }
  if (!reader.SkipSchemaContent(kCodeBrepData)) return QM_FAIL(reader);
  return 1;
}

void WriteSingleWireBody(QmSingleWireBody& body, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kCodeSingleWireBody, "PRC_TYPE_TOPO_SingleWireBody");
  QmTopologyPRC::WriteBodyBaseContent(body, writer);
  const bool empty = IsBrepRemoved(writer) || KeptForUserData(body, writer);
  // An emptied body writes a null reference in place of its wire edge, which keeps the layout of
  // the record the same.
  QmTopologyPRC::SerializeReference(writer, empty ? nullptr : body.GetWireEdge());
}

int ReadSingleWireBody(QmSingleWireBody& body, QmDeserialization& reader) {
  if (!QmTopologyPRC::ReadBodyBaseContent(body, reader)) return 0;
  QmCstPtr<QmTopoItem> item;
  if (!QmTopologyPRC::ReadTopologyEntity(reader, item)) return 0;
  // An absent wire edge is accepted and leaves the body without one, because that is how
  // WriteSingleWireBody writes an emptied body.
  if (item && item->IsKindOf(kIdWireEdge)) body.m_pWireEdge = static_cast<QmWireEdge*>(item.Get());
  if (!reader.SkipSchemaContent(kCodeSingleWireBody)) return QM_FAIL(reader);
  return 1;
}

void WriteWireBody(QmWireBody& body, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kCodeWireBody, "PRC_TYPE_TOPO_WireBody");
  QmTopologyPRC::WriteBodyBaseContent(body, writer);
  // Here the removal of the B-rep alone empties the record; the geometry test used by the other
  // two body writers is not asked.
  const uint32_t count = IsBrepRemoved(writer) ? 0 : body.m_aWires.m_uiCount;
  writer.WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < count; ++i) QmTopologyPRC::SerializeReference(writer, body.m_aWires.m_pData[i].Get());
}

int ReadWireBody(QmWireBody& body, QmDeserialization& reader) {
  if (!QmTopologyPRC::ReadBodyBaseContent(body, reader)) return 0;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmTopoItem> item;
    if (!QmTopologyPRC::ReadTopologyEntity(reader, item)) return 0;
    // Unlike in a single wire body, an absent entry is an error here: an emptied wire body is
    // expressed by a count of 0.
    if (!item || !item->IsKindOf(kIdWireEdge)) return QM_FAIL(reader);
    AddToCountedPtrArray(body.m_aWires, static_cast<QmWireEdge*>(item.Get()));
  }
  if (!reader.SkipSchemaContent(kCodeWireBody)) return QM_FAIL(reader);
  return 1;
}

// ---- pre-pass ----------------------------------------------------------------------------
void PrepareItem(QmTopoItem& item, QmSerialization& writer) {
  // With nested write data present, the style of an item that is not a face is reset to 0xFFFF.
  // This comes before the base preparation, so that the base already sees the reset style. Faces
  // keep theirs.
  QmGraphics* graphics = item.GetGraphics();
  const QmSerializationHelper* data = writer.GetFileWriteData();
  if (!item.IsKindOf(kIdFace) && graphics != nullptr && graphics->m_usStyle < 0xFFFF && data != nullptr &&
      data->GetNestedWriteData() != nullptr)
    graphics->m_usStyle = 0xFFFF;
  // The qualified call runs the QmStep version directly. A virtual call could land in an override
  // that forwards to Prepare and start the same work again.
  item.QmStep::PrepareSerializationPRC(writer);
}

// Declared ahead because PrepareChild and PrepareChildren call each other.
void PrepareChildren(QmTopoItem& item, QmSerialization& writer);

// Keeps no list of visited items: an edge used by two co-edges is prepared twice, once for each.
// Work added to the preparation of an item must therefore bear repetition. Null children are
// skipped.
void PrepareChild(QmTopoItem* child, QmSerialization& writer) {
  if (child == nullptr) return;
  PrepareItem(*child, writer);
  PrepareChildren(*child, writer);
}

// The pre-pass of an item's children. The curves and surfaces met on the
// way (edge curves, UV curves, face surfaces) register the style of their
// graphics holder and their own schema description.
void PrepareChildren(QmTopoItem& item, QmSerialization& writer) {
  // Types without a branch below, such as vertices, end the descent.
  const uint32_t type = item.GetType();
  // An edge is handled as a wire edge first, for its curve, and then for its two vertices.
  if (item.IsKindOf(kIdWireEdge) || item.IsKindOf(kIdEdge)) {
    QmGeometryBaseInformation::Prepare(static_cast<QmWireEdge&>(item).GetCurve(), writer);
    if (item.IsKindOf(kIdEdge)) {
      QmEdge& edge = static_cast<QmEdge&>(item);
      PrepareChild(edge.GetStartVertex(), writer);
      PrepareChild(edge.GetEndVertex(), writer);
    }
  } else if (type == kIdCoEdge) {
    QmCoEdge& coEdge = static_cast<QmCoEdge&>(item);
    PrepareChild(coEdge.GetEdge(), writer);
    QmGeometryBaseInformation::Prepare(coEdge.GetUVCurve(), writer);
  } else if (item.IsKindOf(kIdLoop)) {
    QmLoop& loop = static_cast<QmLoop&>(item);
    for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) PrepareChild(loop.GetCoEdge(i), writer);
  } else if (type == kIdFace) {
    QmFace& face = static_cast<QmFace&>(item);
    for (uint32_t i = 0; i < face.GetNumberOfLoops(); ++i) PrepareChild(face.GetLoop(i), writer);
    QmGeometryBaseInformation::Prepare(face.GetSurface(), writer);
  } else if (type == kIdShell) {
    QmShell& shell = static_cast<QmShell&>(item);
    for (uint32_t i = 0; i < shell.GetNumberOfFaces(); ++i) PrepareChild(shell.GetFace(i), writer);
  } else if (type == kIdConnex) {
    QmConnex& connex = static_cast<QmConnex&>(item);
    for (uint32_t i = 0; i < connex.GetNumberOfShells(); ++i) PrepareChild(connex.GetShell(i), writer);
  }
}

// Enters the body, with its compression scale and unit factor, in the context helper of the given
// write data. PrepareBody can call it with the main data and with the nested data, each of which
// has its own helper.
void RegisterBody(QmBody& body, QmSerialization& writer, QmSerializationHelper& data) {
  uint32_t contextIndex = 0, bodyIndex = 0;
  QmContextSerializationHelper& helper = data.GetContextHelper();
  helper.FindBody(&body, contextIndex, bodyIndex);
  // Indices of zero mean not found. A body that has both is registered already, so repeated calls
  // change nothing and the first set of scales stays.
  if (contextIndex != 0 && bodyIndex != 0) return;
  // The body is coded in the unit of its part, shown at the part's largest
  // scale and under the placements of the enclosing items: the tolerance
  // in the body's own units shrinks by all of them. They go with the body
  // (bodies of one context may belong to different parts).
  const QmCompressionParameters& parameters = data.GetCompressionParameters();
  // The last argument is the product of all the factors: a body scale of 2, a writer factor of 1,
  // a unit of 10, a scale of 1 and a current scale of 0.5 give 2 * 1 * 10 * 1 * 0.5 = 10.
  helper.AddBody(writer, &body, writer.GetCompressionScale(),
                 body.GetScale() * writer.GetCompressionScaleFactor() * parameters.m_dUnit * parameters.m_dScale *
                     parameters.m_dCurrentScale);
}

// Prepares the body's own item data, registers it, and walks its children when their content is to
// be written. The result is 0 on each path, so it carries no information about what was done.
uint32_t PrepareBody(QmBody& body, QmSerialization& writer) {
  PrepareItem(body, writer);
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return 0;
  // A body is registered under its context, so one without a context stops after its own item
  // data.
  if (body.GetTopoContext() == nullptr) return 0;
  const uint32_t type = body.GetType();
  if (type != kIdWireBody) {
    RegisterBody(body, writer, *data);
    if (!IsBrepRemoved(writer)) {
      if (body.IsKindOf(kIdBrepData)) {
        QmBrepData& brep = static_cast<QmBrepData&>(body);
        QmTopoContext& context = *brep.GetTopoContext();
        if (!context.IsInMemory()) {
          // The schema the swapped content was written under is declared in
          // this write's schema too.
          if (data->IsUncompressedCurrentVersionWrite() && context.m_pSchema != nullptr)
            context.m_pSchema->RestoreInto(data->GetSchema());
          // The geometry section writes the content from memory (it brings a
          // swapped context back), so it is brought back now and stays: the
          // items prepared here are the ones written.
          context.LoadFromDisk();
        }
        // Runs after the content has been loaded, since the walk needs the connexes in memory.
        for (uint32_t i = 0; i < brep.m_aConnexes.m_uiCount; ++i) PrepareChild(brep.m_aConnexes.m_pData[i].Get(), writer);
        // The native form (below 6300) carries the graphics of curves and
        // surfaces.
        if (writer.GetVersion() < kQmKGeomDataStreamVersion) QmTopologyNative::PrepareGeometryGraphics(brep, writer);
      } else if (type == kIdSingleWireBody) {
        PrepareChild(static_cast<QmSingleWireBody&>(body).GetWireEdge(), writer);
      }
    }
  } else {
    RegisterBody(body, writer, *data);
  }
  // What is left from here on is a body in a context with non-standard geometry. If there is
  // nested write data, the body is registered there as well; KeptForUserData uses the same two
  // conditions to leave the content out of the PRC record.
  if (IsBrepRemoved(writer) || QmTopologyPRC::HasOnlyStandardGeometry(&body)) return 0;
  if (QmSerializationHelper* nested = data->GetNestedWriteData(); nested != nullptr)
    RegisterBody(body, writer, *nested);
  return 0;
}

}  // namespace

// ---- base content ---------------------------------------------------------------------------

void QmTopologyPRC::WriteItemBaseContent(QmTopoItem& item, QmSerialization& writer) {
  // An item without graphics and without additional data costs one bit. If it has additional data
  // but no graphics, the name is written as null and the identifier as 0, so the block keeps one
  // layout.
  const QmGraphics* graphics = item.GetGraphics();
  const bool has = graphics != nullptr || HasAdditionalData(item);
  writer.WriteBit(has);
  if (!has) return;
  QmPRCBaseContent::WriteAttributeData(item, writer);
  writer.WriteRepeatableString(QmString(graphics != nullptr ? graphics->GetName() : nullptr));
  writer.WriteUnsignedInteger(graphics != nullptr ? graphics->m_uiCADPersistentIdentifier : 0);
}

// The reader of the block that WriteItemBaseContent writes; every topology record starts with it,
// directly or through the body level.
int QmTopologyPRC::ReadItemBaseContent(QmTopoItem& item, QmDeserialization& reader) {
  bool has = false;
  if (!reader.ReadBit(&has)) return QM_FAIL(reader);
  if (has) {
    if (!QmPRCBaseContent::ReadAttributeData(item, reader)) return 0;
    QmString name;
    uint32_t identifier = 0;
    if (!reader.ReadRepeatableString(name) || !reader.ReadUnsignedInteger(&identifier)) return QM_FAIL(reader);
    // The graphics holder is attached before the name is set, because the name belongs to it: the
    // writer takes it from there. An item that was written with attribute data alone also comes
    // back with a graphics holder.
    QmGraphics* graphics = new QmGraphics();
    item.SetGraphics(graphics);
    if (!name.IsNull()) item.SetNameW(name.GetText());
    graphics->m_uiCADPersistentIdentifier = identifier;
  }
  // Runs whether or not the block was present, since the item level has to be closed in both
  // cases.
  if (!reader.SkipSchemaContent(kCodeItem)) return QM_FAIL(reader);
  return 1;
}

void QmTopologyPRC::WriteBodyBaseContent(QmBody& body, QmSerialization& writer) {
  WriteItemBaseContent(body, writer);
  // Flag bits 0x10 and 0x20 move to bits 1 and 2 of the character, so flags of 0x30 are written as
  // 3. Other flags stay out of the stream.
  const uint8_t flags = body.GetFlags();
  char behaviour = 0;
  if ((flags & 0x10) != 0) behaviour |= 1;
  if ((flags & 0x20) != 0) behaviour |= 2;
  writer.WriteCharacter(behaviour);
}

int QmTopologyPRC::ReadBodyBaseContent(QmBody& body, QmDeserialization& reader) {
  if (!ReadItemBaseContent(body, reader)) return 0;
  char behaviour = 0;
  if (!reader.ReadCharacter(&behaviour)) return QM_FAIL(reader);
  // Both bits are cleared first, so the stream decides them while the other flags survive. Flags
  // of 0x31 with a behaviour of 2 become 0x21.
  uint8_t flags = static_cast<uint8_t>(body.GetFlags() & ~0x30);
  if ((behaviour & 1) != 0) flags |= 0x10;
  if ((behaviour & 2) != 0) flags |= 0x20;
  body.SetFlags(flags);
  if (!reader.SkipSchemaContent(kCodeBody)) return QM_FAIL(reader);
  // A body that already has a context keeps it. Otherwise it joins the context currently being
  // read, and if there is none it gets a new one made from its flags.
  if (body.GetTopoContext() == nullptr) {
    QmCstPtr<QmTopoContext> context(GetCurrentTopoContext(reader));
    if (!context) context = new QmTopoContext(flags);
    body.SetTopoContext(context);
  }
  return 1;
}

// ---- references ------------------------------------------------------------------------------

void QmTopologyPRC::SerializeReference(QmSerialization& writer, QmTopoItem* entity) {
  // The lookup gives the entity its number before its record is written, so a parent is numbered
  // ahead of its children: if a face gets 5, its first loop gets 6 and the co-edge in it 7.
  // ReadTopologyEntity registers at the matching moment, before it reads the content.
  QmContextSerializationHelper* helper = GetContextHelper(writer);
  bool isNew = true;
  const uint32_t index = helper != nullptr ? helper->GetOrAddReferenceIndexA(entity, isNew) : 0;
  writer.WriteBoolean(!isNew);
  if (!isNew) {
    writer.WriteUnsignedInteger(index);
    return;
  }
  if (entity == nullptr || Write(*entity, writer) == 0) {
    if (entity == nullptr) writer.WriteUnsignedInteger(0, "PRC_TYPE_ROOT");
  }
}

// Returns a new object that the caller must take into a counted pointer, or null for a code
// without a class. Codes 155 and 156 are the compressed forms of 153 and 154 and give the same
// classes; the difference lies in how they are read.
QmTopoItem* QmTopologyPRC::CreateByCode(uint32_t code) {
  switch (code) {
    case kCodeMultipleVertex:
      return new QmMultipleVertex();
    case kCodeUniqueVertex:
      return new QmUniqueVertex();
    case kCodeWireEdge:
      return new QmWireEdge();
    case kCodeEdge:
      return new QmEdge();
    case kCodeCoEdge:
      return new QmCoEdge();
    case kCodeLoop:
      return new QmLoop();
    case kCodeFace:
      return new QmFace();
    case kCodeShell:
      return new QmShell();
    case kCodeConnex:
      return new QmConnex();
    case kCodeSingleWireBody:
    case 155:
      return new QmSingleWireBody();
    case kCodeBrepData:
    case 156:
      return new QmBrepData();
    case kCodeWireBody:
      return new QmWireBody();
    default:
      return nullptr;
  }
}

// Has three outcomes: 0 for a failed read, 1 with the entity in out, and 1 with out empty. The
// last means that no entity is there, and the caller decides whether that is allowed.
int QmTopologyPRC::ReadTopologyEntity(QmDeserialization& reader, QmCstPtr<QmTopoItem>& out) {
  out = nullptr;
  // Tested before the guard is built, so a refused call does not change the depth.
  if (t_iReferenceDepth >= kMaxReferenceDepth) return QM_FAIL(reader);
  const DepthGuard depth;
  QmContextSerializationHelper* helper = GetContextHelper(reader);
  bool readAlready = false;
  if (!reader.ReadBoolean(&readAlready)) return QM_FAIL(reader);
  uint32_t value = 0;
  if (!reader.ReadUnsignedInteger(&value)) return QM_FAIL(reader);
  if (readAlready) {
    QmgObjectWithAdditionalData* entity = helper != nullptr ? helper->GetReferenceA(value) : nullptr;
    // A number without an entry gives an empty result and no error at this point. Callers that
    // need an entity reject it in their own class check.
    out = entity != nullptr ? static_cast<QmTopoItem*>(entity) : nullptr;
    return 1;
  }
  // Code 0 is how SerializeReference writes a null entity; it takes no number.
  if (value == 0) return 1;
  const bool topologyCode = (value >= kCodeMultipleVertex && value <= kCodeConnex) ||
                            (value >= kCodeSingleWireBody && value <= 156);
  if (!topologyCode) {
    // An unknown type can be passed over if the file's schema describes its layout. Without a
    // description its length is unknown, and the read has to fail.
    if (reader.SkipSchemaContent(value) && reader.GetFileReadData() != nullptr &&
        QmgSchema::HasTypeDescription(&reader.GetFileReadData()->GetSchema(), value)) {
      // The skipped entity had a number on the writing side, so a null entry takes its place. If
      // it was number 5, the next entity still becomes 6 and later references stay right.
      if (helper != nullptr) helper->AddReferenceA(nullptr, 0);
      return 1;
    }
    reader.SetErrorOnce(1);
    return 0;
  }
  QmTopoItem* created = nullptr;
  // Running out of memory becomes stream error 2, which the callers handle as an ordinary failed
  // read, and no exception passes through them.
  try {
    created = CreateByCode(value);
  } catch (const std::bad_alloc&) {
    created = nullptr;
  }
  if (created == nullptr) {
    reader.SetErrorOnce(2);
    return 0;
  }
  QmCstPtr<QmTopoItem> entity(created);
  // Registered before its content is read, because children are numbered after their parent. Moved
  // below the read, each index inside and after this entity would point to a different object.
  if (helper != nullptr) helper->AddReferenceA(entity.Get(), 0);
  // The compressed forms are read by a function from the services table, which may not be set, and
  // need a current context. The body gets that context before the call, and after a successful
  // read the context is marked as compressed.
  if (value == 156) {
    auto read = CompressedBrepServices().readCompressedBrepData;
    QmTopoContext* context = GetCurrentTopoContext(reader);
    if (read == nullptr || context == nullptr) return QM_FAIL(reader);
    auto* body = static_cast<QmBrepData*>(entity.Get());
    body->SetTopoContext(context);
    if (read(reader, *body) != 1) {
      reader.SetErrorOnce(1);
      return 0;
    }
    context->SetCompressed(1);
  } else if (value == 155) {
    auto read = CompressedBrepServices().readCompressedWireBody;
    QmTopoContext* context = GetCurrentTopoContext(reader);
    if (read == nullptr || context == nullptr) return QM_FAIL(reader);
    auto* body = static_cast<QmSingleWireBody*>(entity.Get());
    body->SetTopoContext(context);
    if (read(reader, *body) != 1) {
      reader.SetErrorOnce(1);
      return 0;
    }
    context->SetCompressed(1);
  } else if (!Read(*entity, reader)) {
    return 0;
  }
  out = entity;
  return 1;
}

// ---- dispatch --------------------------------------------------------------------------------

uint32_t QmTopologyPRC::Write(QmPRCAllBase& entity, QmSerialization& writer) {
  // Dispatches on the exact type, so a derived class needs its own case to have a record: 1000005,
  // 1000013 and 1000015 are listed for that reason. Returns 0, with nothing written, for a type
  // without a record, such as the outer loop.
  const uint32_t type = entity.GetType();
  switch (type) {
    case kIdContext:
      WriteContext(static_cast<QmTopoContext&>(entity), writer);
      return 1;
    case kIdUniqueVertex:
    case kIdMultipleVertex:
    case 1000005:
      WriteVertex(static_cast<QmVertex&>(entity), writer);
      return 1;
    case kIdWireEdge:
      writer.WriteUnsignedInteger(kCodeWireEdge, "PRC_TYPE_TOPO_WireEdge");
      WriteWireEdgeContent(static_cast<QmWireEdge&>(entity), writer);
      return 1;
    case kIdEdge:
      WriteEdge(static_cast<QmEdge&>(entity), writer);
      return 1;
    case kIdCoEdge:
      WriteCoEdge(static_cast<QmCoEdge&>(entity), writer);
      return 1;
    case kIdLoop:
    case 1000015:
      WriteLoop(static_cast<QmLoop&>(entity), writer);
      return 1;
    case kIdFace:
      WriteFace(static_cast<QmFace&>(entity), writer);
      return 1;
    case kIdShell:
      WriteShell(static_cast<QmShell&>(entity), writer);
      return 1;
    case kIdConnex:
      WriteConnex(static_cast<QmConnex&>(entity), writer);
      return 1;
    case kIdBrepData:
    case 1000013:
      WriteBrepData(static_cast<QmBrepData&>(entity), writer);
      return 1;
    case kIdSingleWireBody:
      WriteSingleWireBody(static_cast<QmSingleWireBody&>(entity), writer);
      return 1;
    case kIdWireBody:
      WriteWireBody(static_cast<QmWireBody&>(entity), writer);
      return 1;
    default:
      return 0;
  }
}

// Fills an object that already has its class; the type code must have been consumed before. It is
// the counterpart of Write for objects made by CreateByCode, and for contexts.
int QmTopologyPRC::Read(QmPRCAllBase& entity, QmDeserialization& reader) {
  const uint32_t type = entity.GetType();
  switch (type) {
    case kIdContext:
      return ReadContext(static_cast<QmTopoContext&>(entity), reader);
    case kIdUniqueVertex:
    case kIdMultipleVertex:
      return ReadVertex(static_cast<QmVertex&>(entity), reader);
    case kIdWireEdge:
      return ReadWireEdgeContent(static_cast<QmWireEdge&>(entity), reader);
    case kIdEdge:
      return ReadEdge(static_cast<QmEdge&>(entity), reader);
    case kIdCoEdge:
      return ReadCoEdge(static_cast<QmCoEdge&>(entity), reader);
    case kIdLoop:
    case 1000015:
      return ReadLoop(static_cast<QmLoop&>(entity), reader);
    case kIdFace:
      return ReadFace(static_cast<QmFace&>(entity), reader);
    case kIdShell:
      return ReadShell(static_cast<QmShell&>(entity), reader);
    case kIdConnex:
      return ReadConnex(static_cast<QmConnex&>(entity), reader);
    case kIdBrepData:
    case 1000013:
      return ReadBrepData(static_cast<QmBrepData&>(entity), reader);
    case kIdSingleWireBody:
      return ReadSingleWireBody(static_cast<QmSingleWireBody&>(entity), reader);
    case kIdWireBody:
      return ReadWireBody(static_cast<QmWireBody&>(entity), reader);
    default:
      // The outer loop and the roots have no record of their own.
      return QM_FAIL(reader);
  }
}

uint32_t QmTopologyPRC::Prepare(QmPRCAllBase& entity, QmSerialization& writer) {
  const uint32_t type = entity.GetType();
  // For a context, the base content alone is prepared. Its bodies are not visited from this
  // branch.
  if (type == kIdContext) {
    QmTopoContext& context = static_cast<QmTopoContext&>(entity);
    context.QmPRCBase::PrepareSerializationPRC(writer);
    return 0;
  }
  // Apart from the context, whatever comes here is taken as a topology item without a check, so
  // callers must not pass other entities.
  QmTopoItem& item = static_cast<QmTopoItem&>(entity);
  if (item.IsKindOf(kIdBody)) return PrepareBody(static_cast<QmBody&>(item), writer);
  PrepareItem(item, writer);
  PrepareChildren(item, writer);
  return 0;
}

// ---- registries ---------------------------------------------------------------------------------

QmContextSerializationHelper* QmTopologyPRC::GetContextHelper(QmSerialization& writer) {
  // Null when the writer has no file write data. SerializeReference and WriteGeometry then write
  // each entity in full, without numbers.
  QmSerializationHelper* data = writer.GetFileWriteData();
  return data != nullptr ? &data->GetContextHelper() : nullptr;
}

// Null when the reader has no file read data. Nothing is registered in that case, and references
// by number come back empty.
QmContextSerializationHelper* QmTopologyPRC::GetContextHelper(QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  return data != nullptr ? &data->GetContextHelper() : nullptr;
}

QmTopoContext* QmTopologyPRC::GetCurrentTopoContext(QmDeserialization& reader) {
  QmContextSerializationHelper* helper = GetContextHelper(reader);
  return helper != nullptr ? helper->GetCurrentContext() : nullptr;
}

// ---- standard geometry ----------------------------------------------------------------------

bool QmTopologyPRC::IsStandardGeometry(const QmgCountedObjectWithType* geometry) {
  // No geometry counts as standard. This covers faces and edges without geometry and also ends the
  // recursion through underlying curves and basis surfaces.
  if (geometry == nullptr) return true;
  const uint32_t id = geometry->GetType();
  // The test works by exclusion: a type that is neither listed here nor built on a rejected
  // geometry is accepted, so a new type counts as standard until its id is added.
  static constexpr uint32_t kNonStandard[] = {14312, 14320, 14321, 14322, 14323, 14324, 14326, 14327, 14328,
                                              14329, 14330, 14332, 15044, 15050, 15052, 15053, 15054, 15055,
                                              15057, 15058, 15059, 15060, 15062, 15063, 15064, 15065, 15066,
                                              15068, 15069};
  for (uint32_t bad : kNonStandard)
    if (id == bad) return false;
  const auto* curve = dynamic_cast<const QmgCurve*>(geometry);
  if (id == kQmgTypeUnderlyingObject && curve != nullptr) {
    const QmgCurve* underlying = curve->GetUnderlyingCurve();
    if (underlying != nullptr && underlying->GetType() == kQmgTypeNonStandardObject) return false;
  }
  // The geometries this one is built on must pass too.
  if (curve != nullptr) {
    // A curve passes if its underlying curve passes and, for a curve on a surface, if that surface
    // does too. The check recurses: an offset surface over a transformed surface whose basis has
    // type 14320 is rejected at the third level.
    if (!IsStandardGeometry(curve->GetUnderlyingCurve())) return false;
    if (const auto* onSurface = dynamic_cast<const QmgCurveOnSurface*>(curve))
      return IsStandardGeometry(onSurface->GetSurface());
    return true;
  }
  if (const auto* offset = dynamic_cast<const QmgOffsetSurface*>(geometry))
    return IsStandardGeometry(offset->GetBasisSurface());
  if (const auto* transformed = dynamic_cast<const QmgTransformSurface*>(geometry))
    return IsStandardGeometry(transformed->GetBasisSurface());
  if (const auto* cylindrical = dynamic_cast<const QmgCylindricalSurface*>(geometry))
    return IsStandardGeometry(cylindrical->GetBasisSurface());
  return true;
}

bool QmTopologyPRC::HasOnlyStandardGeometry(const QmBody* body) {
  // Without a body or a context there is nothing to object to, so the answer is true. Otherwise it
  // is given for the whole context: one non-standard face makes the answer false for all bodies of
  // that context.
  if (body == nullptr || body->GetTopoContext() == nullptr) return true;
  return HasOnlyStandardGeometry(*body->GetTopoContext());
}

// The answer is computed once and kept in the context as additional data. Later calls return the
// kept value without looking at the geometry, so code that changes the geometry afterwards has to
// take the record into account.
bool QmTopologyPRC::HasOnlyStandardGeometry(QmTopoContext& context) {
  QmgCountedPtr<QmgAdditionalData> kept = context.FindAdditionalData(kStandardGeometryKind);
  if (kept) {
    const auto* values = static_cast<const QmgAdditionalDataBaseTypes*>(kept.Get());
    // A record without values counts as standard; with values, the first must be 1.
    return values->m_aiIntegers.Count() == 0 || values->m_aiIntegers[0] == 1;
  }
  // Each step below runs only while no non-standard geometry has been found, going from face
  // surfaces to edge curves and then to the curves of single wire bodies.
  bool standard = true;
  QmCountedPtrArray<QmFace> faces;
  context.CollectFaces(faces, nullptr, true);
  for (uint32_t i = 0; i < faces.GetCount() && standard; ++i)
    if (QmFace* face = faces.GetAt(i); face != nullptr) standard = IsStandardGeometry(face->GetSurface());
  if (standard) {
    QmCountedPtrArray<QmEdge> edges;
    context.CollectEdges(edges, nullptr, nullptr);
    for (uint32_t i = 0; i < edges.GetCount() && standard; ++i)
      if (QmEdge* edge = edges.GetAt(i); edge != nullptr) standard = IsStandardGeometry(edge->GetCurve());
  }
  for (int32_t b = 0; b < context.GetNumberOfBodies() && standard; ++b) {
    QmBody* body = context.GetBody(b);
    if (body != nullptr && body->GetType() == kIdSingleWireBody) {
      QmWireEdge* wire = static_cast<QmSingleWireBody*>(body)->GetWireEdge();
      if (wire != nullptr) standard = IsStandardGeometry(wire->GetCurve());
    }
  }
  // A negative answer is stored too, as 0, so the walk is not repeated for contexts with
  // non-standard geometry.
  auto* record = new QmgAdditionalDataBaseTypes(kStandardGeometryKind);
  record->m_aiIntegers.Append(standard ? 1 : 0);
  context.AddAdditionalData(record);
  return standard;
}
