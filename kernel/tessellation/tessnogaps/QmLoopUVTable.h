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
// kept, nor the walk of a loop or on a surface the driver did not admit (a
// temporary copy's address may be taken by another; see QmFacePassTable,
// which also installs the table per thread).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/QmFacePassTable.h"

class QmLoop;
struct LoopStripeContext;

class QM_KERNEL_API QmLoopUVTable : public QmFacePassTable<QmLoopUVTable> {
 public:
  QmLoopUVTable() = default;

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

 private:
  friend class QmFacePassTable<QmLoopUVTable>;
  static QmLoopUVTable*& ThreadSlot();

  struct Walk {
    std::vector<uint64_t> m_aKey;
    std::vector<QmgVector2d> m_aUVs;  // every point's, polyline after polyline
    std::vector<uint8_t> m_aKnown;    // per polyline: its UV values final
  };
  std::unordered_map<const QmLoop*, Walk> m_oWalks;
};
