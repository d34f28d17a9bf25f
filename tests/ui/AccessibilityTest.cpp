// What a screen reader is told about the window, through Qt's accessibility
// interfaces, which its bridge hands to the desktop's accessibility bus.
#include "FormHarness.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// Each test builds its own FormHarness. The first queries the form and its controls directly; the
// second provokes a failing load and questions the error box from a timer while it is open.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void namesAndRolesTellTheControlsApart();
    void errorBoxIsAnAlertWithItsText();
};

void AccessibilityTest::namesAndRolesTellTheControlsApart()
{
    FormHarness harness;
    // Qt caches and owns this interface, so it is not deleted here, and the same pointer must
    // report the new caption after SetCaption.
    QAccessibleInterface* form = QAccessible::queryAccessibleInterface(Form1);
    QVERIFY(form);
    QCOMPARE(form->role(), QAccessible::Window);
    QCOMPARE(form->text(QAccessible::Name), QStringLiteral("Key Compare"));
    Form1->SetCaption(QStringLiteral("12"));
    QCOMPARE(form->text(QAccessible::Name), QStringLiteral("12"));

    const struct {
        QWidget* control;
        QAccessible::Role role;
        QString name;
    } controls[] = {{Form1->Memo1, QAccessible::EditableText, "Key 1"},
                    {Form1->Memo2, QAccessible::EditableText, "Key 2"},
                    {Form1->Memo3, QAccessible::EditableText, "Result list"},
                    {Form1->Panel1, QAccessible::Pane, ""},
                    {Form1->Button1, QAccessible::PushButton, "Load Key 1"},
                    {Form1->Button2, QAccessible::PushButton, "Load Key 2"},
                    {Form1->Button3, QAccessible::PushButton, "Compare/Found Best common permutation"},
                    {Form1->Button4, QAccessible::PushButton, "Save Result Key"}};
    for (const auto& [control, role, name] : controls) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), role);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        // Reached from the window, as a screen reader walks it.
        QAccessibleInterface* ancestor = accessible->parent();
        // Other widgets may stand between a control and the window. A chain that never meets Form1
        // ends with a null ancestor, which fails the check below.
        while (ancestor && ancestor->object() != Form1)
            ancestor = ancestor->parent();
        QVERIFY2(ancestor, qPrintable(name));
    }
    // The names are heard, not seen: the views still show their own text.
    QCOMPARE(Form1->Memo1->Lines->Text(), QStringLiteral("Memo1\r\n"));
}

void AccessibilityTest::errorBoxIsAnAlertWithItsText()
{
    FormHarness harness;
    // The real message box, not the harness's stand-in.
    Application->SetMessageBox({});
    // These start values match none of the expected ones, so a box that never appears fails the
    // comparisons at the end.
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString value;
    QTimer probe;
    // The box is there only during the load, so a repeating timer looks for it, copies what it
    // tells and accepts it to let the load finish.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A tick that comes before the box is visible does nothing; the next one looks again.
        if (!box || !box->isVisible())
            return;
        QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(box);
        // Results are copied out and compared after the load: a failing QCOMPARE in here would
        // return from the lambda before accept() and leave the box open.
        role = alert->role();
        name = alert->text(QAccessible::Name);
        value = alert->text(QAccessible::Value);
        box->accept();
    });
    // Must run before the load, since nothing else in this test closes the box.
    probe.start(10);

    harness.load(Form1->Button1, harness.writeFile("bad.txt", "oops\r\n"));

    QCOMPARE(role, QAccessible::AlertMessage);
    QCOMPARE(name, Application->Title());
    QCOMPARE(value, QStringLiteral("'oops' is not a valid integer value."));
}

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
