/*
 * Copies leaders with the chain behind them, moves them and fills their positions and value pairs.
 * The public copy constructor copies its own leader through the private WithoutChain one, then
 * does the same for each later leader found by QmMarkupLeaderChain::Collect. This keeps the
 * copying of a chain flat, without recursion.
 */
#include "markup/QmMarkupLeader.h"

#include <vector>

#include "markup/QmMarkupLeaderChain.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupPositionReference.h"

QM_CHECK_IDENTITY(QmMarkupLeader, QmStep);

QmMarkupLeader::QmMarkupLeader(const QmMarkupLeader& other, WithoutChain)
    : QmStep(other),
      m_adPoints(other.m_adPoints),
      m_iSymbolKind(other.m_iSymbolKind),
      m_pStart(other.m_pStart),
      m_pEnd(other.m_pEnd),
      m_pLinkedItem(other.m_pLinkedItem),
      m_uiLeaderValue(other.m_uiLeaderValue),
      m_pSymbol(other.m_pSymbol),
      m_pStub(other.m_pStub),
      m_pTessellation(other.m_pTessellation) {
  for (uint32_t i = 0; i < other.m_aPositions.GetCount(); ++i) {
    const QmMarkupPosition* position = other.m_aPositions.GetAt(i);
    // Null positions are kept as null so that the others stay at their index.
    m_aPositions.Append(position != nullptr ? position->Clone() : nullptr);
  }
}

QmMarkupLeader::QmMarkupLeader(const QmMarkupLeader& other) : QmMarkupLeader(other, WithoutChain{}) {
  std::vector<QmMarkupLeader*> chain;
  // A chain that comes back is cut before the return.
  QmMarkupLeaderChain::Collect(other.m_pNextLeader.Get(), chain);
  QmMarkupLeader* last = this;
  for (const QmMarkupLeader* next : chain) {
    // A chain may return to the source itself, which this object already copies. For A, B, A the
    // walk from B collects B and A, and stopping at A leaves the copies A, B with no next leader.
    if (next == &other) break;
    auto* copy = new QmMarkupLeader(*next, WithoutChain{});
    // The link to the previous copy takes hold of the new leader, so each copy is owned by the one
    // before it.
    last->m_pNextLeader = copy;
    last = copy;
  }
}

QmMarkupLeader::~QmMarkupLeader() = default;

QmMarkupLeader* QmMarkupLeader::Clone() const { return new QmMarkupLeader(*this); }

bool QmMarkupLeader::Translate(double dx, double dy, double dz) {
  if (!FindAdditionalData(kTranslatableKind)) return false;
  // True here means that the leader carries the data, not that anything moved.
  if (m_aPositions.GetCount() < 2) return true;
  for (uint32_t i = 0; i < 2; ++i) {
    QmMarkupPosition* position = m_aPositions.GetAt(i);
    if (auto* p3 = dynamic_cast<QmMarkupPosition3d*>(position)) {
      p3->m_adPoint[0] += dx;
      p3->m_adPoint[1] += dy;
      p3->m_adPoint[2] += dz;
    } else if (auto* p2 = dynamic_cast<QmMarkupPosition2d*>(position)) {
      p2->m_adPoint[0] += dx;
      p2->m_adPoint[1] += dy;
    }
  }
  return true;
}

uint32_t QmMarkupLeader::AddPosition(QmMarkupPosition* position, uint32_t index) {
  if (position == nullptr) return 0xFFFFFFFFu;
  if (index == 0xFFFFFFFFu) {
    bool present = false;
    // Only appending looks for the same position object; an insertion at an index can list it
    // twice.
    for (uint32_t i = 0; i < m_aPositions.m_uiCount && !present; ++i) present = m_aPositions.m_pData[i].Get() == position;
    if (!present) AddToCountedPtrArray(m_aPositions, position);
  } else {
    InsertCountedPtrArrayAt(m_aPositions, index, position);
  }
  // This also runs when the position was already present, so adding it again makes its linked item
  // the leader's once more.
  if (const auto* reference = dynamic_cast<const QmMarkupPositionReference*>(position))
    m_pLinkedItem = reference->m_pLinkedItem.Get();
  return 0;
}

void QmMarkupLeader::AddValuePair(double a, double b) {
  // The test is exact: (2.0, 2.0) adds nothing, while values that differ in the last bit are
  // added. Appending both values or none keeps the pairs aligned.
  if (a == b) return;
  m_adPoints.Append(a);
  m_adPoints.Append(b);
}
