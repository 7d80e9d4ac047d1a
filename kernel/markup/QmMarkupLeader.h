#pragma once
// QmMarkupLeader: the leader of a markup: its polyline, its end symbol
// kind and the two entities it joins. Type id 1000618, PRC type 503.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupLeaderStub.h"
#include "markup/QmMarkupPosition.h"
#include "tessellation/QmMarkupTessData.h"
#include "core/QmTypeIdentity.h"

class QmStep;
class QmMarkupLinkedItem;

class QM_KERNEL_API QmMarkupLeader : public QmStep {
  QM_IDENTITY(QmMarkupLeader)

 public:
  // No point, symbol kind 11, no entity.
  QmMarkupLeader() = default;
  // Every position cloned into its place; symbol, stub and drawing
  // shared; the linked item pointer and the values copied; the chain of
  // next leaders copied leader by leader (a chain that comes back to one
  // of its leaders is copied up to the leader before the return).
  QmMarkupLeader(const QmMarkupLeader& other);
  QmMarkupLeader& operator=(const QmMarkupLeader&) = delete;
  // Frees the points.
  ~QmMarkupLeader() override;

  // A new leader by the copy constructor (count 0).
  virtual QmMarkupLeader* Clone() const;
  // Only for a leader that carries the additional data of kind 10202
  // (kTranslatableKind) and has at least two positions: the first two
  // positions move, a 3D one by (dx, dy, dz), a 2D one by (dx, dy) in its
  // plane. Whether the leader carries that data.
  virtual bool Translate(double dx, double dy, double dz);

  static constexpr uint32_t kTranslatableKind = 10202;

  QmTArray<double> m_adPoints;
  int32_t m_iSymbolKind = 11;
  QmStep* m_pStart = nullptr;
  QmStep* m_pEnd = nullptr;

  // The points of the leader (null entries allowed).
  QmCountedPtrArray<QmMarkupPosition> m_aPositions;
  // One of the linked items of the markup that owns the leader (not held).
  QmMarkupLinkedItem* m_pLinkedItem = nullptr;
  uint32_t m_uiLeaderValue = 0;
  // Shared end symbol and stub; each may be null.
  QmCstPtr<QmLeaderSymbol> m_pSymbol;
  QmCstPtr<QmMarkupLeader> m_pNextLeader;
  QmCstPtr<QmMarkupLeaderStub> m_pStub;
  // The leader's drawing (shared like a markup's), may be null.
  QmCstPtr<QmMarkupTessData> m_pTessellation;

 private:
  struct WithoutChain {};
  // The copy of the leader alone (no next leader).
  QmMarkupLeader(const QmMarkupLeader& other, WithoutChain);
};
