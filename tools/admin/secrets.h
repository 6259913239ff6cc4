#pragma once
// Random database passwords and administrator access codes, drawn from the system's
// cryptographic generator.

#include <QString>

namespace tavix::admin {

constexpr int kPasswordLength = 14;
constexpr int kAdminCodeLength = 4;

// Fourteen characters, each '0' or '1'. Empty when the generator is not available.
QString randomPassword();
// Four decimal digits (leading zeros kept). Empty when the generator is not available.
QString randomAdminCode();
// True for exactly four decimal digits.
bool isAdminCode(const QString& text);

} // namespace tavix::admin
