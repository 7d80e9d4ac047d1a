// The readers of QmSchemaEntityReaders, filled when the library loads:
// for each PRC type the kernel has a class for, one entity's content (its
// type code already read) read into a scratch object of the class, which is
// dropped afterwards. QmSchemaEntityReaders::ReadAndDrop runs every reader
// in scratch read data.
//
// - Base types read only the base part, with the base class's reader on a
//   scratch object of a concrete class (1, 2, 3, 142, 171, 231, 722).
// - The other classes read with their own PRC reader.
// - The codes the PRC entity factory reads (representation items, entity
//   references, filters, occurrences and part definitions) have no row
//   here: ReadAndDrop reads them through the factory's row, and so any
//   class that registers there later.
// Types whose classes have no PRC reader yet (the markups and views, the
// markup linked items, references on topology items, the model file and
// the file structure) keep no reader and fail the read.
#include <cstdint>
#include <new>
#include <type_traits>

#include "core/QmCstPtr.h"
#include "core/QmModellerAttribute.h"
#include "core/QmPhysics.h"
#include "graphic/QmCamera.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmDirectionalLight.h"
#include "graphic/QmLight.h"
#include "graphic/QmLinePattern.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmMaterialProperties.h"
#include "graphic/QmPicture.h"
#include "graphic/QmPointLight.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "graphic/QmSpotLight.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureDefinition.h"
#include "graphic/QmTextureTransformation.h"
#include "model/QmFileStructure.h"
#include "model/QmFileStructureSection.h"
#include "product/QmConstraint.h"
#include "product/QmConstraintLinkedItem.h"
#include "product/QmPlacementInformation.h"
#include "product/QmPublication.h"
#include "product/QmPublicationLinkedItem.h"
#include "product/QmPublicationSet.h"
#include "representation/QmCurve.h"
#include "representation/QmPoint.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/graphics/QmFillPatternStream.h"
#include "serialization/graphics/QmLineStyleStream.h"
#include "serialization/graphics/QmMaterialStream.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCFileLayout.h"
#include "serialization/prc/QmPRCIdentifier.h"
#include "serialization/prc/QmPRCReferencesAndFilters.h"
#include "serialization/prc/QmPRCRepresentationItems.h"
#include "serialization/graphics/QmPhysicsStream.h"
#include "serialization/prc/QmPublicationStream.h"
#include "serialization/graphics/QmSceneStream.h"
#include "serialization/schema/QmSchemaEntityReaders.h"
#include "serialization/tessellation/QmTessDataPRCReader.h"
#include "serialization/graphics/QmTextureStream.h"
#include "serialization/topology/QmTopologyPRC.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmMarkupTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/QmWireBody.h"
#include "topology/QmWireEdge.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "view/QmDottingPattern.h"
#include "view/QmHatchingPattern.h"
#include "view/QmSolidPattern.h"
#include "view/QmVPicturePattern.h"

namespace {

namespace mech = zrvq::mechanism;
namespace assembly = zrvq::mechanism::assembly;

// The most vertex colours a face record read on its own may declare (a
// face inside a tessellation is bounded by the tessellation's points).
constexpr uint32_t kMaxFaceColours = 1u << 24;

// A default-constructed scratch object of the class, given to read and
// dropped after it; false when it cannot be made or read fails. Counted
// objects are held by count: what a reader keeps of them (a pending
// target, a father list) holds them until the scratch read data goes.
template <class T, class Read>
bool WithScratch(Read read) {
  try {
    if constexpr (std::is_base_of_v<QmgCountedObject, T>) {
      QmCstPtr<T> held(new T);
      return held.Get() != nullptr && read(*held);
    } else {
      T scratch{};
      return read(scratch);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The class's own PRC reader of the entity roots (1 on success).
template <class T>
bool ReadWithClass(QmDeserialization& reader) {
  return WithScratch<T>([&reader](T& e) { return e.DeserializePRC(reader) == 1; });
}

// A reader of the serialization (non-zero on success) on a scratch T.
template <class T, int (*Read)(T&, QmDeserialization&)>
bool ReadWithStream(QmDeserialization& reader) {
  return WithScratch<T>([&reader](T& e) { return Read(e, reader) != 0; });
}

// ---- base parts ---------------------------------------------------------------------

bool ReadBaseOnLinePattern(QmDeserialization& reader) {
  return WithScratch<QmLinePattern>([&reader](QmLinePattern& e) { return e.QmPRCBase::DeserializePRC(reader) == 1; });
}
bool ReadBaseWithGraphics(QmDeserialization& reader) {
  return WithScratch<QmPoint>([&reader](QmPoint& e) { return e.QmStep::DeserializePRC(reader) == 1; });
}
bool ReadBaseOnFileStructure(QmDeserialization& reader) {
  return WithScratch<QmFileStructure>(
      [&reader](QmFileStructure& e) { return e.QmPRCBase::DeserializePRC(reader) == 1; });
}
bool ReadTopologyItemBase(QmDeserialization& reader) {
  return WithScratch<QmFace>([&reader](QmFace& e) { return QmTopologyPRC::ReadItemBaseContent(e, reader) != 0; });
}
bool ReadTessellationBase(QmDeserialization& reader) {
  return WithScratch<Qm3DTessData>(
      [&reader](Qm3DTessData& e) { return QmTessDataPRCReader::ReadBaseContent(e, reader) != 0; });
}
bool ReadRepresentationItemBase(QmDeserialization& reader) {
  return WithScratch<QmCurve>(
      [&reader](QmCurve& e) { return QmPRCRepresentationItems::ReadItemContent(e, reader) != 0; });
}
bool ReadFillPatternBase(QmDeserialization& reader) {
  return WithScratch<QmDottingPattern>(
      [&reader](QmDottingPattern& e) { return QmFillPatternStream::ReadBaseContent(e, reader) != 0; });
}

// ---- special readers -------------------------------------------------------------------

bool ReadFaceRecord(QmDeserialization& reader) {
  return WithScratch<QmFaceTessData>(
      [&reader](QmFaceTessData& e) { return QmTessDataPRCReader::ReadFace(e, reader, kMaxFaceColours) != 0; });
}

bool ReadAttribute(QmDeserialization& reader) {
  return WithScratch<QmModellerAttribute>(
      [&reader](QmModellerAttribute& e) { return QmPRCBaseContent::ReadAttribute(e, reader) != 0; });
}

// A reference on a PRC entity: the entity's type, whether it is in this
// file structure (else that structure's identifier), its identifier.
bool ReadReferenceOnPRCBase(QmDeserialization& reader) {
  uint32_t type = 0, id = 0;
  bool same = true;
  if (!reader.ReadUnsignedInteger(&type) || !reader.ReadBit(&same)) return false;
  QmPRCIdentifier fileStructure;
  if (!same && !ReadIdentifier(fileStructure, reader)) return false;
  return reader.ReadUnsignedInteger(&id);
}

// ---- readers of the serialization -------------------------------------------------------

int ReadTextureDefinition(QmTextureDefinition& t, QmDeserialization& reader) {
  return QmTextureStream::DeserializePRC(t, reader, nullptr);
}
int ReadPhysics(QmPhysics& physics, QmDeserialization& reader) { return physics.Deserialize(reader) ? 1 : 0; }
int ReadPublicationLinkedItem(QmPublicationLinkedItem& item, QmDeserialization& reader) {
  return QmPRCReferencesAndFilters::ReadExtendedReferenceContent(item, reader);
}
// Lights and fill patterns read by the reader of their family.
template <class T>
int ReadLight(T& light, QmDeserialization& reader) {
  return QmSceneStream::DeserializePRC(static_cast<QmLight&>(light), reader);
}
template <class T>
int ReadPattern(T& pattern, QmDeserialization& reader) {
  return QmFillPatternStream::DeserializePRC(static_cast<QmPattern&>(pattern), reader);
}
// A constraint of no kind: the kind comes with its content.
bool ReadConstraint(QmDeserialization& reader) {
  try {
    QmCstPtr<mech::QmConstraint> held(new mech::QmConstraint(0));
    return held.Get() != nullptr && held->DeserializePRC(reader) == 1;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

template <class T>
int ReadWithSceneStream(T& e, QmDeserialization& reader) {
  return QmSceneStream::DeserializePRC(e, reader);
}

struct Registration {
  uint32_t type;
  QmSchemaEntityReader reader;
};

const Registration kRegistrations[] = {
    {1, &ReadBaseOnLinePattern},
    {2, &ReadBaseWithGraphics},
    {3, &ReadBaseOnFileStructure},
    // Topology.
    {141, &ReadWithClass<QmTopoContext>},
    {142, &ReadTopologyItemBase},
    {143, &ReadWithClass<QmMultipleVertex>},
    {144, &ReadWithClass<QmUniqueVertex>},
    {145, &ReadWithClass<QmWireEdge>},
    {146, &ReadWithClass<QmEdge>},
    {147, &ReadWithClass<QmCoEdge>},
    {148, &ReadWithClass<QmLoop>},
    {149, &ReadWithClass<QmFace>},
    {150, &ReadWithClass<QmShell>},
    {151, &ReadWithClass<QmConnex>},
    {153, &ReadWithClass<QmSingleWireBody>},
    {154, &ReadWithClass<QmBrepData>},
    {157, &ReadWithClass<QmWireBody>},
    // Tessellation.
    {171, &ReadTessellationBase},
    {172, &ReadWithStream<Qm3DTessData, &QmTessDataPRCReader::Read3D>},
    {174, &ReadFaceRecord},
    {175, &ReadWithStream<Qm3DWireTessData, &QmTessDataPRCReader::ReadWire>},
    {176, &ReadWithStream<QmMarkupTessData, &QmTessDataPRCReader::ReadMarkup>},
    // Miscellaneous.
    {201, &ReadAttribute},
    {202, &ReadWithClass<QmCartesianTransformation3d>},
    {205, &ReadReferenceOnPRCBase},
    {231, &ReadRepresentationItemBase},
    // Assembly.
    {303, &ReadWithClass<QmFileStructureGlobals>},
    {304, &ReadWithClass<QmFileStructureTree>},
    {305, &ReadWithClass<QmFileStructureTessellation>},
    {306, &ReadWithClass<QmFileStructureGeometry>},
    {307, &ReadWithClass<QmFileStructureExtraGeometry>},
    {312, &ReadWithStream<QmPublication, &QmPublicationStream::ReadPublication>},
    {313, &ReadWithStream<QmPublicationSet, &QmPublicationStream::ReadSet>},
    {314, &ReadWithStream<QmPublicationLinkedItem, &ReadPublicationLinkedItem>},
    // Graphics.
    {701, &ReadWithStream<QmCategory1LineStyle, &QmLineStyleStream::DeserializePRC>},
    {702, &ReadWithStream<QmMaterialGeneric, &QmMaterialStream::DeserializePRC>},
    {703, &ReadWithStream<QmPicture, &QmTextureStream::DeserializePRC>},
    {711, &ReadWithStream<QmTextureApplication, &QmTextureStream::DeserializePRC>},
    {712, &ReadWithStream<QmTextureDefinition, &ReadTextureDefinition>},
    {713, &ReadWithStream<QmTextureTransformation, &QmTextureStream::DeserializePRC>},
    {721, &ReadWithStream<QmLinePattern, &QmLineStyleStream::DeserializePRC>},
    {722, &ReadFillPatternBase},
    {723, &ReadWithStream<QmDottingPattern, &ReadPattern<QmDottingPattern>>},
    {724, &ReadWithStream<QmHatchingPattern, &ReadPattern<QmHatchingPattern>>},
    {725, &ReadWithStream<QmSolidPattern, &ReadPattern<QmSolidPattern>>},
    {726, &ReadWithStream<QmVPicturePattern, &ReadPattern<QmVPicturePattern>>},
    {731, &ReadWithStream<QmLight, &ReadLight<QmLight>>},
    {732, &ReadWithStream<QmPointLight, &ReadLight<QmPointLight>>},
    {733, &ReadWithStream<QmDirectionalLight, &ReadLight<QmDirectionalLight>>},
    {734, &ReadWithStream<QmSpotLight, &ReadLight<QmSpotLight>>},
    {741, &ReadWithStream<QmSceneDisplayParameters, &ReadWithSceneStream<QmSceneDisplayParameters>>},
    {742, &ReadWithStream<QmCamera, &ReadWithSceneStream<QmCamera>>},
    // Physics.
    {801, &ReadWithStream<QmMaterialProperties, &QmPhysicsStream::DeserializePRC>},
    {802, &ReadWithStream<QmPhysics, &ReadPhysics>},
    // Mechanisms.
    {1501, &ReadConstraint},
    {1502, &ReadWithClass<mech::QmConstraintLinkedItem>},
    {1503, &ReadWithClass<assembly::QmPlacementInformation>},
    {1504, &ReadWithClass<assembly::QmConstraintSet>},
    {1505, &ReadWithClass<assembly::QmFlexibility>},
    {1506, &ReadWithClass<assembly::QmConnection>},
};

const bool g_bSchemaEntityReadersRegistered = [] {
  for (const Registration& r : kRegistrations) QmSchemaEntityReaders::SetReader(r.type, r.reader);
  return true;
}();

}  // namespace
