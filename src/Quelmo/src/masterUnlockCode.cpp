/*
 * Checks a six-digit master unlock code against a salted PBKDF2-SHA256 hash stored as hex in an
 * INI file, and writes such a salt and hash. matches(code) opens the file named by filePath(),
 * which overrideFilePath can redirect, and hands it to matches(settings, code). That overload
 * decodes salt and hash, rejects short or malformed entries, derives a key from the code and
 * compares it byte by byte. provision stores a fresh random salt with the derived hash, so a later
 * matches with the same code succeeds.
 */
#include "masterUnlockCode.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>

#ifndef QUELMO_MASTER_CODE_FILE
#define QUELMO_MASTER_CODE_FILE "/etc/xdg/Verrin/Quelmo.conf"
#endif

const char *const MasterUnlockCode::kSaltKey = "Lock/MasterCodeSalt";
const char *const MasterUnlockCode::kHashKey = "Lock/MasterCodeHash";

namespace {

// Empty until overrideFilePath sets it; while it is empty, filePath returns the built-in file.
QString &overriddenPath()
{
    static QString path;
    return path;
}

// Runs in time independent of where the first difference lies.
bool equalBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Every byte's difference is ORed in and the loop never exits early, so any mismatching byte
    // leaves a nonzero bit.
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

}

bool MasterUnlockCode::isValidCode(const QString &code)
{
    // Anchored at the very end: "$" would also take a trailing newline.
    static const QRegularExpression sixDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6}")));
    return sixDigits.match(code).hasMatch();
}

// The same code and salt always give the same kHashBytes bytes, which is what matches compares
// against the stored hash.
QByteArray MasterUnlockCode::derive(const QString &code, const QByteArray &salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, code.toUtf8(), salt,
                                              kIterations, kHashBytes);
}

QString MasterUnlockCode::filePath()
{
    return overriddenPath().isEmpty() ? QStringLiteral(QUELMO_MASTER_CODE_FILE) : overriddenPath();
}

void MasterUnlockCode::overrideFilePath(const QString &path)
{
    overriddenPath() = path;
}

bool MasterUnlockCode::matches(const QString &code)
{
    // Not QSettings::SystemScope: that follows XDG_CONFIG_DIRS, which any
    // user can point at a file of their own.
    const QSettings settings(filePath(), QSettings::IniFormat);
    return matches(settings, code);
}

bool MasterUnlockCode::matches(const QSettings &settings, const QString &code)
{
    const QByteArray salt = QByteArray::fromHex(settings.value(kSaltKey).toString().toLatin1());
    const QByteArray hash = QByteArray::fromHex(settings.value(kHashKey).toString().toLatin1());
    // Missing keys read as empty strings and decode to empty arrays, so an unprovisioned file
    // fails here before the costly derivation. A salt longer than kSaltBytes is still accepted.
    if (salt.size() < kSaltBytes || hash.size() != kHashBytes || !isValidCode(code))
        return false;
    return equalBytes(derive(code, salt), hash);
}

void MasterUnlockCode::provision(QSettings &settings, const QString &code)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator *rng = QRandomGenerator::system();
    // bounded(256) yields 0 to 255, a full byte each.
    for (char &byte : salt)
        byte = static_cast<char>(rng->bounded(256));
    // Stored as hex text, which matches decodes again with fromHex.
    settings.setValue(kSaltKey, QString::fromLatin1(salt.toHex()));
    settings.setValue(kHashKey, QString::fromLatin1(derive(code, salt).toHex()));
}
