/*
 * Tracks visited nodes in a map shared by nested calls of the same walk kind. The first walker
 * creates the map and later ones join it through a thread-local slot, so walkers must end in
 * reverse order, as scoped locals do.
 */
#include "feature/QmFeatureWalk.h"

#include <unordered_map>

struct QmFeatureWalk::Record {
  struct Node {
    bool done = false;
    uint32_t answer = 0;
    QmCstPtr<QmStep> copy;
  };
  std::unordered_map<const void*, Node> nodes;
};

namespace {

thread_local QmFeatureWalk::Record* t_apRecords[static_cast<int>(QmFeatureWalkKind::kCount)] = {};

}  // namespace

QmFeatureWalk::QmFeatureWalk(QmFeatureWalkKind kind) {
  Record*& slot = t_apRecords[static_cast<int>(kind)];
  if (slot == nullptr) {
    slot = new Record;
    m_bOutermost = true;
  }
  m_pRecord = slot;
  // Only the outermost walker remembers the slot, since it alone must clear it.
  if (m_bOutermost) m_ppSlot = &slot;
}

QmFeatureWalk::~QmFeatureWalk() {
  if (!m_bOutermost) return;
  *m_ppSlot = nullptr;
  delete m_pRecord;
}

QmFeatureWalk::Met QmFeatureWalk::Enter(const void* node) {
  // A fresh entry starts with done false, which is what marks the node as on the path until Leave.
  const auto [it, added] = m_pRecord->nodes.try_emplace(node);
  if (added) return Met::kNew;
  return it->second.done ? Met::kDone : Met::kOnPath;
}

void QmFeatureWalk::Leave(const void* node, uint32_t answer, QmStep* copy) {
  Record::Node& entry = m_pRecord->nodes[node];
  entry.done = true;
  entry.answer = answer;
  // The counted pointer keeps the copy alive until the record is deleted.
  entry.copy = copy;
}

void QmFeatureWalk::Forget(const void* node) { m_pRecord->nodes.erase(node); }

uint32_t QmFeatureWalk::GetAnswer(const void* node) const {
  const auto it = m_pRecord->nodes.find(node);
  return it != m_pRecord->nodes.end() ? it->second.answer : 0;
}

QmStep* QmFeatureWalk::GetCopy(const void* node) const {
  const auto it = m_pRecord->nodes.find(node);
  return it != m_pRecord->nodes.end() ? it->second.copy.Get() : nullptr;
}
