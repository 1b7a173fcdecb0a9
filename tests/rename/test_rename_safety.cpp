// The rename run on real files: after each scenario every file in the folders it touched is
// accounted for by content, so a lost, duplicated or stray file fails the scenario.

#include "renamefixtures.h"
#include "support/testmain.h"

#include "services/ffmpeg.h"
#include "services/notify.h"
#include "support/mediafiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <functional>

namespace {

// A file made before the run. Its content key decides its bytes in scenario() and names the file
// again when it is found afterwards.
struct FileSpec {
    QString path;    // "shm/..." lies on /dev/shm
    QString content; // a key; "media:N" a media file; "link:path" a hard link to path
};

struct RowSpec {
    // A folder level is separated by a backslash, as in "Show\\Season 01", and the expected trees
    // show these as nested folders.
    RowSpec(const char* source, const char* newName, const char* folder = "", bool hasEpisode = true)
        : source(QString::fromUtf8(source)), newName(QString::fromUtf8(newName)),
          folder(QString::fromUtf8(folder)), hasEpisode(hasEpisode) {}
    QString source;
    QString newName;
    QString folder; // move-to folder name
    bool hasEpisode = true;
};

// One row of the data-driven test: the files to create, the rows handed to the run, settings
// changes, an optional fake ffmpeg, the expected tree and log, and the number of error boxes.
struct Scenario {
    Scenario() = default;
    // Argument order matches the brace lists in scenario_data, where the last argument,
    // errorBoxes, is usually left out.
    Scenario(QList<FileSpec> files, QList<RowSpec> rows, std::function<void(RenameSettings&)> settings,
             QByteArray ffmpegScript, bool needsOtherDevice, QMap<QString, QString> tree, QStringList log,
             int errorBoxes = 0)
        : files(std::move(files)), rows(std::move(rows)), settings(std::move(settings)),
          ffmpegScript(std::move(ffmpegScript)), needsOtherDevice(needsOtherDevice), tree(std::move(tree)),
          log(std::move(log)), errorBoxes(errorBoxes) {}
    QList<FileSpec> files;
    QList<RowSpec> rows;
    // Applied after the defaults set in scenario(), so it can override them; a null function keeps
    // the defaults.
    std::function<void(RenameSettings&)> settings;
    QByteArray ffmpegScript; // empty: the real ffmpeg
    // Set when files move between /dev/shm and the test folder; the row is skipped when both lie
    // on one device.
    bool needsOtherDevice = false;
    // Every file afterwards ("trash/..." in the trash) -> its content key; "~" a tagged media file,
    // "nfo:show", "nfo:episode", "art:<kind>" the run's extras.
    QMap<QString, QString> tree;
    // Exact log lines; {T} is the folder, {S} the folder on /dev/shm; a line ending in "*" is a prefix.
    QStringList log;
    // How many error-kind message boxes the run must show.
    int errorBoxes = 0;
};

// The key text makes different keys give different bytes, which the map from bytes back to key in
// scenario() relies on. The 64 letters picked by the key's hash only add length.
QByteArray userContent(const QString& key) {
    return "user file " + key.toUtf8() + '\n' + QByteArray(64, char('a' + qHash(key) % 26));
}

// .srt, .txt and .nfo are not listed, so files with those endings are treated as extras, not media
// files.
const QString Mask = QStringLiteral("*.mkv;*.avi;*.mp4;");

} // namespace

// Lets a whole Scenario travel through QTest's data table as one column.
Q_DECLARE_METATYPE(Scenario)

class TestRenameSafety : public QObject {
    Q_OBJECT

    QTemporaryDir m_media;
    // Bytes of the two generated videos, keyed "1" and "2" to match the "media:1" and "media:2"
    // content keys.
    QMap<QString, QByteArray> m_mediaBytes;
    // Set once in initTestCase and restored for every scenario that brings no fake ffmpeg script.
    QString m_realFFmpeg;

    // The per-user trash, which each scenario empties beforehand and lists afterwards under
    // "trash/".
    static QString trashFolder() {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/Trash/files");
    }

    // Reads every file below root, hidden and system files included, into out under prefix plus
    // the path relative to root. A failing QVERIFY here fails the test but returns only from this
    // helper.
    static void listFiles(const QString& root, const QString& prefix, QMap<QString, QByteArray>& out) {
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            out.insert(prefix + QDir(root).relativeFilePath(path), f.readAll());
        }
    }

private slots:
    void initTestCase() {
        // Scenario folders are created under the home folder, so it must exist.
        QVERIFY(QDir().mkpath(QDir::homePath()));
        m_realFFmpeg = testsupport::findProgram(QStringLiteral("ffmpeg"));
        QVERIFY2(!m_realFFmpeg.isEmpty(), "ffmpeg is not installed");
        for (int n = 1; n <= 2; ++n) {
            const QString file = m_media.filePath(QStringLiteral("m%1.mkv").arg(n));
            QString error;
            QVERIFY2(
                testsupport::makeMedia(file,
                                       {"-f", "lavfi", "-i",
                                        QStringLiteral("testsrc=size=%1x32:rate=5:duration=0.4").arg(32 * n),
                                        "-fflags", "+bitexact"},
                                       &error),
                qPrintable(error));
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            m_mediaBytes.insert(QString::number(n), f.readAll());
        }
    }

    // Runs after each row. It drops the global handlers, whose lambdas captured that row's locals,
    // and clears the ffmpeg path so no later row uses a leftover script.
    void cleanup() {
        SetMessageBoxHandler({});
        SetMessageDialogHandler({});
        SetFFmpegPath(QString());
    }

    void scenario_data() {
        QTest::addColumn<Scenario>("s");
        auto add = [](const char* name, Scenario s) { QTest::newRow(name) << s; };
        const QString sameName = RenameMessages::SameName;
        // The text the run gives when the target already exists on disk, as it appears in log
        // lines.
        const QString exists = QStringLiteral("Error: Destination File already exists");

        add("rename in place", {{{"Show.S01E01.mkv", "A"}},
                                {{"Show.S01E01.mkv", "Show - 01x01 - Pilot"}},
                                {},
                                {},
                                false,
                                {{"Show - 01x01 - Pilot.mkv", "A"}},
                                {"RENAMED: {T}/Show.S01E01.mkv -> {T}/Show - 01x01 - Pilot.mkv"}});

        // Two rows build one name. The second fails with ProducedByRun whether or not overwrite is
        // on, so overwrite never lets the run replace a file it has just made itself.
        for (bool overwrite : {false, true})
            add(overwrite ? "two rows build one name, overwrite on"
                          : "two rows build one name, overwrite off",
                {{{"a.mkv", "A"}, {"b.mkv", "B"}},
                 {{"a.mkv", "Same"}, {"b.mkv", "Same"}},
                 [overwrite](RenameSettings& s) { s.AllwaysOverwrite = overwrite; },
                 {},
                 false,
                 {{"Same.mkv", "A"}, {"b.mkv", "B"}},
                 {"RENAMED: {T}/a.mkv -> {T}/Same.mkv",
                  "FAILED:  {T}/b.mkv -> {T}/Same.mkv (" + RenameMessages::ProducedByRun + ")"}});

        // Without overwrite, an existing New.mkv stops the rename, and the companion a.srt is then
        // skipped with MainFailed instead of being moved.
        add("existing target kept",
            {{{"a.mkv", "A"}, {"New.mkv", "C"}, {"a.srt", "S"}},
             {{"a.mkv", "New"}},
             {},
             {},
             false,
             {{"a.mkv", "A"}, {"New.mkv", "C"}, {"a.srt", "S"}},
             {"FAILED:  {T}/a.mkv -> {T}/New.mkv (" + exists + ")",
              "SKIPPED: {T}/a.srt -> {T}/New.srt (" + RenameMessages::MainFailed + ")"}});

        add("existing target replaced with overwrite", {{{"a.mkv", "A"}, {"New.mkv", "C"}},
                                                        {{"a.mkv", "New"}},
                                                        [](RenameSettings& s) { s.AllwaysOverwrite = true; },
                                                        {},
                                                        false,
                                                        {{"New.mkv", "A"}},
                                                        {"RENAMED: {T}/a.mkv -> {T}/New.mkv"}});

        // Each target is the other row's source. Both rows fail with TargetIsSource and both files
        // keep their names, even with overwrite on.
        add("swapped names with overwrite",
            {{{"a.mkv", "A"}, {"b.mkv", "B"}},
             {{"a.mkv", "b"}, {"b.mkv", "a"}},
             [](RenameSettings& s) { s.AllwaysOverwrite = true; },
             {},
             false,
             {{"a.mkv", "A"}, {"b.mkv", "B"}},
             {"FAILED:  {T}/a.mkv -> {T}/b.mkv (" + RenameMessages::TargetIsSource + ")",
              "FAILED:  {T}/b.mkv -> {T}/a.mkv (" + RenameMessages::TargetIsSource + ")"}});

        // b.mkv is a hard link to a.mkv, so the target is the same file. The row is skipped with
        // SameName and both names remain.
        add("target is the same file under another name",
            {{{"a.mkv", "A"}, {"b.mkv", "link:a.mkv"}},
             {{"a.mkv", "b"}},
             [](RenameSettings& s) { s.AllwaysOverwrite = true; },
             {},
             false,
             {{"a.mkv", "A"}, {"b.mkv", "A"}},
             {"SKIPPED: {T}/a.mkv - " + sameName}});

        // "show" to "Show" differs only in letter case and counts as the same name, so the file
        // keeps its lower-case name.
        add("name differs only in letter case", {{{"show.mkv", "A"}},
                                                 {{"show.mkv", "Show"}},
                                                 {},
                                                 {},
                                                 false,
                                                 {{"show.mkv", "A"}},
                                                 {"SKIPPED: {T}/show.mkv - " + sameName}});

        // The row names Gone.mkv, but only Gone.srt exists. The row fails with SourceMissing and
        // an empty target, and the .srt is left alone.
        add("vanished source", {{{"Gone.srt", "S"}},
                                {{"Gone.mkv", "New"}},
                                {},
                                {},
                                false,
                                {{"Gone.srt", "S"}},
                                {"FAILED:  {T}/Gone.mkv ->  (" + RenameMessages::SourceMissing + ")"}});

        // A row without a paired episode fails with NoEpisode, and no file is touched.
        add("file without a paired episode",
            {{{"a.mkv", "A"}},
             {{"a.mkv", "", "", false}},
             {},
             {},
             false,
             {{"a.mkv", "A"}},
             {"FAILED:  {T}/a.mkv ->  (" + RenameMessages::NoEpisode + ")"}});

        // A plain file named Lib sits where the move-to base folder should be, so the folder
        // cannot be made. One error box is expected, only the first row is logged, and b.mkv is
        // left untouched without a log line.
        add("move-to folder cannot be created",
            {{{"Lib", "L"}, {"a.mkv", "A"}, {"b.mkv", "B"}},
             {{"a.mkv", "X", "Show\\Season 01"}, {"b.mkv", "Y", "Show\\Season 01"}},
             [](RenameSettings& s) {
                 s.MoveToFolder = true;
                 s.MoveToFolder_Base = QStringLiteral("{T}/Lib");
             },
             {},
             false,
             {{"Lib", "L"}, {"a.mkv", "A"}, {"b.mkv", "B"}},
             {"FAILED:  {T}/a.mkv ->  (" + RenameMessages::NoTargetFolder + ")"},
             1});

        // The trailing backslash adds no extra folder level. The companion keeps its ".en" part,
        // and both extensions are upper-cased.
        add("move-to folder with upper-case extensions",
            {{{"Show.S01E01.mkv", "A"}, {"Show.S01E01.en.srt", "S"}},
             {{"Show.S01E01.mkv", "New", "Show (2020)\\Season 01\\"}},
             [](RenameSettings& s) {
                 s.MoveToFolder = true;
                 s.MoveToFolder_Base = QStringLiteral("{T}/TV");
                 s.SetCapsExtensions = 1;
             },
             {},
             false,
             {{"TV/Show (2020)/Season 01/New.MKV", "A"}, {"TV/Show (2020)/Season 01/New.en.SRT", "S"}},
             {"RENAMED: {T}/Show.S01E01.mkv -> {T}/TV/Show (2020)/Season 01/New.MKV",
              "RENAMED: {T}/Show.S01E01.en.srt -> {T}/TV/Show (2020)/Season 01/New.en.SRT"}});

        // The .en.srt and -sample.txt files share the base and continue with "." or "-", so they
        // are taken. Other.srt has another base, and part2.MKV is a media file by the mask, so
        // both stay. The log lists "-sample" before ".en".
        add("companions taken and left",
            {{{"Show.S01E01.mkv", "A"},
              {"Show.S01E01.en.srt", "S1"},
              {"Show.S01E01-sample.txt", "S2"},
              {"Other.srt", "O"},
              {"Show.S01E01.part2.MKV", "P"}},
             {{"Show.S01E01.mkv", "Show - 01x01 - Pilot"}},
             {},
             {},
             false,
             {{"Show - 01x01 - Pilot.mkv", "A"},
              {"Show - 01x01 - Pilot.en.srt", "S1"},
              {"Show - 01x01 - Pilot-sample.txt", "S2"},
              {"Other.srt", "O"},
              {"Show.S01E01.part2.MKV", "P"}},
             {"RENAMED: {T}/Show.S01E01.mkv -> {T}/Show - 01x01 - Pilot.mkv",
              "RENAMED: {T}/Show.S01E01-sample.txt -> {T}/Show - 01x01 - Pilot-sample.txt",
              "RENAMED: {T}/Show.S01E01.en.srt -> {T}/Show - 01x01 - Pilot.en.srt"}});

        // Ep10.srt starts with Ep1 but continues with "0", not a separator, so it is not a
        // companion of Ep1.mkv.
        add("Ep1 does not take Ep10",
            {{{"Ep1.mkv", "A"}, {"Ep1.srt", "S"}, {"Ep10.srt", "T"}},
             {{"Ep1.mkv", "Pilot"}},
             {},
             {},
             false,
             {{"Pilot.mkv", "A"}, {"Pilot.srt", "S"}, {"Ep10.srt", "T"}},
             {"RENAMED: {T}/Ep1.mkv -> {T}/Pilot.mkv", "RENAMED: {T}/Ep1.srt -> {T}/Pilot.srt"}});

        // The renamed file does not claim, under its new name, the companions of its old one.
        add("new name extends the old one, with an episode file",
            {{{"Ep1.mkv", "A"}, {"Ep1.srt", "S"}, {"Ep1 - Pilot.txt", "P"}},
             {{"Ep1.mkv", "Ep1 - Pilot"}},
             [](RenameSettings& s) { s.SaveExtra_EpsiodeNFO = true; },
             {},
             false,
             {{"Ep1 - Pilot.mkv", "A"},
              {"Ep1 - Pilot.srt", "S"},
              {"Ep1 - Pilot - Pilot.txt", "P"},
              {"Ep1 - Pilot.nfo", "nfo:episode"}},
             {"RENAMED: {T}/Ep1.mkv -> {T}/Ep1 - Pilot.mkv",
              "RENAMED: {T}/Ep1 - Pilot.txt -> {T}/Ep1 - Pilot - Pilot.txt",
              "RENAMED: {T}/Ep1.srt -> {T}/Ep1 - Pilot.srt"}});

        // A companion belongs to the media file of the longest base name in its folder.
        const QList<FileSpec> extended = {{"Episode 1.mkv", "A"},
                                          {"Episode 1 - Extended.mkv", "E"},
                                          {"Episode 1.srt", "S"},
                                          {"Episode 1 - Extended.srt", "X"}};
        // Episode 1 - Extended.srt also begins with "Episode 1" plus a separator, but it belongs
        // to the longer base. It stays even though its own media file is not in the run.
        add("companion of a longer base outside the run stays",
            {extended,
             {{"Episode 1.mkv", "One"}},
             {},
             {},
             false,
             {{"One.mkv", "A"},
              {"One.srt", "S"},
              {"Episode 1 - Extended.mkv", "E"},
              {"Episode 1 - Extended.srt", "X"}},
             {"RENAMED: {T}/Episode 1.mkv -> {T}/One.mkv", "RENAMED: {T}/Episode 1.srt -> {T}/One.srt"}});
        // Expected tree for both row orders below; only the log order differs, following the rows.
        const QMap<QString, QString> bothRenamed = {
            {"One.mkv", "A"}, {"One.srt", "S"}, {"Two.mkv", "E"}, {"Two.srt", "X"}};
        add("companions follow their own files, shorter base first",
            {extended,
             {{"Episode 1.mkv", "One"}, {"Episode 1 - Extended.mkv", "Two"}},
             {},
             {},
             false,
             bothRenamed,
             {"RENAMED: {T}/Episode 1.mkv -> {T}/One.mkv", "RENAMED: {T}/Episode 1.srt -> {T}/One.srt",
              "RENAMED: {T}/Episode 1 - Extended.mkv -> {T}/Two.mkv",
              "RENAMED: {T}/Episode 1 - Extended.srt -> {T}/Two.srt"}});
        add("companions follow their own files, longer base first",
            {extended,
             {{"Episode 1 - Extended.mkv", "Two"}, {"Episode 1.mkv", "One"}},
             {},
             {},
             false,
             bothRenamed,
             {"RENAMED: {T}/Episode 1 - Extended.mkv -> {T}/Two.mkv",
              "RENAMED: {T}/Episode 1 - Extended.srt -> {T}/Two.srt",
              "RENAMED: {T}/Episode 1.mkv -> {T}/One.mkv", "RENAMED: {T}/Episode 1.srt -> {T}/One.srt"}});
        // The extended row fails because Taken.mkv exists, and its .srt is skipped. The later
        // Episode 1 row still does not take that .srt, which stays with its own failed file.
        add("companion left behind by its failed file stays",
            {extended + QList<FileSpec>{{"Taken.mkv", "T"}},
             {{"Episode 1 - Extended.mkv", "Taken"}, {"Episode 1.mkv", "One"}},
             {},
             {},
             false,
             {{"One.mkv", "A"},
              {"One.srt", "S"},
              {"Episode 1 - Extended.mkv", "E"},
              {"Episode 1 - Extended.srt", "X"},
              {"Taken.mkv", "T"}},
             {"FAILED:  {T}/Episode 1 - Extended.mkv -> {T}/Taken.mkv (" + exists + ")",
              "SKIPPED: {T}/Episode 1 - Extended.srt -> {T}/Taken.srt (" + RenameMessages::MainFailed + ")",
              "RENAMED: {T}/Episode 1.mkv -> {T}/One.mkv", "RENAMED: {T}/Episode 1.srt -> {T}/One.srt"}});
        // The listing follows the run: a companion already moved is not looked for again.
        add("companion taken by an earlier file of the same base",
            {{{"Ep1.mkv", "A"}, {"Ep1.avi", "B"}, {"Ep1.srt", "S"}},
             {{"Ep1.mkv", "One"}, {"Ep1.avi", "Two"}},
             {},
             {},
             false,
             {{"One.mkv", "A"}, {"One.srt", "S"}, {"Two.avi", "B"}},
             {"RENAMED: {T}/Ep1.mkv -> {T}/One.mkv", "RENAMED: {T}/Ep1.srt -> {T}/One.srt",
              "RENAMED: {T}/Ep1.avi -> {T}/Two.avi"}});

        // Control characters of names on disk are written as \xNN, one record per line.
        add("line break in names on disk", {{{"Ep\n1.mkv", "A"}, {"Ep\n1.\x1b.srt", "S"}},
                                            {{"Ep\n1.mkv", "New"}},
                                            {},
                                            {},
                                            false,
                                            {{"New.mkv", "A"}, {"New.\x1b.srt", "S"}},
                                            {"RENAMED: {T}/Ep\\x0A1.mkv -> {T}/New.mkv",
                                             "RENAMED: {T}/Ep\\x0A1.\\x1B.srt -> {T}/New.\\x1B.srt"}});

        // A "/" in the new name fails the row with a message quoting the name. The companion's
        // skipped line shows the target text with no folder in front.
        add("folder separator from provider data",
            {{{"Ep1.mkv", "A"}, {"Ep1.srt", "S"}},
             {{"Ep1.mkv", "AC/DC Live"}},
             {},
             {},
             false,
             {{"Ep1.mkv", "A"}, {"Ep1.srt", "S"}},
             {"FAILED:  {T}/Ep1.mkv ->  (Invalid new file name: the name \"AC/DC Live\" contains a folder "
              "separator.)",
              "SKIPPED: {T}/Ep1.srt -> AC/DC Live.srt (" + RenameMessages::MainFailed + ")"}});

        // Two rows on one file: the name-building failure text and ".." each fail with their own
        // message, and the file stays.
        add("name that could not be built",
            {{{"Ep1.mkv", "A"}},
             {{"Ep1.mkv", "NAME BUILDING FAILED"}, {"Ep1.mkv", ".."}},
             {},
             {},
             false,
             {{"Ep1.mkv", "A"}},
             {"FAILED:  {T}/Ep1.mkv ->  (Invalid new file name: the name could not be built (NAME BUILDING "
              "FAILED).)",
              "FAILED:  {T}/Ep1.mkv ->  (Invalid new file name: \"..\" is not a file name.)"}});

        // The source lies on /dev/shm and the target under the home folder, so the move crosses
        // devices. Both files arrive, and no copy is left under shm/.
        add("move across file systems", {{{"shm/Show.mkv", "A"}, {"shm/Show.srt", "S"}},
                                         {{"shm/Show.mkv", "New", "Show"}},
                                         [](RenameSettings& s) {
                                             s.MoveToFolder = true;
                                             s.MoveToFolder_Base = QStringLiteral("{T}/TV");
                                         },
                                         {},
                                         true,
                                         {{"TV/Show/New.mkv", "A"}, {"TV/Show/New.srt", "S"}},
                                         {"RENAMED: {S}/Show.mkv -> {T}/TV/Show/New.mkv",
                                          "RENAMED: {S}/Show.srt -> {T}/TV/Show/New.srt"}});

        // Builds settings that move into {T}/Out with the given AfterFileMove action and tagging
        // on or off; scenario() replaces {T} with the real folder.
        const auto toOut = [](int action, bool tag) {
            return [action, tag](RenameSettings& s) {
                s.MoveToFolder = true;
                s.MoveToFolder_Base = QStringLiteral("{T}/Out");
                s.AfterFileMove = action;
                s.AddMetaData = tag;
            };
        };
        // Every valid action gives the same log: the media file and its companion each renamed to
        // the target.
        const QStringList copyLog = {"RENAMED: {T}/a.mkv -> {T}/Out/Show/New.mkv",
                                     "RENAMED: {T}/a.srt -> {T}/Out/Show/New.srt"};
        const QList<FileSpec> plain = {{"a.mkv", "A"}, {"a.srt", "S"}};
        const QList<RowSpec> toNew = {{"a.mkv", "New", "Show"}};
        const QMap<QString, QString> out = {{"Out/Show/New.mkv", "A"}, {"Out/Show/New.srt", "S"}};
        // Returns m with the entries of more added, where a key in both takes more's value.
        auto with = [](QMap<QString, QString> m, const QMap<QString, QString>& more) {
            m.insert(more);
            return m;
        };
        // The trees of these rows show each action's effect on the source: 0 moves it, 1 keeps it,
        // 2 keeps it with the "Already moved - " prefix, 3 puts it in a TLMR subfolder, and 4
        // sends it to the trash.
        add("action move", {plain, toNew, toOut(0, false), {}, false, out, copyLog});
        add("action copy",
            {plain, toNew, toOut(1, false), {}, false, with(out, {{"a.mkv", "A"}, {"a.srt", "S"}}), copyLog});
        add("action copy and prefix",
            {plain,
             toNew,
             toOut(2, false),
             {},
             false,
             with(out, {{"Already moved - a.mkv", "A"}, {"Already moved - a.srt", "S"}}),
             copyLog});
        add("action copy and subfolder", {plain,
                                          toNew,
                                          toOut(3, false),
                                          {},
                                          false,
                                          with(out, {{"TLMR/a.mkv", "A"}, {"TLMR/a.srt", "S"}}),
                                          copyLog});
        add("action copy and trash", {plain,
                                      toNew,
                                      toOut(4, false),
                                      {},
                                      false,
                                      with(out, {{"trash/a.mkv", "A"}, {"trash/a.srt", "S"}}),
                                      copyLog});
        // Action 5 lies outside 0 to 4, so the row fails with nothing moved and the companion is
        // skipped.
        add("action undefined",
            {plain,
             toNew,
             toOut(5, false),
             {},
             false,
             {{"a.mkv", "A"}, {"a.srt", "S"}},
             {"FAILED:  {T}/a.mkv -> {T}/Out/Show/New.mkv (File move action invalid or undefined)",
              "SKIPPED: {T}/a.srt -> {T}/Out/Show/New.srt (" + RenameMessages::MainFailed + ")"}});

        // A real video, so tagging can run ffmpeg. In the tree, "~" is the tagged output,
        // recognised by its content in scenario().
        const QList<FileSpec> media = {{"a.mkv", "media:1"}};
        const QStringList taggedLog = {"RENAMED: {T}/a.mkv -> {T}/Out/Show/New.mkv"};
        const QMap<QString, QString> tagged = {{"Out/Show/New.mkv", "~"}};
        // With tagging, the target is a new tagged file, and the action handles the source with
        // its original bytes.
        add("tagged, action move", {media, toNew, toOut(0, true), {}, false, tagged, taggedLog});
        add("tagged, action copy",
            {media, toNew, toOut(1, true), {}, false, with(tagged, {{"a.mkv", "media:1"}}), taggedLog});
        add("tagged, action copy and prefix", {media,
                                               toNew,
                                               toOut(2, true),
                                               {},
                                               false,
                                               with(tagged, {{"Already moved - a.mkv", "media:1"}}),
                                               taggedLog});
        add("tagged, action copy and subfolder",
            {media, toNew, toOut(3, true), {}, false, with(tagged, {{"TLMR/a.mkv", "media:1"}}), taggedLog});
        add("tagged, action copy and trash",
            {media, toNew, toOut(4, true), {}, false, with(tagged, {{"trash/a.mkv", "media:1"}}), taggedLog});

        // A file that keeps its name is tagged in place; its original goes where the action sends
        // a source, or stays set aside where that place is the tagged file's own.
        const auto inPlace = [](int action) {
            return [action](RenameSettings& s) {
                s.AddMetaData = true;
                s.AfterFileMove = action;
            };
        };
        // The new name equals the old base, so the file is tagged in place and logged as skipped.
        const QList<RowSpec> keepsName = {{"a.mkv", "a", "Show"}};
        const QStringList skippedLog = {"SKIPPED: {T}/a.mkv - " + RenameMessages::SameName};
        const QMap<QString, QString> taggedInPlace = {{"a.mkv", "~"}};
        add("same name tagged, action move",
            {media, keepsName, inPlace(0), {}, false, taggedInPlace, skippedLog});
        // With copy, the untagged original is kept beside it as a.original.mkv, since its own name
        // now holds the tagged file.
        add("same name tagged, action copy", {media,
                                              keepsName,
                                              inPlace(1),
                                              {},
                                              false,
                                              with(taggedInPlace, {{"a.original.mkv", "media:1"}}),
                                              skippedLog});
        add("same name tagged, action copy and prefix",
            {media,
             keepsName,
             inPlace(2),
             {},
             false,
             with(taggedInPlace, {{"Already moved - a.mkv", "media:1"}}),
             skippedLog});
        add("same name tagged, action copy and subfolder", {media,
                                                            keepsName,
                                                            inPlace(3),
                                                            {},
                                                            false,
                                                            with(taggedInPlace, {{"TLMR/a.mkv", "media:1"}}),
                                                            skippedLog});
        // The trash receives the set-aside original under its a.original.mkv name.
        add("same name tagged, action copy and trash",
            {media,
             keepsName,
             inPlace(4),
             {},
             false,
             with(taggedInPlace, {{"trash/a.original.mkv", "media:1"}}),
             skippedLog});

        // A fake ffmpeg that copies the first 300 bytes of the file after -i to its last argument,
        // then exits with 1. The row must fail with FFmpegFailedText, keep the source whole and
        // leave no partial output.
        add("tagging fails half way",
            {media,
             toNew,
             toOut(0, true),
             "for a; do [ \"$prev\" = -i ] && in=$a; prev=$a; out=$a; done\n"
             "head -c 300 \"$in\" > \"$out\"\nexit 1\n",
             false,
             {{"a.mkv", "media:1"}},
             {"FAILED:  {T}/a.mkv -> {T}/Out/Show/New.mkv (" + FFmpegFailedText + ")"}});

        // A folder named New.mkv blocks the target, and the move fails even with overwrite on.
        // Only the "Error: " prefix of the log line is fixed, and no tagged file may remain.
        add("move fails after tagging", {{{"a.mkv", "media:1"}, {"Out/Show/New.mkv/keep.txt", "K"}},
                                         toNew,
                                         [toOut](RenameSettings& s) {
                                             // Reuses the copy-and-tag settings, then turns
                                             // overwrite on.
                                             toOut(1, true)(s);
                                             s.AllwaysOverwrite = true;
                                         },
                                         {},
                                         false,
                                         {{"a.mkv", "media:1"}, {"Out/Show/New.mkv/keep.txt", "K"}},
                                         {"FAILED:  {T}/a.mkv -> {T}/Out/Show/New.mkv (Error: *"}});

        // a.nfo would take the name of the episode NFO that the run writes itself, so it fails
        // with ProducedByRun and stays. The show NFO and the two cached artwork files go to
        // TV/Show, one level above the season folder.
        add("merged file with show and episode files",
            {{{"a.mkv", "A"}, {"a.srt", "S"}, {"a.nfo", "N"}},
             {{"a.mkv", "Show - 01x07-08 - Part 1 & Part 2", "Show\\Season 01"}},
             [](RenameSettings& s) {
                 s.MoveToFolder = true;
                 s.MoveToFolder_Base = QStringLiteral("{T}/TV");
                 s.SaveExtra_EpsiodeNFO = true;
                 s.SaveExtra_ShowBannerAndNFO = true;
             },
             {},
             false,
             {{"TV/Show/Season 01/Show - 01x07-08 - Part 1 & Part 2.mkv", "A"},
              {"TV/Show/Season 01/Show - 01x07-08 - Part 1 & Part 2.srt", "S"},
              {"TV/Show/Season 01/Show - 01x07-08 - Part 1 & Part 2.nfo", "nfo:episode"},
              {"TV/Show/banner.jpg", "art:banner"},
              {"TV/Show/fanart.jpg", "art:fanart"},
              {"TV/Show/tvshow.nfo", "nfo:show"},
              {"a.nfo", "N"}},
             {"RENAMED: {T}/a.mkv -> {T}/TV/Show/Season 01/Show - 01x07-08 - Part 1 & Part 2.mkv",
              "FAILED:  {T}/a.nfo -> {T}/TV/Show/Season 01/Show - 01x07-08 - Part 1 & Part 2.nfo (" +
                  RenameMessages::ProducedByRun + ")",
              "RENAMED: {T}/a.srt -> {T}/TV/Show/Season 01/Show - 01x07-08 - Part 1 & Part 2.srt"}});
    }

    void scenario() {
        QFETCH(Scenario, s);
        // The checked folders are a fresh one under the home folder and, for cross-device rows,
        // one on /dev/shm. The third folder, other, stays outside the check.
        QTemporaryDir dir(QDir::homePath() + QStringLiteral("/rename-XXXXXX"));
        QTemporaryDir shm(QStringLiteral("/dev/shm/tallowmere-XXXXXX"));
        QTemporaryDir other; // artwork cache and logs, outside the checked folders
        QVERIFY(dir.isValid());
        const QString T = dir.path(), S = shm.path();
        // Compares the st_dev values of the two folders; a cross-device move can only be tested
        // when /dev/shm is a separate file system.
        if (s.needsOtherDevice) {
            struct stat a, b;
            if (!shm.isValid() || ::stat(QFile::encodeName(T), &a) != 0 ||
                ::stat(QFile::encodeName(S), &b) != 0 || a.st_dev == b.st_dev)
                QSKIP("/dev/shm is not a file system of its own here");
        }
        // Removes the whole Trash folder, the parent of trashFolder(), so only files this scenario
        // trashes are listed.
        QDir(QFileInfo(trashFolder()).path()).removeRecursively();

        // "shm/x" maps to S + "/x", since mid(3) keeps the slash; any other path maps to T + "/" +
        // path.
        auto real = [&](const QString& p) {
            return p.startsWith(QLatin1String("shm/")) ? S + p.mid(3) : T + u'/' + p;
        };
        auto expand = [&](QString text) {
            return text.replace(QLatin1String("{T}"), T).replace(QLatin1String("{S}"), S);
        };

        // Known contents, to name every file found afterwards.
        QMap<QByteArray, QString> known;
        // Fills the map from bytes to content key. A hard link adds no entry because its bytes are
        // those of the file it points to.
        for (const FileSpec& f : s.files) {
            const QString path = real(f.path);
            QDir().mkpath(QFileInfo(path).path());
            if (f.content.startsWith(QLatin1String("link:"))) {
                // link() needs its target to exist, so a "link:" spec must come after the file it
                // names.
                QVERIFY(::link(QFile::encodeName(real(f.content.mid(5))), QFile::encodeName(path)) == 0);
                continue;
            }
            const QByteArray bytes = f.content.startsWith(QLatin1String("media:"))
                                         ? m_mediaBytes.value(f.content.mid(6))
                                         : userContent(f.content);
            known.insert(bytes, f.content);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // Cached artwork for show 2000000000001, the id every row uses, with keys "art:banner" and
        // "art:fanart"; no poster is made.
        for (const char* kind : {"banner", "fanart"}) {
            const QByteArray bytes = "artwork " + QByteArray(kind);
            known.insert(bytes, QStringLiteral("art:") + QLatin1String(kind));
            QFile f(other.filePath(QLatin1String(kind) + QStringLiteral("-2000000000001.jpg")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }

        // Defaults for every row: automatic log in the outside folder, similar-name renaming, a
        // summary, and the media mask.
        RenameSettings settings;
        settings.CreateLogFile = true;
        settings.AutoLog = true;
        settings.AutoLogPath = other.filePath(QStringLiteral("logs"));
        QDir().mkpath(settings.AutoLogPath);
        settings.RenameSimilarNamedFiles = true;
        settings.ShowRenameSummary = true;
        settings.MediaFileMask = Mask;
        if (s.settings)
            s.settings(settings);
        // Expanded only after the override, because scenarios write {T} into the base folder.
        settings.MoveToFolder_Base = expand(settings.MoveToFolder_Base);

        // SetFFmpegPath must accept either the scenario's script or the real program.
        if (!s.ffmpegScript.isEmpty())
            QVERIFY(SetFFmpegPath(
                testsupport::writeScript(other.filePath(QStringLiteral("bin/ffmpeg")), s.ffmpegScript)));
        else
            QVERIFY(SetFFmpegPath(m_realFFmpeg));

        TestRenameData data;
        TestRenameExtras extras;
        extras.artworkFolder = other.path();
        QList<int> ids;
        // Row i gets ids and episode number i + 1, with FirstAired "2020-01-0" plus i + 1, all for
        // show 2000000000001 to match the cached artwork names.
        for (int i = 0; i < s.rows.size(); ++i) {
            const RowSpec& r = s.rows[i];
            RenameRow row;
            row.HasEpisode = r.hasEpisode;
            row.EpisodeID = i + 1;
            row.FileID = i + 1;
            row.CleanFileName = r.newName;
            row.Season = 1;
            row.Episode = i + 1;
            row.Provider = QStringLiteral("TVDB");
            row.ProviderID = 1;
            row.LongShowID = 2000000000001;
            row.ShowTitle = QStringLiteral("Show (2020)");
            row.FirstAired = QStringLiteral("2020-01-0%1").arg(i + 1);
            row.FullFileName = real(r.source);
            data.rows.insert(row.FileID, row);
            extras.folders.insert(row.EpisodeID, r.folder);
            ids << row.FileID;
        }

        int errorBoxes = 0;
        // Counts only error-kind boxes; other kinds are ignored.
        SetMessageBoxHandler([&](const QString&, TMessageKind kind) { errorBoxes += kind == mkError; });
        QStringList dialogs;
        // Every dialog is answered OK. Exactly one is expected, the summary, since the log path is
        // set and no warning is switched on.
        SetMessageDialogHandler([&](const QString& caption, const QString&, TMessageKind, MsgDlgButtons) {
            dialogs << caption;
            return int(mrOK);
        });
        TestRenameView view;
        const RenameRunOutcome outcome = RunRename(ids, settings, data, extras, view);
        QVERIFY(outcome.started);
        QCOMPARE(errorBoxes, s.errorBoxes);
        QCOMPARE(dialogs.size(), 1);
        // The view must end with idle followed by reload.
        QCOMPARE(view.events.last(), QStringLiteral("reload"));
        QCOMPARE(view.events.at(view.events.size() - 2), QStringLiteral("idle"));

        // Every file, by content.
        QMap<QString, QByteArray> found;
        // Collects files in T, on shm and in the trash, using prefixes that match the keys of the
        // expected tree.
        listFiles(T, QString(), found);
        if (shm.isValid())
            listFiles(S, QStringLiteral("shm/"), found);
        listFiles(trashFolder(), QStringLiteral("trash/"), found);
        QMap<QString, QString> tree;
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            const QByteArray& bytes = it.value();
            // Unknown bytes are named by how they start. The show and episode NFO tags give
            // "nfo:show" and "nfo:episode". A file with the four fixed leading bytes checked here
            // that contains "Title 1", episode 1's title from the extras, gives "~".
            QString what = known.value(bytes, QStringLiteral("?"));
            if (what == QLatin1String("?") && bytes.startsWith("<tvshow>"))
                what = QStringLiteral("nfo:show");
            else if (what == QLatin1String("?") && bytes.startsWith("<episodedetails>"))
                what = QStringLiteral("nfo:episode");
            else if (what == QLatin1String("?") && bytes.startsWith("\x1a\x45\xdf\xa3") &&
                     bytes.contains("Title 1"))
                what = QStringLiteral("~");
            tree.insert(it.key(), what);
        }
        // The maps are compared whole, so a missing, extra, duplicated or unnamed ("?") file fails
        // the row.
        QCOMPARE(tree, s.tree);

        // The log, saved under its name.
        const QStringList logs = QDir(settings.AutoLogPath).entryList(QDir::Files);
        // Exactly one log, named with the run's date and time in the pattern tested in the run
        // tests.
        QCOMPARE(logs.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^Tallowmere \d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d\.log$)"))
                     .match(logs.first())
                     .hasMatch(),
                 qPrintable(logs.first()));
        QFile logFile(settings.AutoLogPath + u'/' + logs.first());
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QByteArray logText = logFile.readAll();
        QVERIFY(logText.endsWith("\r\n"));
        // Chopping the final CRLF before splitting avoids an empty last element.
        const QStringList lines = QString::fromUtf8(logText.chopped(2)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), s.log.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QString want = expand(s.log[i]);
            // An expected line ending in "*" only has to match as a prefix.
            if (want.endsWith(u'*'))
                QVERIFY2(lines[i].startsWith(want.chopped(1)), qPrintable(lines[i]));
            else
                QCOMPARE(lines[i], want);
        }

        // The store holds the path that is really there for every file that was not failed.
        int kept = 0;
        // Only media results that did not fail should reach the store.
        for (const TRenamedFile& r : outcome.results)
            kept += r.IsMediaFile && !r.Failed;
        QCOMPARE(data.updates.size(), kept);
        // Each stored path must exist as a file, so the store never names a file that was moved
        // away or never made.
        for (const auto& update : std::as_const(data.updates))
            QVERIFY2(QFileInfo(update.second).isFile(), qPrintable(update.second));
    }
};

TALLOWMERE_TEST_GUILESS_MAIN(TestRenameSafety)
#include "test_rename_safety.moc"
