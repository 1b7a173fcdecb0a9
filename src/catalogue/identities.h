#pragma once

#include <QString>
#include <QtGlobal>

#include <initializer_list>

// Providers, show identities and the catalogue's shared globals. Pure data and conversion: nothing
// here touches the store or the network.

// Provider numbers. 0 means no provider; 1 is never a provider, only the "ask all" bit of a
// TProviderSet. The name texts ("TVDB", "TMDB", "TVMAZE") are the values of every `provider`
// column of the store and are compared exactly.
constexpr int ProviderNone = 0;
constexpr int ProviderAll = 1;
constexpr int ProviderTVDB = 2;
constexpr int ProviderTMDB = 3;
constexpr int ProviderTVMAZE = 4;

// A long show id is provider number * LongShowIDFactor + the provider's own show number; -1 is no show.
constexpr qint64 LongShowIDFactor = 1000000000000LL;

// Marks the season header items of the episode list; never a valid episode id.
constexpr qint64 SeasonHeaderID = 9223372036854775807LL;

// ProviderNumber * 10^12 + ProviderID; -1 when ProviderNumber is 0 or 1.
qint64 EncodeLongShowID(int ProviderNumber, qint64 ProviderID);
// False (with ProviderNumber 0 and ProviderID -1) for values up to and including 2 * 10^12.
bool DecodeLongShowID(qint64 LongShowID, int& ProviderNumber, qint64& ProviderID);
// DecodeLongShowID, then the provider's name; ProviderName is left alone when decoding fails.
bool LongShowIDToProvider(qint64 LongShowID, QString& ProviderName, qint64& ProviderID);
// -1 for any name other than "TVDB", "TMDB" or "TVMAZE" (letter case included).
qint64 ProviderToLongShowID(const QString& ProviderName, qint64 ProviderID);
// "TVDB", "TMDB", "TVMAZE" for 2, 3, 4; else the empty text.
QString ProviderNumberToName(int Number);
// 2, 3, 4 for "TVDB", "TMDB", "TVMAZE"; else 0.
int ProviderNameToNumber(const QString& Name);

// The enabled providers: a set of the numbers 0 to 4, stored as the bits of the setting
// `DataProviders`. A search asks a provider when ProviderAll or the provider's own number is in it.
class TProviderSet {
public:
    constexpr TProviderSet() = default;
    constexpr TProviderSet(std::initializer_list<int> members) {
        for (int m : members)
            insert(m);
    }

    constexpr bool contains(int member) const {
        return member >= 0 && member <= 4 && (m_bits >> member) & 1u;
    }
    constexpr void insert(int member) {
        if (member >= 0 && member <= 4)
            m_bits |= 1u << member;
    }
    constexpr void remove(int member) {
        if (member >= 0 && member <= 4)
            m_bits &= ~(1u << member);
    }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr quint32 bits() const { return m_bits; }
    friend constexpr bool operator==(TProviderSet, TProviderSet) = default;

private:
    quint32 m_bits = 0;
};

// Bits 0 to 4 of the set as an integer (value and 31).
int ProviderSetToInt(TProviderSet set);
// The set of bits 0 to 4 that are set in value; higher bits are dropped.
TProviderSet IntToProviderSet(int value);

// Identity objects carried by list items (the constructor plays the part of Create).
class TLongShowID {
public:
    explicit TLongShowID(qint64 id) : ID(id) {}
    qint64 ID;
};

class TEpisodeID {
public:
    explicit TEpisodeID(qint64 id) : ID(id) {}
    qint64 ID; // an episodes.episodeid, or SeasonHeaderID on a season header item
};

// Shared globals of the catalogue (one instance each, alive for the whole run).

// The data folder, ending in "/"; set once by the main window at start-up.
extern QString DataPath;
// DataPath + "Banners", "Fanart", "Posters" (no trailing "/"); set by InitDatabaseHelper.
extern QString BannersPath;
extern QString FanartPath;
extern QString PostersPath;
// In-memory copy of the setting GrabMissingFromTVDB; true after InitDatabaseHelper.
extern bool UseTVDBArtworkFallback;
// Bearer token of the TheTVDB client; emptied by InitDatabaseHelper.
extern QString TVDBToken;
