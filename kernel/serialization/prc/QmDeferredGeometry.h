#pragma once
// QmDeferredGeometry: the geometry sections that a PRC read left unread.
//
// From loading level 2 on (QmReadParameters::m_iLoadingLevel), the reader
// of a file structure passes over its geometry section when every item
// linked to a body can be shown without it (each representation item has
// a tessellation): the items receive empty bodies with the tolerances of
// the extra-geometry section. The structure's read data keeps a delayed
// item (no item, the section's position and size) so that the geometry
// can be read later from the same file.
//
// Load reads every kept section into the read data it was left in: the
// contexts and bodies of the geometry section, then the extra-geometry
// section again for the serial types and face graphics, and gives each
// linked item its real body in place of the empty one, as a full read
// does. The file is checked against the read first: its header must give
// the same versions, file structures and section positions.
//
// A file read through PrcLoad keeps what the later load needs with the
// model file it read (its read state, QmModelFile::GetReadState): the
// file read data and the path, and only when some geometry was left
// unread. Load(model) reads that geometry; the read data holds its own
// references to the items it links, and the model file destroys the state
// before its entities, so neither outlives the other.
#include <cstdint>
#include <memory>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QmDelayedItem;
class QmDeserialization;
class QmDeserializationHelper;
class QmModelFile;

class QM_KERNEL_API QmDeferredGeometry {
 public:
  // The state of a delayed item that holds an unread geometry section,
  // and of one whose section was loaded since.
  static constexpr uint32_t kStateDeferred = 306;
  static constexpr uint32_t kStateLoaded = 307;

  // The loading level of the reader's read parameters: its load record's,
  // else the process-wide ones; 0 without either.
  static int32_t GetLoadingLevel(const QmDeserialization& reader);
  // Whether the geometry section of the structure being read is left
  // unread: a loading level of 2 or more, a section that is there and
  // items that do not need their bodies. Takes over the item links.
  static bool CanDefer(QmDeserialization& reader, QmDeserializationHelper& structureData);
  // Keeps the section's position and size in the structure's read data
  // (its deferred-geometry item, apart from the delayed items of client
  // bodies); 0 on success.
  static uint32_t Keep(QmDeserializationHelper& structureData, uint32_t offset, int32_t size);
  // The structure's delayed item of an unread geometry section, or null.
  static QmDelayedItem* FindDeferred(QmDeserializationHelper& structureData);
  // The number of structures of a file read whose geometry is unread.
  static uint32_t CountDeferred(QmDeserializationHelper& fileData);

  // Reads the unread geometry sections of a file read (the file read data
  // that the read filled) from the file at path. 0 on success and when
  // nothing is unread; QmDeserialization::kReadCannotOpen when the file
  // cannot be opened; kReadFailure when the file no longer matches the
  // read (nothing changes: the items keep their empty bodies) or a section
  // cannot be read (the structure's geometry stays listed as unread, so
  // that a later load can try again).
  static int32_t Load(QmDeserializationHelper& fileData, const QmString& path);

  // ---- geometry left unread by a read into a model file -----------------------------------
  // Leaves the file read data of a read of the model file from path with
  // the model file (its read state, replacing one held) when some of its
  // geometry is unread; otherwise the read data is destroyed and the model
  // file's state stays as it is.
  static void KeepWithModel(QmModelFile& model, std::unique_ptr<QmDeserializationHelper> fileData,
                            const QmString& path);
  // The number of structures of the model file's read whose geometry is
  // unread; 0 when the model file keeps none.
  static uint32_t CountDeferred(QmModelFile& model);
  // Load above with what the model file keeps: 0 when it keeps nothing.
  // After a successful load the kept read data is released, so a second
  // load does nothing; after a failure it stays and a later load can try
  // again.
  static int32_t Load(QmModelFile& model);
};
