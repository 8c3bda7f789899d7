#include "platform/qt/CommonDialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>

#include "platform/qt/QtPainter.h"
#include "platform/qt/Text.h"

namespace qtui {
namespace {

QMessageBox::StandardButton standard(ui::Answer a) {
    switch (a) {
        case ui::Answer::Ok: return QMessageBox::Ok;
        case ui::Answer::Cancel: return QMessageBox::Cancel;
        case ui::Answer::Yes: return QMessageBox::Yes;
        case ui::Answer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QString answerText(ui::Answer a) {
    switch (a) {
        case ui::Answer::Ok: return QStringLiteral("OK");
        case ui::Answer::Cancel: return QStringLiteral("Abbrechen");
        case ui::Answer::Yes: return QStringLiteral("Ja");
        case ui::Answer::No: return QStringLiteral("Nein");
    }
    return {};
}

}  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const ui::MessageBox& box, int scale) {
    auto mb = std::make_unique<QMessageBox>(parent);
    QString text = toQt(box.text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    mb->setTextFormat(Qt::PlainText);  // a station name is never markup
    mb->setText(text);
    mb->setWindowTitle(toQt(box.caption));
    switch (box.icon) {
        case ui::Icon::Stop: mb->setIcon(QMessageBox::Critical); break;
        case ui::Icon::Question: mb->setIcon(QMessageBox::Question); break;
        case ui::Icon::Info: mb->setIcon(QMessageBox::Information); break;
        case ui::Icon::None: mb->setIcon(QMessageBox::NoIcon); break;
    }
    const auto answers = ui::answersOf(box.buttons);
    QMessageBox::StandardButtons buttons;
    for (ui::Answer a : answers) buttons |= standard(a);
    mb->setStandardButtons(buttons);
    // The program speaks German whatever translations the machine has.
    for (ui::Answer a : answers) mb->button(standard(a))->setText(answerText(a));
    const std::size_t def = std::min<std::size_t>(static_cast<std::size_t>(box.defaultButton), answers.size() - 1);
    mb->setDefaultButton(standard(answers[def]));
    mb->setEscapeButton(standard(answers.size() > 1 ? answers.back() : answers.front()));
    QFont f = mb->font();
    f.setPixelSize(11 * scale);
    mb->setFont(f);
    return mb;
}

ui::Answer showMessageBox(QWidget* parent, const ui::MessageBox& box, int scale) {
    auto mb = makeMessageBox(parent, box, scale);
    const int r = mb->exec();
    for (ui::Answer a : ui::answersOf(box.buttons))
        if (r == standard(a)) return a;
    const auto answers = ui::answersOf(box.buttons);
    return answers.size() > 1 ? answers.back() : answers.front();  // closed: as the escape button
}

QStringList fileFilters(const std::vector<ui::FileFilter>& filters) {
    QStringList out;
    for (const auto& f : filters) {
        QString pattern = toQt(f.pattern);
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString name = toQt(f.name);
        // "All (*.*)" already names its pattern; show the name once.
        const int paren = name.indexOf(QLatin1Char('('));
        if (paren > 0) name = name.left(paren).trimmed();
        out << QStringLiteral("%1 (%2)").arg(name, pattern);
    }
    return out;
}

std::optional<std::u16string> showFileDialog(QWidget* parent, const ui::FileRequest& request, int scale) {
    QFileDialog dlg(parent, toQt(request.title));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // Room for the scaled text: names and places not cut off.
    QSize size = dlg.sizeHint().expandedTo(QSize(340, 250) * scale);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    dlg.resize(size);
    if (auto* split = dlg.findChild<QSplitter*>(QStringLiteral("splitter")))  // the places beside the files
        split->setSizes({70 * scale, size.width() - 70 * scale});
    dlg.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(request.save ? QFileDialog::AnyFile
                    : request.mustExist ? QFileDialog::ExistingFile
                                        : QFileDialog::AnyFile);
    dlg.setNameFilters(fileFilters(request.filters));
    QString ext = toQt(request.defaultExt);
    while (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    dlg.setDefaultSuffix(ext);
    dlg.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    dlg.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    dlg.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    dlg.setLabelText(QFileDialog::Accept, request.save ? QStringLiteral("Speichern") : QStringLiteral("\u00d6ffnen"));
    dlg.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    const QString initial = toQt(request.initialName);
    QString folder = toQt(request.initialFolder);
    if (folder.isEmpty() && !initial.isEmpty()) folder = QFileInfo(initial).absolutePath();
    if (!folder.isEmpty()) dlg.setDirectory(folder);
    if (!initial.isEmpty()) dlg.selectFile(QFileInfo(initial).fileName());
    for (;;) {
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
        const QString picked = dlg.selectedFiles().front();
        const QString problem = fileNameProblem(picked, request.maxLength);
        if (problem.isEmpty()) return fromQt(picked);
        QMessageBox::warning(&dlg, dlg.windowTitle(), problem);
    }
}

QString fileNameProblem(const QString& chosen, std::size_t maxLength) {
    const std::u16string local = fromQt(chosen);
    // A character the local text has no code for would come back as "?", and the
    // stored path would name another file.
    if (toQt(local) != chosen)
        return QStringLiteral("Der Name enth\u00e4lt Zeichen, die nicht gespeichert werden k\u00f6nnen:\n") + chosen;
    if (local.size() > maxLength)
        return QStringLiteral("Der Dateiname ist zu lang: h\u00f6chstens %1 Zeichen!").arg(maxLength);
    return {};
}

std::optional<ui::Colour> showColourDialog(QWidget* parent, ui::Colour initial, ui::CustomColours& custom) {
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, toQColor(custom[i]));
    const QColor c = QColorDialog::getColor(toQColor(initial), parent, QStringLiteral("Farbe w\u00e4hlen"),
                                            QColorDialog::DontUseNativeDialog);
    for (int i = 0; i < 16; ++i) custom[i] = fromQColor(QColorDialog::customColor(i));
    if (!c.isValid()) return std::nullopt;
    return fromQColor(c);
}

}  // namespace qtui
