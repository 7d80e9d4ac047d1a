/*
 * Writes and reads Cartesian and general transformations as a code followed by plain fields. The
 * writers emit the code themselves, while the readers start behind it, because ReadByCode receives
 * the code already consumed. The four functions reach other callers through the shared services
 * table, filled during static initialisation. Field order and conditions in each writer and its
 * reader must change together.
 */
#include "serialization/prc/QmPRCTransformations.h"

#include <new>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmGeneralTransformation3d.h"
#include "transformation/QmTransformationStreamServices.h"

namespace {

constexpr uint8_t kTranslate = 1;
constexpr uint8_t kRotate = 2;
constexpr uint8_t kUniformScale = 8;
constexpr uint8_t kNonUniformScale = 16;
// Behaviour bits without a field of the kernel's form (non-orthogonal axes,
// homogeneous row): such a record cannot be read.
constexpr uint8_t kUnreadBits = 32 | 64 | 128;

// Always returns 0, so a reader can return the call directly; the line number tells the trace
// which read failed.
int Fail(QmDeserialization& reader, int line) {
  reader.SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(0xFFFFFFFFu, u"serialization/serialize3", line, 0);
  return 0;
}

void WriteVector(const QmgVector3d& v, QmSerialization& writer) {
  writer.WriteDouble(v.m_dX);
  writer.WriteDouble(v.m_dY);
  writer.WriteDouble(v.m_dZ);
}

bool ReadVector(QmgVector3d& v, QmDeserialization& reader) {
  return reader.ReadDouble(&v.m_dX) && reader.ReadDouble(&v.m_dY) && reader.ReadDouble(&v.m_dZ);
}

uint32_t CartesianWrite(QmCartesianTransformation3d& t, QmSerialization& writer) {
  writer.WriteUnsignedInteger(202);
  const uint8_t behaviour = t.m_ucBehaviour;
  writer.WriteCharacter(static_cast<char>(behaviour));
  const QmgAxis2Placement& p = t.m_sAxis2Placement;
  if ((behaviour & kTranslate) != 0) WriteVector(p.m_origin, writer);
  // Only X and Y are written; the reader derives Z from them.
  if ((behaviour & kRotate) != 0) {
    WriteVector(p.m_xAxis, writer);
    WriteVector(p.m_yAxis, writer);
  }
  // Non-uniform scale wins when both bits are set: behaviour 24 (16 + 8) writes three doubles, not
  // one. The reader tests in the same order.
  if ((behaviour & kNonUniformScale) != 0) {
    WriteVector(t.m_sScale, writer);
  } else if ((behaviour & kUniformScale) != 0) {
    writer.WriteDouble(t.m_sScale.m_dX);
  }
  return 1;
}

uint32_t CartesianRead(QmCartesianTransformation3d& t, QmDeserialization& reader) {
  char c = 0;
  if (!reader.ReadCharacter(&c)) return Fail(reader, __LINE__);
  const auto behaviour = static_cast<uint8_t>(c);
  // Refused before any field is read, since the extra data of these bits would shift all that
  // follows; 35 (32 + 2 + 1) fails here.
  if ((behaviour & kUnreadBits) != 0) return Fail(reader, __LINE__);
  QmgAxis2Placement& p = t.m_sAxis2Placement;
  // Stays zero without the translate bit, so a record with rotation alone resets the origin.
  QmgVector3d origin(0.0, 0.0, 0.0);
  if ((behaviour & kTranslate) != 0 && !ReadVector(origin, reader)) return Fail(reader, __LINE__);
  if ((behaviour & kRotate) != 0) {
    QmgVector3d x;
    QmgVector3d y;
    if (!ReadVector(x, reader) || !ReadVector(y, reader)) return Fail(reader, __LINE__);
    p.m_origin = origin;
    p.m_xAxis = x;
    p.m_yAxis = y;
    // Z is the cross product of X and Y: (1,0,0) and (0,1,0) give (0,0,1).
    p.m_zAxis = QmgVector3d(x.m_dY * y.m_dZ - x.m_dZ * y.m_dY, x.m_dZ * y.m_dX - x.m_dX * y.m_dZ,
                            x.m_dX * y.m_dY - x.m_dY * y.m_dX);
    p.Update();
  } else if ((behaviour & kTranslate) != 0) {
    // With translation alone the axes stay as they are and the vector is added to the origin t
    // already holds, so the result depends on the state t arrives in.
    p.m_origin = QmgVector3d(p.m_origin.m_dX + origin.m_dX, p.m_origin.m_dY + origin.m_dY,
                             p.m_origin.m_dZ + origin.m_dZ);
  }
  if ((behaviour & kNonUniformScale) != 0) {
    QmgVector3d s;
    if (!ReadVector(s, reader)) return Fail(reader, __LINE__);
    t.m_sScale = s;
  } else if ((behaviour & kUniformScale) != 0) {
    double s = 1.0;
    if (!reader.ReadDouble(&s)) return Fail(reader, __LINE__);
    // One stored value fills all three factors: 2.0 becomes (2, 2, 2).
    t.m_sScale = QmgVector3d(s, s, s);
  }
  // Set only once every field has been read; after an earlier failure t keeps its old behaviour,
  // though its placement may already have changed.
  t.m_ucBehaviour = behaviour;
  return reader.SkipSchemaContent(202) != 0 ? 1u : static_cast<uint32_t>(Fail(reader, __LINE__));
}

uint32_t GeneralWrite(QmGeneralTransformation3d& t, QmSerialization& writer) {
  writer.WriteUnsignedInteger(207);
  double values[16];
  t.m_sMatrix.GetCoefficients(values);
  for (double v : values) writer.WriteDouble(v);
  return 1;
}

uint32_t GeneralRead(QmGeneralTransformation3d& t, QmDeserialization& reader) {
  // Read into a local array first, so a short record leaves the matrix of t untouched.
  double values[16];
  for (double& v : values)
    if (!reader.ReadDouble(&v)) return Fail(reader, __LINE__);
  t.m_sMatrix = QmMatrix(values);
  return reader.SkipSchemaContent(207) != 0 ? 1u : static_cast<uint32_t>(Fail(reader, __LINE__));
}

// The variable exists to run the lambda at load; its value carries no information.
const bool g_bTransformationsRegistered = [] {
  QmTransformationStreamServices& s = TransformationStreamServices();
  s.cartesianSerializePRC = &CartesianWrite;
  s.cartesianDeserializePRC = &CartesianRead;
  s.generalSerializePRC = &GeneralWrite;
  s.generalDeserializePRC = &GeneralRead;
  return true;
}();

}  // namespace

int QmPRCTransformations::ReadByCode(QmDeserialization& reader, uint32_t code, QmTransformation3d*& out) {
  // Stays null on failure and also when an unknown code is skipped successfully, so a non-zero
  // result alone does not promise an object.
  out = nullptr;
  try {
    if (code == 202) {
      auto* t = new QmCartesianTransformation3d;
      if (CartesianRead(*t, reader) == 0) {
        delete t;
        return 0;
      }
      out = t;
      return 1;
    }
    if (code == 207) {
      auto* t = new QmGeneralTransformation3d;
      if (GeneralRead(*t, reader) == 0) {
        delete t;
        return 0;
      }
      out = t;
      return 1;
    }
  } catch (const std::bad_alloc&) {
    reader.SetErrorOnce(kQmgStreamNoMemory);
    return 0;
  }
  return reader.SkipUnknownEntity(code);
}
