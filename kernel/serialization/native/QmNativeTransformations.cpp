/*
 * Writes and reads the records of the Cartesian and the general transformation and makes an empty
 * object for a record's type id. Static initialization puts the four functions into the shared
 * stream services, through which they can be called without naming this class. The writers emit
 * the type id first, while the readers expect it already consumed, so NewForTypeId comes before a
 * read. Each reader fills locals and changes its target only once every value has arrived.
 */
#include "serialization/native/QmNativeTransformations.h"

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "representation/QmCoordinateSystem.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/native/QmNativeRepresentationItems.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmGeneralTransformation3d.h"
#include "transformation/QmTransformationStreamServices.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";
// These ids are stored in files and shared by the writers and NewForTypeId; a changed value makes
// existing records unrecognizable.
constexpr uint32_t kCartesianTypeId = 1000061;
constexpr uint32_t kGeneralTypeId = 1000575;

const bool g_bNativeTransformationsRegistered = [] {
  QmTransformationStreamServices& s = TransformationStreamServices();
  s.cartesianSerialize = &QmNativeTransformations::WriteCartesian;
  s.cartesianDeserialize = &QmNativeTransformations::ReadCartesian;
  s.generalSerialize = &QmNativeTransformations::WriteGeneral;
  s.generalDeserialize = &QmNativeTransformations::ReadGeneral;
  return true;
}();

}  // namespace

uint32_t QmNativeTransformations::WriteCartesian(QmCartesianTransformation3d& t, QmSerialization& writer) {
  writer.WriteTypeId(kCartesianTypeId);
  if (writer.GetVersion() < kScratchItemVersion) {
    // Older readers take a representation-item content first: an empty one
    // keeps the record readable.
    QmCstPtr<QmCoordinateSystem> scratch(new QmCoordinateSystem);
    // On failure the type id is already in the stream, so a 0 here leaves a partial record behind.
    if (!QmNativeRepresentationItems::WriteItemContent(*scratch, writer)) return 0;
  }
  t.GetPlacement().Serialize(writer);
  writer.WriteBit(t.IsMirror());
  // Only the x component is kept: a scale of (2, 3, 4) is written as 2 and comes back as (2, 2,
  // 2).
  writer.WriteDouble(t.GetScale().m_dX);
  return 1;
}

uint32_t QmNativeTransformations::ReadCartesian(QmCartesianTransformation3d& t, QmDeserialization& reader) {
  // The bound must match the writer's, otherwise the placement would be read from the wrong
  // position.
  if (reader.GetVersion() < kScratchItemVersion) {
    QmCstPtr<QmCoordinateSystem> scratch(new QmCoordinateSystem);
    if (!QmNativeRepresentationItems::ReadItemContent(*scratch, reader)) return QmStreamFailure(reader, kSource, __LINE__);
  }
  QmgAxis2Placement placement;
  bool mirror = false;
  double scale = 1.0;
  if (!placement.Deserialize(reader) || !reader.ReadBit(&mirror) || !reader.ReadDouble(&scale))
    return QmStreamFailure(reader, kSource, __LINE__);
  t = QmCartesianTransformation3d(placement, mirror, 1.0);
  t.SetUniformScale(scale);
  return 1;
}

uint32_t QmNativeTransformations::WriteGeneral(QmGeneralTransformation3d& t, QmSerialization& writer) {
  writer.WriteTypeId(kGeneralTypeId);
  double values[16];
  t.m_sMatrix.GetCoefficients(values);
  for (double v : values) writer.WriteDouble(v);
  return 1;
}

uint32_t QmNativeTransformations::ReadGeneral(QmGeneralTransformation3d& t, QmDeserialization& reader) {
  double values[16];
  // The sixteen values must arrive in the order GetCoefficients gave them, since nothing in the
  // record marks their positions.
  for (double& v : values)
    if (!reader.ReadDouble(&v)) return QmStreamFailure(reader, kSource, __LINE__);
  t.m_sMatrix = QmMatrix(values);
  return 1;
}

QmTransformation3d* QmNativeTransformations::NewForTypeId(uint32_t typeId) {
  if (typeId == kCartesianTypeId) return new QmCartesianTransformation3d;
  if (typeId == kGeneralTypeId) return new QmGeneralTransformation3d;
  return nullptr;
}
