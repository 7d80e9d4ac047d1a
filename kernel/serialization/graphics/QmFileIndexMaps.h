#pragma once
// Maps from the indexes of a file structure's graphics tables back to the
// indexes of the session tables they were read into. Filled while the
// graphics tables of a file structure are read; a lookup outside a map
// answers -1.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCBase.h"
#include "graphic/QmCamera.h"

class QM_KERNEL_API QmFileIndexMaps {
 public:
  // The maps, by what they translate.
  enum Map : uint32_t {
    kColours = 0,            // file colour index (3 per colour) -> session colour index
    kMaterials = 1,          // file material -> session material
    kLinePatterns = 2,       // file line pattern -> session line pattern
    kPictures = 3,           // file picture -> session picture
    kStyles = 4,             // file line style -> session line style
    kTextureDefinitions = 5,  // file texture definition -> session texture definition
    kMaterialProperties = 6,  // file material properties -> session material properties
    kStandards = 7,           // file drafting standard -> session drafting standard
    kFillPatterns = 8         // file fill pattern -> session fill pattern
  };
  static constexpr uint32_t kMapCount = 9;

  QmFileIndexMaps() = default;
  ~QmFileIndexMaps() = default;

  void Clear();
  void Append(Map map, int32_t sessionIndex) { m_aMaps[map].push_back(sessionIndex); }
  uint32_t GetCount(Map map) const { return static_cast<uint32_t>(m_aMaps[map].size()); }
  int32_t GetMapped(Map map, int64_t fileIndex) const;
  // Replaces an entry already appended (nothing for one outside the map).
  void Set(Map map, uint32_t fileIndex, int32_t sessionIndex) {
    if (fileIndex < m_aMaps[map].size()) m_aMaps[map][fileIndex] = sessionIndex;
  }

  // The lookups used by the readers of materials, pictures and texture
  // definitions.
  int32_t GetMapped1(int64_t i) const { return GetMapped(kMaterials, i); }
  // The fill patterns named by line styles, markup tessellations and
  // filled areas.
  int32_t GetMapped2(int64_t i) const { return GetMapped(kFillPatterns, i); }
  int32_t MapPatternIndex(int64_t i) const { return GetMapped(kFillPatterns, i); }
  int32_t GetMapped3(int64_t i) const { return GetMapped(kPictures, i); }
  int32_t GetMapped5(int64_t i) const { return GetMapped(kTextureDefinitions, i); }

  // Lists the globals' user-data part fills: the cameras read (each once)
  // and the mapping-operator values.
  std::vector<QmCstPtr<QmCamera>> m_apCameras;
  std::vector<int32_t> m_aMappingOperators;
  // Assembly constraints read so far, in the order of their records.
  std::vector<QmCstPtr<QmPRCBase>> m_apConstraints;

 private:
  std::vector<int32_t> m_aMaps[kMapCount];
};
