#pragma once

// Fixed texts of the information windows: the format-codes reference card and the program report
// the about box copies. Window-free.

#include <QString>

#include <array>

// One row of the reference card: the code labels are named after id ("lblRef_" + id).
struct FormatCodeReference {
    const char* id;
    const char* code;
    const char* purpose;
    const char* example;
};

extern const std::array<FormatCodeReference, 19> FormatCodeReferences;

// The explanation of numbering, media codes and repeat blocks: 25 lines ending in LF, no final break.
QString NumberingExplainedText();

// The program report for problem reports: four lines joined by CR LF, without a final break. It
// holds the version, the SQLite library, the system and the data folder, nothing else.
QString ApplicationInfoReport(const QString& versionText, const QString& sqliteVersion, const QString& osInfo,
                              const QString& dataPath);
