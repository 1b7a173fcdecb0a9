#pragma once

#include <QByteArray>
#include <QString>

// Codec, channel, layout and resolution facts of a video file, read with FFprobe.

// The facts of one probe; each field is also the value of the media column of the same name.
struct TMediaInfo {
    QString AudioCodec;      // codec of every audio stream, upper case, joined by ","
    QString AudioChannels;   // "6ch,2ch"
    QString AudioLayout;     // layout of every audio stream that has one
    QString VideoCodec;      // codec of every video stream that is not an attached picture
    QString VideoResolution; // "1920x1080" of the last such video stream
    QString VideoFormat;     // "1080p"
    QString Error;           // empty, or one of the two failure texts below
};

inline const QString FFprobeMissingText =
    QStringLiteral("Unable to locate FFprobe - FFprobe should be in the same directory as your application");
inline const QString FFprobeFailedText =
    QStringLiteral("FFprobe failed to retrieve media information from file");

// A probe still running after this long is killed and fails.
constexpr int FFprobeTimeoutMs = 30000;

// Sets the FFprobe executable; an empty path looks for "ffprobe" beside the program, then on PATH.
// Returns FFprobeAvailable().
bool SetFFprobePath(const QString& path);
QString FFprobePath();
// True when a file exists at FFprobePath().
bool FFprobeAvailable();

// The facts of an INI report of "ffprobe -show_format -show_streams -print_format ini"; a report of
// 30 bytes or less gives FFprobeFailedText.
TMediaInfo ParseFFprobeReport(const QByteArray& report);

// Runs FFprobe on fileName (made absolute) and parses its report; blocks until FFprobe ends or the
// time limit passes. Anything but a regular file (a link, FIFO, socket, device) fails unopened.
TMediaInfo ProbeMediaFile(const QString& fileName, int timeoutMs = FFprobeTimeoutMs);
