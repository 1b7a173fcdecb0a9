// Desktop notifications on a private session bus with a notification service of the test's own.

#include "services/notify.h"
#include "services/notifyform.h"
#include "support/testmain.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QImage>
#include <QLabel>
#include <QTest>

namespace {

// The fake registers this name and path, and the client's calls must arrive there.
const QString serviceName = "org.freedesktop.Notifications";
const QString servicePath = "/org/freedesktop/Notifications";

// Answers GetCapabilities and Notify, and records every Notify call.
class FakeNotificationServer : public QDBusVirtualObject {
public:
    // Returned by GetCapabilities; listing "body-markup" makes the client escape the body.
    QStringList capabilities{"body"};
    // When set, Notify gets an error reply, which should bring up the pop-up fallback.
    bool refuseNotify = false;
    // Each Notify call's arguments in arrival order; the tests read them by index.
    QList<QVariantList> notifyCalls;

    QString introspect(const QString&) const override { return QString(); }

    // The Notify reply id is the call count, so ids start at 1; other members return false and are
    // left to the bus.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == "GetCapabilities") {
            connection.send(message.createReply(QVariant(capabilities)));
            return true;
        }
        if (message.member() == "Notify") {
            notifyCalls << message.arguments();
            if (refuseNotify)
                connection.send(message.createErrorReply(QDBusError::AccessDenied, "refused"));
            else
                connection.send(message.createReply(QVariant::fromValue(uint(notifyCalls.size()))));
            return true;
        }
        return false;
    }
};

} // namespace

class TestNotifyDbus : public QObject {
    Q_OBJECT
private:
    FakeNotificationServer server;
    // A separate named connection, so the fake owns the service on a connection apart from the
    // client's default session bus.
    QDBusConnection serverBus{QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-server")};
    int beeps = 0;

    // The object is registered before the name, so a call arriving once the name appears finds it.
    bool startServer() {
        return serverBus.registerVirtualObject(servicePath, &server) &&
               serverBus.registerService(serviceName);
    }

    // Undone in reverse order; failedCallFallsBackToThePopup also calls this to leave no service
    // on the bus.
    void stopServer() {
        serverBus.unregisterService(serviceName);
        serverBus.unregisterObject(servicePath);
    }

    // Lets the client's replies come back; a fallback pop-up would show up within this time.
    static void settle() { QTest::qWait(300); }

    // Deletes leftover pop-ups so the next test starts without one.
    static void closeAllPopups() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<Tbcv_notifyForm*>(w))
                delete form;
    }

private slots:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus (dbus-run-session)");
        QVERIFY(serverBus.isConnected());
    }

    // Settings, fake server state and the beep count are reset so no test depends on another.
    void init() {
        NotifySettings = TNotifySettings{};
        server.capabilities = {"body"};
        server.refuseNotify = false;
        server.notifyCalls.clear();
        beeps = 0;
        SetBeepHandler([this] { ++beeps; });
        QVERIFY(startServer());
    }

    void cleanup() {
        stopServer();
        SetBeepHandler({});
        closeAllPopups();
        // Clears the icon set by appIconTravelsAsImageData so later calls send none.
        QApplication::setWindowIcon(QIcon());
    }

    // Summary and body derived from title, message and comment: the comment goes below the
    // message, replaces a blank title, and an empty title makes the message the heading with an
    // empty body.
    void callCarriesAppNameTitleAndBody_data() {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");
        QTest::newRow("plain server") << QStringList{"body"} << "SQLite"
                                      << "Initial Database created successfully."
                                      << ""
                                      << "SQLite"
                                      << "Initial Database created successfully.";
        QTest::newRow("plain server keeps markup characters") << QStringList{"body"} << "Tom & Jerry"
                                                              << "<b>5</b> files & \"more\""
                                                              << ""
                                                              << "Tom & Jerry"
                                                              << "<b>5</b> files & \"more\"";
        QTest::newRow("markup server gets an escaped body")
            << QStringList{"actions", "body", "body-markup"} << "Tom & Jerry"
            << "<b>5</b> files & \"more\""
            << ""
            << "Tom & Jerry"
            << "&lt;b&gt;5&lt;/b&gt; files &amp; &quot;more&quot;";
        QTest::newRow("comment below the message") << QStringList{"body"} << "T"
                                                   << "M"
                                                   << "C"
                                                   << "T"
                                                   << "M\nC";
        QTest::newRow("comment stands in for a blank title") << QStringList{"body"} << " \t"
                                                             << "M"
                                                             << "C"
                                                             << "C"
                                                             << "M";
        QTest::newRow("message alone is the heading") << QStringList{"body"} << ""
                                                      << "M"
                                                      << ""
                                                      << "M"
                                                      << "";
    }

    // Argument 0 is the app name, 1 the replaced id (0), 3 the summary, 4 the body and 7 the
    // timeout (-1).
    void callCarriesAppNameTitleAndBody() {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, comment);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        server.capabilities = capabilities;

        Notify(title, message, comment);
        QTRY_COMPARE(server.notifyCalls.size(), 1);
        const QVariantList args = server.notifyCalls.first();
        QCOMPARE(args.size(), 8);
        QCOMPARE(args.at(0).toString(), QString("Tallowmere"));
        QCOMPARE(args.at(1).toUInt(), 0u);
        QCOMPARE(args.at(3).toString(), summary);
        QCOMPARE(args.at(4).toString(), body);
        QCOMPARE(args.at(7).toInt(), -1);

        // After a successful call, waiting shows that no pop-up appears and no beep sounds.
        settle();
        QVERIFY2(CurrentNotifyForm.isNull(), "a desktop notification needs no pop-up");
        QCOMPARE(beeps, 0);
    }

    // The call is asynchronous: the server has seen nothing when Notify returns.
    void notifyReturnsBeforeTheServerAnswers() {
        Notify("Title", "Message");
        QCOMPARE(server.notifyCalls.size(), 0);
        QTRY_COMPARE(server.notifyCalls.size(), 1);
    }

    // A 16x16 ARGB icon gives stride 16 x 4 = 64 bytes and 16 x 64 pixel bytes; the first pixel is
    // the opaque red fill.
    void appIconTravelsAsImageData() {
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(QColor(255, 0, 0));
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
        Notify("Title", "Message");
        QTRY_COMPARE(server.notifyCalls.size(), 1);
        const QVariantMap hints = qdbus_cast<QVariantMap>(server.notifyCalls.first().at(6));
        QVERIFY(hints.contains("image-data"));
        const QDBusArgument arg = hints.value("image-data").value<QDBusArgument>();
        int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
        bool alpha = false;
        QByteArray pixels;
        arg.beginStructure();
        arg >> width >> height >> stride >> alpha >> bits >> channels >> pixels;
        arg.endStructure();
        QCOMPARE(width, 16);
        QCOMPARE(height, 16);
        QCOMPARE(stride, 64);
        QVERIFY(alpha);
        QCOMPARE(bits, 8);
        QCOMPARE(channels, 4);
        QCOMPARE(pixels.size(), 16 * 64);
        QCOMPARE(pixels.left(4), QByteArray("\xff\x00\x00\xff", 4));
    }

    // Without the app icon, the error kind is sent as a stock icon name in argument 2.
    void stockKindUsesTheDesktopIcon() {
        NotificationRequest request;
        request.title = "Title";
        request.useAppIcon = false;
        request.kind = mkError;
        ShowNotification(request);
        QTRY_COMPARE(server.notifyCalls.size(), 1);
        QCOMPARE(server.notifyCalls.first().at(2).toString(), QString("dialog-error"));
    }

    void failedCallFallsBackToThePopup_data() {
        QTest::addColumn<bool>("serviceThere");
        QTest::addColumn<bool>("beep");
        QTest::newRow("call refused") << true << true;
        QTest::newRow("call refused, beep off") << true << false;
        QTest::newRow("no service on the bus") << false << true;
    }

    // The pop-up shows the same title and message; the server counts a call only when registered,
    // and one beep follows only when enabled.
    void failedCallFallsBackToThePopup() {
        QFETCH(bool, serviceThere);
        QFETCH(bool, beep);
        server.refuseNotify = true;
        NotifySettings.Beep = beep;
        if (!serviceThere)
            stopServer();

        Notify("SQLite", "Upgraded Database to version 2.1.1.");
        QTRY_VERIFY(!CurrentNotifyForm.isNull());
        QCOMPARE(CurrentNotifyForm->lblTitle->text(), QString("SQLite"));
        QCOMPARE(CurrentNotifyForm->lblMessage->text(), QString("Upgraded Database to version 2.1.1."));
        QCOMPARE(server.notifyCalls.size(), serviceThere ? 1 : 0);
        settle();
        QCOMPARE(beeps, beep ? 1 : 0);
    }

    // With ForceFallback the pop-up and beep come at once, with no wait, and the bus never sees a
    // call.
    void forcedFallbackSkipsTheBus() {
        NotifySettings.ForceFallback = true;
        Notify("Title", "Message");
        QVERIFY(!CurrentNotifyForm.isNull());
        QCOMPARE(beeps, 1);
        settle();
        QCOMPARE(server.notifyCalls.size(), 0);
    }
};

TALLOWMERE_TEST_MAIN_OWN_BUS(TestNotifyDbus)
#include "test_notify_dbus.moc"
