#include "writers/QmAIModelFileWriterData.h"

QmAIModelFileWriterData::~QmAIModelFileWriterData() = default;
QmFbxModelFileWriterData::~QmFbxModelFileWriterData() = default;
QmGltfModelFileWriterData::~QmGltfModelFileWriterData() = default;
QmObjModelFileWriterData::~QmObjModelFileWriterData() = default;
