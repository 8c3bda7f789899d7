// The receive thread's handling of any bytes in every link state: the first
// byte picks the state, the second how the bytes arrive (batch size, a data
// file or none, answer lines echoed, whether the line goes at the end). Every
// posted text is converted as the dialogs convert it, and the data file never
// holds more bytes than arrived.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "link/CommLink.h"
#include "platform/sys/LocalText.h"
#include "support/FuzzSupport.h"

namespace {

// Takes what the thread posts the way the event loop would, keeping nothing.
class DiscardingPoster : public ui::Poster {
public:
    void post(ui::WindowId, int, ui::Payload payload) override { (void)sys::toUtf8(payload.text); }
    void postMessageBox(ui::WindowId, std::u16string text, std::u16string caption, ui::Icon) override {
        (void)sys::toUtf8(text);
        (void)sys::toUtf8(caption);
    }
    void postSetText(ui::WindowId, int, std::u16string text) override { (void)sys::toUtf8(text); }
    void postAddItem(ui::WindowId, int, std::u16string text) override { (void)sys::toUtf8(text); }
};

constexpr std::uint32_t kStates[] = {comm::Idle,   comm::ModemInit, comm::Dialling,    comm::Connected,
                                     comm::LoginSent, comm::Answer, comm::RawData, comm::ParamAnswer,
                                     comm::kParamLoggedOff};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint32_t state = kStates[data[0] % std::size(kStates)];
    const std::uint8_t how = data[1];
    const std::size_t batch = (how & 0x0F) == 0 ? size : (how & 0x0F);
    const bool withFile = how & 0x10;
    const bool lineGoes = how & 0x20;
    data += 2;
    size -= 2;

    const auto& root = fuzzsupport::ScratchRoot::instance();
    const auto file = root.paths().baseFolder / "receive.rdt";
    DiscardingPoster poster;
    comm::CommLink link(poster);
    link.ownerWindow = 1;
    link.echoLines = (how & 0x40) ? 1 : 0;
    if (withFile && !link.createDataFile(file.string())) std::abort();
    link.linkState = state;
    for (std::size_t at = 0; at < size; at += batch) link.handleBytesForTest(data + at, std::min(batch, size - at));
    if (lineGoes) link.lineLostForTest();
    link.closeDataFile();
    if (withFile) {
        std::error_code ec;
        const auto written = std::filesystem::file_size(file, ec);
        if (ec || written > size) std::abort();
    }
    return 0;
}
