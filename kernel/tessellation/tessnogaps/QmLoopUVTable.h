#pragma once
// QmLoopUVTable: the UV values the walk round a loop (PropagateLoopUVs)
// gave its co-edge polylines, kept for the rounds of one body's face pass.
//
// A round after loop-crossing breaks cuts every edge again and walks every
// loop again, while only the loops along the broken edges get other
// points. A loop whose polylines come back the same (the same points,
// parameters, UV values and flags; the pool indexes aside, which the walk
// does not read and which move with the points of the faces before), with
// the same values of the context the walk reads, takes the UV values and
// flags the earlier walk gave: the walk is a function of these alone, so
// the face pass gives what it gave without the table.
//
// A walk that put points in or took points out of its polylines is not
// kept, nor the walk of a loop or on a surface the driver did not admit:
// the objects are told by their addresses, which only the body's own loops
// and surfaces keep for the whole pass (a temporary copy's may be taken by
// another). The table is installed per thread by the object (an inner
// pass installs its own and puts the outer one back).
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"

class QmLoop;
struct LoopStripeContext;

class QM_KERNEL_API QmLoopUVTable {
 public:
  QmLoopUVTable();
  ~QmLoopUVTable();
  QmLoopUVTable(const QmLoopUVTable&) = delete;
  QmLoopUVTable& operator=(const QmLoopUVTable&) = delete;

  // This thread's installed table (null when there is none).
  static QmLoopUVTable* Installed();

  // The loop or surface (null: nothing) lives as long as the table.
  void Admit(const void* object) {
    if (object != nullptr) m_oAdmitted.insert(object);
  }
  // The context's loop and surface were admitted.
  bool Admits(const LoopStripeContext& context) const;

  // What the walk reads of the context and its polylines, as bits.
  static std::vector<uint64_t> KeyOf(const LoopStripeContext& context);
  // True when the context's loop was walked with this key: its polylines
  // then take the UV values and flags that walk gave them.
  bool Take(const std::vector<uint64_t>& key, LoopStripeContext& context) const;
  // Keeps what the walk gave the polylines under the key taken before it
  // (left out when it changed their points).
  void Keep(const LoopStripeContext& context, std::vector<uint64_t>&& key);

  // The walks taken from the table since it was installed.
  uint64_t GetTaken() const { return m_uiTaken; }

 private:
  struct Walk {
    std::vector<uint64_t> m_aKey;
    std::vector<QmgVector2d> m_aUVs;  // every point's, polyline after polyline
    std::vector<uint8_t> m_aKnown;    // per polyline: its UV values final
  };
  std::unordered_map<const QmLoop*, Walk> m_oWalks;
  std::unordered_set<const void*> m_oAdmitted;
  QmLoopUVTable* m_pOuter = nullptr;
  mutable uint64_t m_uiTaken = 0;
};
