#pragma once

#include <QDate>
#include <QString>

// Short texts about the running system and the program itself.

struct TProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
    int build = 0;
};

inline const QString ProductName = QStringLiteral("Tallowmere");
inline const QString LegalCopyright = QStringLiteral("The Tallowmere authors");
// The product page.
inline const QString ProductWebsite = QStringLiteral("https://tallowmere.example.org/");
// The first year of the copyright notice.
inline const QString ProgramStartYear = QStringLiteral("2013");

// The version compiled in from the build's project version (build 0 when it has no fourth number).
TProgramVersion CompiledProgramVersion();

// A 32-bit build running on a 64-bit system.
bool IsWow64();
// Always false: the program never runs under a Windows emulation layer.
bool IsWine();
// The 64-bit operating system, whatever this build's word size.
bool Is64BitSystem();

// The system's name and version, e.g. "Debian GNU/Linux 12 (bookworm)".
QString GetWindowsVersionText();
// The build's CPU architecture: "x86_64 (64 bit application)", or "x86_64 application".
QString GetArchitectureText(bool detail);
QString GetOSInfo(bool showBitness, bool showVersion, bool showArchitecture, bool architectureDetail,
                  bool multiLine, bool showWidgetSet);

// major.minor.revision, with " (Build n)" when withBuild.
QString GetProgramVersionText(bool withBuild, const TProgramVersion& version = CompiledProgramVersion());

// "©2013-2025 The Tallowmere authors": the years from startYear to today's (one year when they are
// the same) and the legal notice.
QString CopyrightNotice(const QString& startYear, const QDate& today = QDate::currentDate());

// "Tallowmere v2.1.1 - ©2013-2025 The Tallowmere authors": the product name, version, extra and,
// unless short, the years from startYear to today's and the legal notice.
QString GetTitleLine(const QString& startYear, const QString& extra, bool shortLine, bool withBuild,
                     const QDate& today = QDate::currentDate(),
                     const TProgramVersion& version = CompiledProgramVersion());
