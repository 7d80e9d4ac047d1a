#include "serialization/prc/QmPRCTreeRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "feature/QmFeatureBasedEntity.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/prc/QmPRCFileLayout.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "transformation/QmTransformation3d.h"

namespace {

int Fail(QmDeserialization& reader, int line) {
  reader.SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(0xFFFFFFFFu, u"serialization/serializeproducttree", line, 0);
  return 0;
}

// A son list longer than this is corrupt: it would need more occurrences
// than a stream can hold.
constexpr uint32_t kLargestSonCount = 1u << 24;

}  // namespace

QmPRCTreeRecords::QmPRCTreeRecords() = default;
QmPRCTreeRecords::~QmPRCTreeRecords() = default;

void QmPRCTreeRecords::Clear() {
  m_aParts.clear();
  m_aPartCompression.clear();
  m_aOccurrences.clear();
  m_aRecords.clear();
  m_oPartIndex.clear();
  m_oOccurrenceIndex.clear();
  m_oPartFeatureEntities.clear();
  m_uiCurrent = 0;
}

namespace {

// The largest scale factor of the occurrence's own location (1 without
// one): a prototype's location counts once, where the prototype is met.
double LocationScale(const QmProductOccurrence& occurrence) {
  const QmTransformation3d* transformation = occurrence.GetLocation();
  if (transformation == nullptr) return 1.0;
  const double scale = transformation->GetMaxScale();
  return std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

// The unit of the product information that applies to the occurrence (1
// without one).
double UnitOf(QmProductOccurrence& occurrence) {
  const QmExclusivePtr<QmProductInformation>* information = occurrence.FindProductInformation();
  const QmProductInformation* info = information != nullptr ? information->Get() : nullptr;
  if (info == nullptr) return 1.0;
  const double unit = info->GetUnit();
  return std::isfinite(unit) && unit > 0.0 ? unit : 1.0;
}

}  // namespace

void QmPRCTreeRecords::AddPart(QmProductOccurrence& occurrence, double scale) {
  QmPartDefinition* part = occurrence.GetPartDefinition();
  if (part == nullptr) return;
  if (const auto known = m_oPartIndex.find(part); known != m_oPartIndex.end()) {
    QmCompressionParameters& parameters = m_aPartCompression[known->second];
    parameters.m_dScale = std::max(parameters.m_dScale, scale);
    return;
  }
  m_oPartIndex[part] = static_cast<uint32_t>(m_aParts.size());
  m_aParts.emplace_back(part);
  QmCompressionParameters parameters;
  parameters.m_dUnit = UnitOf(occurrence);
  parameters.m_dScale = scale;
  m_aPartCompression.push_back(parameters);
}

void QmPRCTreeRecords::AddOccurrence(QmProductOccurrence* occurrence,
                                     const std::unordered_set<const QmProductOccurrence*>* elsewhere,
                                     const std::unordered_set<const QmProductOccurrence*>& own) {
  // An explicit stack: deep trees do not exhaust the call stack. Sons
  // belong to their parent's structure; a prototype or external data held
  // by another structure is left to it. An occurrence is entered once its
  // prototype, sons and external data are: a reader that makes the
  // occurrences in list order finds each son made. The scale passed down
  // is the product of the locations' largest scales from the root.
  struct Pending {
    QmProductOccurrence* occurrence;
    bool linked;
    double scale;
    bool expanded;
  };
  std::unordered_set<const QmProductOccurrence*> inProgress;
  std::vector<Pending> pending{{occurrence, false, 1.0, false}};
  while (!pending.empty()) {
    const std::size_t at = pending.size() - 1;
    Pending next = pending[at];
    QmProductOccurrence* o = next.occurrence;
    if (next.expanded) {
      pending.pop_back();
      inProgress.erase(o);
      AddPart(*o, next.scale);
      m_oOccurrenceIndex[o] = static_cast<uint32_t>(m_aOccurrences.size());
      m_aOccurrences.emplace_back(o);
      continue;
    }
    if (o == nullptr || inProgress.count(o) != 0 ||
        (next.linked && elsewhere != nullptr && elsewhere->count(o) != 0 && own.count(o) == 0)) {
      pending.pop_back();
      continue;
    }
    const double scale = next.scale * LocationScale(*o);
    if (m_oOccurrenceIndex.count(o) != 0) {
      // Met again: its part may be used at a larger scale here.
      pending.pop_back();
      AddPart(*o, scale);
      continue;
    }
    inProgress.insert(o);
    pending[at].expanded = true;
    pending[at].scale = scale;
    // Taken from the back: the prototype first, then the sons in order,
    // then the external data.
    pending.push_back({o->GetExternalData(), true, scale, false});
    const auto& sons = o->GetChildren();
    for (uint32_t i = sons.GetCount(); i-- > 0;) pending.push_back({sons.GetAt(i), false, scale, false});
    pending.push_back({o->GetPrototype(), true, scale, false});
  }
}

void QmPRCTreeRecords::Collect(const QmCstPtr<QmProductOccurrence>* roots, uint32_t rootCount,
                               std::vector<uint32_t>& rootPositions,
                               const std::unordered_set<const QmProductOccurrence*>* elsewhere) {
  Clear();
  rootPositions.clear();
  // A root of this tree that another occurrence links to is entered
  // before that occurrence.
  std::unordered_set<const QmProductOccurrence*> own;
  for (uint32_t i = 0; i < rootCount; ++i) own.insert(roots[i].Get());
  for (uint32_t i = 0; i < rootCount; ++i) {
    QmProductOccurrence* root = roots[i].Get();
    if (root == nullptr) continue;
    AddOccurrence(root, elsewhere, own);
    rootPositions.push_back(m_oOccurrenceIndex[root]);
  }
}

int32_t QmPRCTreeRecords::FindPart(const QmPartDefinition* part) const {
  const auto it = m_oPartIndex.find(part);
  return it != m_oPartIndex.end() ? static_cast<int32_t>(it->second) : -1;
}

int32_t QmPRCTreeRecords::FindOccurrence(const QmProductOccurrence* occurrence) const {
  const auto it = m_oOccurrenceIndex.find(occurrence);
  return it != m_oOccurrenceIndex.end() ? static_cast<int32_t>(it->second) : -1;
}

QmCompressionParameters* QmPRCTreeRecords::FindPartCompression(const QmPartDefinition* part) {
  const auto it = m_oPartIndex.find(part);
  if (it == m_oPartIndex.end() || it->second >= m_aPartCompression.size()) return nullptr;
  return &m_aPartCompression[it->second];
}

namespace {

// Where a linked occurrence is written: its position in this tree (same
// file), else its position in the first other file structure of the
// writer's file that holds it, with that structure's identifier; -1 when
// no structure holds it.
struct LinkTarget {
  int32_t m_iPosition = -1;
  bool m_bSameFile = true;
  QmPRCIdentifier m_oFile;
};

LinkTarget FindLinkTarget(const QmPRCTreeRecords& tree, const QmProductOccurrence* linked, QmSerialization& writer) {
  LinkTarget target;
  if (linked == nullptr) return target;
  target.m_iPosition = tree.FindOccurrence(linked);
  if (target.m_iPosition >= 0) return target;
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return target;
  for (uint32_t i = 0; i < data->GetFileStructureCount(); ++i) {
    QmSerializationHelper* other = data->GetFileStructureWriteData(i);
    if (other == nullptr || &other->GetTreeRecords() == &tree) continue;
    const int32_t at = other->GetTreeRecords().FindOccurrence(linked);
    if (at < 0) continue;
    target.m_iPosition = at;
    target.m_bSameFile = false;
    target.m_oFile = other->GetFileStructureInfo().GetIdentifier();
    break;
  }
  return target;
}

void WriteLink(const LinkTarget& target, const char* position, const char* sameFile, QmSerialization& writer) {
  writer.WriteUnsignedInteger(static_cast<uint32_t>(target.m_iPosition + 1), position);
  if (target.m_iPosition < 0) return;
  writer.WriteBit(target.m_bSameFile, sameFile);
  if (!target.m_bSameFile) WriteIdentifier(target.m_oFile, writer);
}

}  // namespace

void QmPRCTreeRecords::WriteRecord(const QmProductOccurrence& occurrence, QmSerialization& writer) const {
  if (m_uiCurrent == 0) return;
  writer.WriteUnsignedInteger(static_cast<uint32_t>(FindPart(occurrence.GetPartDefinition()) + 1), "Part position");
  WriteLink(FindLinkTarget(*this, occurrence.GetPrototype(), writer), "Prototype position", "Proto Same File", writer);
  WriteLink(FindLinkTarget(*this, occurrence.GetExternalData(), writer), "External Data position",
            "External Data Same File", writer);
  const auto& sons = occurrence.GetChildren();
  std::vector<uint32_t> positions;
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    const int32_t son = FindOccurrence(sons.GetAt(i));
    if (son >= 0) positions.push_back(static_cast<uint32_t>(son));
  }
  writer.WriteUnsignedInteger(static_cast<uint32_t>(positions.size()), "Nb Sons");
  for (uint32_t son : positions) writer.WriteUnsignedInteger(son, "Son position");
}

int QmPRCTreeRecords::ReadRecord(QmProductOccurrence& occurrence, QmDeserialization& reader) {
  QmPRCOccurrenceRecord record;
  record.m_pOccurrence = &occurrence;
  if (!reader.ReadUnsignedInteger(&record.m_uiPart) || !reader.ReadUnsignedInteger(&record.m_uiPrototype))
    return Fail(reader, __LINE__);
  if (record.m_uiPrototype != 0) {
    if (!reader.ReadBit(&record.m_bPrototypeSameFile)) return Fail(reader, __LINE__);
    if (!record.m_bPrototypeSameFile && !ReadIdentifier(record.m_oPrototypeFile, reader)) return Fail(reader, __LINE__);
  }
  if (!reader.ReadUnsignedInteger(&record.m_uiExternalData)) return Fail(reader, __LINE__);
  if (record.m_uiExternalData != 0) {
    if (!reader.ReadBit(&record.m_bExternalDataSameFile)) return Fail(reader, __LINE__);
    if (!record.m_bExternalDataSameFile && !ReadIdentifier(record.m_oExternalDataFile, reader))
      return Fail(reader, __LINE__);
  }
  uint32_t sons = 0;
  if (!reader.ReadUnsignedInteger(&sons) || sons > kLargestSonCount) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < sons; ++i) {
    uint32_t son = 0;
    if (!reader.ReadUnsignedInteger(&son)) return Fail(reader, __LINE__);
    record.m_aSons.push_back(son);
  }
  m_aRecords.push_back(std::move(record));
  return 1;
}

namespace {

// The prototype and external data that an occurrence of the section takes.
struct SectionLinks {
  const QmProductOccurrence* m_pPrototype = nullptr;
  const QmProductOccurrence* m_pExternalData = nullptr;
};

// Whether the links, followed from any occurrence, come back to one they
// passed: every walk of such a ring would go on for ever, and the counted
// links would keep its occurrences alive. One pass over all the links.
bool LinksFormARing(const std::unordered_map<const QmProductOccurrence*, SectionLinks>& links) {
  enum : uint8_t { kOnPath = 1, kDone = 2 };
  std::unordered_map<const QmProductOccurrence*, uint8_t> state;
  struct Frame {
    const QmProductOccurrence* occurrence;
    int next;
  };
  std::vector<Frame> path;
  for (const auto& start : links) {
    if (state[start.first] != 0) continue;
    state[start.first] = kOnPath;
    path.push_back({start.first, 0});
    while (!path.empty()) {
      Frame& top = path.back();
      const auto found = links.find(top.occurrence);
      const QmProductOccurrence* next = nullptr;
      if (found != links.end() && top.next == 0) next = found->second.m_pPrototype;
      if (found != links.end() && top.next == 1) next = found->second.m_pExternalData;
      if (top.next++ >= 2) {
        state[top.occurrence] = kDone;
        path.pop_back();
        continue;
      }
      if (next == nullptr) continue;
      uint8_t& s = state[next];
      if (s == kOnPath) return true;
      if (s == 0) {
        s = kOnPath;
        path.push_back({next, 0});
      }
    }
  }
  return false;
}

}  // namespace

int QmPRCTreeRecords::Resolve() {
  const uint32_t occurrences = static_cast<uint32_t>(m_aOccurrences.size());
  // The links inside the section first: out of range, to the occurrence
  // itself or closing a ring, the section is refused before any is made.
  std::unordered_map<const QmProductOccurrence*, SectionLinks> links;
  for (const QmPRCOccurrenceRecord& record : m_aRecords) {
    const QmProductOccurrence* o = record.m_pOccurrence.Get();
    if (o == nullptr) continue;
    SectionLinks& own = links[o];
    if (record.m_uiPrototype != 0 && record.m_bPrototypeSameFile) {
      if (record.m_uiPrototype > occurrences) return 0;
      own.m_pPrototype = m_aOccurrences[record.m_uiPrototype - 1].Get();
      if (own.m_pPrototype == o) return 0;
    }
    if (record.m_uiExternalData != 0 && record.m_bExternalDataSameFile) {
      if (record.m_uiExternalData > occurrences) return 0;
      own.m_pExternalData = m_aOccurrences[record.m_uiExternalData - 1].Get();
      if (own.m_pExternalData == o) return 0;
    }
  }
  if (LinksFormARing(links)) return 0;
  // The sons are linked all at once: one AddChild after the other would
  // walk each son's whole sub-tree again, which a long chain of sons makes
  // quadratic.
  std::vector<std::pair<QmProductOccurrence*, QmProductOccurrence*>> sons;
  for (QmPRCOccurrenceRecord& record : m_aRecords) {
    QmProductOccurrence* o = record.m_pOccurrence.Get();
    if (o == nullptr) continue;
    if (record.m_uiPart != 0) {
      if (record.m_uiPart > m_aParts.size()) return 0;
      QmPartDefinition* part = m_aParts[record.m_uiPart - 1].Get();
      o->SetPartDefinition(part);
      if (const auto found = m_oPartFeatureEntities.find(part); found != m_oPartFeatureEntities.end())
        for (const QmCstPtr<QmFeatureBasedEntity>& entity : found->second) o->AddFeatureBasedEntity(entity.Get());
    }
    // Links into other file structures resolve with the model file (not
    // kept here).
    if (record.m_uiPrototype != 0 && record.m_bPrototypeSameFile) {
      if (record.m_uiPrototype > occurrences) return 0;
      QmProductOccurrence* prototype = m_aOccurrences[record.m_uiPrototype - 1].Get();
      if (prototype == o) return 0;
      o->SetPrototype(prototype);
    }
    if (record.m_uiExternalData != 0 && record.m_bExternalDataSameFile) {
      if (record.m_uiExternalData > occurrences) return 0;
      QmProductOccurrence* external = m_aOccurrences[record.m_uiExternalData - 1].Get();
      if (external == o) return 0;
      o->SetExternalData(external);
    }
    for (uint32_t son : record.m_aSons) {
      if (son >= occurrences || m_aOccurrences[son].Get() == nullptr) return 0;
      sons.emplace_back(o, m_aOccurrences[son].Get());
    }
  }
  // A son that would close a cycle is refused.
  return QmProductOccurrence::AddChildren(sons) == 0 ? 1 : 0;
}

void QmPRCTreeRecords::AddPartFeatureEntity(const QmPartDefinition* part, QmFeatureBasedEntity* entity) {
  if (part == nullptr || entity == nullptr) return;
  m_oPartFeatureEntities[part].emplace_back(entity);
}
