/*
 * Holds the catalogue's shared globals and converts between provider numbers, provider names, long
 * show ids and the integer form of a provider set. A long show id packs a provider number and that
 * provider's own show number into one value. The decoder unpacks it by trying the providers in a
 * fixed order.
 */
#include "catalogue/identities.h"

QString DataPath;
QString BannersPath;
QString FanartPath;
QString PostersPath;
bool UseTVDBArtworkFallback = false;
QString TVDBToken;

qint64 EncodeLongShowID(int ProviderNumber, qint64 ProviderID) {
    if (ProviderNumber == ProviderNone || ProviderNumber == ProviderAll)
        return -1;
    return ProviderNumber * LongShowIDFactor + ProviderID;
}

bool DecodeLongShowID(qint64 LongShowID, int& ProviderNumber, qint64& ProviderID) {
    ProviderNumber = ProviderNone;
    ProviderID = -1;
    // Below the factor no provider number fits, so such a value is no long show id.
    if (LongShowID < LongShowIDFactor)
        return false;
    // The highest number is tried first, so the first positive rest belongs to the right provider:
    // 3000000000042 gives a negative rest for 4 and 42 for 3, so TMDB with 42. A rest of exactly 0
    // counts for no provider.
    for (int p : {ProviderTVMAZE, ProviderTMDB, ProviderTVDB}) {
        const qint64 rest = LongShowID - p * LongShowIDFactor;
        if (rest > 0) {
            ProviderNumber = p;
            ProviderID = rest;
            return true;
        }
    }
    return false;
}

bool LongShowIDToProvider(qint64 LongShowID, QString& ProviderName, qint64& ProviderID) {
    int number = ProviderNone;
    if (!DecodeLongShowID(LongShowID, number, ProviderID))
        return false;
    ProviderName = ProviderNumberToName(number);
    return true;
}

qint64 ProviderToLongShowID(const QString& ProviderName, qint64 ProviderID) {
    const int number = ProviderNameToNumber(ProviderName);
    return number == ProviderNone ? -1 : EncodeLongShowID(number, ProviderID);
}

QString ProviderNumberToName(int Number) {
    switch (Number) {
    case ProviderTVDB:
        return QStringLiteral("TVDB");
    case ProviderTMDB:
        return QStringLiteral("TMDB");
    case ProviderTVMAZE:
        return QStringLiteral("TVMAZE");
    default:
        return QString();
    }
}

int ProviderNameToNumber(const QString& Name) {
    if (Name == u"TMDB")
        return ProviderTMDB;
    if (Name == u"TVDB")
        return ProviderTVDB;
    if (Name == u"TVMAZE")
        return ProviderTVMAZE;
    return ProviderNone;
}

int ProviderSetToInt(TProviderSet set) {
    // Masking with 31 keeps only the bits of the numbers 0 to 4.
    return static_cast<int>(set.bits() & 31u);
}

TProviderSet IntToProviderSet(int value) {
    TProviderSet set;
    for (int bit = 0; bit <= 4; ++bit)
        if (value & (1 << bit))
            set.insert(bit);
    return set;
}
