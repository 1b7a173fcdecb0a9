/*
 * Checks the helpers that read provider replies and build requests, with data-driven QtTest slot
 * pairs: each _data function fills named columns with rows, and its partner fetches one row at a
 * time and compares one call. The JSON cases all read the one reply that replyRoot parses, so
 * ParseJson, JsonFind, JsonString and JsonId meet the same values. The rest cover SQL quoting, tag
 * stripping, percent encoding, and how provider addresses and keys are read from an environment.
 */
#include "catalogue/jsonaccess.h"
#include "catalogue/providerconfig.h"
#include "catalogue/webtext.h"
#include "support/testmain.h"

#include <QtTest>

class TestWebText : public QObject {
    Q_OBJECT

private slots:
    void jsonString_data();
    void jsonString();
    void jsonFind();
    void jsonIds_data();
    void jsonIds();
    void jsonRefusesBrokenText_data();
    void jsonRefusesBrokenText();
    void sqlQuote_data();
    void sqlQuote();
    void stripHtmlTags_data();
    void stripHtmlTags();
    void percentEncode_data();
    void percentEncode();
    void providerConfig();
};

namespace {

// One reply holding the cases the JSON readers must keep apart: the int64 maximum, 2^53 + 1 (the
// smallest integer a double cannot hold exactly), a number beyond int64, a negative, a decimal
// with a trailing zero, an exponent, escaped and surrogate-pair strings, null, both booleans, an
// empty string, arrays of objects, nested arrays and a member name containing a slash.
const QByteArray Reply = R"({
  "id": 9223372036854775807,
  "beyond53": 9007199254740993,
  "big": 12345678901234567890,
  "neg": -42,
  "rating": 7.50,
  "exp": 1E+3,
  "name": "Caf\u00e9 \"Noir\"\n",
  "emoji": "\ud83d\ude00 ok",
  "plain": "Tallowmere",
  "aired": null,
  "ended": false,
  "running": true,
  "empty": "",
  "networks": [ { "name": "Alpha One", "id": 17 }, { "name": "Beta" } ],
  "nested": { "list": [[1, 2], [3, "x/y"]] },
  "a/b": "slash in a name"
})";

// A parse failure turns into an undefined value, below which every path is missing.
QJsonValue replyRoot() {
    return ParseJson(Reply).value_or(QJsonValue());
}

} // namespace

void TestWebText::jsonString_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("raw");
    QTest::addColumn<QString>("expected");

    // The same default that jsonString passes, so the rows that expect it are exactly those where
    // a path counts as missing.
    const QString dflt = QStringLiteral("DEFAULT");
    // Raw: the value's JSON text; integers digit for digit.
    QTest::newRow("raw int64 max") << "id" << true << "9223372036854775807";
    QTest::newRow("raw 2^53 + 1") << "beyond53" << true << "9007199254740993";
    // 12345678901234567890 exceeds 2^63 - 1, so it is held as a double and written with 17
    // significant digits: 12345678901234567000.
    QTest::newRow("raw beyond int64 is a double") << "big" << true << "12345678901234567000";
    QTest::newRow("raw negative") << "neg" << true << "-42";
    // 7.50 loses its trailing zero and 1E+3 comes out as 1000, so raw text is the value written
    // again as JSON, not the bytes of the reply.
    QTest::newRow("raw decimal") << "rating" << true << "7.5";
    QTest::newRow("raw exponent") << "exp" << true << "1000";
    // Raw mode gives a string's JSON form: the surrounding quotes and the escapes for the inner
    // quotes and the line break stay.
    QTest::newRow("raw string keeps quotes and escapes")
        << "name" << true << QStringLiteral("\"Caf\u00e9 \\\"Noir\\\"\\n\"");
    QTest::newRow("raw true") << "running" << true << "true";
    QTest::newRow("raw false") << "ended" << true << "false";
    // A null counts as missing in raw mode, giving the default rather than the text null.
    QTest::newRow("raw null gives default") << "aired" << true << dflt;
    QTest::newRow("raw array element") << "networks/0/id" << true << "17";
    // An object comes back as compact JSON with no blanks.
    QTest::newRow("raw object") << "networks/1" << true << R"({"name":"Beta"})";
    // The second network has no id member.
    QTest::newRow("raw missing gives default") << "networks/1/id" << true << dflt;
    // Not raw: a string's value, empty for everything else.
    QTest::newRow("string") << "plain" << false << "Tallowmere";
    QTest::newRow("string decoded") << "name" << false << QStringLiteral("Caf\u00e9 \"Noir\"\n");
    QTest::newRow("surrogate pair") << "emoji" << false << QStringLiteral("\U0001F600 ok");
    QTest::newRow("empty string") << "empty" << false << "";
    QTest::newRow("null gives empty") << "aired" << false << "";
    // Outside raw mode a present value that is not a string gives an empty string, while a missing
    // one gives the default.
    QTest::newRow("number gives empty") << "id" << false << "";
    QTest::newRow("bool gives empty") << "running" << false << "";
    QTest::newRow("networks/0/name") << "networks/0/name" << false << "Alpha One";
    QTest::newRow("second element") << "networks/1/name" << false << "Beta";
    QTest::newRow("nested arrays") << "nested/list/1/1" << false << "x/y";
    // Missing paths give the default in both modes.
    QTest::newRow("missing member") << "overview" << false << dflt;
    QTest::newRow("index out of range") << "networks/2/name" << false << dflt;
    // Index steps are accepted only as plain digits: a leading minus or plus sign makes the path
    // missing.
    QTest::newRow("negative index") << "networks/-1/name" << false << dflt;
    QTest::newRow("index with a sign") << "networks/+0/name" << false << dflt;
    // A name step on an array, and any step below a string, find nothing.
    QTest::newRow("name step on array") << "networks/name" << false << dflt;
    QTest::newRow("step below a string") << "plain/0" << false << dflt;
    // The trailing slash leaves an empty final step, which matches nothing.
    QTest::newRow("trailing slash") << "plain/" << false << dflt;
    // The slash always separates steps, so the member named a/b cannot be reached by any path.
    QTest::newRow("slash in member name is a separator") << "a/b" << false << dflt;
    QTest::newRow("member names are case-sensitive") << "Plain" << false << dflt;
}

void TestWebText::jsonString() {
    QFETCH(QString, path);
    QFETCH(bool, raw);
    QFETCH(QString, expected);
    // Checks the shared reply itself, since after a failed parse every row expecting the default
    // would still pass.
    QVERIFY(ParseJson(Reply).has_value());
    QCOMPARE(JsonString(replyRoot(), path, QStringLiteral("DEFAULT"), raw), expected);
}

void TestWebText::jsonFind() {
    const QJsonValue root = replyRoot();
    // The empty path gives the root itself.
    QCOMPARE(JsonFind(root, u""), std::optional<QJsonValue>(root));
    QCOMPARE(JsonFind(root, u"networks/1/name"), std::optional<QJsonValue>(QStringLiteral("Beta")));
    // An index past the end gives no value at all rather than an undefined one.
    QCOMPARE(JsonFind(root, u"networks/9"), std::nullopt);
    // A top-level list, and a value that is not a container, which finds nothing below it.
    const QJsonValue list = ParseJson(R"([{"a":1},{"a":2}])").value_or(QJsonValue());
    // A top-level list is walked like any array: step 1, then member a, gives 2.
    QCOMPARE(JsonString(list, u"1/a", QString(), true), QStringLiteral("2"));
    QCOMPARE(JsonString(QJsonValue(), u"x", QStringLiteral("d")), QStringLiteral("d"));
    // On an undefined root even the empty path, which otherwise finds the root, gives the default.
    QCOMPARE(JsonString(QJsonValue(), u"", QStringLiteral("d"), true), QStringLiteral("d"));
}

// Ids are whole positive numbers of 64 bits, or strings of digits; nothing else is an id.
void TestWebText::jsonIds_data() {
    QTest::addColumn<QByteArray>("json"); // the value of member "id"
    QTest::addColumn<qint64>("id");       // -1: no id
    // The largest int64 is accepted exactly, through the double range.
    QTest::newRow("int64 max") << QByteArray("9223372036854775807") << qint64(9223372036854775807LL);
    QTest::newRow("2^53 + 1") << QByteArray("9007199254740993") << qint64(9007199254740993LL);
    QTest::newRow("small") << QByteArray("78804") << qint64(78804);
    QTest::newRow("string of digits") << QByteArray("\"78804\"") << qint64(78804);
    // 2^63 is one past the int64 maximum and is refused both as a number and as a string of
    // digits.
    QTest::newRow("over 2^63") << QByteArray("9223372036854775808") << qint64(-1);
    QTest::newRow("string over 2^63") << QByteArray("\"9223372036854775808\"") << qint64(-1);
    // Zero is refused: ids must be positive.
    QTest::newRow("zero") << QByteArray("0") << qint64(-1);
    QTest::newRow("negative") << QByteArray("-5") << qint64(-1);
    QTest::newRow("negative string") << QByteArray("\"-5\"") << qint64(-1);
    QTest::newRow("fraction") << QByteArray("1.5") << qint64(-1);
    // A string is an id only if it holds nothing but digits, so a quote, a blank or an empty
    // string refuse it.
    QTest::newRow("string with a quote") << QByteArray(R"("1\" OR 1=1 --")") << qint64(-1);
    QTest::newRow("string with a blank") << QByteArray("\" 12\"") << qint64(-1);
    QTest::newRow("empty string") << QByteArray("\"\"") << qint64(-1);
    QTest::newRow("null") << QByteArray("null") << qint64(-1);
    QTest::newRow("true") << QByteArray("true") << qint64(-1);
    QTest::newRow("list") << QByteArray("[1]") << qint64(-1);
}

void TestWebText::jsonIds() {
    QFETCH(QByteArray, json);
    QFETCH(qint64, id);
    // Each row's text becomes the value of member id, so every case is read through the same
    // member lookup.
    const std::optional<QJsonValue> root = ParseJson("{\"id\":" + json + "}");
    QVERIFY(root.has_value());
    // value_or(-1) maps no id to the -1 the column uses for that case.
    QCOMPARE(JsonId((*root)[QLatin1String("id")]).value_or(-1), id);
}

void TestWebText::jsonRefusesBrokenText_data() {
    QTest::addColumn<QByteArray>("json");
    // Empty input is refused rather than read as null.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("html error page") << QByteArray("<html><body>502 Bad Gateway</body></html>");
    QTest::newRow("cut off") << QByteArray(R"({"data":[{"id":1},)");
    // Text after a complete value makes the whole input fail.
    QTest::newRow("trailing text") << QByteArray(R"({"a":1} x)");
    QTest::newRow("bare word") << QByteArray("[nul]");
    QTest::newRow("single quotes") << QByteArray("{'a':1}");
    QTest::newRow("missing colon") << QByteArray(R"({"a" 1})");
    // Balanced but 100,000 levels deep; the test expects ParseJson to refuse it rather than return
    // a value.
    QTest::newRow("100,000 nested arrays") << QByteArray(100000, '[') + QByteArray(100000, ']');
}

void TestWebText::jsonRefusesBrokenText() {
    QFETCH(QByteArray, json);
    QVERIFY(!ParseJson(json).has_value());
}

void TestWebText::sqlQuote_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The expected results show the rule: one leading and one trailing double quote are dropped,
    // every remaining double quote is doubled, and the result is wrapped in double quotes.
    QTest::newRow("plain") << "Doctor Who"
                           << R"("Doctor Who")";
    QTest::newRow("empty") << ""
                           << R"("")";
    QTest::newRow("inner quote doubled") << R"(The "Best" Show)"
                                         << R"("The ""Best"" Show")";
    QTest::newRow("outer quotes dropped") << R"("Quoted")"
                                          << R"("Quoted")";
    QTest::newRow("leading quote dropped") << R"("Start)"
                                           << R"("Start")";
    QTest::newRow("trailing quote dropped") << R"(End")"
                                            << R"("End")";
    QTest::newRow("one quote") << R"(")"
                               << R"("")";
    QTest::newRow("two quotes") << R"("")"
                                << R"("")";
    // Three quotes: dropping the outer two leaves one, doubled to two, then wrapped, giving four
    // in all.
    QTest::newRow("three quotes") << R"(""")"
                                  << R"("""")";
    // Only double quotes are changed; a single quote passes as it is.
    QTest::newRow("single quote untouched") << "O'Brien"
                                            << R"("O'Brien")";
}

void TestWebText::sqlQuote() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SQLQuote(text), expected);
}

void TestWebText::stripHtmlTags_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The rows pin down a scan from the left: a tag from a '<' to the next '>' is removed, and the
    // scan stops once a '>' comes before the next '<' or a '<' has no closing '>'.
    QTest::newRow("paragraph") << "<p>Word</p>"
                               << "Word";
    QTest::newRow("several tags") << "<p><b>Bold</b> and <i>more</i></p>"
                                  << "Bold and more";
    QTest::newRow("no tags") << "Plain text"
                             << "Plain text";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comparison before a tag stays") << "3 > 2 <b>x</b>"
                                                   << "3 > 2 <b>x</b>";
    // After <p> is removed, the '>' of the comparison comes before the next '<', so the remaining
    // tags stay.
    QTest::newRow("stops at a later comparison") << "<p>a > b <i>c</i></p>"
                                                 << "a > b <i>c</i></p>";
    QTest::newRow("unclosed tag stays") << "<p>Text <b"
                                        << "Text <b";
    // Entities are not decoded and leading or trailing blanks are not trimmed.
    QTest::newRow("entities kept, blanks kept") << " <p>Tom &amp; Jerry</p> "
                                                << " Tom &amp; Jerry ";
    // The '<' in a < b pairs with the '>' that closes <i>, so that whole stretch goes, then </i>
    // goes, leaving a c.
    QTest::newRow("less-than in prose removes up to the next >") << "a < b then <i>c</i>"
                                                                 << "a c";
}

void TestWebText::stripHtmlTags() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(StripHTMLTags(text), expected);
}

void TestWebText::percentEncode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // A blank becomes %20, not a plus sign.
    QTest::newRow("blank") << "the office"
                           << "the%20office";
    // é is encoded as its two UTF-8 bytes, C3 and A9, in uppercase hex.
    QTest::newRow("e acute") << QStringLiteral("Caf\u00e9") << "Caf%C3%A9";
    // Letters, digits and the six marks shown pass unchanged; everything else is encoded.
    QTest::newRow("kept set") << "AZaz09-./:_~"
                              << "AZaz09-./:_~";
    // Each query separator is encoded, so encoded text cannot split a query.
    QTest::newRow("query characters") << "a&b?c=d+e#f"
                                      << "a%26b%3Fc%3Dd%2Be%23f";
    QTest::newRow("percent and quotes") << "100% \"x\"'"
                                        << "100%25%20%22x%22%27";
    // Tab and DEL are encoded like any other byte outside the kept set.
    QTest::newRow("control and DEL") << QStringLiteral("a\tb\x7F") << "a%09b%7F";
    // A character outside the basic plane becomes its four UTF-8 bytes.
    QTest::newRow("four-byte character") << QStringLiteral("\U0001F600") << "%F0%9F%98%80";
    QTest::newRow("empty") << ""
                           << "";
}

void TestWebText::percentEncode() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(PercentEncode(text), expected);
}

void TestWebText::providerConfig() {
    // With an empty environment each address has its default and no key is set.
    QProcessEnvironment env;
    ProviderConfig config = LoadProviderConfig(env);
    QCOMPARE(config.tvdbApiUrl, QStringLiteral("https://api.thetvdb.com"));
    QCOMPARE(config.tmdbApiUrl, QStringLiteral("https://api.themoviedb.org"));
    QCOMPARE(config.tvmazeApiUrl, QStringLiteral("https://api.tvmaze.com"));
    QVERIFY(config.tvdbApiKey.isEmpty());
    QVERIFY(config.tmdbApiKey.isEmpty());
    QVERIFY(ConfiguredApiKeys(env).isEmpty());

    // The values try a trailing slash, loopback hosts over plain http, a remote http host, a file
    // scheme and an address with a query.
    env.insert(QStringLiteral("TALLOWMERE_TVDB_API_URL"), QStringLiteral("http://127.0.0.1:8123/"));
    env.insert(QStringLiteral("TALLOWMERE_TVDB_WEB_URL"), QStringLiteral("http://localhost:9000/web"));
    env.insert(QStringLiteral("TALLOWMERE_TMDB_API_URL"), QStringLiteral("http://tmdb.example.org"));
    env.insert(QStringLiteral("TALLOWMERE_TMDB_IMAGE_URL"), QStringLiteral("file:///etc"));
    env.insert(QStringLiteral("TALLOWMERE_TMDB_WEB_URL"), QStringLiteral("https://web.example.org/x?y=1"));
    env.insert(QStringLiteral("TALLOWMERE_TVMAZE_API_URL"), QStringLiteral("http://[::1]:8080"));
    env.insert(QStringLiteral("TALLOWMERE_TVDB_API_KEY"), QStringLiteral("0123456789ABCDEF"));
    env.insert(QStringLiteral("TALLOWMERE_TMDB_API_KEY"), QStringLiteral("0123456789abcdef0123456789abcdef"));
    config = LoadProviderConfig(env);
    // The trailing slash is dropped, and plain http is kept for a loopback host.
    QCOMPARE(config.tvdbApiUrl, QStringLiteral("http://127.0.0.1:8123"));
    QCOMPARE(config.tvdbWebUrl, QStringLiteral("http://localhost:9000/web"));
    // A remote host given over plain http is switched to https.
    QCOMPARE(config.tmdbApiUrl, QStringLiteral("https://tmdb.example.org"));
    // A file address is refused and the default image address stays.
    QCOMPARE(config.tmdbImageUrl, QStringLiteral("https://image.tmdb.org"));
    // An address carrying a query is refused and the default stays.
    QCOMPARE(config.tmdbWebUrl, QStringLiteral("https://www.themoviedb.org"));
    // The IPv6 loopback keeps plain http and its port.
    QCOMPARE(config.tvmazeApiUrl, QStringLiteral("http://[::1]:8080"));
    QCOMPARE(config.tvdbApiKey, QStringLiteral("0123456789ABCDEF"));
    QCOMPARE(config.tmdbApiKey, QStringLiteral("0123456789abcdef0123456789abcdef"));
    // Both key variables are set, so both keys are listed.
    QCOMPARE(ConfiguredApiKeys(env).size(), 2);
}

TALLOWMERE_TEST_GUILESS_MAIN(TestWebText)
#include "test_webtext.moc"
