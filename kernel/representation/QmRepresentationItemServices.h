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

class QmStep;
class QmStepExtendedEntityReference;
class QmRepresentationItem;
class QmAnyTessData;
class QmBaseTessData;
class QmGraphicParameters;
class ZRVQVisitor;

// The enter and leave pairs of the visitor that the items call.
enum class QmItemVisitKind : uint8_t { RepresentationItem, Curve, Point, Set, PolyBrepModel };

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
  // coordinates, made private first when they are shared (and created when
  // there are none). Unregistered: null.
  QmTArray<float>* (*coordinatesForWrite)(QmBaseTessData& tessellation) = nullptr;
  // QmAnyTessData::TriangulatePolyFaces. Unregistered: 0xFFFFFFFF.
  uint32_t (*triangulatePolyFaces)(QmAnyTessData& stored) = nullptr;

  // QmBrepModel::IsSurface (the B-rep models' own test). Unregistered:
  // false.
  bool (*isSurfaceModel)(const QmRepresentationItem& brepModel) = nullptr;

  // The visitor: ZRVQVisitor::Enter<Kind> / Leave<Kind> with a counted
  // handle to the item, and the computed tessellation's own accept.
  // Unregistered: 0 (go on).
  uint32_t (*enter)(ZRVQVisitor& visitor, QmItemVisitKind kind, QmRepresentationItem& item) = nullptr;
  uint32_t (*leave)(ZRVQVisitor& visitor, QmItemVisitKind kind, QmRepresentationItem& item) = nullptr;
  uint32_t (*acceptTessellation)(QmBaseTessData& tessellation, ZRVQVisitor& visitor) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmRepresentationItemServices& RepresentationItemServices();
