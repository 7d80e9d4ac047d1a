#pragma once
// QmSharedMarkupData: the parts that the markups of a PRC file structure
// share (text properties, leader symbols, leader stubs, the dimensions'
// formats and lines), written once before the markups so that each
// markup's user data names them by index.
//
// From kernel version kKernelVersion the user data of the file
// structure's globals carries them after the globals' own tables of the
// user-data sub-context: the leader and text tables (font names, text
// properties, leader symbols, leader stubs) and the dimension format
// tables, of the sub-context's write data, which the markups' pre-pass
// filled. Older streams have no such data: their markups carry every
// part inline (index -1), which still reads.
//
// Parts are shared only where the tables are written: with a user-data
// sub-context and from that kernel version (SharesParts); otherwise the
// pre-pass leaves the tables empty and the parts travel inline.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmSharedMarkupData {
 public:
  static constexpr uint32_t kKernelVersion = 23306;

  // Whether the markups' user data written with the writer's current
  // write data names shared parts by index.
  static bool SharesParts(const QmSerialization& writer);
  // The tables of the writer's current write data (inside the globals'
  // user data, the sub-context's), when the kernel version carries them;
  // 1, or 0 with the stream error set.
  static uint32_t Write(QmSerialization& writer);
  // Into the reader's current read data's tables.
  static int Read(QmDeserialization& reader);
};
