// The read parameters of each reader format.
#include <new>

#include "readers/QmFormatReadParameters.h"
#include "readers/QmReadParameters.h"
#include "serialization/prc/QmReadPrcParameters.h"

QmReadParameters* CreateReadParameters(uint32_t formatId) {
  switch (formatId) {
    case 3: return new (std::nothrow) QmReadCv5Parameters();
    case 5: return new (std::nothrow) QmReadUgParameters();
    case 9: return new (std::nothrow) QmReadIGESParameters();
    case 12: return new (std::nothrow) QmReadSTLParameters();
    case 13: return new (std::nothrow) QmReadWrlParameters();
    case 14: return new (std::nothrow) QmReadDxfParameters();
    case 16: return new (std::nothrow) QmReadProParameters();
    case 18: return new (std::nothrow) QmReadStepParameters();
    case 19: return new (std::nothrow) QmReadIdeasParameters();
    case 20: return new (std::nothrow) QmReadJtParameters();
    case 22: return new (std::nothrow) QmReadSlwParameters();
    case 24: return new (std::nothrow) QmReadPrcParameters();
    case 30: return new (std::nothrow) QmReadInvParameters();
    case 32: return new (std::nothrow) QmReadPdfParameters();
    case 33: return new (std::nothrow) QmReadU3DParameters();
    case 34: return new (std::nothrow) QmReadIfcParameters();
    case 50: return new (std::nothrow) QmReadRvtParameters();
    default: return new (std::nothrow) QmReadParameters();
  }
}

QmReadParameters* CreateReadParametersCopy(uint32_t formatId, const QmReadParameters& source) {
  QmReadParameters* parameters = CreateReadParameters(formatId);
  if (parameters != nullptr) parameters->CopyFrom(source);
  return parameters;
}
