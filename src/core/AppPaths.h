#pragma once
// Every folder and file path the program derives from its root folder. The root
// stands for the program folder of the handheld: data lie in ROOT/SVData, the
// documents folder is ROOT/My Documents/Solvadin.

#include <filesystem>
#include <string_view>

#include "platform/sys/LocalText.h"

namespace core {

struct AppPaths {
    std::filesystem::path programFolder;  // the root
    std::filesystem::path baseFolder;     // SVData
    std::filesystem::path settingsFile;   // SVData/Settings/Solvadin.SET
    std::filesystem::path stationDirectory;        // SVData/Settings/Pellarin.DIR
    std::filesystem::path legacyStationDirectory;  // SVData/Settings/Solvadin.DIR
    std::filesystem::path documentsFolder;         // My Documents/Solvadin

    // Sub-folders of the base folder, in the order they are created.
    std::filesystem::path paraSetFolder;
    std::filesystem::path settingsFolder;
    std::filesystem::path exportFolder;
    std::filesystem::path previousFolder;
    std::filesystem::path momDataFolder;
    std::filesystem::path infoDataFolder;
    std::filesystem::path statDataFolder;
    std::filesystem::path periDataFolder;
    std::filesystem::path conDataFolder;  // created only
    // Profiles of the logger's modems and of SMS/pager service centres.
    std::filesystem::path modemProfileFolder;   // SVData/Settings/Logger-Modem
    std::filesystem::path centreProfileFolder;  // SVData/Settings/SMS-Center

    // A path as the records keep it, resolved against the root.
    std::filesystem::path resolve(std::u16string_view stored) const;
};

// The base folder as records store it: paths kept in records are relative to
// the root, with backslashes, so a data folder can be moved or copied whole.
inline constexpr std::u16string_view kStoredBaseFolder = u"SVData";

// Stored form of a path below the base folder ("SVData\" + below).
sys::LocalText storedBasePath(std::u16string_view below);

AppPaths buildPaths(const std::filesystem::path& root);

// Creates the base folder, its sub-folders and the documents folder. Existing
// folders are fine; returns false if one could not be made (start-up goes on:
// whatever then fails to open says so).
bool createFolders(const AppPaths& paths);

}  // namespace core
