/*
 * Builds the XML text of show and episode info files and writes it as UTF-8 through a save file
 * that replaces the target only on success. Every value passes through NFOValue, and every line is
 * indented with spaces and ends in CR LF. An episode file is its rows' blocks joined in order,
 * each with stream details when asked. MayWriteNFO decides beforehand whether a name may be
 * written under the overwrite setting.
 */
#include "app/infofiles.h"

#include "services/fileutils.h"

#include <QSaveFile>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Lowers only ASCII A to Z, by adding 32 to the code unit, so the result does not depend on
// locale; other letters pass unchanged.
QString asciiLower(QString text) {
    for (QChar& c : text)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return text;
}

// One line: indentation, then the text, then CR LF.
void line(QString& out, int indent, const QString& text) {
    out += QString(indent, u' ');
    out += text;
    out += CRLF;
}

void element(QString& out, int indent, const QString& tag, const QString& value) {
    line(out, indent, u'<' + tag + u'>' + NFOValue(value) + QStringLiteral("</") + tag + u'>');
}

// An empty URL writes no thumb line at all; otherwise the escaped URL fills both the preview
// attribute and the element text.
void thumb(QString& out, const QString& aspect, const QString& url) {
    if (url.isEmpty())
        return;
    const QString value = NFOValue(url);
    line(out, 0,
         QStringLiteral("<thumb aspect=\"") + aspect + QStringLiteral("\" preview=\"") + value +
             QStringLiteral("\">") + value + QStringLiteral("</thumb>"));
}

// The type is lowercased before escaping, so provider TVDB writes type="tvdb".
void uniqueId(QString& out, const QString& type, bool isDefault, const QString& id) {
    line(out, 2,
         QStringLiteral("<uniqueid type=\"") + NFOValue(asciiLower(type)) + QStringLiteral("\" default=\"") +
             (isDefault ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("\">") +
             NFOValue(id) + QStringLiteral("</uniqueid>"));
}

} // namespace

QString NFOValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value[i];
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            continue;
        case u'<':
            out += QStringLiteral("&lt;");
            continue;
        case u'>':
            out += QStringLiteral("&gt;");
            continue;
        case u'"':
            out += QStringLiteral("&quot;");
            continue;
        // A CR LF pair, a lone CR and a lone LF each become one CR LF; "a\r\nb" gives a, CR LF, b
        // rather than two line ends.
        case u'\r':
            if (i + 1 < n && value[i + 1] == u'\n')
                ++i;
            out += CRLF;
            continue;
        case u'\n':
            out += CRLF;
            continue;
        case u'\t':
            out += c;
            continue;
        // These two noncharacters are dropped, as are, just below, all other controls under 0x20
        // except tab and line ends.
        case 0xFFFE:
        case 0xFFFF:
            continue;
        }
        if (c.unicode() < 0x20)
            continue;
        // A valid surrogate pair is copied whole; a surrogate without its partner is dropped by
        // the next step.
        if (c.isHighSurrogate() && i + 1 < n && value[i + 1].isLowSurrogate()) {
            out += c;
            out += value[++i];
            continue;
        }
        if (c.isSurrogate())
            continue;
        out += c;
    }
    return out;
}

QString BuildTVShowNFO(const TVShowNFORow& show, const QDate& dateAdded) {
    QString out;
    line(out, 0, QStringLiteral("<tvshow>"));
    element(out, 2, QStringLiteral("title"), show.nameyear);
    element(out, 2, QStringLiteral("originaltitle"), show.name);
    element(out, 2, QStringLiteral("showtitle"), show.name);
    element(out, 2, QStringLiteral("plot"), show.overview);
    thumb(out, QStringLiteral("banner"), show.bannerurl);
    thumb(out, QStringLiteral("poster"), show.posterurl);
    thumb(out, QStringLiteral("landscape"), show.backdropurl);
    // A show not from TVDB gets its own provider id as the default uniqueid and the TVDB id as a
    // second, non-default one; a TVDB show gets only the TVDB one, marked default.
    const bool fromTVDB = show.provider == QStringLiteral("TVDB");
    if (!fromTVDB)
        uniqueId(out, show.provider, true, show.providerid);
    uniqueId(out, QStringLiteral("TVDB"), fromTVDB, show.tvdbid);
    element(out, 2, QStringLiteral("premiered"), show.firstaired);
    element(out, 2, QStringLiteral("year"), show.firstairedyear);
    element(out, 2, QStringLiteral("status"), show.status);
    element(out, 2, QStringLiteral("studio"), show.network);
    element(out, 2, QStringLiteral("dateadded"), dateAdded.toString(QStringLiteral("yyyy-MM-dd")));
    line(out, 0, QStringLiteral("</tvshow>"));
    return out;
}

QString BuildEpisodeNFOBlock(const EpisodeNFORow& e, bool withFileInfo) {
    QString out;
    line(out, 0, QStringLiteral("<episodedetails>"));
    element(out, 2, QStringLiteral("title"), e.EpisodeTitle);
    element(out, 2, QStringLiteral("showtitle"), e.ShowTitle);
    element(out, 2, QStringLiteral("season"), e.season);
    element(out, 2, QStringLiteral("episode"), e.episode);
    element(out, 2, QStringLiteral("plot"), e.overview);
    uniqueId(out, e.provider, true, e.providerepisodeid);
    element(out, 2, QStringLiteral("premiered"), e.firstairedyear);
    element(out, 2, QStringLiteral("aired"), e.firstaired);
    element(out, 2, QStringLiteral("studio"), e.network);
    element(out, 2, QStringLiteral("network"), e.network);
    if (withFileInfo) {
        // A resolution such as 1920x1080 splits at the first x into width 1920 and height 1080;
        // without an x the whole text is taken as the height and the width is left empty.
        const qsizetype x = e.videoresolution.indexOf(u'x');
        const QString height = x < 0 ? e.videoresolution : e.videoresolution.mid(x + 1);
        const QString width = x < 0 ? QString() : e.videoresolution.left(x);
        line(out, 2, QStringLiteral("<fileinfo>"));
        line(out, 4, QStringLiteral("<streamdetails>"));
        line(out, 6, QStringLiteral("<video>"));
        element(out, 8, QStringLiteral("codec"), e.videocodec);
        element(out, 8, QStringLiteral("height"), height);
        element(out, 8, QStringLiteral("width"), width);
        element(out, 8, QStringLiteral("format"), e.videoformat);
        line(out, 6, QStringLiteral("</video>"));
        line(out, 6, QStringLiteral("<audio>"));
        element(out, 8, QStringLiteral("codec"), e.audiocodec);
        element(out, 8, QStringLiteral("channels"), e.audiochannels);
        element(out, 8, QStringLiteral("layout"), e.audiolayout);
        line(out, 6, QStringLiteral("</audio>"));
        line(out, 4, QStringLiteral("</streamdetails>"));
        line(out, 2, QStringLiteral("</fileinfo>"));
    }
    line(out, 0, QStringLiteral("</episodedetails>"));
    return out;
}

QString BuildEpisodeNFO(const QList<EpisodeNFORow>& episodes, bool withFileInfo) {
    QString out;
    for (const EpisodeNFORow& e : episodes)
        out += BuildEpisodeNFOBlock(e, withFileInfo);
    return out;
}

bool SaveNFOText(const QString& fileName, const QString& text) {
    QSaveFile file(LongPath(fileName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    // A short write cancels the save file, so the target keeps its old content instead of part of
    // the new text.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool MayWriteNFO(const QString& fileName, const InfoFileSettings& settings) {
    // An empty name is never written; an existing file is kept only when the never-overwrite
    // setting is on.
    return !fileName.isEmpty() && !(settings.NeverOverwriteNFOandIMG && FileExistsLong(fileName));
}
