#include "serialization/QmTopoContextSwapIO.h"

#include "topology/QmTopoContext.h"

// The PRC serialization of topology is not part of the kernel yet: until
// it is, every one of these reports a failure, so that the store keeps
// every context in memory (its documented behaviour when a write fails).

int32_t WriteTopoContextToSwapFile(QmTopoContext&, std::FILE*, QmgCountedObject*& serialData,
                                   QmSchemaInMemory*& schema) {
  serialData = nullptr;
  schema = nullptr;
  return -1;
}

int32_t ReadTopoContextFromSwapFile(const QmTopoContext&, std::FILE*, uint64_t,
                                    QmCstPtr<QmTopoContext>& out) {
  out = nullptr;
  return -1;
}

int32_t CopySwapFileBitsToWriter(std::FILE*, QmSerialization&) { return 0; }

int32_t CopyWriterStreamToSwapFile(QmSerialization&, std::FILE*) { return 0; }

int32_t LoadTopoContextFromOldVersionSwapFile(QmTopoContext&, std::FILE*, QmPRCFileReadData&) { return -1; }
