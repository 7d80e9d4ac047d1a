#pragma once
// The topology mappers: tables that relate the topology items of a body to
// the items of another body, or to numbers of an outside modeller, both
// ways. QmBrepDataTopoMapper is the root (type id 1001501);
// QmBrepDataTopoMapperTemplate<K, V> holds the tables (1001502, every
// instance); the two named mappers (1001503 and 1001504) are the instances
// that the kernel uses. These ids are shared with pattern classes of the
// graphics (see the catalogue).
#include <cstdint>
#include <map>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmBrepDataTopoMapper : public QmMemoryManageableObject {
  QM_IDENTITY(QmBrepDataTopoMapper)

 public:
  QmBrepDataTopoMapper() = default;
  QmBrepDataTopoMapper(const QmBrepDataTopoMapper&) = delete;
  QmBrepDataTopoMapper& operator=(const QmBrepDataTopoMapper&) = delete;
  ~QmBrepDataTopoMapper() override;
};

template <class K, class V>
struct QmBrepDataTopoMapperTag;
template <>
struct QmBrepDataTopoMapperTag<QmStep*, QmStep*> {
  using type = ::qm::ident::QmBrepDataTopoMapperTemplate_QmStepPtr_QmStepPtr;
};
template <>
struct QmBrepDataTopoMapperTag<QmStep*, int> {
  using type = ::qm::ident::QmBrepDataTopoMapperTemplate_QmStepPtr_int;
};
template <>
struct QmBrepDataTopoMapperTag<int, QmStep*> {
  using type = ::qm::ident::QmBrepDataTopoMapperTemplate_int_QmStepPtr;
};
template <>
struct QmBrepDataTopoMapperTag<int, int> {
  using type = ::qm::ident::QmBrepDataTopoMapperTemplate_int_int;
};

template <class K, class V>
class QM_KERNEL_API QmBrepDataTopoMapperTemplate : public QmBrepDataTopoMapper {
 public:
  using QmIdentityTag = typename QmBrepDataTopoMapperTag<K, V>::type;
  uint32_t GetType() const override { return ::qm::ident::TypeOf<QmIdentityTag>(); }
  bool IsKindOf(uint32_t type) const override { return ::qm::ident::IsKindOf<QmIdentityTag>(type); }
  const char* GetClassName() const override { return ::qm::ident::NameOf<QmIdentityTag>(); }
  uint32_t GetKindOfDepth(uint32_t type) const override {
    return ::qm::ident::KindOfDepth<QmIdentityTag>(type);
  }
  uint32_t GetPRCType() const override { return ::qm::ident::PrcOf<QmIdentityTag>(); }

  // Empty lists and tables.
  QmBrepDataTopoMapperTemplate() = default;
  // Frees the three tables, then the two lists.
  ~QmBrepDataTopoMapperTemplate() override;

  std::vector<K> m_aSources;
  std::vector<V> m_aTargets;
  std::map<K, V> m_oSourceToTarget;
  std::map<V, K> m_oTargetToSource;
  std::map<K, uint32_t> m_oSourceIndexes;
};

extern template class QmBrepDataTopoMapperTemplate<QmStep*, QmStep*>;
extern template class QmBrepDataTopoMapperTemplate<QmStep*, int>;
extern template class QmBrepDataTopoMapperTemplate<int, QmStep*>;
extern template class QmBrepDataTopoMapperTemplate<int, int>;

// Topology items to the entity numbers of an outside modeller.
class QM_KERNEL_API QmBrepDataTopoMapperQmTopoItemsToPkEntities
    : public QmBrepDataTopoMapperTemplate<QmStep*, int> {
  QM_IDENTITY(QmBrepDataTopoMapperQmTopoItemsToPkEntities)

 public:
  QmBrepDataTopoMapperQmTopoItemsToPkEntities() = default;
  ~QmBrepDataTopoMapperQmTopoItemsToPkEntities() override;
};

// Topology items of one body to those of another.
class QM_KERNEL_API QmBrepDataTopoMapperQmTopoItemsToQmTopoItems
    : public QmBrepDataTopoMapperTemplate<QmStep*, QmStep*> {
  QM_IDENTITY(QmBrepDataTopoMapperQmTopoItemsToQmTopoItems)

 public:
  QmBrepDataTopoMapperQmTopoItemsToQmTopoItems() = default;
  ~QmBrepDataTopoMapperQmTopoItemsToQmTopoItems() override;
};
