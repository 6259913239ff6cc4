#pragma once
// The progress bar of every command that walks many rows, pages or sections.

#include <QString>

#include <functional>
#include <unistd.h>

namespace tavix::admin {

// Called with (done, total) as work goes on.
using Progress = std::function<void(qint64 done, qint64 total)>;

// A bar redrawn in place on `fd` (standard error unless told) when it is a terminal: the title,
// the bar, the percentage and "done из total". A log of a scheduled run gets nothing. The bar's
// line is ended when it is finished or destroyed.
class ProgressBar {
public:
    explicit ProgressBar(const QString& title, int fd = STDERR_FILENO);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // What the work calls; valid while the bar lives.
    Progress progress();
    void draw(qint64 value, qint64 maximum);
    void finish();

private:
    static constexpr int kWidth = 40;
    QString m_title;
    int m_fd;
    bool m_shown;
    bool m_drawn = false;
    int m_percent = -1;
};

} // namespace tavix::admin
