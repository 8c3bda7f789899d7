#pragma once
// The main window "Stavrix" with the menu bar of resource 450. Every command it
// receives (menu, start panel, other windows) goes to the command table.

#include "app/Commands.h"
#include "core/AppContext.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Painter.h"

namespace app {

inline constexpr int kMainWindowResource = 100;
inline constexpr int kMainMenu = 450;

// The font of the large-figure displays: 30 pixels, normal weight, Tahoma.
inline ui::Font displayFont() { return ui::Font{30, 400, u"Tahoma"}; }

// The text of the About box.
std::u16string aboutText();

class MainWindow : public ui::Dialog {
public:
    MainWindow(core::AppContext& ctx, const CommandTable& commands);

    void onCommand(int id, ui::Notify notify) override;
    // The close box ends the program the way "Beenden" does, settings saved.
    void onClose() override;
    bool escapeCloses() const override { return false; }

private:
    core::AppContext& ctx_;
    const CommandTable& commands_;
};

}  // namespace app
