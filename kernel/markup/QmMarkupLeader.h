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

  // Adds a position: appended with index 0xFFFFFFFF unless it is there
  // already, else inserted at the index (an index past the end grows the
  // list to it, the places between null). A reference position makes its
  // linked item the leader's. 0, or 0xFFFFFFFF for a null position.
  uint32_t AddPosition(QmMarkupPosition* position, uint32_t index);
  // Appends a then b to the value pairs when they differ.
  void AddValuePair(double a, double b);
  // The anchor code (low 5 bits, 31 none) and the signed anchor index (the
  // bits above) of a packed attach code.
  static uint32_t GetAttachAnchorCode(int32_t attachCode) { return static_cast<uint32_t>(attachCode) & 31u; }
  static int32_t GetAttachAnchorIndex(int32_t attachCode) { return attachCode >> 5; }

  // The value pairs, two values each.
  QmTArray<double> m_adPoints;
  // The packed attach code (default: code 11, index 0).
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
