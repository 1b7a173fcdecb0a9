#include "catalogue/jsonaccess.h"

#include <QList>

#include <vector>

namespace jsonaccess_detail {

struct Entry {
    JsonKind kind = JsonKind::Null;
    qsizetype begin = 0; // value text [begin, end) in the source
    qsizetype end = 0;
    qsizetype nameBegin = -1; // member name token, quotes included, for members of an object
    qsizetype nameEnd = -1;
    std::vector<int> children;
};

struct Tree {
    QByteArray source;
    std::vector<Entry> entries; // entries[0] is the root
};

} // namespace jsonaccess_detail

using jsonaccess_detail::Entry;
using jsonaccess_detail::Tree;

namespace {

// Same bound as QJsonDocument: deeper nesting is refused rather than recursed into.
constexpr int MaxDepth = 1024;

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Parser {
public:
    explicit Parser(Tree& tree) : m_tree(tree), m_src(tree.source) {}

    bool parseDocument() {
        skipSpace();
        if (parseValue(0) < 0)
            return false;
        skipSpace();
        if (m_pos != m_src.size())
            return fail("unexpected text after the value");
        return true;
    }

    QString error() const { return m_error; }

private:
    bool fail(const char* what) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 at offset %2").arg(QLatin1String(what)).arg(m_pos);
        return false;
    }

    void skipSpace() {
        while (m_pos < m_src.size() && isJsonSpace(m_src[m_pos]))
            ++m_pos;
    }

    bool atEnd() const { return m_pos >= m_src.size(); }

    int newEntry(JsonKind kind) {
        Entry e;
        e.kind = kind;
        e.begin = m_pos;
        m_tree.entries.push_back(std::move(e));
        return static_cast<int>(m_tree.entries.size() - 1);
    }

    // Returns the index of the new entry, or -1.
    int parseValue(int depth) {
        if (atEnd()) {
            fail("value expected");
            return -1;
        }
        const char c = m_src[m_pos];
        int index = -1;
        if (c == '{')
            index = parseObject(depth);
        else if (c == '[')
            index = parseArray(depth);
        else if (c == '"')
            index = parseStringValue();
        else if (c == '-' || isDigit(c))
            index = parseNumber();
        else if (c == 't')
            index = parseLiteral("true", JsonKind::True);
        else if (c == 'f')
            index = parseLiteral("false", JsonKind::False);
        else if (c == 'n')
            index = parseLiteral("null", JsonKind::Null);
        else
            fail("value expected");
        if (index >= 0)
            m_tree.entries[index].end = m_pos;
        return index;
    }

    int parseLiteral(const char* word, JsonKind kind) {
        const QByteArrayView w(word);
        if (QByteArrayView(m_src).sliced(m_pos).startsWith(w)) {
            const int index = newEntry(kind);
            m_pos += w.size();
            return index;
        }
        fail("unknown literal");
        return -1;
    }

    int parseNumber() {
        const int index = newEntry(JsonKind::Number);
        if (m_src[m_pos] == '-')
            ++m_pos;
        if (atEnd() || !isDigit(m_src[m_pos])) {
            fail("digit expected");
            return -1;
        }
        if (m_src[m_pos] == '0')
            ++m_pos;
        else
            while (!atEnd() && isDigit(m_src[m_pos]))
                ++m_pos;
        if (!atEnd() && m_src[m_pos] == '.') {
            ++m_pos;
            if (!skipDigits())
                return -1;
        }
        if (!atEnd() && (m_src[m_pos] == 'e' || m_src[m_pos] == 'E')) {
            ++m_pos;
            if (!atEnd() && (m_src[m_pos] == '+' || m_src[m_pos] == '-'))
                ++m_pos;
            if (!skipDigits())
                return -1;
        }
        return index;
    }

    bool skipDigits() {
        if (atEnd() || !isDigit(m_src[m_pos]))
            return fail("digit expected");
        while (!atEnd() && isDigit(m_src[m_pos]))
            ++m_pos;
        return true;
    }

    // Checks a string token at m_pos and moves past it; decoding is done on demand.
    bool skipString() {
        ++m_pos; // opening quote
        while (!atEnd()) {
            const auto c = static_cast<unsigned char>(m_src[m_pos]);
            if (c == '"') {
                ++m_pos;
                return true;
            }
            if (c < 0x20)
                return fail("control character in string");
            if (c == '\\') {
                ++m_pos;
                if (atEnd())
                    break;
                const char e = m_src[m_pos];
                if (e == 'u') {
                    for (int i = 1; i <= 4; ++i)
                        if (m_pos + i >= m_src.size() || hexValue(m_src[m_pos + i]) < 0)
                            return fail("bad \\u escape");
                    m_pos += 4;
                } else if (!QByteArrayView("\"\\/bfnrt").contains(e)) {
                    return fail("bad escape");
                }
            }
            ++m_pos;
        }
        return fail("unterminated string");
    }

    int parseStringValue() {
        const int index = newEntry(JsonKind::String);
        return skipString() ? index : -1;
    }

    int parseArray(int depth) {
        if (depth >= MaxDepth) {
            fail("nesting too deep");
            return -1;
        }
        const int index = newEntry(JsonKind::Array);
        ++m_pos;
        skipSpace();
        if (!atEnd() && m_src[m_pos] == ']') {
            ++m_pos;
            return index;
        }
        for (;;) {
            skipSpace();
            const int child = parseValue(depth + 1);
            if (child < 0)
                return -1;
            m_tree.entries[index].children.push_back(child);
            skipSpace();
            if (atEnd())
                break;
            if (m_src[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_src[m_pos] == ']') {
                ++m_pos;
                return index;
            }
            break;
        }
        fail("\",\" or \"]\" expected");
        return -1;
    }

    int parseObject(int depth) {
        if (depth >= MaxDepth) {
            fail("nesting too deep");
            return -1;
        }
        const int index = newEntry(JsonKind::Object);
        ++m_pos;
        skipSpace();
        if (!atEnd() && m_src[m_pos] == '}') {
            ++m_pos;
            return index;
        }
        for (;;) {
            skipSpace();
            if (atEnd() || m_src[m_pos] != '"') {
                fail("member name expected");
                return -1;
            }
            const qsizetype nameBegin = m_pos;
            if (!skipString())
                return -1;
            const qsizetype nameEnd = m_pos;
            skipSpace();
            if (atEnd() || m_src[m_pos] != ':') {
                fail("\":\" expected");
                return -1;
            }
            ++m_pos;
            skipSpace();
            const int child = parseValue(depth + 1);
            if (child < 0)
                return -1;
            m_tree.entries[child].nameBegin = nameBegin;
            m_tree.entries[child].nameEnd = nameEnd;
            m_tree.entries[index].children.push_back(child);
            skipSpace();
            if (atEnd())
                break;
            if (m_src[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_src[m_pos] == '}') {
                ++m_pos;
                return index;
            }
            break;
        }
        fail("\",\" or \"}\" expected");
        return -1;
    }

    Tree& m_tree;
    const QByteArray& m_src;
    qsizetype m_pos = 0;
    QString m_error;
};

// Decodes a string token (quotes included) that the parser has already checked.
QString decodeString(QByteArrayView token) {
    const QByteArrayView body = token.sliced(1, token.size() - 2);
    if (!body.contains('\\'))
        return QString::fromUtf8(body);
    QString out;
    QByteArray run; // undecoded UTF-8 bytes between escapes
    auto flush = [&] {
        out += QString::fromUtf8(run);
        run.clear();
    };
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c != '\\') {
            run += c;
            continue;
        }
        flush();
        const char e = body[++i];
        switch (e) {
        case 'b':
            out += QChar(0x08);
            break;
        case 'f':
            out += QChar(0x0C);
            break;
        case 'n':
            out += QChar(0x0A);
            break;
        case 'r':
            out += QChar(0x0D);
            break;
        case 't':
            out += QChar(0x09);
            break;
        case 'u': {
            char16_t unit = 0;
            for (int k = 1; k <= 4; ++k)
                unit = static_cast<char16_t>(unit * 16 + hexValue(body[i + k]));
            i += 4;
            // Surrogate halves are appended as they come, so a valid pair forms its character.
            out += QChar(unit);
            break;
        }
        default: // '"', '\\', '/'
            out += QLatin1Char(e);
            break;
        }
    }
    flush();
    return out;
}

bool parseIndex(QStringView step, qsizetype& index) {
    if (step.isEmpty() || step.size() > 18)
        return false;
    index = 0;
    for (const QChar ch : step) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
        index = index * 10 + (ch.unicode() - '0');
    }
    return true;
}

} // namespace

JsonNode JsonNode::parse(const QByteArray& json, QString* error) {
    auto tree = std::make_shared<Tree>();
    tree->source = json;
    Parser parser(*tree);
    if (!parser.parseDocument()) {
        if (error)
            *error = parser.error();
        return JsonNode();
    }
    if (error)
        error->clear();
    return JsonNode(std::move(tree), 0);
}

JsonKind JsonNode::kind() const {
    return isValid() ? m_tree->entries[m_index].kind : JsonKind::Null;
}

QString JsonNode::raw() const {
    if (!isValid())
        return QString();
    const Entry& e = m_tree->entries[m_index];
    return QString::fromUtf8(QByteArrayView(m_tree->source).sliced(e.begin, e.end - e.begin));
}

QString JsonNode::toString() const {
    if (!isString())
        return QString();
    const Entry& e = m_tree->entries[m_index];
    return decodeString(QByteArrayView(m_tree->source).sliced(e.begin, e.end - e.begin));
}

qsizetype JsonNode::size() const {
    return isValid() ? static_cast<qsizetype>(m_tree->entries[m_index].children.size()) : 0;
}

JsonNode JsonNode::at(qsizetype index) const {
    if (index < 0 || index >= size())
        return JsonNode();
    return JsonNode(m_tree, m_tree->entries[m_index].children[static_cast<size_t>(index)]);
}

QString JsonNode::nameAt(qsizetype index) const {
    if (!isObject() || index < 0 || index >= size())
        return QString();
    const Entry& member = m_tree->entries[m_tree->entries[m_index].children[static_cast<size_t>(index)]];
    return decodeString(
        QByteArrayView(m_tree->source).sliced(member.nameBegin, member.nameEnd - member.nameBegin));
}

JsonNode JsonNode::value(QStringView name) const {
    if (!isObject())
        return JsonNode();
    for (qsizetype i = 0; i < size(); ++i)
        if (nameAt(i) == name)
            return at(i);
    return JsonNode();
}

JsonNode JsonNode::find(QStringView path) const {
    JsonNode node = *this;
    if (path.isEmpty())
        return node;
    for (const QStringView step : path.split(QLatin1Char('/'))) {
        if (node.isObject()) {
            node = node.value(step);
        } else if (node.isArray()) {
            qsizetype index = 0;
            node = parseIndex(step, index) ? node.at(index) : JsonNode();
        } else {
            return JsonNode();
        }
        if (!node.isValid())
            return node;
    }
    return node;
}

QString JsonString(const JsonNode& node, QStringView path, const QString& defaultValue, bool raw) {
    const JsonNode found = node.find(path);
    if (!found.isValid())
        return defaultValue;
    if (raw) {
        const QString text = found.raw();
        return text == QLatin1String("null") ? defaultValue : text;
    }
    return found.toString();
}
