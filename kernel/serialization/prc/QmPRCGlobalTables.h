#pragma once
// The tables of a file structure's globals section in PRC form, as the
// globals section writes and reads them and as a host may write and read
// them alone:
//   the tessellation chord-height ratio and angle (Double each, from the
//   file structure's globals; 2000 and 40 without one), the markup font
//   data (the default font family name, then the font families: name,
//   character set, their keys' sizes and attributes), the graphics tables
//   (colours to fill patterns, QmFileGraphicsTables), the reference
//   coordinate systems (a count, then each as a representation item).
// Inside the globals' user data follow the kernel's own tables: the
// drafting standards, cameras, attribute units (always an empty list so
// far) and mapping operators, gated by the kernel version; they are the
// file structure's tables, so they are taken from and read into the data
// that owns the user-data sub-context. Last, from version 15083, the
// material properties of the current data.
//
// The reader merges each table into the session's tables and keeps, in the
// reader's read data, the map from file position to session index.
// Statuses: 1 written / non-zero read; 0 on failure (stream error 1).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmSerialization;
class QmDeserialization;

QM_KERNEL_API uint32_t QmWriteGlobalTables(QmSerialization& writer, bool withoutMarkups);
QM_KERNEL_API uint32_t QmReadGlobalTables(QmDeserialization& reader, bool withoutMarkups);
