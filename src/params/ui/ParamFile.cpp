#include "params/ui/ParamFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "core/LoggerModel.h"
#include "params/protocol/WireFormat.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/ErrorText.h"
#include "platform/sys/LocalText.h"
#include "platform/sys/Paths.h"

namespace params {
namespace {

// Paths a desktop file dialog returns are longer than the handheld's names;
// the chosen name is stored nowhere.
constexpr std::size_t kPathLimit = 4096;

std::u16string nameOf(const std::filesystem::path& path) { return sys::fromFsPath(path); }

}  // namespace

std::u16string paramFileExtension(Model model) {
    switch (model) {
        case Model::HV5x: return u"PH5";
        case Model::GW8: return u"PG8";
        case Model::GW5x:
        case Model::RM7: break;
    }
    return u"PG5";
}

std::filesystem::path defaultParamFile(const core::AppPaths& paths, Model model) {
    return paths.paraSetFolder / sys::toFsPath(u"default." + paramFileExtension(model));
}

ParamFileRead readParamFile(const std::filesystem::path& path, ModelParams& params) {
    ParamFileRead r;
    std::error_code ec;
    std::string bytes;
    const sys::ReadStatus status = sys::readFilePrefix(path, params.bytes().size(), bytes);
    const int err = errno;
    if (status != sys::ReadStatus::Ok) {
        const std::string reason = sys::fileErrorText(status == sys::ReadStatus::Missing ? ENOENT : err);
        r.error = u"Keine Stations-Informationen gefunden!\r\n" + nameOf(path) + u": " + sys::fromUtf8(reason);
        return r;
    }
    r.size = std::filesystem::file_size(path, ec);
    if (ec) r.size = bytes.size();
    params.zero();
    std::memcpy(params.bytes().data(), bytes.data(), bytes.size());
    r.ok = true;
    return r;
}

bool writeParamFile(const std::filesystem::path& path, const ModelParams& params, std::u16string* error) {
    const auto b = params.bytes();
    std::string why;
    if (sys::writeFileAtomically(path, {reinterpret_cast<const char*>(b.data()), b.size()}, &why)) return true;
    if (error) *error = sys::fromUtf8(why);
    return false;
}

std::u16string paramFileSizeWarning(std::u16string_view name, Model model, std::uintmax_t size) {
    const std::size_t expected = modelTable(model).blockSize;
    if (size == expected) return {};
    return std::u16string(name) + u" ist kein Parametersatz f\u00FCr " + widen(modelTable(model).name) + u" (" +
           sys::fromBytes(std::to_string(size)) + u" statt " + sys::fromBytes(std::to_string(expected)) + u" Byte)";
}

std::u16string paramFileModelWarning(std::u16string_view name, const ModelParams& loaded) {
    if (loaded.model() == Model::GW8) return {};
    const std::u16string version = sys::readField(loaded.block().versionText);
    const std::u16string_view named = core::stationTypeOfIdentity(u"-/-/-/" + version);
    if (named.empty() || named == widen(loaded.table().name)) return {};
    return std::u16string(name) + u" ist ein Parametersatz f\u00FCr " + std::u16string(named) + u", nicht f\u00FCr " +
           widen(loaded.table().name);
}

void clearAfterLoading(ModelParams& params) {
    if (params.model() != Model::RM7 && params.model() != Model::GW5x) return;
    LoggerParams& b = params.block();
    const bool rm7 = params.model() == Model::RM7;
    // GW-5x keeps its counts in the low byte.
    auto count = [rm7](u32 c) { return rm7 ? c : c % 256; };
    clearPasswords(b, count(b.passwordCount));
    clearChannels(b, count(b.channelCount));
    clearLimits(b, count(b.limitCount));
    clearAlarms(b, count(b.alarmCount));
    clearTimers(b, count(b.timerCount));
    if (rm7) clearCalculations(b, b.calculationCount);
}

std::u16string proposedParamFileName(const ModelParams& params) {
    return sys::safeFileNamePart(params.ownerCode() + u"-" + params.stationNumber() + u" " + params.stationName()) +
           u"." + paramFileExtension(params.model());
}

ui::FileRequest paramFileRequest(const core::AppPaths& paths, const ModelParams& params, bool save) {
    const std::u16string ext = paramFileExtension(params.model());
    ui::FileRequest r;
    r.save = save;
    r.title = save ? u"Speichere Parameter-File" : u"Lese Parameter-File";
    r.filters = {{u"TEXT Files (*." + ext + u")", u"*." + ext}, {u"All Files (*.*)", u"*.*"}};
    r.defaultExt = ext;
    r.initialFolder = sys::fromFsPath(paths.paraSetFolder);
    if (save) r.initialName = proposedParamFileName(params);
    r.mustExist = !save;
    r.maxLength = kPathLimit;
    return r;
}

bool loadParamFile(ui::Dialog& owner, const core::AppPaths& paths, ModelParams& params) {
    auto chosen = owner.openFile(paramFileRequest(paths, params, false));
    if (!chosen) return false;
    // Read beside the block first: the block changes only once the file is taken.
    SharedParams shared;
    ModelParams loaded(params.model(), shared);
    const ParamFileRead r = readParamFile(sys::toFsPath(*chosen), loaded);
    if (!r.ok) {
        owner.message(r.error);
        return false;
    }
    std::u16string warning = paramFileSizeWarning(*chosen, params.model(), r.size);
    if (warning.empty()) warning = paramFileModelWarning(*chosen, loaded);
    if (!warning.empty() && owner.message(warning + u"\r\nTrotzdem laden?", u"Info", ui::Icon::Question,
                                          ui::Buttons::YesNo, 1) != ui::Answer::Yes)
        return false;
    const auto from = loaded.bytes();
    std::copy(from.begin(), from.end(), params.bytes().begin());
    params.formStationIdText();
    clearAfterLoading(params);
    return true;
}

bool saveParamFile(ui::Dialog& owner, const core::AppPaths& paths, const ModelParams& params) {
    auto chosen = owner.saveFile(paramFileRequest(paths, params, true));
    if (!chosen) return false;
    std::u16string error;
    if (writeParamFile(sys::toFsPath(*chosen), params, &error)) return true;
    owner.message(error);
    return false;
}

void loadDefaultParamFile(const core::AppPaths& paths, ModelParams& params) {
    params.zero();
    readParamFile(defaultParamFile(paths, params.model()), params);
    clearAfterLoading(params);
    params.formStationIdText();
}

bool saveDefaultParamFile(const core::AppPaths& paths, const ModelParams& params, std::u16string* error) {
    std::error_code ec;
    std::filesystem::create_directories(paths.paraSetFolder, ec);
    return writeParamFile(defaultParamFile(paths, params.model()), params, error);
}

}  // namespace params
