/*
 * Reads codec, channel and resolution facts of a media file through FFprobe. SetFFprobePath stores
 * the executable path that FFprobeAvailable and ProbeMediaFile use. ProbeMediaFile runs FFprobe
 * with INI output through RunExternalTool and hands its standard output to ParseFFprobeReport. The
 * parser loads the text into an IniReport and takes the stream sections below the format's
 * nb_streams in index order. It then fills a TMediaInfo from the video and audio streams.
 */
#include "services/ffprobe.h"

#include "services/externaltool.h"
#include "services/fileutils.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <map>

namespace {

// Empty until SetFFprobePath is called, so FFprobeAvailable is false before then.
QString g_ffprobePath;

constexpr int LabelCount = 8;
constexpr int VideoWidthBounds[LabelCount] = {852, 1280, 1920, 2048, 3840, 4096, 4520, 7680};
constexpr int VideoWidthLabels[LabelCount] = {480, 720, 1080, 2000, 2160, 4000, 2540, 5320};
constexpr int VideoHeightBounds[LabelCount] = {600, 720, 1080, 1536, 2160, 2540, 3072, 4320};
constexpr int VideoHeightLabels[LabelCount] = {480, 720, 1080, 2000, 2160, 2540, 4000, 5320};

// Returns the first index whose bound is at least value; anything above every bound gets the last
// index. For example, width 1000 passes 852 and stops at 1280, giving index 1.
int labelIndex(int value, const int (&bounds)[LabelCount]) {
    for (int k = 0; k < LabelCount; ++k)
        if (value <= bounds[k])
            return k;
    return LabelCount - 1;
}

// Takes the larger of the width and height labels. For 1280x1080, width gives index 1 (720) and
// height gives index 2 (1080), so the result is "1080p"; 0x0 gives "480p".
QString videoFormatLabel(int width, int height) {
    const int byWidth = VideoWidthLabels[labelIndex(width, VideoWidthBounds)];
    const int byHeight = VideoHeightLabels[labelIndex(height, VideoHeightBounds)];
    return QString::number(byHeight > byWidth ? byHeight : byWidth) + u'p';
}

// INI text as FFprobe writes it: "[section]" lines and key=value lines. Section and key names are
// compared without case; the first of repeated keys counts; values are taken as written.
class IniReport {
public:
    // trimmed() also drops the "\r" of CRLF lines. A repeated section header reuses the same hash
    // through operator[], so both parts merge into one section.
    explicit IniReport(const QByteArray& text) {
        QHash<QString, QString>* section = nullptr;
        for (const QByteArray& rawLine : text.split('\n')) {
            const QString line = QString::fromUtf8(rawLine).trimmed();
            if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
                continue;
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                section = &m_sections[line.mid(1, line.size() - 2).trimmed().toLower()];
                continue;
            }
            const qsizetype eq = line.indexOf(u'=');
            // Key lines before the first header, and lines with no key before "=", are ignored.
            if (!section || eq <= 0)
                continue;
            const QString key = line.left(eq).trimmed().toLower();
            if (!section->contains(key))
                section->insert(key, line.mid(eq + 1).trimmed());
        }
    }

    bool hasSection(const QString& section) const { return m_sections.contains(section.toLower()); }
    QList<QString> sectionNames() const { return m_sections.keys(); }

    QString text(const QString& section, const QString& key, const QString& fallback) const {
        const auto s = m_sections.constFind(section.toLower());
        if (s == m_sections.cend())
            return fallback;
        const auto v = s->constFind(key.toLower());
        return v == s->cend() ? fallback : *v;
    }

    // A missing key or non-decimal text, such as "1.5" or "", gives fallback.
    int integer(const QString& section, const QString& key, int fallback) const {
        bool ok = false;
        const int value = text(section, key, QString()).toInt(&ok, 10);
        return ok ? value : fallback;
    }

private:
    QHash<QString, QHash<QString, QString>> m_sections;
};

// Items are joined by "," without spaces, as in "AAC,AC3".
void append(QString& list, const QString& item) {
    if (!list.isEmpty())
        list += u',';
    list += item;
}

// Indexes below count of the "streams.stream.<i>" sections present, in order. Absent sections
// would be skipped anyway, so a wild stream count in a report costs nothing.
std::map<int, QString> streamSections(const IniReport& ini, int count) {
    // Section names are stored lower case, so the lower-case prefix matches them.
    static const QString prefix = QStringLiteral("streams.stream.");
    std::map<int, QString> streams;
    for (const QString& name : ini.sectionNames()) {
        if (!name.startsWith(prefix))
            continue;
        bool ok = false;
        const QString digits = name.mid(prefix.size());
        const int i = digits.toInt(&ok, 10);
        // The round trip rejects forms such as "01" or "+1", and names with more after the index,
        // such as "streams.stream.0.disposition". The map then yields streams in ascending index
        // order, whatever the hash order.
        if (ok && i >= 0 && i < count && QString::number(i) == digits)
            streams.emplace(i, name);
    }
    return streams;
}

} // namespace

bool SetFFprobePath(const QString& path) {
    g_ffprobePath = path.isEmpty() ? LocateExternalTool(QStringLiteral("ffprobe")) : path;
    return FFprobeAvailable();
}

QString FFprobePath() {
    return g_ffprobePath;
}

bool FFprobeAvailable() {
    return !g_ffprobePath.isEmpty() && QFileInfo(g_ffprobePath).isFile();
}

TMediaInfo ParseFFprobeReport(const QByteArray& report) {
    TMediaInfo info;
    // An empty report, as when FFprobe did not start, gives the failure text here.
    if (report.size() <= 30) {
        info.Error = FFprobeFailedText;
        return info;
    }
    const IniReport ini(report);
    // Without nb_streams only stream 0 is read.
    const int count = ini.integer(QStringLiteral("format"), QStringLiteral("nb_streams"), 1);
    for (const auto& [index, s] : streamSections(ini, count)) {
        const QString type = ini.text(s, QStringLiteral("codec_type"), QStringLiteral("n/a"));
        if (type == QLatin1String("video")) {
            // An attached picture (cover art) may be flagged on the stream or in its disposition
            // subsection, and is skipped either way.
            if (ini.integer(s, QStringLiteral("attached_pic"), 0) != 0 ||
                ini.integer(s + QStringLiteral(".disposition"), QStringLiteral("attached_pic"), 0) != 0)
                continue;
            const int w = ini.integer(s, QStringLiteral("width"), 0);
            const int h = ini.integer(s, QStringLiteral("height"), 0);
            // Resolution and format are overwritten by each video stream, so the last one wins,
            // while codecs accumulate.
            info.VideoResolution = QString::number(w) + u'x' + QString::number(h);
            info.VideoFormat = videoFormatLabel(w, h);
            append(info.VideoCodec, ini.text(s, QStringLiteral("codec_name"), QString()).toUpper());
        } else if (type == QLatin1String("audio")) {
            QString codec = ini.text(s, QStringLiteral("codec_name"), QStringLiteral("Unknown")).toUpper();
            if (codec == QLatin1String("DCA"))
                codec = QStringLiteral("DTS");
            append(info.AudioCodec, codec);
            append(info.AudioChannels,
                   QString::number(ini.integer(s, QStringLiteral("channels"), 0)) + QStringLiteral("ch"));
            QString layout = ini.text(s, QStringLiteral("channel_layout"), QString());
            // "5.1(side)" becomes "5.1".
            const qsizetype paren = layout.indexOf(u'(');
            if (paren >= 0)
                layout.truncate(paren);
            if (!layout.isEmpty()) {
                // The whole list is compared, so this applies only when this is the first audio
                // stream and it has 6 channels.
                if (layout.toLower() == QLatin1String("unknown") &&
                    info.AudioChannels == QLatin1String("6ch"))
                    layout = QStringLiteral("5.1");
                append(info.AudioLayout, layout);
            }
        }
    }
    return info;
}

TMediaInfo ProbeMediaFile(const QString& fileName, int timeoutMs) {
    if (!FFprobeAvailable()) {
        TMediaInfo info;
        info.Error = FFprobeMissingText;
        return info;
    }
    // FFprobe would wait on a FIFO for a writer and read a device without end; only a regular file is
    // opened.
    if (!IsRegularFile(fileName)) {
        TMediaInfo info;
        info.Error = FFprobeFailedText;
        return info;
    }
    // An absolute path never starts with "-", so FFprobe cannot take the file for an option.
    const QStringList arguments = {QStringLiteral("-show_format"), QStringLiteral("-show_streams"),
                                   QStringLiteral("-hide_banner"), QStringLiteral("-v"),
                                   QStringLiteral("quiet"),        QStringLiteral("-print_format"),
                                   QStringLiteral("ini"),          QFileInfo(fileName).absoluteFilePath()};
    const ExternalToolRun run = RunExternalTool(g_ffprobePath, arguments, timeoutMs);
    // A timed-out run fails even with partial output. Any other run, even with a non-zero exit
    // code, is parsed, and a report of 30 bytes or less then fails there.
    if (run.timedOut) {
        TMediaInfo info;
        info.Error = FFprobeFailedText;
        return info;
    }
    return ParseFFprobeReport(run.output);
}
