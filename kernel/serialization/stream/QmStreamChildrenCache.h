#pragma once
// QmStreamChildrenCache: the children cache (QmEntitySnapshotChildren,
// additional data of kind 11001) that a product definition or product
// occurrence carries while a stream-mode writer writes it. The scope
// attaches the cache when it is active and removes every kind-11001 item
// again when Remove is called or the scope ends, so that no path of the
// write leaves it on the entity.
//
// A cache that cannot be built (a child whose snapshot lacks the product
// information it needs: a relationship without a related part with one,
// a son occurrence to which no product information applies) is left out:
// the entity is written without a cache and the write goes on.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmPRCAllBase;
class QmProductDefinition;
class QmProductOccurrence;

class QM_KERNEL_API QmStreamChildrenCache {
 public:
  QmStreamChildrenCache(QmProductDefinition& definition, uint32_t version, bool active);
  QmStreamChildrenCache(QmProductOccurrence& occurrence, uint32_t version, bool active);
  QmStreamChildrenCache(const QmStreamChildrenCache&) = delete;
  QmStreamChildrenCache& operator=(const QmStreamChildrenCache&) = delete;
  ~QmStreamChildrenCache() { Remove(); }

  // Removes the cache (once; nothing when the scope is not active).
  void Remove();
  // True while the cache built by this scope is on the entity.
  bool IsAttached() const { return m_bAttached; }

 private:
  QmPRCAllBase* m_pEntity = nullptr;
  bool m_bAttached = false;
};
