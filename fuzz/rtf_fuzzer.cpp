// libFuzzer entry: any bytes through the RTF reader and the layout of what it made.

#include "rtf/reader.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTextDocument document;
    tavix::rtf::read(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), document);
    document.setTextWidth(600);
    document.documentLayout()->documentSize();
    return 0;
}
