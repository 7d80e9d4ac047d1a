#pragma once
// QmProductInformation: what a reader knows about the file a product came
// from (the file path and the reader-specific values of the subclasses).
// Product definitions own theirs exclusively; a copy is made by Clone.
#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmProductInformation : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmProductInformation)

 public:
  QmProductInformation() = default;
  // The additional data cloned, the strings shared.
  QmProductInformation(const QmProductInformation&) = default;
  QmProductInformation& operator=(const QmProductInformation&) = delete;
  ~QmProductInformation() override;

  // A new object of the same class with the same content (count 0).
  virtual QmProductInformation* Clone() const;

  const QmString& GetFilePath() const { return m_oFilePath; }
  void SetFilePath(const QmString& path) { m_oFilePath = path; }

  QmString m_oFilePath;
};

// In the body of a product-information class: its Clone override.
#define QM_PRODUCT_INFORMATION_CLONE(Class) \
 public:                                    \
  QmProductInformation* Clone() const override { return new Class(*this); }
