/*
 * Supplies the date, the wall clock, random numbers, one-second ticks and the conversion from
 * twips to pixels. The overrides for date, seed and manual ticking are process-wide, held in
 * function-local statics, so they affect every user at once.
 */
#include "ui/services.h"

#include "ui/screen.h"

#include <QDateTime>
#include <QTimeZone>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <optional>
#include <random>

namespace tavix::ui {

namespace {
std::optional<QDate>& fixedToday()
{
    static std::optional<QDate> d;
    return d;
}
qint64& wallOffset()
{
    static qint64 o = 0;
    return o;
}
std::mt19937_64& generator()
{
    // Starts from a constant, so an unseeded program draws the same sequence in each run.
    static std::mt19937_64 g(5489u);
    return g;
}
std::optional<quint64>& fixedSeed()
{
    static std::optional<quint64> s;
    return s;
}
bool& manualTimers()
{
    static bool m = false;
    return m;
}
} // namespace

QDate Clock::today() { return fixedToday().value_or(QDate::currentDate()); }

void Clock::setToday(const QDate& date)
{
    if (date.isValid())
        fixedToday() = date;
    else
        fixedToday().reset();
    // A new date drops earlier advances, so a fixed day starts again at exactly noon.
    wallOffset() = 0;
}

qint64 Clock::wallSeconds()
{
    const qint64 base = fixedToday() ? QDateTime(*fixedToday(), QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch()
                                     : QDateTime::currentSecsSinceEpoch();
    return base + wallOffset();
}

// Moves wallSeconds() only; today() stays the same even when the offset passes midnight.
void Clock::advance(qint64 seconds) { wallOffset() += seconds; }

double Random::next()
{
    // 53 random bits: uniform on [0, 1), never 1.
    return double(generator()() >> 11) * 0x1.0p-53;
}

void Random::seed(quint64 seed) { generator().seed(seed); }

void Random::seedFromTime()
{
    // With a fixed seed, each call restarts the same sequence.
    if (fixedSeed())
        generator().seed(*fixedSeed());
    else
        generator().seed(quint64(QDateTime::currentMSecsSinceEpoch()));
}

void Random::setFixedSeed(quint64 seed)
{
    fixedSeed() = seed;
    generator().seed(seed);
}

// The generator keeps its current state until it is next seeded.
void Random::clearFixedSeed() { fixedSeed().reset(); }

SecondTimer::SecondTimer(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &SecondTimer::fire);
}

void SecondTimer::start()
{
    m_enabled = true;
    // The mode is read here only: setManual() neither stops a timer already running nor starts one
    // enabled in manual mode.
    if (!manualTimers())
        m_timer.start();
}

void SecondTimer::stop()
{
    m_enabled = false;
    m_timer.stop();
}

void SecondTimer::fire()
{
    // Fired by its timer or directly: either way at the factor of the window it belongs to.
    const ScaleScope scope(scaleOf(this));
    if (m_enabled)
        emit tick();
}

void SecondTimer::setManual(bool manual) { manualTimers() = manual; }
bool SecondTimer::manual() { return manualTimers(); }

int twips(double t)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // At 96 dpi and factor 1.5, 1440 twips become 144 pixels.
    return int(std::lround(t * dpi / 1440.0 * screenScale()));
}

QRect twipsRect(double left, double top, double width, double height)
{
    // Each value is rounded on its own, so edges can differ by a pixel: at 96 dpi and factor 1,
    // left 22 and width 22 end at 1 + 1 = 2, while twips(44) is 3.
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

} // namespace tavix::ui
