/*
 * Draws a one-line text bar on a descriptor, fed through the callback that progress() hands out.
 * Each call reaches draw(), which writes only when the whole percentage has changed; finish(),
 * also run by the destructor, ends a drawn line once. A descriptor that is no terminal gets no
 * output.
 */
#include "progressbar.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>

namespace tavix::admin {

namespace {

void writeAll(int fd, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the next one starts after those already
        // sent.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0)
            done += n;
    }
}

} // namespace

ProgressBar::ProgressBar(const QString& title, int fd) : m_title(title), m_fd(fd), m_shown(isatty(fd)) {}

ProgressBar::~ProgressBar() { finish(); }

Progress ProgressBar::progress()
{
    return [this](qint64 value, qint64 maximum) { draw(value, maximum); };
}

void ProgressBar::draw(qint64 value, qint64 maximum)
{
    if (!m_shown || maximum <= 0)
        return;
    const int percent = int(std::clamp<qint64>(value, 0, maximum) * 100 / maximum);
    if (m_drawn && percent == m_percent)
        return;
    m_percent = percent;
    // 33 percent fills 33 * 40 / 100 = 13 cells and leaves 27 dashes.
    const int filled = percent * kWidth / 100;
    writeAll(m_fd, QStringLiteral("\r%1 [%2%3] %4 % (%5 из %6)")
                       .arg(m_title, QString(filled, u'#'), QString(kWidth - filled, u'-'))
                       .arg(percent, 3)
                       .arg(value)
                       .arg(maximum));
    m_drawn = true;
}

void ProgressBar::finish()
{
    if (m_drawn)
        writeAll(m_fd, QStringLiteral("\n"));
    m_drawn = false;
}

} // namespace tavix::admin
