#include "tessellation/tessinside/QmInteriorWorkStore.h"

QmInteriorWorkStore& GetInteriorWorkStore() {
  thread_local QmInteriorWorkStore store;
  return store;
}
