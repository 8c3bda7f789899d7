#include "datahandling/ExportFileCommand.h"

#include <filesystem>
#include <system_error>

#include <cctype>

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
    r.filters = {{u"Tabelle .SVT", u"*.svt"},
                 {u"CSV (UTF-8)", u"*.csv"},
                 {u"ZRXP", u"*.zrx"},
                 {u"All (*.*)", u"*.*"}};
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

    ValueExportOptions options;
    options.format = exportFormatOf(outPath);
    options.utcOffsetMinutes = standardUtcOffsetMinutes();
    owner.setCursor(ui::Cursor::Wait);
    ExportResult result = exportValues(rawPath.string(), outPath.string(), options);
    owner.setCursor(ui::Cursor::Arrow);
    for (auto& warning : result.warnings) owner.message(std::move(warning));
    if (result.status != ExportStatus::Ok) {
        owner.message(sys::fromUtf8(exportFailureText(result, rawPath.string(), outPath.string())));
        return;
    }
    sys::LocalText done = exportDoneText(outPath);
    if (result.merged > 0)
        done += u"\r" + sys::fromUtf8(std::to_string(result.merged)) +
                u" mehrfach vorhandene Werte zusammengefasst (der sp\u00e4tere Download gilt).";
    owner.message(std::move(done), {}, ui::Icon::Info);
}

ExportFormat exportFormatOf(const std::filesystem::path& out) {
    std::string ext = out.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".csv") return ExportFormat::Csv;
    if (ext == ".zrx" || ext == ".zrxp") return ExportFormat::Zrxp;
    return ExportFormat::Table;
}

sys::LocalText exportDoneText(const std::filesystem::path& table) {
    if (exportFormatOf(table) != ExportFormat::Table) return u"Die Daten wurden geschrieben:\r" + sys::fromFsPath(table);
    return u"Die Exporttabelle wurde geschrieben:\r" + sys::fromFsPath(table);
}

}  // namespace datahandling
