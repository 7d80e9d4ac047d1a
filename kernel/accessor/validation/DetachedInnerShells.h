#pragma once
// DetachedInnerShells: holds the inner shells of a B-rep body aside for
// the length of a scope, so that a measure taken meanwhile sees only the
// outer skin of every connex (the wetted area of a solid with cavities).
//
// Detach leaves every connex of more than one shell with its first shell
// and keeps the others, counted, in their order. Restore gives every
// connex its shells back; the destructor restores too, so the body is
// whole again on every way out of the scope. While shells are held aside
// the body's father map is held aside as well (a map built meanwhile is
// dropped), and the body's box and flags are put back as they were, so
// nothing the measure caches on the incomplete body outlives it. The
// body's topology context is read into memory and kept there until the
// shells are back.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmStepOnDisk.h"
#include "core/QmTopoContextMemoryGuard.h"
#include "topology/QmBrepData.h"

class QmBrepModel;
class QmConnex;
class QmShell;

class QM_KERNEL_API DetachedInnerShells {
 public:
  DetachedInnerShells() = default;
  DetachedInnerShells(const DetachedInnerShells&) = delete;
  DetachedInnerShells& operator=(const DetachedInnerShells&) = delete;
  ~DetachedInnerShells() { RestoreInnerShells(); }

  // Holds aside the inner shells of the model's body. True when some
  // connex had more than one shell (the body is then without them until
  // RestoreInnerShells); false, with nothing changed, otherwise (also
  // without a body, or when shells are held aside already).
  bool DetachInnerShells(QmBrepModel& model);
  // Gives every connex its shells back, after the shell it kept, in their
  // former order. Nothing when nothing is held aside.
  void RestoreInnerShells();

  bool IsHoldingShells() const { return !m_aHeld.empty(); }

 private:
  struct Held {
    QmCstPtr<QmConnex> m_pConnex;
    std::vector<QmCstPtr<QmShell>> m_aShells;
  };
  QmCstPtr<QmBrepData> m_pBody;
  std::vector<Held> m_aHeld;
  QmBrepData::FatherMap m_oFatherMap;
  float m_afBox[6] = {};
  uint8_t m_ucFlags = 0;
  std::optional<QmTopoContextMemoryGuard> m_oMemory;
  std::optional<QmStepProtectedInMemory> m_oProtection;
};
