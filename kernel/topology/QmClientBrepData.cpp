/*
 * Keeps a B-rep body usable while its content arrives in pieces. Deserialize reads the client
 * record and registers a delayed item; ReadFaces, ReadTopology and ReadTessellation later take in
 * the answers and set one entry of m_aucFlags each. The queries look at those flags: with topology
 * they pass the call to QmBrepData, without it they give a neutral value or work from the received
 * tessellations. Operations of the reader and the tessellator are reached through the function
 * table, whose entries may be null. Deserialize reports success as 1, whereas the three answer
 * readers report it as 0.
 */
#include "topology/QmClientBrepData.h"

#include <cmath>
#include <memory>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedArrays.h"
#include "model/QmDelayedItem.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmOldPureBrep.h"
#include "serialization/stream/QmDeserialization.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "topology/QmClientBrepDataServices.h"

QM_CHECK_IDENTITY(QmClientBrepData, QmBrepData);

namespace {

constexpr uint32_t kRefused = 0xFFFFFFFFu;  // -1
// From this version the client record carries the body's context and body
// indexes.
constexpr uint32_t kClientIndexesVersion = 3279;

// Hands the status back so that a caller can trace and return in one statement; the line is a
// parameter because __LINE__ has to be taken at the caller.
uint32_t Fail(uint32_t status, int line) {
  QmKGeomTraceError(status, u"topology/clientbrepdata", line, 0);
  return status;
}

// A failed native read marks the stream (error 1 unless one is set).
uint32_t FailRead(QmDeserialization& reader, int line) {
  // The result is 0, the failure value of Deserialize, and not the refused status that goes into
  // the trace.
  reader.SetErrorOnce(1);
  Fail(kRefused, line);
  return 0;
}

// The connex array of every client body without topology: always empty.
QmArrayBase<QmCstPtr<QmConnex>>& EmptyConnexes() {
  // One array serves all bodies without topology, and it is handed out by non-const reference.
  // Callers must treat it as read-only: an entry added through one body would show up in the
  // others.
  static QmArrayBase<QmCstPtr<QmConnex>> empty;
  return empty;
}

// The read data's current file structure for the time of a read.
class CurrentReadFileStructure {
 public:
  CurrentReadFileStructure(QmPRCFileReadData& data, uint32_t index) : m_rData(data) {
    // With the index -1, as in records older than kClientIndexesVersion, nothing is selected at
    // entry.
    if (index != 0xFFFFFFFFu) Select(index);
  }
  CurrentReadFileStructure(const CurrentReadFileStructure&) = delete;
  CurrentReadFileStructure& operator=(const CurrentReadFileStructure&) = delete;
  // Runs on each way out of the scope, early returns included, and clears the selection; it does
  // not bring back a file structure that was current before.
  ~CurrentReadFileStructure() { Select(0xFFFFFFFFu); }

 private:
  // Without a registered function the selection is skipped and the read goes on.
  void Select(uint32_t index) {
    auto* select = ClientBrepDataServices().setCurrentFileStructure;
    if (select != nullptr) select(m_rData, index);
  }
  QmPRCFileReadData& m_rData;
};

// The box of the points of the tessellations (each distinct pool once).
QmgBox BoxOfTessellations(const QmArrayOfTessData& tessellations) {
  QmgBox box;
  const QmPoolOfPoints* previous = nullptr;
  for (uint32_t i = 0; i < tessellations.GetCount(); ++i) {
    const QmTessData* tessellation = tessellations.GetAt(i);
    const QmPoolOfPoints* pool = tessellation != nullptr ? tessellation->GetPoolOfPoints() : nullptr;
    // Faces usually follow each other with the same pool, so comparing with the previous pool
    // spares most repeated scans. A pool that returns after another one is scanned again, which
    // leaves the box unchanged.
    if (pool == nullptr || pool == previous) continue;
    previous = pool;
    const QmTArray<float>* coordinates = pool->GetCoordinates();
    if (coordinates == nullptr) continue;
    // Three floats make a point; an incomplete rest is ignored, so 7 floats give 2 points.
    const uint32_t count = coordinates->GetCount() / 3;
    const float* xyz = coordinates->GetData();
    for (uint32_t p = 0; p < count; ++p)
      box.Extend(QmgVector3d(xyz[3 * p], xyz[3 * p + 1], xyz[3 * p + 2]));
  }
  // Without a single point the box stays as constructed; RefineFaceTessellations tests IsValid for
  // that case.
  return box;
}

}  // namespace

QmClientBrepData::~QmClientBrepData() {
  ClearCountedPtrArray(m_aSecondEntries);
  // The surfaces are plain pointers that each hold one reference, so they have to be released by
  // hand; the two entry lists hold counted pointers and are cleared by the helper.
  for (uint32_t i = 0; i < m_aSurfaces.GetCount(); ++i)
    if (m_aSurfaces[i] != nullptr) QmgCountedObject::Release(m_aSurfaces[i]);
  m_aSurfaces.SetCapacity(0);
  ClearCountedPtrArray(m_aFirstEntries);
}

QmTessData* QmClientBrepData::GetReceivedTessellation(uint32_t index) const {
  if (index >= m_aFirstEntries.m_uiCount) ThrowStrongAssertFailed();
  // A null entry and an entry of another type both come out as null, so callers must test the
  // result.
  return dynamic_cast<QmTessData*>(m_aFirstEntries.m_pData[index].Get());
}

bool QmClientBrepData::IsBodyEmpty() const { return false; }

uint32_t QmClientBrepData::Deserialize(QmDeserialization& reader) {
  // The client record: the delayed index (-1: the server kept no item and
  // nothing follows), the face count, from 3279 the body's context and
  // body indexes, then the context and the face graphics.
  const QmClientBrepDataServices& services = ClientBrepDataServices();
  int32_t delayedIndex = -1;
  if (!reader.ReadInteger(&delayedIndex)) return FailRead(reader, __LINE__);
  // Stored before the test for -1, so a body without an item reports 0xFFFFFFFF from
  // GetDelayedItemIndex.
  m_iClientIndex = delayedIndex;
  if (delayedIndex == -1) return 1;
  uint32_t faceCount = 0;
  if (!reader.ReadUnsignedInteger(&faceCount)) return FailRead(reader, __LINE__);
  m_uiClientValue = faceCount;
  // Older records go straight on to the context. The two indexes then keep their initial -1, and
  // ReadBody selects no file structure.
  if (reader.GetVersion() >= kClientIndexesVersion) {
    uint32_t context = 0, bodyIndex = 0;
    if (!reader.ReadUnsignedInteger(&context) || !reader.ReadUnsignedInteger(&bodyIndex)) return FailRead(reader, __LINE__);
    m_iFirstIndex = static_cast<int32_t>(context);
    m_iSecondIndex = static_cast<int32_t>(bodyIndex);
  }
  if (services.readContextAndSources == nullptr) return FailRead(reader, __LINE__);
  // This operation reports success as 0, the opposite of the reader's true and of this method's
  // own 1.
  if (services.readContextAndSources(*this, reader) != 0) return FailRead(reader, __LINE__);
  // The delayed item goes to the file read data's table when there is one.
  QmPRCFileReadData* data = services.getReadData != nullptr ? services.getReadData(reader) : nullptr;
  // Having no table to register in is no failure: the record itself has been read completely.
  if (data == nullptr || services.registerDelayedItem == nullptr) return 1;
  auto item = std::make_unique<QmDelayedItem>();
  item->m_pItem = this;
  item->m_dScale = 1.0;
  item->m_dUnit = 1.0;
  // release() gives the item away with the call, so it must not be touched afterwards, whatever
  // the status. The item points back at this body through m_pItem.
  if (services.registerDelayedItem(*data, static_cast<uint32_t>(delayedIndex), item.release()) != 0)
    return FailRead(reader, __LINE__);
  return 1;
}

// ---- queries ---------------------------------------------------------------------------

QmArrayBase<QmCstPtr<QmConnex>>& QmClientBrepData::GetConnexes() {
  // The qualified call is needed here and in the queries below: they hide the QmBrepData names,
  // and an unqualified call would come straight back to this method.
  return IsTopologyLoaded() ? QmBrepData::GetConnexes() : EmptyConnexes();
}

QmArrayBase<QmCstPtr<QmConnex>>& QmClientBrepData::GetConnexArray() {
  return IsTopologyLoaded() ? QmBrepData::GetConnexArray() : EmptyConnexes();
}

const QmArrayBase<QmCstPtr<QmConnex>>& QmClientBrepData::GetConnexArray() const {
  return IsTopologyLoaded() ? QmBrepData::GetConnexArray() : EmptyConnexes();
}

bool QmClientBrepData::IsClosed() const { return IsTopologyLoaded() && QmBrepData::IsClosed(); }

bool QmClientBrepData::HasSingleConnex() const { return IsTopologyLoaded() && QmBrepData::HasSingleConnex(); }

uint32_t QmClientBrepData::CountFaces() const {
  if (IsTopologyLoaded()) return QmBrepData::CountFaces();
  // Counts the surfaces actually held, not the announced number in m_uiClientValue.
  return AreFacesRead() ? m_aSurfaces.GetCount() : 0;
}

uint32_t QmClientBrepData::ComputeVertices() {
  return IsTopologyLoaded() ? QmBrepData::ComputeVertices() : Fail(kRefused, __LINE__);
}

uint32_t QmClientBrepData::OrientShells() {
  return IsTopologyLoaded() ? QmBrepData::OrientShells() : Fail(kRefused, __LINE__);
}

uint32_t QmClientBrepData::GetEdgeCurves(QmTArray<QmgCurve*>& out) {
  return IsTopologyLoaded() ? QmBrepData::GetEdgeCurves(out) : Fail(kRefused, __LINE__);
}

uint32_t QmClientBrepData::GetSurfaces(QmTArray<QmgSurface*>& out) {
  return IsTopologyLoaded() ? QmBrepData::GetSurfaces(out) : Fail(kRefused, __LINE__);
}

uint32_t QmClientBrepData::ComputeTessellation(QmGraphicParameters& parameters, QmArrayOfTessData& faces) {
  if (!IsTopologyLoaded()) {
    // Either the flag or a complete set of entries is enough. The test comes before the output is
    // cleared, so a refused call leaves the caller's array as it was.
    if (!IsTessellationReceived() && !HasUsableTessellation()) return Fail(kRefused, __LINE__);
    ClearCountedPtrArray(faces.m_aTessData);
    QmPoolOfPoints* pool = nullptr;
    for (uint32_t i = 0; i < m_aFirstEntries.m_uiCount; ++i) {
      QmTessData* tessellation = GetReceivedTessellation(i);
      faces.Add(tessellation);
      // Null entries and entries without a pool are passed over until a first pool turns up; the
      // later ones are not looked at for it.
      if (pool == nullptr && tessellation != nullptr) pool = tessellation->GetPoolOfPoints();
    }
    if (pool != nullptr) faces.SetPoolOfPoints(pool);
    return 0;
  }
  const uint32_t status = QmBrepData::ComputeTessellation(parameters, faces);
  // On failure the received tessellations stay, since they are dropped only at the end of the
  // method.
  if (status != 0) return status;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    if (QmTessData* tessellation = faces.GetAt(i)) {
      faces.SetPoolOfPoints(tessellation->GetPoolOfPoints());
      break;
    }
  }
  // The computed tessellation supersedes what the server sent.
  for (uint32_t i = 0; i < m_aFirstEntries.m_uiCount; ++i) m_aFirstEntries.m_pData[i] = nullptr;
  return 0;
}

// This query and the following ones answer quietly without topology; ComputeVertices and its
// neighbours above trace the refusal through Fail.
bool QmClientBrepData::GetCoEdgePairsIfLoaded() { return IsTopologyLoaded() && GetCoEdgePairs(nullptr); }

uint32_t QmClientBrepData::GetCountedFacesIfLoaded(QmArrayBase<QmCstPtr<QmFace>>& out) {
  if (IsTopologyLoaded()) return GetCountedFaces(out, nullptr);
  if (!AreFacesRead()) ClearCountedPtrArray(out);
  return kRefused;
}

QmFace* QmClientBrepData::GetFacePointerIfLoaded(uint32_t index) {
  return IsTopologyLoaded() ? GetFacePointer(index, nullptr, nullptr) : nullptr;
}

uint32_t QmClientBrepData::GetVerticesIfLoaded(QmArrayBase<QmCstPtr<QmVertex>>& out) {
  return IsTopologyLoaded() ? GetVertices(out, nullptr) : kRefused;
}

uint32_t QmClientBrepData::GetEdgesIfLoaded(QmArrayBase<QmCstPtr<QmEdge>>& out) {
  return IsTopologyLoaded() ? GetEdges(out, nullptr) : kRefused;
}

uint32_t QmClientBrepData::GetCoEdgesIfLoaded(QmArrayBase<QmCstPtr<QmCoEdge>>& out) {
  return IsTopologyLoaded() ? GetCoEdges(out, nullptr) : kRefused;
}

// ---- reading the server's answers ------------------------------------------------------

uint32_t QmClientBrepData::ReadBody(QmDeserialization& reader) {
  const QmClientBrepDataServices& services = ClientBrepDataServices();
  QmPRCFileReadData* data = services.getReadData != nullptr ? services.getReadData(reader) : nullptr;
  // Given up before anything is read from the stream, as the file structure could not be selected.
  if (data == nullptr) return Fail(kRefused, __LINE__);
  CurrentReadFileStructure current(*data, GetFileStructureIndex());
  // The server's geometry answers carry the geometry-only mode in the
  // body's record: the reader reads them as geometry only.
  const bool wasGeometryOnly = reader.IsGeometryOnly();
  reader.SetGeometryOnly(true);
  // The qualified call reads the body proper; the virtual one would start again with the client
  // record.
  const uint32_t status = QmBrepData::Deserialize(reader);
  // Put back before the status is looked at, so that a failed body read does not leave the reader
  // in geometry-only mode.
  reader.SetGeometryOnly(wasGeometryOnly);
  // Turns the 1 of the native read into the 0 used by the answer readers; an error marked on the
  // stream counts as failure even with status 1.
  if (status != 1 || reader.HasError()) return Fail(kRefused, __LINE__);
  return 0;
}

uint32_t QmClientBrepData::ReadTopology(QmDeserialization& reader) {
  uint32_t typeId = 0;
  bool flag = false;
  // The order of the operands is the order in the stream, and the first failure ends the
  // evaluation, so the body is not read after a broken prefix.
  if (!reader.ReadTypeId(&typeId) || !reader.ReadBoolean(&flag) || ReadBody(reader) != 0) {
    m_aucFlags[0] = 0;
    return Fail(kRefused, __LINE__);
  }
  // Set before the owner rebuilds its faces, so that a query reaching this body during the rebuild
  // already finds the topology loaded.
  m_aucFlags[0] = 1;
  if (auto* owner = dynamic_cast<QmOldPureBrep*>(GetOwner())) owner->RebuildPureFaces(0xFFFFFFFFu);
  return 0;
}

uint32_t QmClientBrepData::ReadFaces(QmDeserialization& reader) {
  int32_t value = 0;
  uint32_t typeId = 0;
  bool flag = false;
  if (!reader.ReadInteger(&value) || !reader.ReadTypeId(&typeId) || !reader.ReadBoolean(&flag) ||
      ReadBody(reader) != 0)
    return Fail(kRefused, __LINE__);
  // Set only after a complete read; a failure leaves the flag as it was, unlike ReadTopology,
  // which resets its own.
  m_aucFlags[1] = 1;
  return 0;
}

uint32_t QmClientBrepData::ReadTessellation(QmDeserialization& reader, double& chordHeight) {
  int32_t index = 0;
  uint32_t status = 0;
  if (!reader.ReadInteger(&index) || !reader.ReadUnsignedInteger(&status)) return Fail(kRefused, __LINE__);
  // A non-zero status ends the answer here: no request is read, and chordHeight is not written.
  if (status != 0) {
    ClearCountedPtrArray(m_aFirstEntries);
    return Fail(kRefused, __LINE__);
  }
  auto* read = ClientBrepDataServices().deserializeRequest;
  if (read == nullptr) return Fail(kRefused, __LINE__);
  QmGraphicParameters request;
  if (read(request, reader) != 1 || reader.HasError()) return Fail(kRefused, __LINE__);
  chordHeight = request.m_dChordHeight;
  // The old entries go only once the new request has been read, so a broken answer leaves the
  // previous tessellations in place.
  ClearCountedPtrArray(m_aFirstEntries);
  if (const QmArrayOfTessData* received = request.GetFaceTessellations()) {
    // The order is kept because the position in the array is the face's index. The counted entries
    // hold the tessellations after the local request is gone.
    for (uint32_t i = 0; i < received->GetCount(); ++i)
      AddToCountedPtrArray(m_aFirstEntries, static_cast<QmgCountedObject*>(received->GetAt(i)));
  }
  m_aucFlags[2] = 1;
  return 0;
}

bool QmClientBrepData::HasUsableTessellation() const {
  const uint32_t count = m_aFirstEntries.m_uiCount;
  if (count == 0 || count != m_uiClientValue) return false;
  // Only the last entry is examined. With 6 faces announced, 5 entries are refused by the count,
  // and 6 entries with null in the last place are refused here.
  const auto* last = dynamic_cast<const QmSolidFaceTessData*>(m_aFirstEntries.m_pData[count - 1].Get());
  return last != nullptr && (last->m_uiTriangleCount != 0 || last->m_uiStripCount != 0);
}

bool QmClientBrepData::RefineFaceTessellations(double divisor, double angleDegrees, uint8_t optionA,
                                               uint8_t optionB) {
  if (!AreFacesRead() || m_aFirstEntries.m_uiCount == 0) return false;
  const QmClientBrepDataServices& services = ClientBrepDataServices();
  // Zero stands for the default, so a call with (0, 0) works with 50 and 40 degrees.
  QmGraphicParameters request(divisor != 0.0 ? divisor : 50.0, angleDegrees != 0.0 ? angleDegrees : 40.0, 6);
  const bool extended = optionA != 0 || optionB != 0;
  if (extended) {
    request.m_aucOptions[0] = optionA;
    request.m_aucOptions[1] = optionB;
  }
  // Called for zero options too, so that values left by an earlier call do not carry over into
  // this one; they are process-wide.
  if (services.setInteriorTessellationOptions != nullptr) services.setInteriorTessellationOptions(optionA, optionB);

  QmArrayOfTessData received;
  // The local array refers to the same tessellation objects as m_aFirstEntries. The steps below
  // work on them in place, so nothing has to be copied back.
  for (uint32_t i = 0; i < m_aFirstEntries.m_uiCount; ++i) received.Add(GetReceivedTessellation(i));
  const QmgBox box = BoxOfTessellations(received);
  if (!box.IsValid()) return false;
  // Must come before the loop: the chord height derived here from the size of the body goes into
  // each triangulation.
  request.SetChordFromBox(box);

  if (services.tessellateFaceInterior == nullptr || services.delaunayTriangulate == nullptr) {
    Fail(kQmClientStatusNotAvailable, __LINE__);
    return false;
  }
  // The scale of the topology body of the legacy pure B-rep owner; the
  // body's own without such an owner.
  const auto* owner = dynamic_cast<const QmOldPureBrep*>(GetOwner());
  const double scale = owner != nullptr ? owner->GetScale() : GetScale();
  QmgAxis2Placement scaling;
  const QmgVector3d scaleTriple(scale, scale, scale);

  // The shorter list sets the limit: 6 surfaces and 4 tessellations give 4 faces.
  const uint32_t faceCount = m_aSurfaces.GetCount() < received.GetCount() ? m_aSurfaces.GetCount() : received.GetCount();
  for (uint32_t i = 0; i < faceCount; ++i) {
    auto* face = dynamic_cast<QmSolidFaceTessData*>(received.GetAt(i));
    QmgSurface* surface = m_aSurfaces[i];
    if (face == nullptr || surface == nullptr) continue;
    // The scaling is done on a clone, so the body's own surface keeps its size. The holder lives
    // for one pass of the loop and must outlast the calls using the surface; if cloning or
    // transforming fails, the unscaled surface is used.
    QmgCountedPtr<QmgSurface> scaled;
    if (scale != 1.0 && surface->Clone(&scaled) == 0 && scaled.Get() != nullptr &&
        scaled->Transform(scaling, &scaleTriple) == 0)
      surface = scaled.Get();
    // The interior steps run before the triangulation of the same face. A failing step is only
    // traced and the next one still runs, so the final true means that the pass was made, not that
    // each face succeeded.
    uint32_t status = services.tessellateFaceInterior(*face, *surface, request);
    if (status != 0) Fail(status, __LINE__);
    if (extended && services.tessellateFaceInteriorExtended != nullptr) {
      status = services.tessellateFaceInteriorExtended(*face, *surface, request);
      if (status != 0) Fail(status, __LINE__);
    }
    status = services.delaunayTriangulate(*face, *surface, scale, request.m_dChordHeight);
    if (status != 0) Fail(status, __LINE__);
  }
  return true;
}
