#include "writers/QmWriterData.h"

QmWriterData::~QmWriterData() = default;
