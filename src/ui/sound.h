#pragma once
// Plays a WAV file and returns at once; the sound plays on. A missing file or a machine
// without sound output is not an error: nothing plays.

#include <QString>
#include <functional>

namespace tavix {

// Flags as the windows pass them; 1 = asynchronous (the only way sounds are played).
constexpr int kSoundAsync = 1;

// Returns non-zero when the sound could be started.
int playSound(const QString& path, int flags = kSoundAsync);

// Tests and scenarios: no output, but every call is reported.
void setSoundMuted(bool muted);
void setSoundObserver(std::function<void(const QString& path)> observer);

} // namespace tavix
