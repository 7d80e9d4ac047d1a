#include "topology/QmCompressedBrepServices.h"

QmCompressedBrepServices& CompressedBrepServices() {
  static QmCompressedBrepServices services;
  return services;
}
