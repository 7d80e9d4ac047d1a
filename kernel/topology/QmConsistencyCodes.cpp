/*
 * Looks a consistency code up by linear search through a table expanded from the .def list; the
 * first matching entry wins.
 */
#include "topology/QmConsistencyCodes.h"

namespace {

struct CodeText {
  uint32_t code;
  const char* text;
};

constexpr CodeText kTexts[] = {
#define QM_CONSISTENCY_CODE(name, code, text) {code, text},
#include "topology/QmConsistencyCodes.def"
};

}  // namespace

const char* QmConsistencyCodeText(uint32_t code) {
  for (const CodeText& entry : kTexts)
    if (entry.code == code) return entry.text;
  return "Unknown consistency code";
}
