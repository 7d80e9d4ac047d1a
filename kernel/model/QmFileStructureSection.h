#pragma once
// The sections of a file structure: globals, tree, tessellation, geometry
// and extra geometry, each embedded in its QmFileStructure and naming it as
// its owner (the extra-geometry section names none). The globals hold the
// tessellation parameters of the file structure.
#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmGraphicParameters.h"

class QmFileStructure;

// Type id 1001700; writes nothing itself.
class QM_KERNEL_API QmFileStructureSection : public QmPRCBase {
  QM_IDENTITY(QmFileStructureSection)

 public:
  QmFileStructureSection() = default;
  QmFileStructureSection(const QmFileStructureSection&) = delete;
  QmFileStructureSection& operator=(const QmFileStructureSection&) = delete;
  ~QmFileStructureSection() override;

  QmFileStructure* GetOwner() const { return m_pOwner; }

  // The file structure that embeds the section; not counted.
  QmFileStructure* m_pOwner = nullptr;
};

// Type id 1001701, PRC type 303.
class QM_KERNEL_API QmFileStructureGlobals : public QmFileStructureSection {
  QM_IDENTITY(QmFileStructureGlobals)

 public:
  QmFileStructureGlobals() = default;
  ~QmFileStructureGlobals() override;

  // PRC content, through FileStructureSectionServices().
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;

  QmGraphicParameters& GetTessellationParameters() { return m_oTessellationParameters; }

  QmGraphicParameters m_oTessellationParameters;
};

// Type id 1001702, PRC type 304.
class QM_KERNEL_API QmFileStructureTree : public QmFileStructureSection {
  QM_IDENTITY(QmFileStructureTree)

 public:
  QmFileStructureTree() = default;
  ~QmFileStructureTree() override;

  // PRC content, through FileStructureSectionServices().
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
};

// Type id 1001703, PRC type 305.
class QM_KERNEL_API QmFileStructureTessellation : public QmFileStructureSection {
  QM_IDENTITY(QmFileStructureTessellation)

 public:
  QmFileStructureTessellation() = default;
  ~QmFileStructureTessellation() override;

  // PRC content, through FileStructureSectionServices().
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
};

// Type id 1001704, PRC type 306.
class QM_KERNEL_API QmFileStructureGeometry : public QmFileStructureSection {
  QM_IDENTITY(QmFileStructureGeometry)

 public:
  QmFileStructureGeometry() = default;
  ~QmFileStructureGeometry() override;

  // PRC content, through FileStructureSectionServices().
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
};

// Type id 1001705, PRC type 307.
class QM_KERNEL_API QmFileStructureExtraGeometry : public QmFileStructureSection {
  QM_IDENTITY(QmFileStructureExtraGeometry)

 public:
  QmFileStructureExtraGeometry() = default;
  ~QmFileStructureExtraGeometry() override;

  // PRC content, through FileStructureSectionServices().
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
};
