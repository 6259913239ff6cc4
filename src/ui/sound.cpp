/*
 * Plays local sound files through one shared QSoundEffect, made on first use, so a new sound cuts
 * off the one before it. The mute flag and the observer live in the same process-wide state.
 */
#include "ui/sound.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace tavix {

namespace {
struct SoundState {
    bool muted = false;
    std::function<void(const QString&)> observer;
    // Owned by the application object, so it goes before the application does.
    QPointer<QSoundEffect> effect;
};
SoundState& state()
{
    static SoundState s;
    return s;
}
} // namespace

int playSound(const QString& path, int flags)
{
    Q_UNUSED(flags); // every sound plays asynchronously
    SoundState& s = state();
    // Reported before any check, so the observer also hears of missing files and muted calls.
    if (s.observer)
        s.observer(path);
    if (!QFileInfo(path).isFile())
        return 0;
    // An existing file counts as played when muted or without an application.
    if (s.muted || !QCoreApplication::instance())
        return 1;
    if (!s.effect)
        s.effect = new QSoundEffect(QCoreApplication::instance());
    s.effect->stop();
    s.effect->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    s.effect->play();
    return 1;
}

void setSoundMuted(bool muted) { state().muted = muted; }
void setSoundObserver(std::function<void(const QString&)> observer) { state().observer = std::move(observer); }

} // namespace tavix
