// The window on screens of several sizes and scale factors: where the given
// place and size fit, they are kept; where not, the window is moved up and
// left just enough, frame included, and then shrunk, and the layout follows.
#include "FormHarness.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QTest>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithinTheScreen_data();
    void opensWithinTheScreen();
};

namespace {

// The offscreen platform's one screen, of `pixels` device pixels at `scale`
// times 96 dpi; its windows have a 2-pixel frame on every side.
void SetScreen(const QSize& pixels, double scale)
{
    using SetConfiguration = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    const auto setConfiguration = reinterpret_cast<SetConfiguration>(native->nativeResourceForIntegration("setConfiguration"));
    if (!setConfiguration)
        qFatal("the offscreen platform cannot be configured");
    const QJsonObject screen{{"name", ""},
                             {"x", 0},
                             {"y", 0},
                             {"width", pixels.width()},
                             {"height", pixels.height()},
                             {"logicalDpi", 96 * scale},
                             {"logicalBaseDpi", 96},
                             {"dpr", 1}};
    setConfiguration({{"screens", QJsonArray{screen}}, {"windowFrameMargins", true}}, native);
    // The platform reports the change as events of its own.
    QCoreApplication::processEvents();
}

} // namespace

void ScreenFitTest::opensWithinTheScreen_data()
{
    QTest::addColumn<QSize>("screenPixels");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("client");

    // Given: the frame's corner at 412, 206 and a client area of 577 x 613,
    // in a frame of 2 device pixels, which is 1 pixel at scale 1.5. At 1.5
    // the window ends at the screen's last device pixel, one pixel short of
    // the last device-independent one, which Qt rounds up from 1079.5 and
    // 1279.5 device pixels.
    QTest::newRow("1920x1080 at 1: unchanged") << QSize(1920, 1080) << 1.0 << QRect(412, 206, 581, 617) << QSize(577, 613);
    QTest::newRow("1366x768 at 1: moved up") << QSize(1366, 768) << 1.0 << QRect(412, 151, 581, 617) << QSize(577, 613);
    QTest::newRow("1920x1080 at 1.5: moved up") << QSize(1920, 1080) << 1.5 << QRect(412, 104, 579, 615) << QSize(577, 613);
    QTest::newRow("1280x720 at 1.5: moved and shrunk") << QSize(1280, 720) << 1.5 << QRect(273, 0, 579, 479) << QSize(577, 477);
    QTest::newRow("800x600 at 1: moved and shrunk") << QSize(800, 600) << 1.0 << QRect(219, 0, 581, 600) << QSize(577, 596);
}

void ScreenFitTest::opensWithinTheScreen()
{
    QFETCH(QSize, screenPixels);
    QFETCH(double, scale);
    QFETCH(QRect, frame);
    QFETCH(QSize, client);
    SetScreen(screenPixels, scale);
    FormHarness harness;

    QCOMPARE(Form1->frameGeometry(), frame);
    QCOMPARE(Form1->size(), client);
    // In the screen's own pixels, as the platform places it.
    const QPlatformWindow* window = Form1->windowHandle()->handle();
    const QRect pixels = window->geometry().marginsAdded(window->frameMargins());
    const QRect availablePixels = QGuiApplication::primaryScreen()->handle()->availableGeometry();
    QVERIFY2(availablePixels.contains(pixels), qPrintable(QStringLiteral("%1,%2 %3x%4 in the screen's pixels")
                                                             .arg(pixels.x()).arg(pixels.y()).arg(pixels.width()).arg(pixels.height())));
    // The layout follows: the bar along the bottom, the left views at their
    // widths, the right one in the rest, the buttons at their places.
    const int viewHeight = client.height() - 41;
    QCOMPARE(Form1->Panel1->geometry(), QRect(0, viewHeight, client.width(), 41));
    QCOMPARE(Form1->Memo1->geometry(), QRect(0, 0, 201, viewHeight));
    QCOMPARE(Form1->Memo2->geometry(), QRect(201, 0, 185, viewHeight));
    QCOMPARE(Form1->Memo3->geometry(), QRect(386, 0, client.width() - 386, viewHeight));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (TButton* button : {Form1->Button1, Form1->Button2, Form1->Button3, Form1->Button4}) {
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        QVERIFY2(available.contains(onScreen), qPrintable(button->text()));
    }
}

QTEST_MAIN(ScreenFitTest)
#include "ScreenFitTest.moc"
