#include "graphic/QmMaterialPhysic.h"

QM_CHECK_IDENTITY(QmMaterialPhysic, QmPRCBase);
QM_CHECK_IDENTITY(QmMaterialFiber, QmMaterialPhysic);
QM_CHECK_IDENTITY(QmMaterialHoneyComb, QmMaterialPhysic);
QM_CHECK_IDENTITY(QmMaterialOrthotropic2D, QmMaterialPhysic);
QM_CHECK_IDENTITY(QmMaterialOrthotropic3D, QmMaterialPhysic);
QM_CHECK_IDENTITY(QmMaterialIsotropic, QmMaterialPhysic);
QM_CHECK_IDENTITY(QmMaterialAnisotropic, QmMaterialPhysic);

QmMaterialPhysic::~QmMaterialPhysic() = default;
QmMaterialFiber::~QmMaterialFiber() = default;
QmMaterialHoneyComb::~QmMaterialHoneyComb() = default;
QmMaterialOrthotropic2D::~QmMaterialOrthotropic2D() = default;
QmMaterialOrthotropic3D::~QmMaterialOrthotropic3D() = default;
QmMaterialIsotropic::~QmMaterialIsotropic() = default;
QmMaterialAnisotropic::~QmMaterialAnisotropic() = default;
