#pragma once
// The operations the representation items call in subsystems that sit
// above them: the father bookkeeping of the entity references (product
// structure), the linked-item targets (markups), the stored tessellations
// (tessellation) and the visitor framework (accessors). Those areas
// register their functions here; an entry that is not registered gives the
// answer noted beside it.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgBox.h"

class QmStep;
class QmStepExtendedEntityReference;
class QmRepresentationItem;
class QmAnyTessData;
class QmBaseTessData;
class QmGraphicParameters;
class ZRVQVisitor;
class QmPolyBrepData;
class QmPolyBrepModel;
class QmGeometricSet;
class QmSet;
class QmBrepData;
class Qm3DTessData;
struct QmFaceTessData;
struct QmTessPhysicalAccumulator;
class QmProductTessellation;
class QmCascadedAttributes;
struct QmTessellationRequest;

// The enter and leave pairs of the visitor that the items call.
enum class QmItemVisitKind : uint8_t { RepresentationItem, Curve, Point, Set, PolyBrepModel, BrepModel };

struct QmRepresentationItemServices {
  // QmStepExtendedEntityReference::AddReferenceFather / RemoveReferenceFather
  // (reference, father, occurrence flag). Unregistered: 0, nothing recorded.
  uint32_t (*addReferenceFather)(QmStepExtendedEntityReference& reference, QmStep& father,
                                 bool occurrence) = nullptr;
  uint32_t (*removeReferenceFather)(QmStepExtendedEntityReference& reference, QmStep& father,
                                    bool occurrence) = nullptr;
  // QmMarkupLinkedItem::SetReferencedItems (linked item, null, null, owner):
  // drops both referenced entities. Unregistered: nothing.
  void (*clearReferencedItems)(QmStepExtendedEntityReference& linkedItem, QmStep& owner) = nullptr;

  // QmStoredTessData::CreateBaseTessData (stored, parameters, out): the
  // computed form of a stored tessellation, handed out with count 0.
  // Unregistered: 22.
  uint32_t (*createBaseTessData)(QmAnyTessData& stored, const QmGraphicParameters& parameters,
                                 QmBaseTessData*& out) = nullptr;
  // QmBaseTessData::GetCoordinatesForWrite: the tessellation's float
  // coordinates (created when there are none; a shared array is not
  // copied). Unregistered: null.
  QmTArray<float>* (*coordinatesForWrite)(QmBaseTessData& tessellation) = nullptr;
  // QmAnyTessData::TriangulatePolyFaces. Unregistered: 0xFFFFFFFF.
  uint32_t (*triangulatePolyFaces)(QmAnyTessData& stored) = nullptr;

  // QmBrepModel::IsSurface (the B-rep models' own test). Unregistered:
  // false.
  bool (*isSurfaceModel)(const QmRepresentationItem& brepModel) = nullptr;

  // The tessellation services the poly B-rep models call.
  // QmBaseTessData::GetNumberOfFaces / QmAnyTessData::GetNumberOfFaceTessData.
  // Unregistered: 0.
  uint32_t (*computedFaceCount)(const QmBaseTessData& tessellation) = nullptr;
  uint32_t (*storedFaceRecordCount)(const QmAnyTessData& stored) = nullptr;
  // The boxes of both forms, without transformation. Unregistered:
  // 0xFFFFFFFF.
  uint32_t (*computedBox)(QmBaseTessData& tessellation, QmgBox& box) = nullptr;
  uint32_t (*storedBox)(QmAnyTessData& stored, QmgBox& box) = nullptr;
  // A new stored tessellation of the class with the type id (count 0),
  // filled from the computed one (QmAnyTessData::FromBaseTessData or
  // FromWireTessData). Unregistered: 22.
  uint32_t (*makeStoredTessData)(uint32_t typeId, QmBaseTessData& from, QmAnyTessData*& out) = nullptr;
  // QmAnyTessData::ToBaseTessData (count 0). Unregistered: 22.
  uint32_t (*storedToComputed)(QmAnyTessData& stored, QmTessellationRequest& request, QmBaseTessData*& out) = nullptr;
  // The legacy faceted B-rep's tessellation services.
  // QmAnyTessData::GetNumberOfPrimitives / QmBaseTessData::GetNumberOfPrimitives
  // / QmPolyBrepData::GetNumberOfEntities. Unregistered: 0.
  uint32_t (*storedPrimitiveCount)(const QmAnyTessData& stored) = nullptr;
  uint32_t (*computedPrimitiveCount)(const QmBaseTessData& tessellation) = nullptr;
  uint32_t (*polyBrepEntityCount)(const QmPolyBrepData& data) = nullptr;
  // QmTessData::ComputeBoundingBox of poly data, without transformation.
  // Unregistered: 0xFFFFFFFF.
  uint32_t (*polyBrepBox)(QmPolyBrepData& data, QmgBox& box) = nullptr;
  // CopyPolyBrepData: a copy with its own point pool (count 0).
  // Unregistered: null.
  QmPolyBrepData* (*copyPolyBrepData)(const QmPolyBrepData& data) = nullptr;
  // QmStoredSCalcTessData::CloneInto / QmStoredSRawTessData::CloneInto: a
  // copy of a stored surface tessellation of either kind (count 0).
  // Unregistered: null.
  QmAnyTessData* (*cloneStoredSurfaceTessData)(const QmAnyTessData& stored) = nullptr;
  // QmStoredSTessData::CreateBrepData: a B-rep body built from the stored
  // surface tessellation (count 0). Unregistered: 0xFFFFFFFF.
  uint32_t (*storedToBrepData)(QmAnyTessData& stored, QmBrepData*& out) = nullptr;
  // The product tessellation's tessellation form (0: the stored form is
  // wanted) and its list of produced tessellations. Unregistered: 0 and
  // nothing appended.
  uint32_t (*tessellationForm)(const QmProductTessellation& job) = nullptr;
  void (*addProducedTessellation)(QmProductTessellation& job, QmAnyTessData& stored) = nullptr;
  // The cascaded attributes of the model worked out from the parent's and
  // applied to its computed tessellation's face records. Unregistered: 22.
  uint32_t (*applyTessellationStyles)(QmRepresentationItem& item, QmBaseTessData& tessellation,
                                      const QmCascadedAttributes* parent, uint32_t flags) = nullptr;

  // QmPolyBrepData::TriangulatePolyFaces with the data's own point pool,
  // and QmStoredSRawTessData::AddTessData (raw, data, style index, flag).
  // Unregistered: nothing / 22.
  uint32_t (*triangulatePolyBrepData)(QmPolyBrepData& data) = nullptr;
  uint32_t (*addRawTessData)(QmAnyTessData& raw, QmPolyBrepData& data, uint16_t styleIndex, uint8_t flag) = nullptr;

  // ComputeTessDataPhysicalProperties: the triangles of one face record
  // added to the sums. Unregistered: the properties are not available.
  void (*accumulateFaceProperties)(const Qm3DTessData& tessellation, const QmFaceTessData& record,
                                   const double reference[3], const double scale[3],
                                   QmTessPhysicalAccumulator& sums) = nullptr;

  // The visitor: ZRVQVisitor::Enter<Kind> / Leave<Kind> with a counted
  // handle to the item, and the computed tessellation's own accept.
  // Unregistered: 0 (go on).
  uint32_t (*enter)(ZRVQVisitor& visitor, QmItemVisitKind kind, QmRepresentationItem& item) = nullptr;
  uint32_t (*leave)(ZRVQVisitor& visitor, QmItemVisitKind kind, QmRepresentationItem& item) = nullptr;
  uint32_t (*acceptTessellation)(QmBaseTessData& tessellation, ZRVQVisitor& visitor) = nullptr;
  // ZRVQVisitorContainer::GetVisitBrepTopology: whether the visitor wants
  // the bodies of B-rep models visited. Unregistered: false.
  bool (*visitBrepTopology)(const ZRVQVisitor& visitor) = nullptr;

  // Legacy items read from old streams: a faceted solid or surface (1000029,
  // 1000030, 1000139) as a new poly B-rep model (count 0), 0 when
  // converted, 20 for any other item; a geometric set as a new set (count
  // 0; olderThan6300 tells the stream's version family), 0 or 20 likewise.
  // Unregistered: the readers refuse faceted items and keep geometric sets.
  uint32_t (*convertOldItemToPolyBrepModel)(QmRepresentationItem& item, QmPolyBrepModel*& out) = nullptr;
  uint32_t (*convertGeometricSet)(QmGeometricSet& set, bool olderThan6300, QmSet*& out) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmRepresentationItemServices& RepresentationItemServices();
