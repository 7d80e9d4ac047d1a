#include "writers/QmFormatWriterData.h"

#define QM_FORMAT_WRITER_DATA(Name, Index) Qm##Name##ModelFileWriterData::~Qm##Name##ModelFileWriterData() = default;
#include "writers/QmFormatWriterDataKinds.def"
