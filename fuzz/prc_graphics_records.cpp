// The graphics records of a file structure's globals (also a whole
// graphics table with its fill patterns), scene settings,
// drafting standards and assembly constraints, read from hostile bytes:
// every reader must end with a status, never crash, hang or allocate what
// the data merely claims.
//
// The first byte picks the record and the stream version, the rest is the
// record's bit stream. Seeds: any PRC file of tests/data/prc (its bytes
// read as records), e.g.
//   build/fuzz/bin/fuzz_prc_graphics_records tests/data/prc
#include <cstddef>
#include <cstdint>

#include "FuzzRecordInput.h"

#include "core/QmGraphics.h"
#include "core/QmPhysics.h"
#include "graphic/QmCamera.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmLight.h"
#include "graphic/QmLinePattern.h"
#include "graphic/QmMaterial.h"
#include "graphic/QmMaterialProperties.h"
#include "graphic/QmPicture.h"
#include "graphic/QmRgbColor.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "graphic/QmTextureDefinition.h"
#include "normes/QmNorme.h"
#include "normes/QmStandard.h"
#include "product/QmKernelStart.h"
#include "product/QmPlacementInformation.h"
#include "serialization/prc/QmCartesianTransformationContent.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/prc/QmGlobalsKernelTables.h"
#include "serialization/graphics/QmGraphicsRecordStream.h"
#include "serialization/graphics/QmLineStyleStream.h"
#include "serialization/graphics/QmMaterialStream.h"
#include "serialization/graphics/QmPhysicsStream.h"
#include "serialization/graphics/QmSceneStream.h"
#include "serialization/graphics/QmStandardStream.h"
#include "serialization/graphics/QmTextureStream.h"
#include "transformation/QmMatrix.h"
#include "view/QmPattern.h"

namespace {

constexpr uint32_t kVersions[] = {3000, 4030, 5100, 5300, 7000, 8137, 15100, 23306};

}  // namespace

QM_FUZZ_RECORD_TARGET_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzRecordReader record(data, size, kVersions);
  const uint8_t pick = record.input.pick;
  QmDeserializationHelper& readData = record.readData;
  readData.GetIndexMaps().Append(QmFileIndexMaps::kStyles, 0);
  readData.GetIndexMaps().Append(QmFileIndexMaps::kPictures, 0);
  QmDeserializationHelper::UncompressedFile file;
  file.m_aBytes.assign(data + 1, data + size);
  readData.GetUncompressedFiles().push_back(file);
  QmDeserialization& r = record.reader;
  switch (pick & 15) {
    case 0: { QmGraphics g; QmGraphicsRecordStream::ReadPRCRecord(g, r); QmGraphicsRecordStream::ReadNativeRecord(g, r); break; }
    case 1: { QmCategory1LineStyles t; QmLineStyleStream::DeserializePRC(t, r); break; }
    case 2: { QmCategory1LineStyles t; QmLineStyleStream::Deserialize(t, r); break; }
    case 3: { QmLinePattern p; QmRgbColor c; QmLineStyleStream::DeserializePRC(p, r); QmLineStyleStream::Deserialize(c, r); break; }
    case 4: { QmCstPtr<QmMaterial> m; QmMaterialStream::ReadPRCMaterial(r, m); break; }
    case 5: { QmCstPtr<QmMaterial> m; bool vendor = false; QmMaterialStream::ReadNativeMaterial(r, m, vendor); break; }
    case 6: {
      // One fill pattern, then a whole graphics table of the globals (its
      // fill patterns with their references, and the styles naming them).
      QmCstPtr<QmPattern> p;
      QmMaterialStream::ReadPRCFillPattern(r, p);
      QmFileGraphicsTables::ReadPRC(r, readData.GetIndexMaps(), {});
      break;
    }
    case 7: { QmPhysics p; QmMaterialProperties m; QmPhysicsStream::ReadRepeatableRecord(r, p); QmPhysicsStream::DeserializePRC(m, r); break; }
    case 8: { QmPicture p; QmTextureStream::DeserializePRC(p, r); break; }
    case 9: { QmTextureDefinition t; QmTextureStream::DeserializePRC(t, r); break; }
    case 10: { QmMatrix m; QmCartesianTransformationContent::ReadCartesianTransformationContent(m, r, (pick & 0x80) != 0, true, false); break; }
    case 11: { QmCstPtr<QmLight> l; QmSceneStream::ReadPRCLight(r, l); break; }
    case 12: { QmCamera c; QmSceneStream::DeserializePRC(c, r); break; }
    case 13: { QmCstPtr<QmNorme> n; QmCstPtr<QmStandard> s; QmStandardStream::ReadNorme(r, n); QmStandardStream::ReadStandard(r, s); break; }
    case 15: { zrvq::mechanism::assembly::QmConnection set; set.DeserializePRC(r); break; }
    case 14: { QmGlobalsKernelTables::ReadStandards(r); QmGlobalsKernelTables::ReadCameras(r); QmGlobalsKernelTables::ReadMaterialProperties(r); break; }
    default: { QmSceneDisplayParameters s; QmSceneStream::DeserializePRC(s, r); break; }
  }
  return 0;
}
