/*
 * Holds the SQL text and default data of the local store's schema as constants and assembles them
 * on request. The preference columns come from the TALLOWMERE_PREFERENCE_COLUMNS list, expanded
 * here into one table. PreferencesTableSQL and DefaultPreferenceValues both walk that table in the
 * same order with the same skip rule, so the created columns and the default values line up by
 * position. Passing false to both drops ShowRenameSummary from each. The other tables are fixed
 * statements that CreateSchemaStatements lists in creation order.
 */
#include "catalogue/schema.h"

#include "catalogue/prefcolumns.h"

#include <type_traits>

namespace {

// Each list entry becomes one PreferenceColumn. isText is true exactly when the entry's C++ type
// is QString, and that later decides whether its default is bound as text or as an integer.
#define TALLOWMERE_PREFERENCE_COLUMN(type, name, declared, notNull, tableDefault, defaultRow)                \
    PreferenceColumn{#name, declared, notNull, tableDefault, std::is_same_v<type, QString>, defaultRow},
constexpr PreferenceColumn Preferences[] = {TALLOWMERE_PREFERENCE_COLUMNS(TALLOWMERE_PREFERENCE_COLUMN)};
#undef TALLOWMERE_PREFERENCE_COLUMN
// The build fails if the list no longer has the 58 columns the header promises.
static_assert(std::size(Preferences) == 58);

// A nullptr replacement is stored as NULL, which removes the found character from built names. The
// others swap one text for another.
constexpr DefaultReplacement ReplaceChars[] = {
    {"*", "x"},     {"\"", "`"},    {"'", "`"},     {"/", "_"},     {"\\", "_"}, {"#", nullptr},
    {"?", nullptr}, {"<", nullptr}, {">", nullptr}, {":", nullptr}, {"|", "."},
};
static_assert(std::size(ReplaceChars) == 11);

// Only ShowRenameSummary can be skipped, and only when withShowRenameSummary is false.
bool skipColumn(const PreferenceColumn& c, bool withShowRenameSummary) {
    return !withShowRenameSummary && qstrcmp(c.name, "ShowRenameSummary") == 0;
}

// unique_episode_language lets one provider episode exist once per language. REPLACE INTO episodes
// relies on this key to drop the old row before inserting.
const QString EpisodesTable = QStringLiteral(
    R"(CREATE TABLE "episodes" ("episodeid" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, )"
    R"("providerepisodeid" LargeInt NOT NULL, "providerid" Integer NOT NULL, "language" Text NOT NULL, )"
    R"("provider" Text NOT NULL DEFAULT 'not defined', "firstaired" Text, )"
    R"("airseason" Integer NOT NULL DEFAULT 0, "airepisode_float" Double NOT NULL DEFAULT 0, )"
    R"("airepisode" Integer NOT NULL DEFAULT 0, "airepisode_cont" Integer NOT NULL DEFAULT 0, )"
    R"("dvdseason" Integer NOT NULL DEFAULT 0, "dvdepisode_float" Double NOT NULL DEFAULT 0, )"
    R"("dvdepisode" Integer NOT NULL DEFAULT 0, "dvdepisode_cont" Integer NOT NULL DEFAULT 0, )"
    R"("overview" Text, "title" Text, )"
    R"(CONSTRAINT "unique_episodeid" UNIQUE ("episodeid"), )"
    R"(CONSTRAINT "unique_episode_language" UNIQUE ("provider", "providerid", "providerepisodeid", "language")))");

const QString RenameEpisodesTable = QStringLiteral(
    R"(CREATE TABLE "rename_episodes" ("episodeid" Integer NOT NULL DEFAULT 0, )"
    R"("episode" Integer NOT NULL DEFAULT -1, "season" Integer NOT NULL DEFAULT -1, "firstaired" Date, )"
    R"("title" Text NOT NULL, "titleManual" Boolean NOT NULL DEFAULT 0, "gridtext" Text, )"
    R"("row" Integer NOT NULL DEFAULT 0, "fileid" Integer NOT NULL DEFAULT 0, "cleanfilename" Text, )"
    R"("dvdorder" Boolean NOT NULL DEFAULT 0, "continiousnumbering" Boolean NOT NULL DEFAULT 0, )"
    R"("linked_episode_count" Integer NOT NULL DEFAULT 0))");

const QString RenameFilesTable = QStringLiteral(
    R"(CREATE TABLE "rename_files" ("cleanfilename" Text NOT NULL, "fullfilename" Text NOT NULL, )"
    R"("sorttext" Text, "audiocodec" Text, "audiochannels" Text, "audiolayout" Text, "videocodec" Text, )"
    R"("videoresolution" Text, "videoformat" Text, "error" Text, "detectedtitle" Text, )"
    R"("row" Integer DEFAULT 0, "fileid" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, )"
    R"(CONSTRAINT "unique_mediaid" UNIQUE ("fileid"), CONSTRAINT "unique_fullfilename" UNIQUE ("fullfilename")))");

// The primary key (provider, providerid, language) is what REPLACE INTO tvshows matches, so a show
// keeps one row per language. lastupdated_local falls back to the current time when not given.
const QString TVShowsTable = QStringLiteral(
    R"(CREATE TABLE "tvshows" ("providerid" Integer NOT NULL, "provider" Text NOT NULL DEFAULT 'not defined', )"
    R"("language" Text NOT NULL, "name" Text, "nameyear" Text, "firstaired" Text, "firstairedyear" Text, )"
    R"("backdropurl" Text, "posterurl" Text, "bannerurl" Text, "providerlink" Text, "network" Text, )"
    R"("overview" Text, "status" Text, "maxlen_dvdseason" Integer DEFAULT 1, )"
    R"("maxlen_dvdepisode" Integer DEFAULT 1, "maxlen_dvdepisode_cont" Integer DEFAULT 1, )"
    R"("maxlen_airseason" Integer DEFAULT 1, "maxlen_airepisode" Integer DEFAULT 1, )"
    R"("maxlen_airepisode_cont" Integer DEFAULT 1, "lastupdated_provider" DateTime DEFAULT 0, )"
    R"("lastupdated_episodes" DateTime DEFAULT 0, "lastupdated_local" DateTime NOT NULL DEFAULT CURRENT_TIMESTAMP, )"
    R"("NameYearDefault" Boolean NOT NULL DEFAULT 0, "tvdbid" LargeInt NOT NULL DEFAULT -1, )"
    R"(PRIMARY KEY ("provider", "providerid", "language"), )"
    R"(CONSTRAINT "unique_tvid_lang" UNIQUE ("provider", "providerid", "language")))");

// Because id is AUTOINCREMENT, the ids of deleted rows are not handed out again. The editors
// rewrite and delete rows by this id.
const QString ReplaceCharsTable =
    QStringLiteral(R"(CREATE TABLE "replacechars" ("original" Text NOT NULL, "replacement" Text, )"
                   R"("id" Integer PRIMARY KEY AUTOINCREMENT, CONSTRAINT "unique_id" UNIQUE ("id")))");

// ON CONFLICT IGNORE means that adding a provider show already listed silently keeps the older row
// and its nameyear.
const QString HistoryTable = QStringLiteral(
    R"(CREATE TABLE "history" ("provider" Text NOT NULL DEFAULT 'not defined', "providerid" Integer NOT NULL, )"
    R"("nameyear" Text NOT NULL, CONSTRAINT "unique_id" UNIQUE ("provider", "providerid") ON CONFLICT IGNORE))");

const QString RenameLinkedTable = QStringLiteral(
    R"(CREATE TABLE "rename_linked" ("episodeid" Integer NOT NULL, "linked_episodeid" Integer NOT NULL, )"
    R"(CONSTRAINT "uniquecombo" UNIQUE ("episodeid", "linked_episodeid")))");

// A second link for the same detected title is silently dropped by ON CONFLICT IGNORE instead of
// failing the statement. linked_providerid alone may be NULL.
const QString AutodetectLinksTable = QStringLiteral(
    R"(CREATE TABLE "autodetect_links" ("detectedshowtitle" Text NOT NULL, "linked_showtitle" Text NOT NULL, )"
    R"("linked_provider" Text NOT NULL, "linked_providerid" Integer, )"
    R"(CONSTRAINT "unique_detectedshowtitle" UNIQUE ("detectedshowtitle") ON CONFLICT IGNORE))");

} // namespace

std::span<const PreferenceColumn> PreferenceColumns() {
    return Preferences;
}

std::span<const DefaultReplacement> DefaultReplaceChars() {
    return ReplaceChars;
}

// Each column becomes a definition such as "Name" Integer NOT NULL DEFAULT 0. tableDefault is
// pasted in unquoted, so a text default must carry its own single quotes.
QString PreferencesTableSQL(bool withShowRenameSummary) {
    QStringList columns;
    for (const PreferenceColumn& c : Preferences) {
        if (skipColumn(c, withShowRenameSummary))
            continue;
        QString def = u'"' + QLatin1String(c.name) + QStringLiteral("\" ") + QLatin1String(c.type);
        if (c.notNull)
            def += QStringLiteral(" NOT NULL");
        if (c.tableDefault)
            def += QStringLiteral(" DEFAULT ") + QLatin1String(c.tableDefault);
        columns << def;
    }
    return QStringLiteral("CREATE TABLE \"preferences\" (") + columns.join(QStringLiteral(", ")) + u')';
}

QString LanguagesTableSQL() {
    return QStringLiteral(
        R"(CREATE TABLE "languages" ("english" Text, "native" Text, "abbreviation" Text PRIMARY KEY, )"
        R"("provider_tvmaze" Boolean NOT NULL DEFAULT 0, "provider_tvdb" Boolean NOT NULL DEFAULT 0, )"
        R"("provider_moviedb" Boolean NOT NULL DEFAULT 0, CONSTRAINT "unique_abbreviation" UNIQUE ("abbreviation")))");
}

QStringList LanguagesIndexSQL() {
    return {
        QStringLiteral(R"(CREATE INDEX "englishname" ON "languages" ("english", "native"))"),
        QStringLiteral(R"(CREATE INDEX "index_provider_moviedb" ON "languages" ("provider_moviedb"))"),
        QStringLiteral(R"(CREATE INDEX "index_provider_thetvdb" ON "languages" ("provider_tvdb"))"),
        QStringLiteral(R"(CREATE INDEX "index_provider_tvmaze" ON "languages" ("provider_tvmaze"))"),
    };
}

// ON CONFLICT REPLACE means a result for a provider and id already listed replaces the old row,
// and the new row gets a new ID.
QString SearchResultsTableSQL() {
    return QStringLiteral(
        R"(CREATE TABLE "searchresults" ("ID" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, )"
        R"("providerid" Integer NOT NULL, "provider" Text NOT NULL DEFAULT 'not defined', "title" Text NOT NULL, )"
        R"("premiereyear" Text, "summary" Text, CONSTRAINT "unique_ID" UNIQUE ("ID"), )"
        R"(CONSTRAINT "unique_Provider_and_Title" UNIQUE ("provider", "providerid") ON CONFLICT REPLACE))");
}

QString SearchResultsIndexSQL() {
    return QStringLiteral(R"(CREATE INDEX "index_title" ON "searchresults" ("title"))");
}

// Each table comes before the indexes on it, because CREATE INDEX needs the table to exist.
QStringList CreateSchemaStatements(bool withShowRenameSummary) {
    return {
        EpisodesTable,
        QStringLiteral(
            R"(CREATE INDEX "index_aired" ON "episodes" ("provider", "providerid", "airseason", "airepisode_float"))"),
        QStringLiteral(
            R"(CREATE INDEX "index_dvd" ON "episodes" ("provider", "providerid", "dvdseason", "dvdepisode_float"))"),
        QStringLiteral(R"(CREATE INDEX "index_provider" ON "episodes" ("provider"))"),
        QStringLiteral(R"(CREATE INDEX "index_id" ON "episodes" ("provider", "providerid"))"),
        QStringLiteral(R"(CREATE INDEX "index_language" ON "episodes" ("language", "provider"))"),
        RenameEpisodesTable,
        RenameFilesTable,
        PreferencesTableSQL(withShowRenameSummary),
        TVShowsTable,
        QStringLiteral(R"(CREATE INDEX "index_name" ON "tvshows" ("name"))"),
        ReplaceCharsTable,
        HistoryTable,
        QStringLiteral(R"(CREATE INDEX "byname" ON "history" ("nameyear", "provider", "providerid"))"),
        RenameLinkedTable,
        QStringLiteral(R"(CREATE INDEX "index_episodeid1" ON "rename_linked" ("episodeid"))"),
        QStringLiteral(R"(CREATE INDEX "index_both" ON "rename_linked" ("episodeid", "linked_episodeid"))"),
        AutodetectLinksTable,
    };
}

// IF NOT EXISTS lets these run at every open without failing on a store that already has them.
QStringList LookupIndexSQL() {
    return {
        QStringLiteral(
            R"(CREATE INDEX IF NOT EXISTS "index_rename_episodes_episodeid" ON "rename_episodes" ("episodeid"))"),
        QStringLiteral(
            R"(CREATE INDEX IF NOT EXISTS "index_rename_episodes_fileid" ON "rename_episodes" ("fileid"))"),
        QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "index_rename_files_row" ON "rename_files" ("row"))"),
        QStringLiteral(
            R"(CREATE INDEX IF NOT EXISTS "index_rename_episodes_row" ON "rename_episodes" ("row"))"),
        // An episode by its aired number, without walking the rest of its season.
        QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "index_aired_number" ON "episodes" )"
                       R"(("provider", "providerid", "airseason", "airepisode"))"),
    };
}

// Text defaults are read as UTF-8. Every other column's default text is parsed as a 64-bit
// integer, which gives 0 when it is not a number. Example: QRect(10, 20, 800, 600) puts 10, 20,
// 800 and 600 into the four window columns, wherever they sit in the column order.
QVariantList DefaultPreferenceValues(const QRect& window, bool withShowRenameSummary) {
    QVariantList values;
    for (const PreferenceColumn& c : Preferences) {
        if (skipColumn(c, withShowRenameSummary))
            continue;
        const QLatin1String name(c.name);
        if (name == QLatin1String("WindowLeft"))
            values << window.left();
        else if (name == QLatin1String("WindowTop"))
            values << window.top();
        else if (name == QLatin1String("WindowWidth"))
            values << window.width();
        else if (name == QLatin1String("WindowHeight"))
            values << window.height();
        else if (c.isText)
            values << QString::fromUtf8(c.defaultRow);
        else
            values << QByteArray(c.defaultRow).toLongLong();
    }
    return values;
}
