#pragma once
// A progress bar for the commands that walk many rows.

#include "admin.h"

#include <QString>

#include <functional>
#include <unistd.h>

namespace tavix::admin {

// A bar on standard error that redraws itself in place, when standard error is a terminal; a
// log of a scheduled run gets the closing lines only.
class TerminalBar {
public:
    explicit TerminalBar(const QString& title) : m_title(title), m_shown(isatty(STDERR_FILENO)) {}
    ~TerminalBar() { finish(); }

    std::function<void(qint64, qint64)> progress()
    {
        return [this](qint64 value, qint64 maximum) { draw(value, maximum); };
    }
    void finish()
    {
        if (m_drawn)
            printErr(QStringLiteral("\n"));
        m_drawn = false;
    }

private:
    void draw(qint64 value, qint64 maximum)
    {
        if (!m_shown || maximum <= 0)
            return;
        const int percent = int(value * 100 / maximum);
        if (m_drawn && percent == m_percent)
            return;
        m_percent = percent;
        const int filled = percent * kWidth / 100;
        printErr(QStringLiteral("\r%1 [%2%3] %4 % (%5 из %6)")
                     .arg(m_title, QString(filled, u'#'), QString(kWidth - filled, u'-'))
                     .arg(percent, 3)
                     .arg(value)
                     .arg(maximum));
        m_drawn = true;
    }

    static constexpr int kWidth = 40;
    QString m_title;
    bool m_shown;
    bool m_drawn = false;
    int m_percent = -1;
};


} // namespace tavix::admin
