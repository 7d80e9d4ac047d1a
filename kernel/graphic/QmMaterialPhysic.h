#pragma once
// The physical material kinds of a material's properties: isotropic, 2D
// and 3D orthotropic, anisotropic, fibre and honeycomb, each a fixed row of
// double values (-1.0 meaning not set). The kernel attaches no unit or
// meaning to the positions; it copies the values and compares them within
// the relative tolerance 1e-12.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

// The root of the physical material kinds (type id 1001650, PRC 803); it
// holds no value.
class QM_KERNEL_API QmMaterialPhysic : public QmPRCBase {
  QM_IDENTITY(QmMaterialPhysic)

 public:
  QmMaterialPhysic() = default;
  QmMaterialPhysic(const QmMaterialPhysic&) = default;
  ~QmMaterialPhysic() override;

  // A new copy of the same kind (count 0).
  virtual QmMaterialPhysic* Clone() const;
  // Other is of this kind (its IsKindOf holds for this class's id) and
  // CompareValues holds.
  virtual bool IsEqual(const QmMaterialPhysic& other) const;
  // The same number of values, each pair within (max(|a|, |b|) + 1) x
  // 1e-12; NaN is unequal. Names and attributes take no part.
  virtual bool CompareValues(const QmMaterialPhysic& other) const;

  // The value at a position; -1.0 beyond the kind's values.
  double GetValue(uint32_t position) const;
  // The number of values of the kind and their row.
  virtual uint32_t GetValueCount() const { return 0; }
  virtual const double* GetValues() const { return nullptr; }
};

// 13 values. Type id 1001651, PRC type 804.
class QM_KERNEL_API QmMaterialFiber : public QmMaterialPhysic {
  QM_IDENTITY(QmMaterialFiber)

 public:
  static constexpr uint32_t kValueCount = 13;
  // Every value -1.0 (not set).
  QmMaterialFiber();
  // The values of the parameter list, stored in order.
  explicit QmMaterialFiber(const double values[kValueCount]);
  QmMaterialFiber(const QmMaterialFiber& other);
  ~QmMaterialFiber() override;

  QmMaterialPhysic* Clone() const override { return new QmMaterialFiber(*this); }
  uint32_t GetValueCount() const override { return kValueCount; }
  const double* GetValues() const override { return m_adValues; }

  double m_adValues[kValueCount];
};

// 6 values. Type id 1001652, PRC type 805.
class QM_KERNEL_API QmMaterialHoneyComb : public QmMaterialPhysic {
  QM_IDENTITY(QmMaterialHoneyComb)

 public:
  static constexpr uint32_t kValueCount = 6;
  // Every value -1.0 (not set).
  QmMaterialHoneyComb();
  // The values of the parameter list, stored in order.
  explicit QmMaterialHoneyComb(const double values[kValueCount]);
  QmMaterialHoneyComb(const QmMaterialHoneyComb& other);
  ~QmMaterialHoneyComb() override;

  QmMaterialPhysic* Clone() const override { return new QmMaterialHoneyComb(*this); }
  uint32_t GetValueCount() const override { return kValueCount; }
  const double* GetValues() const override { return m_adValues; }

  double m_adValues[kValueCount];
};

// 17 values. Type id 1001653, PRC type 807.
class QM_KERNEL_API QmMaterialOrthotropic2D : public QmMaterialPhysic {
  QM_IDENTITY(QmMaterialOrthotropic2D)

 public:
  static constexpr uint32_t kValueCount = 17;
  // Every value -1.0 (not set).
  QmMaterialOrthotropic2D();
  // The values of the parameter list, stored in order.
  explicit QmMaterialOrthotropic2D(const double values[kValueCount]);
  QmMaterialOrthotropic2D(const QmMaterialOrthotropic2D& other);
  ~QmMaterialOrthotropic2D() override;

  QmMaterialPhysic* Clone() const override { return new QmMaterialOrthotropic2D(*this); }
  uint32_t GetValueCount() const override { return kValueCount; }
  const double* GetValues() const override { return m_adValues; }

  double m_adValues[kValueCount];
};

// 19 values. Type id 1001654, PRC type 808.
class QM_KERNEL_API QmMaterialOrthotropic3D : public QmMaterialPhysic {
  QM_IDENTITY(QmMaterialOrthotropic3D)

 public:
  static constexpr uint32_t kValueCount = 19;
  // Every value -1.0 (not set).
  QmMaterialOrthotropic3D();
  // The values of the parameter list, stored in order.
  explicit QmMaterialOrthotropic3D(const double values[kValueCount]);
  QmMaterialOrthotropic3D(const QmMaterialOrthotropic3D& other);
  ~QmMaterialOrthotropic3D() override;

  QmMaterialPhysic* Clone() const override { return new QmMaterialOrthotropic3D(*this); }
  uint32_t GetValueCount() const override { return kValueCount; }
  const double* GetValues() const override { return m_adValues; }

  double m_adValues[kValueCount];
};

// 8 values. Type id 1001655, PRC type 806.
class QM_KERNEL_API QmMaterialIsotropic : public QmMaterialPhysic {
  QM_IDENTITY(QmMaterialIsotropic)

 public:
  static constexpr uint32_t kValueCount = 8;
  // Every value -1.0 (not set).
  QmMaterialIsotropic();
  // The values of the parameter list, stored positions 0, 1, 2, 3, 6, 7, 4, 5.
  explicit QmMaterialIsotropic(const double values[kValueCount]);
  QmMaterialIsotropic(const QmMaterialIsotropic& other);
  ~QmMaterialIsotropic() override;

  QmMaterialPhysic* Clone() const override { return new QmMaterialIsotropic(*this); }
  uint32_t GetValueCount() const override { return kValueCount; }
  const double* GetValues() const override { return m_adValues; }

  double m_adValues[kValueCount];
};

// 12 values. Type id 1001656, PRC type 809.
class QM_KERNEL_API QmMaterialAnisotropic : public QmMaterialPhysic {
  QM_IDENTITY(QmMaterialAnisotropic)

 public:
  static constexpr uint32_t kValueCount = 12;
  // Every value -1.0 (not set).
  QmMaterialAnisotropic();
  // The values of the parameter list, stored in order.
  explicit QmMaterialAnisotropic(const double values[kValueCount]);
  QmMaterialAnisotropic(const QmMaterialAnisotropic& other);
  ~QmMaterialAnisotropic() override;

  QmMaterialPhysic* Clone() const override { return new QmMaterialAnisotropic(*this); }
  uint32_t GetValueCount() const override { return kValueCount; }
  const double* GetValues() const override { return m_adValues; }

  double m_adValues[kValueCount];
};
