#pragma once
// The kinds of run the testing window and the psychological runner know, by the number the
// options row and the session carry (`NumRezh`), and the few questions the rules ask of them.

#include <optional>

namespace tavix {

enum class TestMode : int {
    Graded = 1,      // marks 2 to 5, stored
    Credit = 2,      // pass or fail, stored
    TrialGraded = 3, // marks 2 to 5, a trial: nothing stored
    Trial = 4,       // pass or fail, a trial: nothing stored
    Scored = 5,      // +1, 0, -1 or -2, stored
    Keirsey = 7,     // the psychological tests
    Mehrabian = 8,
    Eysenck = 9,
    Spielberger = 10,
};

constexpr int modeNumber(TestMode m) { return static_cast<int>(m); }

// The mode a stored number names; none for any other number (0, 6, 11, a fraction).
constexpr std::optional<TestMode> testModeFromNumber(double n)
{
    for (TestMode m : {TestMode::Graded, TestMode::Credit, TestMode::TrialGraded, TestMode::Trial, TestMode::Scored,
                       TestMode::Keirsey, TestMode::Mehrabian, TestMode::Eysenck, TestMode::Spielberger})
        if (n == modeNumber(m))
            return m;
    return std::nullopt;
}

// The run's result is written to StaTst, ResTst and the section's row.
constexpr bool storesResult(TestMode m)
{
    return m == TestMode::Graded || m == TestMode::Credit || m == TestMode::Scored;
}
// A run for practice: graded on screen, nothing stored.
constexpr bool isTrial(TestMode m) { return m == TestMode::TrialGraded || m == TestMode::Trial; }
// The verdict is a mark from 2 to 5 (thresholds Norm3, Norm4, Norm5).
constexpr bool marksTwoToFive(TestMode m) { return m == TestMode::Graded || m == TestMode::TrialGraded; }
// The verdict is passed or not passed (threshold Norm3).
constexpr bool passOrFail(TestMode m) { return m == TestMode::Credit || m == TestMode::Trial; }
// The verdict is +1, 0, -1 or -2.
constexpr bool isScored(TestMode m) { return m == TestMode::Scored; }
// One of the four psychological tests, run by the psychological runner.
constexpr bool isPsychological(TestMode m) { return modeNumber(m) >= modeNumber(TestMode::Keirsey); }

} // namespace tavix
