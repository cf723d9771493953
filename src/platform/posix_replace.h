// The unknown-word list (and the review page, and lexivert-dict's output) is
// written whole under a temporary name and only then takes the place of the
// file its name leads to. Its rules, all here:
// - A name that is no regular file (a device, a pipe) is written as it is:
//   a rename would put a regular file in place of the node.
// - Links are followed to the file they lead to (a relative target from its
//   link's folder); that file is replaced, the links stay. A loop of links,
//   or a link through a file, fails as an open of that name would.
// - The temporary file lies beside the final name, so that the rename stays
//   on one file system; a name too long for the suffix gets a short one.
//   A name or path longer than the system takes fails before the output is
//   made, not at the rename.
// - A rename the system would refuse fails before the output is made: an
//   append-only folder, an immutable or append-only list, a list mounted
//   over, another user's list in a sticky folder (without CAP_FOWNER).
// - The new list takes the old one's owner and group where it may, its mode
//   whatever the umask, and its access list (ACL) of any size, set before
//   the mode; it is made owner-only until then. An access list that cannot
//   be set fails the list before the output is made.
// - It is made unnamed (O_TMPFILE) and kept open past the run's close of
//   it: a new list is linked straight into place, one that replaces an older
//   one is linked to its temporary name just before the rename. Where the
//   file system refuses O_TMPFILE it is named from its open, signals held
//   until that is noted.
// - At most kMostTemps temporary files at once, each in a slot of its own.
// - A signal that ends the run removes a named temporary file; the rename
//   is made with every signal held, after a last check for a break, and
//   once the last temporary file is in place the run has succeeded. Only SIGKILL between the link and
//   the rename of a list that replaces another leaves a temporary name.
// - A run that fails removes its temporary file; an unnamed one goes with
//   its descriptor.
#pragma once

#include <string>

#include "platform/file.h"

// The platform's temporary file, its rename and its removal (see platform.h).
int PosixOpenTemp(void* ctx, const std::string& name, File* out, std::string* temp_name, std::string* final_name);
bool PosixRename(void* ctx, const std::string& from, const std::string& to, int* err);
void PosixRemove(void* ctx, const std::string& name);

// True when F is the unnamed temporary file: it is then kept open for the
// rename to link it into place, and F is closed as far as the run goes.
bool KeptForRename(File& f);
