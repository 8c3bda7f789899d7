#pragma once
// Local text (Windows-1252 codes in 16-bit units) to and from QString: the one
// place where the system's text meets the toolkit. Characters Windows-1252
// cannot hold become "?".

#include <QString>

#include <string>
#include <string_view>

#include "platform/sys/LocalText.h"

namespace qtui {

inline QString toQt(std::u16string_view local) { return QString::fromStdString(sys::toUtf8(local)); }

inline std::u16string fromQt(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    return sys::fromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// Whether the local text can hold the character ("?" itself can).
inline bool isLocal(QChar c) { return c == QLatin1Char('?') || fromQt(QString(c)) != u"?"; }

// Multi-line edits keep "\r\n" between lines; Qt uses "\n".
inline QString toQtLines(std::u16string_view local) {
    QString s = toQt(local);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}
inline std::u16string fromQtLines(const QString& s) {
    QString t = s;
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return fromQt(t);
}

}  // namespace qtui
