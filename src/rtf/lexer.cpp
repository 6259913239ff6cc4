/*
 * Cuts the bytes into tokens on demand: next() looks at the byte under pos_, picks the token kind
 * from it and moves pos_ past what it used. Words, text and binary data come back as views into
 * the caller's buffer, which must outlive them. The one state besides the position is
 * pendingBinary_, set by a `bin` word and used up by the following call.
 */
#include "rtf/lexer.h"

namespace tavix::rtf {

namespace {

constexpr int kMaxParam = 2000000000;
constexpr int kMaxWordLetters = 32;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

Token Lexer::next()
{
    Token t;
    const qsizetype n = data_.size();
    // Comes before the brace and backslash tests because binary data may hold those bytes. Idle is
    // -1, not 0, so `\bin0` still yields its empty Binary token.
    if (pendingBinary_ >= 0) {
        const qint64 take = qMin<qint64>(pendingBinary_, n - pos_);
        t.kind = Token::Binary;
        t.word = data_.sliced(pos_, take);
        pos_ += take;
        pendingBinary_ = -1;
        return t;
    }
    if (pos_ >= n)
        return t;
    const char c = data_[pos_];
    if (c == '{') {
        ++pos_;
        t.kind = Token::GroupOpen;
        return t;
    }
    if (c == '}') {
        ++pos_;
        t.kind = Token::GroupClose;
        return t;
    }
    if (c != '\\') {
        const qsizetype start = pos_;
        while (pos_ < n && data_[pos_] != '\\' && data_[pos_] != '{' && data_[pos_] != '}')
            ++pos_;
        t.kind = Token::Text;
        t.word = data_.sliced(start, pos_ - start);
        return t;
    }
    // A backslash.
    ++pos_;
    if (pos_ >= n) {
        t.kind = Token::Symbol; // a backslash that ends the data stands for nothing
        t.symbol = 0;
        return t;
    }
    const char s = data_[pos_];
    if (!isLetter(s)) {
        ++pos_;
        if (s == '\'') {
            const int hi = pos_ < n ? hexValue(data_[pos_]) : -1;
            const int lo = pos_ + 1 < n ? hexValue(data_[pos_ + 1]) : -1;
            if (hi >= 0 && lo >= 0) {
                pos_ += 2;
                t.kind = Token::Hex;
                t.byte = static_cast<unsigned char>(hi * 16 + lo);
                return t;
            }
            // A single digit is enough: `\'4g` gives byte 4, and the g goes on as text.
            if (hi >= 0) {
                ++pos_;
                t.kind = Token::Hex;
                t.byte = static_cast<unsigned char>(hi);
                return t;
            }
        }
        t.kind = Token::Symbol;
        t.symbol = s;
        return t;
    }
    const qsizetype start = pos_;
    while (pos_ < n && isLetter(data_[pos_]))
        ++pos_;
    // Overlong words are cut; the extra letters are dropped with the word.
    t.kind = Token::Word;
    t.word = data_.sliced(start, qMin<qsizetype>(pos_ - start, kMaxWordLetters));
    bool negative = false;
    if (pos_ + 1 < n && data_[pos_] == '-' && isDigit(data_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    if (pos_ < n && isDigit(data_[pos_])) {
        qint64 value = 0;
        while (pos_ < n && isDigit(data_[pos_])) {
            // Growth stops once the limit is passed, so value peaks at 20000000009 and fits 64
            // bits; later digits are consumed but not added.
            if (value <= kMaxParam)
                value = value * 10 + (data_[pos_] - '0');
            ++pos_;
        }
        if (value > kMaxParam)
            value = kMaxParam;
        t.hasParam = true;
        t.param = int(negative ? -value : value);
    }
    // One space belongs to the word; further ones are text, or data after `\bin`.
    if (pos_ < n && data_[pos_] == ' ')
        ++pos_;
    if (t.hasParam && t.word == QByteArrayView("bin"))
        pendingBinary_ = qMax(0, t.param);
    return t;
}

} // namespace tavix::rtf
