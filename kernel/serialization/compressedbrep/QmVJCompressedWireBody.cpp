/*
 * Writes a single wire body as one compressed curve record and reads it back, with an optional
 * trial run in memory before the real write. Both directions first set the shared coder
 * tolerances, because curve records are snapped, quantised and rebuilt against those settings and
 * not against arguments. The writer turns the edge's curve into a record through BuildVJCurveOf;
 * the reader goes the opposite way through ReadVJStandAloneCurve. The outer functions take
 * version, unit and tolerance from the kernel streams and hand them to the stream-level ones.
 */
#include "serialization/compressedbrep/QmVJCompressedWireBody.h"

#include <cmath>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "model/QmModelFile.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/compressedbrep/QmVJBaseContent.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJCurve.h"
#include "serialization/compressedbrep/QmVJCurveBuilder.h"
#include "serialization/compressedbrep/QmVJDecodedItems.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"
#include "topology/QmWireEdge.h"

bool ReadVJStandAloneCurve(QmgDeserialization& stream, uint32_t authoringVersion, QmgCountedPtr<QmgCurve>* curve) {
  QmVJDeserialization state(&stream, authoringVersion);
  bool present = false;
  if (!stream.ReadBit(&present)) return false;
  if (!present) {
    stream.SetErrorOnce(2);
    return false;
  }
  uint32_t kind = 0;
  if (!ReadVJKindCode(stream, &kind)) return false;
  // For a circle this call also consumes the one or two selector bits after the kind code, so it
  // has to come before the end points are read.
  QmCstPtr<QmVJCurve> record(CreateVJCurveRecord(state, kind));
  if (!record) return false;
  QmgVector3d start, end;
  if (!ReadVJPoint(stream, &start) || !ReadVJPoint(stream, &end) || !record->Read(state)) {
    stream.SetErrorOnce(1);
    return false;
  }
  if (!record->BuildCurve(start, end, curve) && !MakeVJStraightLine(start, end, curve)) {
    stream.SetErrorOnce(1);
    return false;
  }
  return true;
}

int32_t WriteCompressedWireBodyToStream(QmgSerialization& stream, uint32_t version, QmSingleWireBody& body,
                                        double requested) {
  if (version < 6300) return 0;
  QmWireEdge* edge = body.GetWireEdge();
  if (edge == nullptr || edge->GetCurve() == nullptr) return 0;
  const QmgInterval range = edge->GetInterval();
  if (range.IsEmpty()) return 0;
  if (!(requested > 0.0) || !std::isfinite(requested)) requested = 0.1;
  double tolerance = body.GetTolerance();
  const double epsilon = tolerance;
  const QmTopoContext* context = body.GetTopoContext();
  // A body whose context is marked compressed keeps its own positive tolerance as T; otherwise the
  // requested one is used. With T = 0.1 the end-point grid is 0.001. The setters below have to run
  // before BuildVJCurveOf, which snaps to these values.
  const double base = (context != nullptr && context->IsCompressed() && tolerance > 0.0) ? tolerance : requested;
  SetVJEpsilon(epsilon > 0.0 ? epsilon : 1e-9);
  SetVJHundredthTolerance(base / 100.0);
  SetVJBaseTolerance(base);
  SetVJTenthTolerance(base / 10.0);
  SetVJSharedHundredthTolerance(base / 100.0);
  QmgVector3d start, end;
  if (edge->GetCurve()->EvaluatePoint(range.m_dMin, &start) != 0 ||
      edge->GetCurve()->EvaluatePoint(range.m_dMax, &end) != 0)
    return 0;
  // The record is built whole before anything is written.
  QmCstPtr<QmVJCurve> record(BuildVJCurveOf(edge->GetCurve(), range, start, end, false));
  if (!record) return 0;
  stream.WriteUnsignedInteger(155);
  WriteVJBodyBaseContent(stream, body);
  stream.WriteDouble(base);
  QmVJSerialization state(&stream);
  return record->Write(state, nullptr) == 1 ? 1 : 0;
}

int32_t ReadCompressedWireBodyFromStream(QmgDeserialization& stream, uint32_t authoringVersion,
                                         QmSingleWireBody& body, double unitValue) {
  if (!ReadVJBodyBaseContent(stream, body)) {
    stream.SetErrorOnce(1);
    return 0;
  }
  double tolerance = 0.0;
  if (authoringVersion < 6300) {
    // A multiple of the model file's unit.
    uint32_t multiple = 0;
    if (!stream.ReadUnsignedInteger(&multiple)) return 0;
    if (!std::isfinite(unitValue) || !(unitValue > 0.0)) {
      stream.SetErrorOnce(1);
      return 0;
    }
    // With a unit of 0.001 a multiple of 100 gives T = 0.1. A multiple of 0, or a product that
    // overflows to infinity, is caught by the check below.
    tolerance = static_cast<double>(multiple) * unitValue;
  } else if (!stream.ReadDouble(&tolerance)) {
    return 0;
  }
  if (!std::isfinite(tolerance) || !(tolerance > 0.0)) {
    stream.SetErrorOnce(1);
    return 0;
  }
  // Has to precede the curve, whose points and vectors are decoded in steps derived from T.
  SetVJCoderTolerances(tolerance);
  QmgCountedPtr<QmgCurve> curve;
  if (!ReadVJStandAloneCurve(stream, authoringVersion, &curve)) return 0;
  QmCstPtr<QmWireEdge> edge(new QmWireEdge(curve.Get(), QmgInterval()));
  body.SetWireEdge(edge);
  // The mark makes a later compressed write of this body reuse its own tolerance when that is
  // positive.
  if (QmTopoContext* context = body.GetTopoContext(); context != nullptr) context->SetCompressed(1);
  // A plain geometry stream, such as the one of the verification pass, fails the cast and skips
  // this step.
  if (auto* reader = dynamic_cast<QmDeserialization*>(&stream); reader != nullptr && !reader->SkipSchemaContent(155)) {
    stream.SetErrorOnce(1);
    return 0;
  }
  return 1;
}

int32_t WriteCompressedWireBody(QmSerialization& writer, QmSingleWireBody& body) {
  const uint32_t version = writer.GetVersion();
  const double requested = writer.GetBodyCompressionTolerance();
  QmVJDecodedItems& items = writer.GetVJDecodedItems();
  if (!items.m_bVerify) return WriteCompressedWireBodyToStream(writer, version, body, requested);
  // With verification the body is read back from a trial write first; one
  // that does not read back is left to the plain form.
  std::vector<uint8_t> bytes;
  int32_t written = 0;
  {
    QmgMemoryOutputStream memory(bytes);
    QmgSerialization trial(&memory);
    trial.SetVersion(version);
    written = WriteCompressedWireBodyToStream(trial, version, body, requested);
    // The flush has to come before bytes is read below; a failed one rejects the trial.
    if (!trial.Flush() || trial.HasError()) written = 0;
  }
  if (written != 1) return 0;
  QmgMemoryInputStream memory(bytes.data(), bytes.size());
  QmgDeserialization reader(&memory, 0, false);
  reader.SetVersion(version);
  uint32_t type = 0;
  QmSingleWireBody* raw = nullptr;
  // ReadCompressedWireBodyFromStream starts after the type code, so the code is consumed and
  // checked here.
  if (!reader.ReadUnsignedInteger(&type) || type != 155 || QmSingleWireBody::Create(nullptr, 0, raw) != 0 ||
      raw == nullptr)
    return 0;
  QmCstPtr<QmSingleWireBody> decoded(raw);
  // No unit is needed: a trial that was written has version 6300 or later and stores T as a
  // double.
  if (ReadCompressedWireBodyFromStream(reader, version, *decoded) != 1) return 0;
  // The real stream is first touched here, after the trial was read back, so the returns above
  // leave it as it was.
  if (WriteCompressedWireBodyToStream(writer, version, body, requested) != 1) return 0;
  items.AddWireBody(&body, decoded.Get());
  return 1;
}

int32_t ReadCompressedWireBody(QmDeserialization& reader, QmSingleWireBody& body) {
  const QmModelFile* modelFile = reader.GetModelFile();
  // 0.0 stands for no unit: data below version 6300 then fail, later data do not look at it.
  const double unit = modelFile != nullptr ? modelFile->GetUnit() : 0.0;
  return ReadCompressedWireBodyFromStream(reader, reader.GetAuthoringVersion(), body, unit);
}
