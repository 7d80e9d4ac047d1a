#pragma once
// Whether a model file can be written as PRC with several file structures:
// the tree must be clean. The answer is the first fault found, as the type
// id of the kind of entity at fault, or 0 when the model can be written:
//   1000047  the model still has product definitions; it has root
//            occurrences but no file structure; the writer's division of
//            the model into its file structures fails or leaves links it
//            cannot place; a root occurrence is missing or has a prototype
//   1000904  a file structure is missing or has no root occurrence; an
//            occurrence is reached twice (from two structures, twice from
//            one, or through a loop of sons)
//   1000901  an occurrence holds nothing: no part definition, no son, no
//            prototype and no external data
//   1000902  a representation item is reached a second time (it belongs to
//            two parts, or twice to one, or a set holds itself)
//   1000903  an occurrence's entity reference designates something out of
//            its reach (an occurrence not below it, an item, view, markup
//            or topology reference its content does not hold)
//   1000601  a markup holds a missing linked item
//   1000618  a markup's leader is missing, its chain of next leaders comes
//            back to one of its leaders, or a leader's link is not one of
//            the markup's links
//   1000603  a link of a markup, view, annotation or animation designates
//            what is not referencable or not in its owner's reach, or names
//            an occurrence out of reach
//   1000077  a link designates a topology reference into no body of the
//            owner's content
//   1000079  a view array holds a missing entry, or a view a missing link
//   1000700  an annotation entry is missing, or a view shows an annotation
//            that is not its owner's
//   1001801  an occurrence's animation links do not pair up (a missing
//            animation, holder or linked item)
//   <id>     a representation item without a graphics block: its own type id
// The model is not changed (the check keeps its marks to itself).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmModelFile;

// The deepest product tree or nesting of sets the check walks; a deeper one
// is refused as a broken structure (1000904, or 1000902 for sets).
inline constexpr uint32_t kQmWriteCheckMaxDepth = 4096;

QM_KERNEL_API uint32_t CheckModelFileForPRCWrite(QmModelFile& model);
