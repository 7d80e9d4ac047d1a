/*
 * Gives the handler base its defaulted constructor and virtual destructor.
 */
#include "util/QmNotifyInterestingFileHandler.h"

QmNotifyInterestingFileHandler::QmNotifyInterestingFileHandler() = default;
QmNotifyInterestingFileHandler::~QmNotifyInterestingFileHandler() = default;
