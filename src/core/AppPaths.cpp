#include "core/AppPaths.h"

#include <system_error>

#include "platform/sys/Paths.h"

namespace core {

std::filesystem::path AppPaths::resolve(std::u16string_view stored) const {
    return sys::resolveStoredPath(programFolder, stored);
}

sys::LocalText storedBasePath(std::u16string_view below) {
    sys::LocalText out(kStoredBaseFolder);
    out += u'\\';
    out += below;
    return out;
}

AppPaths buildPaths(const std::filesystem::path& root) {
    AppPaths p;
    p.programFolder = root;
    p.baseFolder = root / "SVData";
    p.paraSetFolder = p.baseFolder / "ParaSet";
    p.settingsFolder = p.baseFolder / "Settings";
    p.exportFolder = p.baseFolder / "Export";
    p.previousFolder = p.baseFolder / "Previous";
    p.momDataFolder = p.baseFolder / "MomData";
    p.infoDataFolder = p.baseFolder / "InfoData";
    p.statDataFolder = p.baseFolder / "StatData";
    p.periDataFolder = p.baseFolder / "PeriData";
    p.conDataFolder = p.baseFolder / "ConData";
    p.modemProfileFolder = p.settingsFolder / "Logger-Modem";
    p.centreProfileFolder = p.settingsFolder / "SMS-Center";
    p.settingsFile = p.settingsFolder / "Solvadin.SET";
    p.stationDirectory = p.settingsFolder / "Pellarin.DIR";
    p.legacyStationDirectory = p.settingsFolder / "Solvadin.DIR";
    p.documentsFolder = root / "My Documents" / "Solvadin";
    return p;
}

bool createFolders(const AppPaths& p) {
    bool ok = true;
    for (const auto* folder : {&p.baseFolder, &p.paraSetFolder, &p.settingsFolder, &p.exportFolder,
                               &p.previousFolder, &p.momDataFolder, &p.infoDataFolder,
                               &p.statDataFolder, &p.periDataFolder, &p.conDataFolder,
                               &p.modemProfileFolder, &p.centreProfileFolder, &p.documentsFolder}) {
        std::error_code ec;
        std::filesystem::create_directories(*folder, ec);
        if (ec || !std::filesystem::is_directory(*folder, ec)) ok = false;
    }
    return ok;
}

}  // namespace core
