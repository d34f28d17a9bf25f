#include "Controls.h"

#include "Application.h"
#include "ScreenFit.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

TAlignLayout::TAlignLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // The window's size is the person's choice; the controls follow it.
    setSizeConstraint(QLayout::SetNoConstraint);
}

TAlignLayout::~TAlignLayout()
{
    for (const Entry& entry : entries_)
        delete entry.item;
}

void TAlignLayout::addAligned(QWidget* control, TAlign placement)
{
    addChildWidget(control);
    entries_.push_back({new QWidgetItem(control), placement});
    invalidate();
}

void TAlignLayout::addItem(QLayoutItem* item)
{
    entries_.push_back({item, TAlign::Client});
}

QSize TAlignLayout::sizeHint() const
{
    return geometry().size();
}

QSize TAlignLayout::minimumSize() const
{
    return {0, 0};
}

void TAlignLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    QRect rest = rect;
    for (const TAlign pass : {TAlign::Bottom, TAlign::Left, TAlign::Client}) {
        for (const Entry& entry : entries_) {
            if (entry.align != pass)
                continue;
            QWidget* control = entry.item->widget();
            const QSize own = control ? control->size() : entry.item->sizeHint();
            QRect place = rest;
            if (pass == TAlign::Bottom) {
                place.setTop(rest.bottom() + 1 - own.height());
                rest.setBottom(place.top() - 1);
            } else if (pass == TAlign::Left) {
                place.setWidth(own.width());
                rest.setLeft(place.right() + 1);
            }
            entry.item->setGeometry(place);
        }
    }
}

QLayoutItem* TAlignLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? entries_[static_cast<std::size_t>(index)].item : nullptr;
}

QLayoutItem* TAlignLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = entries_[static_cast<std::size_t>(index)].item;
    entries_.erase(entries_.begin() + index);
    return item;
}

int TAlignLayout::count() const
{
    return static_cast<int>(entries_.size());
}

TForm::TForm() : layout_(new TAlignLayout(this)) {}

void TForm::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void TForm::Align(QWidget* control, TAlign align)
{
    if (align != TAlign::None)
        layout_->addAligned(control, align);
}

void TForm::showEvent(QShowEvent* event)
{
    if (!fittedFrame_) {
        FitToScreen();
        windowHandle()->installEventFilter(this);
    }
    QWidget::showEvent(event);
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    // A window manager adds its frame only once the window is mapped, before
    // it is first exposed; the first time the frame is known, the window is
    // fitted again with its frame, where the window manager has placed it.
    if (watched == windowHandle() && event->type() == QEvent::Expose && !frameSettled_ &&
        windowHandle()->frameMargins() != *fittedFrame_)
        FitToScreen();
    return QWidget::eventFilter(watched, event);
}

void TForm::FitToScreen()
{
    QWindow* window = windowHandle();
    const QMargins frame = window->frameMargins();
    // On Wayland the compositor alone places windows; their size is still the program's.
    const bool placeable = !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
    const QRect outer(pos(), size().grownBy(frame));
    QScreen* target = placeable ? QGuiApplication::screenAt(outer.topLeft()) : nullptr;
    if (!target)
        target = window->screen();
    const QRect fitted = FitFrameToArea(outer, target->availableGeometry(), placeable);
    const bool firstFit = !fittedFrame_;
    fittedFrame_ = frame;
    frameSettled_ = !frame.isNull();
    if (fitted.size() != outer.size())
        resize(fitted.size().shrunkBy(frame));
    if (!placeable || fitted.topLeft() == outer.topLeft())
        return;
    // Placed by the frame's corner, as the form's own place is given. Before
    // the first show the form's move does that; once the window manager has
    // framed the window, the form's notion of its frame may lag behind, and
    // the window itself is moved by its frame.
    if (firstFit)
        move(fitted.topLeft());
    else
        window->setFramePosition(fitted.topLeft());
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (Application->InHandler()) {
        Application->Terminate();
        event->ignore();
        return;
    }
    event->accept();
}

TPanel::TPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
}

TButton::TButton(QWidget* parent, const QString& caption) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        Application->RunHandler([this] {
            if (OnClick)
                OnClick(this);
        });
    });
}

void TButton::SetEnabled(bool enabled)
{
    if (!enabled && hasFocus())
        window()->setFocus();
    setEnabled(enabled);
}
