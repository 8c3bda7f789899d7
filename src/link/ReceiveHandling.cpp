// The receive thread's handling of each byte and each completed line, by
// linkState: the key-word tables of the modem, the login and the answers, the
// raw data transfer and the end of a transfer.

#include <string>

#include "link/CommLink.h"
#include "params/protocol/Charset.h"
#include "platform/sys/LocalText.h"

namespace comm {
namespace {

// Compares the leading characters of the line with the key word; a shorter line
// does not match.
bool startsWith(std::string_view line, std::string_view word) {
    return line.substr(0, word.size()) == word;
}

std::u16string local(std::string_view bytes) { return params::loggerBytesToLocal(std::string(bytes)); }

}  // namespace

void CommLink::handleBytes(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (resetRequested_.load(std::memory_order_relaxed) && resetRequested_.exchange(false))
            receiveIndex_ = 0;
        const std::uint8_t b = data[i];
        const std::uint32_t state = linkState.load();
        switch (state) {
            case ModemInit:
            case Dialling:
            case Connected:
            case LoginSent:
                if (b == 0 || b == '\n') break;
                if (b == '\r') completeLine(state);
                else append(b, state);  // an EOT too
                break;
            case Answer:
            case ParamAnswer:
            case RawData:
                if (b == 0 || b == '\n') break;
                if (b == 4) endOfTransfer(state);
                else if (b == '\r') completeLine(state);
                else append(b, state);
                break;
            default:
                break;  // Idle and every other value: discarded
        }
    }
}

void CommLink::append(std::uint8_t byte, std::uint32_t state) {
    if (receiveIndex_ < kLineCapacity) {
        receiveLine_[receiveIndex_++] = byte;
    } else if (state == RawData) {
        // An over-long raw line goes to the file unchanged, piece by piece.
        dataFile_.append({reinterpret_cast<const char*>(receiveLine_), receiveIndex_});
        byteCount += static_cast<std::uint32_t>(receiveIndex_);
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
    if (state == Connected) takeForeground();
    if (state != RawData) showLine(local(line));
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
        dataFile_.close();
        notify(LINK_END);  // the state stays Answer
    } else if (startsWith(line, "NO CARRIER")) {
        endConversation(u"Kein Empfang!");
    } else if (line == "ok") {
        linkState = Idle;
        notify(LINK_DONE);
    } else if (!startsWith(line, "Unbk")) {
        std::u16string text = local(line);
        poster_.postAddItem(ownerWindow.load(), kAnswerList, text);
        if (echoLines) notify(LINK_LINE, 0, std::move(text));
        receiveLine_[line.size()] = '\r';  // the raw line keeps its CR
        dataFile_.append({line.data(), line.size() + 1});
    }
}

void CommLink::onParamAnswer(std::string_view line) {
    takeForeground();
    if (startsWith(line, "logoff")) {
        linkState = kParamLoggedOff;
        notify(LINK_END, 0);
    } else if (startsWith(line, "Unbk")) {
        messageBox(u"Parametrierung abgebrochen:" + local(line));
        notify(LINK_END, 1);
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
    const std::uint32_t count = byteCount += static_cast<std::uint32_t>(line.size() + 1);
    if (count > byteCountShown + 100) {
        byteCountShown = count;
        showLine(u"Daten \u00fcbertragen: " + sys::fromBytes(std::to_string(count)) + u" Byte");
    }
    dataFile_.append({line.data(), line.size() + 1});
}

void CommLink::endOfTransfer(std::uint32_t state) {
    if (state == RawData) {
        // The file ends with the partial line before the EOT and the EOT itself.
        receiveLine_[receiveIndex_] = 4;
        dataFile_.append({reinterpret_cast<const char*>(receiveLine_), receiveIndex_ + 1});
    }
    receiveIndex_ = 0;
    if (state != ParamAnswer) dataFile_.close();
    byteCount = 0;
    byteCountShown = 0;
    notify(LINK_END, 0);
}

void CommLink::lineLost() {
    const std::uint32_t state = linkState.load();
    const bool talking = (state >= ModemInit && state <= Answer) || state == RawData || state == ParamAnswer;
    if (!talking) return;
    if ((state == RawData || state == Answer) && receiveIndex_ > 0)
        dataFile_.append({reinterpret_cast<const char*>(receiveLine_), receiveIndex_});  // every byte that came
    endConversation(u"Kein Empfang!");
}

void CommLink::endConversation(const char16_t* message) {
    receiveIndex_ = 0;
    dataFile_.close();
    linkState = Idle;
    byteCount = 0;
    byteCountShown = 0;
    messageBox(message);
    notify(LINK_END, 1);
}

}  // namespace comm
