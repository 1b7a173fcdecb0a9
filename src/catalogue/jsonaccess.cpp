/*
 * Reads values out of parsed JSON without raising errors. ParseJson turns bytes into a value, and
 * JsonFind walks a slash-separated path through it. The remaining functions read a string,
 * integer, id or number from what was found. When the value is absent or of the wrong kind they
 * give a default, nothing or 0.
 */
#include "catalogue/jsonaccess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace {

// Qt serialises only documents, so a single value is written as the one element of an array.
QString jsonText(const QJsonValue& value) {
    // A double with no fraction is written as a plain integer, so 3.0 reads "3".
    if (value.isDouble()) {
        const qint64 whole = value.toInteger(0);
        if (QJsonValue(whole) == value)
            return QString::number(whole);
    }
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Drops the brackets of the one-element array: ["a"] becomes "a", with its quotes kept.
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

bool isAsciiDigits(QStringView text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

std::optional<QJsonValue> ParseJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Any parse error gives nothing; otherwise the top-level array or object becomes the value.
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return std::nullopt;
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

std::optional<QJsonValue> JsonFind(const QJsonValue& node, QStringView path) {
    QJsonValue current = node;
    if (path.isEmpty())
        return current;
    // An object step is a key and an array step a decimal index, so "episodes/2/id" takes the id
    // of the third episode. A step that fits neither, or an index past the end, gives nothing. An
    // empty path gives the node itself.
    for (const QStringView step : path.split(u'/')) {
        if (current.isObject()) {
            const QJsonObject object = current.toObject();
            const auto it = object.constFind(step);
            if (it == object.constEnd())
                return std::nullopt;
            current = it.value();
        } else if (current.isArray() && isAsciiDigits(step)) {
            bool ok = false;
            const qsizetype index = step.toLongLong(&ok);
            const QJsonArray array = current.toArray();
            if (!ok || index >= array.size())
                return std::nullopt;
            current = array.at(index);
        } else {
            return std::nullopt;
        }
    }
    return current;
}

QString JsonString(const QJsonValue& node, QStringView path, const QString& defaultValue, bool raw) {
    const std::optional<QJsonValue> value = JsonFind(node, path);
    if (!value || value->isUndefined())
        return defaultValue;
    // With raw the value comes as JSON text, so {"n":5} gives "5" for path n. Without raw, any
    // non-string gives the empty text rather than defaultValue.
    if (raw)
        return value->isNull() ? defaultValue : jsonText(*value);
    return value->isString() ? value->toString() : QString();
}

std::optional<qint64> JsonInteger(const QJsonValue& value) {
    if (value.isDouble()) {
        // A double holds an integer exactly only below 2^53 and when it has no fraction; integers
        // beyond that arrive as 64-bit integers, which toInteger() gives unchanged.
        const qint64 whole = value.toInteger(0);
        if (QJsonValue(whole) == value)
            return whole;
        return std::nullopt;
    }
    if (value.isString()) {
        const QString text = value.toString();
        // One leading minus is allowed; a plus sign, spaces or a lone minus fail the digit test.
        const QStringView digits = text.startsWith(u'-') ? QStringView(text).mid(1) : QStringView(text);
        if (!isAsciiDigits(digits))
            return std::nullopt;
        bool ok = false;
        const qint64 whole = text.toLongLong(&ok);
        if (ok)
            return whole;
    }
    return std::nullopt;
}

std::optional<qint64> JsonId(const QJsonValue& value) {
    // A string id with a minus is refused before parsing, and zero and negatives are refused after
    // it, so only positive ids pass.
    if (value.isString() && value.toString().startsWith(u'-'))
        return std::nullopt;
    const std::optional<qint64> id = JsonInteger(value);
    if (!id || *id <= 0)
        return std::nullopt;
    return id;
}

double JsonNumber(const QJsonValue& value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        return std::isfinite(number) ? number : 0;
    }
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(number) ? number : 0;
    }
    return 0;
}

qint64 JsonWholeNumber(const QJsonValue& value) {
    if (const std::optional<qint64> whole = JsonInteger(value))
        return *whole;
    const double number = JsonNumber(value);
    // Otherwise the number is cut toward zero, so "2.7" gives 2. Magnitudes of 9e18 or more, near
    // the qint64 limit, give 0.
    return std::fabs(number) < 9.0e18 ? static_cast<qint64>(number) : 0;
}
