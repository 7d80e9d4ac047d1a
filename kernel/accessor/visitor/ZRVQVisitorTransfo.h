#pragma once
// ZRVQVisitorTransfo ("Transformation"): where the entity being visited
// sits in the global frame. Every product occurrence pushes its location
// and every representation item (sets excepted) its placement; the matching
// leave pops. Each level keeps the cumulative matrix with its inverse and
// the local matrix that built it; a point of the innermost entity reaches
// the global frame as L1 x L2 x ... x Ln x p (L1 the outermost location).
// The unit of the last model file or occurrence entered is recorded, not
// applied. A walk starts outside every level: entering a model file, or an
// occurrence without traversal parent after a walk that was stopped,
// drops the levels left on the stacks.
#include <cstdint>
#include <utility>
#include <vector>

#include "accessor/ZRVQVisitor.h"
#include "base/QmKernelExport.h"
#include "transformation/QmMatrix.h"

class QM_KERNEL_API ZRVQVisitorTransfo : public ZRVQVisitor {
 public:
  // No container, empty name; the unit fields -1.0 and unset.
  ZRVQVisitorTransfo();
  explicit ZRVQVisitorTransfo(ZRVQVisitorContainer* parent);
  ZRVQVisitorTransfo(bool unitDefined, double unit, ZRVQVisitorContainer* parent);
  ~ZRVQVisitorTransfo() override;

  uint32_t EnterModelFile(QmCstPtr<QmModelFile> handle) override;
  uint32_t EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override;
  uint32_t EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) override;
  uint32_t LeaveProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override;
  uint32_t LeaveRepresentationItem(QmCstPtr<QmRepresentationItem> handle) override;

  // Appends a copy to the local stack; 0.
  virtual uint32_t PushTransformation(const QmMatrix& matrix);
  // Appends (copy, inverse); a singular matrix keeps the identity inverse.
  void PushCumulativeMatrix(const QmMatrix& matrix);
  // Pops one level of both stacks (nothing when empty); 0.
  uint32_t PopTransformation();

  // The transformation of the current entity: the coordinate system of the
  // active linked item of the root view, else that of the outermost active
  // entity reference, when it has one; else the top cumulative matrix (the
  // identity outside any level). 0xFFFFFFFF without a container.
  uint32_t GetCurrentTransformation(QmMatrix& out) const;
  // The three scale factors of the current transformation: the lengths of
  // its axis columns (1.0 each outside any level or without container).
  void GetCurrentScale(double scale[3]) const;
  // The top local matrix (identity when empty), in the work matrix.
  const QmMatrix* GetLocalMatrix();
  // The current entity's matrix relative to the level `level` + 2 from the
  // top, without scale; scale receives the column lengths of the top
  // matrix (third negated for a mirror) from two levels on.
  const QmMatrix* GetUnscaledMatrix(double scale[3], uint8_t level);

  double GetUnit() const { return m_dUnit; }
  bool HasUnit() const { return m_bUnitDefined; }
  uint32_t GetDepth() const { return static_cast<uint32_t>(m_vCumulative.size()); }

 private:
  QmMatrix TopCumulative() const;

  std::vector<std::pair<QmMatrix, QmMatrix>> m_vCumulative;
  std::vector<QmMatrix> m_vLocal;
  QmMatrix m_mWork;
  bool m_bUnitDefined = false;
  double m_dUnit = -1.0;
  // Occurrences entered and not yet left.
  uint32_t m_uiOpenOccurrences = 0;
};
