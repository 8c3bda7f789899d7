// The receive thread's handling of each byte and each completed line, by
// linkState: the key-word tables of the modem, the login and the answers, the
// raw data transfer and the end of a transfer.

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "core/Charset.h"
#include "link/CommLink.h"
#include "platform/sys/LocalText.h"

namespace comm {
namespace {

// Compares the leading characters of the line with the key word; a shorter line
// does not match.
bool startsWith(std::string_view line, std::string_view word) {
    return line.size() >= word.size() && line[0] == word[0] && line.compare(0, word.size(), word) == 0;
}

std::u16string local(std::string_view bytes) { return core::loggerBytesToLocal(std::string(bytes)); }

}  // namespace

void CommLink::toFile(std::string_view bytes) { fileBytes_.append(bytes); }

void CommLink::handOverFile() {
    if (fileBytes_.empty()) return;
    dataFile_.append(fileBytes_);
    fileBytes_.clear();
}

void CommLink::closeFile() {
    handOverFile();
    dataFile_.close();
}

namespace {

// The states in which bytes are taken, and the bytes that are not simply
// appended in them (NUL, EOT, LF, CR).
constexpr std::uint32_t kTakingStates = (1u << ModemInit) | (1u << Dialling) | (1u << Connected) |
                                        (1u << LoginSent) | (1u << Answer) | (1u << RawData) | (1u << ParamAnswer);
constexpr bool taking(std::uint32_t state) { return state < 32 && ((kTakingStates >> state) & 1u); }
constexpr bool special(std::uint8_t b) { return b == 0 || b == 4 || b == '\n' || b == '\r'; }

// How many bytes from `p` on are ordinary (none of NUL, EOT, LF, CR): sixteen
// at a time while possible.
std::size_t ordinaryRun(const std::uint8_t* p, std::size_t n) {
    typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        Bytes16 v;
        std::memcpy(&v, p + i, 16);
        const Bytes16 hit = (v == 0) | (v == 4) | (v == '\n') | (v == '\r');
        std::uint64_t half[2];
        std::memcpy(half, &hit, 16);
        if (half[0] | half[1]) break;
    }
    while (i < n && !special(p[i])) ++i;
    return i;
}

}  // namespace

void CommLink::handleBytes(const std::uint8_t* data, std::size_t size) {
    // The state only changes at a line's end or an EOT (by this thread), or while
    // the logger is silent (by the owner); it is looked at again after each.
    std::size_t i = 0;
    while (i < size) {
        if (resetRequested_.load(std::memory_order_relaxed) && resetRequested_.exchange(false)) {
            receiveIndex_ = 0;
            emptyLineHeld_ = false;
        }
        const std::uint32_t state = linkState.load(std::memory_order_relaxed);
        // The ordinary bytes up to the next special one are appended in order.
        std::size_t run = ordinaryRun(data + i, size - i);
        if (taking(state)) {  // in Idle and every other state they are discarded
            if (receiveIndex_ == 0) lineState_ = state;
            std::size_t fits = std::min(run, kLineCapacity - receiveIndex_);
            std::memcpy(receiveLine_ + receiveIndex_, data + i, fits);
            receiveIndex_ += fits;
            for (std::size_t k = fits; k < run; ++k) append(data[i + k], state);  // the line is full
        }
        i += run;
        if (i == size) break;
        const std::uint8_t b = data[i++];
        if (!taking(state)) continue;
        if (b == '\r') {
            completeLine(state);
        } else if (b == 4) {
            if (state == Answer || state == RawData || state == ParamAnswer) endOfTransfer(state);
            else append(b, state);  // before the answer an EOT is text
        }
        // NUL and LF are dropped in every state.
    }
    handOverFile();  // once a batch, not once a line
    showProgress();
}

void CommLink::append(std::uint8_t byte, std::uint32_t state) {
    if (receiveIndex_ < kLineCapacity) {
        receiveLine_[receiveIndex_++] = byte;
    } else if (state == RawData) {
        // An over-long raw line goes to the file unchanged, piece by piece.
        toFile({reinterpret_cast<const char*>(receiveLine_), receiveIndex_});
        addToByteCount(receiveIndex_);
        receiveIndex_ = 0;
        receiveLine_[receiveIndex_++] = byte;
    }
    // Otherwise the line is full: the rest up to the CR is dropped.
}

void CommLink::completeLine(std::uint32_t state) {
    const std::string_view line(reinterpret_cast<const char*>(receiveLine_), receiveIndex_);
    receiveIndex_ = 0;  // the handlers below never append, so `line` stays valid
    // An empty line (a CR LF ahead of the logger's text) says nothing; before the
    // answer starts it would be taken for the logger's reply.
    if (line.empty() && (state == Connected || state == LoginSent)) return;
    if (state == Answer || state == RawData) {
        // A modem frames what it says in CR LF: an empty line may be the start of
        // its "NO CARRIER", which belongs in no file. It is decided by the next line.
        if (startsWith(line, "NO CARRIER")) emptyLineHeld_ = false;
        else releaseEmptyLine();
        if (line.empty()) {
            emptyLineHeld_ = true;
            emptyLineState_ = state;
            return;
        }
    }
    if (state == Connected) takeForeground();
    // A parameter line is the session's business: the window shows its
    // progress texts, not the protocol.
    if (state != RawData && state != ParamAnswer) showLine(local(line));
    switch (state) {
        case ModemInit: onModemInit(line); break;
        case Dialling: onDialling(line); break;
        case Connected: onConnected(line); break;
        case LoginSent: onLoginSent(line); break;
        case Answer: onAnswer(line); break;
        case ParamAnswer: onParamAnswer(line); break;
        case RawData: onRawData(line); break;
        default: break;
    }
}

// The empty line held back was the logger's: it is handled as it came.
void CommLink::releaseEmptyLine() {
    if (!std::exchange(emptyLineHeld_, false)) return;
    // receiveLine_ may hold the line being handled: the CR comes from elsewhere.
    static constexpr std::string_view kEmptyLine{"\r", 1};
    if (emptyLineState_ == RawData) {
        addToByteCount(1);
        toFile(kEmptyLine);
    } else {
        showLine(u"");
        toFile(kEmptyLine);
        handOverFile();
        poster_.postAddItem(ownerWindow.load(), kAnswerList, u"");
        if (echoLines) notify(LINK_LINE, 0, u"");
    }
}

void CommLink::onModemInit(std::string_view line) {
    // "ERROR" counts as a modem being present, too.
    if (startsWith(line, "OK") || startsWith(line, "ER")) notify(LINK_MODEM_OK);
}

void CommLink::onDialling(std::string_view line) {
    if (startsWith(line, "CONNECT")) {
        linkState = Connected;
        notify(LINK_CONNECTED);
    } else if (startsWith(line, "OK")) {
        linkState = Idle;
        messageBox(u"Besetzt!");
    } else if (startsWith(line, "BUSY")) {
        linkState = Idle;
        messageBox(u"Besetzt!");
        notify(LINK_END);
    } else if (startsWith(line, "NO CARRIER")) {
        linkState = Idle;
        messageBox(u"Kein Empfang!");
        notify(LINK_END);
    } else if (startsWith(line, "NO DIALTONE")) {
        linkState = Idle;
        messageBox(u"Keine Telefon-Leitung!");
        notify(LINK_END);
    }
}

void CommLink::login(std::string_view line, std::size_t identFrom) {
    std::u16string ident;
    {
        std::lock_guard lock(identMutex_);
        if (line.size() > 6) identText_ = std::string(line.substr(identFrom, kIdentCapacity));
        ident = sys::fromBytes(identText_);
    }
    linkState = Answer;
    notify(LINK_LOGIN, 1, std::move(ident));
}

void CommLink::onConnected(std::string_view line) {
    if (startsWith(line, "login")) {
        login(line, 6);
    } else if (startsWith(line, "Unbk") || startsWith(line, "parmod")) {
        linkState = Answer;
        notify(LINK_LOGIN);
    } else if (startsWith(line, "OK") || startsWith(line, "NO CARRIER")) {
        linkState = Idle;
        messageBox(u"Falsche Schnittstelle gew\u00e4hlt! Modem antwortet!");
        notify(LINK_END);
    } else if (startsWith(line, "logoff")) {
        linkState = LoginSent;
        notify(LINK_CONNECTED);
    } else {
        linkState = Answer;
        notify(LINK_CONNECTED);
    }
}

void CommLink::onLoginSent(std::string_view line) {
    if (startsWith(line, "login")) {
        login(line, 6);
    } else if (startsWith(line, "Unbk")) {
        linkState = Answer;
        notify(LINK_LOGIN);
    } else if (startsWith(line, "OK")) {
        notify(LINK_CONNECTED);  // the owner sends the login again
    } else if (startsWith(line, "logoff")) {
        linkState = Idle;
        messageBox(u"Falsches Passwort!!");
        notify(LINK_BAD_PASSWORD);
    } else if (startsWith(line, "NO CARRIER")) {
        linkState = Idle;
        messageBox(u"Kein Empfang!");
        notify(LINK_END);
    } else {
        login(line, 7);
    }
}

void CommLink::onAnswer(std::string_view line) {
    if (startsWith(line, "logoff")) {
        closeFile();
        notify(LINK_END, 0, u"logoff");  // the state stays Answer; no download follows
    } else if (startsWith(line, "NO CARRIER")) {
        endConversation(u"Kein Empfang!");
    } else if (line == "ok") {
        linkState = Idle;
        notify(LINK_DONE);
    } else if (!startsWith(line, "Unbk")) {
        // The line is in the file before the owner hears of it, so an owner that
        // closes the file at once still finds the line in it.
        receiveLine_[line.size()] = '\r';  // the raw line keeps its CR
        toFile({line.data(), line.size() + 1});
        handOverFile();
        std::u16string text = local(line);
        poster_.postAddItem(ownerWindow.load(), kAnswerList, text);
        if (echoLines) notify(LINK_LINE, 0, std::move(text));
    }
}

void CommLink::onParamAnswer(std::string_view line) {
    takeForeground();
    if (startsWith(line, "logoff")) {
        linkState = kParamLoggedOff;
        notify(LINK_END, 0);
    } else if (startsWith(line, "Unbk")) {
        messageBox(u"Parametrierung abgebrochen:" + local(line));
        notify(LINK_END, 1, u"Unbk");
    } else if (startsWith(line, "NO CARRIER")) {
        endConversation(u"Kein Empfang!");
    } else {
        notify(LINK_PARAM_LINE, 0, local(line));
    }
}

void CommLink::onRawData(std::string_view line) {
    if (startsWith(line, "NO CARRIER")) {  // the modem speaks: the transfer is cut off
        endConversation(u"Kein Empfang!");
        return;
    }
    receiveLine_[line.size()] = '\r';
    const std::uint32_t count = addToByteCount(line.size() + 1);
    if (count > byteCountShown.load(std::memory_order_relaxed) + 100) {
        byteCountShown.store(count, std::memory_order_relaxed);
        progressDue_ = count;  // shown before anything else is posted, at the latest after the batch
    }
    toFile({line.data(), line.size() + 1});
}

// Only the receive thread changes the count during a transfer.
std::uint32_t CommLink::addToByteCount(std::size_t bytes) {
    const std::uint32_t count = byteCount.load(std::memory_order_relaxed) + static_cast<std::uint32_t>(bytes);
    byteCount.store(count, std::memory_order_relaxed);
    return count;
}

// Of several progress points in one batch of bytes only the last is shown: the
// display would show each of the others only for a moment.
void CommLink::showProgress() {
    if (progressDue_ == 0) return;
    std::uint32_t count = std::exchange(progressDue_, 0);
    static constexpr char16_t kText[] = u"Daten \u00fcbertragen: ";
    char16_t digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + count % 10);
        count /= 10;
    } while (count);
    std::u16string text;
    text.reserve(std::size(kText) + 16);
    text.append(kText, std::size(kText) - 1);
    while (n) text += digits[--n];
    text += u" Byte";
    poster_.postSetText(ownerWindow.load(), kLineDisplay, std::move(text));
}

void CommLink::endOfTransfer(std::uint32_t state) {
    releaseEmptyLine();
    if (state == RawData) {
        // The file ends with the partial line before the EOT and the EOT itself.
        receiveLine_[receiveIndex_] = 4;
        toFile({reinterpret_cast<const char*>(receiveLine_), receiveIndex_ + 1});
    }
    receiveIndex_ = 0;
    if (state != ParamAnswer) closeFile();
    byteCount = 0;
    byteCountShown = 0;
    notify(LINK_END, 0);
}

// The owner ends the transfer while a line is unfinished: its bytes (and an empty
// line held back, which no "NO CARRIER" followed) belong to the file.
void CommLink::keepUnfinishedLine() {
    if (resetRequested_.exchange(false)) {  // what the line holds came before this transfer
        receiveIndex_ = 0;
        emptyLineHeld_ = false;
        return;
    }
    // The state the line began in counts: the owner may have set Idle already.
    if (!dataFile_.isOpen() || (lineState_ != RawData && lineState_ != Answer)) return;
    if (std::exchange(emptyLineHeld_, false)) toFile("\r");
    if (receiveIndex_ > 0) toFile({reinterpret_cast<const char*>(receiveLine_), receiveIndex_});
    receiveIndex_ = 0;
}

void CommLink::lineLost() {
    std::lock_guard lock(handlingMutex_);
    const std::uint32_t state = linkState.load();
    const bool talking = (state >= ModemInit && state <= Answer) || state == RawData || state == ParamAnswer;
    if (!talking) return;
    if ((state == RawData || state == Answer) && receiveIndex_ > 0)
        toFile({reinterpret_cast<const char*>(receiveLine_), receiveIndex_});  // every byte that came
    endConversation(u"Kein Empfang!");
}

void CommLink::endConversation(const char16_t* message) {
    receiveIndex_ = 0;
    emptyLineHeld_ = false;  // the line went: a held empty line was the modem's
    closeFile();
    linkState = Idle;
    byteCount = 0;
    byteCountShown = 0;
    messageBox(message);
    notify(LINK_END, 1);
}

}  // namespace comm
