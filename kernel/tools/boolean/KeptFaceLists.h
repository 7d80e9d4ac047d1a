#pragma once
// The lists of the triangle faces a thread destroyed, kept for the faces it
// makes next: a boolean builds and drops its solids' faces each time, and a
// face given the lists of an earlier one (emptied, their room kept) grows
// them without allocating. The lists' content is always a new face's (all
// empty); only their room differs.
#include <cstddef>

namespace QmKernelTools::Boolean::Tessellated {

class FaceTriangle;

// The memory of a face the thread destroyed, for the face it makes next
// (FaceTriangle's operator new and delete): a block of the size asked,
// from the thread's kept ones or new; a block given back is kept, or
// freed beyond a few hundred kept or while the thread ends.
void* TakeFaceBlock(size_t size);
void KeepFaceBlock(void* block, size_t size) noexcept;

// Gives the face, whose lists are all empty, the lists the thread kept
// last, when it kept any.
void TakeKeptFaceLists(FaceTriangle& face) noexcept;
// Empties the face's lists (their records already given back or deleted)
// and keeps them for a later face, unless they are large, the thread keeps
// enough already, or the thread is ending.
void KeepFaceLists(FaceTriangle& face) noexcept;

}  // namespace QmKernelTools::Boolean::Tessellated
