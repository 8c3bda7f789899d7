#include "datahandling/CollectiveFileReminder.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "platform/sys/ErrorText.h"
#include "platform/sys/Paths.h"
#include "resources/Resources.h"

namespace datahandling {

namespace {

namespace fs = std::filesystem;

sys::LocalText number(std::uintmax_t n) { return sys::fromBytes(std::to_string(n)); }

// Deletes the file; a failure is told (a file that is gone already is no failure).
bool remove(ui::Dialog& owner, const fs::path& path, const sys::LocalText& shown) {
    std::error_code ec;
    fs::remove(path, ec);
    if (!ec) return true;
    owner.message(u"Das File " + shown + u" kann nicht gel\u00F6scht werden: " +
                  sys::fromUtf8(sys::fileErrorText(ec.value())));
    return false;
}

}  // namespace

void checkCollectiveFile(core::AppContext& ctx, ui::Dialog& owner) {
    const sys::LocalText stored = sys::readField(ctx.settings.dataFilePath);
    if (stored.empty()) return;
    const fs::path data = ctx.paths.resolve(stored);
    std::error_code ec;
    if (!fs::exists(data, ec)) std::ofstream(data, std::ios::binary | std::ios::app);  // created empty
    const std::uintmax_t bytes = fs::file_size(data, ec);
    if (ec) return;  // cannot be opened: nothing to remind of
    std::uintmax_t kb = bytes / 1024;
    // The user is shown where the file really is, not the record's handheld form.
    const sys::LocalText shown = sys::fromFsPath(data);

    if (ctx.settings.logFileEnabled == 1) {
        const sys::LocalText logStored = sys::readField(ctx.settings.logFilePath);
        const fs::path log = ctx.paths.resolve(logStored);
        if (!logStored.empty() && fs::exists(log, ec)) {
            const auto dataTime = fs::last_write_time(data, ec);
            const bool dataTimeOk = !ec;
            const auto logTime = fs::last_write_time(log, ec);
            // Written before the import log: Ambrel has taken it since. A question
            // that deletes has "Nein" as its default: Enter keeps the files.
            if (dataTimeOk && !ec && dataTime < logTime &&
                owner.message(res::fillIn(res::string(40022), {shown, number(kb)}), u"Frage", ui::Icon::Question,
                              ui::Buttons::YesNo, 1) == ui::Answer::Yes) {
                remove(owner, log, sys::fromFsPath(log));
                if (remove(owner, data, shown)) kb = 0;
            }
        } else if (kb > kReminderNoteKb) {
            owner.message(res::fillIn(res::string(40023), {shown}), u"Anmerkung", ui::Icon::Info);
        }
    }
    if (kb > kReminderDeleteKb &&
        owner.message(res::fillIn(res::string(40021), {shown, number(kb)}), u"Frage", ui::Icon::Question,
                      ui::Buttons::YesNo, 1) == ui::Answer::Yes)
        remove(owner, data, shown);
}

}  // namespace datahandling
