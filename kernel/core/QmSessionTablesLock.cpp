/*
 * Supplies the one recursive mutex behind the lock, constructed on the first call.
 */
#include "core/QmSessionTablesLock.h"

std::recursive_mutex& SessionTablesMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}
