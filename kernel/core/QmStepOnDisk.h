#pragma once
// Guards of the out-of-core store. While code works on the B-rep data of
// an entity tree, an in-memory guard keeps the topology contexts under it
// from being swapped out; an on-disk guard asks for the opposite. A guard
// registers itself on every topology context reached from its entity when
// it is made and removes itself when it is destroyed or retargeted; the
// in-memory guard then lets the store swap the freed contexts out again
// when memory is short.
//
// A guard made while the store is disabled (threshold -1) stays inert for
// its whole life, even when the store is enabled later.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmPRCAllBase;
class QmTopoContext;

class QM_KERNEL_API QmStepOnDisk {
 public:
  // Keeps the entity and the store's threshold; registers nothing.
  explicit QmStepOnDisk(QmPRCAllBase* entity = nullptr);
  QmStepOnDisk(const QmStepOnDisk&) = delete;
  QmStepOnDisk& operator=(const QmStepOnDisk&) = delete;
  // Leaves every context it is still registered on.
  virtual ~QmStepOnDisk();

  // Guards another entity (nothing in this base).
  virtual void Retarget(QmPRCAllBase* entity);
  // True for guards that keep contexts on disk.
  virtual bool AllowsDisk() const;

  // The threshold was -1 when the guard was made.
  bool IsInert() const { return m_uiMemoryThreshold == 0xFFFFFFFFu; }
  QmPRCAllBase* GetEntity() const { return m_pEntity; }

  // Registers (protect) or unregisters the guard on every topology context
  // of the entity's tree, keeping the contexts' list in the guard's array.
  // Unregistering also leaves the contexts of that array that the tree no
  // longer reaches, so that no context keeps a guard that is gone.
  void SetProtection(QmPRCAllBase* entity, bool protect);
  // Offers every topology context reached through a body of the entity's
  // tree to QmTopoContext::SwapToDisk (client bodies only when in memory).
  // Nothing while the store is disabled.
  static void SwapOutTree(QmPRCAllBase* entity);

  // Called by a context that is destroyed while the guard is registered.
  void ForgetContext(QmTopoContext* context);

  QmPRCAllBase* m_pEntity = nullptr;
  uint32_t m_uiMemoryThreshold = 0xFFFFFFFFu;
  // The contexts it is registered on, each once.
  QmTArray<QmTopoContext*> m_aContexts;

 protected:
  void LeaveAllContexts();
};

class QM_KERNEL_API QmStepProtectedInMemory : public QmStepOnDisk {
 public:
  // A guard on no entity.
  QmStepProtectedInMemory();
  // Protects the entity's contexts unless the store is disabled.
  explicit QmStepProtectedInMemory(QmPRCAllBase* entity);
  // The same entity and threshold, a copy of the context list, and the
  // copy's own protection.
  QmStepProtectedInMemory(const QmStepProtectedInMemory& other);
  // Lifts this guard's protection first, then as the copy constructor.
  QmStepProtectedInMemory& operator=(const QmStepProtectedInMemory& other);
  // Lifts the protection and lets the freed contexts go to disk when
  // memory is short.
  ~QmStepProtectedInMemory() override;

  void Retarget(QmPRCAllBase* entity) override;
};

class QM_KERNEL_API QmStepProtectedOnDisk : public QmStepOnDisk {
 public:
  explicit QmStepProtectedOnDisk(QmPRCAllBase* entity);
  ~QmStepProtectedOnDisk() override;

  void Retarget(QmPRCAllBase* entity) override;
  bool AllowsDisk() const override;
};
