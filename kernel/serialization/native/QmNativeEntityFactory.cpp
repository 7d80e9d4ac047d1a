/*
 * Turns the type ids of native records into entity objects and sends writing, the pre-pass and
 * content reading to the functions registered for each class. Two tables work side by side: a
 * fixed one of makers, built from the .def list, and one of rows that Register fills at run time;
 * reading needs an entry in both. ReadEntity takes the type id, makes the empty object, has its
 * content read and then swaps legacy classes for their modern form. Feature records and the old
 * list of markups branch off before an object is made. Failures put an error on the stream and
 * come back as 0.
 */
#include "serialization/native/QmNativeEntityFactory.h"

#include <map>
#include <new>

#include "feature/QmFeature.h"
#include "feature/QmFeatureAtomDouble.h"
#include "feature/QmFeatureAtomEnum.h"
#include "feature/QmFeatureAtomInt.h"
#include "feature/QmFeatureAtomString.h"
#include "feature/QmFeatureBasic.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureContour.h"
#include "feature/QmFeatureCsys.h"
#include "feature/QmFeatureCurve.h"
#include "feature/QmFeatureDirection.h"
#include "feature/QmFeatureGroup.h"
#include "feature/QmFeaturePoint.h"
#include "feature/QmFeatureSurface.h"
#include "representation/QmBlock.h"
#include "representation/QmBooleanResult.h"
#include "representation/QmBrepPrimitive.h"
#include "representation/QmChamfer.h"
#include "representation/QmClosePrimitive.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "representation/QmDirectTransformationPrimitive.h"
#include "representation/QmDirection.h"
#include "representation/QmDraft.h"
#include "representation/QmFillet.h"
#include "representation/QmFromUntil.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmHalfSpaceSolidAgreed.h"
#include "representation/QmHalfSpaceSolidWithPoint.h"
#include "representation/QmHollow.h"
#include "representation/QmHollowCylinder.h"
#include "representation/QmHollowSphere.h"
#include "representation/QmImportedSolid.h"
#include "representation/QmMirrorTransformationPrimitive.h"
#include "representation/QmNotSupportedPrimitive.h"
#include "representation/QmOffsetPrimitive.h"
#include "representation/QmOldBrep.h"
#include "representation/QmOldCompositeCurve.h"
#include "representation/QmOldCsgSolid.h"
#include "representation/QmOldFacetedCsgSolid.h"
#include "representation/QmOldPolyBrep.h"
#include "representation/QmOldFacetedModels.h"
#include "representation/QmOldFeatureBasedSolid.h"
#include "representation/QmOldPolyBrep.h"
#include "representation/QmOldPolyLine.h"
#include "representation/QmOldShellBasedSurfaceModel.h"
#include "representation/QmOldSurface.h"
#include "representation/QmPipe.h"
#include "representation/QmPlane.h"
#include "representation/QmPoint.h"
#include "representation/QmPrimitiveWithFeatureType.h"
#include "representation/QmProjectionPrimitive.h"
#include "representation/QmRightCircularCone.h"
#include "representation/QmRightCircularCylinder.h"
#include "representation/QmSgen.h"
#include "representation/QmSolidOfLinearExtrusion.h"
#include "representation/QmSolidOfRevolution.h"
#include "representation/QmSphere.h"
#include "representation/QmSweep.h"
#include "representation/QmSweptAreaSolid.h"
#include "representation/QmThickness.h"
#include "representation/QmTorus.h"
#include "representation/QmTruncatedPrism.h"
#include "representation/QmVvol.h"
#include "view/QmDrawing.h"
#include "view/QmDrawingBlock.h"
#include "view/QmDrawingSheet.h"
#include "view/QmDrawingView.h"
#include "view/QmDrwOperator.h"
#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "representation/ConvertOldItemToBrepModel.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmSet.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityNestingScope.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeRepresentationItems.h"
#include "serialization/prc/QmPRCRepresentationItems.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/topology/QmFeatureRecords.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";
constexpr uint32_t kOldMarkupListTypeId = 1000610;
constexpr uint32_t kOldMarkupListVersion = 3101;
constexpr uint32_t kFeatureBasedEntityTypeId = 1000202;
constexpr uint32_t kGeometricSetTypeId = 1000054;
constexpr uint32_t kOldCompositeCurveTypeId = 1000060;
constexpr uint32_t kOldPolyLineTypeId = 1000063;
// A converter answers this when the item is not one it converts, which lets the next step try. It
// is neither success (0) nor failure: any other status ends the read with a stream error.
constexpr uint32_t kConversionNotApplicable = 20;

// The map is a local static so that it is built by the first call. Registrars that run during
// static initialisation in other source files can then register before this file's own statics
// would be ready.
std::map<uint32_t, QmNativeEntityClass>& Rows() {
  static std::map<uint32_t, QmNativeEntityClass> rows;
  return rows;
}

// Null until SetMarkupReader is called. Local static for the same reason as the rows.
QmNativeEntityFactory::MarkupReader& MarkupReaderSlot() {
  static QmNativeEntityFactory::MarkupReader reader = nullptr;
  return reader;
}

// Turns an allocation failure into null, which ReadEntity reports as an out-of-memory stream
// error. Only std::bad_alloc is caught; anything else a constructor throws passes through.
template <class T>
QmStep* Make() {
  try {
    return new T;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

using Maker = QmStep* (*)();

// Each QM_NATIVE_ENTITY line of the included list expands to one pair of type id and maker. A
// class added there becomes listed and creatable at once, but its content can be read only after a
// row with a read function is registered for the same id.
const std::map<uint32_t, Maker>& Makers() {
  static const std::map<uint32_t, Maker> makers = {
#define QM_NATIVE_ENTITY(typeId, Class) {typeId, &Make<Class>},
#include "serialization/native/QmNativeEntityTypes.def"
  };
  return makers;
}

// The replacement of an object read takes its place for references made
// to it by index or identifier.
void RegisterReplacement(QmDeserialization& reader, QmPRCAllBase* replacement, QmPRCAllBase* read) {
  // Without file read data the registration is skipped and the conversion still succeeds.
  if (QmDeserializationHelper* data = reader.GetFileReadData()) data->RegisterReadEntity(replacement, read);
}

// The conversion of legacy classes after their content was read. 1 with
// out set (possibly to none), 0 with the stream error set.
int ConvertRead(QmDeserialization& reader, QmCstPtr<QmStep>& object, QmCstPtr<QmStep>& out) {
  // An entity that is not a representation item skips both model conversions and arrives at the
  // type id checks below with result still at its starting value.
  auto* item = dynamic_cast<QmRepresentationItem*>(object.Get());
  uint32_t result = kConversionNotApplicable;
  if (item != nullptr) {
    QmBrepModel* model = nullptr;
    QmGraphics* graphics = nullptr;
    result = ConvertOldItemToBrepModel(item, model, graphics);
    if (result == 0 && model != nullptr) {
      // Held before it is registered: a counted pointer taken and released during the calls below
      // could otherwise bring the new model's count back to zero and delete it.
      QmCstPtr<QmStep> hold(model);
      RegisterReplacement(reader, model, item);
      model->RebuildPureFaces(0xFFFFFFFFu);
      out = hold;
      return 1;
    }
    // The poly B-rep converter is tried only when the B-rep one declined the item. A real failure,
    // or a 0 without a model, skips this block and the next and reaches the failure at the end.
    if (result == kConversionNotApplicable) {
      const uint32_t type = item->GetType();
      const bool faceted = type == 1000029 || type == 1000030 || type == 1000139;
      // While no converter is installed result stays at 20, so an item outside the three faceted
      // types goes on to the checks below and is handed out as it was read.
      if (auto convert = RepresentationItemServices().convertOldItemToPolyBrepModel) {
        QmPolyBrepModel* poly = nullptr;
        result = convert(*item, poly);
        if (result == 0 && poly != nullptr) {
          QmCstPtr<QmStep> hold(poly);
          RegisterReplacement(reader, poly, item);
          out = hold;
          return 1;
        }
      } else if (faceted) {
        // Faceted items cannot be kept as they are: refused until their
        // conversion is available.
        return QmStreamFailure(reader, kSource, __LINE__);
      }
    }
  }
  // Reached by what no model conversion claimed. Two type ids get a treatment of their own here;
  // the rest is handed out unchanged.
  if (result == kConversionNotApplicable) {
    QmStep* entity = object.Get();
    if (entity->GetType() == kFeatureBasedEntityTypeId) {
      auto* replacement = new QmFeatureBasedEntity;
      if (replacement == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
      QmCstPtr<QmStep> hold(replacement);
      RegisterReplacement(reader, replacement, entity);
      // This is success without an entity, so a caller has to test out as well as the return
      // value, as QmNativeReadEntityList does before it calls keep.
      out = nullptr;
      return 1;
    }
    if (entity->GetType() == kGeometricSetTypeId) {
      auto convert = RepresentationItemServices().convertGeometricSet;
      if (convert == nullptr) {
        // The set is kept as read until its conversion is available.
        out = object;
        return 1;
      }
      QmSet* set = nullptr;
      // The cast has no run-time check and rests on the type id compared above. The flag tells the
      // converter whether the file is older than 6300.
      const uint32_t status = convert(static_cast<QmGeometricSet&>(*entity), reader.GetVersion() < 6300, set);
      if (status == 0 && set != nullptr) {
        QmCstPtr<QmStep> hold(set);
        RegisterReplacement(reader, set, entity);
        out = hold;
        return 1;
      }
      // A set the converter declines is kept as read, just as when there is no converter. A status
      // of 0 without a set counts as a failure.
      if (status == kConversionNotApplicable) {
        out = object;
        return 1;
      }
      return QmStreamFailure(reader, kSource, __LINE__);
    }
    out = object;
    return 1;
  }
  return QmStreamFailure(reader, kSource, __LINE__);
}

}  // namespace

// The row is replaced as a whole: an entry with a null prepare also removes the prepare registered
// earlier. The first registration of an id returns a row of three null pointers, because the
// lookup creates an empty one. A caller that wants to wrap or restore the earlier functions must
// keep the returned row.
QmNativeEntityClass QmNativeEntityFactory::Register(uint32_t typeId, const QmNativeEntityClass& entry) {
  QmNativeEntityClass& row = Rows()[typeId];
  const QmNativeEntityClass previous = row;
  row = entry;
  return previous;
}

// The pointer stays valid across later registrations, since std::map does not move its nodes and
// no row is erased here. Registering the same id again changes the row it points to.
const QmNativeEntityClass* QmNativeEntityFactory::Find(uint32_t typeId) {
  const auto it = Rows().find(typeId);
  return it != Rows().end() ? &it->second : nullptr;
}

// Looks at the makers only, so an object can be made for a class whose content nobody can read
// yet. Null has two meanings here; ReadEntity tells them apart by asking IsListed first.
QmStep* QmNativeEntityFactory::Create(uint32_t typeId) {
  const auto it = Makers().find(typeId);
  return it != Makers().end() ? it->second() : nullptr;
}

bool QmNativeEntityFactory::IsListed(uint32_t typeId) { return Makers().count(typeId) != 0; }

uint32_t QmNativeEntityFactory::Write(QmStep& entity, QmSerialization& writer) {
  const QmNativeEntityClass* row = Find(entity.GetType());
  // The scope lives until the function returns, so entities that the row's writer sends back
  // through Write count as nested inside this one.
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Write);
  // A record nested deeper than the reader takes fails the write too.
  if (row == nullptr || row->write == nullptr || nesting.IsTooDeep()) {
    // A record the stream cannot carry would leave the reader out of step.
    if (QmgOutputStream* stream = writer.GetStream()) stream->SetErrorOnce(kQmgStreamCorrupt);
    QmKGeomTraceError(kQmgStreamCorrupt, kSource, __LINE__, 0);
    return 0;
  }
  // The row's writer puts down the type id itself. Nothing goes into the stream before this call,
  // so a refusal above leaves no half-written record.
  return row->write(entity, writer);
}

uint32_t QmNativeEntityFactory::Prepare(QmStep& entity, QmSerialization& writer) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Prepare);
  if (nesting.FailsWrite(writer, kSource, __LINE__)) return 0;
  // A missing row is no error here, unlike in Write: the base pre-pass runs instead. A class
  // without a writer therefore passes this stage and fails only when its record is written.
  const QmNativeEntityClass* row = Find(entity.GetType());
  if (row != nullptr && row->prepare != nullptr) return row->prepare(entity, writer);
  return QmNativeBaseContent::PrepareStep(entity, writer);
}

int QmNativeEntityFactory::ReadContent(QmStep& entity, QmDeserialization& reader) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Read);
  // The row is chosen by the object's own GetType, not by the id found in the stream. A class must
  // return the id it is listed under, or its content would be read with the wrong function.
  const QmNativeEntityClass* row = Find(entity.GetType());
  if (row == nullptr || row->read == nullptr || nesting.IsTooDeep()) return QmStreamFailure(reader, kSource, __LINE__);
  return row->read(entity, reader);
}

void QmNativeEntityFactory::SetMarkupReader(MarkupReader reader) { MarkupReaderSlot() = reader; }

QmNativeEntityFactory::MarkupReader QmNativeEntityFactory::GetMarkupReader() { return MarkupReaderSlot(); }

int QmNativeEntityFactory::ReadEntity(QmDeserialization& reader, QmCstPtr<QmStep>& out, uint32_t& typeId) {
  // Both results are reset first, so an early failure leaves no values from an earlier call.
  out = nullptr;
  typeId = 0;
  if (!reader.ReadTypeId(&typeId)) return QmStreamFailure(reader, kSource, __LINE__);
  if (typeId == 0) return 1;
  if (typeId == kOldMarkupListTypeId) {
    if (reader.GetVersion() >= kOldMarkupListVersion) return QmStreamFailure(reader, kSource, __LINE__);
    // The list lives only in this local pointer. The record is read through to keep the stream in
    // step, and the caller gets success with out empty and typeId 1000610.
    QmCstPtr<QmMemoryManageableObject> list;
    return ReadOldMarkupList(reader, list);
  }
  // A feature record carries its type code (and, in a shared layout, a
  // reference to a feature read before) ahead of its content: it is read
  // as a whole by the feature records.
  if (QmFeatureRecords::IsFeatureRecordId(typeId)) return QmFeatureRecords::ReadFeatureRecord(typeId, reader, out);
  // Asked before Create, so that a null from Create can only mean that memory ran out.
  if (!IsListed(typeId)) return QmStreamFailure(reader, kSource, __LINE__);
  QmStep* made = Create(typeId);
  if (made == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  // Holds the object from here on, so each early return below releases it.
  QmCstPtr<QmStep> object(made);
  if (typeId == kOldCompositeCurveTypeId || typeId == kOldPolyLineTypeId) {
    if (!ReadContent(*made, reader)) {
      QmKGeomTraceError(reader.GetError(), kSource, 8645, 0);
      return 0;
    }
    // Only the QmCurve part of the object is copied; whatever the old class adds to it stays
    // behind and goes with the object. The content had to be read in full first, both to fill that
    // part and to bring the stream to the end of the record.
    auto* curve = new QmCurve(static_cast<const QmCurve&>(*made));
    if (curve == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
    QmCstPtr<QmStep> hold(curve);
    RegisterReplacement(reader, curve, made);
    out = hold;
    return 1;
  }
  if (!ReadContent(*made, reader)) return 0;
  return ConvertRead(reader, object, out);
}

int QmNativeEntityFactory::ReadOldMarkupList(QmDeserialization& reader, QmCstPtr<QmMemoryManageableObject>& out) {
  out = nullptr;
  if (reader.GetVersion() >= kOldMarkupListVersion) return QmStreamFailure(reader, kSource, __LINE__);
  bool hasGraphics = false;
  if (!reader.ReadBoolean(&hasGraphics)) return QmStreamFailure(reader, kSource, __LINE__);
  if (hasGraphics) {
    // Read into a local only to move the stream past the graphics.
    QmGraphics dropped;
    if (!QmNativeBaseContent::ReadGraphics(dropped, reader)) return 0;
  }
  if (reader.GetVersion() >= QmNativeBaseContent::kAdditionalDataVersion) {
    uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t index = 0;
      if (!reader.ReadUnsignedInteger(&index)) return QmStreamFailure(reader, kSource, __LINE__);
      // Index 0 means that the item itself follows; any other index stands alone with nothing
      // after it to read. Indexes 0, 5, 0 thus bring two items from the stream.
      if (index != 0) continue;
      QmCstPtr<QmgAdditionalData> item;
      if (!reader.ReadAdditionalData(item)) return 0;
      // The list drops the item, but it still enters the stream's read items, so it takes its
      // place in their order like one that is kept.
      if (item.Get() != nullptr && reader.GetStream() != nullptr) reader.GetStream()->AddReadItem(item.Get());
    }
  }
  bool hasPlacement = false;
  if (!reader.ReadBoolean(&hasPlacement)) return QmStreamFailure(reader, kSource, __LINE__);
  if (hasPlacement) {
    int32_t index = 0;
    if (!reader.ReadInteger(&index)) return QmStreamFailure(reader, kSource, __LINE__);
    // Only -1 is followed by a placement in the stream; with any other index there is nothing more
    // to read.
    if (index == -1) {
      QmCstPtr<QmCoordinateSystem> dropped(new QmCoordinateSystem);
      if (dropped.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
      if (!QmNativeRepresentationItems::ReadCoordinateSystem(*dropped, reader)) return 0;
    }
  }
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  // Decided before the markup reader is looked up, so a list without markups can be read even when
  // no reader is set.
  if (count == 0) return 1;
  MarkupReader readMarkup = GetMarkupReader();
  if (readMarkup == nullptr) return QmStreamFailure(reader, kSource, __LINE__);
  QmCstPtr<QmArrayOfCyclicReferenceFathers> list(new QmArrayOfCyclicReferenceFathers);
  if (list.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmStep> markup;
    if (!readMarkup(reader, markup)) return 0;
    if (markup.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__);
    list->AddUniqueWithUseCount(markup.Get());
  }
  // Set only after the last markup was read: on a failure out stays empty and the partial list
  // goes with its local pointer.
  out = list.Get();
  return 1;
}

// The type id is dropped here. A caller that must tell an absent entity (id 0) from a record that
// was read but gives none needs ReadEntity.
int QmDeserialization::ReadNewEntity(QmCstPtr<QmStep>& out) {
  uint32_t typeId = 0;
  return QmNativeEntityFactory::ReadEntity(*this, out, typeId);
}

int QmDeserialization::ReadEmbeddedEntity(bool native, QmCstPtr<QmStep>& out) {
  if (native) return ReadNewEntity(out);
  // The other form yields a representation item, so it is read into a pointer of that type and
  // handed over as a step only on success.
  QmCstPtr<QmRepresentationItem> item;
  if (!QmPRCRepresentationItems::ReadItem(*this, item)) {
    QmKGeomTraceError(GetError(), kSource, 8467, 0);
    out = nullptr;
    return 0;
  }
  out = item.Get();
  return 1;
}
