#pragma once
// QmMaterialProperties: the physical properties of a material: a density
// (-1.0 not set), a text carried apart from the name, and a physical
// material model (QmMaterialPhysic) shared by reference. Type id 1001605,
// PRC type 801.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmMaterialPhysic.h"

class QM_KERNEL_API QmMaterialProperties : public QmPRCBase {
  QM_IDENTITY(QmMaterialProperties)

 public:
  QmMaterialProperties() = default;
  explicit QmMaterialProperties(double density) : m_dDensity(density) {}
  QmMaterialProperties(double density, const QmString& text, QmCstPtr<QmMaterialPhysic> material);
  // The identity, the density, the text and a copy of the material.
  QmMaterialProperties(const QmMaterialProperties& other);
  ~QmMaterialProperties() override;

  // A new copy (count 0).
  virtual QmMaterialProperties* Clone() const;
  // Densities within the relative tolerance 1e-12, equal texts, and both
  // without material or equal materials. Names and attributes take no
  // part.
  virtual bool IsEqual(const QmMaterialProperties& other) const;

  double GetDensity() const { return m_dDensity; }
  const QmString& GetText() const { return m_sText; }
  void SetText(const QmString& text) { m_sText = text; }
  QmCstPtr<QmMaterialPhysic> GetMaterialPhysic() const { return m_pMaterialPhysic; }

  double m_dDensity = -1.0;
  QmString m_sText;
  QmCstPtr<QmMaterialPhysic> m_pMaterialPhysic;
};
