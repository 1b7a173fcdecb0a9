#pragma once

// Reading a show title, a season and an episode number out of a file name such as
// the.office.s02e05.720p.mkv. Pure text work.

#include <QString>

// FileName is a full path or a bare name; only the part after the last "/" or "\" is read. The name
// is lower-cased (ASCII letters only) and searched for the leftmost season-and-episode mark: an
// optional "season" (with one optional ".", "_" or blank) or "s", one to four digits, then "e", "x"
// or "episode" (with one optional separator on either side), then one to four digits. A mark
// "WxH" without "season" or "s" that reads as a picture size (H from 200 to 4320, W/H from 1.2 to
// 2.4, such as 1920x1080) is passed over and the search goes on after it. The title is the text before the
// mark with ".", "-", ":" and "_" turned into blanks, trimmed; a title of more than 6 characters ending in a
// year from 1901 to 2099 (exactly four ASCII digits) gets its first " " + year put in parentheses.
//
// Title, Season and Episode are written only when a mark is found (Season and Episode only when the
// result is true). True when a mark was found and the title is not empty or currentShowOnly is set
// (the show then comes from the user's selection).
bool DetectShowSeasonEpisode(const QString& FileName, QString& Title, int& Season, int& Episode,
                             bool currentShowOnly);
