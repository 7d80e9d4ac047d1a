#pragma once
// QmPublicationSet: the publications of a product occurrence (type id
// 1000591, PRC type 313), in insertion order, duplicates allowed. The
// occurrence creates it with its first publication and unlinks it
// (UnlinkAll) before releasing it.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"
#include "product/QmPublication.h"

struct QmCloneRegistry;

class QM_KERNEL_API QmPublicationSet : public QmPRCBase {
  QM_IDENTITY(QmPublicationSet)

 public:
  QmPublicationSet() = default;
  // The QmPRCBase part copied; the same publications shared.
  QmPublicationSet(const QmPublicationSet& other);
  QmPublicationSet& operator=(const QmPublicationSet&) = delete;
  // Unlinks every publication's items, then releases the publications.
  ~QmPublicationSet() override;

  uint32_t GetPublicationCount() const { return static_cast<uint32_t>(m_aPublications.size()); }
  // The publication at index (not counted); an index out of range is a
  // broken invariant.
  QmPublication* GetPublication(uint32_t index) const;
  // Appends the publication (counted); a null one is ignored.
  void AddPublication(QmPublication* publication);
  // QmPublication::UnlinkItems on each publication.
  void UnlinkAll();
  // A new set (count 0) holding the deep clone of each publication.
  QmPublicationSet* DeepClone(QmCloneRegistry* registry) const;

  std::vector<QmCstPtr<QmPublication>> m_aPublications;
};
