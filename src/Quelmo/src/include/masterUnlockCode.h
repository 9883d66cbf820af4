#pragma once

#include <QByteArray>
#include <QString>

class QSettings;

// The installer's master unlock code opens a locked window whatever code the
// device holds. Only a random salt and a PBKDF2-HMAC-SHA256 hash of it are
// stored, in one fixed root-owned file (group "Lock"), so that a user cannot
// provision one for themselves; without them there is no master code. The
// file is world-readable and six digits are quickly searched: this is a
// convenience lock, not a secret.
class MasterUnlockCode
{
public:
    static constexpr int kIterations = 100000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kHashBytes = 32;
    static const char *const kSaltKey;
    static const char *const kHashKey;

    // True when the fixed file holds a master code equal to code.
    static bool matches(const QString &code);
    // The fixed file (ini format), whatever the environment says; a build
    // option may name another one for packaging.
    static QString filePath();
    // Tests point the window at a file of their own.
    static void overrideFilePath(const QString &path);
    static bool matches(const QSettings &settings, const QString &code);

    // Stores a fresh salt and the hash of code; the code itself is not kept.
    static void provision(QSettings &settings, const QString &code);

    static bool isValidCode(const QString &code);
    static QByteArray derive(const QString &code, const QByteArray &salt);
};
