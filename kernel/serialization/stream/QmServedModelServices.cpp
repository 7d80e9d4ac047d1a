// Fills, when the library loads, the entries that the model-file server
// and its client bodies call in the PRC layer: binding a writer to the
// server's write data, the current file structure of the write and read
// data, the client's read data with its table of delayed items, and the
// native read of a client body's context and face graphics.
#include "core/QmCountedPtrLists.h"
#include "core/QmSourceForQmg.h"
#include "model/QmModelFile.h"
#include "model/QmModelFileServerServices.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/prc/QmPRCFileReadData.h"
#include "serialization/prc/QmPRCFileWriteData.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/topology/QmTopoContextSerialData.h"
#include "serialization/topology/QmTopologyPRC.h"
#include "topology/QmClientBrepData.h"
#include "topology/QmClientBrepDataServices.h"
#include "topology/QmTopoContext.h"

namespace {

constexpr const char16_t* kSource = u"serialization/servedmodel";
constexpr uint32_t kContextVersion = 3279;
constexpr uint32_t kFaceGraphicsVersion = 3336;

uint32_t BeginFile(QmSerialization& writer, QmPRCFileWriteData& data, QmModelFile& root) {
  return writer.BeginFile(&data, &root, nullptr) == 1 ? 0u : 1u;
}

QmPRCFileReadData* ReadDataOf(QmDeserialization& reader) {
  return dynamic_cast<QmPRCFileReadData*>(reader.GetFileReadData());
}

uint32_t RegisterDelayedItem(QmPRCFileReadData& data, uint32_t index, QmDelayedItem* item) {
  const uint32_t status = data.RegisterDelayedItem(index, item);
  if (status != 0) QmKGeomTraceError(status, kSource, __LINE__, 0);
  return status;
}

// The reader's current topology context: the PRC form's current context,
// else the context of the native form's current unit.
QmTopoContext* CurrentContext(QmDeserialization& reader) {
  if (QmTopoContext* context = QmTopologyPRC::GetCurrentTopoContext(reader)) return context;
  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(reader);
  QmTopoContextSerialData* unit = helper != nullptr ? helper->GetCurrentUnit() : nullptr;
  return unit != nullptr ? unit->GetContext() : nullptr;
}

uint32_t Refuse(QmDeserialization& reader, int line) {
  QmKGeomTraceError(0xFFFFFFFFu, kSource, line, 0);
  reader.SetErrorOnce(1);
  return 0xFFFFFFFFu;
}

// From 3279 the body takes the reader's current topology context (none
// fails the read); from 3336 each announced face's graphics follow, each
// into a new graphics source held at the face's index (null without).
uint32_t ReadContextAndSources(QmClientBrepData& body, QmDeserialization& reader) {
  if (reader.GetVersion() >= kContextVersion) {
    QmTopoContext* context = CurrentContext(reader);
    if (context == nullptr) return Refuse(reader, __LINE__);
    body.SetTopoContext(context);
  }
  if (reader.GetVersion() < kFaceGraphicsVersion) return 0;
  ClearCountedPtrArray(body.m_aSecondEntries);
  for (uint32_t i = 0; i < body.m_uiClientValue; ++i) {
    bool has = false;
    if (!reader.ReadBoolean(&has)) return Refuse(reader, __LINE__);
    if (!has) {
      AddToCountedPtrArray(body.m_aSecondEntries, static_cast<QmgCountedObject*>(nullptr));
      continue;
    }
    QmCstPtr<QmSourceForQmg> source(new QmSourceForQmg);
    if (!QmNativeBaseContent::ReadGraphics(source->m_oGraphics, reader)) return Refuse(reader, __LINE__);
    AddToCountedPtrArray(body.m_aSecondEntries, static_cast<QmgCountedObject*>(source.Get()));
  }
  return 0;
}

void RegisterServedModelServices() {
  QmModelFileServerServices& server = ModelFileServerServices();
  server.beginFile = &BeginFile;
  server.setCurrentFileStructure = [](QmPRCFileWriteData& data, uint32_t index) {
    data.SetCurrentFileStructureIndex(index);
  };
  QmClientBrepDataServices& client = ClientBrepDataServices();
  client.getReadData = &ReadDataOf;
  client.setCurrentFileStructure = [](QmPRCFileReadData& data, uint32_t index) {
    data.SetCurrentFileStructureIndex(index);
  };
  client.registerDelayedItem = &RegisterDelayedItem;
  client.readContextAndSources = &ReadContextAndSources;
}

const bool g_bServedModelServicesRegistered = (RegisterServedModelServices(), true);

}  // namespace
