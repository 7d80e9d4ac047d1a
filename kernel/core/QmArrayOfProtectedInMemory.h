#pragma once
// Arrays of protected entities: many in-memory guards kept alive at once,
// grouped by the topology context of each entity, each with a caller
// index. Iterating with release lifts the protection of a group once all
// its entities were handed out, so that its context may go to disk again.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"

class QmStep;
class QmTopoContext;
class QmStepProtectedInMemory;

// The guards of the entities of one topology context. The group holds one
// counted reference to each guarded entity, so that an entity stays alive
// while its guard (and the array) may still reach it.
struct QM_KERNEL_API QmProtectedInMemoryGroup {
  QmProtectedInMemoryGroup() = default;
  QmProtectedInMemoryGroup(const QmProtectedInMemoryGroup&) = delete;
  QmProtectedInMemoryGroup& operator=(const QmProtectedInMemoryGroup&) = delete;
  // Destroys the guards (lifting their protection), then drops the
  // references to the entities.
  ~QmProtectedInMemoryGroup();

  // Every guard retargeted to no entity.
  void Release();

  QmTArray<QmStepProtectedInMemory*> m_aGuards;
  QmTArray<int32_t> m_aIndexes;
  QmTopoContext* m_pContext = nullptr;
  // The entities guarded, one counted reference each (parallel to the
  // guards).
  QmTArray<QmStep*> m_aHeld;
};

class QM_KERNEL_API QmArrayOfProtectedInMemory {
 public:
  QmArrayOfProtectedInMemory() = default;
  QmArrayOfProtectedInMemory(const QmArrayOfProtectedInMemory&) = delete;
  QmArrayOfProtectedInMemory& operator=(const QmArrayOfProtectedInMemory&) = delete;
  // Destroys every group and its guards.
  virtual ~QmArrayOfProtectedInMemory();

  // Protects the entity in the group of its topology context (made when
  // new) with the caller's index; the group takes a counted reference to
  // it, so a caller may release its own while the array lives. The
  // entity's B-rep models must all belong to exactly one context, else -1
  // (also for a null entity) and nothing is protected. Returns the group's
  // position.
  virtual int32_t Add(QmStep* entity, int32_t index);

  // The next protected entity, group by group, with its caller index;
  // last is set for the last entity of its group. With release, a group
  // is released once all its entities were handed out, and a group whose
  // guard and index counts differ stops the iteration (index -1, null).
  // At the end: null, last set, and the iteration starts over.
  QmStep* GetNext(bool release, int32_t& index, bool& last);

  // Lifts the protection of every entity whose caller index is at most
  // maximumIndex. -1 when a group's counts differ, else 0.
  int32_t ReleaseUpToIndex(int32_t maximumIndex);

  uint32_t GetNumberOfGroups() const { return m_aGroups.GetCount(); }
  const QmProtectedInMemoryGroup* GetGroup(uint32_t position) const;

  QmTArray<QmProtectedInMemoryGroup*> m_aGroups;
  uint32_t m_uiPosition = 0;
  uint32_t m_uiInnerPosition = 0;

 protected:
  explicit QmArrayOfProtectedInMemory(uint32_t startPosition)
      : m_uiPosition(startPosition), m_uiStartPosition(startPosition) {}

 private:
  uint32_t m_uiStartPosition = 0;
};

class QM_KERNEL_API QmArrayOfProtectedInMemoryByContext : public QmArrayOfProtectedInMemory {
 public:
  QmArrayOfProtectedInMemoryByContext() : QmArrayOfProtectedInMemory(0xFFFFFFFFu) {}
  ~QmArrayOfProtectedInMemoryByContext() override;

  // Add with the pointed entity, then releases the caller's counted
  // pointer: the caller's reference moves into the array. Returns the
  // result of Add.
  virtual int32_t AddCounted(QmCstPtr<QmStep>& entity, int32_t index);
};

class QM_KERNEL_API QmArrayOfProtectedInMemoryByIndex : public QmArrayOfProtectedInMemory {
 public:
  QmArrayOfProtectedInMemoryByIndex() = default;
  ~QmArrayOfProtectedInMemoryByIndex() override;
};
