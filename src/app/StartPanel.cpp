#include "app/StartPanel.h"

#include <atomic>

#include "core/LoggerModel.h"
#include "platform/ui/Preview.h"

namespace app {
namespace {

constexpr int kModelCombo = 1037;

}  // namespace

StartPanel::StartPanel(std::uint32_t& loggerModel) : Dialog(112), loggerModel_(loggerModel) {}

void StartPanel::onInit() {
    show(40025);
    // Combo line = loggerModel value.
    for (auto name : core::kLoggerModelTexts) addItem(kModelCombo, name);
    select(kModelCombo, static_cast<int>(std::atomic_ref<std::uint32_t>(loggerModel_).load()));
}

void StartPanel::onCommand(int id, ui::Notify) {
    switch (id) {
        case 40023: sendCommand(owner(), 40023); break;
        case 40024: sendCommand(owner(), 40027); break;
        case 40025: sendCommand(owner(), 40032); break;
        case 2: sendCommand(owner(), 40015); break;
        case kModelCombo:
            if (selection(kModelCombo) >= 0)
                std::atomic_ref<std::uint32_t>(loggerModel_).store(static_cast<std::uint32_t>(selection(kModelCombo)));
            break;
        default: break;
    }
}

}  // namespace app

namespace {
const ui::Preview kPreview{112, [] {
    static std::uint32_t model = 1;
    return std::make_unique<app::StartPanel>(model);
}};
}  // namespace
