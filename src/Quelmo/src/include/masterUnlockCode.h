#pragma once

#include <QByteArray>
#include <QString>

class QSettings;

// The installer's master unlock code opens a locked window whatever code the
// device holds. Only a random salt and a PBKDF2-HMAC-SHA256 hash of it are
// stored, in the system-wide settings (group "Lock"), so that a user cannot
// provision one for themselves; without them there is no master code.
class MasterUnlockCode
{
public:
    static constexpr int kIterations = 100000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kHashBytes = 32;
    static const char* const kSaltKey;
    static const char* const kHashKey;

    // True when the system-wide settings hold a master code equal to code.
    static bool matches(const QString& code);
    static bool matches(const QSettings& settings, const QString& code);

    // Stores a fresh salt and the hash of code; the code itself is not kept.
    static void provision(QSettings& settings, const QString& code);

    static bool isValidCode(const QString& code);
    static QByteArray derive(const QString& code, const QByteArray& salt);
};
