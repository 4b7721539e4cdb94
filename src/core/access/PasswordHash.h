#pragma once
#include <QString>

namespace PasswordHash {
// Salted PBKDF2-SHA256 in the form "PBKDF2$sha256$<iterations>$<salt>$<hash>" (base64 parts).
// The empty password stays empty: an account without a password.
QString hash(const QString &password);
bool isHashed(const QString &stored);
// Checks a password against a stored hash, a legacy scrambled value, or an empty value.
bool verify(const QString &password, const QString &stored);
}

// The reversible scramble of the old password column: each character XORed with its 1-based
// position plus a fixed offset. Its own inverse. Only used to accept a legacy value once.
QString ScrambleText(const QString &text);
