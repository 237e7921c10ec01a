/*
 * Turns script source into a flat token list in one left-to-right pass over pos_, with at most one
 * character of lookahead except when checking a line continuation. The main loop deals with
 * blanks, line ends, comments and continuations, and hands everything else to a dispatcher that
 * picks a lexing routine by the first character. Line ends become tokens, since they end
 * statements, and each token carries its line and whether a blank came before it. Some choices
 * depend on the token already pushed, so tokens must be produced in source order. The first error
 * throws, so a caller gets a full list or none.
 */
#include "script/Lexer.h"

#include <cmath>
#include <cstdlib>

#include "script/DateTime.h"
#include "script/ScriptError.h"
#include "script/Utf16.h"

namespace kalmio::script {

namespace {

// Every code unit from 0x80 up counts, so both halves of a surrogate pair stay inside one name. An
// underscore can't start a name, which leaves it free to mark a continuation.
bool isIdentifierStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0x80;
}

bool isIdentifierChar(char16_t c)
{
    return isIdentifierStart(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x3000 || c == 0xFEFF;
}

class Lexer {
public:
    explicit Lexer(const std::u16string& source) : s_(source) {}

    std::vector<Token> run()
    {
        while (pos_ < s_.size()) {
            const char16_t c = s_[pos_];
            // Blanks must be tested before lexToken, because 0x3000 and 0xFEFF also pass
            // isIdentifierStart.
            if (isBlank(c)) {
                ++pos_;
                space_ = true;
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                newline();
                continue;
            }
            if (c == u'\'') {
                skipToLineEnd();
                continue;
            }
            // When this isn't a continuation, pos_ hasn't moved and lexToken rejects the
            // underscore with 1032.
            if (c == u'_' && continuation())
                continue;
            lexToken();
        }
        // Added even if the source already ends in a line break, so the last statement is always
        // terminated. Empty source gives just these two tokens.
        push(TokenKind::Newline);
        push(TokenKind::End);
        return std::move(tokens_);
    }

private:
    [[noreturn]] void fail(int number)
    {
        throw ScriptException{number, standardErrorDescription(number),
                              u"Microsoft VBScript compilation error", line_};
    }

    // Stamps the token with the current line and uses up space_, so the flag describes only the
    // gap before this token. The reference returned is good until the next push, which may
    // reallocate tokens_.
    Token& push(TokenKind kind)
    {
        Token token;
        token.kind = kind;
        token.line = line_;
        token.spaceBefore = space_;
        space_ = false;
        tokens_.push_back(std::move(token));
        return tokens_.back();
    }

    void newline()
    {
        // CR LF is one line break, so it yields one token and one line.
        if (s_[pos_] == u'\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == u'\n')
            ++pos_;
        ++pos_;
        // Pushed before line_ advances, so the token belongs to the line it ends.
        push(TokenKind::Newline);
        ++line_;
    }

    // Consumes the next character when it is c.
    bool accept(char16_t c)
    {
        if (pos_ >= s_.size() || s_[pos_] != c)
            return false;
        ++pos_;
        return true;
    }

    void skipToLineEnd()
    {
        while (pos_ < s_.size() && s_[pos_] != u'\r' && s_[pos_] != u'\n')
            ++pos_;
    }

    // " _" followed only by blanks up to the end of the line joins the next line.
    bool continuation()
    {
        // Looks ahead with k and commits to pos_ only on success. The end of the source also
        // counts as the end of the line.
        size_t k = pos_ + 1;
        while (k < s_.size() && isBlank(s_[k]))
            ++k;
        if (k < s_.size() && s_[k] != u'\r' && s_[k] != u'\n')
            return false;
        pos_ = k;
        if (pos_ < s_.size()) {
            if (s_[pos_] == u'\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == u'\n')
                ++pos_;
            ++pos_;
            // No Newline token is pushed, so the statement goes on, but line_ still advances to
            // keep later tokens and errors on their physical line.
            ++line_;
        }
        space_ = true;
        return true;
    }

    // Rem opens a comment only here; after a dot, for instance, it is an ordinary name.
    bool atStatementStart() const
    {
        return tokens_.empty() || tokens_.back().kind == TokenKind::Newline ||
               tokens_.back().kind == TokenKind::Colon;
    }

    void lexToken()
    {
        const char16_t c = s_[pos_];
        if (isIdentifierStart(c)) {
            const size_t begin = pos_;
            while (pos_ < s_.size() && isIdentifierChar(s_[pos_]))
                ++pos_;
            std::u16string text = s_.substr(begin, pos_ - begin);
            std::string key = foldName(text);
            if (key == "rem" && atStatementStart()) {
                skipToLineEnd();
                return;
            }
            Token& token = push(TokenKind::Identifier);
            token.text = std::move(text);
            token.key = std::move(key);
            return;
        }
        if (c == u'[') {  // [any name] is an identifier
            const size_t begin = ++pos_;
            while (pos_ < s_.size() && s_[pos_] != u']' && s_[pos_] != u'\r' && s_[pos_] != u'\n')
                ++pos_;
            if (pos_ >= s_.size() || s_[pos_] != u']')
                fail(1007);
            Token& token = push(TokenKind::Identifier);
            token.text = s_.substr(begin, pos_ - begin);
            token.key = foldName(token.text);
            ++pos_;
            return;
        }
        // In "a.5" the dot follows a name directly and becomes a Dot token; in "a .5" or "= .5" it
        // starts a number.
        if (isDigit(c) || (c == u'.' && pos_ + 1 < s_.size() && isDigit(s_[pos_ + 1]) && !followsOperand())) {
            lexNumber();
            return;
        }
        // Tested before the plain ampersand, so & directly before h or o starts a radix literal,
        // never a concatenation.
        if (c == u'&' && pos_ + 1 < s_.size() &&
            (s_[pos_ + 1] == u'h' || s_[pos_ + 1] == u'H' || s_[pos_ + 1] == u'o' || s_[pos_ + 1] == u'O')) {
            lexRadixNumber();
            return;
        }
        if (c == u'"') {
            lexString();
            return;
        }
        if (c == u'#') {
            lexDate();
            return;
        }
        // Steps past c first, so that accept below looks at the second character of a
        // two-character operator.
        ++pos_;
        switch (c) {
        case u':': push(TokenKind::Colon); return;
        case u'(': push(TokenKind::LeftParen); return;
        case u')': push(TokenKind::RightParen); return;
        case u',': push(TokenKind::Comma); return;
        case u'.': push(TokenKind::Dot); return;
        case u'+': push(TokenKind::Plus); return;
        case u'-': push(TokenKind::Minus); return;
        case u'*': push(TokenKind::Star); return;
        case u'/': push(TokenKind::Slash); return;
        case u'\\': push(TokenKind::Backslash); return;
        case u'^': push(TokenKind::Caret); return;
        case u'&': push(TokenKind::Ampersand); return;
        case u'=':
            // =< and => are taken as other spellings of <= and >=.
            push(accept(u'<') ? TokenKind::LessEqual : accept(u'>') ? TokenKind::GreaterEqual : TokenKind::Equal);
            return;
        case u'<':
            push(accept(u'>') ? TokenKind::NotEqual : accept(u'=') ? TokenKind::LessEqual : TokenKind::Less);
            return;
        case u'>':
            push(accept(u'=') ? TokenKind::GreaterEqual : TokenKind::Greater);
            return;
        default:
            fail(1032);
        }
    }

    bool followsOperand() const
    {
        if (tokens_.empty() || space_)
            return false;
        const TokenKind k = tokens_.back().kind;
        return k == TokenKind::Identifier || k == TokenKind::RightParen;
    }

    void lexNumber()
    {
        const size_t begin = pos_;
        bool integer = true;
        while (pos_ < s_.size() && isDigit(s_[pos_]))
            ++pos_;
        if (accept(u'.')) {
            integer = false;
            while (pos_ < s_.size() && isDigit(s_[pos_]))
                ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == u'e' || s_[pos_] == u'E')) {
            integer = false;
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == u'+' || s_[pos_] == u'-'))
                ++pos_;
            if (pos_ >= s_.size() || !isDigit(s_[pos_]))
                fail(1031);
            while (pos_ < s_.size() && isDigit(s_[pos_]))
                ++pos_;
        }
        // Only ASCII digits, a point, an exponent letter and a sign got this far, so narrowing
        // loses nothing.
        std::string ascii;
        for (size_t k = begin; k < pos_; ++k)
            ascii.push_back(static_cast<char>(s_[k]));
        const double value = std::strtod(ascii.c_str(), nullptr);
        // strtod returns infinity on overflow, as for 1e999.
        if (!std::isfinite(value))
            fail(1031);
        Token& token = push(TokenKind::Number);
        token.number = value;
        token.integerLiteral = integer;
        // "12&" takes the ampersand as a suffix; after "1.5" it is left to become an operator.
        token.longSuffix = integer && accept(u'&');
        if (pos_ < s_.size() && isIdentifierStart(s_[pos_]))
            fail(1025);
    }

    void lexRadixNumber()
    {
        const bool hex = s_[pos_ + 1] == u'h' || s_[pos_ + 1] == u'H';
        pos_ += 2;
        uint64_t value = 0;
        int digits = 0;
        while (pos_ < s_.size()) {
            const char16_t c = s_[pos_];
            int digit;
            if (isDigit(c))
                digit = c - u'0';
            else if (hex && c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else
                break;
            // An 8 or 9 makes an octal literal an error instead of ending it.
            if (!hex && digit > 7)
                fail(1031);
            value = value * (hex ? 16 : 8) + static_cast<uint64_t>(digit);
            // Checked at each digit, so value is at most 32 bits before the next multiplication
            // and can't wrap. Leading zeros are harmless.
            if (value > 0xFFFFFFFFull)
                fail(1031);
            ++digits;
            ++pos_;
        }
        if (digits == 0)
            fail(1031);
        Token& token = push(TokenKind::Number);
        token.integerLiteral = true;
        token.hexLiteral = true;
        // The suffix bypasses the 16-bit case: &HFFFF& is 65535, while &HFFFFFFFF is -1 with or
        // without it.
        token.longSuffix = accept(u'&');
        // Up to four digits make a signed Integer (&HFFFF = -1), more a signed Long.
        if (!token.longSuffix && value <= 0xFFFF)
            token.number = static_cast<int16_t>(static_cast<uint16_t>(value));
        else
            token.number = static_cast<int32_t>(static_cast<uint32_t>(value));
        if (pos_ < s_.size() && isIdentifierChar(s_[pos_]))
            fail(1025);
    }

    void lexString()
    {
        ++pos_;
        std::u16string text;
        for (;;) {
            if (pos_ >= s_.size() || s_[pos_] == u'\r' || s_[pos_] == u'\n')
                fail(1033);
            if (s_[pos_] == u'"') {
                // A doubled quote stands for one: "a""b" gives a"b. A string can't span lines.
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'"') {
                    text.push_back(u'"');
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            text.push_back(s_[pos_++]);
        }
        push(TokenKind::String).text = std::move(text);
    }

    // #2024/02/29#, #12/31/1999 13:00#: month/day/year unless the year comes first.
    void lexDate()
    {
        const size_t begin = ++pos_;
        while (pos_ < s_.size() && s_[pos_] != u'#' && s_[pos_] != u'\r' && s_[pos_] != u'\n')
            ++pos_;
        if (pos_ >= s_.size() || s_[pos_] != u'#')
            fail(1002);
        double value;
        if (!parseDateText(std::u16string_view(s_).substr(begin, pos_ - begin), true, value))
            fail(1002);
        ++pos_;
        push(TokenKind::Date).number = value;
    }

    // Held by reference, so the source must outlive the lexer. Tokens own copies of their text and
    // don't depend on it.
    const std::u16string& s_;
    size_t pos_ = 0;
    int line_ = 1;
    bool space_ = false;
    std::vector<Token> tokens_;
};

}  // namespace

// The lexer lives for this one call, as run moves its tokens out. Errors reach the caller as
// ScriptException.
std::vector<Token> tokenize(const std::u16string& source)
{
    return Lexer(source).run();
}

}  // namespace kalmio::script
