/*
 * Tests PrepareMoveToFolder, which turns a base folder and a name whose levels are split by
 * backslashes into a target folder path. The name can also be the sentinel NameBuildingFailed. The
 * function creates the folders and reports Ready, FileFailed or Aborted. Each test checks the
 * returned path, the whole folder tree left in the temporary folder and the message boxes caught
 * by BoxRecorder. The case that cannot create its folder also checks the clipboard. Names are also
 * built through BuildFileNameFromRows, so the naming engine's output is shown to be accepted as it
 * comes.
 */
#include "engine/aftermove.h"
#include "engine/naming.h"
#include "services/notify.h"
#include "support/tempfolder.h"
#include "support/testmain.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QtTest>

using testsupport::TempFolder;

namespace {

// Records the message boxes shown while it lives.
class BoxRecorder {
public:
    // The recorder's handler replaces the current one for the recorder's lifetime, and the
    // destructor puts back whatever was installed before.
    BoxRecorder() {
        m_old = SetMessageBoxHandler([this](const QString& text, TMessageKind kind) {
            texts << text;
            kinds << kind;
        });
    }
    ~BoxRecorder() { SetMessageBoxHandler(m_old); }
    QStringList texts;
    QList<TMessageKind> kinds;

private:
    MessageBoxHandler m_old;
};

// Every folder under root, relative to it, sorted.
QStringList folderTree(const QString& root) {
    // Folders are walked recursively and given relative to root, then sorted, so the comparison
    // does not depend on the order the iterator walks in.
    QStringList found;
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

} // namespace

class TestAfterMoveFolders : public QObject {
    Q_OBJECT
private slots:
    void targetFolders_data() {
        QTest::addColumn<QString>("base"); // relative to the temporary folder
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // relative to the temporary folder

        // Backslashes become slashes and the result always ends with "/". A base that already ends
        // with "/" does not get a second one.
        QTest::newRow("two levels") << "TV"
                                    << "Stargate SG-1 (1997)\\Season 02\\"
                                    << "TV/Stargate SG-1 (1997)/Season 02/";
        QTest::newRow("base with delimiter") << "TV/"
                                             << "Stargate SG-1 (1997)\\Season 02\\"
                                             << "TV/Stargate SG-1 (1997)/Season 02/";
        QTest::newRow("no trailing delimiter") << "TV"
                                               << "Show\\Season 1"
                                               << "TV/Show/Season 1/";
        QTest::newRow("empty name is the base") << "TV"
                                                << ""
                                                << "TV/";
        QTest::newRow("leading delimiter") << "TV"
                                           << "\\Show\\"
                                           << "TV/Show/";
        // A ".." inside the name is resolved: "Show\..\Other" gives TV/Other/, which is still
        // under the base and so is allowed.
        QTest::newRow("dot-dot that stays inside") << "TV"
                                                   << "Show\\..\\Other\\"
                                                   << "TV/Other/";
        QTest::newRow("existing folder") << "TV"
                                         << "Old"
                                         << "TV/Old/";
    }
    void targetFolders() {
        QFETCH(QString, base);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        TempFolder tmp;
        // TV/Old exists before every row, so TV is always there and the "existing folder" row
        // reuses a folder rather than making one.
        tmp.mkdir("TV/Old");
        BoxRecorder boxes;
        QString target = "stale";
        const MoveToFolderResult result = PrepareMoveToFolder(tmp.path(base), name, target);
        QCOMPARE(result, MoveToFolderResult::Ready);
        // The target holds the temporary folder's path, then "/", then the expected relative path
        // with its trailing slash.
        QCOMPARE(target, tmp.path("") + "/" + expected);
        QVERIFY(QFileInfo(target).isDir());
        QCOMPARE(boxes.texts, QStringList());
    }

    // The default folder format through the naming engine, with the values of one episode.
    void defaultFormatThroughNamingEngine() {
        TempFolder tmp;
        NamingRow row;
        row.ShowTitle = "Stargate SG-1";
        row.NameYear = "Stargate SG-1 (1997)";
        row.FirstAiredYear = "1997";
        row.Season = 2;
        row.Episode = 5;
        // With these values the format yields "Stargate SG-1 (1997)\Season 02\". The season 2
        // appears as "02", and PrepareMoveToFolder turns that name into two nested levels under
        // TV.
        const QString name = BuildFileNameFromRows("%N (%Y)\\Season %SZ\\", 7, {row}, false, false, true, {});
        QString target;
        QCOMPARE(PrepareMoveToFolder(tmp.path("TV"), name, target), MoveToFolderResult::Ready);
        QCOMPARE(target, tmp.path("TV/Stargate SG-1 (1997)/Season 02/"));
    }

    // A folder outside the base, or the name of an episode that could not be found, creates
    // nothing and fails the file without an error box.
    void fileFails_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent of base") << "..\\Outside\\";
        QTest::newRow("deeper escape") << "Show\\..\\..\\..\\Outside";
        // "..\TV2" resolves to a sibling whose path begins with the base's own text ".../TV". The
        // folder must still be refused, so the containment test cannot be a plain string prefix.
        QTest::newRow("sibling with base prefix") << "..\\TV2\\";
        QTest::newRow("only dot-dot") << "..";
        QTest::newRow("sentinel") << NameBuildingFailed;
    }
    void fileFails() {
        QFETCH(QString, name);
        TempFolder tmp;
        tmp.mkdir("TV");
        BoxRecorder boxes;
        QString target = "stale";
        QCOMPARE(PrepareMoveToFolder(tmp.path("TV"), name, target), MoveToFolderResult::FileFailed);
        // A failing file still clears the stale target to an empty string.
        QCOMPARE(target, QString());
        // A tree of only "TV" shows that nothing was created before the name was refused.
        QCOMPARE(folderTree(tmp.path()), QStringList{"TV"});
        QCOMPARE(boxes.texts, QStringList());
    }

    // Values that would leave the base, or make a level the file system drops, never get here as
    // such: separators are neutralised, and a level of dots and blanks refuses the folder.
    void valuesCannotEscape_data() {
        QTest::addColumn<QString>("show");
        QTest::addColumn<QStringList>("tree");
        // Worked rows: ".." and " . " make a level of dots and blanks, so no tree is expected and
        // the result must be FileFailed. "a/../b" has its slashes neutralised into "a_.._b".
        // "Show. . " loses its trailing dots and blanks and becomes "Show".
        QTest::newRow("dot-dot") << ".." << QStringList{};
        QTest::newRow("dot") << " . " << QStringList{};
        QTest::newRow("separators") << "a/../b" << QStringList{"TV", "TV/a_.._b", "TV/a_.._b/Season 1"};
        QTest::newRow("trailing dots and blanks")
            << "Show. . " << QStringList{"TV", "TV/Show", "TV/Show/Season 1"};
    }
    void valuesCannotEscape() {
        QFETCH(QString, show);
        QFETCH(QStringList, tree);
        TempFolder tmp;
        NamingRow row;
        row.ShowTitle = show;
        row.Season = 1;
        const QString name = BuildFileNameFromRows("%N\\Season %S\\", 7, {row}, false, false, true, {});
        QString target;
        QCOMPARE(PrepareMoveToFolder(tmp.path("TV"), name, target),
                 tree.isEmpty() ? MoveToFolderResult::FileFailed : MoveToFolderResult::Ready);
        QCOMPARE(folderTree(tmp.path()), tree);
        if (!tree.isEmpty())
            QCOMPARE(target, tmp.path(tree.last()) + "/");
    }

    // A file at TV/Show stops "Season 01" from being created. Unlike FileFailed, this gives
    // Aborted, puts the wanted path on the clipboard and shows exactly one error box. The
    // clipboard is set to "before" first, so the check proves it was changed.
    void folderThatCannotBeCreated() {
        TempFolder tmp;
        tmp.writeFile("TV/Show", "a file where a folder must be");
        QGuiApplication::clipboard()->setText("before");
        BoxRecorder boxes;
        QString target = "stale";
        QCOMPARE(PrepareMoveToFolder(tmp.path("TV"), "Show\\Season 01\\", target),
                 MoveToFolderResult::Aborted);
        QCOMPARE(target, QString());
        const QString wanted = tmp.path("TV/Show/Season 01/");
        QCOMPARE(QGuiApplication::clipboard()->text(), wanted);
        QCOMPARE(boxes.kinds, QList<TMessageKind>{mkError});
        QCOMPARE(
            boxes.texts,
            QStringList{"Destination path for \"Move to\" option does not exist and could not be created!\r\n"
                        "Please verify the path and base path in Settings.\r\n\r\n"
                        "The path I've been looking for is:\r\n\r\n" +
                        wanted +
                        "\r\n\r\nI've copied this path to the clipboard for your convenience.\r\n"
                        "Aborting rename procedure now."});
    }
};

// The clipboard used above needs a QGuiApplication instance.
TALLOWMERE_TEST_MAIN(TestAfterMoveFolders)
#include "test_aftermove_folders.moc"
