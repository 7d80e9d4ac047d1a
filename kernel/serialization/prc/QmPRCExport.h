#pragma once
// The export of a whole model file as PRC: into the file at the writer
// data's output path or, with its into-memory flag, into its byte array;
// and as a one-page 3D PDF at the output path (the PRC written into memory
// first, then handed to the PDF output).
//
// The versions of the file write data that the caller left at 0 are
// completed (version and fourth word: the current PRC version; minimal
// version for read: 7094; kernel version: the current authoring version).
// The progress goes to the progress record's entries 8 (start, phase 2),
// 9 (the step count) and 11 (end); its stop flag cancels the write.
//
// Statuses: 0; -2099 without file write data, for a version whose form is
// not written (below 6300), when the PDF output is not there, or for a
// stream error other than these; -2002 when the file cannot be opened or
// written; -2004 when memory runs out.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmModelFile;
class QmModelFileWriterDataPrc;

QM_KERNEL_API int32_t QmWriteModelFilePRC(QmModelFile& model, QmModelFileWriterDataPrc& writerData);
QM_KERNEL_API int32_t QmWriteModelFilePDF(QmModelFile& model, QmModelFileWriterDataPrc& writerData);
