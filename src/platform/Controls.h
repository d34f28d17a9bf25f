#pragma once

#include <QFrame>
#include <QLayout>
#include <QMargins>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

// The sender handed to click handlers.
class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

// How a control sits in its parent: along the bottom edge keeping its
// height, along the left edge keeping its width, filling what is left, or
// at its own place.
enum class TAlign { None, Bottom, Left, Client };

// Places the aligned children of one parent: bottom-aligned ones first,
// then left-aligned ones from the left, then the client one in the rest,
// each in the order it was added. Sizes kept are the controls' own.
class TAlignLayout : public QLayout {
public:
    explicit TAlignLayout(QWidget* parent);
    ~TAlignLayout() override;

    void addAligned(QWidget* control, TAlign placement);

    void addItem(QLayoutItem* item) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

private:
    struct Entry {
        QLayoutItem* item;
        TAlign align;
    };
    std::vector<Entry> entries_;
};

// The main window. Closing it while a click handler runs only records the
// request, which the application object carries out once the handler returns.
// It opens at the place and size it was given where these fit the screen, and
// is moved and shrunk just enough to fit where they do not (FitFrameToArea).
class TForm : public QWidget, public TObject {
public:
    TForm();

    void SetCaption(const QString& caption);
    // Places a child by its alignment; children added with TAlign::None keep their geometry.
    void Align(QWidget* control, TAlign align);

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fits the window, frame included, into the available area of the
    // screen it is on.
    void FitToScreen();

    TAlignLayout* layout_;
    // The frame the last fit counted with, once the window has been shown.
    std::optional<QMargins> fittedFrame_;
};

// A raised bar that holds other controls at fixed places.
class TPanel : public QFrame, public TObject {
public:
    explicit TPanel(QWidget* parent);
};

class TButton : public QPushButton, public TObject {
public:
    TButton(QWidget* parent, const QString& caption);

    TNotifyEvent OnClick;

protected:
    // Disabling a focused button, by whichever call, leaves the keyboard
    // focus with its window, not with the next control.
    bool focusNextPrevChild(bool next) override;
};
