// The station import of a list of 1000 stations into an empty directory, all
// taken (as with "stavrix-cli import --yes"): the directory is written once,
// so the whole import stays well under a second.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "datahandling/StationDirectory.h"
#include "datahandling/StationImport.h"

int main(int argc, char** argv) {
    const int stations = argc > 1 ? std::atoi(argv[1]) : 1000;
    const auto root = std::filesystem::temp_directory_path() / ("stavrix-bench-" + std::to_string(::getpid()));
    const core::AppPaths paths = core::buildPaths(root);
    core::createFolders(paths);
    const auto list = root / "Stationen.txt";
    {
        std::ofstream out(list, std::ios::binary);
        for (int i = 0; i < stations; ++i)
            out << "BY001\t" << 10000 + i << "\tx\tPegel " << i << "\tVarimet\t0891234\tx\thydro\tgeheim\r\n";
    }
    datahandling::ImportDialogue yes;
    yes.askStation = [](const datahandling::ImportLine&) { return datahandling::ImportAnswer::Yes; };
    yes.askType = yes.askStation;
    double best = 1e9;
    std::size_t imported = 0;
    for (int run = 0; run < 5; ++run) {
        std::filesystem::remove(paths.stationDirectory);
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = datahandling::importStationFile(paths, list, yes);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (r.status != datahandling::ImportStatus::Done) return 1;
        imported = r.imported;
    }
    const auto size = std::filesystem::file_size(paths.stationDirectory);
    std::filesystem::remove_all(root);
    std::cout << "stations:       " << imported << "\n"
              << "directory:      " << size << " bytes\n"
              << "import:         " << best * 1000 << " ms (best of 5)\n";
    return imported == static_cast<std::size_t>(stations) ? 0 : 1;
}
