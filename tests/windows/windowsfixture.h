#pragma once

#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/store.h"
#include "services/ffmpeg.h"
#include "services/ffprobe.h"
#include "services/folderdialog.h"
#include "services/notify.h"
#include "support/programstartup.h"
#include "support/storefixtures.h"
#include "support/tempfolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <memory>

// Opens links instead of a browser: every URL handed to QDesktopServices lands in urls.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// The program's windows on a new store in a temporary folder. Notifications, message boxes and the
// beep are recorded, folder pickers answered by pickedFolder, links recorded by urls.
struct WindowsFixture {
    testsupport::TempFolder tmp;
    std::unique_ptr<ProgramWindows> windows;
    QStringList notifications;
    QStringList messageBoxes;
    int beeps = 0;
    QString pickedFolder;
    UrlRecorder urls;

    WindowsFixture() {
        SetNotificationHandler([this](const NotificationRequest& r) { notifications << r.message; });
        SetMessageBoxHandler([this](const QString& text, TMessageKind) { messageBoxes << text; });
        SetBeepHandler([this] { ++beeps; });
        SetSelectDirectoryHandler([this](QWidget*, const QString&, const QString&) { return pickedFolder; });
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &urls, "open");
        SetFFprobePath(QString());
        SetFFmpegPath(QString());
        windows = std::make_unique<ProgramWindows>(testsupport::portableStartup(tmp));
    }
    ~WindowsFixture() {
        windows.reset();
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        SetSelectDirectoryHandler({});
        testsupport::restoreNoticeHandlers();
        SetFFprobePath(QString());
        SetFFmpegPath(QString());
    }

    TfmTLMR& main() { return *windows->fmTLMR(); }
    Store& store() { return main().store(); }
    QString storeFile() const { return tmp.path(QStringLiteral("build/data/LocalData.sqlite3")); }
    // A value as committed on disk, read on a connection of its own.
    QVariant committed(const QString& sql) { return testsupport::queryValue(storeFile(), sql); }

    // A cached show with one episode, so that it is offered to the auto-detection links.
    bool addCachedShow(const QString& provider, qint64 id, const QString& nameYear,
                       const QString& language = QStringLiteral("en")) {
        return store().exec(
                   QStringLiteral("INSERT INTO tvshows (providerid, provider, language, name, nameyear) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {id, provider, language, nameYear, nameYear}) &&
               store().exec(
                   QStringLiteral("INSERT INTO episodes (providerepisodeid, providerid, language, provider) "
                                  "VALUES (?, ?, ?, ?)"),
                   {id * 10, id, language, provider}) &&
               store().commit();
    }

    // Keeps a screenshot in the test's folder; TALLOWMERE_TEST_SCREENSHOTS names a folder that gets
    // a copy for a look by eye.
    bool screenshot(QWidget* widget, const QString& name) {
        const QString file = tmp.path(name + QStringLiteral(".png"));
        if (!widget->grab().save(file))
            return false;
        const QString copyTo = qEnvironmentVariable("TALLOWMERE_TEST_SCREENSHOTS");
        if (!copyTo.isEmpty()) {
            QDir().mkpath(copyTo);
            QFile::remove(copyTo + u'/' + name + QStringLiteral(".png"));
            QFile::copy(file, copyTo + u'/' + name + QStringLiteral(".png"));
        }
        return true;
    }
};
