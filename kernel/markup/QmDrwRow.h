#pragma once
// QmDrwRow: a row of a feature control frame in the drawing form: its
// text, then its tolerance value, projected zone, tolerance per unit
// and datum, each held by a counted reference. Type id 1000651.
#include <cstdint>
#include <functional>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmRow.h"
#include "qmkgeom/QmgCountedObjectWithType.h"
#include "markup/QmDrwDatum.h"

class QM_KERNEL_API QmDrwRow : public QmRow {
  QM_IDENTITY(QmDrwRow)

 public:
  // The QmRow defaults; a null text, no part.
  QmDrwRow() = default;
  // Text copied, each datum chain duplicated; the copy owns its tolerance
  // value (QmDrwToleranceValue::DeepCopy), projected zone and tolerance
  // per unit; parts of other kinds are shared.
  QmDrwRow(const QmDrwRow& other);
  QmDrwRow& operator=(const QmDrwRow&) = delete;
  // Releases the four parts (the last first), then the text, then the QmRow part.
  ~QmDrwRow() override;

  QmRow* Clone() const override { return new QmDrwRow(*this); }
  // Calls visit on every datum of the row's three chains.
  void ForEachDatum(const std::function<void(QmDrwDatum&)>& visit) const;

  QmString m_sText;
  QmCstPtr<QmgCountedObjectWithType> m_pToleranceValue;
  QmCstPtr<QmgCountedObjectWithType> m_pProjectedZone;
  QmCstPtr<QmgCountedObjectWithType> m_pTolerancePerUnit;
  QmCstPtr<QmgCountedObjectWithType> m_pDatum;
  // The first datum is m_pDatum.
  QmCstPtr<QmDrwDatum> m_pSecondDatum;
  QmCstPtr<QmDrwDatum> m_pThirdDatum;
};
