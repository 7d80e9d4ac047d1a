#pragma once
// The operations of other subsystems that the CAD identifier maps and the
// topology references call: the edge and co-edge walks of a body with
// their index paths (B-rep topology), the identifiers of a stored
// tessellation's face records (stored tessellation) and the part definition
// of a product occurrence (product structure). Each owner registers its
// functions here; an unregistered entry gives the answer noted beside it,
// so the builders leave that kind empty instead of failing.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmBrepData;
class QmEdge;
class QmCoEdge;
class QmAnyTessData;
class QmProductOccurrence;
class QmPartDefinition;
class QmStep;

// One topology entity of a body with the indexes that lead to it.
template <class T>
struct QmTopologyEntityWithPath {
  T* m_pEntity = nullptr;
  QmTArray<uint32_t> m_aPath;
};

struct QmCadIdentifierServices {
  // QmBrepData::GetEdgesWithPaths: every edge of the body once, with its
  // path, appended to out. Unregistered: 0xFFFFFFFF, nothing appended.
  uint32_t (*edgesWithPaths)(QmBrepData& body, std::vector<QmTopologyEntityWithPath<QmEdge>>& out) = nullptr;
  // QmBrepData::GetCoEdgesWithPaths: every co-edge with its path.
  // Unregistered: 0xFFFFFFFF, nothing appended.
  uint32_t (*coEdgesWithPaths)(QmBrepData& body, std::vector<QmTopologyEntityWithPath<QmCoEdge>>& out) = nullptr;
  // QmAnyTessData::GetFaces: the number of face records of a stored
  // tessellation and the two identifiers (plain, persistent) of one of
  // them. Unregistered: 0 records / false.
  uint32_t (*storedFaceCount)(const QmAnyTessData& stored) = nullptr;
  bool (*storedFaceIdentifiers)(const QmAnyTessData& stored, uint32_t index, uint32_t& identifier,
                                uint32_t& persistentIdentifier) = nullptr;
  // QmProductOccurrence::FindPartDefinition. Unregistered: null.
  QmPartDefinition* (*findPartDefinition)(QmProductOccurrence& occurrence) = nullptr;
  // QmProductOccurrence::CollectMarkups: the markups of the occurrence in
  // order (not counted). Unregistered: none.
  void (*collectMarkups)(QmProductOccurrence& occurrence, QmTArray<QmStep*>& out) = nullptr;
  // QmMarkup::GetPRCTypeAndSubType: false when they cannot be had.
  // Unregistered: false (every markup is skipped).
  bool (*markupTypeAndSubType)(const QmStep& markup, uint32_t& type, uint32_t& subType) = nullptr;
  // The feature trees of the occurrence's first feature-based entity (not
  // counted). Unregistered: none.
  void (*featureTrees)(QmProductOccurrence& occurrence, QmTArray<QmStep*>& out) = nullptr;
  // A feature tree node's own children list and a feature's own entry
  // test. Unregistered: no children / false.
  void (*featureChildren)(QmStep& node, QmTArray<QmStep*>& out) = nullptr;
  bool (*featureIsEntry)(const QmStep& feature) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmCadIdentifierServices& CadIdentifierServices();
