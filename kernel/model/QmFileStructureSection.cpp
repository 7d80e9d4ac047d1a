#include "model/QmFileStructureSection.h"

QM_CHECK_IDENTITY(QmFileStructureSection, QmPRCBase);
QM_CHECK_IDENTITY(QmFileStructureGlobals, QmFileStructureSection);
QM_CHECK_IDENTITY(QmFileStructureTree, QmFileStructureSection);
QM_CHECK_IDENTITY(QmFileStructureTessellation, QmFileStructureSection);
QM_CHECK_IDENTITY(QmFileStructureGeometry, QmFileStructureSection);
QM_CHECK_IDENTITY(QmFileStructureExtraGeometry, QmFileStructureSection);

QmFileStructureSection::~QmFileStructureSection() = default;
QmFileStructureGlobals::~QmFileStructureGlobals() = default;
QmFileStructureTree::~QmFileStructureTree() = default;
QmFileStructureTessellation::~QmFileStructureTessellation() = default;
QmFileStructureGeometry::~QmFileStructureGeometry() = default;
QmFileStructureExtraGeometry::~QmFileStructureExtraGeometry() = default;
