#pragma once
// QmDrwDatum: a datum of a drawing tolerance. Type id 1000653.
// Its content comes with the markup model.
#include <cstdint>
#include <functional>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"

class QmMarkupLinkedItem;

class QM_KERNEL_API QmDrwDatum : public QmMemoryManageableObject {
  QM_IDENTITY(QmDrwDatum)

 public:
  QmDrwDatum() = default;
  // Label, code and link copied; the chain of nested datums duplicated
  // datum by datum (a chain that comes back to one of its datums is
  // copied up to the datum before the return).
  QmDrwDatum(const QmDrwDatum& other);
  QmDrwDatum& operator=(const QmDrwDatum&) = delete;
  ~QmDrwDatum() override;

  // Calls remap on the link of every datum of the chain from first (each
  // datum once).
  template <class Remap>
  static void RemapChainLinks(QmDrwDatum* first, Remap remap) {
    ForEachInChain(first, [&](QmDrwDatum& d) { d.m_pLink = remap(d.m_pLink); });
  }
  // Calls visit on every datum of the chain from first, each once (a
  // chain that comes back ends at the return).
  static void ForEachInChain(QmDrwDatum* first, const std::function<void(QmDrwDatum&)>& visit);
  // The datum label, code, nested datum and link.
  QmString m_sLabel;
  uint32_t m_uiCode = 0;
  QmCstPtr<QmDrwDatum> m_pNestedDatum;
  // One of the linked items of the markup that holds the datum (not counted).
  const QmMarkupLinkedItem* m_pLink = nullptr;
};
