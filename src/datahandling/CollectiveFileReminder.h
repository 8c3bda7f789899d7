#pragma once
// The reminder about the collective raw data file (dataFilePath of the
// settings), into which downloads are appended: import it into Ambrel, and
// delete it once Ambrel has taken it (the import log is newer) or it has grown
// large. Run at start-up and before the station list opens. Nothing is deleted
// without the user's "Ja"; a deletion that fails is told.

#include <cstdint>

#include "core/AppContext.h"
#include "platform/ui/Dialog.h"

namespace datahandling {

// Sizes in kB (file size / 1024, truncated): above kNoteKb a note (without an
// import log), above kDeleteKb the offer to delete.
inline constexpr std::uintmax_t kReminderNoteKb = 512;
inline constexpr std::uintmax_t kReminderDeleteKb = 5120;

void checkCollectiveFile(core::AppContext& ctx, ui::Dialog& owner);

}  // namespace datahandling
