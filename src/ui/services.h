#pragma once
// The outside world as windows see it: today's date, the random generator, the one-second
// timers and the screen's measure. Tests and scenarios set the date, seed the generator and
// fire the timers by hand.

#include <QDate>
#include <QObject>
#include <QRect>
#include <QTimer>

namespace tavix::ui {

class Clock {
public:
    static QDate today();
    static void setToday(const QDate& date); // an invalid date goes back to the system clock
    // The wall clock, seconds since 1970: with a fixed today, noon (UTC) of that day; in
    // either case moved on by every advance.
    static qint64 wallSeconds();
    static void advance(qint64 seconds);
};

// The process-wide uniform generator on [0, 1).
class Random {
public:
    static double next();
    static void seed(quint64 seed);
    // Seeds from the time of day, unless a fixed seed was set (scenarios, tests).
    static void seedFromTime();
    static void setFixedSeed(quint64 seed);
    static void clearFixedSeed();
};

// A timer that ticks once a second while enabled. In manual mode (scenarios, tests) it never
// fires by itself: fire() makes it tick.
class SecondTimer : public QObject {
    Q_OBJECT
public:
    explicit SecondTimer(const QString& name, QObject* parent);
    void start();
    void stop();
    bool isActive() const { return m_enabled; }
    // One tick now, when enabled.
    void fire();

    static void setManual(bool manual);
    static bool manual();

signals:
    void tick();

private:
    QTimer m_timer;
    bool m_enabled = false;
};

// Sizes and places of the windows are designed in twips, 1440 to the inch, and shown at the
// screen's scale factor (ui/screen.h).
int twips(double t);
QRect twipsRect(double left, double top, double width, double height);

} // namespace tavix::ui
