/*
 * Tests a caption label and a menu helper. The label shows its idle or busy caption, or a given
 * text, and each switch must repaint and run queued events before it returns. PopUpAtControl must
 * open a menu at the control's top-left corner in global coordinates.
 */
#include "app/bclabel.h"
#include "app/popupmenu.h"
#include "support/testmain.h"

#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Counts paint events that reach the object it filters. It returns false so the paint still goes
// through and the widget draws as usual.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestGridLabels : public QObject {
    Q_OBJECT
private slots:
    // The calls without an argument fall back to BusyCaption and IdleCaption, and an argument
    // replaces the shown text. The label keeps plain-text format, so "Searching <b>Lost</b>" is
    // shown with its tags as literal characters.
    void busyAndIdleCaptions() {
        TBCLabel header;
        header.IdleCaption = "TV Shows";
        header.BusyCaption = "Looking for TV Show(s)";
        QVERIFY(!header.Busy);
        header.SetBusy();
        QVERIFY(header.Busy);
        QCOMPARE(header.text(), QString("Looking for TV Show(s)"));
        header.SetBusy("Searching <b>Lost</b>");
        QCOMPARE(header.text(), QString("Searching <b>Lost</b>"));
        QCOMPARE(header.textFormat(), Qt::PlainText);
        header.SetIdle();
        QVERIFY(!header.Busy);
        QCOMPARE(header.text(), QString("TV Shows"));
        header.SetIdle("Done");
        QCOMPARE(header.text(), QString("Done"));
    }

    void switchPaintsAndHandlesPendingEvents() {
        QWidget window;
        auto* header = new TBCLabel(&window);
        header->BusyCaption = "Adding Episode(s)";
        window.resize(300, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Drains the paints caused by showing the window, so the counter sees only what SetBusy
        // and SetIdle cause.
        QCoreApplication::processEvents();

        PaintCounter counter;
        header->installEventFilter(&counter);
        bool pendingRan = false;
        // The zero-delay timer is queued before SetBusy. The test never returns to the event loop
        // before the check, so the flag can only be set if SetBusy ran pending events itself.
        QTimer::singleShot(0, header, [&] { pendingRan = true; });
        header->SetBusy();
        // Both happened inside the call, before the caller goes on blocking the GUI thread.
        QVERIFY(counter.paints > 0);
        QVERIFY(pendingRan);

        counter.paints = 0;
        pendingRan = false;
        QTimer::singleShot(0, header, [&] { pendingRan = true; });
        header->SetIdle("Selected Episodes");
        QVERIFY(counter.paints > 0);
        QVERIFY(pendingRan);
    }

    void popUpAtControl() {
        QWidget window;
        auto* button = new QPushButton("History", &window);
        button->move(10, 20);
        window.resize(300, 200);
        window.move(100, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Place the client area itself at (100, 200), whatever frame the platform adds.
        window.move(window.pos() + QPoint(100, 200) - window.mapToGlobal(QPoint(0, 0)));
        QTRY_COMPARE(window.mapToGlobal(QPoint(0, 0)), QPoint(100, 200));

        QMenu menu;
        menu.addAction("first");
        menu.addAction("second");
        PopUpAtControl(&menu, button);
        QTRY_VERIFY(menu.isVisible());
        // The button sits at (10, 20) in a client area placed at (100, 200), so the menu must open
        // at (110, 220).
        QCOMPARE(menu.geometry().topLeft(), QPoint(110, 220));
        menu.close();
    }
};

TALLOWMERE_TEST_MAIN(TestGridLabels)
#include "test_grid_labels.moc"
