#pragma once
// The tokens of an RTF byte stream: group braces, control words with their parameter, control
// symbols, \'hh bytes, \binN data and runs of plain text. Never fails: a truncated control word
// still comes out as what it holds, numbers are clamped, and the end of the data is a token.

#include <QByteArrayView>

#include <cstdint>

namespace tavix::rtf {

struct Token {
    enum Kind { End, GroupOpen, GroupClose, Word, Symbol, Hex, Text, Binary };
    Kind kind = End;
    QByteArrayView word;    // Word: the letters; Text and Binary: the bytes
    bool hasParam = false;  // Word
    int param = 0;          // Word: clamped to ±2,000,000,000
    char symbol = 0;        // Symbol: the character after the backslash
    unsigned char byte = 0; // Hex
};

class Lexer {
public:
    explicit Lexer(QByteArrayView data) : data_(data) {}

    // The next token. A Word token `bin` with a parameter is followed by a Binary token holding
    // up to that many bytes (fewer when the data ends first).
    Token next();

    qsizetype position() const { return pos_; }
    qsizetype size() const { return data_.size(); }

private:
    QByteArrayView data_;
    qsizetype pos_ = 0;
    qint64 pendingBinary_ = -1;
};

} // namespace tavix::rtf
