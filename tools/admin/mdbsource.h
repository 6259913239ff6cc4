#pragma once
// An Access file (Jet 3 or Jet 4) read with the mdbtools library as a TableSource. Values come
// out raw: numbers as numbers, dates as day numbers, text decoded here (Jet 4 Unicode with its
// compression; Jet 3 in the code page the text was written in), binary fields as bytes.

#include "tablesource.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace tavix::admin {

enum class JetVersion { Jet3, Jet4 };

// What the first page of a file says, read without mdbtools, so that a file that is not a Jet
// database, or is cut short, is refused before the library sees it.
struct JetHeader {
    JetVersion version = JetVersion::Jet4;
    int pageSize = 4096;
    bool hasPassword = false;
};

// False with a message for a file that is not a Jet 3 or Jet 4 database or is cut short.
bool readJetHeader(const QString& path, JetHeader* header, QString* error);

// How the Cyrillic letters of a Jet 3 file tell themselves apart from Western text: counts of the
// runs of letters that read as Russian words in code page 1251, and of the other runs that hold
// bytes above 127.
struct CodePageEvidence {
    qint64 cyrillicWords = 0;
    qint64 otherWords = 0;
    void add(const QByteArray& text);
    bool looksCyrillic() const { return cyrillicWords > 0 && cyrillicWords >= 3 * otherWords; }
    bool hasNonAscii() const { return cyrillicWords + otherWords > 0; }
};

// Jet 4 text: UTF-16 little-endian, or "compressed" (it starts with FF FE; single bytes stand
// for characters up to U+00FF, a zero byte switches between one and two bytes a character).
QString decodeJet4Text(const QByteArray& bytes);

struct MdbOpenOptions {
    int codePage = 0; // Jet 3 text: 0 = the header's, or 1251 when the text reads as Russian
    // A damaged page or row (a page that does not read, a row count the pages do not hold, a
    // value running past its page) fails readRows, naming the table and the page; with this set
    // it is passed over instead and listed in damage().
    bool takeReadable = false;
};

// Opens `path` (checked with readJetHeader first). Null with a message when it cannot be read.
std::unique_ptr<TableSource> openMdbSource(const QString& path, const MdbOpenOptions& options, QString* error);

} // namespace tavix::admin
