#include "serialization/prc/QmOccurrenceMap.h"

#include <memory>
#include <unordered_map>

#include "model/QmModelFile.h"
#include "product/QmProductOccurrence.h"

namespace {

using Map = std::unordered_map<const QmProductOccurrence*, QmProductOccurrence*>;
std::unique_ptr<Map>& TheMap() {
  static std::unique_ptr<Map> map;
  return map;
}

void Walk(QmProductOccurrence& occurrence, Map& map, uint32_t depth) {
  // Trees deeper than this are cycles of a broken model.
  if (depth > 10000) return;
  if (const QmProductOccurrence* prototype = occurrence.GetPrototype()) map.emplace(prototype, &occurrence);
  const QmCountedPtrArray<QmProductOccurrence>& sons = occurrence.GetChildren();
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (QmProductOccurrence* son = sons.GetAt(i)) Walk(*son, map, depth + 1);
}

}  // namespace

void QmOccurrenceMap::Create() { TheMap() = std::make_unique<Map>(); }
void QmOccurrenceMap::Delete() { TheMap().reset(); }
bool QmOccurrenceMap::Exists() { return TheMap() != nullptr; }

void QmOccurrenceMap::Fill(const QmModelFile& modelFile) {
  Map* map = TheMap().get();
  if (map == nullptr) return;
  const QmCountedPtrArray<QmProductOccurrence>& roots = modelFile.GetRootOccurrences();
  for (uint32_t i = 0; i < roots.GetCount(); ++i)
    if (QmProductOccurrence* root = roots.GetAt(i)) Walk(*root, *map, 0);
}

QmProductOccurrence* QmOccurrenceMap::Find(const QmProductOccurrence* prototype) {
  Map* map = TheMap().get();
  if (map == nullptr || prototype == nullptr) return nullptr;
  const auto found = map->find(prototype);
  return found == map->end() ? nullptr : found->second;
}
