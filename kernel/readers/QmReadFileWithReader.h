#pragma once
// Reading one file through a reader: ReadFileWithReader chooses the reader
// (by format id, or from the file's name and content), loads it, makes the
// read parameters of its format as a copy of the caller's, checks the file,
// lets the reader fill a fresh model file and merges what it read into the
// caller's model file. A reader that meets a component file of another
// format may call it again while it reads: the caller's reader and log are
// put back afterwards.
//
// The answer is 0 or a read status: -1003 when no reader recognises the
// file, the reader is not available (its module or entry function is
// missing), the caller's own format is asked for without allowSameReader,
// or the reader's check refuses the file; -1002 when the read parameters
// cannot be made; -1011 when the reader reports a failure (its load fails,
// or it leaves the read state -2, or its BeforeRead is missing or refuses the
// read, which then reads nothing), and also when reads nested in one another
// on this thread go deeper than 64 (a file that names itself). resultStatus
// receives 1 on success and 2 on failure; formatId receives the format id of
// the reader that read. The built-in PRC reader (format id 24) has no
// BeforeRead or AfterRead.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"

class QmFileStructure;
class QmInfoLoadFile;
class QmModelFile;
class QmReadLogManager;
class QmReadParameters;
class QmReaderHandler;
struct QmReadContextEntry;

struct QmReadFileRequest {
  // Source data 0: the file at the path is read; else the value and its
  // size go to the reader unchanged (and the reader is not detected).
  uint64_t m_ullSourceData = 0;
  uint32_t m_uiSourceSize = 0;
  bool m_bAllowSameReader = false;
  // The file structures of the read are added to the target's list.
  bool m_bAddFileStructures = true;
  // The target takes the read model's product information and main file
  // structure.
  bool m_bCopyProductInformation = false;
  // Detection by the extension only.
  bool m_bExtensionOnly = false;
};

QM_KERNEL_API int32_t ReadFileWithReader(const QmReadParameters& parameters, const QmReadContextEntry* context,
                                         QmModelFile& target, QmReadLogManager& callerLog,
                                         uint32_t callingFormatId, const QmString& path,
                                         const QmReadFileRequest& request,
                                         std::vector<QmCstPtr<QmFileStructure>>& fileStructures,
                                         uint32_t& formatId, uint32_t& resultStatus);

// Runs the reader's load on a fresh model file and merges it into the
// target: 1 on success, 2 on failure.
QM_KERNEL_API uint32_t ReadIntoModelFile(const QmReaderHandler& handler, QmInfoLoadFile& information,
                                         QmModelFile& target,
                                         std::vector<QmCstPtr<QmFileStructure>>& fileStructures,
                                         uint32_t& formatId, bool addFileStructures, bool copyProductInformation);

// The text of a read status (-1001 to -1007), empty for any other code.
QM_KERNEL_API const char16_t* GetReadStatusText(int32_t status);
