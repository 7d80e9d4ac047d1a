#pragma once
// QmClientBrepData: the placeholder of a B-rep body whose content a
// model-file server delivers later (type id 1000013, PRC 154). Besides the
// (possibly still empty) QmBrepData topology it keeps what the client
// already knows of the body: the index of its delayed item, the number of
// faces announced, the face tessellations received from the server, the
// face surfaces and the per-face graphics sources.
//
// Until the topology has been read, the topological queries below answer
// neutral values instead of working on an empty body, and tessellation
// requests are answered from the received face tessellations; once it is
// there, QmBrepData answers. The queries hide those of QmBrepData: they
// apply when the body is reached as a QmClientBrepData.
//
// Members, in the order of the body's data:
//   m_iClientIndex    the delayed item's index in the read data's table
//                     (-1: none)
//   m_uiClientValue   the number of faces announced
//   m_aucFlags        [0] topology read, [1] faces read, [2] tessellations
//                     received
//   m_iFirstIndex     the file structure the content refers to (-1: none)
//   m_iSecondIndex    read with the file-structure index
//   m_aFirstEntries   the received face tessellations, one per face in face
//                     order (QmSolidFaceTessData or null)
//   m_pClientData     the client's word
//   m_aSurfaces       the face surfaces (each counted, null for a face
//                     without surface), one per face once the faces are
//                     read
//   m_aSecondEntries  the per-face graphics sources read with the body
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObject.h"
#include "topology/QmBrepData.h"

class QmArrayOfTessData;
class QmDeserialization;
class QmGraphicParameters;
class QmTessData;
class QmgSurface;

class QM_KERNEL_API QmClientBrepData : public QmBrepData {
  QM_IDENTITY(QmClientBrepData)

 public:
  QmClientBrepData() = default;
  // Releases the second entry list, the surface list and the first entry
  // list, then the body.
  ~QmClientBrepData() override;

  // ---- state ---------------------------------------------------------------------
  uint32_t GetDelayedItemIndex() const { return static_cast<uint32_t>(m_iClientIndex); }
  uint32_t GetAnnouncedFaceCount() const { return m_uiClientValue; }
  uint32_t GetFileStructureIndex() const { return static_cast<uint32_t>(m_iFirstIndex); }
  bool IsTopologyLoaded() const { return m_aucFlags[0] != 0; }
  bool AreFacesRead() const { return m_aucFlags[1] != 0; }
  bool IsTessellationReceived() const { return m_aucFlags[2] != 0; }
  uint32_t GetReceivedTessellationCount() const { return m_aFirstEntries.m_uiCount; }
  // The received tessellation at the index (null for none); past the
  // array a broken invariant.
  QmTessData* GetReceivedTessellation(uint32_t index) const;

  // ---- body slots ----------------------------------------------------------------
  // Never empty: the content may still be on its way.
  bool IsBodyEmpty() const override;
  // The native read of a client body: the delayed-item index, the face
  // count, the file-structure index and the second index, the topology
  // context and the face sources; then a delayed item is registered for
  // the body at its index (scale and unit 1.0). 0, or a failing status.
  // The client record of the native form; 1 on success, 0 (traced) on a
  // failed read.
  uint32_t Deserialize(QmDeserialization& reader) override;

  // ---- queries answering neutral values without topology --------------------------
  // A process-wide empty connex array.
  QmArrayBase<QmCstPtr<QmConnex>>& GetConnexes();
  QmArrayBase<QmCstPtr<QmConnex>>& GetConnexArray();
  const QmArrayBase<QmCstPtr<QmConnex>>& GetConnexArray() const;
  // False.
  bool IsClosed() const;
  bool HasSingleConnex() const;
  // The surface count once the faces are read, else 0.
  uint32_t CountFaces() const;
  // -1.
  uint32_t ComputeVertices();
  uint32_t OrientShells();
  uint32_t GetEdgeCurves(QmTArray<QmgCurve*>& out);
  uint32_t GetSurfaces(QmTArray<QmgSurface*>& out);
  // Without topology: the received face tessellations (counted) when some
  // were received or they are usable, the point pool of the first one
  // becoming the array's: 0; else -1. With topology: the QmBrepData
  // tessellation; on success the array takes the point pool of its first
  // entry and the received face tessellations are dropped (entries null,
  // count kept).
  uint32_t ComputeTessellation(QmGraphicParameters& parameters, QmArrayOfTessData& faces);

  // Loaded: GetCoEdgePairs without output. Otherwise false.
  bool GetCoEdgePairsIfLoaded();
  // Loaded: GetCountedFaces without orientations. Otherwise -1, the
  // array emptied unless the faces have been read.
  uint32_t GetCountedFacesIfLoaded(QmArrayBase<QmCstPtr<QmFace>>& out);
  // Loaded: GetFacePointer without orientation or shell. Otherwise null.
  QmFace* GetFacePointerIfLoaded(uint32_t index);
  // Loaded: the QmBrepData collections without index records. Otherwise
  // -1.
  uint32_t GetVerticesIfLoaded(QmArrayBase<QmCstPtr<QmVertex>>& out);
  uint32_t GetEdgesIfLoaded(QmArrayBase<QmCstPtr<QmEdge>>& out);
  uint32_t GetCoEdgesIfLoaded(QmArrayBase<QmCstPtr<QmCoEdge>>& out);

  // ---- reading the server's answers ------------------------------------------------
  // The topology answer: a type id and a boolean (ignored), then the body
  // by the QmBrepData native read. 0 on success, -1 on failure (also when
  // the reader carries no file read data). On success the topology counts
  // as loaded and a legacy pure B-rep owner rebuilds its pure faces; on
  // failure it counts as not loaded.
  uint32_t ReadTopology(QmDeserialization& reader);
  // The faces answer: an integer, a type id and a boolean (ignored), then
  // the body. 0 on success (the faces count as read), -1 on failure.
  uint32_t ReadFaces(QmDeserialization& reader);
  // A tessellation answer: the item index and the status, then the
  // request. 0 on success (chordHeight receives the request's), -1 for a
  // non-zero status (the received tessellations are dropped) or a failed
  // read.
  uint32_t ReadTessellation(QmDeserialization& reader, double& chordHeight);

  // As many face tessellations received as faces announced (at least one),
  // the last a QmSolidFaceTessData with index data.
  bool HasUsableTessellation() const;
  // Re-meshes the received face tessellations on the face surfaces
  // (divisor 0: 50; angle 0: 40 degrees). True on success.
  bool RefineFaceTessellations(double divisor, double angleDegrees, uint8_t optionA, uint8_t optionB);

  int32_t m_iClientIndex = -1;
  uint32_t m_uiClientValue = 0;
  uint8_t m_aucFlags[3] = {0, 0, 0};
  int32_t m_iFirstIndex = -1;
  int32_t m_iSecondIndex = -1;
  void* m_pClientData = nullptr;  // the client's, not owned
  QmArrayBase<QmCstPtr<QmgCountedObject>> m_aFirstEntries;
  QmTArray<QmgSurface*> m_aSurfaces;
  QmArrayBase<QmCstPtr<QmgCountedObject>> m_aSecondEntries;

 private:
  // The body read shared by ReadTopology and ReadFaces: the read data
  // selects the body's file structure for the time of the read.
  uint32_t ReadBody(QmDeserialization& reader);
};
