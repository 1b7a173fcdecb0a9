#include "services/ffmpeg.h"

#include "services/externaltool.h"
#include "services/fileutils.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString g_ffmpegPath;
MetadataRenameHook g_renameHook;

// fileName with insert placed before its extension ("a/b.mkv", ".new" -> "a/b.new.mkv").
QString insertBeforeExtension(const QString& fileName, const QString& insert) {
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= slash)
        return fileName + insert;
    return fileName.left(dot) + insert + fileName.mid(dot);
}

// A dangling symbolic link counts as taken: writing through it would create its target.
bool nameTaken(const QString& path) {
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// fileName + tag, then tag "(1)", "(2)", ... until a name is free.
QString freeName(const QString& fileName, const QString& tag) {
    QString name = insertBeforeExtension(fileName, tag);
    for (int n = 1; nameTaken(name); ++n)
        name = insertBeforeExtension(fileName, tag + u'(' + QString::number(n) + u')');
    return name;
}

// Creates an empty file under a free ".new" name, so that the name is ours before FFmpeg writes to
// it; an empty result when no name could be reserved.
QString reserveNewFile(const QString& fileName) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = freeName(fileName, QStringLiteral(".new"));
        QFile f(name);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        if (!nameTaken(name))
            return QString(); // not a race with another file: the folder refuses new files
    }
    return QString();
}

// Renames without ever replacing an existing file.
bool renameNoReplace(const QString& from, const QString& to) {
    if (g_renameHook && !g_renameHook(from, to))
        return false;
    return RenameFileLong(from, to);
}

} // namespace

bool SetFFmpegPath(const QString& path) {
    g_ffmpegPath = path.isEmpty() ? LocateExternalTool(QStringLiteral("ffmpeg")) : path;
    return FFmpegAvailable();
}

QString FFmpegPath() {
    return g_ffmpegPath;
}

bool FFmpegAvailable() {
    return !g_ffmpegPath.isEmpty() && QFileInfo(g_ffmpegPath).isFile();
}

void SetMetadataRenameHook(MetadataRenameHook hook) {
    g_renameHook = std::move(hook);
}

QString MetadataYear(const QString& date) {
    const qsizetype dash = date.indexOf(u'-');
    if (dash == 4)
        return date.left(4);
    if (dash == 2 && date.size() == 10)
        return date.mid(6, 4);
    return date;
}

QStringList MetadataArguments(const QString& title, const QString& show, const QString& date,
                              const QString& network, const QString& description, int season, int episode,
                              const QString& tvdbId, const QString& imdbId, const QString& tmdbId,
                              const QString& tvmazeId) {
    const QString s = QString::number(season);
    const QString e = QString::number(episode);
    const std::pair<const char*, QString> tags[] = {
        {"TITLE=", title},
        {"SHOW=", show},
        {"SEASON=", s},
        {"TVSEASON=", s},
        {"SEASON_NUMBER=", s},
        {"EPISODE=", e},
        {"TVEPISODE=", e},
        {"EPISODE_ID=", e},
        {"DATA_RELEASED=", date},
        {"DATE=", date},
        {"YEAR=", MetadataYear(date)},
        {"NETWORK=", network},
        {"PUBLISHER=", network},
        {"DISTRIBUTED_BY=", network},
        {"DESCRIPTION=", description},
        {"LONGDESC=", description},
        {"SUMMARY=", description},
        {"SYNOPSIS=", description},
        {"COMMENT=", QString()},
        {"TVDB=", tvdbId},
        {"TMDB=", tmdbId},
        {"IMDB=", imdbId},
        {"TVMAZE=", tvmazeId},
    };
    QStringList arguments;
    for (const auto& [key, value] : tags)
        arguments << QStringLiteral("-metadata") << QLatin1String(key) + value;
    return arguments;
}

QString WriteMetadata(const QString& fileName, const QString& title, const QString& show, const QString& date,
                      const QString& network, const QString& description, int season, int episode,
                      const QString& tvdbId, const QString& imdbId, const QString& tmdbId,
                      const QString& tvmazeId, bool keepOriginal, int timeoutMs) {
    if (!FFmpegAvailable())
        return FFmpegMissingText;
    const QString source = QFileInfo(fileName).absoluteFilePath();
    if (!QFileInfo(source).isFile())
        return FFmpegFailedText;

    const QString tagged = reserveNewFile(source);
    if (tagged.isEmpty())
        return FFmpegFailedText;

    // Absolute paths never start with "-". "-y" only lets FFmpeg write over the empty file reserved
    // above; data streams are dropped since most containers cannot take them in a copy. Without
    // "-xerror" a failed write of the copy (a full disk) still ends with exit code 0.
    QStringList arguments = {QStringLiteral("-xerror"), QStringLiteral("-i"), source,
                             QStringLiteral("-map"),    QStringLiteral("0"),  QStringLiteral("-map"),
                             QStringLiteral("-0:d?")};
    arguments << MetadataArguments(title, show, date, network, description, season, episode, tvdbId, imdbId,
                                   tmdbId, tvmazeId);
    arguments << QStringLiteral("-codec") << QStringLiteral("copy") << QStringLiteral("-y")
              << QStringLiteral("-stats") << QStringLiteral("-hide_banner") << tagged;
    const ExternalToolRun run = RunExternalTool(g_ffmpegPath, arguments, timeoutMs);

    const QFileInfo taggedInfo(tagged);
    if (!run.normalExit || run.exitCode != 0 || !taggedInfo.isFile() || taggedInfo.size() <= 0) {
        QFile::remove(tagged);
        return FFmpegFailedText;
    }
    if (!keepOriginal)
        return tagged;

    const QString kept = freeName(source, QStringLiteral(".original"));
    if (!renameNoReplace(source, kept)) {
        QFile::remove(tagged);
        return FFmpegCleanupFailedText;
    }
    if (!renameNoReplace(tagged, source)) {
        // Put the source back; should even that fail, it is safe under its ".original" name.
        const bool restored = renameNoReplace(kept, source);
        QFile::remove(tagged);
        if (!restored)
            return FFmpegCleanupFailedText + QStringLiteral(" - the original file is now \"%1\"").arg(kept);
        return FFmpegCleanupFailedText;
    }
    return kept;
}
