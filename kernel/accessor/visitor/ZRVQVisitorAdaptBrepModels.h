#pragma once
// ZRVQVisitorAdaptBrepModels ("AdaptBrepModels"): replaces the B-rep models
// of a walk by converted copies (QmBrepModel::CopyAndConvert with the
// caller's options) and keeps, per converted model, the record relating
// its source faces and edges to the converted ones, so that references to
// the old topology can be moved to the new one. Each model is converted
// once per visitor; the models of a set or a part definition are replaced
// in it when the walk leaves it (models elsewhere are converted and
// recorded only). A conversion status other than 0 and 7 stops the walk
// and is returned; a success without a converted model stops it with -1.
//
// The conversion tags each converted face and edge stemming from a source
// one with additional data of kind 106 (QmgAdditionalDataBaseTypes) whose
// first integer is the source's number (see AdaptedModelRecord.h).
#include <cstdint>
#include <map>
#include <unordered_set>
#include <vector>

#include "accessor/ZRVQVisitor.h"
#include "accessor/visitor/AdaptedModelRecord.h"
#include "base/QmKernelExport.h"
#include "core/QmCountedArrays.h"
#include "core/QmCstPtr.h"

class QmMarkupLinkedItem;
class QmReferenceOnTopoItem;
class QmRepresentationItem;
class QmStepEntityReference;
struct QmCopyAndConvertOptions;

namespace kernel::visitor {

class ZRVQVisitorCollectRefOnTopoItem;

class QM_KERNEL_API ZRVQVisitorAdaptBrepModels : public ZRVQVisitor {
 public:
  // options: not owned, kept alive by the caller while the visitor lives;
  // the source tags of faces and edges are switched on in them.
  ZRVQVisitorAdaptBrepModels(QmCopyAndConvertOptions* options, ZRVQVisitorContainer* parent);
  ~ZRVQVisitorAdaptBrepModels() override;

  uint32_t EnterBrepModel(QmCstPtr<QmBrepModel> handle) override;
  uint32_t LeaveSet(QmCstPtr<QmSet> handle) override;
  uint32_t LeavePartDefinition(QmCstPtr<QmPartDefinition> handle) override;

  // Fills the record's source faces and source edges from the model's body.
  static void CollectSourceTopology(const QmBrepModel* source, AdaptedModelRecord& record);
  // Fills the record's face and edge records from the converted body's tags.
  static void MatchAdaptedTopology(const QmBrepModel* source, const QmBrepModel* converted,
                                   AdaptedModelRecord& record);

  // Lookups over the records in order of conversion; null when not found.
  const AdaptedEdgeRecord* FindEdgeRecord(const QmEdge* source) const;
  const AdaptedFaceRecord* FindFaceRecord(const QmFace* source) const;
  const SourceFaceEntry* FindSourceFace(const QmBrepModel* source, uint32_t faceIndex) const;
  QmEdge* GetAdaptedEdge(const QmEdge* source) const;
  QmFace* GetAdaptedFace(const QmFace* source) const;

  // Replaces, in place, each item that is a converted B-rep model by its copy.
  void ReplaceAdaptedModels(QmCountedPtrArray<QmRepresentationItem>& items) const;

  // Moves the references a collecting walk gathered onto the converted
  // topology: targets that are source faces or edges become their first
  // converted face or edge; references on topological items of a converted
  // model name the converted body and its faces or edges (indices beyond
  // the items are resolved in the source body). The steps accept null.
  void UpdateReferences(ZRVQVisitorCollectRefOnTopoItem& collector) const;
  void UpdateEntityReferenceTarget(QmStepEntityReference* reference) const;
  void UpdateLinkedItemTarget(QmMarkupLinkedItem* item) const;
  void UpdateReferenceOnTopoItem(QmReferenceOnTopoItem* reference) const;
  void RemapReferencedFaces(QmReferenceOnTopoItem* reference) const;
  void RemapReferencedEdges(QmReferenceOnTopoItem* reference) const;

  const std::vector<AdaptedModelRecord>& GetRecords() const { return m_aRecords; }

 private:
  void UpdateTarget(QmStepEntityReference& reference, QmPRCAllBase* target) const;
  // The source model whose numbering the reference's indices follow: the
  // owner of its body, or the source of that owner when it is a copy.
  const QmBrepModel* SourceModelOf(const QmReferenceOnTopoItem& reference) const;

  QmCopyAndConvertOptions* m_pOptions = nullptr;
  std::vector<AdaptedModelRecord> m_aRecords;
  std::map<const QmBrepModel*, QmCstPtr<QmBrepModel>> m_oModelMap;
  std::unordered_set<const QmBrepModel*> m_oVisited;
};

}  // namespace kernel::visitor
