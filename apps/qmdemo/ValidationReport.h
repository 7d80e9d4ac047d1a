#pragma once
// The demo's validation report: when the model carries stored validation
// properties, they are checked against those computed from the model and
// the check's report is printed; otherwise a line says that none are
// stored.
#include <string>

class QmModelFile;

namespace qmdemo {

// path is the model's file (empty for the embedded sample).
void PrintValidationReport(QmModelFile& model, const std::string& path);

}  // namespace qmdemo
