#pragma once
// The physical material kinds of a material's properties. Their values
// come with the graphics subsystem.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

// The root of the physical material kinds (type id 1001650, PRC 803).
class QM_KERNEL_API QmMaterialPhysic : public QmPRCBase {
  QM_IDENTITY(QmMaterialPhysic)

 public:
  QmMaterialPhysic() = default;
  QmMaterialPhysic(const QmMaterialPhysic&) = default;
  ~QmMaterialPhysic() override;
};

// Type id 1001651, PRC type 804.
class QM_KERNEL_API QmMaterialFiber : public QmMaterialPhysic {
  QM_IDENTITY(QmMaterialFiber)

 public:
  QmMaterialFiber() = default;
  QmMaterialFiber(const QmMaterialFiber&) = default;
  ~QmMaterialFiber() override;
};

// Type id 1001652, PRC type 805.
class QM_KERNEL_API QmMaterialHoneyComb : public QmMaterialPhysic {
  QM_IDENTITY(QmMaterialHoneyComb)

 public:
  QmMaterialHoneyComb() = default;
  QmMaterialHoneyComb(const QmMaterialHoneyComb&) = default;
  ~QmMaterialHoneyComb() override;
};

// Type id 1001653, PRC type 807.
class QM_KERNEL_API QmMaterialOrthotropic2D : public QmMaterialPhysic {
  QM_IDENTITY(QmMaterialOrthotropic2D)

 public:
  QmMaterialOrthotropic2D() = default;
  QmMaterialOrthotropic2D(const QmMaterialOrthotropic2D&) = default;
  ~QmMaterialOrthotropic2D() override;
};

// Type id 1001654, PRC type 808.
class QM_KERNEL_API QmMaterialOrthotropic3D : public QmMaterialPhysic {
  QM_IDENTITY(QmMaterialOrthotropic3D)

 public:
  QmMaterialOrthotropic3D() = default;
  QmMaterialOrthotropic3D(const QmMaterialOrthotropic3D&) = default;
  ~QmMaterialOrthotropic3D() override;
};

// Type id 1001655, PRC type 806.
class QM_KERNEL_API QmMaterialIsotropic : public QmMaterialPhysic {
  QM_IDENTITY(QmMaterialIsotropic)

 public:
  QmMaterialIsotropic() = default;
  QmMaterialIsotropic(const QmMaterialIsotropic&) = default;
  ~QmMaterialIsotropic() override;
};

// Type id 1001656, PRC type 809.
class QM_KERNEL_API QmMaterialAnisotropic : public QmMaterialPhysic {
  QM_IDENTITY(QmMaterialAnisotropic)

 public:
  QmMaterialAnisotropic() = default;
  QmMaterialAnisotropic(const QmMaterialAnisotropic&) = default;
  ~QmMaterialAnisotropic() override;
};
