#pragma once
// Generators for the tests: a scripted sequence of draws on [0, 1) that starts over when it runs
// out and counts the draws taken, and a plain reproducible one.

#include "testing/task.h"

#include <QVector>
#include <memory>

namespace tavix::test {

struct Script {
    QVector<double> values;
    int taken = 0;
};

inline testing::Uniform scripted(std::shared_ptr<Script> script)
{
    return [script] {
        const double r = script->values.isEmpty() ? 0.0 : script->values[script->taken % script->values.size()];
        ++script->taken;
        return r;
    };
}

inline testing::Uniform scripted(QVector<double> values)
{
    auto s = std::make_shared<Script>();
    s->values = std::move(values);
    return scripted(s);
}

// Draws that give the slots 1..n in turn under the draw rule: r = (i - 1) / (n - 1).
inline QVector<double> inTurn(int n)
{
    QVector<double> v;
    for (int i = 1; i <= n; ++i)
        v << (n > 1 ? double(i - 1) / (n - 1) : 0.0);
    return v;
}

// A small linear congruential generator: the same draws on every run.
inline testing::Uniform reproducible(quint32 seed)
{
    auto state = std::make_shared<quint32>(seed);
    return [state] {
        *state = *state * 1664525u + 1013904223u;
        return double(*state >> 8) / double(1u << 24);
    };
}

} // namespace tavix::test
