// exmltool: makes the project's configuration-file key pair and seals the shipped XML with it.
//   exmltool genkey <private.pem> <key-record-out>   (an existing private key is kept, not replaced)
//   exmltool seal <private.pem> <in.xml> <out.exml>

#include "exml_seal.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "exmltool: %s\n", message.c_str());
    return 1;
}

int GenerateKey(const std::string& pemPath, const std::string& recordPath) {
    // Re-running the build must never replace a key that already sealed a shipped file.
    exmlseal::PrivateKey key;
    if (std::filesystem::exists(pemPath)) {
        key = exmlseal::ReadPrivateKeyPem(pemPath);
        if (!key)
            return Fail("cannot read " + pemPath);
    } else {
        key = exmlseal::GenerateKey(1024);
        if (!key)
            return Fail("key generation failed");
        if (!exmlseal::WritePrivateKeyPem(key.get(), pemPath))
            return Fail("cannot write " + pemPath);
    }
    const auto record = exmlseal::MakeKeyRecord(key.get());
    if (!record)
        return Fail("the key is not an RSA key of at most 1024 bits");
    if (!exmlseal::WriteFile(recordPath, *record))
        return Fail("cannot write " + recordPath);
    return 0;
}

int SealFile(const std::string& pemPath, const std::string& xmlPath, const std::string& outPath) {
    const auto key = exmlseal::ReadPrivateKeyPem(pemPath);
    if (!key)
        return Fail("cannot read " + pemPath);
    const auto text = exmlseal::ReadFile(xmlPath);
    if (!text || text->empty())
        return Fail("cannot read " + xmlPath);
    const auto sealed = exmlseal::Seal(key.get(), *text);
    if (!sealed)
        return Fail("sealing failed");
    if (!exmlseal::WriteFile(outPath, *sealed))
        return Fail("cannot write " + outPath);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "genkey" && argc == 4)
        return GenerateKey(argv[2], argv[3]);
    if (command == "seal" && argc == 5)
        return SealFile(argv[2], argv[3], argv[4]);
    std::fprintf(stderr, "usage: exmltool genkey <private.pem> <key-record-out>\n"
                         "       exmltool seal <private.pem> <in.xml> <out.exml>\n");
    return 2;
}
