#pragma once
// QmBrepData: a B-rep body (type id 1000012, PRC type 154, compressed PRC
// type 156): an ordered list of counted connexes of shells of faces, a
// stored bounding box (single precision, with its level in the body flags)
// and the father map, which tells for every item of the body which items
// use it.
//
// Faces are numbered globally from 0 over the connexes in order, within a
// connex over its shells, within a shell over its faces.
//
// Bounding-box levels (flag bits 0x30): 0 none, 0x10 computed from the
// geometry, 0x20 approximate (from a tessellation), 0x30 exact.
#include <cstdint>
#include <map>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "topology/QmBody.h"
#include "topology/QmConnex.h"

class QmArrayOfTessData;
class QmCoEdge;
class QmEdge;
class QmGraphicParameters;
class QmLoop;
class QmVertex;
class QmgSurface;
class QmgCurve;
class QmgCountedObject;
class ZRVQVisitor;
template <class T>
struct QmCountedPtrEntry;  // core/QmCountedPtrLists.h (TC: GetCoEdgePairs)

class QM_KERNEL_API QmBrepData : public QmBody {
  QM_IDENTITY(QmBrepData)

 public:
  // Item -> the items that use it (one entry per occurrence), in walk order.
  using FatherMap = std::map<const QmTopoItem*, std::vector<QmTopoItem*>>;

  // No connex, empty box (minimum +12345, maximum -12345), level 0.
  QmBrepData();
  QmBrepData(const QmBrepData&) = delete;
  QmBrepData& operator=(const QmBrepData&) = delete;
  // Empties the father map, then releases the connexes.
  ~QmBrepData() override;

  // ---- body slots ----------------------------------------------------------------
  uint32_t GetCompressedPRCType() const override;
  // The compressed form, written by the compressed B-rep coder
  // (topology/QmCompressedBrepServices.h): 1 when written; any other
  // answer leaves the plain form to the caller (0xFFFFFFFF without coder).
  uint32_t SerializeCompressed(QmSerialization& writer) override;
  // False while the context is swapped out; else true without connex.
  bool IsBodyEmpty() const override;

  // ---- creation ------------------------------------------------------------------
  // A new empty body attached to the context (or to a new one with the
  // behaviour), handed out with count 0; out is null on failure.
  static uint32_t Create(QmTopoContext* context, uint8_t behaviour, QmBrepData*& out);

  // ---- connexes ------------------------------------------------------------------
  // Editing access, then the array.
  QmArrayBase<QmCstPtr<QmConnex>>& GetConnexes();
  // The array without any access step.
  QmArrayBase<QmCstPtr<QmConnex>>& GetConnexArray() { return m_aConnexes; }
  const QmArrayBase<QmCstPtr<QmConnex>>& GetConnexArray() const { return m_aConnexes; }
  // Reading access; the connex count.
  uint32_t GetNumberOfConnexes() const;
  bool HasSingleConnex() const;
  // Editing access; appends (counted). 0.
  uint32_t AddConnex(const QmCstPtr<QmConnex>& connex);
  // Editing access; counted assignment at the index: 0; -1 (traced 200)
  // past the count.
  uint32_t SetConnex(uint32_t index, const QmCstPtr<QmConnex>& connex);
  // Reading access; true when there are connexes and all their shells are
  // closed.
  bool IsClosed() const;
  // Editing access; the vertex pass of every connex, then the father map is
  // emptied.
  uint32_t ComputeVertices();
  // Editing access; the orientation pass of every shell; the first failure
  // is returned.
  uint32_t OrientShells();

  // ---- faces ---------------------------------------------------------------------
  // Reading access; the face at the global index with its orientation byte
  // in its shell and the shell; null and orientation 2 past the last face.
  QmFace* GetFace(uint32_t index, uint8_t* orientation, QmShell** shell) const;
  // The same search with editing access.
  QmFace* GetFacePointer(uint32_t index, uint8_t* orientation, QmShell** shell);
  // Reading access; plain faces and orientation bytes in global order.
  uint32_t GetFaces(QmTArray<QmFace*>& faces, QmTArray<uint8_t>* orientations) const;
  // Editing access; counted faces and orientation bytes in global order.
  uint32_t GetCountedFaces(QmArrayBase<QmCstPtr<QmFace>>& faces, QmTArray<uint8_t>* orientations);
  // Reading access; the sum of the face counts of all shells.
  uint32_t CountFaces() const;
  // The owning B-rep model's face count when the owner is one, else
  // CountFaces.
  uint32_t GetNumberOfFaces() const;
  // Editing access; every shell of every connex in body order (counted).
  uint32_t GetShells(QmArrayBase<QmCstPtr<QmShell>>& out);
  // The distinct vertices, edges and co-edges of the body through the
  // context's collections (numbering and records as there): vertices,
  // edges and co-edges with editing access, the plain edges with reading
  // access. Without context the outputs are emptied. 0.
  uint32_t GetVertices(QmArrayBase<QmCstPtr<QmVertex>>& out, QmTopoIndexRecords* records);
  uint32_t GetEdgesConst(QmTArray<QmEdge*>& out, QmTopoIndexRecords* records) const;
  uint32_t GetEdges(QmArrayBase<QmCstPtr<QmEdge>>& out, QmTopoIndexRecords* records);
  uint32_t GetCoEdges(QmArrayBase<QmCstPtr<QmCoEdge>>& out, QmTopoIndexRecords* records);
  // The topology item of the type that contains the item (the body itself
  // for the B-rep data type id), with the index path from the body down.
  uint32_t FindFather(uint32_t typeId, const QmTopoItem* item, QmTopoItem*& out, QmTArray<uint32_t>* path);

  // ---- bounding box --------------------------------------------------------------
  bool HasBoundingBox() const { return (m_ucFlags & kQmBodyBoxLevelMask) != 0; }
  uint8_t GetBoundingBoxLevel() const { return m_ucFlags & kQmBodyBoxLevelMask; }
  // Stores a box (minimum x, y, z then maximum x, y, z) of level 0x10 or
  // 0x20: 0; -1 for another level, an empty box, or over a stored box
  // (except 0x20 over 0x10).
  uint32_t SetBoundingBox(uint8_t level, const double box[6]);
  // The stored box of the requested level, or a computed one (see the
  // levels above): 0, 100 no exact box, -1 no approximate box.
  uint32_t GetBoundingBox(uint8_t level, double box[6]);
  // The stored box when its diagonal is not 0, else the box of the body's
  // geometry (stored at level 0x10). The level is given when asked.
  uint32_t ComputeBoundingBox(double box[6], bool flag, uint32_t* level);

  // ---- tessellation --------------------------------------------------------------
  // The standard tessellation of the faces into the array (the tessellator
  // registers itself in QmBrepTessellators): the number of failed faces,
  // 0xFFFFFFFF when no tessellator is there.
  uint32_t ComputeTessellation(QmGraphicParameters& parameters, QmArrayOfTessData& faces);

  // ---- content -------------------------------------------------------------------
  // Swaps connexes, contexts, flags and boxes with the other body. 0.
  uint32_t SwapContent(QmBrepData& other);
  // EnterBrepData, the connexes in order, LeaveBrepData.
  uint32_t Accept(ZRVQVisitor& visitor);

  // ---- father map and topology editing -------------------------------------------
  // Empties the father map (tools call it after a structural edit).
  void ClearEdgeCoEdgeMap();
  // Empties the map and builds it from the connex tree.
  void BuildFatherMap();
  const FatherMap& GetFatherMap() const { return m_oFatherMap; }
  bool IsInFatherMap(const QmTopoItem* item) const { return m_oFatherMap.count(item) != 0; }
  // The fathers of the item (built first when the map is empty): 0; 20
  // when the item is not in the map or has no father.
  uint32_t GetCoEdgesOfEdge(const QmTopoItem* item, std::vector<QmTopoItem*>& out);
  // The same into a vector of the caller's element type; 0 even when
  // nothing was found.
  template <class T>
  uint32_t GetCoEdgesOfEdge(const QmTopoItem* item, std::vector<T*>& out) {
    std::vector<QmTopoItem*> fathers;
    GetCoEdgesOfEdge(item, fathers);
    out.clear();
    out.reserve(fathers.size());
    for (QmTopoItem* father : fathers) out.push_back(static_cast<T*>(father));
    return 0;
  }
  // Whether the map (when not empty) equals a freshly built one.
  bool IsFatherMapCurrent();
  // The direct children of the item, by its exact type id.
  static void CollectChildren(QmTopoItem* item, std::vector<QmTopoItem*>& out);
  // Appends the father to the item's list when the item is in the map and
  // the father is not listed yet.
  void AddFather(const QmTopoItem* item, QmTopoItem* father);
  // Removes the first occurrence of the father (every one with all).
  void RemoveFather(const QmTopoItem* item, const QmTopoItem* father, bool all);
  // Forgets the item and what depends only on it; with detach also removes
  // it from its fathers, upward through emptied fathers. 0, 20 or -1.
  uint32_t RemoveTopoItem(QmTopoItem* item, bool detach);
  uint32_t AddCoEdgeToLoop(QmCoEdge* coEdge, QmLoop* loop, bool reset);
  uint32_t InsertCoEdgeInLoop(QmLoop* loop, QmCoEdge* coEdge, uint32_t index);
  uint32_t AddLoopToFace(QmLoop* loop, QmFace* face);
  uint32_t AddFaceToShell(QmFace* face, uint8_t orientation, QmShell* shell);
  uint32_t AddFaceWithSubtreeToShell(QmShell* shell, QmFace* face, uint8_t orientation);
  uint32_t SetEdgeVertex(QmEdge* edge, QmVertex* vertex, bool start);
  uint32_t SetEdgeEndVertex(QmEdge* edge, QmVertex* vertex);
  uint32_t ShareEdge(QmCoEdge* coEdgeA, QmCoEdge* coEdgeB);
  uint32_t RefreshFathersBelow(QmLoop* loop);

  // ---- geometry maintenance and hole removal ------------------------------------
  // QmGeometryMaintenance.cpp: bring the body's geometry into the form a
  // writer, tessellator or converter needs, and tell what is present.
  uint32_t ComputeEdgeCurvesFromUVCurves(uint8_t flag);
  uint32_t TessellateWithContextTolerances();
  uint32_t ClampUVCurves();
  uint32_t Clean3DCurves();
  uint32_t CleanUVCurves();
  uint32_t ComputeUVTrimmedCurves(uint8_t option, uint32_t* output, bool pointLoops, bool force);
  uint32_t ShrinkGeometry(uint8_t optionA, uint8_t optionB);
  uint32_t DuplicateSharedGeometry(bool surfaces, bool curves);
  uint32_t RemoveGeometry();
  uint32_t CollectGeometry(QmTArray<QmgCountedObject*>& collection);
  uint32_t GetEdgeCurves(QmTArray<QmgCurve*>& out);
  uint32_t GetSurfaces(QmTArray<QmgSurface*>& out);
  uint32_t RescaleUVParametrisation(int64_t argument, uint8_t flag);
  uint32_t ApplyFaceDomainTool(void* argument);
  bool HasAllUVCurves(bool skipPointLoops) const;
  bool HasUVCurves() const;
  bool HasAllEdgeCurves() const;
  bool HasAnyEdgeCurve() const;
  bool HasNonNurbsGeometry() const;
  // QmHoleRemoval.cpp: removes the cylindrical through holes whose radius
  // is at most the value, reporting each hole through the print callback.
  uint32_t RemoveHoles(double maximumRadius);

  // ---- checks, tolerance repair and loop orientation (TC) -----------------------
  // QmBrepChecks.cpp. The consistency walk of every connex (reading access;
  // flag 0x04 also marks the context modified and allows repairs, 0x20
  // stops early). Problem records are appended to the report when given.
  // The answer and each record's code is one of topology/QmConsistencyCodes.h
  // (QmConsistencyCodeText gives its text); a record names the connex,
  // shell, face, loop and co-edge that fails by their indexes.
  uint32_t CheckConsistency(uint8_t flags, QmConsistencyReport* report);
  // True when every co-edge is shared by at most two co-edges of the body
  // and no vertex is shared between connexes; the offending items are
  // appended once each (counted, flag 1) when out is given, else the
  // answer is false at the first one.
  bool GetCoEdgePairs(QmArrayBase<QmCountedPtrEntry<QmTopoItem>>* out);
  // 0 when the local tolerances stay within (0.99, 100) times the body
  // tolerance, 6 when not; with fix, the result of ResetLocalTolerances.
  uint32_t CheckToleranceRange(uint8_t fix);
  // Edge, unique-vertex and face tolerances not above the body tolerance
  // become 0: 7 when one was reset, else 0.
  uint32_t ResetLocalTolerances();
  // QmCoEdge::FixVertexTolerances on every co-edge: 7 when a vertex was
  // widened, else 0.
  uint32_t FixVertexTolerances();
  // QmLoopOrientation.cpp. Reverses the loops of the faces on surfaces
  // closed in both directions whose every loop runs the wrong way
  // (judged against the neighbouring faces). 0, or the failure of the face
  // collection or of the closure analysis.
  uint32_t RecalculateLoopOrientationOnClosedSurfaceFaces();

  // PRC and native forms (bodies in the PRC serialization of topology).
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
  uint32_t Serialize(QmSerialization& writer) override;
  uint32_t Deserialize(QmDeserialization& reader) override;

  // ---- members -------------------------------------------------------------------
  // Counted block (QmCountedArrays.h); emptied by the out-of-core store
  // while the context is on disk.
  QmArrayBase<QmCstPtr<QmConnex>> m_aConnexes;
  // Minimum x, y, z then maximum x, y, z.
  float m_afBox[6] = {12345.0f, 12345.0f, 12345.0f, -12345.0f, -12345.0f, -12345.0f};
  FatherMap m_oFatherMap;
};

// A body of one shell (not closed) holding the face with the orientation,
// in the given context or a new one with the behaviour (which takes the
// face's tolerance when it is above 0). out: the new body (count 0).
QM_KERNEL_API uint32_t CreateBrepDataFromFace(QmFace* face, uint8_t orientation, QmTopoContext* context,
                                              uint8_t behaviour, QmBrepData*& out);
// The same with a new face on the surface (the surface's own domain, no
// outer loop, tolerance 0, orientation 1).
QM_KERNEL_API uint32_t CreateBrepDataFromSurface(QmgSurface* surface, QmTopoContext* context, uint8_t behaviour,
                                                 QmBrepData*& out);
