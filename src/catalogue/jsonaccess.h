#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>

namespace jsonaccess_detail {
struct Tree;
}

enum class JsonKind { Null, False, True, Number, String, Array, Object };

// A node of a parsed JSON text. Unlike QJsonDocument, which keeps every number as a double, it
// keeps the text of each value as written, so 64-bit ids come back digit for digit. A node is a
// cheap handle that shares the parsed tree; a default node is "not found".
class JsonNode {
public:
    JsonNode() = default;

    // The root of json (RFC 8259, UTF-8), or an invalid node when it is not JSON; error says why.
    static JsonNode parse(const QByteArray& json, QString* error = nullptr);

    bool isValid() const { return m_tree != nullptr; }
    JsonKind kind() const;
    bool isNull() const { return isValid() && kind() == JsonKind::Null; }
    bool isString() const { return isValid() && kind() == JsonKind::String; }
    bool isArray() const { return isValid() && kind() == JsonKind::Array; }
    bool isObject() const { return isValid() && kind() == JsonKind::Object; }

    // The value's JSON text as written: a number's digits, "true", "null", a string with its quotes
    // and escapes, a whole array or object.
    QString raw() const;
    // The decoded value of a string; empty for every other kind.
    QString toString() const;

    // Elements of an array or members of an object, in their order.
    qsizetype size() const;
    JsonNode at(qsizetype index) const;
    // The name of member index of an object (empty for arrays).
    QString nameAt(qsizetype index) const;
    // The first member of that name of an object.
    JsonNode value(QStringView name) const;

    // The node at a path of "/"-separated steps below this one: member names, or for arrays the
    // element index counted from 0 ("networks/0/name"). An empty path is the node itself.
    JsonNode find(QStringView path) const;

private:
    JsonNode(std::shared_ptr<const jsonaccess_detail::Tree> tree, int index)
        : m_tree(std::move(tree)), m_index(index) {}

    std::shared_ptr<const jsonaccess_detail::Tree> m_tree;
    int m_index = -1;
};

// The value at Path below Node. Raw: its JSON text (Default for a null value). Otherwise: a
// string's decoded value, the empty text for any other kind. A missing path gives Default.
QString JsonString(const JsonNode& node, QStringView path, const QString& defaultValue, bool raw = false);
