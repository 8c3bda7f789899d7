#include "datahandling/ExportFileCommand.h"

#include <filesystem>
#include <system_error>

#include "datahandling/RawDataExport.h"
#include "platform/sys/Paths.h"
#include "resources/Resources.h"

namespace datahandling {
namespace {

// Full paths of a desktop file system are longer than the handheld's names; the
// chosen name is not stored anywhere, so any path the system takes will do.
constexpr std::size_t kPathLimit = 4096;

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

ui::FileRequest rawFileRequest(const core::AppPaths& paths) {
    ui::FileRequest r;
    r.title = u"W\u00e4hle DatenFile";
    r.filters = {{u"Ambrel Rohdaten", u"*.rdt"}, {u"All (*.*)", u"*.*"}};
    r.defaultExt = res::string(40033);
    r.initialFolder = sys::fromFsPath(paths.baseFolder);
    r.mustExist = true;
    r.maxLength = kPathLimit;
    return r;
}

ui::FileRequest tableFileRequest(const core::AppPaths& paths, const std::filesystem::path& rawFile) {
    ui::FileRequest r;
    r.save = true;
    r.title = u"W\u00e4hle Solvadin File";
    r.filters = {{u"Tabelle .SVT", u"*.svt"}, {u"All (*.*)", u"*.*"}};
    r.defaultExt = u".svt";
    r.initialFolder = sys::fromFsPath(paths.exportFolder);
    r.initialName = sys::fromFsPath(rawFile.stem()) + u".svt";
    r.maxLength = kPathLimit;
    return r;
}

void exportDataFile(core::AppContext& ctx, ui::Dialog& owner) {
    auto raw = owner.openFile(rawFileRequest(ctx.paths));
    if (!raw) return;
    const std::filesystem::path rawPath = sys::toFsPath(*raw);
    auto out = owner.saveFile(tableFileRequest(ctx.paths, rawPath));
    if (!out) return;
    const std::filesystem::path outPath = sys::toFsPath(*out);
    if (sameFile(rawPath, outPath)) {
        owner.message(u"Die Exporttabelle kann nicht in das Rohdatenfile selbst geschrieben werden!");
        return;
    }

    owner.setCursor(ui::Cursor::Wait);
    ExportResult result = exportRawData(rawPath.string(), outPath.string());
    owner.setCursor(ui::Cursor::Arrow);
    for (auto& warning : result.warnings) owner.message(std::move(warning));
    if (result.status != ExportStatus::Ok)
        owner.message(sys::fromUtf8(exportFailureText(result, rawPath.string(), outPath.string())));
    else
        owner.message(exportDoneText(outPath), {}, ui::Icon::Info);
}

sys::LocalText exportDoneText(const std::filesystem::path& table) {
    return u"Die Exporttabelle wurde geschrieben:\r" + sys::fromFsPath(table);
}

}  // namespace datahandling
