#pragma once
// The lists of the triangle faces a thread destroyed, kept for the faces it
// makes next: a boolean builds and drops its solids' faces each time, and a
// face given the lists of an earlier one (emptied, their room kept) grows
// them without allocating. The lists' content is always a new face's (all
// empty); only their room differs.
namespace QmKernelTools::Boolean::Tessellated {

class FaceTriangle;

// Gives the face, whose lists are all empty, the lists the thread kept
// last, when it kept any.
void TakeKeptFaceLists(FaceTriangle& face) noexcept;
// Empties the face's lists (their records already given back or deleted)
// and keeps them for a later face, unless they are large, the thread keeps
// enough already, or the thread is ending.
void KeepFaceLists(FaceTriangle& face) noexcept;

}  // namespace QmKernelTools::Boolean::Tessellated
