#include "services/sysinfo.h"

#include <QSysInfo>

namespace {

// Separator between the parts of a multi-line GetOSInfo text.
const QString LineBreak = QStringLiteral("\r\n");

// Puts the separator only between parts, never before the first, so an empty info gets the part
// alone.
void append(QString& info, const QString& part, const QString& separator) {
    if (!info.isEmpty())
        info += separator;
    info += part;
}

} // namespace

TProgramVersion CompiledProgramVersion() {
    TProgramVersion v;
    v.major = TALLOWMERE_VERSION_MAJOR;
    v.minor = TALLOWMERE_VERSION_MINOR;
    v.revision = TALLOWMERE_VERSION_PATCH;
#ifdef TALLOWMERE_VERSION_TWEAK
    // The + 0 lets a macro defined with no value still compile, giving build 0.
    v.build = TALLOWMERE_VERSION_TWEAK + 0;
#endif
    return v;
}

bool Is64BitSystem() {
    // Matches architecture names such as x86_64 or arm64; the running CPU counts here, not this
    // build's word size.
    return QSysInfo::currentCpuArchitecture().contains(QStringLiteral("64"));
}

bool IsWow64() {
    return QSysInfo::WordSize == 32 && Is64BitSystem();
}

bool IsWine() {
    return false;
}

QString GetWindowsVersionText() {
    QString text = QSysInfo::prettyProductName();
    if (IsWine())
        text += QStringLiteral(" (WINE)");
    return text;
}

QString GetArchitectureText(bool detail) {
    const QString arch = QSysInfo::buildCpuArchitecture();
    if (detail)
        return QStringLiteral("%1 (%2 bit application)").arg(arch).arg(QSysInfo::WordSize);
    return arch + QStringLiteral(" application");
}

QString GetOSInfo(bool showBitness, bool showVersion, bool showArchitecture, bool architectureDetail,
                  bool multiLine, bool showWidgetSet) {
    QString info;
    if (showBitness) {
        QString kernel = QSysInfo::kernelType();
        // Capitalises the kernel name, so linux becomes Linux, giving "Linux (64 bit)".
        if (!kernel.isEmpty())
            kernel[0] = kernel[0].toUpper();
        info = QStringLiteral("%1 (%2 bit)")
                   .arg(kernel, Is64BitSystem() ? QStringLiteral("64") : QStringLiteral("32"));
    }
    if (showWidgetSet) {
        if (multiLine && !info.isEmpty())
            info += LineBreak;
        info += QStringLiteral("Widget Toolkit: QT%1").arg(QT_VERSION_MAJOR);
    }
    const QString separator = multiLine ? LineBreak : QStringLiteral(", ");
    if (showVersion)
        append(info, GetWindowsVersionText(), separator);
    if (showArchitecture)
        append(info, GetArchitectureText(architectureDetail), separator);
    return info;
}

QString GetProgramVersionText(bool withBuild, const TProgramVersion& version) {
    QString text = QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision);
    if (withBuild)
        text += QStringLiteral(" (Build %1)").arg(version.build);
    return text;
}

QString GetTitleLine(const QString& startYear, const QString& extra, bool shortLine, bool withBuild,
                     const QDate& today, const TProgramVersion& version) {
    // An empty product name yields No Title, and an empty extra adds no " - ".
    const QString name = ProductName.isEmpty() ? QStringLiteral("No Title") : ProductName;
    const QString versionText = QStringLiteral(" v") + GetProgramVersionText(withBuild, version);
    const QString extraText = extra.isEmpty() ? QString() : QStringLiteral(" - ") + extra;
    if (shortLine)
        return name + versionText + extraText;
    return name + versionText + extraText + QStringLiteral(" - ") + CopyrightNotice(startYear, today);
}

QString CopyrightNotice(const QString& startYear, const QDate& today) {
    // The current year, padded to four digits, is compared as text with startYear: start "2013" in
    // 2025 gives "2013-2025", and start "2025" gives "2025" alone.
    QString years = QString::number(today.year()).rightJustified(4, u'0');
    if (startYear != years)
        years = startYear + u'-' + years;
    const QString notice = LegalCopyright.isEmpty() ? QString() : u' ' + LegalCopyright;
    return QStringLiteral("\u00A9") + years + notice;
}
