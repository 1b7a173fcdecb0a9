// What the file intake with auto-detection stores and tells, through the real main window with the
// default settings, compared with a recorded expectation (tests/fixtures/intake/autodetect_record.txt):
// the rows of the Selected lists, the history and the auto-detection links, the log window's text,
// the notices, the two grids and the provider requests after each of four intakes. Any change of
// that record is a change of behaviour; an intended one is recorded anew with
// TALLOWMERE_RECORD_INTAKE=1, and the new file read before it is committed.

#include "app/listgrid.h"
#include "app/mainwindow.h"
#include "app/programmain.h"
#include "catalogue/prefs.h"
#include "catalogue/providerconfig.h"
#include "catalogue/showcache.h"
#include "services/notify.h"
#include "support/dialogkeys.h"
#include "support/fakehttpserver.h"
#include "support/modalanswer.h"
#include "support/programstartup.h"
#include "support/tempfolder.h"
#include "support/testmain.h"
#include "windows/autodetectlog.h"

#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

namespace {

const QString RecordFile = QStringLiteral(TALLOWMERE_FIXTURES_DIR "/intake/autodetect_record.txt");

// A value on one line: line breaks and other control characters spelled out.
QString oneLine(const QString& text) {
    QString line;
    for (const QChar c : text) {
        if (c == u'\r')
            line += QStringLiteral("\\r");
        else if (c == u'\n')
            line += QStringLiteral("\\n");
        else if (c == u'\t')
            line += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}

// The first place where recorded and expected part, with a few lines around it, as in a unified diff.
QString firstDifference(const QStringList& expected, const QStringList& recorded) {
    qsizetype at = 0;
    while (at < expected.size() && at < recorded.size() && expected[at] == recorded[at])
        ++at;
    // The nearest pair of lines after it where both agree again (two in a row), if any close by.
    qsizetype skipExpected = expected.size() - at;
    qsizetype skipRecorded = recorded.size() - at;
    const auto agree = [&](qsizetype e, qsizetype r) {
        for (int k = 0; k < 2; ++k)
            if (e + k >= expected.size() || r + k >= recorded.size() || expected[e + k] != recorded[r + k])
                return false;
        return true;
    };
    bool found = false;
    for (qsizetype distance = 1; distance <= 80 && !found; ++distance)
        for (qsizetype a = 0; a <= distance && !found; ++a)
            if (agree(at + a, at + distance - a)) {
                skipExpected = a;
                skipRecorded = distance - a;
                found = true;
            }
    QStringList out{QStringLiteral("--- expected %1").arg(RecordFile), QStringLiteral("+++ recorded"),
                    QStringLiteral("@@ line %1 @@").arg(at + 1)};
    for (qsizetype i = std::max<qsizetype>(0, at - 3); i < at; ++i)
        out << QLatin1Char(' ') + expected[i];
    for (qsizetype i = 0; i < std::min<qsizetype>(skipExpected, 12); ++i)
        out << QLatin1Char('-') + expected[at + i];
    for (qsizetype i = 0; i < std::min<qsizetype>(skipRecorded, 12); ++i)
        out << QLatin1Char('+') + recorded[at + i];
    for (qsizetype i = at + skipExpected; i < std::min(expected.size(), at + skipExpected + 3); ++i)
        out << QLatin1Char(' ') + expected[i];
    return out.join(QLatin1Char('\n'));
}

} // namespace

class TestIntakeRecord : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempFolder> m_tmp;
    std::unique_ptr<testsupport::FakeHttpServer> m_server;
    std::unique_ptr<ProgramWindows> m_windows;
    TfmTLMR* w = nullptr;
    QStringList m_record;
    QStringList m_notices;
    QString m_shownLog;

    // A show cached in one language with the given episodes (season, episode); its stamps say whether
    // it is up to date, so that the record does not depend on the day it runs.
    void cacheShow(const QString& provider, qint64 id, const QString& language, const QString& name,
                   const QString& year, const QList<std::pair<int, int>>& numbers, bool fresh) {
        Store& store = w->store();
        ShowRow show;
        show.provider = provider;
        show.providerid = id;
        show.language = language;
        show.name = name;
        show.nameyear = name.endsWith(u')') ? name : name + QStringLiteral(" (") + year + u')';
        show.firstaired = year + QStringLiteral("-03-01");
        show.firstairedyear = year;
        QList<EpisodeRow> episodes;
        for (const auto& [season, number] : numbers) {
            EpisodeRow e;
            e.provider = provider;
            e.providerid = id;
            e.providerepisodeid = id * 1000 + season * 100 + number;
            e.language = language;
            e.airseason = e.dvdseason = season;
            e.airepisode = e.dvdepisode = e.airepisode_cont = e.dvdepisode_cont = number;
            e.airepisode_float = e.dvdepisode_float = number;
            e.firstaired = QStringLiteral("%1-%2-%3")
                               .arg(year)
                               .arg(season + 2, 2, 10, QLatin1Char('0'))
                               .arg(number, 2, 10, QLatin1Char('0'));
            e.title =
                (language == QStringLiteral("de") ? QStringLiteral("Kapitel %1") : QStringLiteral("Part %1"))
                    .arg(number);
            episodes << e;
        }
        QVERIFY(ReplaceTVShow(store, show) && ReplaceEpisodes(store, episodes));
        QSqlQuery stamp = store.newQuery();
        QVERIFY(stamp.prepare(
            QStringLiteral("UPDATE tvshows SET lastupdated_local=:stamp, lastupdated_episodes=:stamp, "
                           "lastupdated_provider=:stamp "
                           "WHERE provider=:provider AND providerid=:providerid AND language=:language")));
        stamp.bindValue(QStringLiteral(":stamp"),
                        fresh ? QStringLiteral("9999-12-31") : QStringLiteral("2000-01-01"));
        stamp.bindValue(QStringLiteral(":provider"), provider);
        stamp.bindValue(QStringLiteral(":providerid"), id);
        stamp.bindValue(QStringLiteral(":language"), language);
        QVERIFY(stamp.exec());
        QVERIFY(store.commit());
    }

    void writeFiles(const QStringList& names) {
        for (const QString& name : names)
            m_tmp->writeFile(name);
    }

    // Add Dirs with the folder typed into the folder dialog.
    void addDirs(const QString& folder) {
        const testsupport::ModalAnswer answer(
            [&](QWidget* dialog) { testsupport::typeAndEnter(dialog, m_tmp->path(folder)); });
        QApplication::setActiveWindow(w);
        QTest::keyClick(w, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(answer.answered, 1);
        QVERIFY(!answer.stuck);
        QVERIFY(!w->IsBusy());
    }

    // Add Files with the names, quoted, typed into the open dialog shown in folder.
    void addFiles(const QString& folder, const QStringList& names) {
        const testsupport::ModalAnswer answer([&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            files->setDirectory(m_tmp->path(folder));
            testsupport::typeAndEnter(dialog, u'"' + names.join(QStringLiteral("\" \"")) + u'"');
        });
        QApplication::setActiveWindow(w);
        QTest::keyClick(w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(answer.answered, 1);
        QVERIFY(!answer.stuck);
        QVERIFY(!w->IsBusy());
    }

    void table(const QString& name, const QString& order) {
        QSqlQuery q = w->store().newQuery();
        QVERIFY2(q.exec(QStringLiteral("SELECT * FROM ") + name + QStringLiteral(" ORDER BY ") + order),
                 qPrintable(name));
        const QSqlRecord columns = q.record();
        QStringList header;
        for (int c = 0; c < columns.count(); ++c)
            header << columns.fieldName(c);
        m_record << QStringLiteral("table %1 (%2) by %3").arg(name, header.join(u'|'), order);
        while (q.next()) {
            QStringList values;
            QStringList blocks;
            for (int c = 0; c < columns.count(); ++c) {
                const QVariant v = q.value(c);
                const QString text = v.toString();
                if (v.isNull()) {
                    values << QStringLiteral("NULL");
                } else if (text.contains(u'\n')) {
                    // A file's log: its lines under the row, each as it is stored.
                    values << header[c] + QStringLiteral("=(below)");
                    for (const QString& line : text.split(QStringLiteral("\r\n")))
                        blocks << QStringLiteral("    ") + header[c] + QStringLiteral("> ") + oneLine(line);
                } else {
                    values << oneLine(text);
                }
            }
            m_record << QStringLiteral("  ") + values.join(QStringLiteral(" | "));
            m_record << blocks;
        }
    }

    void grid(const QString& name, TStringGrid* grid) {
        m_record << QStringLiteral("grid %1 (%2 rows, %3 columns, %4 fixed)")
                        .arg(name)
                        .arg(grid->rowCount())
                        .arg(grid->columnCount())
                        .arg(grid->FixedRows());
        for (int row = 0; row < grid->rowCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < grid->columnCount(); ++col)
                cells << oneLine(grid->Cells(col, row));
            m_record << QStringLiteral("  %1: ").arg(row) + cells.join(QStringLiteral(" | ")) +
                            QStringLiteral("  [id %1]").arg(grid->GetID(0, row));
            // The row's hint (the file's log), a line each.
            const QString hint = grid->GetExtraText(0, row);
            if (!hint.isEmpty())
                for (const QString& line : hint.split(QStringLiteral("\r\n")))
                    m_record << QStringLiteral("    hint> ") + oneLine(line);
        }
    }

    // Everything one intake left: what it told, what the log window shows (F3) since the last
    // intake, the stored rows and the grids.
    void recordIntake(const QString& title) {
        m_record << QString() << QStringLiteral("=== ") + title;
        m_record << QStringLiteral("notices:");
        for (const QString& notice : std::as_const(m_notices))
            m_record << QStringLiteral("  ") + oneLine(notice);
        m_notices.clear();
        m_record << QStringLiteral("provider requests:");
        for (const testsupport::RecordedRequest& r : m_server->requests())
            m_record << QStringLiteral("  ") + QString::fromUtf8(r.method + ' ' + r.target);
        m_server->clearRequests();

        QApplication::setActiveWindow(w);
        QTest::keyClick(w, Qt::Key_F3);
        TfmAutoDetectLog* log = m_windows->fmAutoDetectLog();
        QVERIFY(log->isVisible());
        const QString shown = log->MemoLog->toPlainText();
        log->btnCloseClick();
        QVERIFY(!log->isVisible());
        QVERIFY2(shown.startsWith(m_shownLog), "the log window lost lines of an earlier intake");
        m_record << QStringLiteral("log window, new lines:");
        const QString added = shown.mid(m_shownLog.size());
        if (!added.isEmpty())
            for (const QString& line : added.split(u'\n'))
                m_record << QStringLiteral("  > ") + oneLine(line);
        m_shownLog = shown;

        table(QStringLiteral("rename_files"), QStringLiteral("fileid"));
        table(QStringLiteral("rename_episodes"), QStringLiteral("row, episodeid"));
        table(QStringLiteral("rename_linked"), QStringLiteral("episodeid, linked_episodeid"));
        table(QStringLiteral("history"), QStringLiteral("provider, providerid"));
        table(QStringLiteral("autodetect_links"), QStringLiteral("detectedshowtitle"));
        grid(QStringLiteral("Selected Episodes"), w->sgSelectedEpisodes);
        grid(QStringLiteral("Selected Files"), w->sgSelectedFiles);
    }

    // The record with the values of this run (folder, server port) replaced by placeholders.
    QStringList stableRecord() const {
        QString text = m_record.join(u'\n') + u'\n';
        text.replace(m_tmp->path(), QStringLiteral("<TMP>"));
        text.replace(m_server->url(), QStringLiteral("<SERVER>"));
        text.replace(QStringLiteral("127.0.0.1:%1").arg(m_server->port()), QStringLiteral("<SERVER>"));
        return text.split(u'\n');
    }

private slots:
    void init() {
        m_tmp = std::make_unique<testsupport::TempFolder>();
        m_server = std::make_unique<testsupport::FakeHttpServer>();
        QVERIFY(m_server->listen());
        // Every provider at the fake server, which has nothing (404); TheTVDB and TMDB have no key.
        ProviderConfig config;
        config.tvdbApiUrl = config.tvdbWebUrl = config.tmdbApiUrl = config.tmdbImageUrl = config.tmdbWebUrl =
            config.tvmazeApiUrl = m_server->url();
        SetProviderConfig(config);
        m_windows = std::make_unique<ProgramWindows>(testsupport::portableStartup(*m_tmp));
        QVERIFY(m_windows->startedOk());
        w = m_windows->fmTLMR();
        m_record.clear();
        m_notices.clear();
        m_shownLog.clear();
        SetNotificationHandler([this](const NotificationRequest& r) {
            m_notices << QStringLiteral("notification: ") + r.title + QStringLiteral(" | ") + r.message;
        });
        SetMessageBoxHandler([this](const QString& text, TMessageKind kind) {
            m_notices << QStringLiteral("message box (%1): ").arg(int(kind)) + text;
        });
        SetMessageDialogHandler(
            [this](const QString& caption, const QString& message, TMessageKind kind, MsgDlgButtons buttons) {
                m_notices << QStringLiteral("dialog (%1, buttons %2): ").arg(int(kind)).arg(buttons) +
                                 caption + QStringLiteral(" | ") + message;
                return int(mrCancel);
            });
        SetBeepHandler([] {});
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

    void cleanup() {
        testsupport::restoreNoticeHandlers();
        m_windows.reset();
        SetProviderConfig(LoadProviderConfig());
        m_server.reset();
        m_tmp.reset();
    }

    // Four intakes into the same lists: a folder whose files walk every way a file's detection can
    // go, an overlapping folder with new files, Add Files of a new and a listed file, and a folder
    // with auto-detection off.
    void intakeStoresAndTellsAsRecorded() {
        m_record << QStringLiteral(
                        "What the intake with auto-detection stores, logs and tells, as recorded by "
                        "test_intake_record")
                 << QStringLiteral(
                        "(written anew with TALLOWMERE_RECORD_INTAKE=1). <TMP>: the test's folder; "
                        "<SERVER>: the fake provider server.");
        const TPrefs& prefs = m_windows->prefs();
        // The settings of a new user.
        QVERIFY(prefs.AutoDetectShow && prefs.AutodetectAddToHistory && prefs.AutodetectAddToHardLinks);
        QVERIFY(!prefs.EnableFFprobe && !prefs.AutoSortAddedFiles && !prefs.AutoDetectCurrentShowOnly);
        QCOMPARE(prefs.DataProviders, 31);
        w->SetLanguageButton(w->FindLanguageIndex(QStringLiteral("en")));

        const QList<std::pair<int, int>> sixOfSeasonOne{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}};
        // Cached in English and German.
        cacheShow("TVDB", 81189, "en", "Harbour Lights", "2019", sixOfSeasonOne, true);
        cacheShow("TVDB", 81189, "de", "Hafenlichter", "2019", sixOfSeasonOne, true);
        // Two shows of one name told apart by their year, the older one due for an update.
        cacheShow("TVMAZE", 5150, "en", "Night Watch (2005)", "2005", {{1, 1}, {1, 2}, {2, 1}, {2, 2}}, true);
        cacheShow("TVMAZE", 5151, "en", "Night Watch", "1998", {{1, 1}, {1, 2}}, false);
        // With the two above, too many shows hold "watch"; one per provider is left in the end.
        cacheShow("TMDB", 7001, "en", "Watch Tower", "2010", {{1, 1}}, true);
        cacheShow("TVDB", 90210, "en", "The Watch", "2020", {{1, 1}, {1, 2}}, true);
        QVERIFY(w->store().exec(QStringLiteral(
            "INSERT INTO autodetect_links (detectedshowtitle, linked_showtitle, linked_provider, "
            "linked_providerid) VALUES ('hl', 'Harbour Lights (2019) - TVDB:81189', 'TVDB', 81189)")));
        QVERIFY(w->store().commit());

        writeFiles({
            "tv/Harbour Lights/Harbour.Lights.S01E01.720p.mkv", "tv/Harbour Lights/Harbour.Lights.S01E02.mkv",
            "tv/Harbour Lights/harbour lights 1x03.avi",
            "tv/Harbour Lights/Harbour.Lights.S01E03.mkv", // the episode of the file above
            "tv/Harbour Lights/Harbour.Lights.S03E01.mkv", // not cached; its update fails
            "tv/Harbour Lights/Hafenlichter.S01E04.mkv",   // the German name, not the data language
            "tv/Night Watch/Night.Watch.2005.S02E01.mkv", "tv/Night Watch/Night.Watch.(2005).S02E02.mkv",
            "tv/Night Watch/Night.Watch.S01E01.mkv",      // two shows of that name
            "tv/Night Watch/Night.Watch.2005.S09E09.mkv", // not cached; its update fails
            "tv/misc/holiday video.mkv",                  // no season or episode
            "tv/misc/Unknown.Show.S01E01.mkv",            // no show of that title anywhere
            "tv/misc/HL.S01E05.mkv",                      // a stored link
            "tv/misc/Watch.S01E01.mkv",                   // found among too many
            "tv/misc/notes.txt",                          // not a media file
        });
        if (QTest::currentTestFailed())
            return;
        addDirs("tv");
        recordIntake("Add Dirs tv (auto-detection on, lists empty)");
        if (QTest::currentTestFailed())
            return;

        // An overlapping folder: the listed files are duplicates; a listed episode is one too.
        writeFiles({"tv/misc/Night.Watch.1998.S01E02.mkv", "tv/misc/Harbour.Lights.S01E02.mkv",
                    "tv/misc/Unknown.Show.S01E02.mkv"});
        addDirs("tv/misc");
        recordIntake("Add Dirs tv/misc (auto-detection on, lists filled)");
        if (QTest::currentTestFailed())
            return;

        writeFiles({"tv/misc/Harbour.Lights.S01E06.mkv"});
        addFiles("tv/misc", {"Harbour.Lights.S01E06.mkv", "HL.S01E05.mkv"});
        recordIntake("Add Files of a new and a listed file (auto-detection on)");
        if (QTest::currentTestFailed())
            return;

        QTest::mouseClick(w->lblAutoDetectEnabled, Qt::LeftButton);
        QVERIFY(!prefs.AutoDetectShow);
        writeFiles({"late/Harbour.Lights.S01E04.mkv", "late/late extra.mkv"});
        addDirs("late");
        recordIntake("Add Dirs late (auto-detection off)");
        if (QTest::currentTestFailed())
            return;

        const QStringList recorded = stableRecord();
        if (qEnvironmentVariableIntValue("TALLOWMERE_RECORD_INTAKE") == 1) {
            QFile out(RecordFile);
            QVERIFY2(out.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(RecordFile));
            QVERIFY(out.write(recorded.join(u'\n').toUtf8()) >= 0);
            qInfo("recorded %s", qPrintable(RecordFile));
            return;
        }
        QFile in(RecordFile);
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(RecordFile));
        const QStringList expected = QString::fromUtf8(in.readAll()).split(u'\n');
        QVERIFY2(recorded == expected, qPrintable(QStringLiteral("the intake differs from its record:\n") +
                                                  firstDifference(expected, recorded)));
    }
};

TALLOWMERE_TEST_MAIN(TestIntakeRecord)
#include "test_intake_record.moc"
