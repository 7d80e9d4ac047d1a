#include "readers/QmReaderWriterData.h"

QmReaderWriterData::~QmReaderWriterData() = default;
