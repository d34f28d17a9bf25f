#include "Controls.h"

#include "Application.h"
#include "DisplayConnection.h"
#include "ScreenFit.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>
#include <QtGui/private/qhighdpiscaling_p.h>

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

namespace {

// Assistive technology is shown the form as a window named by its caption,
// as it is shown any main window, not as a mere area of one; and the button
// bar as a panel within it, not as a window of its own.
QAccessibleInterface* ControlAccessibility(const QString& /*className*/, QObject* object)
{
    if (auto* form = dynamic_cast<TForm*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    if (auto* panel = dynamic_cast<TPanel*>(object))
        return new QAccessibleWidget(panel, QAccessible::Pane);
    return nullptr;
}

// A window's outer rectangle `outer` (device-independent pixels, with the
// window's `frame`) in the screen's pixels, where Qt will put it: a window
// that exists is placed by its client area, with the window system's own
// frame around it; one that does not yet has no frame.
QRect InScreenPixels(const QRect& outer, const QMargins& frame, QWindow* window, QScreen* screen)
{
    if (!window || !window->handle())
        return QHighDpi::toNativePixels(outer, screen);
    return QHighDpi::toNativeWindowGeometry(outer.marginsRemoved(frame), window).marginsAdded(window->handle()->frameMargins());
}

} // namespace

TForm::TForm() : layout_(new TAlignLayout(this))
{
    // With the first form, before it or any control on it is shown.
    static const bool accessibilityInstalled = [] {
        QAccessible::installFactory(ControlAccessibility);
        return true;
    }();
    Q_UNUSED(accessibilityInstalled);
}

void TForm::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void TForm::Align(QWidget* control, TAlign align)
{
    if (align != TAlign::None)
        layout_->addAligned(control, align);
}

void TForm::setVisible(bool visible)
{
    // Fitted before the window exists, while its place is still that of the
    // frame's corner that the window manager is to add.
    const bool opening = visible && !fittedFrame_;
    if (opening)
        FitToScreen();
    QWidget::setVisible(visible);
    if (opening)
        windowHandle()->installEventFilter(this);
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    // A window manager adds its frame only once the window is mapped, before
    // it is first exposed; the first time the frame is known, the window is
    // fitted again with it, where the window manager has placed it.
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->frameMargins() != *fittedFrame_) {
        FitToScreen();
        windowHandle()->removeEventFilter(this);
    }
    return QWidget::eventFilter(watched, event);
}

void TForm::FitToScreen()
{
    // Before the window exists its frame is unknown and the form's own place
    // and size are the window's; afterwards the window's own are current.
    QWindow* window = windowHandle();
    const QMargins frame = window ? window->frameMargins() : QMargins();
    const QRect outer = window ? window->frameGeometry() : QRect(pos(), size());
    // On Wayland the compositor alone places windows; their size is still the program's.
    const bool placeable = !OnWaylandDisplay();
    QScreen* target = placeable ? QGuiApplication::screenAt(outer.topLeft()) : nullptr;
    if (!target)
        target = screen();
    const QRect available = target->availableGeometry();
    QRect fitted = FitFrameToArea(outer, available, placeable);
    if (placeable) {
        const QMargins overhang = OverhangOfArea(InScreenPixels(fitted, frame, window, target),
                                                 target->handle()->availableGeometry(), target->devicePixelRatio());
        if (!overhang.isNull())
            fitted = FitFrameToArea(outer, available.marginsRemoved(overhang), placeable);
    }
    fittedFrame_ = frame;
    if (fitted == outer)
        return;
    if (window) {
        // Given as the client area, whose place the window's frame now fixes.
        setGeometry(fitted.marginsRemoved(frame));
        return;
    }
    // Given by the frame's corner, as the form's own place is, for the
    // window manager to add the frame to.
    resize(fitted.size());
    if (placeable)
        move(fitted.topLeft());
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

bool TButton::focusNextPrevChild(bool next)
{
    // A disabled button gets no keys, so it is asked to pass the focus on
    // only by QWidget::setEnabled(false) taking the focus from it.
    if (!isEnabled()) {
        window()->setFocus();
        return true;
    }
    return QPushButton::focusNextPrevChild(next);
}
