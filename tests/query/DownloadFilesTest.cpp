// What a finished download leaves besides the raw file, when part of it fails.

#include <gtest/gtest.h>

#include "datahandling/RawFixtures.h"
#include "query/DownloadFiles.h"
#include "support/TempRoot.h"

namespace {

TEST(DownloadFiles, AFailedDatedCopyIsToldAndTheExportIsMadeAllTheSame) {
    testsupport::TempRoot root;
    core::AppPaths paths = root.paths();
    ASSERT_TRUE(core::createFolders(paths));
    // "Previous" is taken by a file: the dated copy cannot be written there.
    std::filesystem::remove_all(paths.previousFolder);
    testsupport::writeFile(paths.previousFolder, "not a folder");
    const auto raw = root.path() / "SVData/0815-4711.rdt";
    testsupport::writeFile(raw, fixtures::twoYearsWithSum());

    core::StationEntry station{};
    sys::writeField(station.owner, u"0815");
    sys::writeField(station.number, u"4711");
    query::DownloadStorage s;
    s.paths = &paths;
    s.rawFile = raw;
    s.datedCopy = true;
    s.station = &station;
    s.year = 2024;
    s.mark = 102855;
    const query::StorageResult r = query::storeDownload(s);

    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.firstFailed, paths.previousFolder / "0815-4711-2024-102855.rdt");
    EXPECT_TRUE(r.copy.empty());
    EXPECT_EQ(r.exportFile, paths.exportFolder / "0815-4711-2024-102855.svt");
    EXPECT_TRUE(std::filesystem::file_size(r.exportFile) > 0);
}

}  // namespace
