// A station import file of any bytes: its stations parsed, the questions asked
// about them, and the import run to its end with every station and type
// confirmed, into an empty directory. Whatever the file names, every file path
// of an imported station stays below the root, and the directory holds each
// station once.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "datahandling/StationDirectory.h"
#include "datahandling/StationImport.h"
#include "platform/sys/LocalText.h"
#include "support/FuzzSupport.h"

namespace {

void checkBelowRoot(const core::AppPaths& paths, const char16_t* stored, std::size_t capacity) {
    const auto full = paths.resolve(sys::readField(stored, capacity)).lexically_normal().native();
    const auto root = paths.programFolder.lexically_normal().native();
    if (full.compare(0, root.size(), root) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzsupport::bytesOf(data, size);
    const auto parsed = datahandling::parseImportFile(bytes);
    if (parsed) {
        for (const datahandling::ImportLine& line : *parsed) {
            (void)sys::toUtf8(datahandling::importStationQuestion(line));
            (void)sys::toUtf8(datahandling::importTypeQuestion(line));
            (void)sys::toUtf8(datahandling::importDuplicateText(line));
            (void)datahandling::isVarimet(line.typeText);
            (void)datahandling::confirmedLoggerType(line.typeText);
        }
    }

    const auto& root = fuzzsupport::ScratchRoot::instance();
    root.reset();
    const core::AppPaths& paths = root.paths();
    const auto file = paths.documentsFolder / "import.txt";
    fuzzsupport::writeFile(file, bytes);
    datahandling::ImportDialogue yes;
    yes.askStation = [](const datahandling::ImportLine&) { return datahandling::ImportAnswer::Yes; };
    yes.askType = [](const datahandling::ImportLine&) { return datahandling::ImportAnswer::Yes; };
    yes.duplicate = [](const datahandling::ImportLine&) {};
    const datahandling::ImportResult r = datahandling::importStationFile(paths, file, yes);
    if (r.status == datahandling::ImportStatus::Done) {
        const auto entries = datahandling::readStationDirectory(paths, datahandling::DirectoryOpen::CreateIfMissing);
        if (!entries || entries->size() != r.imported) std::abort();
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const core::StationEntry& e = (*entries)[i];
            checkBelowRoot(paths, e.rawDataPath, std::size(e.rawDataPath));
            checkBelowRoot(paths, e.momentaryPath, std::size(e.momentaryPath));
            for (std::size_t j = 0; j < i; ++j)
                if (datahandling::sameStation(e, (*entries)[j])) std::abort();
        }
    }
    return 0;
}
