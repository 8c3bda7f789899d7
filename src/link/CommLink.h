#pragma once
// CommLink: the one serial link to a logger, shared by the user-interface thread
// and the receive thread.
//
// The owner opens the port, sets linkState, creates the data file of an answer or
// transfer and sends CR-terminated texts. The receive thread started by openPort
// assembles lines, reacts to them as linkState says, writes answer and raw data
// lines to the data file, and tells the owner what happened through ui::Poster:
// notifications with owned copies of their text, message boxes (posted ahead of
// the notification that follows them), the line display 1032 and the answer
// list 116. It never touches a dialog and never waits for one.
//
// Where the link is cut short the thread does not leave the owner waiting: when
// the line is gone (device removed, peer closed, a read failed, the carrier of a
// modem fell) or a modem reports "NO CARRIER" during an answer, a raw data
// transfer or a parameter session, the data file keeps every byte that arrived
// and is closed, the owner sees "Kein Empfang!" and LINK_END with 1, and the link
// is Idle. Nothing a modem says is written into a raw data file.
//
// Lines longer than kLineCapacity characters: in RawData the bytes go to the file
// unchanged (the line buffer is emptied into it, no line end is added); in every
// other state the line keeps its first kLineCapacity characters and the rest up to
// the CR is dropped, so an over-long line never turns into a second line that
// could pass for a key word.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "link/DataFile.h"
#include "link/Delay.h"
#include "link/LinkCodes.h"
#include "platform/serial/Port.h"
#include "platform/ui/Post.h"

namespace comm {

// Where the line-mode check keeps which line family a plugged-in logger has: the
// loggerModel field of the settings record. Both functions are called on the
// receive thread.
struct LineModeMemory {
    std::function<std::uint32_t()> get;
    std::function<void(std::uint32_t)> set;
};

class CommLink {
public:
    // `port` defaults to a serial::Port; tests give a serial::TestPort.
    explicit CommLink(ui::Poster& poster, std::unique_ptr<serial::Port> port = nullptr);
    ~CommLink();
    CommLink(const CommLink&) = delete;
    CommLink& operator=(const CommLink&) = delete;

    // ---- Wiring (before the port is opened) ------------------------------
    // Owner of openPort's message boxes.
    void setMainWindow(ui::WindowId window) { mainWindow_ = window; }
    // The foreground window, which becomes ownerWindow where a new conversation
    // starts (sendText, the first line after the line opened, LINK_AUTOSTART).
    // Called on both threads; must be thread-safe. Without it ownerWindow stays
    // as set.
    void setForegroundWindow(std::function<ui::WindowId()> foreground);
    void setLineModeMemory(LineModeMemory memory);
    // The 2000 ms wait before LINK_AUTOSTART; tests give a clock of their own.
    void setDelay(std::shared_ptr<Delay> delay);

    // ---- The conversation (user-interface thread) -------------------------
    // Opens the port ("COM1:" ... or a device path) in `lineMode` and starts the
    // receive thread; a port still open is closed first. On failure a message box
    // owned by the main window says why ("Kann Comm-Port nicht öffnen" and the
    // reason) and the result is false.
    bool openPort(const std::string& portName, std::uint32_t lineMode);
    bool openPort(std::u16string_view portName, std::uint32_t lineMode);
    // Stops the receive thread (a wait ends at once), lowers DTR and closes the
    // port. False if it was not open.
    bool closePort();
    bool isOpen() const;
    // The open port's line went away (device removed, read failed): it must be
    // closed and opened again before it can carry anything.
    bool lineGone() const;
    // Writes one byte; a failed write is not reported.
    void sendByte(std::uint8_t byte);
    // The foreground window becomes ownerWindow, then the text goes out: bytes as
    // they are, or local text as the low byte of every unit (texts with other
    // characters are converted to the logger's set by the caller).
    void sendText(std::string_view bytes);
    void sendText(std::u16string_view text);
    // Empties the receive line before the next byte is handled.
    void resetReceiveLine();
    // Waits until what was sent has left the port (bounded by the write time-out).
    bool flushOutput();

    // The data file answer lines (Answer) or raw data (RawData) are written to.
    bool createDataFile(const std::string& path);
    // Closes the data file. A transfer the owner ends (the logger fell silent, the
    // user cancelled) keeps every byte that arrived: the unfinished line of an
    // answer or of raw data goes into the file as it came, without a line end.
    void closeDataFile();
    bool dataFileOpen() const;
    // The data file last created lost bytes (or was never created).
    bool dataFileFailed() const;
    // The German reason of that failure ("Kein Platz mehr auf dem Datenträger").
    std::string dataFileProblem() const;
    // A line has begun to arrive and is not finished yet.
    bool lineBegun();

    // The part of the logger's identification line after "login " (at most
    // kIdentCapacity characters, one unit a received byte).
    std::u16string identText() const;

    // ---- Shared fields (atomic) --------------------------------------------
    std::atomic<std::uint32_t> linkState{Idle};
    std::atomic<ui::WindowId> ownerWindow{ui::kNoWindow};
    std::atomic<std::uint32_t> autoStart{0};     // post LINK_AUTOSTART when CTS comes on
    std::atomic<std::uint32_t> ctsAnnounced{0};  // posted for the current CTS rise
    std::atomic<std::uint32_t> echoLines{0};     // LINK_LINE for every answer line
    std::atomic<std::uint32_t> byteCount{0};     // bytes of the current transfer
    std::atomic<std::uint32_t> byteCountShown{0};

    // ---- For tests and the benchmark ----------------------------------------
    serial::Port& port() { return *port_; }
    std::uint32_t lineMode() const { return port_->lineMode(); }
    // Bytes read from the port and handled since the link was made.
    std::uint64_t bytesReceived() const { return bytesReceived_.load(); }
    // Bytes read from the port since the link was made, counted before they are
    // handled: a line posted to the owner is always counted here already.
    std::uint64_t bytesArrived() const { return bytesArrived_.load(); }
    // Port events the receive thread has finished handling.
    std::uint64_t eventsHandled() const { return eventsHandled_.load(); }
    // Handles bytes as if the receive thread had read them, and the line going
    // away: for the fuzzer, which drives the handling without a port. Only while
    // no receive thread runs.
    void handleBytesForTest(const std::uint8_t* data, std::size_t size) { handleBytes(data, size); }
    void lineLostForTest() { lineLost(); }

private:
    // Receive thread (CommLink.cpp).
    void receiveThread(std::stop_token stop);
    void readAvailable();
    void announceLogger();
    void lineModeCheck(const serial::ModemLines& lines);
    void stopThread();
    // Byte handling (ReceiveHandling.cpp).
    void handleBytes(const std::uint8_t* data, std::size_t size);
    void append(std::uint8_t byte, std::uint32_t state);
    void completeLine(std::uint32_t state);
    void releaseEmptyLine();
    void endOfTransfer(std::uint32_t state);
    void lineLost();
    void onModemInit(std::string_view line);
    void onDialling(std::string_view line);
    void onConnected(std::string_view line);
    void onLoginSent(std::string_view line);
    void onAnswer(std::string_view line);
    void onParamAnswer(std::string_view line);
    void onRawData(std::string_view line);
    void login(std::string_view line, std::size_t identFrom);
    void endConversation(const char16_t* message);
    std::uint32_t addToByteCount(std::size_t bytes);
    void showProgress();
    // Data-file bytes of the current batch, handed to the file in one go.
    void toFile(std::string_view bytes);
    void handOverFile();
    void closeFile();
    void keepUnfinishedLine();
    // Posting.
    void notify(int code, std::int64_t number = 0, std::u16string text = {});
    void messageBox(std::u16string text);
    void showLine(std::u16string text);
    void takeForeground();
    void failOpen(std::u16string text, std::u16string caption);

    ui::Poster& poster_;
    std::unique_ptr<serial::Port> port_;
    std::mutex portMutex_;  // open, close, reopen and writes
    std::jthread thread_;
    std::atomic<std::thread::id> receiveThreadId_{};  // set by the receive thread itself
    std::string portName_;  // guarded by portMutex_

    std::atomic<ui::WindowId> mainWindow_{ui::kNoWindow};
    std::function<ui::WindowId()> foreground_;
    LineModeMemory lineModeMemory_;
    std::shared_ptr<Delay> delay_;

    // Receive line: the receive thread touches these while it holds
    // handlingMutex_ (a batch of bytes, a lost line); the owner only to keep the
    // unfinished line when it closes the data file.
    std::mutex handlingMutex_;
    std::uint8_t receiveLine_[kLineCapacity + 2] = {};
    std::size_t receiveIndex_ = 0;
    std::uint32_t lineState_ = Idle;  // linkState when the line in hand began
    bool lostReported_ = false;
    // An empty line in an answer or a transfer, held back until the next line
    // shows it is no modem's "\r\nNO CARRIER" (receive thread only).
    bool emptyLineHeld_ = false;
    std::uint32_t emptyLineState_ = 0;
    std::atomic<bool> resetRequested_{false};

    mutable std::mutex identMutex_;
    std::string identText_;

    DataFile dataFile_;
    std::string fileBytes_;  // guarded by handlingMutex_
    std::uint32_t progressDue_ = 0;  // a progress text not yet posted (receive thread only)
    static constexpr std::size_t kReadBlock = 64 * 1024;
    std::unique_ptr<std::uint8_t[]> readBuffer_;
    std::atomic<std::uint64_t> bytesReceived_{0};
    std::atomic<std::uint64_t> bytesArrived_{0};
    std::atomic<std::uint64_t> eventsHandled_{0};
};

}  // namespace comm
