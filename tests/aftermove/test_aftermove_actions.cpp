/*
 * Tests ApplyAfterFileMove for each after-move action. Every test builds its own files in a
 * temporary folder and passes an action number with an overwrite flag. Some tests also pass the
 * path of an original set aside beside the source. Each test then checks the error text, the
 * content of the target, the entries left in the source folder and the trash. Tests that can put a
 * file in the trash first point HOME and XDG_DATA_HOME into the temporary folder through
 * TrashHome, so the trash is looked for under home/.local/share/Trash there.
 */
#include "engine/aftermove.h"
#include "services/fileutils.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using testsupport::TempFolder;

namespace {

bool exists(const QString& path) {
    return QFileInfo::exists(path);
}

// The listing includes hidden entries and leaves out "." and "..". Names are sorted, so it can be
// compared with a QStringList as it stands, and any leftover, hidden ones too, makes the
// comparison fail.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Points HOME and the XDG data folder into the temporary folder, so that the trash lies on the
// same file system as the files and inside the test's own folder.
class TrashHome {
public:
    // The old values are saved first, and the destructor puts them back. Being declared after the
    // TempFolder, a TrashHome is destroyed before it, so the environment is restored before the
    // folder goes.
    explicit TrashHome(const TempFolder& tmp) : m_home(qgetenv("HOME")), m_data(qgetenv("XDG_DATA_HOME")) {
        tmp.mkdir("home/.local/share");
        qputenv("HOME", tmp.path("home").toUtf8());
        qputenv("XDG_DATA_HOME", tmp.path("home/.local/share").toUtf8());
    }
    ~TrashHome() {
        qputenv("HOME", m_home);
        qputenv("XDG_DATA_HOME", m_data);
    }

private:
    QByteArray m_home, m_data;
};

} // namespace

class TestAfterMoveActions : public QObject {
    Q_OBJECT
private slots:
    // One row for each action. sourceFolder is the exact listing expected in "in" afterwards. An
    // empty keptAs means the source's content is no longer kept in "in".
    void actions_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("sourceFolder"); // what stays beside the source, by name
        QTest::addColumn<QString>("keptAs");           // where the source's content ends up ("" = nowhere)
        QTest::addColumn<bool>("trashed");

        // Worked rows: a move leaves "in" empty. A copy keeps Show.S01E01.mkv. The prefix action
        // renames it to "Already moved - Show.S01E01.mkv". The subfolder action leaves only the
        // folder TLMR, which holds the file. The trash action empties "in" and puts the file in
        // Trash/files.
        QTest::newRow("0 move") << int(amMove) << QStringList{} << QString() << false;
        QTest::newRow("1 copy") << int(amCopy) << QStringList{"Show.S01E01.mkv"} << "Show.S01E01.mkv"
                                << false;
        QTest::newRow("2 copy, prefix")
            << int(amCopyAndPrefix) << QStringList{"Already moved - Show.S01E01.mkv"}
            << "Already moved - Show.S01E01.mkv" << false;
        QTest::newRow("3 copy, subfolder")
            << int(amCopyAndMoveToSubfolder) << QStringList{"TLMR"} << "TLMR/Show.S01E01.mkv" << false;
        QTest::newRow("4 copy, trash") << int(amCopyAndRecycle) << QStringList{} << QString() << true;
    }
    void actions() {
        QFETCH(int, action);
        QFETCH(QStringList, sourceFolder);
        QFETCH(QString, keptAs);
        QFETCH(bool, trashed);

        TempFolder tmp;
        TrashHome home(tmp);
        const QString source = tmp.writeFile("in/Show.S01E01.mkv", "episode one");
        tmp.mkdir("out");
        const QString target = tmp.path("out/Show - 01x01 - Pilot.mkv");

        // The error starts non-empty so the comparison below shows that a successful call clears
        // it, not just leaves it alone.
        QString error = "stale";
        ApplyAfterFileMove(source, target, error, {action, false});

        QCOMPARE(error, QString());
        QCOMPARE(tmp.readFile(target), QByteArray("episode one"));
        QCOMPARE(entries(tmp.path("in")), sourceFolder);
        if (!keptAs.isEmpty())
            QCOMPARE(tmp.readFile(tmp.path("in/" + keptAs)), QByteArray("episode one"));
        // For the rows that do not trash, the expected empty array stands for no file at that
        // trash path.
        QCOMPARE(tmp.readFile(tmp.path("home/.local/share/Trash/files/Show.S01E01.mkv")),
                 trashed ? QByteArray("episode one") : QByteArray());
    }

    // The rows above number the actions 0 to 4; these two values lie just past each end.
    void invalidActionMovesNothing_data() {
        QTest::addColumn<int>("action");
        QTest::newRow("5") << 5;
        QTest::newRow("-1") << -1;
    }
    void invalidActionMovesNothing() {
        QFETCH(int, action);
        TempFolder tmp;
        const QString source = tmp.writeFile("in/a.mkv", "data");
        QString error;
        // The target is inside "in" and overwrite is on, so the listing would show b.mkv if
        // anything had been moved or copied.
        ApplyAfterFileMove(source, tmp.path("in/b.mkv"), error, {action, true});
        QCOMPARE(error, AfterMoveErrors::ActionInvalid);
        QCOMPARE(entries(tmp.path("in")), QStringList{"a.mkv"});
        QCOMPARE(tmp.readFile(source), QByteArray("data"));
    }

    // An existing file at the target is replaced only with AllwaysOverwrite; the source stays
    // untouched when the copy or move does not happen.
    void existingTarget_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("overwrite");
        // The loop stops at amCopyAndMoveToSubfolder, so amCopyAndRecycle has no row here. Each
        // action gets a "keep" and an "overwrite" row, for example "0 keep" and "0 overwrite".
        for (int action = amMove; action <= amCopyAndMoveToSubfolder; ++action) {
            QTest::addRow("%d keep", action) << action << false;
            QTest::addRow("%d overwrite", action) << action << true;
        }
    }
    void existingTarget() {
        QFETCH(int, action);
        QFETCH(bool, overwrite);
        TempFolder tmp;
        const QString source = tmp.writeFile("in/a.mkv", "new");
        const QString target = tmp.writeFile("out/b.mkv", "present");
        QString error;
        ApplyAfterFileMove(source, target, error, {action, overwrite});
        // In the overwrite case only the target is checked; what stays in "in" depends on the
        // action and is covered above.
        if (overwrite) {
            QCOMPARE(error, QString());
            QCOMPARE(tmp.readFile(target), QByteArray("new"));
        } else {
            QCOMPARE(error, FileOperationErrors::DestinationExists);
            QCOMPARE(tmp.readFile(target), QByteArray("present"));
            QCOMPARE(entries(tmp.path("in")), QStringList{"a.mkv"});
            QCOMPARE(tmp.readFile(source), QByteArray("new"));
        }
    }

    // The follow-ups never replace a file, also with AllwaysOverwrite: the copy is made, the
    // source and the file in the way stay, and the file fails with the move's error.
    void followUpNeverReplaces_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("inTheWay");
        QTest::newRow("prefix") << int(amCopyAndPrefix) << "in/Already moved - a.mkv";
        QTest::newRow("subfolder") << int(amCopyAndMoveToSubfolder) << "in/TLMR/a.mkv";
    }
    // The target out.mkv is free, so the copy succeeds. The follow-up step then meets a file where
    // the renamed or moved source should go.
    void followUpNeverReplaces() {
        QFETCH(int, action);
        QFETCH(QString, inTheWay);
        TempFolder tmp;
        const QString source = tmp.writeFile("in/a.mkv", "episode");
        tmp.writeFile(inTheWay, "older");
        QString error;
        ApplyAfterFileMove(source, tmp.path("out.mkv"), error, {action, true});
        QCOMPARE(error, FileOperationErrors::DestinationExists);
        QCOMPARE(tmp.readFile(tmp.path("out.mkv")), QByteArray("episode"));
        QCOMPARE(tmp.readFile(source), QByteArray("episode"));
        QCOMPARE(tmp.readFile(tmp.path(inTheWay)), QByteArray("older"));
    }

    // A plain file named TLMR stands where the subfolder must be made. The error text is only
    // checked to begin with "Error: ". The copy to the target has still been made, and the source
    // stays.
    void subfolderThatCannotBeMade() {
        TempFolder tmp;
        const QString source = tmp.writeFile("in/a.mkv", "episode");
        tmp.writeFile("in/TLMR", "a file, not a folder");
        QString error;
        ApplyAfterFileMove(source, tmp.path("out.mkv"), error, {amCopyAndMoveToSubfolder, false});
        QVERIFY2(error.startsWith("Error: "), qPrintable(error));
        QCOMPARE(tmp.readFile(tmp.path("out.mkv")), QByteArray("episode"));
        QCOMPARE(tmp.readFile(source), QByteArray("episode"));
    }

    // A file at the trash's path keeps the trash from being used. The copy is already at the
    // target, and the source stays in place.
    void trashRefused() {
        TempFolder tmp;
        TrashHome home(tmp);
        tmp.writeFile("home/.local/share/Trash", "a file where the trash must be");
        const QString source = tmp.writeFile("in/a.mkv", "episode");
        QString error;
        ApplyAfterFileMove(source, tmp.path("out.mkv"), error, {amCopyAndRecycle, false});
        QCOMPARE(error, AfterMoveErrors::TrashFailed);
        QCOMPARE(tmp.readFile(tmp.path("out.mkv")), QByteArray("episode"));
        QCOMPARE(tmp.readFile(source), QByteArray("episode"));
    }

    // No target is created when the source is missing.
    void missingSourceFails() {
        TempFolder tmp;
        QString error;
        ApplyAfterFileMove(tmp.path("gone.mkv"), tmp.path("out.mkv"), error, {amCopyAndPrefix, false});
        QCOMPARE(error, FileOperationErrors::SourceMissing);
        QVERIFY(!exists(tmp.path("out.mkv")));
    }

    // With metadata written, the tagged copy sits at the source's name and the original under its
    // ".original" name: the tagged copy goes to the target and the original takes the source's place.
    void setAsideOriginal_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("sourceFolder");
        QTest::addColumn<QString>("keptAs");
        QTest::addColumn<bool>("trashed");

        QTest::newRow("0 move") << int(amMove) << QStringList{} << QString() << false;
        QTest::newRow("1 copy") << int(amCopy) << QStringList{"a.mkv"} << "a.mkv" << false;
        QTest::newRow("2 copy, prefix") << int(amCopyAndPrefix) << QStringList{"Already moved - a.mkv"}
                                        << "Already moved - a.mkv" << false;
        QTest::newRow("3 copy, subfolder")
            << int(amCopyAndMoveToSubfolder) << QStringList{"TLMR"} << "TLMR/a.mkv" << false;
        QTest::newRow("4 copy, trash") << int(amCopyAndRecycle) << QStringList{} << QString() << true;
    }
    // The fifth argument is the original set aside under the ".original" name. For example, with
    // "1 copy", "in" ends up holding only a.mkv, whose content is "untouched": the original has
    // taken the source's name and the ".original" file is gone.
    void setAsideOriginal() {
        QFETCH(int, action);
        QFETCH(QStringList, sourceFolder);
        QFETCH(QString, keptAs);
        QFETCH(bool, trashed);

        TempFolder tmp;
        TrashHome home(tmp);
        const QString source = tmp.writeFile("in/a.mkv", "tagged");
        const QString original = tmp.writeFile("in/a.mkv.original", "untouched");
        const QString target = tmp.path("out/b.mkv");
        tmp.mkdir("out");

        QString error;
        ApplyAfterFileMove(source, target, error, {action, false}, original);

        QCOMPARE(error, QString());
        QCOMPARE(tmp.readFile(target), QByteArray("tagged"));
        QCOMPARE(entries(tmp.path("in")), sourceFolder);
        if (!keptAs.isEmpty())
            QCOMPARE(tmp.readFile(tmp.path("in/" + keptAs)), QByteArray("untouched"));
        // A trashed original lies in the trash under the source's name, a.mkv, not under its
        // ".original" name.
        QCOMPARE(tmp.readFile(tmp.path("home/.local/share/Trash/files/a.mkv")),
                 trashed ? QByteArray("untouched") : QByteArray());
    }

    // A failed move of the tagged copy leaves both files where they were.
    void setAsideOriginalMoveFails() {
        // The target already exists and overwrite is off, so the move of the tagged copy is
        // refused before the original is touched.
        TempFolder tmp;
        const QString source = tmp.writeFile("in/a.mkv", "tagged");
        const QString original = tmp.writeFile("in/a.mkv.original", "untouched");
        const QString target = tmp.writeFile("out/b.mkv", "present");
        QString error;
        ApplyAfterFileMove(source, target, error, {amMove, false}, original);
        QCOMPARE(error, FileOperationErrors::DestinationExists);
        QCOMPARE(tmp.readFile(source), QByteArray("tagged"));
        QCOMPARE(tmp.readFile(original), QByteArray("untouched"));
        QCOMPARE(tmp.readFile(target), QByteArray("present"));
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestAfterMoveActions)
#include "test_aftermove_actions.moc"
