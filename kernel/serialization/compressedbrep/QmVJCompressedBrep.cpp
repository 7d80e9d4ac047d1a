#include "serialization/compressedbrep/QmVJCompressedBrep.h"

#include <cmath>
#include <vector>

#include "base/MessageCatalogue.h"
#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "core/QmModellerAttributeFunctions.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "representation/QmOldPureBrep.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/compressedbrep/QmVJBaseContent.h"
#include "serialization/compressedbrep/QmVJBrepDataReader.h"
#include "serialization/compressedbrep/QmVJBrepDataWriter.h"
#include "serialization/compressedbrep/QmVJDecodedItems.h"
#include "serialization/compressedbrep/QmVJScratchWriter.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "serialization/compressedbrep/QmVJWriterHelpers.h"
#include "topology/QmBrepData.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmMakeEdgesManifold.h"

namespace {

void ReportUncompressed(TPrintFunctions* callbacks) {
  const char16_t* text = LookUpMessageText(u"STEP:2500", kQmVJUncompressedMessage);
  if (callbacks != nullptr && callbacks != &g_PrintFunctions && callbacks->m_message != nullptr)
    callbacks->m_message(u"%s", text);
  if (g_PrintFunctions.m_message != nullptr) g_PrintFunctions.m_message(u"%s", text);
}

// The factor of the body's tolerance that becomes the base tolerance.
uint32_t ToleranceFactor(const QmBrepData& body, double requested, double tolerance) {
  const QmTopoContext* context = body.GetTopoContext();
  if (context != nullptr && context->IsCompressed()) return 1;
  const double r = requested / tolerance;
  if (!(r >= 1.0)) return 1;
  if (r >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(std::floor(r));
}

int32_t WriteBody(QmgSerialization& stream, uint32_t version, QmBrepData& body, double requested,
                  TPrintFunctions* callbacks, QmVJDecodedItems* verify, bool quiet);

// The body read back from a trial write of its compressed form, null when
// it is not written or does not read back.
QmCstPtr<QmBrepData> ReadBack(uint32_t version, QmBrepData& body, double requested) {
  std::vector<uint8_t> bytes;
  int32_t written = 0;
  {
    QmgMemoryOutputStream memory(bytes);
    QmgSerialization trial(&memory);
    trial.SetVersion(version);
    written = WriteBody(trial, version, body, requested, nullptr, nullptr, true);
    if (!trial.Flush() || trial.HasError()) written = 0;
  }
  if (written != 1) return {};
  QmgMemoryInputStream memory(bytes.data(), bytes.size());
  QmgDeserialization reader(&memory, 0, false);
  reader.SetVersion(version);
  if (version >= 6300) {
    uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(&type) || type != 156) return {};
  } else {
    bool compressed = false;
    if (!reader.ReadBoolean(&compressed) || !compressed) return {};
  }
  const QmTopoContext* context = body.GetTopoContext();
  QmBrepData* raw = nullptr;
  if (QmBrepData::Create(nullptr, context != nullptr ? context->GetBehaviour() : 0, raw) != 0 || raw == nullptr) return {};
  QmCstPtr<QmBrepData> decoded(raw);
  decoded->SetTolerance(body.GetTolerance());
  if (ReadCompressedBrepDataFromStream(reader, version, version, *decoded) != 1) return {};
  return decoded;
}

// 1 written; 0 refused (nothing written); -1 refused with the status
// message. With verification a body of a legacy pure B-rep item is first
// read back from a trial write: one that does not read back is refused.
int32_t WriteBody(QmgSerialization& stream, uint32_t version, QmBrepData& body, double requested,
                  TPrintFunctions* callbacks, QmVJDecodedItems* verify, bool quiet) {
  if (!(requested > 0.0) || !std::isfinite(requested)) requested = 0.1;
  auto refuse = [&](bool message) {
    if (version < 6300) stream.WriteBoolean(false);
    if (message && !quiet) ReportUncompressed(callbacks);
    return 0;
  };
  // The encoding holds edges of at most two co-edges and vertices of one
  // connex: a body with others is split on a copy (the caller's body is
  // left as it is) and tested again; the copy is what the stream holds.
  QmCstPtr<QmBrepData> manifold;
  QmBrepData* source = &body;
  if (!body.GetCoEdgePairs(nullptr)) {
    if (DuplicateBrepData(body, manifold) != 0 || !manifold ||
        QmBrepDataTools::MakeEdgesManifold(manifold.Get()) != 0 || !manifold->GetCoEdgePairs(nullptr))
      return refuse(true);
    source = manifold.Get();
  }
  // Readers of versions below 3098 know only B-spline and plane faces
  // with their parameter-space curves.
  if (version < kQmVJLegacyAcceptanceVersion && !CanCompressBodyForOldVersion(*source)) return refuse(false);
  QmCstPtr<QmBrepData> decoded;
  if (verify != nullptr && verify->m_bVerify && dynamic_cast<QmOldPureBrep*>(body.GetOwner()) != nullptr) {
    decoded = ReadBack(version, *source, requested);
    if (!decoded) return refuse(true);
  }
  QmCstPtr<QmBrepData> copy;
  if (CopyBrepData(*source, copy) != 0 || !copy) return refuse(true);
  double tolerance = source->GetTolerance();
  if (!(tolerance >= 1e-12) || !std::isfinite(tolerance)) tolerance = 1e-8;
  const uint32_t factor = ToleranceFactor(*source, requested, tolerance);
  // The records go to a scratch stream first: a record that fails
  // half-way (an edge no chain of the coder follows, a value off the grid)
  // refuses the whole body, and nothing of it reaches the stream.
  QmVJScratchWriter scratch(stream);
  QmVJSerialization state(&scratch);
  state.m_uiToleranceFactor = factor;
  state.m_dRequestedTolerance = requested;
  // Progress in twentieths of the body's faces.
  QmTArray<QmFace*> faces;
  source->GetFaces(faces, nullptr);
  state.m_oProgress.m_pCallbacks = callbacks;
  state.m_oProgress.m_ucEnabled = 1;
  state.m_oProgress.m_uiTotal = faces.m_uiCount;
  QmVJBrepDataWriter writer(state, copy.Get());
  const int32_t prepared = writer.Prepare(static_cast<double>(factor) * tolerance);
  if (prepared != 0) return refuse(prepared < 0);
  if (!writer.WriteRecords() || !scratch.Finish()) return refuse(true);
  if (version < 6300) {
    stream.WriteBoolean(true);
  } else {
    stream.WriteUnsignedInteger(156);
    WriteVJBodyBaseContent(stream, body);
  }
  scratch.CopyTo();
  writer.WriteFaceBaseContents(stream);
  if (decoded) verify->AddBody(&body, decoded.Get());
  return 1;
}

}  // namespace

int32_t WriteCompressedBrepDataToStream(QmgSerialization& stream, uint32_t version, QmBrepData& body,
                                        double requestedTolerance) {
  return WriteBody(stream, version, body, requestedTolerance, nullptr, nullptr, false);
}

int32_t WriteCompressedBrepData(QmSerialization& writer, QmBrepData& body) {
  TPrintFunctions* callbacks = writer.GetCallbacks() != nullptr ? writer.GetCallbacks() : &g_PrintFunctions;
  return WriteBody(writer, writer.GetVersion(), body, writer.GetBodyCompressionTolerance(), callbacks,
                   &writer.GetVJDecodedItems(), false);
}

int32_t ReadCompressedBrepDataFromStream(QmgDeserialization& stream, uint32_t version, uint32_t authoringVersion,
                                         QmBrepData& body) {
  if (version >= 6300 && !ReadVJBodyBaseContent(stream, body)) {
    QmKGeomTraceError(0xFFFFFFFFu, u"serialization/compressedbrep/vjwriter", __LINE__, 0);
    stream.SetErrorOnce(1);
    return 0;
  }
  QmVJDeserialization state(&stream, authoringVersion);
  if (auto* owner = dynamic_cast<QmDeserialization*>(&stream); owner != nullptr) {
    state.m_oProgress.m_pCallbacks = owner->GetCallbacks() != nullptr ? owner->GetCallbacks() : &g_PrintFunctions;
    state.m_oProgress.m_ucEnabled = 1;
  }
  int32_t result = 0;
  {
    QmVJBrepDataReader reader(state, body);
    result = reader.Read();
  }
  if (result != 1) {
    stream.SetErrorOnce(1);
    return 0;
  }
  // The modelling kernel of the source no longer describes decoded data.
  if (QmModellerAttribute* kernel = FindModellerAttribute(&body, u"SOURCE_MODELING_KERNEL"); kernel != nullptr)
    RemoveModellerAttribute(&body, *kernel);
  // What the file's schema declares beyond the known content.
  if (auto* reader = dynamic_cast<QmDeserialization*>(&stream); reader != nullptr && !reader->SkipSchemaContent(156)) {
    stream.SetErrorOnce(1);
    return 0;
  }
  return 1;
}

int32_t ReadCompressedBrepData(QmDeserialization& reader, QmBrepData& body) {
  return ReadCompressedBrepDataFromStream(reader, reader.GetVersion(), reader.GetAuthoringVersion(), body);
}
