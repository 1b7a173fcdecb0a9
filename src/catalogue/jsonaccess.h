#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <optional>

// Reading provider replies: paths into a parsed QJsonDocument and the typed values the clients store.
// QJsonValue keeps integers that fit 64 bits exactly (toInteger()), so ids need no reader of our own.

// The root of a JSON text; nothing when the text is not JSON (nesting beyond Qt's limit included).
std::optional<QJsonValue> ParseJson(const QByteArray& json);

// The value at a path of "/"-separated steps below node: member names, or for arrays the element
// index counted from 0 ("networks/0/name"). An empty path is the node itself. Nothing when a step
// is missing.
std::optional<QJsonValue> JsonFind(const QJsonValue& node, QStringView path);

// The value at Path below Node. Raw: its JSON text (a number's digits, "true", a string with its
// quotes and escapes); Default for a null value. Otherwise: a string's value, the empty text for any
// other kind. A missing path gives Default in both modes.
QString JsonString(const QJsonValue& node, QStringView path, const QString& defaultValue, bool raw = false);

// An id: a JSON integer, or a string of ASCII digits, that fits a positive 64-bit integer.
std::optional<qint64> JsonId(const QJsonValue& value);

// A whole number (a JSON integer or a string of digits with an optional sign) that fits 64 bits.
std::optional<qint64> JsonInteger(const QJsonValue& value);

// An episode or season number: a JSON number or a numeric string; 0 for anything else (null too).
double JsonNumber(const QJsonValue& value);

// JsonNumber without its fraction, for the integer columns; 0 beyond the 64-bit range.
qint64 JsonWholeNumber(const QJsonValue& value);
