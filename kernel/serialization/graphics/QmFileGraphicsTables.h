#pragma once
// The graphics tables of one file structure: the session entries that the
// file structure's entities use, registered while the entities are
// prepared, gathered into the file's own smaller tables with their
// references renumbered, and written to or read from the globals section
// (colours, pictures, texture definitions, materials, line patterns, line
// styles, fill patterns).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "graphic/QmCamera.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmMaterialProperties.h"
#include "graphic/QmMaterials.h"
#include "graphic/QmPictures.h"
#include "graphic/QmRgbColors.h"
#include "graphic/QmTextureDefinitions.h"
#include "graphic/QmUsedGraphics.h"
#include "serialization/graphics/QmFileIndexMaps.h"
#include "view/QmPattern.h"

class QmSerialization;
class QmDeserialization;
class QmLinePattern;

class QM_KERNEL_API QmFileGraphicsTables : public QmUsedGraphics {
 public:
  QmFileGraphicsTables();
  QmFileGraphicsTables(const QmFileGraphicsTables&) = delete;
  QmFileGraphicsTables& operator=(const QmFileGraphicsTables&) = delete;
  ~QmFileGraphicsTables() override;

  // The collection of used graphics: marking registers.
  void MarkMaterial(int32_t sessionIndex) override { RegisterMaterial(sessionIndex); }
  void MarkTextureDefinition(int32_t sessionIndex) override { RegisterTextureDefinition(sessionIndex); }
  void MarkPicture(int32_t sessionIndex) override { RegisterPicture(sessionIndex); }

  // Registration; invalid and repeated indexes are ignored.
  void RegisterStyle(uint16_t sessionIndex);
  void RegisterMaterial(int32_t sessionIndex);
  void RegisterPicture(int32_t sessionIndex);
  // Also registers what the definition uses (its picture).
  void RegisterTextureDefinition(int32_t sessionIndex);
  // A fill pattern of the session's table, with what it refers to: the
  // pattern it is linked to (the whole chain), the material of a solid
  // pattern, and the styles, patterns and colours of a picture pattern's
  // tessellation. The styles of hatch lines are registered when the
  // tables are built (RegisterHatchingStyles).
  void RegisterPattern(int32_t sessionIndex);
  // Registers the line style of every hatch line of the registered
  // hatching patterns (and what those styles use in turn).
  void RegisterHatchingStyles();

  // Fills the written tables from the registrations (once, after the
  // registrations).
  void BuildWrittenTables();

  // Session index -> written index; -1 when not registered.
  int32_t GetWrittenStyleIndex(uint32_t sessionIndex) const;
  int32_t GetWrittenMaterialIndex(int32_t sessionIndex) const;
  int32_t GetWrittenPictureIndex(int32_t sessionIndex) const;
  int32_t GetWrittenTextureDefinitionIndex(int32_t sessionIndex) const;
  // The registration position, which is the written position.
  int32_t GetWrittenPatternIndex(int32_t sessionIndex) const;

  // Empties the written tables and the registrations.
  void Reset();
  void ResetIndexMaps();

  // The graphics part of the globals section, from the colours to the fill
  // patterns. Write needs built tables. Read adds what it reads to the
  // session tables and records file index -> session index in maps;
  // Picture k keeps its bytes in the uncompressed file firstPictureFile + k
  // of the file structure; on reading, pictureFiles are the file
  // structure's uncompressed files.
  bool WritePRC(QmSerialization& writer, uint32_t firstPictureFile = 0) const;
  static bool ReadPRC(QmDeserialization& reader, QmFileIndexMaps& maps,
                      const std::vector<const std::vector<unsigned char>*>& pictureFiles);

  // ---- the fill-pattern table (both stream forms) --------------------------------
  // A written pattern's record: its PRC type code, then its content
  // through PatternStreamServices().serializePRC. False (traced) for a
  // pattern of no known kind or when the content is not written.
  static bool WriteFillPattern(const QmPattern& pattern, QmSerialization& writer);
  // Whether the written fill patterns can be written: their content
  // writer is there (else traced 22) and each has a record (else traced
  // 200: a picture pattern without picture).
  bool CanWriteFillPatterns() const;
  // A line style whose pattern is a fill pattern, read before the fill
  // patterns it names: it enters the session once they are read.
  struct PendingStyle {
    uint32_t m_uiFilePosition;  // in the file's style table
    QmCategory1LineStyle m_oStyle;  // its vector-picture index a file position
  };
  // Reads the count and the fill patterns, each through
  // QmMaterialStream::ReadPRCFillPattern; their colours and materials are
  // renumbered through the maps, their linked patterns through the
  // patterns read, and each is found or added in the session's table
  // (kFillPatterns gets the session index, -1 for an entry of another
  // code). Then the pending styles take their fill patterns and enter the
  // session (a position outside the fill-pattern map leaves the style
  // without pattern). False with the stream error set on failure.
  static bool ReadFillPatterns(QmDeserialization& reader, QmFileIndexMaps& maps,
                               const std::vector<PendingStyle>& pendingStyles);

  // ---- lists of the globals' user-data part and of the physics --------------------
  // Uncompressed files of the pictures: one entry per pixel array and
  // raw-or-encoded form. Register returns the new position, -1 when the
  // pair is listed already; Find gives its position or -1. The positions
  // count from m_uiFirstUncompressedFile in the write data's files.
  int32_t RegisterUncompressedFile(const QmTArray<unsigned char>* data, bool raw);
  int32_t FindUncompressedFile(const QmTArray<unsigned char>* data, bool raw) const;
  struct PictureFile {
    const QmTArray<unsigned char>* m_pData;
    bool m_bRaw;
  };
  std::vector<PictureFile> m_aPictureFiles;
  uint32_t m_uiFirstUncompressedFile = 0;
  // Cameras listed for the globals (each once, held).
  std::vector<QmCstPtr<QmCamera>> m_apCameras;
  // Mapping-operator values used by the texture definitions written.
  std::vector<int32_t> m_aMappingOperators;
  // Material properties written (session objects, held), by position.
  std::vector<QmCstPtr<QmMaterialProperties>> m_apMaterialProperties;
  // Position of the object in m_apMaterialProperties, appended when absent.
  int32_t RegisterMaterialProperties(QmMaterialProperties* properties);
  int32_t FindMaterialProperties(const QmMaterialProperties* properties) const;

  // Drafting standards: session positions in stream order. Register gives
  // a new position a stream position (-1, a position outside the session's
  // table or one registered already are skipped); the written index is -1
  // for a position that was not registered.
  void RegisterStandard(int32_t sessionPosition);
  int32_t GetWrittenStandardIndex(int32_t sessionPosition) const;
  std::vector<int32_t> m_aStandards;

  // Assembly constraints written so far, in the order of their records;
  // a constraint met again is written as its position + 1.
  std::vector<QmCstPtr<QmPRCBase>> m_apConstraints;

  // The written tables.
  QmRgbColors m_oColours;
  QmMaterials m_oMaterials;
  QmCategory1LineStyles m_oStyles;
  std::vector<QmLinePattern> m_aLinePatterns;
  QmPictures m_oPictures;
  QmTextureDefinitions m_oTextureDefinitions;
  // Copies of the registered fill patterns, in registration order, their
  // colours, materials and linked patterns renumbered to written indexes
  // (hatch-line styles stay session indexes: the style index writer maps
  // them).
  std::vector<QmCstPtr<QmPattern>> m_apPatterns;

 private:
  uint32_t AddWrittenStyle(uint32_t sessionIndex);
  int32_t AddWrittenColour(int32_t sessionColourIndex);
  // The written colour, or black when the session index names none.
  int32_t AddWrittenColourOrBlack(int32_t sessionColourIndex);

  std::vector<int32_t> m_aStyleMap;
  std::vector<int32_t> m_aMaterialMap;
  std::vector<int32_t> m_aPictureMap;
  std::vector<int32_t> m_aMaterialList;
  std::vector<int32_t> m_aPictureList;
  std::vector<int32_t> m_aTextureMap;
  std::vector<int32_t> m_aTextureList;
  std::vector<int32_t> m_aPatternMap;
  std::vector<int32_t> m_aPatternList;
  bool m_bRegisteringPatterns = false;
  bool m_bBuilt = false;
};
