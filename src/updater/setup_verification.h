#pragma once
// Checks a downloaded setup before anything announces it: the MD5 the manifest gives (damage in
// transit) and a detached signature "<setup>.sig", RSA over SHA-256 under the deployment's public key
// (that the file comes from whoever holds the private key).

#include "config/md5.h"

#include <QByteArray>
#include <QString>

// Two hexadecimal digits a byte, high nibble first; false unless the text is exactly 32 digits.
bool HexDigestParse(const QString& text, MD5Digest* digest);

struct SetupCheck {
    bool md5Matches = false;
    bool signatureVerifies = false;
    bool ok() const { return md5Matches && signatureVerifies; }
};

// Reads the file once for both checks. The signature file is the setup's path with ".sig"; a missing
// or unreadable key, signature or file fails the check.
SetupCheck CheckSetupFile(const QString& path, const MD5Digest& digest, const QByteArray& publicKeyPem);

// The signature file that belongs to a setup.
QString SignaturePathOf(const QString& setupPath);
