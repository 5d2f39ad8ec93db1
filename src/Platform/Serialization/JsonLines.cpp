/*
 * Records on which line each value of a JSON text starts, keyed by JSON pointer, and looks such
 * lines up. One recursive scanner moves a single cursor and line counter through all nested values
 * and writes to the caller's map as it goes, so a fault keeps the entries made before it. Lookup
 * walks from a pointer towards the root until it meets an entry. Keys in a pointer must be escaped
 * the way the scanner escapes them, or the lookup falls back to an enclosing value.
 */
#include "Platform/Serialization/JsonLines.h"

#include <cctype>

namespace {

// Checks only as much syntax as it needs to find where values begin and end; the text of a number
// or word is not validated. It refers to the text and the map without owning them, so both must
// outlive it.
class LineScanner {
public:
    LineScanner(std::string_view text, std::map<std::string, int>& lines) : _text(text), _lines(lines) {}

    /// Scans one value recorded at `pointer` (unless `keyLine` already recorded it); false at a fault.
    bool Value(const std::string& pointer, bool recorded = false) {
        Space();
        if (_at >= _text.size())
            return false;
        if (!recorded)
            _lines.emplace(pointer, _line);
        char c = _text[_at];
        if (c == '{') {
            ++_at;
            Space();
            // The empty object is handled before the loop because the loop demands a key each time
            // round; that also makes a comma before the closing brace a fault.
            if (Peek('}'))
                return ++_at, true;
            while (true) {
                Space();
                std::string key;
                int keyLine = _line;
                if (!String(&key))
                    return false;
                Space();
                if (!Peek(':'))
                    return false;
                ++_at;
                std::string member = pointer + "/" + PointerToken(key);
                _lines.emplace(member, keyLine);
                if (!Value(member, true))
                    return false;
                Space();
                if (Peek(',')) {
                    ++_at;
                    continue;
                }
                if (Peek('}'))
                    return ++_at, true;
                return false;
            }
        }
        if (c == '[') {
            ++_at;
            Space();
            if (Peek(']'))
                return ++_at, true;
            for (std::size_t index = 0;; ++index) {
                if (!Value(pointer + "/" + std::to_string(index)))
                    return false;
                Space();
                if (Peek(',')) {
                    ++_at;
                    continue;
                }
                if (Peek(']'))
                    return ++_at, true;
                return false;
            }
        }
        if (c == '"')
            return String(nullptr);
        // A number, true, false or null: up to the next delimiter.
        std::size_t start = _at;
        while (_at < _text.size() && !std::isspace(static_cast<unsigned char>(_text[_at])) && _text[_at] != ',' &&
               _text[_at] != ']' && _text[_at] != '}')
            ++_at;
        // An empty run means a delimiter stood where a value was due, as in {"a":}.
        return _at > start;
    }

private:
    bool Peek(char c) const { return _at < _text.size() && _text[_at] == c; }

    // The only place where lines are counted, so whitespace between tokens must be passed here and
    // nowhere else.
    void Space() {
        while (_at < _text.size() && std::isspace(static_cast<unsigned char>(_text[_at]))) {
            if (_text[_at] == '\n')
                ++_line;
            ++_at;
        }
    }

    bool String(std::string* out) {
        if (!Peek('"'))
            return false;
        ++_at;
        while (_at < _text.size() && _text[_at] != '"') {
            // The backslash and the character after it are taken as a pair, so an escaped quote
            // does not end the string.
            if (_text[_at] == '\\' && _at + 1 < _text.size()) {
                char escaped = _text[_at + 1];
                if (out)
                    *out += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;  // \u stays as is: keys rarely hold one
                _at += 2;
                continue;
            }
            if (out)
                *out += _text[_at];
            ++_at;
        }
        if (_at >= _text.size())
            return false;
        ++_at;
        return true;
    }

    std::string_view _text;
    std::map<std::string, int>& _lines;
    std::size_t _at = 0;
    int _line = 1;
};

}  // namespace

std::map<std::string, int> JsonPointerLines(std::string_view text) {
    std::map<std::string, int> lines;
    // Left in place, a byte order mark would be scanned as the start of a bare word, and only the
    // root would get a line.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // The result is dropped on purpose: after a fault the lines found so far are still returned.
    LineScanner(text, lines).Value("");
    return lines;
}

int LineOf(const std::map<std::string, int>& lines, std::string pointer) {
    while (true) {
        if (auto found = lines.find(pointer); found != lines.end())
            return found->second;
        if (pointer.empty())
            return 0;
        // Cuts the last token: "/nodes/0/name" becomes "/nodes/0", then "/nodes", then "". A
        // pointer that isn't empty must therefore contain a slash, as `erase` throws when `rfind`
        // finds none.
        pointer.erase(pointer.rfind('/'));
    }
}

std::string PointerToken(std::string_view key) {
    std::string out;
    for (char c : key) {
        // Both characters are replaced in one pass, so the tilde of a new "~1" is not escaped
        // again: "a/~" becomes "a~1~0".
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}
