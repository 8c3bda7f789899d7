// CommLink: opening and closing the port, sending, and the receive thread's
// loop over port events. The handling of received bytes is in ReceiveHandling.cpp.

#include "link/CommLink.h"

#include "platform/sys/ErrorText.h"

#include "platform/sys/LocalText.h"

namespace comm {

using namespace std::chrono_literals;

namespace {
constexpr int kQuietMs = 20;
}

CommLink::CommLink(ui::Poster& poster, std::unique_ptr<serial::Port> port)
    : poster_(poster), port_(port ? std::move(port) : std::make_unique<serial::Port>()),
      delay_(realDelay()), readBuffer_(std::make_unique<std::uint8_t[]>(kReadBlock)) {
    auto memory = std::make_shared<std::atomic<std::uint32_t>>(0);
    lineModeMemory_ = {[memory] { return memory->load(); }, [memory](std::uint32_t v) { *memory = v; }};
}

CommLink::~CommLink() {
    closePort();
    closeDataFile();
}

void CommLink::setForegroundWindow(std::function<ui::WindowId()> foreground) {
    foreground_ = std::move(foreground);
}

void CommLink::setLineModeMemory(LineModeMemory memory) { lineModeMemory_ = std::move(memory); }

void CommLink::setDelay(std::shared_ptr<Delay> delay) { delay_ = std::move(delay); }

// ---- Opening, closing, sending --------------------------------------------------

bool CommLink::openPort(std::u16string_view portName, std::uint32_t lineMode) {
    return openPort(sys::toUtf8(portName), lineMode);
}

bool CommLink::openPort(const std::string& portName, std::uint32_t lineMode) {
    closePort();
    {
        std::lock_guard lock(portMutex_);
        serial::OpenResult r = port_->open(portName, lineMode);
        if (!r) {
            if (r.error == serial::OpenError::Configure)
                failOpen(u"Unable to configure the serial port", u"Error");
            else
                failOpen(u"Kann Comm-Port nicht \u00f6ffnen\r\n" + serial::describe(r), u"Fehler");
            return false;
        }
        portName_ = portName;
        // What waits in the port from before is no part of this conversation:
        // the tail of a stream a logger still sent as the last one ended would
        // otherwise be taken for its answer to the login.
        port_->discardInput();
    }
    lostReported_ = false;
    try {
        thread_ = std::jthread([this](std::stop_token stop) { receiveThread(stop); });
    } catch (const std::system_error&) {
        failOpen(u"Unable to create the read thread", u"Error");
        std::lock_guard lock(portMutex_);
        port_->close();
        return false;
    }
    return true;
}

void CommLink::failOpen(std::u16string text, std::u16string caption) {
    poster_.postMessageBox(mainWindow_.load(), std::move(text), std::move(caption), ui::Icon::Stop);
}

void CommLink::stopThread() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    port_->wake();
    if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
    else thread_.join();
    receiveThreadId_ = std::thread::id();
}

bool CommLink::closePort() {
    stopThread();
    std::lock_guard lock(portMutex_);
    return port_->close();
}

bool CommLink::isOpen() const { return port_->isOpen(); }
bool CommLink::lineGone() const { return port_->gone(); }

void CommLink::sendByte(std::uint8_t byte) {
    std::lock_guard lock(portMutex_);
    port_->write(&byte, 1);
}

void CommLink::sendText(std::string_view bytes) {
    takeForeground();
    std::lock_guard lock(portMutex_);
    port_->write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void CommLink::sendText(std::u16string_view text) { sendText(sys::toBytes(text)); }

void CommLink::resetReceiveLine() { resetRequested_ = true; }

bool CommLink::flushOutput() {
    std::lock_guard lock(portMutex_);
    return port_->drain();
}

bool CommLink::createDataFile(const std::string& path) { return dataFile_.create(path); }
void CommLink::closeDataFile() {
    // An owner that answers on the receive thread itself (a poster that calls
    // at once) finds the line in hand already in the file, and the lock taken.
    if (receiveThreadId_.load() != std::this_thread::get_id()) {
        std::lock_guard lock(handlingMutex_);
        keepUnfinishedLine();
        handOverFile();
    }
    dataFile_.close();
}
bool CommLink::dataFileOpen() const { return dataFile_.isOpen(); }
bool CommLink::dataFileFailed() const { return dataFile_.writeFailed(); }
std::string CommLink::dataFileProblem() const {
    const int error = dataFile_.writeError();
    return error ? sys::fileErrorText(error) : std::string();
}

bool CommLink::lineBegun() {
    if (receiveThreadId_.load() == std::this_thread::get_id()) return receiveIndex_ > 0;
    std::lock_guard lock(handlingMutex_);
    return receiveIndex_ > 0;
}

std::u16string CommLink::identText() const {
    std::lock_guard lock(identMutex_);
    return sys::fromBytes(identText_);
}

// ---- Posting ------------------------------------------------------------------------

void CommLink::takeForeground() {
    if (foreground_) ownerWindow = foreground_();
}

void CommLink::notify(int code, std::int64_t number, std::u16string text) {
    showProgress();
    poster_.post(ownerWindow.load(), code, ui::Payload{number, std::move(text)});
}

void CommLink::messageBox(std::u16string text) {
    showProgress();
    poster_.postMessageBox(ownerWindow.load(), std::move(text), {}, ui::Icon::Stop);
}

void CommLink::showLine(std::u16string text) {
    showProgress();
    poster_.postSetText(ownerWindow.load(), kLineDisplay, std::move(text));
}

// ---- The receive thread ------------------------------------------------------------

void CommLink::receiveThread(std::stop_token stop) {
    receiveThreadId_ = std::this_thread::get_id();
    if (auto lines = port_->modemLines(); lines && lines->cts) {
        lineModeCheck(*lines);
        if (autoStart) {
            if (!delay_->wait(2000ms, stop)) return;
            announceLogger();
        }
    }
    while (!stop.stop_requested()) {
        // Data for the file are gathered while bytes keep coming, and written
        // once the line falls quiet for a moment (or enough are together).
        const unsigned ev = port_->wait(dataFile_.hasPending() ? kQuietMs : -1);
        if (stop.stop_requested()) break;
        if (ev == 0) {
            dataFile_.flush();
            continue;
        }
        if (ev & serial::kEventCts) {
            // Bytes that came with this event are read at the next one.
            if (!ctsAnnounced) {
                if (auto lines = port_->modemLines(); lines && lines->cts) {
                    lineModeCheck(*lines);
                    if (autoStart) announceLogger();
                }
            }
        } else if (ev & serial::kEventRx) {
            ctsAnnounced = 0;
            readAvailable();
        }
        if (ev & serial::kEventGone) readAvailable();  // what is still there counts
        if (ev & serial::kEventDcd) {
            // The carrier of a modem connection fell: the line is gone for now.
            if (auto lines = port_->modemLines(); lines && !lines->dcd) lineLost();
        }
        if (port_->gone() && !lostReported_) {
            lostReported_ = true;
            lineLost();
        }
        ++eventsHandled_;
    }
}

void CommLink::announceLogger() {
    ctsAnnounced = 1;
    takeForeground();
    notify(LINK_AUTOSTART);
}

// Reads what the port holds, one system call for as many bytes as there are,
// and hands them to the byte handling, until the port has no more.
void CommLink::readAvailable() {
    for (;;) {
        const long n = port_->read(readBuffer_.get(), kReadBlock);
        if (n <= 0) break;  // nothing more there (or the line is gone)
        // Counted as arrived first: whoever sees what these bytes caused also
        // sees that bytes came (the owner's silence check relies on it).
        bytesArrived_ += static_cast<std::uint64_t>(n);
        {
            std::lock_guard lock(handlingMutex_);
            handleBytes(readBuffer_.get(), static_cast<std::size_t>(n));
        }
        bytesReceived_ += static_cast<std::uint64_t>(n);
    }
}

// CTS came on: DSR tells the two line families apart. The receive thread reopens
// the port in the other mode itself, so no second thread ever serves it.
void CommLink::lineModeCheck(const serial::ModemLines& lines) {
    const std::uint32_t model = lineModeMemory_.get();
    std::uint32_t mode;
    if (lines.dsr && model == 1) mode = 0;
    else if (!lines.dsr && model != 1) mode = 1;
    else return;
    lineModeMemory_.set(mode);
    std::lock_guard lock(portMutex_);
    port_->close();
    serial::OpenResult r = port_->open(portName_, mode);
    if (!r) failOpen(u"Kann Comm-Port nicht \u00f6ffnen\r\n" + serial::describe(r), u"Fehler");
    lostReported_ = false;
}

}  // namespace comm
