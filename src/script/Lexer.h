#pragma once

#include <string>
#include <vector>

namespace kalmio::script {

enum class TokenKind {
    End, Newline, Colon, Identifier, Number, String, Date,
    LeftParen, RightParen, Comma, Dot,
    Plus, Minus, Star, Slash, Backslash, Caret, Ampersand,
    Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual,
};

struct Token {
    TokenKind kind = TokenKind::End;
    int line = 1;
    std::u16string text;  // identifiers as written, string contents without quotes
    std::string key;      // identifiers folded for lookups
    double number = 0;            // a Date's value too
    bool integerLiteral = false;  // no fraction or exponent
    bool hexLiteral = false;      // &H or &O
    bool longSuffix = false;      // a trailing '&'
    bool spaceBefore = false;     // white space separates it from the previous token
};

// Splits source text into tokens. Comments (' and Rem) and line continuations (" _" at
// the end of a line) are consumed here; a continued statement keeps the line of its first
// token, later tokens carry their own lines. Throws ScriptException (a compile error with
// its line) on an unterminated string, an invalid number or date, or an invalid character.
std::vector<Token> tokenize(const std::u16string& source);

}  // namespace kalmio::script
