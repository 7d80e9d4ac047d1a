#include "transformation/QmTransformationStreamServices.h"

QmTransformationStreamServices& TransformationStreamServices() {
  static QmTransformationStreamServices services;
  return services;
}
