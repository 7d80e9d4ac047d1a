/*
 * Converts B-rep models during a walk and relates old topology to new through numbers.
 * EnterBrepModel numbers the source faces and edges with CollectSourceTopology, converts the
 * model, and lets MatchAdaptedTopology read those numbers back from the tags on the copy. The
 * resulting records serve the Find and GetAdapted lookups, while m_oModelMap serves the
 * replacement done when a set or part definition is left. References should be updated only once
 * the models they point into have been entered.
 */
#include "accessor/visitor/ZRVQVisitorAdaptBrepModels.h"

#include <utility>

#include "base/QmTArray.h"
#include "product/QmPartDefinition.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "representation/QmCopyAndConvertOptions.h"
#include "representation/QmSet.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmLoop.h"

namespace kernel::visitor {

namespace {

// The additional data kind of the conversion's source tags.
constexpr uint32_t kSourceIndexKind = 106;
// Conversion statuses that still give a usable copy.
constexpr uint32_t kConversionPartial = 7;

// The faces of a body in numbering order (empty without a body).
QmTArray<QmFace*> BodyFaces(const QmBrepModel* model) {
  QmTArray<QmFace*> faces;
  if (model != nullptr && model->GetBrepData() != nullptr) model->GetBrepData()->GetFaces(faces, nullptr);
  return faces;
}

// The source number a converted face or edge carries; false without tag.
bool SourceIndexOf(const QmStep& item, uint32_t& index) {
  const QmgCountedPtr<QmgAdditionalData> tag = item.FindAdditionalData(kSourceIndexKind);
  // The kind check has to come before the cast below, which is unchecked.
  if (!tag || !tag->IsKindOf(kQmgTypeAdditionalDataBaseTypes)) return false;
  const auto& integers = static_cast<const QmgAdditionalDataBaseTypes&>(*tag).m_aiIntegers;
  // An empty list or a negative number counts as no tag. Without this test, -1 would turn into
  // 4294967295 in the unsigned index.
  if (integers.Count() == 0 || integers[0] < 0) return false;
  index = static_cast<uint32_t>(integers[0]);
  return true;
}

}  // namespace

ZRVQVisitorAdaptBrepModels::ZRVQVisitorAdaptBrepModels(QmCopyAndConvertOptions* options,
                                                       ZRVQVisitorContainer* parent)
    : ZRVQVisitor("AdaptBrepModels", parent), m_pOptions(options) {
  // Changes the caller's own options object, adding bits and keeping those already set.
  // MatchAdaptedTopology depends on the tags: a copy without them would leave the face and edge
  // records empty.
  if (m_pOptions != nullptr) m_pOptions->recordSourceFaces |= 0x3;
}

ZRVQVisitorAdaptBrepModels::~ZRVQVisitorAdaptBrepModels() = default;

uint32_t ZRVQVisitorAdaptBrepModels::EnterBrepModel(QmCstPtr<QmBrepModel> handle) {
  QmBrepModel* model = handle.Get();
  if (model == nullptr) return 0;
  // The model is marked before it is converted, so one whose conversion failed is not tried again:
  // a second enter returns 0.
  if (!m_oVisited.insert(model).second) return 0;
  if (m_oModelMap.count(model) != 0) return 0;

  AdaptedModelRecord record;
  record.m_pSourceModel = model;
  CollectSourceTopology(model, record);

  QmBrepModel* converted = nullptr;
  const uint32_t status =
      model->CopyAndConvert(reinterpret_cast<const uint8_t*>(m_pOptions), converted, nullptr);
  // Takes hold of the copy before the status is looked at, so that the early return below also
  // lets go of a copy delivered with a failure.
  QmCstPtr<QmBrepModel> hold(converted);
  if (status != 0 && status != kConversionPartial) return status;
  if (converted == nullptr) return static_cast<uint32_t>(-1);

  record.m_pConvertedModel = hold;
  MatchAdaptedTopology(model, converted, record);
  m_aRecords.push_back(std::move(record));
  // Uses hold, because the record has been moved from by now.
  m_oModelMap[model] = hold;
  return 0;
}

uint32_t ZRVQVisitorAdaptBrepModels::LeaveSet(QmCstPtr<QmSet> handle) {
  // Done on leaving, when the models inside have been entered and are in the map, and the walk is
  // no longer going through this array.
  if (handle) ReplaceAdaptedModels(handle->m_aItems);
  return 0;
}

uint32_t ZRVQVisitorAdaptBrepModels::LeavePartDefinition(QmCstPtr<QmPartDefinition> handle) {
  if (handle) ReplaceAdaptedModels(handle->m_aRepresentationItems);
  return 0;
}

// The numbers given here have to agree with those the conversion writes into its tags, because
// MatchAdaptedTopology looks them up as they are. Faces are numbered by their position in the
// body. Edges are numbered by first use, going through faces, then loops, then coedges.
void ZRVQVisitorAdaptBrepModels::CollectSourceTopology(const QmBrepModel* source, AdaptedModelRecord& record) {
  const QmTArray<QmFace*> faces = BodyFaces(source);
  std::unordered_set<const QmEdge*> seen;
  uint32_t edgeCounter = 0;
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    QmFace* face = faces[f];
    SourceFaceEntry entry;
    entry.m_pFace = face;
    for (uint32_t l = 0; face != nullptr && l < face->GetNumberOfLoops(); ++l) {
      // Added before the loop is tested for null, so that a missing loop leaves an empty list and
      // the later loops keep their numbers.
      std::vector<QmEdge*>& edges = entry.m_aLoopEdges.emplace_back();
      const QmLoop* loop = face->m_aLoops.m_pData[l].Get();
      for (uint32_t c = 0; loop != nullptr && c < loop->GetCoEdgeCount(); ++c) {
        const QmCoEdge* coEdge = loop->GetCoEdge(c);
        QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
        if (edge == nullptr) continue;
        edges.push_back(edge);
        // An edge shared by faces gets one number. If face 0 uses A, B, C and face 1 uses C, D,
        // the numbers are A 0, B 1, C 2, D 3; the second use of C is stored in the loop's list but
        // does not advance the counter.
        if (seen.insert(edge).second) record.m_oSourceEdges[edgeCounter++] = edge;
      }
    }
    record.m_oSourceFaces[f] = std::move(entry);
  }
}

void ZRVQVisitorAdaptBrepModels::MatchAdaptedTopology(const QmBrepModel* source, const QmBrepModel* converted,
                                                      AdaptedModelRecord& record) {
  if (source == nullptr || converted == nullptr || converted->GetBrepData() == nullptr) return;
  const QmTArray<QmFace*> faces = BodyFaces(converted);
  for (uint32_t counter = 0; counter < faces.GetCount(); ++counter) {
    QmFace* face = faces[counter];
    uint32_t k = 0;
    // A converted face without a tag stems from no source face. Its loops are skipped as well,
    // since an edge use needs the source face number k.
    if (face == nullptr || !SourceIndexOf(*face, k)) continue;
    if (const auto found = record.m_oSourceFaces.find(k); found != record.m_oSourceFaces.end()) {
      AdaptedFaceRecord& faceRecord = record.m_oFaceRecords[found->second.m_pFace];
      faceRecord.m_pSourceFace = found->second.m_pFace;
      // One source face may have become several. If source face 2 was split into converted faces 2
      // and 3, its record lists both, with the numbers 2 and 3. The two lists grow together
      // because RemapReferencedFaces reads them at the same position.
      faceRecord.m_aConvertedFaces.push_back(face);
      faceRecord.m_aFaceNumbers.push_back(counter);
    }
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = face->m_aLoops.m_pData[l].Get();
      for (uint32_t c = 0; loop != nullptr && c < loop->GetCoEdgeCount(); ++c) {
        const QmCoEdge* coEdge = loop->GetCoEdge(c);
        QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
        uint32_t m = 0;
        if (edge == nullptr || !SourceIndexOf(*edge, m)) continue;
        const auto sourceEdge = record.m_oSourceEdges.find(m);
        if (sourceEdge == record.m_oSourceEdges.end()) continue;
        AdaptedEdgeRecord& edgeRecord = record.m_oEdgeRecords[sourceEdge->second];
        if (edgeRecord.m_pSourceEdge == nullptr) edgeRecord.m_pSourceEdge = sourceEdge->second;
        // One entry per coedge, so a converted edge between two tagged faces is listed twice under
        // its source edge.
        edgeRecord.m_aUses.push_back({edge, k, l, c});
      }
    }
  }
}

const AdaptedEdgeRecord* ZRVQVisitorAdaptBrepModels::FindEdgeRecord(const QmEdge* source) const {
  for (const AdaptedModelRecord& record : m_aRecords)
    if (const auto found = record.m_oEdgeRecords.find(source); found != record.m_oEdgeRecords.end())
      return &found->second;
  return nullptr;
}

const AdaptedFaceRecord* ZRVQVisitorAdaptBrepModels::FindFaceRecord(const QmFace* source) const {
  for (const AdaptedModelRecord& record : m_aRecords)
    if (const auto found = record.m_oFaceRecords.find(source); found != record.m_oFaceRecords.end())
      return &found->second;
  return nullptr;
}

const SourceFaceEntry* ZRVQVisitorAdaptBrepModels::FindSourceFace(const QmBrepModel* source,
                                                                  uint32_t faceIndex) const {
  for (const AdaptedModelRecord& record : m_aRecords) {
    // Face numbers start at 0 in each model, so a number means something only together with its
    // source model.
    if (record.m_pSourceModel.Get() != source) continue;
    if (const auto found = record.m_oSourceFaces.find(faceIndex); found != record.m_oSourceFaces.end())
      return &found->second;
  }
  return nullptr;
}

QmEdge* ZRVQVisitorAdaptBrepModels::GetAdaptedEdge(const QmEdge* source) const {
  const AdaptedEdgeRecord* record = FindEdgeRecord(source);
  // When an edge was split, this gives only the first piece met in the converted body; callers
  // that need them all go through FindEdgeRecord.
  return record != nullptr && !record->m_aUses.empty() ? record->m_aUses.front().m_pConvertedEdge : nullptr;
}

QmFace* ZRVQVisitorAdaptBrepModels::GetAdaptedFace(const QmFace* source) const {
  const AdaptedFaceRecord* record = FindFaceRecord(source);
  return record != nullptr && !record->m_aConvertedFaces.empty() ? record->m_aConvertedFaces.front() : nullptr;
}

void ZRVQVisitorAdaptBrepModels::ReplaceAdaptedModels(QmCountedPtrArray<QmRepresentationItem>& items) const {
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    const auto* model = dynamic_cast<const QmBrepModel*>(items.GetAt(i));
    if (model == nullptr) continue;
    const auto found = m_oModelMap.find(model);
    // Models the visitor has not converted stay in the array as they are.
    if (found == m_oModelMap.end() || !found->second) continue;
    items[i] = found->second.Get();
  }
}

}  // namespace kernel::visitor
