// A settings file of any bytes: loaded, every text shown as the program shows
// it (UTF-8 at the toolkit), the stored paths resolved below the root, and the
// record saved and loaded again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/Settings.h"
#include "platform/sys/LocalText.h"
#include "support/FuzzSupport.h"

namespace {

template <std::size_t N>
void show(const char16_t (&field)[N]) {
    (void)sys::toUtf8(sys::readField(field));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& root = fuzzsupport::ScratchRoot::instance();
    const core::AppPaths& paths = root.paths();
    fuzzsupport::writeFile(paths.settingsFile, fuzzsupport::bytesOf(data, size));

    core::SettingsRecord record{};
    core::loadSettings(paths, record);
    for (const auto& u : record.users) {
        show(u.name);
        show(u.firstName);
        show(u.visum);
        show(u.loggerUser);
        show(u.loggerPassword);
    }
    show(record.deviceName);
    show(record.portName);
    show(record.modemInit);
    show(record.dataOwnerCode);
    show(record.dataOwnerText);
    (void)paths.resolve(sys::readField(record.dataFilePath));
    (void)paths.resolve(sys::readField(record.logFilePath));
    (void)core::kQueryKindTexts.at(record.queryKind);

    if (!core::saveSettings(paths, record)) std::abort();
    core::SettingsRecord again{};
    if (!core::loadSettings(paths, again) || std::memcmp(&record, &again, sizeof record) != 0) std::abort();
    return 0;
}
