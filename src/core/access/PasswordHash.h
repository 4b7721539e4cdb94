#pragma once
#include <QString>

namespace PasswordHash {
// Work factor of new hashes. A stored hash with fewer iterations is replaced at its next good login.
inline constexpr int kIterations = 600000;
// A stored hash asking for more is refused unchecked: a crafted value must not stall the login.
inline constexpr int kMaxIterations = 10000000;

// Salted PBKDF2-SHA256 in the form "PBKDF2$sha256$<iterations>$<salt>$<hash>" (base64 parts).
// The empty password stays empty: an account without a password. Tests pass a low count.
QString hash(const QString &password, int iterations = kIterations);
bool isHashed(const QString &stored);
// The iteration count of a stored hash; 0 for anything else.
int iterationsOf(const QString &stored);
// True when a stored non-empty value is not a hash of at least this many iterations.
bool needsRehash(const QString &stored, int iterations = kIterations);
// Checks a password against a stored hash, a legacy scrambled value, or an empty value.
bool verify(const QString &password, const QString &stored);
}

// The reversible scramble of the old password column: each character XORed with its 1-based
// position plus a fixed offset. Its own inverse. Only used to accept a legacy value once.
QString ScrambleText(const QString &text);
