// Message box and message dialogs, driven offscreen through the real QMessageBox.

#include "app/mainwindow.h"
#include "services/notify.h"
#include "support/testmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Waits for the next modal message box, records it and hands it to the action. A box still open after
// ten seconds is rejected, so a test fails instead of hanging.
class ModalDriver : public QObject {
public:
    ModalDriver(std::function<void(QMessageBox*)> action) : m_action(std::move(action)) {
        m_poll.setInterval(10);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            m_poll.stop();
            seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
            found = true;
            m_action(box);
        });
        m_poll.start();
        m_watchdog.setSingleShot(true);
        connect(&m_watchdog, &QTimer::timeout, this, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        m_watchdog.start(10000);
    }

    bool found = false;
    SeenBox seen;

private:
    std::function<void(QMessageBox*)> m_action;
    QTimer m_poll;
    QTimer m_watchdog;
};

std::function<void(QMessageBox*)> clickButton(QMessageBox::StandardButton which) {
    return [which](QMessageBox* box) { QTest::mouseClick(box->button(which), Qt::LeftButton); };
}

} // namespace

class TestNotifyDialogs : public QObject {
    Q_OBJECT
private slots:
    void messageBox_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<int>("expectedIcon");
        QTest::newRow("error") << int(mkError) << "ERROR\r\n\r\nCould not open the database."
                               << int(QMessageBox::Critical);
        QTest::newRow("warning") << int(mkWarning) << "Could not open the database."
                                 << int(QMessageBox::Warning);
    }

    void messageBox() {
        QFETCH(int, kind);
        QFETCH(QString, expectedText);
        QFETCH(int, expectedIcon);
        ModalDriver driver(clickButton(QMessageBox::Ok));
        TfmTLMR::ShowMessageBox("Could not open the database.", TMessageKind(kind));
        QVERIFY(driver.found);
        QCOMPARE(driver.seen.caption, QString("Tallowmere"));
        QCOMPARE(driver.seen.text, expectedText);
        QCOMPARE(int(driver.seen.icon), expectedIcon);
        QCOMPARE(driver.seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void messageBoxShowsMarkupAsText() {
        ModalDriver driver([](QMessageBox* box) {
            QCOMPARE(box->textFormat(), Qt::PlainText);
            box->button(QMessageBox::Ok)->click();
        });
        ShowMessageBox("<b>not bold</b>", mkError);
        QVERIFY(driver.found);
    }

    void dialogResults_data() {
        QTest::addColumn<unsigned>("buttons");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("expected");
        const unsigned okCancel = mbOK | mbCancel;
        QTest::newRow("OK") << okCancel << "Ok" << int(mrOK);
        QTest::newRow("Cancel") << okCancel << "Cancel" << int(mrCancel);
        QTest::newRow("Esc with Cancel") << okCancel << "Esc" << int(mrCancel);
        QTest::newRow("closed with Cancel") << okCancel << "close" << int(mrCancel);
        QTest::newRow("Yes") << unsigned(mbYes | mbNo | mbCancel) << "Yes" << int(mrYes);
        QTest::newRow("No") << unsigned(mbYes | mbNo) << "No" << int(mrNo);
        QTest::newRow("Abort") << unsigned(mbAbort | mbRetry | mbIgnore) << "Abort" << int(mrAbort);
        QTest::newRow("Retry") << unsigned(mbAbort | mbRetry | mbIgnore) << "Retry" << int(mrRetry);
        QTest::newRow("Ignore") << unsigned(mbAbort | mbRetry | mbIgnore) << "Ignore" << int(mrIgnore);
    }

    void dialogResults() {
        QFETCH(unsigned, buttons);
        QFETCH(QString, action);
        QFETCH(int, expected);
        ModalDriver driver([action](QMessageBox* box) {
            if (action == "Esc")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (action == "close")
                box->close();
            else
                for (QAbstractButton* b : box->buttons())
                    if (b->text().remove('&').compare(action, Qt::CaseInsensitive) == 0)
                        QTest::mouseClick(b, Qt::LeftButton);
        });
        const int result = ShowMessageDialog("Tallowmere", "You are about to rename (at least) 3 files.",
                                             mkWarning, buttons);
        QVERIFY(driver.found);
        QCOMPARE(result, expected);
        QCOMPARE(driver.seen.caption, QString("Tallowmere"));
        QCOMPARE(driver.seen.text, QString("You are about to rename (at least) 3 files."));
        QCOMPARE(driver.seen.icon, QMessageBox::Warning);
    }

    void dialogOffersExactlyTheAskedButtons() {
        ModalDriver driver(clickButton(QMessageBox::Cancel));
        ShowMessageDialog("c", "m", mkConfirmation, mbOK | mbCancel);
        QVERIFY(driver.found);
        QCOMPARE(driver.seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok | QMessageBox::Cancel));
        QCOMPARE(driver.seen.icon, QMessageBox::Question);
    }

    void okDialog() {
        ModalDriver driver(clickButton(QMessageBox::Ok));
        const int result = ShowOKDialog("Attempted to rename 1 File", "Summary: ", mkInformation);
        QVERIFY(driver.found);
        QCOMPARE(result, int(mrOK));
        QCOMPARE(driver.seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(driver.seen.caption, QString("Attempted to rename 1 File"));
        QCOMPARE(driver.seen.icon, QMessageBox::Information);
    }

    void handlersReplaceTheWindows() {
        QStringList calls;
        auto oldBox = SetMessageBoxHandler([&](const QString& text, TMessageKind kind) {
            calls << QString("box %1 %2").arg(text).arg(kind);
        });
        auto oldDialog =
            SetMessageDialogHandler([&](const QString& c, const QString& m, TMessageKind k, MsgDlgButtons b) {
                calls << QString("dialog %1 %2 %3 %4").arg(c, m).arg(k).arg(b);
                return int(mrCancel);
            });
        TfmTLMR::ShowMessageBox("boom", mkError);
        QCOMPARE(ShowOKDialog("cap", "msg", mkWarning), int(mrCancel));
        SetMessageBoxHandler(oldBox);
        SetMessageDialogHandler(oldDialog);
        QCOMPARE(calls, QStringList({"box boom 1", QString("dialog cap msg 0 %1").arg(unsigned(mbOK))}));
    }
};

TALLOWMERE_TEST_MAIN(TestNotifyDialogs)
#include "test_notify_dialogs.moc"
