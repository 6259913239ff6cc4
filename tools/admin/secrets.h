#pragma once
// Random database passwords and administrator access codes, drawn from the system's
// cryptographic generator.

#include <QString>

namespace tavix::admin {

// The random password carries this many bytes from the generator (256 bits), written as hex.
constexpr int kPasswordBytes = 32;
constexpr int kAdminCodeLength = 4;

// 2 × kPasswordBytes lowercase hex digits. Empty when the generator is not available.
QString randomPassword();
// Four decimal digits (leading zeros kept). Empty when the generator is not available.
QString randomAdminCode();
// True for exactly four decimal digits.
bool isAdminCode(const QString& text);

} // namespace tavix::admin
