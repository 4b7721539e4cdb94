/*
 * Creates and checks the self-describing password strings described in the header. hash draws a
 * 16-byte system-random salt, derives a 32-byte PBKDF2-SHA256 key and joins the count, salt and
 * key with '$'. verify splits the same five fields back out, derives again with the stored salt
 * and count, and compares the bytes over the full length. Values without the PBKDF2$ prefix go
 * through ScrambleText instead. iterationsOf serves both verify and needsRehash, so both read the
 * count the same way.
 */
#include "PasswordHash.h"
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <limits>

namespace {
constexpr int kKeyLength = 32;
// Added to the 1-based position before masking to five bits: the first character is XORed with 8,
// the 24th with 31 and the 25th with 0, so the pattern repeats every 32 characters.
constexpr int kScrambleOffset = 7;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, kKeyLength);
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Every byte difference is ORed in instead of returning at the first mismatch, so once the
    // sizes agree the loop always runs the full length.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
}

namespace PasswordHash {

QString hash(const QString &password, int iterations)
{
    if (password.isEmpty())
        return {};
    // Clamped to 1..kMaxIterations so that verify, which refuses larger counts, can read back
    // every hash made here.
    iterations = qBound(1, iterations, kMaxIterations);
    QByteArray salt(16, Qt::Uninitialized);
    // Four random 32-bit words fill the 16 salt bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    const QByteArray key = derive(password, salt, iterations);
    return QStringLiteral("PBKDF2$sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool isHashed(const QString &stored)
{
    return stored.startsWith(QLatin1String("PBKDF2$"));
}

int iterationsOf(const QString &stored)
{
    if (!isHashed(stored))
        return 0;
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 5)
        return 0;
    bool ok = false;
    const qlonglong count = parts[2].toLongLong(&ok);
    // Zero, negative, non-numeric and out-of-int counts all come out as 0.
    return ok && count > 0 && count <= std::numeric_limits<int>::max() ? int(count) : 0;
}

bool needsRehash(const QString &stored, int iterations)
{
    // A legacy scrambled value reads as 0 iterations, so it always needs rehashing; an empty value
    // never does.
    return !stored.isEmpty() && iterationsOf(stored) < iterations;
}

bool verify(const QString &password, const QString &stored)
{
    if (stored.isEmpty())
        return password.isEmpty();
    if (!isHashed(stored))
        return ScrambleText(stored) == password;
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 5 || parts[1] != QLatin1String("sha256"))
        return false;
    const int iterations = iterationsOf(stored);
    if (iterations <= 0 || iterations > kMaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[4].toLatin1());
    if (salt.isEmpty() || expected.size() != kKeyLength)
        return false;
    return constantTimeEquals(derive(password, salt, iterations), expected);
}
}

QString ScrambleText(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = QChar(static_cast<char16_t>(out[i].unicode() ^ static_cast<char16_t>((i + 1 + kScrambleOffset) & 0x1F)));
    return out;
}
