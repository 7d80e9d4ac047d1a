#pragma once
// QmBrepModel: a representation item holding one B-rep body (type id
// 1000065, PRC type 232): the body (shared, its owner pointing back at the
// model), the computed tessellation of that body, one pure-face wrapper per
// face, and the legacy type id telling which legacy item kind the model
// stands for.
//
// The body's own operations (scale, box, closedness, faces' surfaces, hole
// removal) are reached through BrepDataServices() (topology), the
// tessellators through BrepTessellators() (tessellation) and the NURBS
// conversion through QmBrepModelConvertByBridge.
//
// Status codes: 0 success, 200 missing body or argument, 20 unsupported
// legacy kind, 0xFFFFFFFF an index out of range, a kind that cannot be
// told, or an operation that is not available.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmNewPureFace.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/Qm3DTessData.h"
#include "topology/QmBrepData.h"

class QmBrepExtractParameters;
class QmArrayOfTessData;
class QmCurve;
class QmFace;
class QmTessData;
class QmGraphicParameters;

// Legacy type ids a model may stand for.
inline constexpr uint32_t kQmLegacyManifoldSolidBrep = 1000026;
inline constexpr uint32_t kQmLegacyShellBasedSurfaceModel = 1000028;
inline constexpr uint32_t kQmLegacyPlane = 1000055;
inline constexpr uint32_t kQmLegacyUntrimmedSurface = 1000057;
inline constexpr uint32_t kQmLegacyTrimmedSurface = 1000058;

// Kinds of a model (QmBrepModel::GetBrepKind).
inline constexpr uint32_t kQmBrepKindUntrimmedSurface = 0;
inline constexpr uint32_t kQmBrepKindTrimmedFace = 1;
inline constexpr uint32_t kQmBrepKindShell = 2;
inline constexpr uint32_t kQmBrepKindSolid = 3;
inline constexpr uint32_t kQmBrepKindUnknown = 0xFFFFFFFFu;

// Tessellation flag bits read by the model.
inline constexpr uint32_t kQmTessFlagStandardA = 0x1;
inline constexpr uint32_t kQmTessFlagStandardB = 0x4;
inline constexpr uint32_t kQmTessFlagRefinementMesh = 0x40;
inline constexpr uint32_t kQmTessFlagIterative = 0x80;
inline constexpr uint32_t kQmTessFlagIterativeAlt = 0x1000;
inline constexpr uint32_t kQmTessFlagAbsoluteChord = 0x200;
// The status of a tessellation that does not meet its request: some faces
// got no triangles (the request's m_uiFacesLeftOut counts them), or the
// tessellator could not keep the chord height (a height given below a
// millionth of the body's size and the tessellator's granularity is meshed
// at ten times the granularity). What was meshed is kept.
inline constexpr uint32_t kQmTessRequestUnmet = 21;

class QM_KERNEL_API QmBrepModel : public QmRepresentationItem {
  QM_IDENTITY(QmBrepModel)

 public:
  // No body, tessellation, cache or wrappers; legacy type id 0.
  QmBrepModel() = default;
  // The representation-item copy; the body shared (not copied), no
  // computed tessellation, the legacy type id copied, then the wrappers
  // rebuilt for the body.
  QmBrepModel(const QmBrepModel& other);
  QmBrepModel& operator=(const QmBrepModel&) = delete;
  ~QmBrepModel() override;

  // ---- creation ----------------------------------------------------------
  // Null body: 200. Else a new model (count 0) with the body, the legacy
  // type id and its wrappers built.
  static uint32_t Create(QmBrepData* body, uint32_t legacyTypeId, QmBrepModel*& out);

  // ---- overrides of the representation item ------------------------------
  // Empties the array, sets its capacity to exactly 1 and appends this
  // model (no reference taken). Returns 0.
  uint32_t GetBrepModels(QmArrayBase<QmBrepModel*>& out) override;
  // The pure-face count.
  uint32_t GetNumberOfGeometricEntities() const override { return m_aPureFaces.m_uiCount; }
  // The stored tessellation's box when it has one; else the body's box
  // times the body's scale. 200 without body.
  uint32_t ComputeBoundingBox(QmgBox& box, int32_t flag) override;
  // The standard face tessellation of the body into the parameters' array
  // (no Delaunay pass); 0, 0xFFFFFFFF or a status. Faces the tessellator
  // skipped are warned about and give kQmTessRequestUnmet, with their count
  // in the parameters' m_uiFacesLeftOut (the records of the rest are kept);
  // so does a given chord height raised to the granularity (all faces kept).
  uint32_t ComputeTessellation(QmGraphicParameters& parameters) override;
  // True without body or without connex; false while the body's context is
  // swapped out.
  bool HasNoGeometry() const override;
  QmRepresentationItem* Clone() const override;
  QmRepresentationItem* DeepClone() const override;
  // The construction geometry of a surface model, face by face (solids and
  // shells give nothing): see extract/QmBrepExtraction.h.
  uint32_t ExtractParameters(QmExtractParameters& parameters) override;
  // The selection form, into the selection's result array: one co-edge's
  // curve, or the items of one face (see ExtractBrepModelSelection in
  // extract/QmBrepExtraction.h). 22 while extraction is not loaded.
  virtual uint32_t ExtractParameters(QmBrepExtractParameters& selection);
  // TessellateBody with no target.
  uint32_t ConvertTessellation(QmTessellationRequest& request) override;
  // Null: RemoveTessellation(false). Else it must be a Qm3DTessData (200).
  uint32_t SetTessellation(QmBaseTessData* tessellation) override;
  // Without computed tessellation 0; without force and without stored
  // tessellation 200 (kept); else released, 0.
  uint32_t RemoveTessellation(bool force) override;
  QmBaseTessData* GetTessellation() const override { return m_pTessellation.Get(); }
  // False without geometry; true when the body's additional data holds a
  // pointer attribute of kind 2013 (parsed data).
  bool HasPointerAttributeKind2013() const override;
  // 200 without computed tessellation; else the cascaded attributes worked
  // out from the parent's and applied to the tessellation's face records
  // (22 until the styles code registers).
  uint32_t ComputeTessellationStyles(const QmCascadedAttributes* parent, uint32_t flags) override;
  // Appends the body (not counted) when there is one; 0.
  uint32_t CollectGeometry(QmTArray<QmBody*>& geometry) override;

  // ---- tessellation -------------------------------------------------------
  // Tessellates the body by the request's flags: 0x40 the refinement mesh
  // (to the request's chord height), 0x80 or 0x1000 the iterative
  // tessellator, otherwise the standard face tessellation followed by the
  // Delaunay pass of every face; then the merge pass and the output
  // builder. The output goes to the target, or becomes the model's computed
  // tessellation. 0 success, 1 failure of the output, kQmTessRequestUnmet
  // when faces were left without triangles (m_uiFacesLeftOut counts them),
  // the chord height was not kept or the body fails its consistency check
  // (meshed all the same, with a warning; unknown loop and face
  // orientations, which the meshing works out, do not count, nor a
  // co-edge's sense in a shell holding a face of unknown orientation or a
  // face laid against its surface), or a
  // status (0xFFFFFFFF when a tessellator is not available). Without
  // target, a computed tessellation
  // made for an equal request is answered as it was; any other request is
  // meshed anew from the body. A body without faces hands back the
  // tessellation the model holds (computed, else the stored one converted)
  // with kQmTessRequestUnmet, or 200 when it holds none. With onlyCoarser,
  // it is set true when a mesh was made whole from a body that passes its
  // consistency check (no face left out or skipped): a kQmTessRequestUnmet
  // answer then means only that a given chord height was raised, so the
  // mesh is coarser than asked but closed and facing out.
  uint32_t TessellateBody(QmTessellationRequest& request, Qm3DTessData* target, bool* onlyCoarser = nullptr);
  // Tessellates the model for a product tessellation job (the low byte of
  // options forces): an existing computed tessellation is kept; a stored
  // one goes to the job (or, when the job keeps the face tessellations in
  // its own array, is converted); otherwise the tessellator chosen by the
  // job's flags runs and its result becomes a stored tessellation (handed
  // to the job too), goes to the tessellation hook, or stays in the job's
  // array. A job mode of 2 or more drops the body's topology afterwards.
  // kQmTessRequestUnmet, with the meshes kept, when the run met the
  // request only in part (faces left out, a given chord height raised to
  // the granularity) or a stored form's conversion did.
  uint32_t Tessellate(uint32_t options, QmProductTessellation& job) override;
  // Completes the request's parameters P into the copy C in body units:
  // the chord height derived from the model's box when not given (derived
  // set true), the process-wide tessellator settings written. Unless
  // keepChord, a height below the tessellator's granularity, given or
  // derived, takes the granularity down with it, to
  // no less than a millionth of the body's size; a chord height still
  // below the granularity then becomes ten times the granularity, and when
  // the height was given that is warned about and *chordRaised set (the
  // tessellation then answers kQmTessRequestUnmet).
  uint32_t PrepareTessellationParameters(QmGraphicParameters& parameters, QmGraphicParameters& copy,
                                         bool& derived, bool keepChord, bool* chordRaised = nullptr);
  // The parameters' reference box becomes the box of their face
  // tessellations (no transformation). 0; 0xFFFFFFFF, box unchanged, when
  // the parameters have no face tessellations or their box cannot be had.
  static uint32_t RecomputeParameterBox(QmGraphicParameters& parameters);

  // ---- kind -----------------------------------------------------------------
  uint32_t GetBrepKind() const;
  bool IsSolid() const { return GetBrepKind() == kQmBrepKindSolid; }
  bool IsShell() const { return GetBrepKind() == kQmBrepKindShell; }
  bool IsSurface() const { return GetBrepKind() < 2; }
  // Kind 1 with at least one UV curve or 3D edge curve in the body.
  bool IsBoundedTrimmedFace() const;
  // Keeps a known legacy type id; else computes it from the body.
  uint32_t ComputeLegacyTypeId();
  uint32_t GetLegacyTypeId() const { return m_uiLegacyTypeId; }

  // ---- body -----------------------------------------------------------------
  QmBrepData* GetBrepData() const { return m_pBrepData.Get(); }
  // Replaces the body (counted), points the body's owner at the model and
  // drops the float-array cache; 0. The wrappers are not rebuilt.
  uint32_t SetBrepData(QmBrepData* body);
  // The body's scale; 1.0 without body.
  double GetScale() const;
  // 200 without body, else the body's status.
  uint32_t SetScale(const double* scale);
  // The body's tolerance times the scale; 0 without body.
  double GetTolerance() const;

  // Body queries; false without body.
  bool HasAny3DEdgeCurve() const;
  bool HasAll3DEdgeCurves() const;
  // Point loops are not skipped.
  bool HasAllUVCurves() const;
  bool HasAnyUVCurve() const;
  bool HasComplexFace() const;
  // The body's consistency check with the options shifted left by two
  // bits; 200 without body.
  uint32_t CheckConsistency(uint8_t options);

  // ---- physical properties (QmBrepModelPhysicalProperties.cpp) ----------------
  // The mass properties from the exact geometry, with the tolerance the
  // accuracy (0 coarse to 1 finest) gives, scaled by *scale (area s^2,
  // volume s^3, centres s, surface inertia s^4, volume inertia s^5).
  // Inertias: Ixx, Iyy, Izz, then the products xy, xz, yz. The exact
  // computation's status (0xFFFFFFFF while it is not available); 200 for a
  // missing argument.
  uint32_t ComputePhysicalProperties(const double* scale, double volumeCentre[3], double surfaceCentre[3],
                                     double* area, double* volume, uint8_t* closed, double surfaceInertia[6],
                                     double volumeInertia[6], double accuracy);
  // The same from a tessellation: the computed one when the body has no
  // connex, else a new one of the request (or of parameters the accuracy
  // gives), the coordinates scaled per axis. The volume is -1.0 when the
  // body is not closed. 0; kQmTessRequestUnmet, with every value computed,
  // when the request's chord height was raised to the tessellator's
  // granularity (the mesh is whole, only coarser than asked); 404 when a
  // face record marks a failed face (count 0); 0xFFFFFFFF when the
  // tessellation fails or does not give a mesh to trust (faces left out,
  // a body that fails its consistency check: a face turned inward would
  // make the volume wrong); 22 while the face accumulation is not
  // available; 200 for a missing argument.
  uint32_t ComputeTessellationPhysicalProperties(const double* scale, double volumeCentre[3],
                                                 double surfaceCentre[3], double* area, double* volume,
                                                 uint8_t* closed, double surfaceInertia[6], double volumeInertia[6],
                                                 double accuracy, uint32_t* count, QmTessellationRequest* request);

  // ---- conversion ------------------------------------------------------------
  // With NQJ_REMOVE_HOLES set to a non-zero size: removes the holes below
  // that size (divided by the scale) from this model's own body, and the
  // computed tessellation with them; no new model. Otherwise a new model
  // (count 0) converted by the NURBS bridge, with this model's graphics,
  // placement and additional data; the bridge's status.
  uint32_t CopyAndConvert(const uint8_t* options, QmBrepModel*& out, void* extra);

  // Replaces the body by its conversion (CopyAndConvert): the tessellations
  // are dropped, the wrappers rebuilt, and the references on topology items
  // of the old body (in linkedItems, and every one in references) are moved
  // onto the new body and removed from their array. A model without
  // geometry, or a conversion that gives no new model, changes nothing; a
  // failing conversion leaves the model unchanged and returns its status.
  uint32_t Convert(const uint8_t* options, QmArrayBase<QmCstPtr<QmStepEntityReference>>& linkedItems,
                   QmArrayBase<QmCstPtr<QmStepEntityReference>>& references) override;

  // ---- pure faces ----------------------------------------------------------
  // Rebuilds the wrappers: n = 0xFFFFFFFF means the body's face count.
  void RebuildPureFaces(uint32_t n);
  // The kind flags of the first wrapper (is-planar in the out byte, which
  // may be null); without wrappers is-planar 0 and true.
  bool GetFirstPureFaceFlags(uint8_t* isPlanar) const;
  // The wrapper of a face (one more reference), null when out of range.
  QmCstPtr<QmNewPureFace>& GetPureFace(QmCstPtr<QmNewPureFace>& out, uint32_t index);
  uint32_t GetNumberOfFaces() const;
  // The face surfaces, wrapper by wrapper (plain pointers; the array is
  // sized to the wrapper count). 0.
  uint32_t GetPureFaces(QmTArray<QmgSurface*>& surfaces);
  // A new trimmed-surface model of face index (-1 up to the face count are
  // accepted as indexes, anything else is 0xFFFFFFFF) with this model's
  // placement. 0; 200 (traced) without wrapper; 0xFFFFFFFF when the face
  // model cannot be made.
  uint32_t ExtractFaceModel(int32_t index, QmCstPtr<QmRepresentationItem>& out);
  // The first co-edges of loop A of face A and loop B of face B that use
  // one edge (their indexes in the loops; 0xFFFFFFFF when none do). 0; 200
  // (traced) without body. Face or loop indexes out of range are broken
  // invariants.
  uint32_t FindSharedEdgeCoEdges(uint32_t faceA, uint32_t loopA, uint32_t faceB, uint32_t loopB, uint32_t& inA,
                                 uint32_t& inB);
  // out := a new curve item (count 0) for co-edge c of loop l of face f
  // (QmBrepModelCoEdgeCurve.cpp), with the tolerance (null or 0: the
  // model's) in body units: the face's curve item of the co-edge
  // (QmNewPureFace::CreateCoEdgeCurve) when its edge has a 3D curve or
  // the co-edge has no neighbour on another face; otherwise the join of
  // the images of both co-edges' UV curves on their faces' surfaces
  // (QmKGeomJoinCurvesOnSurface), falling back on the face's
  // BuildCoEdgeCurve. 0xFFFFFFFF for f outside 0..face count or a negative
  // index, and (traced 200) for a loop or co-edge out of range; 200
  // (traced) without pure face or body.
  uint32_t GetCoEdgeCurve(int32_t face, int32_t loop, int32_t coEdge, const double* tolerance, QmCurve*& out);
  // The representation item's visit, then the B-rep model's enter, the
  // body's visit when the visitor asks for topology, and the leave.
  uint32_t Accept(ZRVQVisitor& visitor) override;

  QmCstPtr<QmBrepData> m_pBrepData;
  QmCstPtr<Qm3DTessData> m_pTessellation;

 private:
  // The tessellator chosen by the parameters' flags, into the parameters'
  // array; forJob: the array is the caller's and an iterative failure is
  // recorded as face-skip status 2.
  // Thread-like faces repaired to give no triangles are listed in
  // threadLike (they are meshed as what they are, not left out).
  uint32_t RunTessellator(QmGraphicParameters& parameters, const QmTArray<QmFace*>& faceList, bool forJob,
                          std::vector<uint32_t>* threadLike = nullptr);
  // The repair of a thread-like face on a closed surface after its
  // Delaunay pass: a face record on a closed surface whose face has one
  // loop (not a point loop, not closed on itself) gets the loop tessellated
  // alone at a tenth of the chord height; when the loop's out value is
  // below 1e-6 the face gives no triangles. True when repaired.
  bool FixFiliformFace(QmTessData& record, QmFace& face, const QmGraphicParameters& parameters);
  // When some shell has a face of undetermined orientation (2): the shell
  // orientations are worked out again and every face record, in connex,
  // shell and face order, takes its face's orientation as its same-sense
  // byte (any orientation but 0 is the same sense).
  void OrientFaceRecords(QmArrayOfTessData& faces);
  // Releases the body's connexes (the tessellation is kept).
  void DropTopology();
  // Faces of the list whose record in the array has no triangle (or no
  // record), the thread-like ones apart.
  static uint32_t CountFacesLeftOut(const QmArrayOfTessData& faces, const QmTArray<QmFace*>& faceList,
                                    const std::vector<uint32_t>& threadLike);

  // The request that made the computed tessellation, and its answer.
  struct TessellationMadeFor {
    const Qm3DTessData* m_pTessellation = nullptr;
    double m_adValues[7] = {0, 0, 0, 0, 0, 0, 0};
    uint32_t m_uiFlags = 0;
    uint32_t m_uiStatus = 0;
    uint32_t m_uiFacesLeftOut = 0;
  };
  static TessellationMadeFor KeyOf(const QmGraphicParameters& parameters);
  static bool SameRequest(const TessellationMadeFor& a, const TessellationMadeFor& b);
  TessellationMadeFor m_oTessellationMadeFor;

 public:
  uint32_t m_uiLegacyTypeId = 0;
  // Counted block (QmCountedArrays.h).
  QmArrayBase<QmCstPtr<QmStep>> m_aConstructionEntities;
  std::shared_ptr<QmTArray<float>> m_pFloatCache;
  // Counted block (QmCountedArrays.h), one wrapper per face.
  QmArrayBase<QmCstPtr<QmNewPureFace>> m_aPureFaces;
};

// The faces of a body in connex, shell and face order (not counted).
QM_KERNEL_API void CollectBrepFaces(const QmBrepData& body, QmTArray<QmFace*>& faces);
