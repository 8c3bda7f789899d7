#include "platform/qt/DialogWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextCursor>
#include <QValidator>
#include <QScrollBar>

#include <algorithm>

#include "platform/qt/QtPainter.h"
#include "platform/qt/Text.h"
#include "platform/ui/TemplateRegistry.h"

namespace qtui {

// The dialog's own surface: white like the handheld's dialogs, painted by
// onPaint, and the place where taps outside the controls land.
class Surface : public QWidget {
public:
    Surface(DialogWindow* w) : QWidget(w), w_(w) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        ui::Dialog* d = w_->dialog();
        if (!d) return;
        QPainter p(this);
        p.scale(w_->scale(), w_->scale());
        QtPainter painter(p);
        d->onPaint(painter);
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint pos = e->position().toPoint();
        ui::Dialog* d = w_->dialog();
        if (d && d->takesDrags()) {
            pressed_ = true;
            dragging_ = false;
            range_ = e->button() == Qt::RightButton || (e->modifiers() & Qt::ShiftModifier);
            pressAt_ = pos;
            return;
        }
        w_->act([&](ui::UserInput& u) { u.tap(pos.x() / w_->scale(), pos.y() / w_->scale()); });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        ui::Dialog* d = w_->dialog();
        if (!pressed_ || !d) return;
        const QPoint pos = e->position().toPoint();
        const int k = w_->scale();
        if (!dragging_) {
            if ((pos - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
            dragging_ = true;
            d->onDrag(ui::DragPhase::Begin, pressAt_.x() / k, pressAt_.y() / k, range_);
        }
        d->onDrag(ui::DragPhase::Move, pos.x() / k, pos.y() / k, range_);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        ui::Dialog* d = w_->dialog();
        if (!pressed_ || !d) return;
        pressed_ = false;
        const QPoint pos = e->position().toPoint();
        const int k = w_->scale();
        if (dragging_) {
            dragging_ = false;
            d->onDrag(ui::DragPhase::End, pos.x() / k, pos.y() / k, range_);
        } else if (!range_) {
            w_->act([&](ui::UserInput& u) { u.tap(pressAt_.x() / k, pressAt_.y() / k); });
        }
    }
    void wheelEvent(QWheelEvent* e) override {
        ui::Dialog* d = w_->dialog();
        if (!d) return;
        wheelRest_ += e->angleDelta().y();
        const int steps = wheelRest_ / 120;
        if (steps == 0) return;
        wheelRest_ -= steps * 120;
        const QPoint pos = e->position().toPoint();
        w_->act([&](ui::UserInput& u) { u.wheel(pos.x() / w_->scale(), pos.y() / w_->scale(), steps); });
    }

private:
    DialogWindow* w_;
    bool pressed_ = false, dragging_ = false, range_ = false;
    QPoint pressAt_;
    int wheelRest_ = 0;
};

namespace {

constexpr int kComboHeight = 22;  // a closed combo box, in design pixels
constexpr int kTitleBar = 40;     // room left on the screen for the window's title bar
bool fitToScreen = true;


// The application style with its fixed-size parts (check marks, radio dots,
// scroll bars) grown with the scale, so they match the scaled text.
class ScaledStyle : public QProxyStyle {
public:
    explicit ScaledStyle(int scale) : scale_(scale) {}
    int pixelMetric(PixelMetric m, const QStyleOption* o = nullptr, const QWidget* w = nullptr) const override {
        const int base = QProxyStyle::pixelMetric(m, o, w);
        switch (m) {
            case PM_IndicatorWidth:
            case PM_IndicatorHeight:
            case PM_ExclusiveIndicatorWidth:
            case PM_ExclusiveIndicatorHeight:
            case PM_ScrollBarExtent:
            case PM_ScrollBarSliderMin:
            case PM_CheckBoxLabelSpacing:
            case PM_RadioButtonLabelSpacing:
            case PM_SmallIconSize:
            case PM_MessageBoxIconSize: return base * scale_;
            default: return base;
        }
    }

private:
    int scale_;
};

// What a line edit takes from the keyboard: characters the local text can hold
// (and digits only in a Number field). Anything else is refused where it is
// typed, text and cursor kept, instead of arriving as "?".
class LocalTextValidator : public QValidator {
public:
    LocalTextValidator(bool digitsOnly, QObject* parent) : QValidator(parent), digitsOnly_(digitsOnly) {}
    State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (!isLocal(c) || (digitsOnly_ && !c.isDigit())) return Invalid;
        return Acceptable;
    }

private:
    bool digitsOnly_;
};

// The same for a multi-line edit, which has no validator: removes what was just
// typed or pasted that the local text cannot hold, where it stands, so the
// cursor stays after the accepted text. True if something was removed.
bool refuseForeign(QPlainTextEdit* e) {
    const QString t = e->toPlainText();
    QTextCursor c(e->document());
    bool removed = false;
    for (int i = static_cast<int>(t.size()) - 1; i >= 0; --i) {  // from the end: positions before stay
        if (isLocal(t[i])) continue;
        if (!removed) c.beginEditBlock();  // one change: the edit reports the clean text once
        c.setPosition(i);
        c.setPosition(i + 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        removed = true;
    }
    if (removed) c.endEditBlock();
    return removed;
}

// A guard that marks the window as writing model state into its widgets.
struct Syncing {
    explicit Syncing(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Syncing() { flag_ = old_; }
    bool& flag_;
    bool old_;
};

QString withLineBreaks(const QString& s) {
    QString t = s;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

ui::ScrollCode scrollCode(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: return ui::ScrollCode::LineUp;
        case QAbstractSlider::SliderSingleStepAdd: return ui::ScrollCode::LineDown;
        case QAbstractSlider::SliderPageStepSub: return ui::ScrollCode::PageUp;
        case QAbstractSlider::SliderPageStepAdd: return ui::ScrollCode::PageDown;
        case QAbstractSlider::SliderToMinimum: return ui::ScrollCode::Top;
        case QAbstractSlider::SliderToMaximum: return ui::ScrollCode::Bottom;
        default: return ui::ScrollCode::Thumb;
    }
}

Qt::CheckState toQt(ui::Check c) {
    return c == ui::Check::Checked ? Qt::Checked : c == ui::Check::Indeterminate ? Qt::PartiallyChecked : Qt::Unchecked;
}

}  // namespace

DialogWindow::DialogWindow(ui::Dialog& dialog, int scale, QWidget* parent)
    : QWidget(parent, parent ? Qt::Widget : Qt::Dialog), dialog_(&dialog), scale_(scale < 1 ? 1 : scale) {
    QFont f = QApplication::font();
    f.setPixelSize(11 * scale_);
    setFont(f);
    setWindowTitle(qtui::toQt(dialog.caption()));
    style_ = new ScaledStyle(scale_);
    style_->setParent(this);
    surface_ = new Surface(this);
    if (!parent) {
        // A window of its own scrolls its dialog where the screen is too small for it.
        scroll_ = new QScrollArea(this);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setFocusPolicy(Qt::NoFocus);
        scroll_->setWidget(surface_);
        QPalette pal = scroll_->viewport()->palette();
        pal.setColor(QPalette::Window, Qt::white);
        scroll_->viewport()->setPalette(pal);
        scroll_->viewport()->setAutoFillBackground(true);
    }
    build();
    layoutWindow();
    if (parent) move(dialog.tpl().rect.x * scale_, dialog.tpl().rect.y * scale_);
}

DialogWindow::~DialogWindow() = default;

QWidget* DialogWindow::surface() const { return surface_; }

QWidget* DialogWindow::widget(int controlId) const {
    auto it = widgets_.find(controlId);
    return it == widgets_.end() ? nullptr : it->second;
}

void DialogWindow::detach() { dialog_ = nullptr; }

void DialogWindow::setFitToScreen(bool on) { fitToScreen = on; }

bool DialogWindow::scrolls() const {
    return scroll_ && (surface_->height() > scroll_->viewport()->height() ||
                       surface_->width() > scroll_->viewport()->width());
}

void DialogWindow::layoutWindow() {
    const ui::Rect r = dialog_ ? dialog_->tpl().rect : ui::Rect{0, 0, 240, 320};
    const int top = menuBar_ ? menuBar_->sizeHint().height() : 0;
    if (menuBar_) menuBar_->setGeometry(0, 0, queryMode_ ? std::max(width(), r.w * scale_) : r.w * scale_, top);
    QSize size(r.w * scale_, r.h * scale_);
    if (!scroll_) {
        surface_->setGeometry(0, top, size.width(), size.height());
    } else {
        surface_->resize(size);
        // At most the screen's free area (less a title bar); beyond it the
        // dialog scrolls, its buttons reachable with the scroll bar and Tab.
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (fitToScreen && screen && !queryMode_) {
            const QRect area = screen->availableGeometry();
            const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            const int maxH = std::max(100, area.height() - kTitleBar - top);
            const int maxW = std::max(100, area.width());
            const bool tall = size.height() > maxH;
            const bool wide = size.width() + (tall ? bar : 0) > maxW;
            size = QSize(std::min(size.width() + (tall ? bar : 0), maxW),
                         std::min(size.height() + (wide ? bar : 0), maxH));
        }
        scroll_->setGeometry(0, top, size.width(), size.height());
    }
    if (queryMode_) {
        setMinimumSize(size.width(), size.height() + top);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size.width(), size.height() + top);
    }
}

void DialogWindow::showQueryMode(bool on) {
    queryMode_ = on;
    // The desktop around the dialog is the program's own: white like the dialog.
    setAutoFillBackground(on);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, on ? QColor(Qt::white) : QApplication::palette().color(QPalette::Window));
    setPalette(pal);
    layoutWindow();
    setWindowFlag(Qt::FramelessWindowHint, on);  // hides the window; shown again below
    if (on) showMaximized();
    else showNormal();
}

void DialogWindow::setMenu(int menuId) {
    delete menuBar_;
    menuBar_ = nullptr;
    if (const ui::MenuTemplate* m = menuId ? res::menu(menuId) : nullptr) {
        menuBar_ = new QMenuBar(this);
        std::function<void(QMenu*, const std::vector<ui::MenuItem>&)> fill = [&](QMenu* menu,
                                                                               const std::vector<ui::MenuItem>& items) {
            for (const auto& item : items) {
                if (!item.items.empty()) {
                    fill(menu->addMenu(qtui::toQt(item.text)), item.items);
                } else if (item.id == 0) {
                    menu->addSeparator();
                } else {
                    const int id = item.id;
                    // "Text\tF1": the key after the tab works from every window.
                    QString text = qtui::toQt(item.text), keys;
                    if (const auto tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
                        keys = text.mid(tab + 1);
                        text.truncate(tab);
                    }
                    QAction* action = menu->addAction(text);
                    if (!keys.isEmpty()) {
                        action->setShortcut(QKeySequence(keys));
                        action->setShortcutContext(Qt::ApplicationShortcut);
                    }
                    connect(action, &QAction::triggered, this,
                            [this, id] { act([id](ui::UserInput& u) { u.menu(id); }); });
                }
            }
        };
        for (const auto& popup : m->popups) fill(menuBar_->addMenu(qtui::toQt(popup.text)), popup.items);
        menuBar_->show();
    }
    layoutWindow();
}

// ---- Building ----------------------------------------------------------------

void DialogWindow::build() {
    for (const auto& c : dialog_->controls()) byIndex_.push_back(create(c.def));
    // The runs of radios: each one exclusive group, split where GroupStart begins one.
    const auto& controls = dialog_->controls();
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
        if (controls[i].kind() != ui::Kind::Radio) continue;
        const bool continues = i > 0 && controls[i - 1].kind() == ui::Kind::Radio && !controls[i].def.has(ui::GroupStart);
        if (!continues || radioGroups_.empty()) radioGroups_.emplace_back();
        radioGroups_.back().push_back(i);
    }
    for (const auto& c : dialog_->controls()) {
        refreshItems(c);
        refresh(c);
    }
    orderTabs();
    updateRadioStops();
}

std::vector<int> DialogWindow::radioGroupOf(int index) const {
    for (const auto& g : radioGroups_)
        if (std::find(g.begin(), g.end(), index) != g.end()) return g;
    return {};
}

void DialogWindow::orderTabs() {
    QWidget* previous = nullptr;
    for (const std::vector<int>& stop : ui::tabStops(dialog_->tpl()))
        for (int i : stop) {
            if (previous) QWidget::setTabOrder(previous, byIndex_[i]);
            previous = byIndex_[i];
        }
}

void DialogWindow::updateRadioStops() {
    if (!dialog_) return;
    const auto& controls = dialog_->controls();
    for (const auto& g : radioGroups_) {
        int stop = -1;
        for (int i : g)
            if (controls[i].visible && controls[i].enabled && controls[i].check == ui::Check::Checked) stop = i;
        if (stop < 0)
            for (int i : g)
                if (controls[i].visible && controls[i].enabled) {
                    stop = i;
                    break;
                }
        for (int i : g) byIndex_[i]->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void DialogWindow::moveInRadioGroup(QWidget* from, int step) {
    const auto it = std::find(byIndex_.begin(), byIndex_.end(), from);
    if (it == byIndex_.end() || !dialog_) return;
    const std::vector<int> group = radioGroupOf(static_cast<int>(it - byIndex_.begin()));
    const auto at = std::find(group.begin(), group.end(), static_cast<int>(it - byIndex_.begin()));
    if (at == group.end()) return;
    const int n = static_cast<int>(group.size());
    int k = static_cast<int>(at - group.begin());
    for (int tries = 0; tries < n; ++tries) {
        k = (k + step + n) % n;
        const ui::Control& c = dialog_->controls()[group[k]];
        if (!c.visible || !c.enabled) continue;
        byIndex_[group[k]]->setFocus(Qt::TabFocusReason);
        const int id = c.id();
        act([id](ui::UserInput& u) { u.click(id); });
        return;
    }
}

void DialogWindow::focusFirst() {
    if (!dialog_) return;
    QWidget* f = widget(dialog_->focus());
    if (!f || !f->isVisibleTo(this) || !f->isEnabled() || f->focusPolicy() == Qt::NoFocus) {
        f = nullptr;
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
            if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(this) &&
                w->isEnabled() && ids_.count(w)) {
                f = w;
                break;
            }
    }
    if (f) f->setFocus(Qt::OtherFocusReason);
}

QWidget* DialogWindow::create(const ui::ControlTemplate& def) {
    const int id = def.id;
    QWidget* w = nullptr;
    switch (def.kind) {
        case ui::Kind::Edit:
            if (def.has(ui::MultiLine)) {
                auto* e = new QPlainTextEdit(surface_);
                e->setReadOnly(def.has(ui::ReadOnly));
                if (def.has(ui::ReadOnly)) e->setFocusPolicy(Qt::ClickFocus);  // no Tab stop
                connect(e, &QPlainTextEdit::textChanged, this, [this, e, id] {
                    if (!syncing_ && refuseForeign(e)) return;  // changed again: that text goes on
                    act([&](ui::UserInput& u) { u.type(id, fromQtLines(e->toPlainText())); });
                });
                w = e;
            } else {
                auto* e = new QLineEdit(surface_);
                e->setReadOnly(def.has(ui::ReadOnly));
                if (def.has(ui::ReadOnly)) e->setFocusPolicy(Qt::ClickFocus);  // no Tab stop
                if (def.has(ui::Password)) e->setEchoMode(QLineEdit::Password);
                if (def.has(ui::Right)) e->setAlignment(Qt::AlignRight);
                e->setValidator(new LocalTextValidator(def.has(ui::Number), e));
                connect(e, &QLineEdit::textEdited, this,
                        [this, id](const QString& t) { act([&](ui::UserInput& u) { u.type(id, fromQt(t)); }); });
                w = e;
            }
            break;
        case ui::Kind::Static: {
            auto* l = new QLabel(surface_);
            l->setTextFormat(Qt::PlainText);  // names from a logger or a file are never markup
            l->setWordWrap(true);
            l->setAlignment((def.has(ui::Center) ? Qt::AlignHCenter : def.has(ui::Right) ? Qt::AlignRight : Qt::AlignLeft) |
                            Qt::AlignTop);
            w = l;
            break;
        }
        case ui::Kind::Button: {
            auto* b = new QPushButton(surface_);
            b->setDefault(def.has(ui::Default));
            if (def.has(ui::KeepsFocus)) b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QPushButton::clicked, this, [this, id] { act([id](ui::UserInput& u) { u.click(id); }); });
            w = b;
            break;
        }
        case ui::Kind::Check:
        case ui::Kind::ThreeState: {
            auto* b = new QCheckBox(surface_);
            b->setTristate(def.kind == ui::Kind::ThreeState);
            if (def.has(ui::ReadOnly)) {  // a display: neither mouse nor keyboard changes it
                b->setAttribute(Qt::WA_TransparentForMouseEvents);
                b->setFocusPolicy(Qt::NoFocus);
                connect(b, &QCheckBox::clicked, this, [this] { refreshAll(); });  // back to what the model shows
            } else {
                connect(b, &QCheckBox::clicked, this, [this, id] { act([id](ui::UserInput& u) { u.click(id); }); });
            }
            w = b;
            break;
        }
        case ui::Kind::Radio: {
            auto* b = new QRadioButton(surface_);
            b->setAutoExclusive(false);  // the model keeps the group exclusive
            connect(b, &QRadioButton::clicked, this, [this, id] { act([id](ui::UserInput& u) { u.click(id); }); });
            w = b;
            break;
        }
        case ui::Kind::Combo: {
            auto* c = new QComboBox(surface_);
            c->setEditable(def.has(ui::Editable));
            if (c->lineEdit()) c->setValidator(new LocalTextValidator(false, c));
            connect(c, &QComboBox::activated, this,
                    [this, id](int index) { act([&](ui::UserInput& u) { u.choose(id, index); }); });
            // Whatever the box shows reaches the model: typed text, and what the
            // box completes it to (its own updates come while syncing and are ignored).
            if (c->lineEdit())
                connect(c, &QComboBox::editTextChanged, this,
                        [this, id](const QString& t) { act([&](ui::UserInput& u) { u.type(id, fromQt(t)); }); });
            w = c;
            break;
        }
        case ui::Kind::List: {
            auto* l = new QListWidget(surface_);
            l->setSelectionMode(QAbstractItemView::SingleSelection);
            const bool noBars = def.has(ui::NoScrollBars);
            if (noBars) {
                l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            }
            // Keyboard moves choose at once (without opening what a tap opens: Enter
            // does that); a tap chooses on press, also the line already chosen.
            // Taking the focus only moves Qt's current row (to the first line) and
            // selects nothing, so it chooses nothing either.
            connect(l, &QListWidget::itemSelectionChanged, this, [this, l, id] {
                const QList<QListWidgetItem*> chosen = l->selectedItems();
                if (chosen.isEmpty() || QApplication::mouseButtons() != Qt::NoButton) return;
                const int row = l->row(chosen.front());
                act([&](ui::UserInput& u) { u.moveTo(id, row); });
            });
            connect(l, &QListWidget::itemPressed, this, [this, l, id](QListWidgetItem* item) {
                const int row = l->row(item);
                act([&](ui::UserInput& u) { u.choose(id, row); });
            });
            connect(l, &QListWidget::itemDoubleClicked, this, [this, l, id](QListWidgetItem* item) {
                const int row = l->row(item);
                act([&](ui::UserInput& u) { u.doubleTap(id, row); });
            });
            connect(l->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, id, noBars](int top) {
                if (syncing_ || !dialog_) return;
                if (noBars) act([&](ui::UserInput& u) { u.scroll(id, ui::ScrollCode::Thumb, top); });
                else dialog_->setTopIndex(id, top);
            });
            w = l;
            break;
        }
        case ui::Kind::ScrollBar: {
            auto* s = new QScrollBar(def.rect.w > def.rect.h ? Qt::Horizontal : Qt::Vertical, surface_);
            s->setSingleStep(1);
            connect(s, &QScrollBar::actionTriggered, this, [this, s, id](int action) {
                const int pos = s->sliderPosition();
                act([&](ui::UserInput& u) { u.scroll(id, scrollCode(action), pos); });
            });
            w = s;
            break;
        }
        case ui::Kind::Group: w = new QGroupBox(surface_); break;
    }
    ui::Rect r = def.rect;
    if (def.kind == ui::Kind::Combo) r.h = std::min(r.h, kComboHeight);  // the rest was room for the drop list
    w->setGeometry(r.x * scale_, r.y * scale_, r.w * scale_, r.h * scale_);
    if (def.kind == ui::Kind::Group) w->lower();
    w->installEventFilter(this);
    w->setStyle(style_);
    for (QWidget* part : w->findChildren<QWidget*>()) part->setStyle(style_);
    if (id != ui::kNoId && !widgets_.count(id)) widgets_[id] = w;
    ids_[w] = id;
    w->show();
    return w;
}

// ---- Model to widgets --------------------------------------------------------------

void DialogWindow::refreshAll() {
    if (!dialog_) return;
    for (const auto& c : dialog_->controls()) refresh(c);
    setWindowTitle(qtui::toQt(dialog_->caption()));
}

void DialogWindow::refresh(const ui::Control& c) {
    const auto index = static_cast<std::size_t>(&c - dialog_->controls().data());
    if (index >= byIndex_.size()) return;
    QWidget* w = byIndex_[index];
    Syncing guard(syncing_);
    const QString text = qtui::toQt(c.text);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // A text put there by the program is shown whole, also beyond the
        // limit of what may be typed (a stored 12345 in a four-digit field).
        e->setMaxLength(c.limit > 0 ? std::max(c.limit, static_cast<int>(text.size())) : 32767);
        if (e->text() != text) e->setText(text);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        const QString lines = toQtLines(c.text);
        if (e->toPlainText() != lines) {
            // The cursor stays where it was (a limit cut the text), not at the start.
            const int at = e->textCursor().position();
            e->setPlainText(lines);
            QTextCursor cursor = e->textCursor();
            cursor.setPosition(std::min(at, static_cast<int>(lines.size())));
            e->setTextCursor(cursor);
        }
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        const QString shown = withLineBreaks(text);
        // A label one line high keeps its text on that line, cut with "…" where
        // it does not fit (the whole text as a tool tip): wrapped, the rest would
        // fall below the label out of sight.
        const QFontMetrics fm(l->font());
        if (l->height() < 2 * fm.lineSpacing() && !shown.contains(QLatin1Char('\n'))) {
            l->setWordWrap(false);
            const QString elided = fm.elidedText(shown, Qt::ElideRight, l->width());
            l->setText(elided);
            l->setToolTip(elided == shown ? QString() : shown);
        } else {
            l->setWordWrap(true);
            l->setText(shown);
        }
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
        if (auto* cb = qobject_cast<QCheckBox*>(w)) cb->setCheckState(toQt(c.check));
        if (auto* rb = qobject_cast<QRadioButton*>(w)) {
            rb->setChecked(c.check == ui::Check::Checked);
            updateRadioStops();
        }
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        if (cb->currentIndex() != c.selection) cb->setCurrentIndex(c.selection);
        if (cb->isEditable() && cb->currentText() != text) cb->setEditText(text);
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        if (l->currentRow() != c.selection) {
            if (c.selection < 0) l->clearSelection();
            l->setCurrentRow(c.selection);
        }
        if (c.top < l->count() && l->verticalScrollBar()->value() != c.top)
            l->scrollToItem(l->item(c.top), QAbstractItemView::PositionAtTop);
    } else if (auto* s = qobject_cast<QScrollBar*>(w)) {
        s->setRange(c.scroll.min, std::max(c.scroll.min, c.scroll.max - std::max(c.scroll.page - 1, 0)));
        s->setPageStep(std::max(1, c.scroll.page));
        s->setValue(c.scroll.pos);
        s->setSliderPosition(c.scroll.pos);
    }
    if (w->isVisibleTo(surface_) != c.visible) w->setVisible(c.visible);
    if (w->isEnabled() != c.enabled) w->setEnabled(c.enabled);
}

void DialogWindow::refreshItems(const ui::Control& c) {
    QWidget* w = widget(c.id());
    Syncing guard(syncing_);
    if (auto* cb = qobject_cast<QComboBox*>(w)) {
        cb->clear();
        for (const auto& item : c.items) cb->addItem(qtui::toQt(item.text));
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        l->clear();
        for (const auto& item : c.items) l->addItem(qtui::toQt(item.text));
    }
}

void DialogWindow::changed(int id, ui::Change what, int index) {
    if (!dialog_) return;
    if (what == ui::Change::Caption) {
        setWindowTitle(qtui::toQt(dialog_->caption()));
        return;
    }
    if (what == ui::Change::Repaint) {
        surface_->update();
        return;
    }
    if (id == ui::kNoId) return;
    QWidget* w = widget(id);
    if (!w) return;
    const ui::Control& c = dialog_->control(id);
    Syncing guard(syncing_);
    auto* cb = qobject_cast<QComboBox*>(w);
    auto* l = qobject_cast<QListWidget*>(w);
    switch (what) {
        case ui::Change::ItemAdded:
            if (cb) cb->insertItem(index, qtui::toQt(c.items[index].text));
            if (l) l->insertItem(index, qtui::toQt(c.items[index].text));
            break;
        case ui::Change::ItemRemoved:
            if (cb) cb->removeItem(index);
            if (l) delete l->takeItem(index);
            break;
        case ui::Change::ItemText:
            if (cb) cb->setItemText(index, qtui::toQt(c.items[index].text));
            if (l) l->item(index)->setText(qtui::toQt(c.items[index].text));
            break;
        case ui::Change::Items: refreshItems(c); break;
        case ui::Change::Focus:
            if (isVisible()) w->setFocus(Qt::OtherFocusReason);
            return;
        default: break;
    }
    refresh(c);
}

// ---- Widgets to model ------------------------------------------------------------------

void DialogWindow::act(const std::function<void(ui::UserInput&)>& action) {
    if (syncing_ || !dialog_) return;
    try {
        ui::UserInput u = dialog_->user();
        action(u);
    } catch (const std::exception& e) {
        qWarning("Stavrix: %s", e.what());
    }
    refreshAll();  // a refused action puts the widget back as the model has it
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && qobject_cast<QListWidget*>(watched) && dialog_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {  // opens the chosen line, presses no button
            const int id = ids_[watched];
            act([id](ui::UserInput& u) { u.activate(id); });
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<QRadioButton*>(watched) && dialog_) {
        // A radio group is one Tab stop; the arrows move in it and choose.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Left || key == Qt::Key_Down || key == Qt::Key_Right) {
            moveInRadioGroup(static_cast<QWidget*>(watched), key == Qt::Key_Up || key == Qt::Key_Left ? -1 : 1);
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && scroll_ && watched != scroll_)
        if (auto* w = qobject_cast<QWidget*>(watched); w && surface_->isAncestorOf(w)) scroll_->ensureWidgetVisible(w);
    if (event->type() == QEvent::FocusIn && dialog_ && !syncing_) {
        auto it = ids_.find(watched);
        if (it != ids_.end() && it->second != ui::kNoId && dialog_->focus() != it->second) {
            const int id = it->second;
            act([id](ui::UserInput& u) { u.focus(id); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // The dialog decides: it ends itself (Cancel) or stays open.
    event->ignore();
    act([](ui::UserInput& u) { u.close(); });
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (dialog_ && dialog_->escapeCloses()) act([](ui::UserInput& u) { u.close(); });
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && dialog_) {
        // Enter presses the button that has the keyboard focus, else the default one.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget());
            focused && isAncestorOf(focused) && focused->isVisible() && focused->isEnabled()) {
            focused->click();
            return;
        }
        for (const auto& c : dialog_->controls())
            if (c.kind() == ui::Kind::Button && c.def.has(ui::Default) && c.visible && c.enabled) {
                const int id = c.id();
                act([id](ui::UserInput& u) { u.click(id); });
                return;
            }
    }
    QWidget::keyPressEvent(event);
}

void DialogWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (queryMode_ && menuBar_) menuBar_->resize(width(), menuBar_->height());  // across the whole window
    if (queryMode_ && scroll_) {
        const int top = menuBar_ ? menuBar_->height() : 0;
        scroll_->setGeometry(0, top, width(), height() - top);
    }
}

void DialogWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && onActivated) onActivated();
    QWidget::changeEvent(event);
}

}  // namespace qtui
