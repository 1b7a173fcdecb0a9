/*
 * Trims and strictly parses the address, then passes it to the desktop's URL opener only when it
 * is valid, has a host and has an http or https scheme in any letter case.
 */
#include "services/webopen.h"

#include <QDesktopServices>
#include <QUrl>

bool OpenWebAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}
