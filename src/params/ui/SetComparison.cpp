#include "params/ui/SetComparison.h"

#include <cstring>
#include <filesystem>
#include <utility>

#include "params/ui/ParamDifferencesDialog.h"
#include "params/ui/ParamFile.h"
#include "platform/sys/Paths.h"

namespace params {

void SetComparison::begin(const ModelParams& shown, bool offerSend) {
    const auto bytes = shown.bytes();
    shown_.assign(bytes.begin(), bytes.end());
    running_ = true;
    offerSend_ = offerSend;
}

std::vector<SetDifference> SetComparison::finish(ModelParams& params) {
    SharedParams shared;
    ModelParams logger(params.model(), shared);
    std::memcpy(logger.bytes().data(), params.bytes().data(), params.bytes().size());
    cancel(params);
    return compare(params, logger);
}

void SetComparison::cancel(ModelParams& params) {
    if (running_ && shown_.size() == params.bytes().size())
        std::memcpy(params.bytes().data(), shown_.data(), shown_.size());
    params.formStationIdText();
    running_ = false;
}

void compareWithFile(ui::Dialog& owner, const core::AppPaths& paths, const ModelParams& shown) {
    ui::FileRequest request = paramFileRequest(paths, shown, false);
    request.title = u"Vergleiche mit Parameter-File";
    request.mustExist = true;
    const auto chosen = owner.openFile(request);
    if (!chosen) return;
    const std::filesystem::path path = sys::toFsPath(*chosen);
    SharedParams shared;
    ModelParams other(shown.model(), shared);
    const ParamFileRead read = readParamFile(path, other);
    if (!read.ok) {
        owner.message(read.error);
        return;
    }
    const std::u16string name = sys::fromUtf8(path.filename().string());
    if (auto warning = paramFileSizeWarning(name, shown.model(), read.size); !warning.empty()) {
        owner.message(warning + u"\r\nNicht verglichen.");
        return;
    }
    std::vector<SetDifference> differences = compare(shown, other);
    if (differences.empty()) {
        owner.message(u"Keine Unterschiede zur Datei " + name + u".", u"Vergleichen", ui::Icon::Info);
        return;
    }
    ParamDifferencesDialog dialog(std::move(differences), u"Datei " + name, false);
    owner.runModal(dialog);
}

bool showLoggerDifferences(ui::Dialog& owner, std::vector<SetDifference> differences, bool offerSend) {
    if (differences.empty()) {
        if (!offerSend) {
            owner.message(u"Keine Unterschiede zum Logger.", u"Vergleichen", ui::Icon::Info);
            return false;
        }
        return owner.message(u"Keine Unterschiede zum Logger.\r\nTrotzdem senden?", u"Vergleichen",
                             ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes;
    }
    ParamDifferencesDialog dialog(std::move(differences), u"Logger", offerSend);
    return owner.runModal(dialog) == ParamDifferencesDialog::kSend;
}

}  // namespace params
