#include "readers/QmReaderHandler.h"

int32_t QmReaderCallbackNotAvailable(void*) { return -1; }
int32_t QmReaderCallbackDone(void*) { return 0; }

QmReaderHandler::~QmReaderHandler() = default;
