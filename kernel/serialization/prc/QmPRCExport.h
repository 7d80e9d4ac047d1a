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
// The file is written under a temporary name in the output path's folder
// and renamed onto the output path once complete (qmos/ReplacementFile.h):
// a write that fails leaves no file under the output name, and a file that
// was there stays as it was; a write into memory that fails leaves the
// byte array empty. No exception leaves either export.
//
// Statuses: 0; kQmKernelNotStarted (product/QmKernelStart.h) without a
// kernel start (no file is made); -2099 without file write data, for a
// version whose form is not written (below 6300), when the PDF output is
// not there, for a broken invariant met while writing, or for a stream
// error other than these; -2002 when the file cannot be created, written
// or renamed onto the output path; -2004 when memory runs out.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmModelFile;
class QmModelFileWriterDataPrc;

QM_KERNEL_API int32_t QmWriteModelFilePRC(QmModelFile& model, QmModelFileWriterDataPrc& writerData);
QM_KERNEL_API int32_t QmWriteModelFilePDF(QmModelFile& model, QmModelFileWriterDataPrc& writerData);
