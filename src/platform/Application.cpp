#include "Application.h"

#include "ActivationReturn.h"
#include "DisplayConnection.h"
#include "Exception.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QFileInfo>
#include <QWidget>

namespace {
TApplication TheApplication;

// The error box lets a person copy its message with the usual copy key, as
// message boxes do on other desktops, and select it with the mouse.
//
// Its message often quotes outside text, a key file's line or a typed file
// name, so it is always plain text: Qt's guess would take a line such as
// "<b>7</b>" for markup, and an image tag in one for a file to open and draw,
// be it a FIFO that never answers. The format is set before the text, which
// is then never parsed as markup at all.
class ErrorMessageBox : public QMessageBox {
public:
    ErrorMessageBox(const MessageBoxRequest& request, QWidget* owner)
        : QMessageBox(request.icon, request.caption, QString(), request.buttons, owner)
    {
        setTextFormat(Qt::PlainText);
        setText(request.text);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(text());
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

void ShowModalMessageBox(const MessageBoxRequest& request, QWidget* owner)
{
    const ActivationReturn activationReturn(owner);
    ErrorMessageBox box(request, owner);
    box.exec();
}
} // namespace

TApplication* const Application = &TheApplication;

void TApplication::Run()
{
    if (!forms_.empty()) {
        // The application title names the program's task-bar entry, not the
        // caption. Only X11 keeps a window's icon name apart from its
        // caption (_NET_WM_ICON_NAME); Windows and Wayland show the caption.
        forms_.front()->setWindowIconText(Title());
        forms_.front()->show();
    }
    QApplication::exec();
    DestroyForms();
}

void TApplication::DestroyForms()
{
    forms_.clear();
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The compare operation sets its caption right after this, once per row;
    // the display server must have room for it by then.
    WaitForDisplayServer();
}

void TApplication::RunHandler(const std::function<void()>& handler)
{
    ++handlerDepth_;
    try {
        handler();
    } catch (const Exception& error) {
        ShowException(error);
    } catch (const std::exception& error) {
        ShowException(Exception(QString::fromLocal8Bit(error.what()).toStdString()));
    }
    --handlerDepth_;
    if (handlerDepth_ == 0 && terminated_)
        QCoreApplication::quit();
}

void TApplication::Terminate()
{
    terminated_ = true;
}

QString TApplication::Title() const
{
    // Kept on purpose: cut at the first '.', not the last, so "KeyLoad.Tests"
    // gives "Keyload"; pinned by KeyLoadTest::titlesMessageBoxAfterExecutable.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().section(u'.', 0, 0);
    return name.left(1) + name.mid(1).toLower();
}

QWidget* TApplication::MessageBoxOwner() const
{
    // A load's box comes right after its file-open dialog has closed, when
    // the window system may not yet have activated the main window again.
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return forms_.empty() ? nullptr : forms_.front().get();
}

void TApplication::ShowException(const Exception& error)
{
    const MessageBoxRequest request{QString::fromStdString(WithClosingPeriod(error.Message())), Title(), QMessageBox::Critical, QMessageBox::Ok};
    if (showMessageBox_)
        showMessageBox_(request);
    else
        ShowModalMessageBox(request, MessageBoxOwner());
}
